#include "shell/ChildFrameFocus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMdiSubWindow>

ChildFrameFocus::ChildFrameFocus(QMdiSubWindow *frame) : QObject(frame), m_frame(frame)
{
    frame->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (inWindow(now))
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

void ChildFrameFocus::giveBack()
{
    QWidget *window = m_frame->widget();
    if (!window || inWindow(QApplication::focusWidget()))
        return;
    QWidget *control = m_last;
    if (!inWindow(control) || !control->isVisible() || !control->isEnabled())
        control = window;
    // The reason the desktop gives a window brought back.
    control->setFocus(Qt::ActiveWindowFocusReason);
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
