#pragma once
// Runs a dialog modally. Tests queue handlers that get the dialog, drive its
// controls and close it; no test blocks on a modal loop.

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace ui {

// Shows the dialog modally and returns its result code (QDialog::Accepted or
// Rejected, or what done() was given).
int runModal(QDialog *dialog);

// No push button of the window is a default button, nor becomes one when it
// takes the focus: Enter in a field then does nothing beyond the field's own
// key handling. A window whose design has a default button sets it after.
void clearDefaultButtons(QWidget *window);

namespace testing {
using ModalHandler = std::function<void(QDialog *)>;
// The next modal dialog is passed to the handler instead of being shown. The
// handler drives it; when the dialog is still open afterwards it is rejected.
void queueModalHandler(ModalHandler handler);
// Object names of the dialogs run modally while recording (messages' switch).
QStringList &modalsRun();
int pendingModalHandlers();
void clearModalHandlers();
} // namespace testing

} // namespace ui
