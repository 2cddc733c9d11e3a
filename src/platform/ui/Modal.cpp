#include "platform/ui/Modal.h"

#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <deque>
#include <vector>

namespace ui {

namespace {
std::deque<testing::ModalHandler> g_handlers;
QStringList g_run;

// The dialogs running, outermost first, and what waits for them to end.
std::vector<QPointer<QDialog>> g_running;
QList<QPointer<QObject>> g_waiting;

// Ends the innermost run. When the last run ends, what waited is deleted
// from the event loop: the window whose method made the run is still on the
// stack here.
void endRun()
{
    g_running.pop_back();
    if (!g_running.empty())
        return;
    const QList<QPointer<QObject>> waiting = std::exchange(g_waiting, {});
    for (const QPointer<QObject> &o : waiting) {
        if (o)
            o->deleteLater();
    }
}

// Marks one dialog's run.
class RunScope {
public:
    explicit RunScope(QDialog *dialog) { g_running.emplace_back(dialog); }
    ~RunScope() { endRun(); }
    RunScope(const RunScope &) = delete;
    RunScope &operator=(const RunScope &) = delete;
};

// Drops the user's input to every object of the application.
class InputDropper : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }
};
} // namespace

int runModal(QDialog *dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    if (!g_handlers.empty() || testing::isRecording()) {
        g_run << dialog->objectName();
        if (g_handlers.empty())
            return QDialog::Rejected;
        auto handler = std::move(g_handlers.front());
        g_handlers.pop_front();
        QPointer<QDialog> guard(dialog);
        RunScope run(dialog);
        dialog->setResult(QDialog::Rejected);
        dialog->setModal(true);
        dialog->show();
        handler(dialog);
        if (!guard)
            return QDialog::Rejected;
        if (dialog->isVisible())
            dialog->reject();
        return dialog->result();
    }
    return execModal(dialog);
}

int execModal(QDialog *dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    RunScope run(dialog);
    return dialog->exec();
}

ModalWait::ModalWait() : m_inputFilter(new InputDropper)
{
    g_running.emplace_back(nullptr);
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(m_inputFilter);
}

ModalWait::~ModalWait()
{
    // The input the window system held back while the wait's loop excluded
    // it arrives now, and is dropped with the rest.
    QCoreApplication::processEvents();
    delete m_inputFilter;
    endRun();
}

bool modalRunning() { return !g_running.empty(); }

void closeRunningModals()
{
    // A copy: closing one may end or start others.
    const std::vector<QPointer<QDialog>> running = g_running;
    for (auto it = running.crbegin(); it != running.crend(); ++it) {
        if (*it && (*it)->isVisible())
            (*it)->reject();
    }
}

void deleteWhenModalsEnd(QObject *object)
{
    if (!object)
        return;
    if (g_running.empty()) {
        delete object;
        return;
    }
    if (!g_waiting.contains(object))
        g_waiting << object;
}

void clearDefaultButtons(QWidget *window)
{
    if (!window)
        return;
    for (QPushButton *b : window->findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

namespace testing {
void queueModalHandler(ModalHandler handler) { g_handlers.push_back(std::move(handler)); }
QStringList &modalsRun() { return g_run; }
int pendingModalHandlers() { return int(g_handlers.size()); }
void clearModalHandlers() { g_handlers.clear(); }
} // namespace testing

} // namespace ui
