#include "shell/MDIForm1.h"
#include "startup/Commands.h"

#include "controls/ImgOneLabel.h"
#include "controls/frmMsgBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Modal.h"
#include "shell/ChildFrameFocus.h"
#include "shell/DataClearing.h"
#include "shell/F_menu_reset.h"
#include "shell/Shell.h"
#include "shell/UserAdmin.h"
#include "shell/UserCommands.h"
#include "shell/frmAbout.h"
#include "shell/pass.h"
#include "startup/AccountSetDialogs.h"
#include "startup/Connections.h"
#include "startup/DialogOpening.h"
#include "startup/LoginState.h"
#include "startup/Startup.h"
#include "startup/UserCommand.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

// The pictures live in a static library: registered by hand before the
// first use, outside any namespace as Qt requires.
static void registerShellIconResource() { Q_INIT_RESOURCE(shell); }

namespace {
constexpr int px(int twips) { return twips / 15; }

// The 图形显示 button's picture (Tango's presentation chart), in the sizes a
// toolbar asks for: the style's own pictures for it come only small.
QIcon chartPicture()
{
    static const bool registered = (registerShellIconResource(), true);
    Q_UNUSED(registered);
    QIcon icon;
    for (int size : {16, 22, 24, 32})
        icon.addFile(QStringLiteral(":/shell/%1/x-office-presentation.png").arg(size), QSize(size, size));
    return icon;
}
MDIForm1 *g_instance = nullptr;

const QString kSuperUser = QStringLiteral("超级用户");

// The child window that a command shows, by the command's name.
QString childOfCommand(const QString &command)
{
    static const QHash<QString, QString> map = {
        {QStringLiteral("Bm_jz"), QStringLiteral("FrmDayAcount")},
        {QStringLiteral("Bm_everyday"), QStringLiteral("F_tj")},
        {QStringLiteral("Bm_count"), QStringLiteral("F_count_all")},
        {QStringLiteral("Bm_chart"), QStringLiteral("F_showpicdata")},
    };
    return map.value(command);
}

// Every command that a later part of the program wires to its window.
const QStringList &handlerNames()
{
    static const QStringList names = {
        QStringLiteral("AX002modify_password"), QStringLiteral("POWERSZ_new"), QStringLiteral("USER_POWER"),
        QStringLiteral("Bm_qcjz"),              QStringLiteral("Bm_jz"),       QStringLiteral("Bm_everyday"),
        QStringLiteral("Bm_count"),             QStringLiteral("Bm_chart"),    QStringLiteral("Dm_backup"),
        QStringLiteral("DM_restore"),           QStringLiteral("DM_createDatabase"),
    };
    return names;
}

// Ties a child window's frame to the window. The frame closes with the window
// when the window closes itself (its 退出 button calls close()): during an
// accepted close the window is hidden while it is still closing, so closing
// the frame then does not ask the window a second time. A window that is
// deleted, or whose close ends in a way not seen here, leaves the frame
// empty; the frame then closes as soon as the event loop runs.
class FrameFollower : public QObject {
public:
    FrameFollower(QWidget *window, QMdiSubWindow *frame) : QObject(frame), m_window(window), m_frame(frame)
    {
        window->installEventFilter(this);
        frame->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_frame) {
            if (event->type() == QEvent::ChildRemoved && static_cast<QChildEvent *>(event)->child() == m_window)
                QMetaObject::invokeMethod(m_frame, &QWidget::close, Qt::QueuedConnection);
            return false;
        }
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::Close) {
            // A close the window refuses is followed by no hide; the mark
            // lapses when the event loop next runs.
            m_closing = true;
            QMetaObject::invokeMethod(this, [this] { m_closing = false; }, Qt::QueuedConnection);
        } else if (event->type() == QEvent::Hide && m_closing) {
            m_closing = false;
            m_frame->close();
        }
        return false;
    }

private:
    QObject *m_window;
    QMdiSubWindow *m_frame;
    bool m_closing = false;
};
} // namespace

MDIForm1 *MDIForm1::instance()
{
    if (!g_instance)
        g_instance = new MDIForm1();
    return g_instance;
}

MDIForm1 *MDIForm1::existing() { return g_instance; }

