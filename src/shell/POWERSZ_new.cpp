#include "shell/POWERSZ_new.h"

#include "platform/ui/ItemViewFocus.h"
#include "platform/ui/Modal.h"
#include "platform/ui/MessageBox.h"
#include "shell/FrmEditName.h"
#include "shell/KeyToolbar.h"
#include "shell/RightsMenuTree.h"
#include "shell/UserAdmin.h"
#include "shell/passadd.h"
#include "startup/AccountSet.h"
#include "startup/Connections.h"
#include "startup/UserCommand.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const char kRootKey[] = "root";
// What the box of a failed deletion or renaming says before the cause.
const QString kChangeFailed = QStringLiteral("本次任务操作失败！错误信息：");

QString nodeKey(const QTreeWidgetItem *node) { return node ? node->data(0, Qt::UserRole).toString() : QString(); }
QString nodeName(const QTreeWidgetItem *node) { return node ? node->text(0).trimmed() : QString(); }
QString nodeId(const QTreeWidgetItem *node) { return nodeKey(node).mid(1); }

} // namespace

POWERSZ_new::POWERSZ_new(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("POWERSZ_new"));
    setWindowTitle(QStringLiteral("用户及权限"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Toolbar1 = MakeKeyToolbar(this, {{QStringLiteral("kexit"), QStringLiteral("   关闭")}});
    connect(Toolbar1, &QToolBar::actionTriggered, this, &POWERSZ_new::Toolbar1_ButtonClick);

    auto *usersFrame = new QGroupBox(QStringLiteral("用户(单击鼠标右键即可增加或删除用户）"), this);
    TreeView1 = new QTreeWidget(usersFrame);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setToolTip(QStringLiteral("单击右键增加或删除用户"));
    TreeView1->viewport()->installEventFilter(this);
    (new QVBoxLayout(usersFrame))->addWidget(TreeView1);

    Frame1 = new QGroupBox(QStringLiteral("权限设置"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    TreeView2 = new QTreeWidget(Frame1);
    TreeView2->setObjectName(QStringLiteral("TreeView2"));
    TreeView2->setHeaderHidden(true);
    Opt_all = new QRadioButton(QStringLiteral("全部选择"), Frame1);
    Opt_all->setObjectName(QStringLiteral("Opt_all"));
    Opt_cancel = new QRadioButton(QStringLiteral("全部取消"), Frame1);
    Opt_cancel->setObjectName(QStringLiteral("Opt_cancel"));
    auto *options = new QHBoxLayout;
    options->addWidget(Opt_all);
    options->addWidget(Opt_cancel);
    options->addStretch(1);
    auto *rightsLayout = new QVBoxLayout(Frame1);
    rightsLayout->addWidget(TreeView2, 1);
    rightsLayout->addLayout(options);

    CmdSave = new QPushButton(QStringLiteral("保存"), this);
    CmdSave->setObjectName(QStringLiteral("CmdSave"));
    CmdSave->setAutoDefault(false);

    auto *trees = new QHBoxLayout;
    trees->addWidget(usersFrame, 1);
    trees->addWidget(Frame1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(CmdSave);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(Toolbar1);
    layout->addLayout(trees, 1);
    layout->addLayout(bottom);
    setFixedSize(9000 / 15, 6600 / 15);

    MENU = new QMenu(QStringLiteral("MENU"), this);
    MENU->setObjectName(QStringLiteral("MENU"));
    QAction *add = MENU->addAction(QStringLiteral("增加用户"));
    add->setObjectName(QStringLiteral("adduser"));
    MENU->addSeparator();
    QAction *del = MENU->addAction(QStringLiteral("删除用户"));
    del->setObjectName(QStringLiteral("del"));
    MENU->addSeparator();
    QAction *rename = MENU->addAction(QStringLiteral("修改用户名称"));
    rename->setObjectName(QStringLiteral("m_editName"));
    connect(add, &QAction::triggered, this, &POWERSZ_new::adduser_Click);
    connect(del, &QAction::triggered, this, &POWERSZ_new::del_Click);
    connect(rename, &QAction::triggered, this, &POWERSZ_new::m_editName_Click);

    // The shown rights always belong to the selected node, whichever way it
    // was selected (mouse or keyboard).
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { TreeView1_NodeClick(current); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) {
        const bool wasCurrent = node == m_currentAtPress;
        m_currentAtPress = nullptr;
        if (wasCurrent)
            TreeView1_NodeClick(node);
    });
    connect(TreeView2, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *node, int column) {
        if (column == 0 && !m_settingChecks)
            TreeView2_NodeCheck(node);
    });
    connect(Opt_all, &QRadioButton::clicked, this, &POWERSZ_new::Opt_all_Click);
    connect(Opt_cancel, &QRadioButton::clicked, this, &POWERSZ_new::Opt_cancel_Click);
    connect(CmdSave, &QPushButton::clicked, this, &POWERSZ_new::CmdSave_Click);

    Form_Load();
}

QTreeWidgetItem *POWERSZ_new::AddUserNode(QTreeWidget *userTree, const QString &id, const QString &name)
{
    QTreeWidgetItem *root = nullptr;
    for (int i = 0; i < userTree->topLevelItemCount(); ++i)
        if (nodeKey(userTree->topLevelItem(i)) == QLatin1String(kRootKey))
            root = userTree->topLevelItem(i);
    if (!root)
        return nullptr;
    auto *node = new QTreeWidgetItem(root);
    node->setText(0, name);
    node->setData(0, Qt::UserRole, QStringLiteral("k") + id.trimmed());
    node->setIcon(0, userTree->style()->standardIcon(QStyle::SP_FileIcon));
    return node;
}

void POWERSZ_new::Form_Load()
{
    SetRightsEnabled(false);
    m_rightsShown = false;
    TreeView1->clear();
    TreeView2->clear();
    // The window's reads are one command: one wait for another program's
    // lock, one box.
    UserCommand command;
    try {
        db::Connection &conn = SharedReadConnection();
        const db::Recordset users =
            conn.query(QStringLiteral("select * from user1 where username1<>?"), {SuperUserName()});
        auto *root = new QTreeWidgetItem(TreeView1);
        root->setText(0, QStringLiteral("用户列表"));
        root->setData(0, Qt::UserRole, QString::fromLatin1(kRootKey));
        root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        {
            // Filling the tree selects nothing.
            QSignalBlocker block(TreeView1);
            for (int i = 0; i < users.RecordCount(); ++i)
                AddUserNode(TreeView1, users.value(i, QStringLiteral("id")).toString(),
                            users.value(i, QStringLiteral("username1")).toString());
            root->setExpanded(true);
            TreeView1->setCurrentItem(nullptr);
            TreeView1->clearSelection();
        }
        if (conn.query(QStringLiteral("select * from menu_bak where m_name<>'MENUsystem'")).RecordCount() == 0)
            return;
        const QScopedValueRollback<bool> settingChecks(m_settingChecks, true);
        LoadRightsMenuTree(TreeView2, conn, true);
    } catch (const db::Error &e) {
        // Neither tree keeps what it showed before or read in part: no
        // user is chosen, so no rights can be saved from a half-read tree.
        {
            const QSignalBlocker block(TreeView1);
            TreeView1->clear();
        }
        TreeView2->clear();
        command.fail(QStringLiteral("无法读取用户列表！"), e, ui::Icon::Warning);
    }
}

// A user the tree showed is stored otherwise now (another file was written
// over the set): the trees are read again, with no user selected.
void POWERSZ_new::readUsersAgain()
{
    m_currentAtPress = nullptr;
    Form_Load();
    Frame1->setTitle(QStringLiteral("权限设置"));
}

bool POWERSZ_new::eventFilter(QObject *watched, QEvent *event)
{
    // The right button opens the pop-up menu at the mouse and leaves the
    // selection as it was.
    if (watched == TreeView1->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton)
            m_currentAtPress = TreeView1->currentItem();
        if (me->button() == Qt::RightButton) {
            MENU->popup(me->globalPosition().toPoint());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void POWERSZ_new::SetRightsEnabled(bool enabled)
{
    Frame1->setEnabled(enabled);
    Opt_all->setEnabled(enabled);
    Opt_cancel->setEnabled(enabled);
}

QTreeWidgetItem *POWERSZ_new::SelectedUserNode() const
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node || nodeKey(node) == QLatin1String(kRootKey))
        return nullptr;
    return node;
}

void POWERSZ_new::TreeView1_NodeClick(QTreeWidgetItem *node)
{
    // Both option buttons show unselected again.
    Opt_all->setAutoExclusive(false);
    Opt_cancel->setAutoExclusive(false);
    Opt_all->setChecked(false);
    Opt_cancel->setChecked(false);
    Opt_all->setAutoExclusive(true);
    Opt_cancel->setAutoExclusive(true);

    const bool isUser = node && nodeKey(node) != QLatin1String(kRootKey);
    Frame1->setTitle(isUser ? QStringLiteral("权限设置  用户：") + node->text(0) : QStringLiteral("权限设置"));
    m_rightsShown = ShowUserRights(node) && isUser;
    SetRightsEnabled(m_rightsShown);
}

bool POWERSZ_new::ShowUserRights(QTreeWidgetItem *node)
{
    if (!node || (!node->parent() && node->childCount() == 0))
        return false;
    const QScopedValueRollback<bool> settingChecks(m_settingChecks, true);
    SetAllMenuChecks(TreeView2, false);
    if (nodeKey(node) == QLatin1String(kRootKey))
        return true;
    UserCommand command;
    try {
        TickMenuNodes(TreeView2, UserAdmin::GrantedRights(SharedReadConnection(), nodeName(node)));
    } catch (const db::Error &e) {
        // No tick of the user's shows: his rights are unknown.
        SetAllMenuChecks(TreeView2, false);
        command.fail(QStringLiteral("无法读取用户的权限！"), e, ui::Icon::Warning);
        return false;
    }
    return true;
}

void POWERSZ_new::TreeView2_NodeCheck(QTreeWidgetItem *node)
{
    // A ticked or unticked menu passes its state to its direct children.
    if (node->childCount() == 0)
        return;
    const QScopedValueRollback<bool> settingChecks(m_settingChecks, true);
    for (int i = 0; i < node->childCount(); ++i)
        node->child(i)->setCheckState(0, node->checkState(0));
}

void POWERSZ_new::Opt_all_Click()
{
    const QScopedValueRollback<bool> settingChecks(m_settingChecks, true);
    SetAllMenuChecks(TreeView2, true);
}

void POWERSZ_new::Opt_cancel_Click()
{
    const QScopedValueRollback<bool> settingChecks(m_settingChecks, true);
    SetAllMenuChecks(TreeView2, false);
}

void POWERSZ_new::CmdSave_Click()
{
    QTreeWidgetItem *selected = TreeView1->currentItem();
    if (!selected)
        return;
    // The root names no user: nothing is stored for it, so ticks on screen
    // can never land under the root's caption.
    QTreeWidgetItem *user = SelectedUserNode();
    // With no user in the tree there is nothing to save and nothing to report.
    QTreeWidgetItem *root = TreeView1->topLevelItemCount() > 0 ? TreeView1->topLevelItem(0) : nullptr;
    if (!user && (!root || root->childCount() == 0))
        return;
    // Rights that could not be read are not saved as the ticks that show.
    if (user && !m_rightsShown)
        return;
    if (user) {
        UserCommand command;
        const QStringList powers = TickedCommandKeys(TreeView2);
        if (!runUserChange(command, QStringLiteral("无法保存用户的权限！"), ui::Icon::Warning,
                           [&] { UserAdmin::SaveRights(nodeId(user), nodeName(user), powers); }))
            return;
    }
    ui::MsgBox(QStringLiteral("OK！"), ui::Buttons::Ok, ui::Icon::Information, QString(), this);
}

void POWERSZ_new::adduser_Click()
{
    ui::ModalDialog<passadd> dialog(TreeView1, this);
    ui::runModal(dialog);
}

void POWERSZ_new::del_Click()
{
    QTreeWidgetItem *node = SelectedUserNode();
    if (!node)
        return;
    const QString name = nodeName(node);
    const QString id = nodeId(node);
    if (UserAdmin::IsLoggedInUser(id)) {
        ui::MsgBox(QStringLiteral("用户【") + name + QStringLiteral("】正在使用中，不可删除！"), ui::Buttons::Ok,
                   ui::Icon::Warning, QStringLiteral("警告！"), this);
        return;
    }
    if (ui::MsgBox(QStringLiteral("用户'") + node->text(0) + QStringLiteral("'将被删除！！\r\n是否继续？"),
                   ui::Buttons::YesNo, ui::Icon::Warning, QStringLiteral("警告！"), this)
        != ui::Answer::Yes)
        return;
    // A user with entries is asked twice more, each question after a fresh
    // count; each count is a short command of its own, so no question is
    // asked while a command runs.
    const auto confirmedWithEntries = [&](const QString &warning) {
        int entries = 0;
        {
            UserCommand counting;
            try {
                entries = UserAdmin::EntryCount(SharedReadConnection(), id);
            } catch (const db::Error &e) {
                return counting.fail(QStringLiteral("无法读取用户的收支信息！"), e, ui::Icon::Warning);
            }
        }
        return entries == 0
               || ui::MsgBox(QStringLiteral("用户【") + name + warning + QStringLiteral("\r\n\r\n您确实要删除该用户吗！？"),
                             ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("温馨提示"), this)
                      == ui::Answer::Yes;
    };
    if (!confirmedWithEntries(
            QStringLiteral("】已经记录过一定 数量的收支信息！！！删除该用户后其相关的收支信息也会被删除！！！"))
        || !confirmedWithEntries(QStringLiteral("】删除后,其相关的收支信息也会被删除！！！而且不可恢复！！！")))
        return;
    UserCommand command;
    if (!runUserChange(command, kChangeFailed, ui::Icon::Information, [&] { UserAdmin::DeleteUser(id, name); }))
        return;
    // No node becomes the selection in the user's place (neither a
    // neighbour nor the root) and every tick goes, so the deleted user's
    // rights cannot be saved for another user: 保存, 删除用户 and 修改用户名称
    // act on no node until the user clicks one.
    {
        QSignalBlocker block(TreeView1);
        ui::DeleteRowChoosingNone(node);
        m_currentAtPress = nullptr;
    }
    {
        const QScopedValueRollback<bool> settingChecks(m_settingChecks, true);
        SetAllMenuChecks(TreeView2, false);
    }
    m_rightsShown = false;
    Frame1->setTitle(QStringLiteral("权限设置"));
    SetRightsEnabled(false);
}

void POWERSZ_new::m_editName_Click()
{
    QTreeWidgetItem *node = SelectedUserNode();
    if (!node)
        return;
    const QString oldName = nodeName(node);
    if (UserAdmin::IsLoggedInUser(nodeId(node))) {
        ui::MsgBox(QStringLiteral("用户【") + oldName + QStringLiteral("】正在使用中，不可修改用户名称！"),
                   ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("警告！"), this);
        return;
    }
    ui::ModalDialog<FrmEditName> dialog(this);
    dialog->prepare(QStringLiteral("将用户[") + oldName + QStringLiteral("]修改为"), oldName);
    ui::runModal(dialog);
    if (!dialog)
        return;
    const QString newName = dialog->NewName;
    if (newName.isEmpty())
        return;
    if (ui::MsgBox(QStringLiteral("用户名[") + oldName + QStringLiteral("]将被修改为 [") + newName
                       + QStringLiteral("]!\r\n   是否继续？"),
                   ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("提示"), this)
        != ui::Answer::Yes)
        return;
    UserCommand command;
    if (!runUserChange(command, kChangeFailed, ui::Icon::Information,
                       [&] { UserAdmin::RenameUser(nodeId(node), oldName, newName); }))
        return;
    node->setText(0, newName);
    Frame1->setTitle(QStringLiteral("权限设置  用户：") + newName);
}

bool POWERSZ_new::runUserChange(UserCommand &command, const QString &failed, ui::Icon icon,
                                const std::function<void()> &change)
{
    try {
        change();
    } catch (const UserNotAsShown &e) {
        // The trees are read again first, so that the refusal's words are
        // true under its box; the refusal is the command's one box, also
        // when the reading fails.
        RefuseAfterReadingAgain(e.description(), ui::Icon::Warning, QString(), [this] { readUsersAgain(); }, this);
        return false;
    } catch (const db::Error &e) {
        return command.fail(failed, e, icon);
    }
    return true;
}

void POWERSZ_new::Toolbar1_ButtonClick(QAction *button)
{
    if (button->objectName() == QLatin1String("kexit"))
        close();
}
