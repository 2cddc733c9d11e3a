/*
 * Writes a new, empty account set to a path the user names, without making it the default. The <<
 * button offers a save-file dialog, OK checks and writes, and Back rejects. OK refuses an empty
 * path, asks before replacing an existing file, and refuses both the recorded default and the open
 * account set. The write runs inside one UserCommand, so a database error shows one box and leaves
 * the dialog open for another path.
 */
#include "startup/ZTinfor.h"

#include "platform/profile/ProgramFolder.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "startup/AccountSetFiles.h"
#include "startup/Comm_oper.h"
#include "startup/Connections.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"
#include "startup/PathDialog.h"
#include "startup/UserCommand.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

ZTinfor::ZTinfor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZTinfor"));
    const PathDialogControls c =
        BuildPathDialog(this, {QSize(7530, 1800), QRect(0, 15, 7515, 1785), QStringLiteral("新帐套路径"),
                               QStringLiteral("选择新帐套路径"), QStringLiteral("确定"), QRect(4380, 1050, 1275, 315),
                               QStringLiteral("返回"), QRect(5700, 1050, 1275, 315)});
    SSTab1 = c.SSTab1;
    Txt_path = c.Txt_path;
    Cmd_select = c.Cmd_select;
    Cmd_sure = c.Cmd_sure;
    Cmd_exit = c.Cmd_exit;
    connect(Cmd_select, &QPushButton::clicked, this, &ZTinfor::Cmd_select_Click);
    connect(Cmd_sure, &QPushButton::clicked, this, &ZTinfor::Cmd_sure_Click);
    connect(Cmd_exit, &QPushButton::clicked, this, &ZTinfor::Cmd_exit_Click);

    setWindowTitle(ui::programName() + QStringLiteral("---创建新帐套"));
}

void ZTinfor::Cmd_select_Click()
{
    const QString chosen =
        ui::getSaveFileName(this, QStringLiteral("请您输入新帐套的名称"), QString(), AccountSetFileFilter());
    // A cancelled save dialog leaves the path as it was.
    if (!chosen.isEmpty())
        Txt_path->setText(chosen);
}

void ZTinfor::Cmd_sure_Click()
{
    // The shared connection is closed at every OK click, before any check, including clicks that
    // end in a refusal or a No answer.
    SharedConnection.reset();
    if (Txt_path->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("请您选择新帐套路径！"), ui::Buttons::Ok, ui::Icon::Information, QString(), this);
        return;
    }
    const QString path = Txt_path->text().trimmed();
    // Any answer other than Yes ends the click with nothing written.
    if (QFileInfo::exists(path)
        && ui::MsgBox(QStringLiteral("数据库文件【") + path + QStringLiteral("】已经存在！是否覆盖它？"), ui::Buttons::YesNo,
                      ui::Icon::Question, QString(), this)
               != ui::Answer::Yes)
        return;
    // The recorded default is read straight from the ini. Because the test below asks whether it
    // begins with the typed path, a recorded books.dll also refuses a typed books.
    const QString recorded = Comm_oper()
                                 .GetINI(profile::belowProgramFolder(QStringLiteral("\\DATA\\ZtDefault.ini")),
                                         QStringLiteral("QvMorlanSoft"), QStringLiteral("Dfile"), QString())
                                 .trimmed();
    // The recorded default and the open account set are never overwritten,
    // whatever spelling of their path was chosen.
    if ((!recorded.isEmpty() && recorded.startsWith(path)) || SameAccountSetFile(path, recorded)
        || SameAccountSetFile(path, AccountSetPath)) {
        ui::MsgBox(QStringLiteral("该帐套正在使用中,您不可以创建它！"), ui::Buttons::Ok, ui::Icon::Information, QString(),
                   this);
        return;
    }
    {
        // The write's command ends at the closing brace, before the success box, so that box is
        // not part of it.
        UserCommand command;
        try {
            WriteTemplateFile(path);
        } catch (const db::Error &e) {
            // The dialog stays open for another path.
            command.fail(QStringLiteral("帐套创建失败！"), e, ui::Icon::Information);
            return;
        }
    }
    // Reached only when the write threw nothing.
    ui::MsgBox(QStringLiteral("帐套创建成功！"), ui::Buttons::Ok, ui::Icon::Information, QString(), this);
    accept();
}

void ZTinfor::WriteTemplateFile(const QString &path) { CreateAccountSetFile(path, DatabasePassword()); }

void ZTinfor::Cmd_exit_Click() { reject(); }
