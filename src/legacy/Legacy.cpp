#include "legacy/Legacy.h"

#include "legacy/F_kmsz.h"
#include "shell/MDIForm1.h"
#include "startup/Commands.h"
#include "startup/DialogOpening.h"

void RegisterLegacy()
{
    // The shared connection is opened again as the window opens, both one
    // command; a set that cannot be opened opens no window.
    RegisterCommand(QStringLiteral("F_kmsz"), [] { RunDialogOnReopenedSet<F_kmsz>(MDIForm1::existing()); });
}
