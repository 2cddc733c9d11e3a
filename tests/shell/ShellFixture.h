#pragma once
// A program run for window tests: a temporary program folder with its
// default account set recorded, the shell registered with start-up, desktop
// requests recorded, and helpers to log in through the real login window.

#include "TestSupport.h"
#include "platform/db/Database.h"
#include "platform/desktop/Desktop.h"
#include "platform/profile/Profile.h"
#include "platform/profile/ProgramFolder.h"
#include "platform/ui/Modal.h"
#include "shell/MDIForm1.h"
#include "shell/Shell.h"
#include "shell/pass.h"
#include "startup/AccountSet.h"
#include "startup/Commands.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComplex>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QToolBar>

class ShellRun {
public:
    explicit ShellRun(bool recordDefault = true) : folder()
    {
        // Handlers a previous test registered may capture what it freed.
        ClearCommands();
        RegisterShell();
        SetProgramEndHandler({});
        ResetProgramEnd();
        desktop::testing::startRecording();
        pass::blnLoged = false;
        if (recordDefault) {
            const QString ini = DefaultAccountSetIni();
            QDir().mkpath(QFileInfo(ini).absolutePath());
            profile::writeValue(ini, QStringLiteral("QvMorlanSoft"), QStringLiteral("Dfile"), folder.accountSetPath());
        }
    }
    ~ShellRun()
    {
        // Deleting a window also deletes its own top-level popups: guard them.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            windows << w;
        for (const QPointer<QWidget> &w : windows) {
            if (qobject_cast<pass *>(w.data()))
                delete w.data();
        }
        delete MDIForm1::existing();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<QWidget> &w : windows) {
            if (w && w->isVisible())
                w->close();
        }
        pass::blnLoged = false;
        // A run the user ended leaves no end behind for what follows.
        ResetProgramEnd();
        desktop::testing::stopRecording();
        // Drops answers a test queued but did not use.
        ui::testing::stopRecording();
    }

    // Adds a user with a password and the rights named.
    void addUser(int id, const QString &name, const QString &password, const QStringList &rights = {}) const
    {
        db::Connection c;
        c.open(folder.accountSetPath(), DatabasePassword());
        c.execute(QStringLiteral("insert into user1(id,username1,password1) values(?,?,?)"),
                  {id, name, HashUserPassword(password)});
        for (const QString &r : rights)
            c.execute(QStringLiteral("insert into user_power(username1,power) values(?,?)"), {name, r});
    }

    db::Connection open() const
    {
        db::Connection c;
        c.open(folder.accountSetPath(), DatabasePassword());
        return c;
    }

    TempProgramFolder folder;
};

// The visible login window among the top-level windows.
inline pass *loginWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *p = qobject_cast<pass *>(w); p && p->isVisible())
            return p;
    }
    return nullptr;
}

// Chooses the user, types the password and presses 登录.
inline void typeLogin(QDialog *login, const QString &user, const QString &password)
{
    auto *cmb = login->findChild<QComboBox *>(QStringLiteral("cmbUser"));
    cmb->setCurrentIndex(cmb->findText(user));
    login->findChild<QLineEdit *>(QStringLiteral("txtpassword"))->setText(password);
    QTest::mouseClick(login->findChild<QLabel *>(QStringLiteral("lbl_sure")), Qt::LeftButton);
}

// Runs start-up and logs in; the main window, or nullptr.
inline MDIForm1 *startAndLogin(const QString &user, const QString &password)
{
    Main();
    pass *login = loginWindow();
    if (!login)
        return nullptr;
    typeLogin(login, user, password);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return MDIForm1::existing();
}

// A plain child window with a caption, shown with its window tab.
inline QWidget *openChild(MDIForm1 *main, const QString &caption, const QString &objectName = QString())
{
    auto *w = new QWidget;
    w->setWindowTitle(caption);
    w->setObjectName(objectName);
    main->showChildWindow(w);
    return w;
}

