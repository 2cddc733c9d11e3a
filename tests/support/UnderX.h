#pragma once
// For tests that run on an X display of their own with a window manager
// (scripts/under-x.sh): the display's window manager and keyboard driven
// through xdotool, and what the X server shows read back from its screen.

#include <QGuiApplication>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QWidget>

namespace underx {

// Runs xdotool on the display with the arguments: true when it did all.
inline bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Whether the window manager manages the window: it has put it on a desktop
// (and framed it).
inline bool managed(const QWidget *window)
{
    return xdotool({QStringLiteral("get_desktop_for_window"), QString::number(window->winId())});
}

// Presses and releases a key in the window as the X display's keyboard does.
// A question to the display follows on the same connection: its answer
// means that the events were sent to the program before anything the
// program asks after this returns.
inline bool pressKeyOnDisplay(const QWidget *window, const QString &key)
{
    const QString id = QString::number(window->winId());
    return xdotool({QStringLiteral("key"), QStringLiteral("--window"), id, key, QStringLiteral("getwindowname"), id});
}

// Clicks the left button at the point of the widget as the X display's
// mouse does: the program takes the click from the window system in its
// event loop, as it takes a user's.
inline bool clickOnDisplay(const QWidget *widget, const QPoint &at)
{
    const QPoint p = widget->mapToGlobal(at);
    return xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
                    QStringLiteral("1")});
}

// What the X server shows in the area of the screen (global coordinates):
// the root window's picture, whatever window is on top there.
inline QImage shownOnScreen(const QRect &area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace underx
