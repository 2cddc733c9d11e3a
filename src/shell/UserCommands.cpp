#include "shell/UserCommands.h"

#include "shell/POWERSZ_new.h"
#include "shell/Shell.h"
#include "shell/USER_POWER.h"
#include "shell/passxg.h"
#include "startup/AccountSet.h"
#include "startup/Connections.h"
#include "startup/DialogOpening.h"
#include "startup/LoginState.h"

namespace {
// The dialog after the shared connection has been opened again, both as the
// one command of the dialog's opening.
template <typename Dialog>
void runReopened(QWidget *parent)
{
    RunDialogOpenedAsOneCommand<Dialog>([] { ReopenSharedConnection(); }, parent);
}
} // namespace

void ShowUserManagement(QWidget *parent)
{
    if (MayEditUsers())
        ShowUserEditor(parent);
    else
        ShowOwnRights(parent);
}

void ShowChangePassword(QWidget *parent) { runReopened<passxg>(parent); }

void ShowUserEditor(QWidget *parent) { runReopened<POWERSZ_new>(parent); }

void ShowOwnRights(QWidget *parent) { runReopened<USER_POWER>(parent); }
