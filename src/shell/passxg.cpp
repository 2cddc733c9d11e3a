/*
 * Builds the change-password dialog for the logged-in user: a key toolbar, an icon, the user's
 * name and three password fields. The "ksure" action runs ChangePassword, and any other action
 * cancels. ChangePassword passes the user id and all three entries to UserAdmin::ChangePassword
 * inside a UserCommand. A database error is reported through that command, and the dialog stays
 * open. Otherwise the returned outcome picks a warning and the field to refocus, or accepts the
 * dialog.
 */
#include "shell/passxg.h"

#include "platform/ui/MessageBox.h"
#include "shell/DialogKeys.h"
#include "shell/KeyToolbar.h"
#include "shell/UserAdmin.h"
#include "startup/LoginState.h"
#include "startup/UserCommand.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// All three fields get the same password set-up and the same kPasswordMaxBytes limit on the dialog
// keys.
QLineEdit *passwordField(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    MakePasswordField(edit);
    AttachDialogKeys(edit, kPasswordMaxBytes);
    return edit;
}
} // namespace

passxg::passxg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("passxg"));
    setWindowTitle(QStringLiteral("修改密码"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Toolbar1 = MakeKeyToolbar(this, {{QStringLiteral("ksure"), QStringLiteral("确定")},
                                     {QStringLiteral("kcancel"), QStringLiteral("取消")}});
    connect(Toolbar1, &QToolBar::actionTriggered, this, &passxg::Toolbar1_ButtonClick);

    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(48, 48));
    // The name is read once, when the dialog is built.
    Label2 = new QLabel(CurrentUserName, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    oldpassword = passwordField(QStringLiteral("oldpassword"), this);
    newpassword = passwordField(QStringLiteral("newpassword"), this);
    surepassword = passwordField(QStringLiteral("surepassword"), this);

    auto *grid = new QGridLayout;
    // The icon spans rows 0 to 3 of column 0, beside the name row and the three password rows.
    grid->addWidget(image, 0, 0, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("用户名"), this), 0, 1);
    grid->addWidget(Label2, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("旧密码："), this), 1, 1);
    grid->addWidget(oldpassword, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("新密码："), this), 2, 1);
    grid->addWidget(newpassword, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("确认密码："), this), 3, 1);
    grid->addWidget(surepassword, 3, 2);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(Toolbar1);
    layout->addLayout(grid);
    // The size is fixed in pixels: 4800/15 = 320 wide by 2700/15 = 180 high.
    setFixedSize(4800 / 15, 2700 / 15);
}

void passxg::Toolbar1_ButtonClick(QAction *button)
{
    if (button->objectName() == QLatin1String("ksure"))
        ChangePassword();
    else
        reject();
}

void passxg::ChangePassword()
{
    // outcome is set only inside the try. The early return on error keeps the switch below from
    // reading it unset.
    UserAdmin::PasswordChange outcome;
    {
        UserCommand command;
        try {
            outcome = UserAdmin::ChangePassword(CurrentUserId, oldpassword->text(), newpassword->text(),
                                                surepassword->text());
        } catch (const db::Error &e) {
            // Nothing was stored: the update is the last step.
            command.fail(QStringLiteral("无法修改密码！"), e);
            return;
        }
    }
    // Only Changed closes the dialog. The two refusals warn, move focus to the field to retype
    // (the old password, or the confirmation), and keep the dialog open.
    switch (outcome) {
    case UserAdmin::PasswordChange::WrongOldPassword:
        ui::MsgBox(QStringLiteral("旧密码错误!"), ui::Buttons::Ok, ui::Exclamation, QStringLiteral("警告"), this);
        oldpassword->setFocus();
        return;
    case UserAdmin::PasswordChange::ConfirmationDiffers:
        ui::MsgBox(QStringLiteral("新密码与确认密码不一致！"), ui::Buttons::Ok, ui::Exclamation, QStringLiteral("警告"),
                   this);
        surepassword->setFocus();
        return;
    case UserAdmin::PasswordChange::Changed:
        accept();
        return;
    }
}