MDIForm1::MDIForm1()
{
    setObjectName(QStringLiteral("MDIForm1"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(px(11925), px(6210));
    buildMenus();
    buildToolbar();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    m_mdi->setBackground(QApplication::palette().brush(QPalette::Dark));
    layout->addWidget(m_mdi, 1);
    setCentralWidget(central);
    buildBottomBar();
    layout->addWidget(Picture1);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MDIForm1::onSubWindowActivated);

    loadWindow();
}

MDIForm1::~MDIForm1()
{
    // Child windows go while this window's members still live: their
    // destruction reaches back into it.
    m_unloading = true;
    if (CurrentWindowTabHost() == this)
        SetWindowTabHost(nullptr);
    delete m_mdi;
    m_mdi = nullptr;
    if (g_instance == this)
        g_instance = nullptr;
    // The next login of a new run shows a new main window.
    pass::blnLoged = false;
}

void MDIForm1::buildMenus()
{
    struct Item {
        const char *name;
        const char *caption;
        bool visible;
    };
    struct Top {
        const char *name;
        const char *caption;
        bool visible;
        QList<Item> items;
    };
    const QList<Top> tops = {
        {"Asystem", "系统管理【&S】", true,
         {{"AX001exchange_user", "更换用户", true}, {"AMENU_set", "菜单设置", true}, {"xx", "-", true},
          {"AX002modify_password", "修改密码", true}, {"sp", "-", true}, {"AX003userqx", "用户管理", true},
          {"sp11111", "-", true}, {"X005exit", "退出", true}}},
        {"Bm_inorout", "收支管理", true,
         {{"Bm_qcjz", "期初建帐", true}, {"m_pd", "-", true}, {"Bm_jz", "收支记帐", true}, {"M_save", "-", true},
          {"Bm_everyday", "每日收支情况", true}, {"Bm_count", "按科目统计汇总", true},
          {"m_space_chart", "-", true}, {"Bm_chart", "图形显示每月收支情况", true}}},
        {"CMenu_txgl", "提醒管理", false,
         {{"CMENU_lxrlb", "客户或联系人类别", true}, {"CMENU_lxrzl", "客户或联系人资料", true},
          {"Menu_spacetxgl1", "-", true}, {"CMenu_cytx", "常用提醒", true}, {"CMenu_txsz", "提醒设置", true},
          {"CMenu_jrtx", "今日提醒", true}}},
        {"Ddata_backup", "帐套管理", true,
         {{"dataClear", "数据清空", true}, {"spaceClear", "-", true}, {"Dm_backup", "备份帐套", true},
          {"m_res", "-", true}, {"DM_restore", "恢复帐套", true}, {"M_restore__1", "-", false},
          {"DM_createDatabase", "创建新帐套", false}, {"m_create_new_", "-", true},
          {"Dm_setDefaultDatabase", "设置默认帐套", true}}},
        {"Emenu_help", "帮助[&H]", true,
         {{"Em_help", "系统帮助(F1)", true}, {"zjmtp_space", "-", true}, {"dataempty", "数据清空", false},
          {"Emenu_note", "计事本", true}, {"ff", "-", true}, {"Eabout", "关于", true}}},
    };
    for (const Top &t : tops) {
        const QString topName = QString::fromUtf8(t.name);
        QMenu *menu = menuBar()->addMenu(QString::fromUtf8(t.caption));
        menu->setObjectName(topName);
        menu->menuAction()->setObjectName(topName);
        menu->menuAction()->setVisible(t.visible);
        menu->setProperty("designVisible", t.visible);
        m_topMenus << menu;
        m_topByName.insert(topName.toLower(), menu);
        m_controls.append({topName, QString::fromUtf8(t.caption)});
        for (const Item &i : t.items) {
            const QString name = QString::fromUtf8(i.name);
            const QString caption = QString::fromUtf8(i.caption);
            QAction *a = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
            a->setObjectName(name);
            a->setVisible(i.visible);
            m_itemByName.insert(name.toLower(), a);
            m_controls.append({name, caption});
            if (caption != QLatin1String("-")) {
                connect(a, &QAction::triggered, this, [this, a, name] {
                    if (a->isEnabled())
                        runMenuCommand(name);
                });
            }
        }
    }
    menuItem(QStringLiteral("Eabout"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
}

void MDIForm1::buildToolbar()
{
    // The toolbar stays: no menu offers to hide it (see createPopupMenu).
    Toolbar1 = addToolBar(QStringLiteral("工具栏"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar1->setMinimumHeight(px(615));
    struct Button {
        const char *caption;
        const char *key;
        const char *tip;
        QStyle::StandardPixmap icon; // SP_CustomBase: the chart picture
        bool visible;
    };
    const QList<QList<Button>> groups = {
        {{"切换用户", "kuser", "更换用户", QStyle::SP_BrowserReload, true},
         {"修改密码", "kpassword", "修改密码", QStyle::SP_DialogResetButton, true},
         {"权限管理", "kpower", "权限管理", QStyle::SP_FileDialogDetailedView, true},
         {"退出系统", "kexit", "退出系统", QStyle::SP_DialogCloseButton, true}},
        {{"期初建帐", "k期初建帐", "期初建帐", QStyle::SP_FileDialogNewFolder, true},
         {"科目设置", "k收支项目设置", "收支科目的建立", QStyle::SP_FileDialogListView, false},
         {"收支记帐", "k收支记帐", "收支记帐", QStyle::SP_FileDialogContentsView, true}},
        {{"每日汇总", "k每日收支情况汇总", "每日收支情况汇总", QStyle::SP_FileDialogInfoView, true},
         {"综合统计", "k按科目统计汇总", "当前用户统计汇总", QStyle::SP_FileDialogDetailedView, true},
         {"图形显示", "k图形显示每月收支情况", "图形显示每月收支情况", QStyle::SP_CustomBase, true}},
        {{"数据备份", "k_backup", "备份数据库", QStyle::SP_DialogSaveButton, true},
         {"数据恢复", "k_restore", "恢复数据库", QStyle::SP_DialogOpenButton, true}},
        {{"帮助", "khelp", "查看系统帮助", QStyle::SP_DialogHelpButton, true}},
    };
    bool first = true;
    for (const auto &group : groups) {
        if (!first)
            Toolbar1->addSeparator();
        first = false;
        for (const Button &b : group) {
            const QString key = QString::fromUtf8(b.key);
            const QIcon icon = b.icon == QStyle::SP_CustomBase ? chartPicture() : style()->standardIcon(b.icon);
            QAction *a = Toolbar1->addAction(icon, QString::fromUtf8(b.caption));
            a->setObjectName(key);
            a->setToolTip(QString::fromUtf8(b.tip));
            a->setVisible(b.visible);
            connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        }
    }
}

QMenu *MDIForm1::createPopupMenu()
{
    // Right-clicking the toolbar or the menu bar shows no menu: Qt's own
    // would offer to hide the toolbar, with no way to get it back.
    return nullptr;
}

void MDIForm1::buildBottomBar()
{
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFixedHeight(px(360));
    Picture1->setAutoFillBackground(true);
    QPalette pal = Picture1->palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xFF));
    Picture1->setPalette(pal);

    PicIN = new QWidget(Picture1);
    PicIN->setObjectName(QStringLiteral("PicIN"));
    PicIN->setAutoFillBackground(true);
    PicIN->setPalette(pal);
    PicIN->setGeometry(0, 0, px(6795), px(300));
    lblUsername = new QLabel(QStringLiteral("username"), PicIN);
    lblUsername->setObjectName(QStringLiteral("lblUsername"));
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    lblUsername->setFont(f);
    QPalette lp = lblUsername->palette();
    lp.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xFF));
    lblUsername->setPalette(lp);
    lblUsername->move(px(120), px(30));
    lblUsername->adjustSize();
    auto *Label1 = new QLabel(PicIN);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(px(3000), px(30));

    auto *tmpl = new ImgOneLabel(Picture1);
    tmpl->setObjectName(QStringLiteral("FrmCmd"));
    tmpl->setProperty("index", 0);
    tmpl->setMyLabeLAlignment(2);
    QFont tf(QStringLiteral("MS Sans Serif"));
    tf.setPointSizeF(8.25);
    tmpl->setMyLabeLFont(tf);
    tmpl->setInitPicture(ImgOneLabel::WindowTabPicture());
    tmpl->setGeometry(px(5790), 0, px(1980), px(300));
    tmpl->hide();
    m_frmCmd << tmpl;
}

void MDIForm1::loadWindow()
{
    setWindowTitle(QStringLiteral("砚澜理财软件     适用对象：商用、家用"));
    LocalIpAddress = GetHostIpAddress(QString());
    LocalHostName = GetLocalHostName().trimmed().remove(QChar(0));
    menuItem(QStringLiteral("AMENU_set"))->setVisible(CurrentUserName == QStringLiteral("DODezi"));
    SetWindowTabHost(this);
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    if (m_unloading) {
        event->accept();
        return;
    }
    m_unloading = true;
    closeAllChildWindows();
    if (ui::modalRunning()) {
        // Closed while dialogs run: deleted once their runs have returned,
        // not from within their loops.
        setAttribute(Qt::WA_DeleteOnClose, false);
        ui::deleteWhenModalsEnd(this);
    }
    SharedConnection.reset();
    ReleaseGridHelper();
    if (CurrentWindowTabHost() == this)
        SetWindowTabHost(nullptr);
    event->accept();
    EndProgram();
}

// ---------------------------------------------------------------- rights

void MDIForm1::Menu_Ini()
{
    const bool super = CurrentUserName == kSuperUser;
    // The reads are one command (part of the login that runs it).
    UserCommand command;
    try {
        // A shared connection that could not be opened before (the set
        // held by another program then) is opened now.
        db::Connection &conn = SharedReadConnection();
        const db::Recordset model = conn.query(QStringLiteral("select * from menu_bak where rank<>''"));
        if (model.RecordCount() == 0)
            throw db::Error(QStringLiteral("菜单模型为空"));
        QList<QAction *> controlled;
        for (int r = 0; r < model.RecordCount(); ++r) {
            const QString name = model.value(r, QStringLiteral("m_name")).toString().trimmed();
            const QString isDis = model.value(r, QStringLiteral("is_dis")).toString().trimmed().toLower();
            if (isDis == QLatin1String("n") || name.toLower() == QLatin1String("findsystem"))
                continue;
            QAction *a = menuItem(name);
            if (!a)
                throw db::Error(QStringLiteral("主窗口没有菜单项：") + name);
            controlled << a;
        }
        m_controlledMenus = controlled;
        for (QAction *a : m_controlledMenus)
            setItemEnabled(a, false);
        setItemEnabled(menuItem(QStringLiteral("Dm_backup")), false);
        setTopMenuEnabled(QStringLiteral("Asystem"), true);
        const db::Recordset rights = conn.query(
            QStringLiteral("select * from user_power where username1=?"), {CurrentUserName.trimmed()});
        for (int r = 0; r < rights.RecordCount(); ++r) {
            const QString name = rights.value(r, QStringLiteral("power")).toString().trimmed();
            if (name.toLower() == QLatin1String("findsystem"))
                continue;
            QAction *a = menuItem(name);
            if (!a)
                throw db::Error(QStringLiteral("主窗口没有菜单项：") + name);
            setItemEnabled(a, true);
        }
        lblUsername->setText(QStringLiteral("【") + CurrentUserName + QStringLiteral("】"));
        lblUsername->adjustSize();
        if (super) {
            for (QAction *a : m_controlledMenus)
                setItemEnabled(a, true);
        }
    } catch (const db::Error &e) {
        // Fail closed: every item a rebuilt model would control is disabled
        // for an ordinary user; the super user keeps all of them.
        m_controlledMenus.clear();
        for (const MenuControl &c : m_controls) {
            if (IsTopMenuName(c.name) || c.caption == QLatin1String("-"))
                continue;
            const QChar first = c.name.isEmpty() ? QChar() : c.name.at(0).toLower();
            bool underTop = false;
            for (const TopMenu &t : TopMenus())
                underTop = underTop || t.name.at(0).toLower() == first;
            if (!underTop)
                continue;
            QAction *a = menuItem(c.name);
            m_controlledMenus << a;
            setItemEnabled(a, super);
        }
        setTopMenuEnabled(QStringLiteral("Asystem"), true);
        lblUsername->setText(QStringLiteral("【") + CurrentUserName + QStringLiteral("】"));
        lblUsername->adjustSize();
        if (SharedConnection && SharedConnection->isOpen()) {
            try {
                SharedConnection->execute(QStringLiteral("delete from menu_bak where m_name in('m_wypd','m_pdsl')"));
                SharedConnection->execute(QStringLiteral("delete from user_power where power in('m_wypd','m_pdsl')"));
            } catch (const db::Error &) {
            }
        }
        command.fail(QStringLiteral("发生错误！请重新启动程序"), e, ui::Icon::Information);
    }
}

QAction *MDIForm1::menuItem(const QString &name) const
{
    if (QAction *a = m_itemByName.value(name.toLower()))
        return a;
    if (QMenu *m = m_topByName.value(name.toLower()))
        return m->menuAction();
    return nullptr;
}

QMenu *MDIForm1::topMenu(const QString &name) const { return m_topByName.value(name.toLower()); }

void MDIForm1::setTopMenuEnabled(const QString &name, bool enabled)
{
    if (QMenu *m = topMenu(name))
        setItemEnabled(m->menuAction(), enabled);
}

void MDIForm1::setItemEnabled(QAction *item, bool enabled)
{
    // Qt reports a hidden action as disabled; the right is kept apart.
    item->setProperty("rightEnabled", enabled);
    item->setEnabled(enabled);
}

bool MDIForm1::isItemEnabled(const QString &name) const
{
    QAction *a = menuItem(name);
    if (!a)
        return false;
    const QVariant right = a->property("rightEnabled");
    return right.isValid() ? right.toBool() : true;
}

QList<MenuControl> MDIForm1::menuControls() const { return m_controls; }

// -------------------------------------------------------------- commands

QStringList MDIForm1::unwiredCommands() const
{
    QStringList out;
    for (const QString &n : handlerNames()) {
        if (!IsCommandRegistered(n))
            out << n;
    }
    return out;
}

void MDIForm1::invokeHandler(const QString &name, const QString &caption) { RunCommand(name, caption); }

void MDIForm1::Bm_inorout_project_Click()
{
    // The window opens the shared connection again as it opens.
    invokeHandler(QStringLiteral("F_kmsz"), QStringLiteral("科目设置"));
}

void MDIForm1::runMenuCommand(const QString &name)
{
    QAction *item = menuItem(name);
    const QString caption = item ? item->text() : name;
    if (name == QLatin1String("AX001exchange_user")) {
        exchangeUser(true);
    } else if (name == QLatin1String("AMENU_set")) {
        // The menus rebuilt and read as the window opens, one command: a
        // window whose menus could not be rebuilt is not shown (its 确定
        // would end the program for nothing).
        RunDialogOpenedAsOneCommand<F_menu_reset>({}, menuControls(), this);
    } else if (name == QLatin1String("AX002modify_password")) {
        // The handler opens the shared connection again as its dialog opens.
        invokeHandler(name, caption);
    } else if (name == QLatin1String("AX003userqx")) {
        showUserEditor();
    } else if (name == QLatin1String("X005exit")) {
        exitProgram();
    } else if (name == QLatin1String("Bm_qcjz") || name == QLatin1String("DM_createDatabase")) {
        invokeHandler(name, caption);
    } else if (!childOfCommand(name).isEmpty()) {
        // The shared connection opened again and the child window's reads
        // as it opens are one command: one wait, at most one box.
        const UserCommand opening;
        ReopenSharedConnection();
        if (QWidget *open = childWindow(childOfCommand(name))) {
            if (auto *sub = qobject_cast<QMdiSubWindow *>(open->parentWidget()))
                bringChildToFront(sub);
            return;
        }
        invokeHandler(name, caption);
    } else if (name == QLatin1String("dataClear")) {
        dataClear_Click();
    } else if (name == QLatin1String("Dm_backup") || name == QLatin1String("DM_restore")) {
        if (refuseWhileChildOpen())
            return;
        invokeHandler(name, caption);
    } else if (name == QLatin1String("Dm_setDefaultDatabase")) {
        ChooseDefaultAccountSet();
    } else if (name == QLatin1String("Em_help")) {
        Em_help_Click();
    } else if (name == QLatin1String("Emenu_note")) {
        ShowNotepad(this);
    } else if (name == QLatin1String("Eabout")) {
        ui::ModalDialog<frmAbout> about(this);
        ui::runModal(about);
    } else if (name == QLatin1String("dataempty")) {
        dataempty_Click();
    }
}

void MDIForm1::Toolbar1_ButtonClick(const QString &key)
{
    // An error of a command started from the toolbar is reported here, and
    // the pointers are put back.
    try {
        dispatchToolbar(key);
    } catch (const db::Error &e) {
        Toolbar1->setCursor(Qt::ArrowCursor);
        ReportFailure(QStringLiteral("本次任务执行失败！"), e, ui::Icon::Warning);
    } catch (const std::exception &e) {
        Toolbar1->setCursor(Qt::ArrowCursor);
        ReportFailure(QString(), e, ui::Icon::Warning);
    }
}

void MDIForm1::dispatchToolbar(const QString &key)
{
    auto enabled = [this](const char *name) { return isItemEnabled(QString::fromLatin1(name)); };
    auto busyToolbar = [this](const std::function<void()> &f) {
        Toolbar1->setCursor(Qt::WaitCursor);
        f();
        Toolbar1->setCursor(Qt::ArrowCursor);
    };
    if (key == QLatin1String("kexit")) {
        exitProgram();
    } else if (key == QLatin1String("kuser")) {
        exchangeUser(false);
    } else if (key == QLatin1String("kpassword")) {
        runMenuCommand(QStringLiteral("AX002modify_password"));
    } else if (key == QLatin1String("kpower")) {
        showUserEditor();
    } else if (key == QLatin1String("khelp")) {
        Em_help_Click();
    } else if (key == QStringLiteral("k收支记帐")) {
        if (enabled("Bm_inorout") && enabled("Bm_jz"))
            busyToolbar([this] { runMenuCommand(QStringLiteral("Bm_jz")); });
        else
            rightsRefusal();
    } else if (key == QStringLiteral("k图形显示每月收支情况")) {
        if (enabled("Bm_inorout") && enabled("Bm_chart"))
            busyToolbar([this] { runMenuCommand(QStringLiteral("Bm_chart")); });
        else
            rightsRefusal();
    } else if (key == QStringLiteral("k每日收支情况汇总")) {
        if (enabled("Bm_everyday")) {
            busyToolbar([this] { runMenuCommand(QStringLiteral("Bm_everyday")); });
        } else {
            rightsRefusal();
        }
    } else if (key == QStringLiteral("k按科目统计汇总")) {
        if (enabled("Bm_count")) {
            busyToolbar([this] { runMenuCommand(QStringLiteral("Bm_count")); });
        } else {
            rightsRefusal();
        }
    } else if (key == QStringLiteral("k期初建帐")) {
        if (enabled("Bm_qcjz"))
            runMenuCommand(QStringLiteral("Bm_qcjz"));
        else
            rightsRefusal();
    } else if (key == QLatin1String("k_backup")) {
        if (refuseWhileChildOpen())
            return;
        if (enabled("Dm_backup"))
            invokeHandler(QStringLiteral("Dm_backup"), menuItem(QStringLiteral("Dm_backup"))->text());
        else
            rightsRefusal();
    } else if (key == QLatin1String("k_restore")) {
        if (!enabled("DM_restore")) {
            rightsRefusal();
            return;
        }
        if (refuseWhileChildOpen())
            return;
        invokeHandler(QStringLiteral("DM_restore"), menuItem(QStringLiteral("DM_restore"))->text());
    }
}

void MDIForm1::rightsRefusal()
{
    QString text = QStringLiteral("您没有这个权限！");
    if (CurrentUserName == kSuperUser)
        text += QStringLiteral("\r\n\r\n温馨提示：\r\n超级用户 只有 管理用户\u3000的权限，您不可利用超级用户进行帐务处理操作。"
                               "请您使用普通用户登录。");
    else
        text += QStringLiteral("请与超级用户联系");
    ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("温馨提示"));
}

