#include "platform/ui/Modal.h"

#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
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

// Ends a wait when a window of the program is asked to paint.
class ExposeWatch : public QObject {
public:
    explicit ExposeWatch(QEventLoop *loop) : m_loop(loop) {}
    bool seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && watched->isWindowType()) {
            seen = true;
            m_loop->quit(); // after this expose is painted
        }
        return false;
    }

private:
    QEventLoop *m_loop;
};

// Waits, taking the window system's events but no input (which waits for
// the work's end as before), until a window is asked to paint what a closed
// dialog over it uncovered, for a moment at most. Where that request has
// never come (a compositor), the program stops waiting for it.
void letUncoveredWindowsPaint(const QRect &boxArea)
{
    if (g_exposes == Exposes::DoNotCome || boxArea.isEmpty()
        || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    bool covered = false;
    for (QWidget *w : QApplication::topLevelWidgets())
        covered = covered || (w->isVisible() && !w->isMinimized() && w->frameGeometry().intersects(boxArea));
    if (!covered)
        return;
    QEventLoop loop;
    ExposeWatch watch(&loop);
    QCoreApplication::instance()->installEventFilter(&watch);
    QTimer::singleShot(kLongestExposeWaitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    QCoreApplication::instance()->removeEventFilter(&watch);
    if (watch.seen)
        g_exposes = Exposes::Come;
    else if (g_exposes == Exposes::Unknown)
        g_exposes = Exposes::DoNotCome;
}

} // namespace

void paintWhatWasUncovered(const QRect &area)
{
    if (!area.isEmpty())
        letUncoveredWindowsPaint(area);
    paintWindowsAgain();
}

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
        paintWhatWasUncovered(QRect());
        return dialog->result();
    }
    return execModal(dialog);
}

int execModal(QDialog *dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    RunScope run(dialog);
    const QPointer<QDialog> guard(dialog);
    const int result = dialog->exec();
    paintWhatWasUncovered(guard ? guard->frameGeometry() : QRect());
    return result;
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
