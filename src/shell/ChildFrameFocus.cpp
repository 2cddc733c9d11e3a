#include "shell/ChildFrameFocus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <utility>

namespace {

// The frame of the child window a control belongs to, or nullptr.
QMdiSubWindow *frameOf(QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(w))
            return frame;
    }
    return nullptr;
}

} // namespace

ChildFrameFocus::ChildFrameFocus(QMdiSubWindow *frame) : QObject(frame), m_frame(frame)
{
    frame->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // A control hidden with the window takes the focus only while the
        // area lays the window out: it is not where the user went.
        if (inWindow(now) && now->isVisible())
            m_last = now;
    });
    connect(frame, &QMdiSubWindow::aboutToActivate, this, &ChildFrameFocus::giveBack);
}

ChildFrameFocus *ChildFrameFocus::of(const QMdiSubWindow *frame)
{
    return frame ? frame->findChild<ChildFrameFocus *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool ChildFrameFocus::inWindow(const QWidget *w) const
{
    if (!w)
        return false;
    const QWidget *window = m_frame->widget();
    return window && (w == window || window->isAncestorOf(w));
}

QLineEdit *ChildFrameFocus::lastTextField() const { return qobject_cast<QLineEdit *>(m_last.data()); }

void ChildFrameFocus::keepTextPlace()
{
    m_place.reset();
    m_givenBack = false;
    const QLineEdit *field = lastTextField();
    if (!field || !inWindow(QApplication::focusWidget()))
        return;
    m_place = TextPlace{field->text(), field->cursorPosition(), field->selectionStart(),
                        int(field->selectedText().size())};
}

void ChildFrameFocus::giveBack()
{
    QWidget *window = m_frame->widget();
    if (!window || inWindow(QApplication::focusWidget()))
        return;
    // The window the focus leaves keeps where the user was in its text.
    if (ChildFrameFocus *leaving = of(frameOf(QApplication::focusWidget())); leaving && leaving != this)
        leaving->keepTextPlace();
    QWidget *control = m_last;
    if (!inWindow(control) || !control->isVisible() || !control->isEnabled())
        control = window;
    if (!m_watchingArea) {
        if (QMdiArea *area = m_frame->mdiArea()) {
            connect(area, &QMdiArea::subWindowActivated, this, &ChildFrameFocus::frameActivated);
            m_watchingArea = true;
        }
    }
    m_givenBack = true;
    // The reason the desktop gives a window brought back.
    control->setFocus(Qt::ActiveWindowFocusReason);
}

void ChildFrameFocus::frameActivated(QMdiSubWindow *frame)
{
    if (frame != m_frame)
        return;
    const std::optional<TextPlace> place = std::exchange(m_place, std::nullopt);
    if (!std::exchange(m_givenBack, false) || !place)
        return;
    QLineEdit *field = lastTextField();
    if (!field || QApplication::focusWidget() != field || field->text() != place->text)
        return;
    if (place->selectionLength <= 0)
        field->setCursorPosition(place->cursor);
    else if (place->cursor == place->selectionStart)
        field->setSelection(place->selectionStart + place->selectionLength, -place->selectionLength);
    else
        field->setSelection(place->selectionStart, place->selectionLength);
}

bool ChildFrameFocus::eventFilter(QObject *watched, QEvent *event)
{
    // Only a click: the frame takes the focus for itself otherwise (moving
    // or sizing it with the keys).
    if (watched == m_frame && event->type() == QEvent::FocusIn
        && static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason && m_last)
        giveBack();
    return false;
}