// A click on a button of the main window's toolbar, named by its key.
inline void clickToolbar(MDIForm1 *main, const QString &key)
{
    auto *bar = main->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    QWidget *button = bar->widgetForAction(bar->findChild<QAction *>(key));
    QVERIFY2(button && button->isVisible(), qPrintable(key));
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// Chooses a menu item as a user does: the top menu on the menu bar, then the
// item in the menu that opens.
inline void chooseMenu(MDIForm1 *main, const QString &top, const QString &item)
{
    QMenu *menu = main->topMenu(top);
    QMenuBar *bar = main->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY(menu->isVisible());
    QAction *a = main->menuItem(item);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
}

// A click on one of the three buttons (SC_MdiMinButton, SC_MdiNormalButton,
// SC_MdiCloseButton) that a maximised child window puts at the right end of
// the menu bar. False when the buttons are not there.
inline bool clickChildWindowButton(QMainWindow *main, QStyle::SubControl button)
{
    QWidget *controls = main->menuBar()->cornerWidget(Qt::TopRightCorner);
    if (!controls || !controls->isVisible())
        return false;
    QStyleOptionComplex opt;
    opt.initFrom(controls);
    opt.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
    const QRect r = controls->style()->subControlRect(QStyle::CC_MdiControls, &opt, button, controls);
    if (r.isEmpty())
        return false;
    QTest::mouseClick(controls, Qt::LeftButton, {}, r.center());
    QCoreApplication::processEvents();
    return true;
}

// Where a part of a restored or minimised child window's title bar lies in
// its frame (QStyle::SC_TitleBarMaxButton, SC_TitleBarNormalButton,
// SC_TitleBarMinButton, SC_TitleBarSysMenu, SC_TitleBarLabel), laid out as
// the frame lays it out.
inline QRect titleBarPart(const QMdiSubWindow *frame, QStyle::SubControl part)
{
    QStyleOptionTitleBar opt;
    opt.initFrom(frame);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = frame->windowFlags();
    opt.titleBarState = frame->windowState();
    const int height = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, frame);
    // A style that draws a border around the title bar counts it in the
    // frame's top margin, twice for a minimised frame.
    const int border = (frame->contentsMargins().top() - height) / (frame->isMinimized() ? 2 : 1);
    opt.rect = QRect(border, border, frame->width() - 2 * border, height);
    return frame->style()->subControlRect(QStyle::CC_TitleBar, &opt, part, frame);
}

// The mouse moves onto a part of a frame's title bar: the frame tells the
// button under the mouse by the moves it gets. The pointer comes from the
// part's corner, as no move is told where the pointer rests already.
inline void moveOntoTitleBar(QMdiSubWindow *frame, const QRect &part)
{
    QTest::mouseMove(frame, part.topLeft());
    QTest::mouseMove(frame, part.center());
}

// A click on a button of a child window's title bar: the mouse moves onto
// it, presses and releases. False when the frame shows no such button.
inline bool clickTitleBar(QMdiSubWindow *frame, QStyle::SubControl part)
{
    const QRect r = titleBarPart(frame, part);
    if (!frame->isVisible() || frame->isMaximized() || r.isEmpty())
        return false;
    moveOntoTitleBar(frame, r);
    QTest::mousePress(frame, Qt::LeftButton, {}, r.center());
    QTest::mouseRelease(frame, Qt::LeftButton, {}, r.center());
    QCoreApplication::processEvents();
    return true;
}

// Drags a restored child window by its title: the mouse presses on the
// title, moves by the offset and releases there. False when the frame shows
// no title to drag by.
inline bool dragTitle(QMdiSubWindow *frame, const QPoint &by)
{
    const QRect r = titleBarPart(frame, QStyle::SC_TitleBarLabel);
    if (!frame->isVisible() || frame->isMaximized() || r.isEmpty())
        return false;
    moveOntoTitleBar(frame, r);
    // Where the pointer is, in the area: each move is told from where the
    // frame lies by then, as the frame follows the pointer.
    const QPoint pressed = frame->mapToParent(r.center());
    QTest::mousePress(frame, Qt::LeftButton, {}, r.center());
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(frame, pressed + by * step / 4 - frame->pos());
    QTest::mouseRelease(frame, Qt::LeftButton, {}, pressed + by - frame->pos());
    QCoreApplication::processEvents();
    return true;
}

// A double click on the title of a child window's title bar: press and
// release, then the second press (the double click) and its release.
inline bool doubleClickTitle(QMdiSubWindow *frame)
{
    const QRect r = titleBarPart(frame, QStyle::SC_TitleBarLabel);
    if (!frame->isVisible() || frame->isMaximized() || r.isEmpty())
        return false;
    moveOntoTitleBar(frame, r);
    QTest::mousePress(frame, Qt::LeftButton, {}, r.center());
    QTest::mouseRelease(frame, Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(frame, Qt::LeftButton, {}, r.center());
    QTest::mouseRelease(frame, Qt::LeftButton, {}, r.center());
    QCoreApplication::processEvents();
    return true;
}

// Chooses an item of a child window's window menu, named by Qt's own text
// for it ("&Restore", "Ma&ximize", "Mi&nimize"): a click on the menu's icon,
// at the left end of the menu bar while the window is maximised, else at the
// left of its title bar, then a click on the item. False when the menu or
// the item is not there to be clicked.
inline bool chooseFromWindowMenu(MDIForm1 *main, QMdiSubWindow *frame, const char *item)
{
    if (frame->isMaximized()) {
        QWidget *icon = main->menuBar()->cornerWidget(Qt::TopLeftCorner);
        if (!icon || !icon->isVisible())
            return false;
        QTest::mouseClick(icon, Qt::LeftButton, {}, icon->rect().center());
    } else if (!clickTitleBar(frame, QStyle::SC_TitleBarSysMenu)) {
        return false;
    }
    QMenu *menu = frame->systemMenu();
    if (!menu || !menu->isVisible())
        return false;
    const QString text = QCoreApplication::translate("QMdiSubWindow", item);
    for (QAction *a : menu->actions()) {
        if (a->text() == text && a->isEnabled()) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            QCoreApplication::processEvents();
            return !menu->isVisible();
        }
    }
    return false;
}
