#include "startup/Startup.h"

#include "platform/profile/ProgramFolder.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Modal.h"
#include "startup/AccountSet.h"
#include "startup/AccountSetFiles.h"
#include "startup/Comm_oper.h"
#include "startup/Connections.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"
#include "startup/ZT_select.h"
#include "startup/UserCommand.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {
std::function<void()> g_loginLauncher;
std::function<void()> g_accountSetChosen;
std::function<void()> g_endHandler;
bool g_endRequested = false;

enum class StartResult { Done, RunAgain };

enum class Opening { Opened, Failed, ChooseAgain };

// Opens the default account set and judges it, as one command: one wait for
// another program's lock, under the busy pointer.
Opening openDefault(QString *password)
{
    UserCommand command;
    if (!LoadDefaultAccountSet()) {
        ui::MsgBox(QStringLiteral("默认帐套设置错误！"), ui::Buttons::Ok, ui::Icon::Information);
        return Opening::Failed;
    }
    // A copy over the set that a program killed part-way left behind.
    RemoveStaleCopy(AccountSetPath);
    *password = DatabasePassword();
    // Stored before the open is tried, so it names the failed set as well.
    AccountSetConnectionString = BuildConnectionString(AccountSetPath, *password);
    const DatabaseOpenResult opened = TestDatabaseOpen(BuildDataSource(AccountSetPath, *password));
    if (!opened.Succeeded) {
        ui::MsgBox(QStringLiteral("默认帐套设置错误！！ 错误信息：\r\n\r\n") + opened.ErrorText
                       + QStringLiteral("\r\n\r\n\r\n请您重新设置帐套路径"),
                   ui::Buttons::Ok, ui::Icon::Information);
        return Opening::ChooseAgain;
    }
    bool hasAid = false;
    try {
        hasAid = TableExists(QStringLiteral("AID"));
    } catch (const db::Error &e) {
        command.fail(QStringLiteral("无法读取帐套！"), e, ui::Icon::Warning);
        return Opening::Failed;
    }
    if (!hasAid) {
        ui::MsgBox(QStringLiteral("您好！当前数据库与《岱屿账房》的最新版本所需要的数据库不一致！\r\n\r\n谢谢！"),
                   ui::Buttons::Ok, ui::Icon::Information);
        EndProgram();
        return Opening::Failed;
    }
    return Opening::Opened;
}

StartResult runOnce()
{
    const QString ini = DefaultAccountSetIni();
    if (!QFileInfo::exists(ini))
        return RunAccountSetSelection() ? StartResult::RunAgain : StartResult::Done;

    QString password;
    switch (openDefault(&password)) {
    case Opening::Failed:
        return StartResult::Done;
    case Opening::ChooseAgain:
        return RunAccountSetSelection() ? StartResult::RunAgain : StartResult::Done;
    case Opening::Opened:
        break;
    }
    if (g_loginLauncher)
        g_loginLauncher();
    // The engine's quick check takes about half a second on ten years of
    // books: it runs behind the login window. A damaged set is said as soon
    // as it is found; it stays readable (a backup can be restored over it)
    // but takes no more writes.
    StartAccountSetCheck(AccountSetPath, password);
    return StartResult::Done;
}
} // namespace

QString DefaultAccountSetIni() { return profile::belowProgramFolder(QStringLiteral("\\DATA\\ZtDefault.ini")); }

void Main()
{
    g_endRequested = false;
    ShowBusyPointerWhileWaiting();
    while (runOnce() == StartResult::RunAgain && !g_endRequested) {
    }
}

bool LoadDefaultAccountSet()
{
    const QString ini = DefaultAccountSetIni();
    QFile file(ini);
    if (!file.open(QIODevice::ReadOnly)) {
        ui::MsgBox(file.errorString(), ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    file.close();
    Comm_oper oper;
    AccountSetPath = oper.GetINI(ini, QStringLiteral("QvMorlanSoft"), QStringLiteral("Dfile"), QString());
    return true;
}

bool RunAccountSetSelection()
{
    ui::ModalDialog<ZT_select> dialog;
    ui::runModal(dialog);
    if (!dialog || !dialog->choiceRecorded())
        return false;
    if (g_accountSetChosen)
        g_accountSetChosen();
    return true;
}

void ChooseDefaultAccountSet()
{
    if (RunAccountSetSelection())
        Main();
}

void SetLoginLauncher(std::function<void()> launcher) { g_loginLauncher = std::move(launcher); }
void SetAccountSetChosenHandler(std::function<void()> handler) { g_accountSetChosen = std::move(handler); }
void SetProgramEndHandler(std::function<void()> handler) { g_endHandler = std::move(handler); }

void EndProgram()
{
    if (g_endRequested)
        return;
    g_endRequested = true;
    if (g_endHandler)
        g_endHandler();
}

bool ProgramEndRequested() { return g_endRequested; }
void ResetProgramEnd() { g_endRequested = false; }
