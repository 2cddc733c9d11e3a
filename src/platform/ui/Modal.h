#pragma once
// Runs a dialog modally. Tests queue handlers that get the dialog, drive its
// controls and close it; no test blocks on a modal loop.
//
// While a dialog runs, the program may be told to end (a logout, a desktop
// shutdown, the main window closed from outside): that request is handled
// inside the dialog's loop, with the window that opened the dialog still on
// the stack below it (likewise inside a wait that runs a loop of its own,
// ModalWait). So the windows the program closes then are deleted only once
// every run has returned (deleteWhenModalsEnd), and dialogs are made on the
// heap (ModalDialog), so that a parent deleted under a run takes its dialog
// with it instead of freeing a stack object. The running dialogs are closed
// as their cancel does (closeRunningModals), so that what their closing does
// (saving the widths of their lists, putting a connection back) is done:
// Qt's quit closes them itself, the main window closed from outside does not.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class QDialog;
class QObject;
class QWidget;

namespace ui {

// Shows the dialog modally and returns its result code (QDialog::Accepted or
// Rejected, or what done() was given). A dialog deleted during its run gives
// Rejected.
int runModal(QDialog *dialog);

// Runs the dialog's own modal loop, without the test hook: the message box
// and the file dialog run theirs through it. It counts as a running dialog.
int execModal(QDialog *dialog);

// After a dialog or box has closed, the program's windows paint what it
// uncovered before the program goes on: the work that follows may keep it
// from taking events for a while (a wait for another program's lock, say).
// Every window shown paints again at once. Under X without a compositor the
// closed dialog's picture stays on the screen until the window under it
// paints, which it can only do once the window manager has taken the
// dialog's frame away; so execModal first waits, taking the window system's
// events but no input, until a window under the dialog is asked to paint (at
// once when that request came before the run returned), a quarter of a
// second at most. runModal and execModal do this for every dialog.
void paintWhatWasUncovered();

// True while a dialog runs through runModal or execModal.
bool modalRunning();
// How many dialog runs (and ModalWaits) are in progress, one inside the
// other: work begun inside a dialog's run is told from the work that opened
// the dialog by it.
int modalDepth();

// Closes the dialogs that run, the innermost first, as their cancel does;
// each run returns once the events now being handled have been.
void closeRunningModals();

// Deletes the object now when no dialog runs; otherwise once the outermost
// run has returned and the calls that made it have unwound.
void deleteWhenModalsEnd(QObject *object);

// A wait in a nested event loop that is no dialog's run (another program's
// verdict awaited, the windows still painted) counts as a running dialog
// while this lives: the windows closed meanwhile are deleted only once it and
// every other run have returned. The pointer shows busy during it. What the
// user types meanwhile is held back and goes, in order, to the widget that
// has the focus once the wait ends, from the event loop (after the call that
// waited, or inside the box that call shows), as typing ahead does; a key
// that is a command's shortcut, and every click, wheel turn and touch, is
// dropped, neither acted on at once nor afterwards (input the window system
// held back for the wait is taken when it ends), so a command clicked
// meanwhile runs no second time. Keys held for a widget that takes no text
// (a button, a list) are dropped too: there they would press or choose.
// (The holding is ui::holdInput's, the rule of every wait.)
class ModalWait {
public:
    ModalWait();
    ~ModalWait();
    ModalWait(const ModalWait &) = delete;
    ModalWait &operator=(const ModalWait &) = delete;

private:
    bool m_pointerWasBusy;
};

// While this lives the user is asked something (a box, a dialog): the pointer
// is the normal one, whatever work showed the busy one, and the input held
// for a wait before (ui::holdInput) is taken from the window system's queue
// so that the user's answer is his own. The busy pointer comes back after,
// where the work showed it. Every box and dialog run has one.
class FacingUser {
public:
    FacingUser();
    ~FacingUser();
    FacingUser(const FacingUser &) = delete;
    FacingUser &operator=(const FacingUser &) = delete;

private:
    bool m_pointerWasBusy;
    int m_pointerChanges = 0;
};

// A dialog made on the heap for one run, deleted with this holder. When its
// parent is deleted during the run, the dialog goes with the parent and the
// holder is empty afterwards: code after the run checks it before reading
// the dialog.
//   ui::ModalDialog<passadd> dialog(users, this);
//   ui::runModal(dialog);
//   if (dialog && dialog->...)
template <typename Dialog>
class ModalDialog {
public:
    template <typename... Args>
    explicit ModalDialog(Args &&...args) : m_dialog(new Dialog(std::forward<Args>(args)...))
    {
    }
    ~ModalDialog() { delete m_dialog.data(); }
    ModalDialog(const ModalDialog &) = delete;
    ModalDialog &operator=(const ModalDialog &) = delete;

    Dialog *get() const { return m_dialog.data(); }
    Dialog *operator->() const { return m_dialog.data(); }
    operator Dialog *() const { return m_dialog.data(); }

private:
    QPointer<Dialog> m_dialog;
};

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
