/*
 * Procedures for the skinned frame of borderless windows. The skin name comes from the per-user
 * settings and picks a folder below the program folder, in which SkinPicturePath finds one file
 * per control name. ApplySkinLayout places the named frame images for the window's current size
 * and clips the window to rounded corners; ResizeFormByEdge changes the geometry and then calls it
 * again. DragForm prefers the window system's own move and otherwise starts a DragTracker. Missing
 * controls are thrown as exceptions inside each procedure and shown through ShowMessageBox.
 */
#include "controls/Skin.h"

#include "controls/ImageBox.h"
#include "controls/frmMsgBox.h"
#include "platform/profile/ProgramFolder.h"
#include "platform/settings/Settings.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <QWindow>
#include <stdexcept>

namespace SkinModule {

namespace {

const QString kDefaultSkin = QStringLiteral("Blue");

// A frame control the window lacks.
struct MissingControl : std::runtime_error {
    explicit MissingControl(const QString &name)
        : std::runtime_error(QStringLiteral("窗口缺少控件 %1").arg(name).toStdString())
    {
    }
};

template <class T = QWidget>
T *need(QWidget *window, const QString &name)
{
    T *w = window->findChild<T *>(name);
    if (!w)
        throw MissingControl(name);
    return w;
}

void report(const std::exception &e)
{
    // The empty title makes ShowMessageBox use the program name, and style 0 gives the exclamation
    // icon.
    QString title;
    ShowMessageBox(QString::fromStdString(e.what()), 0, title);
}

// Moves a window with the mouse until the left button is released, where the
// window system offers no move of its own (it follows the pointer's global
// position from the moment of the press).
class DragTracker : public QObject {
public:
    DragTracker(QWidget *window, QPoint startCursor)
        : QObject(qApp), m_window(window), m_startCursor(startCursor), m_startPos(window->pos())
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The QPointer becomes null if the window is destroyed during the drag, and the tracker
        // then deletes itself.
        if (!m_window) {
            deleteLater();
            return false;
        }
        if (event->type() == QEvent::MouseMove) {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->buttons() & Qt::LeftButton)
                m_window->move(m_startPos + (me->globalPosition().toPoint() - m_startCursor));
        } else if (event->type() == QEvent::MouseButtonRelease) {
            qApp->removeEventFilter(this);
            deleteLater();
        }
        // Returning false lets every event reach its target; the tracker only watches.
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QPoint m_startCursor;
    QPoint m_startPos;
};

} // namespace

QString settingsApplication() { return QStringLiteral("yanlan"); }

QString CurrentSkinName()
{
    const QString name =
        settings::getSetting(settingsApplication(), QStringLiteral("Options"), QStringLiteral("Current Skin"), kDefaultSkin)
            .trimmed();
    // Because the name is trimmed, a setting of only spaces also falls back to "Blue".
    return name.isEmpty() ? kDefaultSkin : name;
}

QString SkinFolder() { return profile::belowProgramFolder(QStringLiteral("\\Skinz\\") + CurrentSkinName()); }

QString SkinPicturePath(const QString &controlName)
{
    const QString folder = SkinFolder();
    // Without the folder there is nothing to look up, so no file is tried.
    if (!QFileInfo(folder).isDir())
        return QString();
    // GIF is tried first, so it wins when both files exist.
    for (const QString &ext : {QStringLiteral(".gif"), QStringLiteral(".png")}) {
        const QString file = profile::resolveCaseInsensitive(folder, QStringLiteral("\\") + controlName + ext);
        if (QFileInfo(file).isFile())
            return file;
    }
    return QString();
}

void DragForm(QWidget *window)
{
    try {
        if (!window)
            throw std::runtime_error("DragForm: no window");
        if (window->isMaximized())
            return;
        // startSystemMove fails where the platform offers no move of its own; only then does the
        // tracker follow the pointer.
        if (QWindow *handle = window->windowHandle(); handle && handle->startSystemMove())
            return;
        new DragTracker(window, QCursor::pos());
    } catch (const std::exception &e) {
        report(e);
    }
}

void MakeRoundedRegion(QWidget *window)
{
    try {
        if (!window)
            throw std::runtime_error("MakeRoundedRegion: no window");
        QPainterPath path;
        path.addRoundedRect(QRectF(0, 0, window->width(), window->height()), 12, 12);
        // The path is flattened to a polygon, so the mask's corners are made of straight segments.
        // The mask is taken from the current size and must be rebuilt after a resize, as
        // ApplySkinLayout does.
        window->setMask(QRegion(path.toFillPolygon().toPolygon()));
        window->update();
    } catch (const std::exception &e) {
        report(e);
    }
}

