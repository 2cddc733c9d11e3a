#pragma once
// A modal dialog whose opening is one user command.
//
// The opening of a dialog is what is read before the dialog is made (the
// shared connection opened again, the rows that feed it), the dialog's making
// and its loading (the reads its constructor or its load makes). All of it is
// one command: it waits once for another program's lock and says at most one
// failure. When any step fails (returns false, or says a failure in the
// command's box) the dialog is not shown: it is deleted unshown, so nothing
// of its closing runs (no cancel, no widths saved), and the window under it
// stays as it was. The command ends before the dialog takes input, so the
// dialog is used under the normal pointer, the keys typed while it opened go
// into it, and its own commands are commands of their own.

#include "platform/ui/Modal.h"
#include "startup/Connections.h"
#include "startup/UserCommand.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <utility>

// Runs open as one command. True when open returned true and no failure was
// said in the command's box; the command has ended when this returns.
bool OpenedAsOneCommand(const std::function<bool()> &open);

// Opens a dialog as one command and runs it modally once the command has
// ended. open makes (or finds) the dialog and loads it, and returns it; it
// returns nullptr when a step failed. Returns whether the dialog ran.
bool RunOpenedDialog(const std::function<QDialog *()> &open);

// Makes the dialog from args, after before (nothing when empty), then lets
// load read what the dialog shows (the caller's settings given first), all one
// command; then runs the dialog, made on the heap for this run. Returns
// whether the dialog ran.
template <typename Dialog, typename Load, typename... Args>
bool RunDialogLoadedAsOneCommand(const std::function<bool()> &before, Load &&load, Args &&...args)
{
    std::optional<ui::ModalDialog<Dialog>> dialog;
    return RunOpenedDialog([&]() -> QDialog * {
        // A step that failed ends the opening: the dialog's reads would only
        // wait in vain.
        if (before && (!before() || UserCommand::current()->failed()))
            return nullptr;
        dialog.emplace(std::forward<Args>(args)...);
        load(*dialog->get());
        return dialog->get();
    });
}

// The same for a dialog that reads what it shows as it is made.
template <typename Dialog, typename... Args>
bool RunDialogOpenedAsOneCommand(const std::function<bool()> &before, Args &&...args)
{
    return RunDialogLoadedAsOneCommand<Dialog>(before, [](Dialog &) {}, std::forward<Args>(args)...);
}

// The same after the shared connection has been opened again.
template <typename Dialog, typename... Args>
bool RunDialogOnReopenedSet(Args &&...args)
{
    return RunDialogOpenedAsOneCommand<Dialog>([] { return ReopenSharedConnection(); }, std::forward<Args>(args)...);
}
