#include "shell/UserCommands.h"

#include "platform/ui/Modal.h"
#include "shell/POWERSZ_new.h"
#include "shell/Shell.h"
#include "shell/USER_POWER.h"
#include "shell/passxg.h"
#include "startup/AccountSet.h"
#include "startup/Connections.h"
#include "startup/LoginState.h"

void ShowUserManagement(QWidget *parent)
{
    if (MayEditUsers())
        ShowUserEditor(parent);
    else
        ShowOwnRights(parent);
}

void ShowChangePassword(QWidget *parent)
{
    ReopenSharedConnection();
    ui::ModalDialog<passxg> dialog(parent);
    ui::runModal(dialog);
}

void ShowUserEditor(QWidget *parent)
{
    ReopenSharedConnection();
    ui::ModalDialog<POWERSZ_new> dialog(parent);
    ui::runModal(dialog);
}

void ShowOwnRights(QWidget *parent)
{
    ReopenSharedConnection();
    ui::ModalDialog<USER_POWER> dialog(parent);
    ui::runModal(dialog);
}