void LoadSkinPictures(QWidget *window)
{
    if (!window)
        return;
    const auto images = window->findChildren<controls::ImageBox *>();
    for (controls::ImageBox *image : images) {
        if (!image->objectName().contains(QStringLiteral("img"), Qt::CaseInsensitive))
            continue;
        const QString file = SkinPicturePath(image->objectName());
        if (file.isEmpty())
            continue;
        QPixmap pm;
        if (pm.load(file)) {
            image->setPicture(pm);
            image->update();
        }
    }
    // This runs after the skin's files are loaded, so imgTitleMaxRestore gets the skinned maximize
    // picture when both controls exist.
    auto *maxRestore = window->findChild<controls::ImageBox *>(QStringLiteral("imgTitleMaxRestore"));
    auto *maximize = window->findChild<controls::ImageBox *>(QStringLiteral("imgTitleMaximize"));
    if (maxRestore && maximize)
        maxRestore->setPicture(maximize->Picture());
    window->update();
}

void ApplySkinLayout(QWidget *window)
{
    try {
        if (!window)
            throw std::runtime_error("ApplySkinLayout: no window");
        const int W = window->width();
        const int H = window->height();

        QPalette pal = window->palette();
        pal.setColor(QPalette::Window, QColor(192, 192, 192));
        window->setPalette(pal);
        window->setAutoFillBackground(true);

        // lblTitle is looked up before anything else is moved, so a window without it keeps only
        // the grey background and window flags.
        auto *title = need<QLabel>(window, QStringLiteral("lblTitle"));
        window->setWindowTitle(title->text());

        QWidget *icon = need(window, QStringLiteral("Img_qkb"));
        // The title's x becomes the icon's width plus 20; a 23-pixel icon, for example, puts it at
        // x 43.
        title->move(icon->width() + 20, title->y());
        icon->move(10, 0);
        title->move(title->x(), 7);

        MakeRoundedRegion(window);

        const auto place = [window](const QString &name, int left, int top) {
            QWidget *w = need(window, name);
            w->move(left, top);
            return w;
        };
        // Corners and side strips are 19 pixels wide, and the title and bottom strips 30 pixels
        // high. With W = 300 and H = 118, the main title strip is 262 wide at x 19, the right
        // pieces sit at x 281, the sides are 58 high at y 30 and the bottom row is at y 88.
        QWidget *w = place(QStringLiteral("imgTitleLeft"), 0, 0);
        w = place(QStringLiteral("imgTitleMain"), 19, 0);
        w->resize(W - 38, w->height());
        place(QStringLiteral("imgTitleRight"), W - 19, 0);
        w = place(QStringLiteral("imgWindowLeft"), 0, 30);
        w->resize(w->width(), H - 60);
        w = place(QStringLiteral("imgWindowRight"), W - 19, 30);
        w->resize(w->width(), H - 60);
        place(QStringLiteral("imgWindowBottomLeft"), 0, H - 30);
        w = place(QStringLiteral("imgWindowBottom"), 19, H - 30);
        w->resize(W - 38, w->height());
        place(QStringLiteral("imgWindowBottomRight"), W - 19, H - 30);
        // The title buttons step 17 pixels leftward from W - 22; with W = 300 they land at x 278,
        // 261, 244 and 227.
        place(QStringLiteral("imgTitleClose"), W - 22, 8);
        place(QStringLiteral("imgTitleMaxRestore"), W - 39, 8);
        place(QStringLiteral("imgTitleMinimize"), W - 56, 8);
        place(QStringLiteral("imgTitleHelp"), W - 73, 8);
    } catch (const std::exception &e) {
        report(e);
    }
}

void ResizeFormByEdge(QWidget *window, QPoint first, QPoint second, int edge)
{
    if (!window)
        return;
    const int dx = second.x() - first.x();
    const int dy = second.y() - first.y();
    QRect g = window->geometry();
    int left = g.x(), top = g.y(), width = g.width(), height = g.height();
    switch (edge) {
    // An edge on the left or top moves the origin and changes the size by the opposite amount, so
    // the far edge stays put. For example, edge 0 with dx = -10 on a window at left 100 and width
    // 200 gives left 90 and width 210.
    case 0: left += dx; width -= dx; break;
    case 1: width += dx; break;
    case 2: top += dy; height -= dy; break;
    case 3: height += dy; break;
    case 4: width += dx; height += dy; break;
    case 5: left += dx; width -= dx; height += dy; break;
    case 6: top += dy; width += dx; height -= dy; break;
    case 7: left += dx; top += dy; width -= dx; height -= dy; break;
    default: break;
    }
    // A size of zero or less leaves the geometry unchanged, but the layout below still runs.
    if (width > 0 && height > 0)
        window->setGeometry(left, top, width, height);
    ApplySkinLayout(window);
}

} // namespace SkinModule
