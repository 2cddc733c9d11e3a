#pragma once
// A modal dialog whose opening is one user command.

#include "platform/ui/Modal.h"
#include "startup/UserCommand.h"

#include <functional>
#include <optional>
#include <utility>

// Makes the dialog and runs it modally. Its opening is one command: what
// before does (the shared connection opened again, say) and the reads the
// dialog makes as it is made wait once for another program's lock and say
// at most one failure. The command ends before the dialog takes input, so
// the dialog is used under the normal pointer and its own commands are
// commands of their own.
template <typename Dialog, typename... Args>
void RunDialogOpenedAsOneCommand(const std::function<void()> &before, Args &&...args)
{
    std::optional<ui::ModalDialog<Dialog>> dialog;
    {
        const UserCommand opening;
        if (before)
            before();
        dialog.emplace(std::forward<Args>(args)...);
    }
    ui::runModal(*dialog);
}
