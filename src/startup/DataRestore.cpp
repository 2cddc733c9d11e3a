/*
 * Implements the restore dialog, which checks a chosen backup, copies it over the current account
 * set and then ends the program. Cmd_sure_Click checks in order that a path is given, the file
 * exists, it opens with the database password and holds table myyh, the engine finds it undamaged,
 * and it is not the current set. Only then does it ask the user to confirm the overwrite. After a
 * successful copy the dialog accepts, and a queued call runs ProgramEnd, whose default is
 * EndProgram.
 */
#include "startup/DataRestore.h"

#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "startup/AccountSet.h"
#include "startup/AccountSetFiles.h"
#include "startup/Connections.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"
#include "startup/PathDialog.h"
#include "startup/Startup.h"
#include "startup/UserCommand.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

DataRestore::DataRestore(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DataRestore"));
    const PathDialogControls c = BuildPathDialog(
        this, {QSize(7515, 1575), QRect(0, 15, 7515, 1560), QStringLiteral("已备份的文件路径"),
               QStringLiteral("选择您已经备份的文件"), QStringLiteral("确定恢复"), QRect(4290, 990, 1410, 315),
               QStringLiteral("取消恢复"), QRect(5790, 990, 1275, 315)});
    SSTab1 = c.SSTab1;
    Txt_path = c.Txt_path;
    Cmd_select = c.Cmd_select;
    Cmd_sure = c.Cmd_sure;
    Cmd_exit = c.Cmd_exit;
    connect(Cmd_select, &QPushButton::clicked, this, &DataRestore::Cmd_select_Click);
    connect(Cmd_sure, &QPushButton::clicked, this, &DataRestore::Cmd_sure_Click);
    connect(Cmd_exit, &QPushButton::clicked, this, &DataRestore::Cmd_exit_Click);

    setWindowTitle(ui::programName() + QStringLiteral("-----数据恢复"));
    SharedConnection.reset();
}

std::function<void()> &DataRestore::ProgramEnd()
{
    // Initialised once with EndProgram; callers assign through the returned reference, and an
    // empty function makes the queued end do nothing.
    static std::function<void()> hook = &DataRestore::EndProgram;
    return hook;
}

void DataRestore::EndProgram()
{
    // The main window goes with its child windows; nothing of the running
    // program is carried over.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    SharedConnection.reset();
    ReleaseGridHelper();
    ::EndProgram();
}

void DataRestore::Cmd_select_Click()
{
    const QString chosen =
        ui::getOpenFileName(this, QStringLiteral("请您选择备份文件"), QString(), AccountSetFileFilter());
    if (!chosen.isEmpty())
        Txt_path->setText(chosen);
}

bool DataRestore::IsAccountSetFile(const QString &tableName)
{
    SharedConnection.reset();
    // Trimmed so spaces around the typed path do not spoil the open.
    const QString path = Txt_path->text().trimmed();
    // A file that fails TestDatabaseOpen answers false with no box from here.
    if (!TestDatabaseOpen(BuildDataSource(path, DatabasePassword())).Succeeded)
        return false;
    try {
        db::Connection conn;
        conn.open(path, DatabasePassword());
        const bool found = conn.hasTable(tableName);
        conn.close();
        // closeFile runs on both the success and the error path, so the pool is told to let go of
        // the backup either way.
        db::pool::closeFile(path);
        return found;
    } catch (const db::Error &e) {
        db::pool::closeFile(path);
        ReportFailure(QStringLiteral("无法读取所选的备份文件！"), e);
        return false;
    }
}

void DataRestore::Cmd_sure_Click()
{
    const QString backup = Txt_path->text().trimmed();
    const QString target = AccountSetPath.trimmed();
    if (backup.isEmpty()) {
        ui::MsgBox(QStringLiteral("请您选择备份文件！"), ui::Buttons::Ok, ui::Icon::Information, QString(), this);
        return;
    }
    if (!QFileInfo(backup).isFile()) {
        ui::MsgBox(QStringLiteral("该备份文件不存在！！"), ui::Buttons::Ok, ui::Icon::Information, QString(), this);
        return;
    }
    // The backup file is judged first, as one command: a read of it that
    // fails says so once, with no second box of a refusal.
    QString damage;
    bool isAccountSet = false;
    bool damaged = false;
    {
        const UserCommand checks;
        isAccountSet = IsAccountSetFile(QStringLiteral("myyh"));
        // A read that failed inside the command has already shown its box, so this return avoids
        // the refusal box below; a file that simply lacks the table goes on to it.
        if (!isAccountSet && checks.failed())
            return;
        // A backup that opens but is damaged (cut short, a page
        // overwritten) is refused before anything is copied, naming what
        // the engine found.
        damaged = isAccountSet && !CheckAccountSetFile(backup, DatabasePassword(), &damage);
    }
    if (!isAccountSet) {
        ui::MsgBox(QStringLiteral("恢复失败！！可能原因如下：\r\n\r\n1.该数据库不是本系统所使用的数据库\r\n2.该数据库版本太低\r\n\r\n请您检查！"),
                   ui::Buttons::Ok, ui::Icon::Information, QString(), this);
        return;
    }
    if (damaged) {
        ui::MsgBox(QStringLiteral("恢复失败！！原因如下：\r\n\r\n该备份文件已损坏，不能用于恢复！\r\n详细错误：") + damage
                       + QStringLiteral("\r\n\r\n请您检查！"),
                   ui::Buttons::Ok, ui::Icon::Information, QString(), this);
        return;
    }
    // The same file under another spelling of its path counts as the same.
    if (SameAccountSetFile(backup, target)) {
        ui::MsgBox(QStringLiteral("恢复无意义！！原因如下：\r\n备份帐套与当前正在使用的帐套为同一个帐套！！"), ui::Buttons::Ok,
                   ui::Icon::Information, QString(), this);
        return;
    }
    // Any answer other than Yes cancels with nothing changed.
    if (ui::MsgBox(QStringLiteral("源数据库：【") + backup + QStringLiteral("】\r\n\r\n目标数据库：【") + target
                       + QStringLiteral("】\r\n\r\n是否覆盖目标数据库？"),
                   ui::Buttons::YesNo, ui::Icon::Question, QString(), this)
        != ui::Answer::Yes)
        return;
    // The title shows progress while the copy runs.
    setWindowTitle(QStringLiteral("正在恢复数据库，请稍候..."));
    {
        UserCommand command;
        try {
            SharedConnection.reset();
            CopyAccountSetFile(backup, target, DatabasePassword());
        } catch (const db::Error &e) {
            // The dialog is hidden and rejected before the failure box, so the box appears without
            // it and the program keeps running.
            hide();
            reject();
            command.fail(QStringLiteral("数据库恢复失败！请检查目标数据库是否处于打开状态，如处于打开状态，请您关闭之后重新恢复！"
                                        "\r\n详细错误:"),
                         e, ui::Exclamation);
            return;
        }
    }
    setWindowTitle(QStringLiteral("数据恢复"));
    ui::MsgBox(QStringLiteral("恭喜！恢复成功！"), ui::Buttons::Ok, ui::Exclamation, QString(), this);
    // accept() closes the dialog before the queued end can run.
    accept();
    // The end runs once the dialog's own call has returned, so closing the
    // windows never deletes the dialog under its own feet.
    QMetaObject::invokeMethod(
        qApp,
        [] {
            // The hook is read when the queued call runs, so the function called is whatever
            // ProgramEnd holds at that moment.
            if (ProgramEnd())
                ProgramEnd()();
        },
        Qt::QueuedConnection);
}

void DataRestore::Cmd_exit_Click() { reject(); }
