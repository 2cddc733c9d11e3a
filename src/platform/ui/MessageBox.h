#pragma once
// Message box, common file dialog, modal-dialog runner and busy pointer.
// Every window shows its boxes and dialogs through these, so tests can record
// what was shown and answer it without blocking.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace ui {

enum class Icon { None, Critical, Question, Warning, Information };
// The exclamation icon of the old platform is its warning icon.
constexpr Icon Exclamation = Icon::Warning;

enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class Answer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

struct ShownMessage {
    QString text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    QString title;
    Answer answer = Answer::Ok;
};

// Shows a message box and returns the button pressed. An empty title means
// the program's file name.
Answer MsgBox(const QString &text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
              const QString &title = QString(), QWidget *parent = nullptr);

// The program's file name (the executable's base name), the default title.
QString programName();
void setProgramName(const QString &name);

// Test hooks. While recording is on, no box is shown: the next queued answer
// is returned, or the box's first button when none is queued.
namespace testing {
void startRecording();
void stopRecording();
bool isRecording();
void queueAnswer(Answer a);
void queueHandler(std::function<Answer(const ShownMessage &)> handler);
QList<ShownMessage> &shown();
void clearShown();
} // namespace testing

} // namespace ui
