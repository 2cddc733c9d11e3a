#include "shell/USER_POWER.h"

#include "platform/ui/MessageBox.h"
#include "shell/KeyToolbar.h"
#include "shell/RightsMenuTree.h"
#include "shell/UserAdmin.h"
#include "startup/LoginState.h"
#include "startup/UserCommand.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QLineEdit *toolbarLabel(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEnabled(false);
    edit->setReadOnly(true);
    edit->setFrame(false);
    QFont font(QStringLiteral("宋体"), 10);
    font.setPointSizeF(10.5);
    font.setBold(true);
    edit->setFont(font);
    edit->setBackgroundRole(QPalette::Button);
    return edit;
}
} // namespace

USER_POWER::USER_POWER(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("USER_POWER"));
    setWindowTitle(QStringLiteral("用户权限"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Toolbar1 = MakeKeyToolbar(this, {{QStringLiteral("kexit"), QStringLiteral("关闭窗口")}});
    Text1 = toolbarLabel(QStringLiteral("Text1"), Toolbar1);
    Text1->setText(QStringLiteral("用 户 名："));
    Text1->setStyleSheet(QStringLiteral("color: #FF0000;"));
    Txt_user = toolbarLabel(QStringLiteral("Txt_user"), Toolbar1);
    Toolbar1->addWidget(Text1);
    Toolbar1->addWidget(Txt_user);
    connect(Toolbar1, &QToolBar::actionTriggered, this, &USER_POWER::Toolbar1_ButtonClick);

    Frame1 = new QGroupBox(QStringLiteral("权限"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    TreeView2 = new QTreeWidget(Frame1);
    TreeView2->setObjectName(QStringLiteral("TreeView2"));
    TreeView2->setHeaderHidden(true);
    (new QVBoxLayout(Frame1))->addWidget(TreeView2);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(Toolbar1);
    layout->addWidget(Frame1, 1);
    setFixedSize(5400 / 15, 6300 / 15);

    Form_Load();
}

void USER_POWER::Form_Load()
{
    TreeView2->clear();
    Txt_user->setText(CurrentUserName);
    // The window's reads are one command: one wait for another program's
    // lock, at most one box.
    UserCommand command;
    db::Connection *conn = nullptr;
    try {
        conn = &SharedReadConnection();
        LoadRightsMenuTree(TreeView2, *conn, true);
    } catch (const MenuModelFault &e) {
        // The set was read: the window shows the nodes before the key that
        // stands twice under the box that says so, and opens.
        ui::MsgBox(FailureText(QStringLiteral("无法读取菜单权限！"), e), ui::Buttons::Ok, ui::Icon::Warning);
    } catch (const db::Error &e) {
        command.fail(QStringLiteral("无法读取菜单权限！"), e, ui::Icon::Warning);
        if (!conn)
            return;
    }
    // A model with a fault still shows the user's rights on the nodes it has
    // (a set that cannot be read has shown no node at all).
    try {
        SetAllMenuChecks(TreeView2, false);
        TickMenuNodes(TreeView2, UserAdmin::GrantedRights(*conn, CurrentUserName));
    } catch (const MenuModelFault &e) {
        // The set was read: the window shows the rights ticked so far under
        // the box that names the right without a node, and opens.
        ui::MsgBox(e.description(), ui::Buttons::Ok, ui::Exclamation);
    } catch (const db::Error &e) {
        command.fail(QStringLiteral("无法读取您的权限！"), e);
    }
}

void USER_POWER::Toolbar1_ButtonClick(QAction *button)
{
    if (button->objectName() == QLatin1String("kexit"))
        close();
}