bool MDIForm1::refuseWhileChildOpen()
{
    QWidget *child = activeChildWindow();
    return child && RefuseWhileChildOpen(child->windowTitle(), nullptr);
}

bool MDIForm1::refuseWhileChildOpen(const QString &refused)
{
    QWidget *child = activeChildWindow();
    return child && RefuseWhileChildOpen(child->windowTitle(), nullptr, refused);
}

void MDIForm1::exchangeUser(bool reopen)
{
    const QPointer<MDIForm1> self(this);
    // A set that cannot be opened again has been said in the opening's one
    // box: no login with an empty list of users, and no menus read again.
    if (!RunDialogOpenedAsOneCommand<pass>([reopen] { return !reopen || ReopenSharedConnection(); }, this))
        return;
    if (self)
        Menu_Ini();
}

void MDIForm1::showUserEditor()
{
    // Each handler opens the shared connection again as its window opens.
    if (MayEditUsers())
        invokeHandler(QStringLiteral("POWERSZ_new"), QStringLiteral("用户管理"));
    else
        invokeHandler(QStringLiteral("USER_POWER"), QStringLiteral("用户权限"));
}

void MDIForm1::exitProgram()
{
    QPointer<MDIForm1> self(this);
    frmMsgBox::ShowExitConfirmation(
        [self] {
            if (!self)
                return;
            self->closeAllChildWindows();
            self->close();
        },
        this);
}

