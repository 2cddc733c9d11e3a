/*
 * Builds the add-user dialog: a two-action key toolbar above a grid holding a name field and a
 * password field, each with a sunken rule under it. Toolbar actions reach Toolbar1_ButtonClick,
 * which runs AddUser for "kadd" and cancels for anything else. AddUser refuses a blank name, then
 * checks the name and adds the user inside one UserCommand. Only after both succeed does it add
 * the node to the given tree, if any, and accept the dialog.
 */
#include "shell/passadd.h"

#include "platform/ui/MessageBox.h"
#include "shell/DialogKeys.h"
#include "shell/KeyToolbar.h"
#include "shell/POWERSZ_new.h"
#include "shell/UserAdmin.h"
#include "startup/Connections.h"
#include "startup/UserCommand.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The fields are drawn without frames, so this sunken horizontal rule under each one marks where
// it is.
QFrame *underline(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}
} // namespace

passadd::passadd(QTreeWidget *userTree, QWidget *parent) : QDialog(parent), m_userTree(userTree)
{
    setObjectName(QStringLiteral("passadd"));
    setWindowTitle(QStringLiteral("添加用户"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Toolbar1 = MakeKeyToolbar(this, {{QStringLiteral("kadd"), QStringLiteral("确定")},
                                     {QStringLiteral("kcancel"), QStringLiteral("取消")}});
    connect(Toolbar1, &QToolBar::actionTriggered, this, &passadd::Toolbar1_ButtonClick);

    const QPalette::ColorRole face = QPalette::Button;
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    LimitLength(Text1, 8);
    Text1->setFrame(false);
    Text1->setFont(QFont(QStringLiteral("宋体"), 12));
    // The Button role gives the frameless fields the dialog's face colour instead of the usual
    // white.
    Text1->setBackgroundRole(face);
    Text1->setStyleSheet(QStringLiteral("color: #FF00FF;"));
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    MakePasswordField(Text2, QStringLiteral("color: #FF0000;"));
    Text2->setFrame(false);
    Text2->setBackgroundRole(face);
    AttachDialogKeys(Text1);
    AttachDialogKeys(Text2, kPasswordMaxBytes);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("姓    名："), this), 0, 0);
    grid->addWidget(Text1, 0, 1);
    grid->addWidget(underline(this), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("密    码："), this), 2, 0);
    grid->addWidget(Text2, 2, 1);
    grid->addWidget(underline(this), 3, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(Toolbar1);
    layout->addLayout(grid);
    // The size is fixed in pixels: 4320/15 = 288 wide by 2400/15 = 160 high.
    setFixedSize(4320 / 15, 2400 / 15);
}

void passadd::Toolbar1_ButtonClick(QAction *button)
{
    // Any action other than "kadd", including "kcancel", closes the dialog as cancelled.
    if (button->objectName() == QLatin1String("kadd"))
        AddUser();
    else
        reject();
}

void passadd::AddUser()
{
    const QString name = Text1->text().trimmed();
    // A name of blanks only is refused like an empty one.
    if (name.isEmpty()) {
        ui::MsgBox(QStringLiteral("用户名不能为空！"), ui::Buttons::Ok, ui::Exclamation, QStringLiteral("警告"), this);
        Text1->setFocus();
        return;
    }
    {
        // The check of the name and the adding are one command.
        UserCommand command;
        // A taken name only warns and leaves the dialog open. A database error during the check
        // goes through command.fail, and nothing is added.
        try {
            if (UserAdmin::NameTaken(SharedReadConnection(), name)) {
                ui::MsgBox(QStringLiteral("此用户已存在！"), ui::Buttons::Ok, ui::Exclamation, QStringLiteral("警告"), this);
                return;
            }
        } catch (const db::Error &e) {
            command.fail(QStringLiteral("无法检查用户名！"), e, ui::Exclamation, QStringLiteral("警告！"));
            return;
        }
        try {
            // NewUserId changes only when AddUser returns. If it throws, the old value stays and
            // the dialog remains open.
            NewUserId = UserAdmin::AddUser(name, Text2->text());
        } catch (const db::Error &e) {
            command.fail(QStringLiteral("您好！本次任务执行失败！请参考："), e, ui::Exclamation);
            return;
        }
    }
    // This step runs after the command's scope has closed, so only once both the check and the add
    // succeeded. With a null tree, only the database receives the user.
    if (m_userTree)
        POWERSZ_new::AddUserNode(m_userTree, NewUserId, name);
    ui::MsgBox(QStringLiteral("增加完毕！"), ui::Buttons::Ok, ui::Icon::Information, QString(), this);
    accept();
}
