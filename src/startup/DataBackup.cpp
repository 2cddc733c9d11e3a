/*
 * Implements the backup dialog. The constructor builds its controls through BuildPathDialog and
 * drops the shared connection, and Cmd_select_Click fills the path from a save dialog.
 * Cmd_sure_Click checks the source and the target, then copies the account set file inside a
 * UserCommand, which reports any failure. done() is reached by accept, reject and closing the
 * window, and it reopens the shared connection at most once.
 */
#include "startup/DataBackup.h"

#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "startup/AccountSetFiles.h"
#include "startup/Connections.h"
#include "startup/UserCommand.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"
#include "startup/PathDialog.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

DataBackup::DataBackup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DataBackup"));
    // BuildPathDialog creates the widgets and hands back pointers to them, which the members keep
    // for the slots.
    const PathDialogControls c = BuildPathDialog(
        this, {QSize(7530, 1635), QRect(0, 15, 7515, 1635), QStringLiteral("备份路径"),
               QStringLiteral("选择备份路径及备份之后的文件名"), QStringLiteral("确定备份"), QRect(4305, 1095, 1275, 315),
               QStringLiteral("取消备份"), QRect(5700, 1095, 1275, 315)});
    SSTab1 = c.SSTab1;
    Txt_path = c.Txt_path;
    Cmd_select = c.Cmd_select;
    Cmd_sure = c.Cmd_sure;
    Cmd_exit = c.Cmd_exit;
    connect(Cmd_select, &QPushButton::clicked, this, &DataBackup::Cmd_select_Click);
    connect(Cmd_sure, &QPushButton::clicked, this, &DataBackup::Cmd_sure_Click);
    connect(Cmd_exit, &QPushButton::clicked, this, &DataBackup::Cmd_exit_Click);

    setWindowTitle(ui::programName() + QStringLiteral("-----数据备份"));
    // The shared connection stays closed while the dialog is open; done() reopens it.
    SharedConnection.reset();
}

void DataBackup::Cmd_select_Click()
{
    // The suggested name comes from today's date; a cancelled dialog returns empty and leaves the
    // field as it was.
    const QString chosen = ui::getSaveFileName(this, QStringLiteral("请您输入备份文件名称"),
                                               DefaultBackupName(QDate::currentDate()), AccountSetFileFilter(),
                                               AccountSetFileSuffix());
    if (!chosen.isEmpty())
        Txt_path->setText(chosen);
}

void DataBackup::Cmd_sure_Click()
{
    // A name without an extension gets ".dll", the extension the restore
    // dialog lists.
    const QString target = WithAccountSetSuffix(Txt_path->text());
    // The field is updated to show the name the copy will really use.
    Txt_path->setText(target);
    if (target.isEmpty()) {
        ui::MsgBox(QStringLiteral("请您选择备份路径！"), ui::Buttons::Ok, ui::Icon::Information, QString(), this);
        return;
    }
    const QString source = AccountSetPath.trimmed();
    // isFile is false both for a missing path and for a directory, so both are refused.
    if (!QFileInfo(source).isFile()) {
        ui::MsgBox(QStringLiteral("备份失败！原因如下：\r\n默认数据库不存在！！"), ui::Buttons::Ok, ui::Icon::Information,
                   QString(), this);
        return;
    }
    // Copying the set onto itself would destroy it: refused beforehand.
    if (SameAccountSetFile(source, target)) {
        ui::MsgBox(QStringLiteral("备份失败！原因如下：\r\n备份文件与当前正在使用的帐套为同一个文件！！"), ui::Buttons::Ok,
                   ui::Icon::Information, QString(), this);
        return;
    }
    {
        // The inner scope ends the command before the success box is shown.
        UserCommand command;
        try {
            // Reset again right before the copy, so no shared connection is open while the file is
            // copied.
            SharedConnection.reset();
            CopyAccountSetFile(source, target, DatabasePassword());
        } catch (const db::Error &e) {
            // On failure the dialog stays open, so the user can try again with another path.
            command.fail(QStringLiteral("备份失败!请检查所使用数据文件是否被其它应用程序应用!请退出程序,然后重新备份!"
                                        "\r\n\r\n 详细错误:"),
                         e, ui::Exclamation);
            return;
        }
    }
    ui::MsgBox(QStringLiteral("帐套备份成功！"), ui::Buttons::Ok, ui::Icon::Information, QString(), this);
    accept();
}

void DataBackup::Cmd_exit_Click() { reject(); }

void DataBackup::done(int result)
{
    // Every close puts the shared connection back on the current account set.
    if (!m_unloaded) {
        // Set before reopening, so a nested done() during the reopen does not reopen a second
        // time.
        m_unloaded = true;
        // A command of its own: one wait for another program's lock and
        // at most one box, under the busy pointer.
        const UserCommand reopening;
        ReopenSharedConnection();
    }
    QDialog::done(result);
}
