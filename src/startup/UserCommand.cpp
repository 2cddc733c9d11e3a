#include "startup/UserCommand.h"

#include "platform/ui/BusyPointer.h"
#include "platform/ui/InputHold.h"
#include "platform/ui/Modal.h"
#include "startup/Connections.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QThread>
#include <QTimer>

namespace {

const QString kBreak = QStringLiteral("\r\n");

// The busy pointer was put up by a wait for another program's lock, not by
// the work that waited.
bool g_busyForWait = false;

// The shared wait now active on the user-interface thread was begun by the
// wait observer for work outside any command (it ends when the program next
// takes input or turns its event loop), not by a command (it ends with the
// command).
bool g_waitFromObserver = false;

// The commands running, outermost first.
QList<UserCommand *> g_commands;

// The tests' hook (usercommand::testing::beforeReadingAgain).
std::function<void()> g_beforeReadingAgain;

void endObserverWait()
{
    if (!g_waitFromObserver)
        return;
    g_waitFromObserver = false;
    db::endSharedWait();
}

// Input the program takes begins new work: the waits of the work before it
// no longer count against it. A command's own wait lasts as long as the
// command: the user's answer to its question, or his OK to its box, is part
// of it.
class InputEndsSharedWait : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Shortcut:
            if (QThread::currentThread() == thread())
                endObserverWait();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// ---------------------------------------------------------------- failures

QString FailureDescription(const std::exception &e)
{
    if (const auto *error = dynamic_cast<const db::Error *>(&e))
        return error->description();
    return QString::fromLocal8Bit(e.what());
}

QString FailureText(const QString &what, const std::exception &e)
{
    const QString description = FailureDescription(e);
    return what.isEmpty() ? description : what + kBreak + description;
}

// ---------------------------------------------------------------- pointer

void ShowBusyPointer()
{
    g_busyForWait = false;
    ui::setBusyPointer();
}

void ShowNormalPointer()
{
    g_busyForWait = false;
    ui::setNormalPointer();
}

void ShowBusyPointerWhileWaiting()
{
    static QPointer<InputEndsSharedWait> inputEndsWait;
    if (QCoreApplication *app = QCoreApplication::instance(); app && !inputEndsWait) {
        inputEndsWait = new InputEndsSharedWait(app);
        app->installEventFilter(inputEndsWait);
    }
    db::setBusyWaitObserver([](int) {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread())
            return;
        // Work outside any command (a list read as a window opens, say)
        // waits once as a command does: every later wait of the same work
        // draws on what this one leaves of the busy timeout. The work ends
        // when the program next takes input or turns its event loop (a box
        // of the work shown, or the work done).
        if (!db::sharedWaitActive()) {
            db::beginSharedWait();
            g_waitFromObserver = true;
            QTimer::singleShot(0, app, [] { endObserverWait(); });
        }
        // What the user does while a command waits is not done at once: his
        // keys wait for the command's end (its box included), his clicks are
        // dropped. The window system queues them meanwhile.
        if (UserCommand::current())
            ui::holdInput();
        if (ui::isBusyPointer())
            return;
        ui::setBusyPointer();
        g_busyForWait = true;
        // The work did not show the pointer itself, nor will it put it back:
        // it goes back when the program next takes input (the work done, or
        // a box of it waiting for the user).
        QTimer::singleShot(0, app, [] {
            if (g_busyForWait)
                ShowNormalPointer();
        });
    });
}

// ---------------------------------------------------------------- command

UserCommand::UserCommand() : m_level(ui::modalDepth())
{
    if (UserCommand *running = current()) {
        // Part of the command that runs: its pointer, wait and box.
        m_outer = running;
        g_commands << this;
        return;
    }
    g_commands << this;
    m_pointerWasBusy = ui::isBusyPointer() && !g_busyForWait;
    ShowBusyPointer();
    // A wait of its own, begun afresh: what work outside the command, or the
    // command whose dialog this one runs in, has waited does not count.
    m_outerWait = db::sharedWaitState();
    m_outerWaitFromObserver = g_waitFromObserver;
    g_waitFromObserver = false;
    db::setSharedWaitState({true, 0});
}

UserCommand::~UserCommand()
{
    g_commands.removeOne(this);
    if (m_outer)
        return;
    // The wait of a command whose dialog this one ran in goes on; one that
    // work outside any command began has ended with the input that began
    // this command.
    db::setSharedWaitState(m_outerWaitFromObserver ? db::SharedWaitState{} : m_outerWait);
    g_waitFromObserver = false;
    // Input made while the command waited goes on now, by the rule of every
    // wait: its keys once the command's box has closed, its clicks never.
    ui::releaseHeldInput();
    if (!m_pointerWasBusy)
        ShowNormalPointer();
}

UserCommand *UserCommand::current()
{
    if (g_commands.isEmpty() || g_commands.last()->m_level != ui::modalDepth())
        return nullptr;
    return g_commands.last();
}

UserCommand *UserCommand::root()
{
    UserCommand *c = this;
    while (c->m_outer)
        c = c->m_outer;
    return c;
}

const UserCommand *UserCommand::root() const { return const_cast<UserCommand *>(this)->root(); }

bool UserCommand::failed() const { return root()->m_failed; }

bool UserCommand::fail(const QString &what, const std::exception &e, ui::Icon icon, const QString &title)
{
    return failWithText(FailureText(what, e), icon, title);
}

bool UserCommand::failWithText(const QString &text, ui::Icon icon, const QString &title)
{
    UserCommand *c = root();
    if (c->m_failed)
        return false;
    c->m_failed = true;
    if (c->m_quiet)
        return false;
    // The box waits for the user under the normal pointer (every box does);
    // the command's work after it goes on under the busy one.
    ui::MsgBox(text, ui::Buttons::Ok, icon, title);
    return false;
}

void ReportFailure(const QString &what, const std::exception &e, ui::Icon icon, const QString &title)
{
    ReportFailureText(FailureText(what, e), icon, title);
}

void ReportFailureText(const QString &text, ui::Icon icon, const QString &title)
{
    if (UserCommand *command = UserCommand::current()) {
        command->failWithText(text, icon, title);
        return;
    }
    ShowNormalPointer();
    ui::MsgBox(text, ui::Buttons::Ok, icon, title);
}

void RefuseAfterReadingAgain(const QString &refusal, ui::Icon icon, const QString &title,
                             const std::function<void()> &readAgain, QWidget *parent)
{
    UserCommand command;
    UserCommand *root = command.root();
    const bool saidBefore = root->m_failed;
    {
        // The reading's failure is no box of its own: the refusal below is
        // the command's box, also when the reading could not be done.
        const QScopedValueRollback<bool> quiet(root->m_quiet, true);
        if (g_beforeReadingAgain)
            g_beforeReadingAgain();
        readAgain();
    }
    if (saidBefore)
        return;
    root->m_failed = true;
    ui::MsgBox(refusal, ui::Buttons::Ok, icon, title, parent);
}

void usercommand::testing::beforeReadingAgain(std::function<void()> hook) { g_beforeReadingAgain = std::move(hook); }
