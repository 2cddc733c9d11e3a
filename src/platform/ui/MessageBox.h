#pragma once
// Message box, common file dialog, modal-dialog runner and busy pointer.
// Every window shows its boxes and dialogs through these, so tests can record
// what was shown and answer it without blocking.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class QAbstractButton;
class QDialog;
class QFont;
class QMessageBox;
class QRect;
class QWidget;

namespace ui {

enum class Icon { None, Critical, Question, Warning, Information };
// The exclamation icon of the old platform is its warning icon.
constexpr Icon Exclamation = Icon::Warning;

enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class Answer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

// A message as its box shows it: text is what the box says, details what it
// holds behind its details button (显示详细信息; empty: no such button).
struct ShownMessage {
    QString text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    QString title;
    Answer answer = Answer::Ok;
    QString details;
};

// Shows a message box and returns the button pressed. An empty title means
// the program's file name. A text too long for the screen (many lines, or
// very long ones: an engine's report, say) is shown as far as it fits, and
// the box holds the whole text in its details (fitMessageText).
Answer MsgBox(const QString &text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
              const QString &title = QString(), QWidget *parent = nullptr);
// The same with details of the caller's behind the box's details button.
Answer MsgBoxWithDetails(const QString &text, const QString &details, Buttons buttons = Buttons::Ok,
                         Icon icon = Icon::None, const QString &title = QString(), QWidget *parent = nullptr);

// What a box shows of a text so that it fits the screen area available. A
// text that fits (its lines as the box wraps them, each as tall as the
// tallest font the text is drawn in, Chinese falling back to one of its
// own; with room left for the window's title bar, the box's margins and
// buttons and, when it has details, its opened details pane) is shown whole. A longer one
// (an engine's report of a hundred findings, say), or one with a word wider
// than the box can be (a path, a dump), is shown by its first lines, as many
// as the screen has room for and at most kMaxShownLines, the line where they
// end shortened with "…", then a line "……"; the details then hold the whole
// text, and the given details after a blank line. Details show a line for
// each line break.
struct BoxText {
    QString text;
    QString details;
};
constexpr int kMaxShownLines = 12;
BoxText fitMessageText(const QString &text, const QString &details, const QRect &available, const QFont &font);

// Sets up the platform box of a message (not shown yet): its icon, title,
// the text that fits the screen of parent (or the primary screen), the
// details, the buttons with their captions, the default and the escape
// button. Returns each button with the answer it gives.
QList<QPair<QAbstractButton *, Answer>> setUpMessageBox(QMessageBox *box, const ShownMessage &message,
                                                       QWidget *parent = nullptr);

// The program's file name (the executable's base name), the default title.
QString programName();
void setProgramName(const QString &name);

// Sounds the desktop's bell: the user hears a key refused. Tests read how
// many times it has sounded (testing::beeps).
void beep();

// Test hooks. While recording is on, no box is shown: the next queued answer
// is returned, or the box's first button when none is queued. What is
// recorded is the text and details as the box would show them.
namespace testing {
void startRecording();
void stopRecording();
bool isRecording();
void queueAnswer(Answer a);
void queueHandler(std::function<Answer(const ShownMessage &)> handler);
QList<ShownMessage> &shown();
void clearShown();
// The times beep() has sounded since the program started.
int beeps();
} // namespace testing

} // namespace ui
