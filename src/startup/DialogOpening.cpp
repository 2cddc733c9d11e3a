/*
 * Runs a dialog's opening inside one UserCommand, then shows the dialog modally only after that
 * command has ended without any failure.
 */
#include "startup/DialogOpening.h"

#include <QPointer>

bool OpenedAsOneCommand(const std::function<bool()> &open)
{
    const UserCommand opening;
    const bool opened = open();
    // Open can return true while a failure was still reported into the command; that case also
    // counts as not opened.
    return opened && !opening.failed();
}

bool RunOpenedDialog(const std::function<QDialog *()> &open)
{
    QPointer<QDialog> dialog;
    if (!OpenedAsOneCommand([&] {
            dialog = open();
            return !dialog.isNull();
        }))
        return false;
    // The command ended when OpenedAsOneCommand returned, so the modal run takes place outside it.
    ui::runModal(dialog);
    return true;
}
