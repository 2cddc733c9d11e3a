/*
 * Routes the main window's user commands to their dialogs, each through RunDialogOnReopenedSet
 * with the dialog type. 用户管理 chooses between the editor and the own-rights view by MayEditUsers at
 * the moment it runs.
 */
#include "shell/UserCommands.h"

#include "shell/POWERSZ_new.h"
#include "shell/Shell.h"
#include "shell/USER_POWER.h"
#include "shell/passxg.h"
#include "startup/AccountSet.h"
#include "startup/Connections.h"
#include "startup/DialogOpening.h"
#include "startup/LoginState.h"

void ShowUserManagement(QWidget *parent)
{
    if (MayEditUsers())
        ShowUserEditor(parent);
    else
        ShowOwnRights(parent);
}

void ShowChangePassword(QWidget *parent) { RunDialogOnReopenedSet<passxg>(parent); }

void ShowUserEditor(QWidget *parent) { RunDialogOnReopenedSet<POWERSZ_new>(parent); }

void ShowOwnRights(QWidget *parent) { RunDialogOnReopenedSet<USER_POWER>(parent); }
