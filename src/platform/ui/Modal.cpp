#include "platform/ui/Modal.h"

#include "platform/ui/MessageBox.h"

#include <QDialog>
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

// Marks one dialog's run. When the last run ends, what waited is deleted
// from the event loop: the window whose method made the run is still on the
// stack here.
class RunScope {
public:
    explicit RunScope(QDialog *dialog) { g_running.emplace_back(dialog); }
    ~RunScope()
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
    RunScope(const RunScope &) = delete;
    RunScope &operator=(const RunScope &) = delete;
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
