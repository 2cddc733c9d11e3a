// Under X without a compositor, a closed dialog's picture stays on the screen
// until the windows under it paint, which they can only do once the window
// manager has taken the dialog's frame away. So after a dialog the program
// waits for the window system's request to paint what the dialog uncovered
// before the work that follows goes on: it ends as soon as the request comes
// (no quarter of a second lost after every box), and no input is taken in
// it (a key typed then acts once the box's call has returned, never inside
// it). Runs on an X display of its own with openbox (scripts/under-x.sh).

#include "UnderX.h"
#include "platform/ui/Modal.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>
#include <QProcess>
#include <QAbstractNativeEventFilter>
#include <xcb/xcb.h>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

#include <signal.h>
#include <sys/types.h>

namespace {

using namespace underx;

void fill(QWidget *w, const QColor &colour)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
}

// The main window: green all over, with a field.
struct MainWindow {
    MainWindow()
    {
        fill(&window, Qt::green);
        field = new QLineEdit(&window);
        field->setObjectName(QStringLiteral("field"));
        window.setGeometry(100, 100, 800, 600);
    }
    QWidget window;
    QLineEdit *field;
};

// A box over the main window: red all over, with a field of its own.
struct Box {
    explicit Box(QWidget *parent) : dialog(parent)
    {
        fill(&dialog, Qt::red);
        auto *layout = new QVBoxLayout(&dialog);
        field = new QLineEdit(&dialog);
        field->setObjectName(QStringLiteral("boxField"));
        layout->addWidget(field);
        dialog.resize(300, 200);
    }
    QDialog dialog;
    QLineEdit *field;
};

// Once the box is up, framed by the window manager, and has the keyboard,
// runs act from its loop, then closes the box as the user does, with
// Escape. A box that is not so within 5 s fails the test, and is closed.
void whenBoxActive(Box &box, std::function<void()> act)
{
    auto *timer = new QTimer(&box.dialog);
    timer->setInterval(5);
    auto *since = new QElapsedTimer;
    since->start();
    QObject::connect(timer, &QTimer::destroyed, [since] { delete since; });
    QObject::connect(timer, &QTimer::timeout, timer, [&box, timer, since, act = std::move(act)] {
        const bool ready = box.dialog.isActiveWindow() && box.field->hasFocus() && managed(&box.dialog);
        if (!ready && since->elapsed() < 5000)
            return;
        timer->stop();
        if (!ready) {
            box.dialog.reject();
            QFAIL("the box was not shown, framed and given the keyboard");
        }
        act();
        if (!pressKeyOnDisplay(&box.dialog, QStringLiteral("Escape"))) {
            box.dialog.reject();
            QFAIL("Escape could not be pressed");
        }
    });
    timer->start();
}

// How many pixels of the screen's area have the colour.
int pixelsOnScreen(const QRect &area, const QColor &colour)
{
    const QImage shot = shownOnScreen(area);
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            n += shot.pixelColor(x, y).rgb() == colour.rgb();
    return n;
}

} // namespace

class BoxClosingUnderXTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    void init()
    {
        main.window.show();
        // The window manager has framed it and given it the keyboard.
        QTRY_VERIFY(managed(&main.window));
        main.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main.window));
        main.field->setFocus();
    }

    // Box after box, each closed and the program going straight into work
    // that takes no events: the box is gone from the screen, the window
    // under it painted where the box was, and the wait for that ended at the
    // window system's request, well within its longest.
    void noPictureOfTheBoxStays()
    {
        constexpr int kBoxes = 3;
        constexpr int kLongestWaitMs = 250;
        qint64 waited = 0;
        for (int i = 0; i < kBoxes; ++i) {
            Box box(&main.window);
            QElapsedTimer sinceClosed;
            whenBoxActive(box, [&] { sinceClosed.start(); });
            QCOMPARE(ui::execModal(&box.dialog), int(QDialog::Rejected));
            waited += sinceClosed.elapsed();
            const QRect area = box.dialog.frameGeometry();
            QVERIFY(area.intersects(main.window.frameGeometry()));
            QCOMPARE(pixelsOnScreen(area, Qt::red), 0);
            // The field's corner aside, the main window is green there.
            const QRect under = area.intersected(main.window.geometry())
                                    .intersected(QRect(main.window.mapToGlobal(QPoint(0, main.field->height())),
                                                       QSize(main.window.width(), main.window.height())));
            QCOMPARE(pixelsOnScreen(under, Qt::green), under.width() * under.height());
        }
        QVERIFY2(waited < kBoxes * kLongestWaitMs, qPrintable(QString::number(waited)));
    }

    // A key typed in the main window while the program waits after the box
    // is with the program then: it acts only once the box's call has
    // returned, not inside it. The window manager is stopped before the box
    // closes, so that the box's frame stays, no window is asked to paint,
    // and the wait lasts its longest; the key comes a moment after the box
    // has gone.
    void keyTypedDuringTheWaitActsAfterTheCall()
    {
        const pid_t windowManager = qEnvironmentVariableIntValue("UNDER_X_WINDOW_MANAGER_PID");
        QVERIFY2(windowManager > 0, "to be run by scripts/under-x.sh");
        const auto resume = qScopeGuard([windowManager] { ::kill(windowManager, SIGCONT); });
        Box box(&main.window);
        bool typed = false;
        bool typedInTheCall = false;
        QTimer typing;
        typing.setSingleShot(true);
        typing.setInterval(50);
        connect(&typing, &QTimer::timeout, this, [&] {
            typedInTheCall = ui::modalRunning() && !box.dialog.isVisible();
            typed = pressKeyOnDisplay(&main.window, QStringLiteral("x"));
        });
        connect(&box.dialog, &QDialog::finished, &typing, qOverload<>(&QTimer::start));
        whenBoxActive(box, [&] { QCOMPARE(::kill(windowManager, SIGSTOP), 0); });
        QCOMPARE(ui::execModal(&box.dialog), int(QDialog::Rejected));
        QVERIFY(typed);
        QVERIFY(typedInTheCall);
        QCOMPARE(main.field->text(), QString());
        ::kill(windowManager, SIGCONT);
        QTRY_COMPARE(main.field->text(), QStringLiteral("x"));
    }

private:
    MainWindow main;
};

QTEST_MAIN(BoxClosingUnderXTest)
#include "test_box_closing_x11.moc"
