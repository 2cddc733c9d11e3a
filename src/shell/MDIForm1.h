#pragma once
// The main window: menus, toolbar, the child windows' area, the window-tab
// bar and the current user's name along the bottom.
//
// Commands whose windows live in other parts of the program are wired
// through the command registry (startup/Commands.h). The names are the
// menu items' objectNames (e.g. "Bm_jz", "Dm_backup"), and for 用户管理 the
// two windows "POWERSZ_new" and "USER_POWER". The main window does what comes
// before and after (rights, reopening the shared connection, the refusals);
// the handler shows the window, for a child window through showChildWindow.

#include "shell/MenuModel.h"
#include "startup/WindowTabs.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class ImgOneLabel;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

class MDIForm1 : public QMainWindow, public WindowTabHost {
    Q_OBJECT
public:
    // The one main window, made (and loaded) on first use.
    static MDIForm1 *instance();
    // The main window when it exists, else nullptr.
    static MDIForm1 *existing();
    ~MDIForm1() override;

    bool IfHavePassed() const { return m_ifHavePassed; }
    void setIfHavePassed(bool value) { m_ifHavePassed = value; }

    // Applies the current user's rights to the menu items.
    void Menu_Ini();

    // Names of the main window's commands that have no handler yet.
    QStringList unwiredCommands() const;

    // Runs the command of a menu item (by objectName), as a click does.
    void runMenuCommand(const QString &name);
    // The toolbar's dispatch, by the button's key.
    void Toolbar1_ButtonClick(const QString &key);
    // Reopens the shared connection, then runs the older category-settings
    // dialog (command "F_kmsz"). No control calls it.
    void Bm_inorout_project_Click();

    // The fund check and its history: no control reaches them. Each reopens
    // the shared connection and shows its window modally (commands "F_jz_pd"
    // and "pdmx").
    void m_wypd_Click();
    void m_pdsl_Click();

    // Shows a window as a maximised child window and gives it the focus; its
    // own size (from its constructor) is the size it is restored to. With
    // withTab it registers a window tab under its caption and removes it when
    // the window is destroyed. The window is deleted when it closes, and its
    // frame closes with it, also when the window closes itself or is deleted.
    QMdiSubWindow *showChildWindow(QWidget *window, bool withTab = true);
    // The child window whose widget has that objectName, or nullptr.
    QWidget *childWindow(const QString &objectName) const;
    // Closes the child window of that objectName, when one is open.
    void closeChildWindow(const QString &objectName);
    // Closes every child window, the active one first.
    void closeAllChildWindows();
    // The active child window (the last active one when the main window
    // itself is not active), or nullptr when none is open. A frame whose
    // window is gone does not count.
    QWidget *activeChildWindow() const;
    QMdiArea *mdiArea() const { return m_mdi; }

    // While child is the active child window, the menu bar shows menu in
    // place of the main window's own menus (the toolbar stays).
    void setChildMenu(QWidget *child, QMenu *menu);

    QAction *menuItem(const QString &name) const;
    QMenu *topMenu(const QString &name) const;
    void setTopMenuEnabled(const QString &name, bool enabled);
    // Whether the user's rights enable the item or top menu (also while it
    // is hidden, when Qt reports every action as disabled).
    bool isItemEnabled(const QString &name) const;
    // The menu controls in the window's control order, for the menu model.
    QList<MenuControl> menuControls() const;

    // WindowTabHost
    int tabElementCount() const override;
    void loadTabElement(int index) override;
    void unloadTabElement(int index) override;
    QWidget *tabElement(int index) const override;
    QString tabCaption(int index) const override;
    void setTabCaption(int index, const QString &caption) override;
    QString tabTip(int index) const override;
    void setTabTip(int index, const QString &tip) override;
    int hostWidth() const override;
    int picInWidth() const override;
    QList<ImgOneLabel *> FrmCmd() const { return m_frmCmd; }

    QMenu *createPopupMenu() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    MDIForm1();
    void buildMenus();
    void buildToolbar();
    void buildBottomBar();
    void loadWindow();
    void FrmCmd_Click(ImgOneLabel *tab);
    // Brings an open child window to the front, shown again as it was if
    // it was minimised, with the focus where the user left it in that
    // window.
    void bringChildToFront(QMdiSubWindow *sub);
    void onSubWindowActivated(QMdiSubWindow *sub);
    void placeNewFrame(QMdiSubWindow *sub);
    void setItemEnabled(QAction *item, bool enabled);

    void dispatchToolbar(const QString &key);
    void invokeHandler(const QString &name, const QString &caption);
    void exchangeUser(bool reopen);
    void showUserEditor();
    void exitProgram();
    // The refusal of a command while a working window is open. Without a word
    // it refuses a backup or restore; refused names anything else refused.
    bool refuseWhileChildOpen();
    bool refuseWhileChildOpen(const QString &refused);
    void rightsRefusal();
    void dataClear_Click();
    void dataempty_Click();
    // Opens the shared connection again, then runs the command of a dialog
    // that reads the set as it opens; nothing more when the set could not
    // be opened.
    // Runs a clearing of entries as one command; a failure is said in its
    // box (with the title given). True when the entries were cleared.
    bool runClearing(const std::function<bool(QString *error)> &clear, const QString &failureTitle);
    void Em_help_Click();

    QMdiArea *m_mdi = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QWidget *Picture1 = nullptr;
    QWidget *PicIN = nullptr;
    QLabel *lblUsername = nullptr;
    QList<ImgOneLabel *> m_frmCmd;
    QList<QMenu *> m_topMenus;
    QHash<QString, QMenu *> m_topByName;   // lower-cased name
    QHash<QString, QAction *> m_itemByName; // lower-cased name
    QList<MenuControl> m_controls;
    QList<QAction *> m_controlledMenus;
    QHash<QWidget *, QPointer<QMenu>> m_childMenus;
    QPointer<QMenu> m_shownChildMenu;
    bool m_ifHavePassed = false;
    bool m_unloading = false;
};
