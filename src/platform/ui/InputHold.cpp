#include "platform/ui/InputHold.h"

#include "platform/ui/InputHoldDelivery.h"
#include "platform/ui/Modal.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <memory>

namespace ui {

namespace {

bool isKey(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::InputMethod;
}

// Whether the widget takes typed text: a line, a box of text, a spin or date
// field, an editable combo, a date field's open calendar (whose days take the
// digits and arrows of the date as the field does). A key typed ahead for any
// other widget would act there on what the user has not seen: press a button
// or a check box, choose the row of a list or a tree that begins with it.
bool takesText(const QWidget *w)
{
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
        || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w))
        return true;
    if (w && qobject_cast<const QCalendarWidget *>(w->parentWidget()) && qobject_cast<const QAbstractItemView *>(w))
        return true;
    const auto *combo = qobject_cast<const QComboBox *>(w);
    return combo && combo->isEditable();
}

// Sits in front of every object of the application while input is held, and
// while keys held wait for their turn (so that a key typed after the wait
// goes behind them, not before).
class Holder : public QObject {
public:
    bool active = false;
    // The dialog depth the holding began at: the keys go once every box and
    // dialog opened deeper has closed.
    int level = 0;
    std::deque<std::unique_ptr<QEvent>> keys;
    // The window the user was working in when the holding began, or the
    // dialog that work opened, whose fields the keys wait for.
    QPointer<QWidget> window;
    bool forDialog = false;

    void drop()
    {
        keys.clear();
        forDialog = false;
        uninstallIfIdle();
    }

    void install()
    {
        if (!m_installed) {
            QCoreApplication::instance()->installEventFilter(this);
            m_installed = true;
        }
    }
    void uninstallIfIdle()
    {
        if (m_installed && !active && keys.empty()) {
            QCoreApplication::instance()->removeEventFilter(this);
            m_installed = false;
        }
    }

    // Takes what the window system queued while the program did not take
    // events: its keys are held, the rest of its input dropped.
    void drain()
    {
        if (active)
            QCoreApplication::processEvents();
    }

    void scheduleDelivery()
    {
        if (m_scheduled || keys.empty())
            return;
        m_scheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_scheduled = false;
            deliver();
        });
    }

    // Hands the held keys, one by one, to the widget that has the focus as
    // each is handled: a Tab among them moves the focus, and the keys after
    // it go into the next field.
    void deliver()
    {
        if (m_delivering)
            return;
        m_delivering = true;
        while (!active && !keys.empty() && modalDepth() <= level) {
            QWidget *focus = QApplication::focusWidget();
            if (forDialog) {
                // Typed for a dialog being opened: they go into its fields
                // once it is shown with one focused, never into the window
                // under it.
                if (!window) {
                    drop();
                    break;
                }
                if (!focus || focus->window() != window)
                    focus = window->isVisible() ? window->focusWidget() : nullptr;
                if (!focus)
                    break;
            } else if (!focus && window) {
                // A window a box gave the focus back to may be activated
                // only a moment later (by the window manager): the keys go
                // to the field the window has the focus in meanwhile.
                focus = window->focusWidget();
            }
            if (!focus) {
                // No field to type into: the keys are not kept for
                // whatever the user clicks later.
                drop();
                break;
            }
            std::unique_ptr<QEvent> event = std::move(keys.front());
            keys.pop_front();
            // A key held for a widget that takes no text is dropped.
            if (takesText(focus)) {
                m_sending = event.get();
                QCoreApplication::sendEvent(focus, event.get());
                m_sending = nullptr;
            }
        }
        m_delivering = false;
        uninstallIfIdle();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event == m_sending || QThread::currentThread() != thread())
            return false;
        // What the program sends while it handles a held key (the Tab an
        // Enter becomes, an input method's text passed on) is no key the
        // user typed: it takes effect at once, in its place. The user's own
        // keys come from the window system, spontaneous, or posted to the
        // event loop, never sent from inside the held key's handling.
        if (m_sending && !active && !event->spontaneous())
            return false;
        if (!active) {
            // Keys held still wait: a key typed now goes behind them, unless
            // it is typed into a box or dialog opened since.
            if (isKey(event->type()) && !keys.empty() && modalDepth() <= level) {
                keys.emplace_back(event->clone());
                scheduleDelivery();
                return true;
            }
            if (event->type() == QEvent::FocusIn && !keys.empty())
                scheduleDelivery();
            return false;
        }
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
            keys.emplace_back(event->clone());
            return true;
        case QEvent::FocusOut:
        case QEvent::FocusIn:
            noteFocusByClick(watched, static_cast<QFocusEvent *>(event));
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            undoFocusByClick();
            return true;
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

private:
    // A press sent straight to a widget gives it the focus before any
    // filter sees the press; the press is dropped, and so is that move.
    void noteFocusByClick(QObject *watched, const QFocusEvent *event)
    {
        if (event->reason() != Qt::MouseFocusReason || !watched->isWidgetType())
            return;
        if (event->type() == QEvent::FocusOut)
            m_lostByClick = static_cast<QWidget *>(watched);
        else
            m_gainedByClick = static_cast<QWidget *>(watched);
    }
    void undoFocusByClick()
    {
        const QPointer<QWidget> lost = std::exchange(m_lostByClick, nullptr);
        const QPointer<QWidget> gained = std::exchange(m_gainedByClick, nullptr);
        if (lost)
            lost->setFocus(Qt::OtherFocusReason);
        else if (gained)
            gained->clearFocus();
    }

    bool m_installed = false;
    const QEvent *m_sending = nullptr; // the held key being handled
    bool m_scheduled = false;
    bool m_delivering = false;
    QPointer<QWidget> m_lostByClick;
    QPointer<QWidget> m_gainedByClick;
};

Holder *holder()
{
    static QPointer<Holder> h;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    if (!h)
        h = new Holder;
    return h;
}

} // namespace

void holdInput()
{
    Holder *h = holder();
    if (!h || h->active)
        return;
    if (h->keys.empty()) {
        h->level = modalDepth();
        h->window = QApplication::activeWindow();
        h->forDialog = false;
    }
    h->level = qMin(h->level, modalDepth());
    h->active = true;
    h->install();
}

bool holdingInput()
{
    Holder *h = holder();
    return h && h->active;
}

bool heldInputWaiting()
{
    Holder *h = holder();
    return h && !h->keys.empty();
}

void pauseHeldInput()
{
    Holder *h = holder();
    if (!h || !h->active)
        return;
    h->drain();
    h->active = false;
}

void releaseHeldInput()
{
    Holder *h = holder();
    if (!h)
        return;
    h->drain();
    h->active = false;
    h->scheduleDelivery();
    h->uninstallIfIdle();
}

namespace detail {
void heldInputMayGo()
{
    Holder *h = holder();
    if (!h || h->active)
        return;
    // A dialog the keys were typed for has closed before they could go.
    if (h->forDialog && (!h->window || !h->window->isVisible()) && modalDepth() < h->level) {
        h->drop();
        return;
    }
    h->scheduleDelivery();
}

void heldInputGoesTo(QWidget *dialog)
{
    Holder *h = holder();
    if (!h || h->active || h->keys.empty() || h->level != modalDepth())
        return;
    h->window = dialog;
    h->forDialog = true;
    h->level = modalDepth() + 1;
}
} // namespace detail

} // namespace ui
