#include "platform/ui/Modal.h"

#include "platform/ui/BusyPointer.h"
#include "platform/ui/InputHold.h"
#include "platform/ui/InputHoldDelivery.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QPushButton>
#include <QAbstractButton>
#include <deque>
#include <memory>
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
    detail::heldInputMayGo();
    if (!g_running.empty())
        return;
    const QList<QPointer<QObject>> waiting = std::exchange(g_waiting, {});
    for (const QPointer<QObject> &o : waiting) {
        if (o)
            o->deleteLater();
    }
}

// Marks one dialog's run, which faces the user.
class RunScope {
public:
    explicit RunScope(QDialog *dialog) { g_running.emplace_back(dialog); }
    ~RunScope() { endRun(); }
    RunScope(const RunScope &) = delete;
    RunScope &operator=(const RunScope &) = delete;

private:
    FacingUser m_facing;
};

// Paints every window of the program shown again at once.
void paintWindowsAgain()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized())
            w->repaint();
}

// Whether the window system asks the program to paint what a closed dialog
// uncovered. Under X without a compositor it does, once the window manager
// has taken the dialog's frame away: until then whatever the program paints
// there is hidden under the frame. A compositor keeps the windows' pictures
// itself and asks nothing.
enum class Exposes { Unknown, Come, DoNotCome };
Exposes g_exposes = Exposes::Unknown;
// The longest the program waits for that request after a dialog.
constexpr int kLongestExposeWaitMs = 250;

// Watches, from the moment a dialog is hidden, for the window system's
// request that a window shown under it paint (an expose), and after the
// dialog's run waits for it unless it has come already. The dialog's own
// window is told too, as it goes, that it has nothing left on the screen:
// that says nothing of the windows under it.
class UncoveredPaintWait : public QObject {
public:
    explicit UncoveredPaintWait(QDialog *dialog) : m_dialog(dialog)
    {
        if (g_exposes != Exposes::DoNotCome && QGuiApplication::platformName() == QLatin1String("xcb"))
            QCoreApplication::instance()->installEventFilter(this);
    }
    ~UncoveredPaintWait() override { QCoreApplication::instance()->removeEventFilter(this); }
    UncoveredPaintWait(const UncoveredPaintWait &) = delete;
    UncoveredPaintWait &operator=(const UncoveredPaintWait &) = delete;

    // Waits, taking the window system's events but no input (which waits
    // for the work's end as before), until a window under the hidden dialog
    // is asked to paint, a moment at most. Where that request has never come
    // (a compositor), the program stops waiting for it.
    void wait()
    {
        if (!m_hidden || !coversAWindow())
            return;
        if (!m_seen) {
            QEventLoop loop;
            m_loop = &loop;
            QTimer::singleShot(kLongestExposeWaitMs, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            m_loop = nullptr;
        }
        if (m_seen)
            g_exposes = Exposes::Come;
        else if (g_exposes == Exposes::Unknown)
            g_exposes = Exposes::DoNotCome;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && watched == m_dialog && !m_hidden) {
            m_hidden = true;
            m_area = m_dialog->frameGeometry();
        } else if (event->type() == QEvent::Expose && m_hidden && watched->isWindowType()) {
            const auto *window = static_cast<QWindow *>(watched);
            if (window->isVisible() && window->frameGeometry().intersects(m_area)) {
                m_seen = true;
                if (m_loop)
                    m_loop->quit(); // after this expose is painted
            }
        }
        return false;
    }

private:
    bool coversAWindow() const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != m_dialog && w->isVisible() && !w->isMinimized() && w->frameGeometry().intersects(m_area))
                return true;
        return false;
    }

    QPointer<QDialog> m_dialog;
    bool m_hidden = false;
    bool m_seen = false;
    QRect m_area;
    QEventLoop *m_loop = nullptr;
};

} // namespace

void paintWhatWasUncovered() { paintWindowsAgain(); }

int runModal(QDialog *dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    // What the user typed while the dialog was being opened (its reads
    // waiting for another program) is typed into the dialog.
    detail::heldInputGoesTo(dialog);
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
        paintWhatWasUncovered();
        return dialog->result();
    }
    return execModal(dialog);
}

int execModal(QDialog *dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    RunScope run(dialog);
    UncoveredPaintWait uncovered(dialog);
    const int result = dialog->exec();
    uncovered.wait();
    paintWhatWasUncovered();
    return result;
}

FacingUser::FacingUser() : m_pointerWasBusy(isBusyPointer())
{
    pauseHeldInput();
    detail::normalPointerForBox();
    m_pointerChanges = pointerChanges();
}

FacingUser::~FacingUser()
{
    if (m_pointerWasBusy && pointerChanges() == m_pointerChanges)
        detail::busyPointerAfterBox();
}

ModalWait::ModalWait() : m_pointerWasBusy(isBusyPointer())
{
    holdInput();
    g_running.emplace_back(nullptr);
    setBusyPointer();
}

ModalWait::~ModalWait()
{
    // The input the window system held back while the wait's loop excluded
    // it arrives now: its keys are held with the rest, its clicks dropped.
    // The keys held go once the caller is back in an event loop, none of
    // them inside the call that waited.
    releaseHeldInput();
    if (!m_pointerWasBusy)
        setNormalPointer();
    endRun();
}

bool modalRunning() { return !g_running.empty(); }
int modalDepth() { return int(g_running.size()); }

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
