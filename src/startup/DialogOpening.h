#pragma once
// A modal dialog whose opening is one user command.

#include "platform/ui/Modal.h"
#include "startup/Connections.h"
#include "startup/UserCommand.h"

#include <functional>
#include <optional>
#include <utility>

// Makes the dialog and runs it modally. Its opening is one command: what
// before does (the shared connection opened again, say) and the reads the
// dialog makes as it is made wait once for another program's lock and say
// at most one failure. When before fails (returns false, or has said a
// failure in the command's box) the dialog is neither made nor run: its
// lists would be empty and its first read would only wait and say it
// again. The command ends before the dialog takes input, so the dialog is
// used under the normal pointer and its own commands are commands of their
// own. Returns whether the dialog ran.
template <typename Dialog, typename... Args>
bool RunDialogOpenedAsOneCommand(const std::function<bool()> &before, Args &&...args)
{
    std::optional<ui::ModalDialog<Dialog>> dialog;
    {
        const UserCommand opening;
        if (before && (!before() || opening.failed()))
            return false;
        dialog.emplace(std::forward<Args>(args)...);
    }
    ui::runModal(*dialog);
    return true;
}

// The same after the shared connection has been opened again.
template <typename Dialog, typename... Args>
bool RunDialogOnReopenedSet(Args &&...args)
{
    return RunDialogOpenedAsOneCommand<Dialog>([] { return ReopenSharedConnection(); }, std::forward<Args>(args)...);
}
