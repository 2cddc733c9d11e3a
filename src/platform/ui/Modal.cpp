#include "platform/ui/Modal.h"

#include "platform/ui/MessageBox.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <deque>

namespace ui {

namespace {
std::deque<testing::ModalHandler> g_handlers;
QStringList g_run;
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
    return dialog->exec();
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