void MDIForm1::dataClear_Click()
{
    if (refuseWhileChildOpen(QStringLiteral("清空")))
        return;
    if (ui::MsgBox(QStringLiteral("是否清空数据？"), ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("警告！"))
        != ui::Answer::Yes)
        return;
    if (ui::MsgBox(QStringLiteral("记账记录将全部被清除掉！\r\n请您再次确认！"), ui::Buttons::OkCancel, ui::Icon::None,
                   QStringLiteral("警告！"))
        != ui::Answer::Ok)
        return;
    if (runClearing([](QString *error) { return ClearAllEntries(error); }, QStringLiteral("警告！")))
        ui::MsgBox(QStringLiteral("记账数据已经清空！"), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
}

bool MDIForm1::runClearing(const std::function<bool(QString *error)> &clear, const QString &failureTitle)
{
    UserCommand command;
    QString error;
    if (clear(&error))
        return true;
    return command.failWithText(QStringLiteral("数据清空失败！\r\n  错误原因:\r\n") + error, ui::Icon::Information,
                                failureTitle);
}

void MDIForm1::dataempty_Click()
{
    if (ui::MsgBox(QStringLiteral("是否清空?"), ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("警告!"))
        != ui::Answer::Yes)
        return;
    if (runClearing([](QString *error) { return ClearUserEntries(CurrentUserId, error); }, QStringLiteral("警告!")))
        ui::MsgBox(QStringLiteral("清空完毕!"), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("警告!"));
}

void MDIForm1::Em_help_Click() { ShowHelpDocument(false, this); }

// --------------------------------------------------------- child windows

QMdiSubWindow *MDIForm1::showChildWindow(QWidget *window, bool withTab)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The window's own size (set by its constructor) is the size its frame
    // restores to. A frame shown maximised without ever having a normal size
    // would shrink to a bare title bar when the user restores it.
    const QSize normal = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    // Its frame keeps the focus where the user left it in the window.
    auto *sub = new ChildFrame;
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWidget(window);
    m_mdi->addSubWindow(sub);
    if (normal.isValid())
        sub->resize(normal.grownBy(sub->contentsMargins()).expandedTo(sub->minimumSizeHint()));
    placeNewFrame(sub);
    new FrameFollower(window, sub);
    if (withTab) {
        const QString caption = window->windowTitle();
        AddWindowTab(caption);
        connect(window, &QObject::destroyed, this, [caption] { RemoveWindowTab(caption); });
    }
    sub->showMaximized();
    m_mdi->setActiveSubWindow(sub);
    ChildFrameFocus::of(sub)->giveBack();
    return sub;
}

