#include "shell/ChildFrameFocus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

ChildFrameFocus::ChildFrameFocus(QMdiSubWindow *frame) : QObject(frame), m_frame(frame)
{
    frame->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (inWindow(now))
            m_last = now;
        // The text field the user left takes the focus back from outside the
        // window (the window brought back, by whatever way): it shows the
        // caret he left, not the whole text it selects as the user comes to
        // it (a click selects it still, on its release).
        if (now && now == m_textLeft.field && !inWindow(old))
            restoreTextLeft();
        // The user leaves the window in front: its text field's caret is
        // kept (not when the focus passes through the window behind).
        const QMdiArea *area = m_frame->mdiArea();
        auto *field = qobject_cast<QLineEdit *>(old);
        if (field && inWindow(field) && !inWindow(now) && area && area->activeSubWindow() == m_frame)
            m_textLeft = {field, field->cursorPosition(), field->selectionStart(),
                          int(field->selectedText().size())};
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

void ChildFrameFocus::giveBack()
{
    QWidget *window = m_frame->widget();
    if (!window)
        return;
    if (!inWindow(QApplication::focusWidget())) {
        QWidget *control = m_last;
        if (!inWindow(control) || !control->isVisible() || !control->isEnabled())
            control = window;
        // The reason the desktop gives a window brought back.
        control->setFocus(Qt::ActiveWindowFocusReason);
    }
    // The area's answer to the switch may pass the focus through the window
    // left behind and back, and activate the frame again: each time, the
    // text field the user left shows the caret he left.
    if (QApplication::focusWidget() == m_textLeft.field)
        restoreTextLeft();
}

void ChildFrameFocus::restoreTextLeft()
{
    auto *field = qobject_cast<QLineEdit *>(m_textLeft.field.data());
    if (!field)
        return;
    if (m_textLeft.selectionLength > 0)
        field->setSelection(m_textLeft.selectionStart, m_textLeft.selectionLength);
    else
        field->setCursorPosition(m_textLeft.cursor);
}

bool ChildFrameFocus::eventFilter(QObject *watched, QEvent *event)
{
    // The area hides the frame itself for a moment while it lays it out
    // again (a window maximised as the one in front closes). Qt would pass
    // the focus on to the next control of the window, which for the amount
    // means validating it as if the user had left it: the focus leaves the
    // window instead, and the area gives it back to the control it left
    // once the frame shows again.
    if (watched == m_frame && event->type() == QEvent::Hide && !event->spontaneous() && m_frame->isHidden()) {
        if (QWidget *focused = QApplication::focusWidget(); inWindow(focused))
            focused->clearFocus();
        return false;
    }
    // Only a click: the frame takes the focus for itself otherwise (moving
    // or sizing it with the keys).
    if (watched == m_frame && event->type() == QEvent::FocusIn
        && static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason && m_last)
        giveBack();
    return false;
}
