#include "shell/Shell.h"

#include "platform/desktop/Desktop.h"
#include "platform/profile/Profile.h"
#include "platform/profile/ProgramFolder.h"
#include "platform/ui/MessageBox.h"
#include "shell/FrmFresh.h"
#include "shell/MDIForm1.h"
#include "shell/pass.h"
#include "shell/UserCommands.h"
#include "startup/AccountSet.h"
#include "startup/AccountSetDialogs.h"
#include "startup/Commands.h"
#include "startup/LoginState.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

void RegisterShell()
{
    // The dialogs of the users and account-set commands. The main window has
    // already checked the rights, the open child windows and reopened the
    // shared connection when a handler runs.
    RegisterCommand(QStringLiteral("AX002modify_password"), [] { ShowChangePassword(MDIForm1::existing()); });
    RegisterCommand(QStringLiteral("POWERSZ_new"), [] { ShowUserEditor(MDIForm1::existing()); });
    RegisterCommand(QStringLiteral("USER_POWER"), [] { ShowOwnRights(MDIForm1::existing()); });
    RegisterCommand(QStringLiteral("Dm_backup"), [] { ShowDataBackup(MDIForm1::existing()); });
    RegisterCommand(QStringLiteral("DM_restore"), [] { ShowDataRestore(MDIForm1::existing()); });
    RegisterCommand(QStringLiteral("DM_createDatabase"), [] { ShowNewAccountSet(MDIForm1::existing()); });
    SetLoginLauncher(&ShowSplashAndLogin);
    SetAccountSetChosenHandler([] {
        if (MDIForm1 *main = MDIForm1::existing()) {
            main->setIfHavePassed(false);
            main->closeAllChildWindows();
            // The user of the old account set is nobody in the new one: the
            // main window waits, unusable, for the next login.
            main->setEnabled(false);
        }
        CurrentUserId.clear();
        CurrentUserName.clear();
        LoginPassword.clear();
    });
}

void ShowSplashAndLogin()
{
    auto *splash = new FrmFresh();
    splash->show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    auto *login = new pass();
    QObject::connect(login, &QDialog::finished, login, &QObject::deleteLater);
    login->show();
    login->activateWindow();
    splash->close();
    delete splash;
}

QString HelpDocumentPath() { return profile::belowProgramFolder(QStringLiteral("\\砚澜理财帮助文档.html")); }

namespace {

// Shows the box that tells the desktop did not take a request, over the
// window given.
using NotOpenedTell = std::function<void(QWidget *owner)>;

// Tells that the desktop did not take a request, unless the program is
// ending: the user may end it while the desktop decides (its verdict
// awaited, or still to come once the call has returned).
void tellNotOpened(const NotOpenedTell &tell, QWidget *owner)
{
    if (!ProgramEndRequested())
        tell(owner);
}

// A failure the desktop tells only after the call has returned: the box goes
// over the window that asked, or over the main window once that one has
// closed.
desktop::NotOpenedLater toldLater(NotOpenedTell tell, QWidget *parent)
{
    return [tell = std::move(tell), owner = QPointer<QWidget>(parent)] {
        tellNotOpened(tell, owner ? owner.data() : MDIForm1::existing());
    };
}

} // namespace

void ShowHelpDocument(bool asWebAddress, QWidget *parent)
{
    const QString path = HelpDocumentPath();
    const auto tell = [path](QWidget *owner) {
        const QString shown = QDir::toNativeSeparators(path);
        ui::MsgBox(QFileInfo::exists(path)
                       ? QStringLiteral("你好，帮助文档：\r\n") + shown + QStringLiteral("\r\n没有找到可以打开它的程序。")
                       : QStringLiteral("你好，没有找到帮助文档：\r\n") + shown,
                   ui::Buttons::Ok, ui::Icon::Warning, QString(), owner);
    };
    const bool opened = asWebAddress
                            ? desktop::openWebAddress(QUrl::fromLocalFile(path).toString(), toldLater(tell, parent))
                            : desktop::openDocument(path, toldLater(tell, parent));
    if (!opened)
        tellNotOpened(tell, parent);
}

void ShowNotepad(QWidget *parent)
{
    const auto tell = [](QWidget *owner) {
        ui::MsgBox(QStringLiteral("你好，没有找到可以打开计事本的文本编辑程序。"), ui::Buttons::Ok, ui::Icon::Warning,
                   QString(), owner);
    };
    if (!desktop::startTextEditor(toldLater(tell, parent)))
        tellNotOpened(tell, parent);
}

QString UserEditorCode()
{
    const QString ini = profile::belowProgramFolder(QStringLiteral("\\zhangfang.ini"));
    return profile::readValue(ini, QStringLiteral("rights"), QStringLiteral("editor code"), QStringLiteral("tovrak"))
        .trimmed()
        .toLower();
}

bool MayEditUsers()
{
    const QString code = UserEditorCode();
    return (!code.isEmpty() && LoginPassword == code) || CurrentUserName == SuperUserName();
}