void MDIForm1::placeNewFrame(QMdiSubWindow *sub)
{
    // Cascaded below the frames already open, each a title bar's height
    // further down and right, so that every title stays in sight when the
    // windows are restored; back at the top left when the next step would
    // no longer fit in the area.
    const int step = std::max(sub->contentsMargins().top(), 1);
    const int others = int(m_mdi->subWindowList().size()) - 1;
    const QSize room = m_mdi->viewport()->size() - sub->size();
    const int steps = room.width() >= 0 && room.height() >= 0 ? std::min(room.width(), room.height()) / step + 1 : 1;
    const int offset = step * (others % steps);
    sub->move(offset, offset);
}

QWidget *MDIForm1::childWindow(const QString &objectName) const
{
    if (objectName.isEmpty())
        return nullptr;
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (sub->widget() && sub->widget()->objectName() == objectName)
            return sub->widget();
    }
    return nullptr;
}

void MDIForm1::closeChildWindow(const QString &objectName)
{
    if (QWidget *w = childWindow(objectName)) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
            QPointer<QMdiSubWindow> guard(sub);
            sub->close();
            delete guard.data();
        }
    }
}

void MDIForm1::closeAllChildWindows()
{
    // Asked while dialogs run (the program told to end meanwhile): the
    // dialogs close as their cancel does, and the children, whose methods may
    // be on the stack below the dialogs' runs, are deleted once the runs have
    // returned rather than from within the dialogs' loops.
    ui::closeRunningModals();
    const bool deferred = ui::modalRunning();
    QList<QPointer<QMdiSubWindow>> closing;
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (sub != m_mdi->currentSubWindow())
            closing << sub;
    }
    // The active child first.
    if (QMdiSubWindow *current = m_mdi->currentSubWindow())
        closing << current;
    while (!closing.isEmpty()) {
        const QPointer<QMdiSubWindow> sub = closing.takeLast();
        if (!sub)
            continue;
        if (deferred) {
            sub->setAttribute(Qt::WA_DeleteOnClose, false);
            if (QWidget *w = sub->widget())
                w->setAttribute(Qt::WA_DeleteOnClose, false);
        }
        // Every child goes, also one that would refuse its close.
        sub->close();
        if (!sub)
            continue;
        if (deferred) {
            sub->hide();
            m_mdi->removeSubWindow(sub);
        }
        ui::deleteWhenModalsEnd(sub);
    }
}

