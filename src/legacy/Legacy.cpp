#include "legacy/Legacy.h"

#include "legacy/F_kmsz.h"
#include "platform/ui/Modal.h"
#include "shell/MDIForm1.h"
#include "startup/Commands.h"

void RegisterLegacy()
{
    RegisterCommand(QStringLiteral("F_kmsz"), [] {
        ui::ModalDialog<F_kmsz> dialog(MDIForm1::existing());
        ui::runModal(dialog);
    });
}
