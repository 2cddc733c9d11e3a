#pragma once
// A command the user gives (a click on a button, a key, a window opened), as
// its work on the account set sees it, and the one way a failure of that work
// is told.
//
// Made on the stack where the command's database work begins, after what the
// user typed has been judged (a refusal of the input needs no read and no
// wait). While it lives:
// - the busy pointer shows;
// - all the command's reads and writes together wait for another program's
//   lock once: their waits share one busy timeout, so a command of many
//   statements says the set is locked after the timeout, not after the
//   timeout once a statement;
// - its first failure is said in one box, in Chinese: what could not be done
//   (the caller's words) and why (FailureText). Later failures of the same
//   command, and those that procedures it calls report (ReportFailure:
//   reopening the shared connection, say), show no second box. The box, as
//   every box, shows the normal pointer;
// - once it waits for another program's lock, what the user does meanwhile
//   is held (ui::holdInput): the keys go on once the command has ended, its
//   box included, the clicks are dropped.
// A command made while another runs at the same dialog level is part of it.
// A command made inside a dialog that another command's work opened is a
// command of its own.

#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"

#include <QString>
#include <exception>
#include <functional>

class QWidget;

// What could not be done, then why, in Chinese: the description of a
// database error is its cause (db::causeText) followed by the engine's own
// text; an error the program raised itself is said in its own words.
QString FailureText(const QString &what, const std::exception &e);
// The description of an error alone: its Chinese cause and the engine's text.
QString FailureDescription(const std::exception &e);

class UserCommand {
public:
    UserCommand();
    ~UserCommand();
    UserCommand(const UserCommand &) = delete;
    UserCommand &operator=(const UserCommand &) = delete;

    // Says the failure in a box (OK button, this icon and title; an empty
    // title is the program's file name), unless the command has said one
    // already. Returns false, so that a handler can end with it.
    bool fail(const QString &what, const std::exception &e, ui::Icon icon = ui::Exclamation,
              const QString &title = QString());
    // The same with a text of the caller's (a failure an engine described).
    bool failWithText(const QString &text, ui::Icon icon = ui::Exclamation, const QString &title = QString());
    // Whether the command has said a failure.
    bool failed() const;

    // The command running at the current dialog level, or none.
    static UserCommand *current();

private:
    friend void RefuseAfterReadingAgain(const QString &, ui::Icon, const QString &, const std::function<void()> &,
                                        QWidget *);
    UserCommand *root();
    const UserCommand *root() const;

    UserCommand *m_outer = nullptr; // the command this one is part of
    int m_level = 0;
    bool m_failed = false;
    // Its failures are said in no box (a reading again after a refusal,
    // whose box the refusal is).
    bool m_quiet = false;
    bool m_pointerWasBusy = false;
    db::SharedWaitState m_outerWait;
    bool m_outerWaitFromObserver = false;
};

// Says a failure in a box: through the command running at the current dialog
// level (once for it), or at once when none runs.
void ReportFailure(const QString &what, const std::exception &e, ui::Icon icon = ui::Exclamation,
                   const QString &title = QString());
// The same with a text of the caller's.
void ReportFailureText(const QString &text, ui::Icon icon = ui::Exclamation, const QString &title = QString());

// A command refused because the set no longer holds what its window showed
// (another program changed or deleted it, or put another file in its place):
// nothing was written. readAgain reads the window's lists again as a part of
// the command (within its one wait); a failure of that reading shows no box
// of its own, and leaves what could not be read without rows, under its
// headings. Then the refusal is said: the command's one box, so that its
// words ("…已重新读取…") are true when shown and the window under the box
// shows what was read. A command that has said a failure already says
// nothing more. Runs in the command at the current dialog level, or as a
// command of its own.
void RefuseAfterReadingAgain(const QString &refusal, ui::Icon icon, const QString &title,
                             const std::function<void()> &readAgain, QWidget *parent = nullptr);

namespace usercommand::testing {
// Runs hook in RefuseAfterReadingAgain right before the reading again: tests
// hold or change the set there, as another program could between the
// refusal and the reading. An empty function removes it.
void beforeReadingAgain(std::function<void()> hook);
} // namespace usercommand::testing