QWidget *MDIForm1::activeChildWindow() const
{
    // A frame whose window is already gone counts for nothing: it is about
    // to close.
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    if (sub && sub->widget())
        return sub->widget();
    const auto list = m_mdi->subWindowList();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if ((*it)->widget())
            return (*it)->widget();
    }
    return nullptr;
}

void MDIForm1::setChildMenu(QWidget *child, QMenu *menu)
{
    m_childMenus.insert(child, menu);
    connect(child, &QObject::destroyed, this, [this, child] {
        m_childMenus.remove(child);
        onSubWindowActivated(nullptr);
    });
    onSubWindowActivated(m_mdi->currentSubWindow());
}

void MDIForm1::onSubWindowActivated(QMdiSubWindow *sub)
{
    if (m_unloading || !m_mdi)
        return;
    if (!sub)
        sub = m_mdi->currentSubWindow();
    QMenu *want = nullptr;
    if (sub && sub->widget())
        want = m_childMenus.value(sub->widget());
    if (want == m_shownChildMenu)
        return;
    // The menus are taken off the bar and put back, not hidden: hiding
    // would also disable them.
    if (m_shownChildMenu)
        menuBar()->removeAction(m_shownChildMenu->menuAction());
    m_shownChildMenu = want;
    for (QMenu *m : m_topMenus)
        menuBar()->removeAction(m->menuAction());
    if (want) {
        menuBar()->addAction(want->menuAction());
    } else {
        for (QMenu *m : m_topMenus)
            menuBar()->addAction(m->menuAction());
    }
}

