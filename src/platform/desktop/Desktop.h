#pragma once
// The desktop's own programs: opening a document or a web address with the
// program the desktop associates with it, starting the text editor or a
// system tool. Each call has a test hook that records the request instead of
// starting anything.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace desktop {

// What a caller does when the desktop tells only after the call has returned
// (with true) that it failed: no program took the document, the editor ended
// with an error. It runs once, from the event loop, never during another
// wait for an opener's verdict, and not at all once the program is ending.
// It outlives the window that made the call: it must guard what it refers to
// (a QPointer to the window that is to own its box, say).
using NotOpenedLater = std::function<void()>;

// Opens a local file with the desktop's program for its type. False when
// the desktop refused it (no such file, no program for the type). Where the
// desktop's opener reports its outcome only when it ends (xdg-open), the
// call waits a few seconds at most for it, the windows still painted: the
// wait counts as a running dialog (ui::ModalWait), so a window closed
// meanwhile outlives the call; the pointer shows busy, the keys typed
// meanwhile reach the focused widget once the wait ends, and the clicks
// made meanwhile are dropped. An
// opener that has not ended by then counts as opened; when it fails
// afterwards, notOpenedLater runs. A failure is thus told once: by the result
// or through notOpenedLater.
bool openDocument(const QString &path, NotOpenedLater notOpenedLater = {});
// Opens a web or mail address ("https://…", "mailto:…", "file://…"), with
// the same verdict as openDocument.
bool openWebAddress(const QString &address, NotOpenedLater notOpenedLater = {});
// Starts the desktop's plain-text editor, without waiting for it. False when
// none is found or none starts; when the one started ends with a failure,
// notStartedLater runs.
bool startTextEditor(NotOpenedLater notStartedLater = {});
// Starts a program detached, with arguments. False when it could not start.
bool startProgram(const QString &program, const QStringList &arguments = {});
// The command of the system-information tool of this computer, or the empty
// text when it has none.
QString systemInformationTool();

namespace testing {
struct Request {
    QString kind; // "document", "address", "editor", "program"
    QString target;
    QStringList arguments;
};
// While recording, nothing is started: each call is recorded and answers
// with the queued success value (true when none is set).
void startRecording();
void stopRecording();
bool isRecording();
QList<Request> &requests();
void setAnswer(bool succeeds);
// Overrides systemInformationTool() while recording ("" = none).
void setSystemInformationTool(const QString &command);
// How long a call waits for the opener's verdict before it counts as
// opened (3000 ms unless set). Applies also when not recording.
void setOpenerWait(int milliseconds);
// Openers and text editors started and not yet ended.
int runningOpeners();
} // namespace testing

} // namespace desktop