void MDIForm1::FrmCmd_Click(ImgOneLabel *tab)
{
    const QString caption = tab->MyLabeLcaption();
    for (QMdiSubWindow *sub : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        QWidget *w = sub->widget();
        if (w && w->windowTitle() == caption) {
            bringChildToFront(sub);
            return;
        }
    }
}

void MDIForm1::bringChildToFront(QMdiSubWindow *sub)
{
    if (ChildFrameFocus *focus = ChildFrameFocus::of(sub))
        focus->bringToFront();
    else
        m_mdi->setActiveSubWindow(sub);
}

// ------------------------------------------------------------ tab host

int MDIForm1::tabElementCount() const { return m_frmCmd.size(); }

void MDIForm1::loadTabElement(int index)
{
    ImgOneLabel *tmpl = m_frmCmd.first();
    auto *tab = new ImgOneLabel(Picture1);
    tab->copyPropertiesFrom(*tmpl);
    tab->setObjectName(QStringLiteral("FrmCmd"));
    tab->setProperty("index", index);
    tab->setGeometry(tmpl->geometry());
    tab->hide();
    connect(tab, &ImgOneLabel::Click, this, [this, tab] { FrmCmd_Click(tab); });
    m_frmCmd.insert(index, tab);
}

void MDIForm1::unloadTabElement(int index)
{
    if (index <= 0 || index >= m_frmCmd.size())
        return;
    delete m_frmCmd.takeAt(index);
}

QWidget *MDIForm1::tabElement(int index) const { return m_frmCmd.value(index); }
QString MDIForm1::tabCaption(int index) const { return m_frmCmd.value(index)->MyLabeLcaption(); }
void MDIForm1::setTabCaption(int index, const QString &caption) { m_frmCmd.value(index)->setMyLabeLcaption(caption); }
QString MDIForm1::tabTip(int index) const { return m_frmCmd.value(index)->MyTipText(); }
void MDIForm1::setTabTip(int index, const QString &tip) { m_frmCmd.value(index)->setMyTipText(tip); }
int MDIForm1::hostWidth() const { return width(); }
int MDIForm1::picInWidth() const { return PicIN->width(); }

void MDIForm1::m_wypd_Click()
{
    // The window opens the shared connection again as it opens.
    invokeHandler(QStringLiteral("F_jz_pd"), QStringLiteral("资金盘点"));
}

void MDIForm1::m_pdsl_Click()
{
    // The window opens the shared connection again as it opens.
    invokeHandler(QStringLiteral("pdmx"), QStringLiteral("资金盘点历史"));
}
