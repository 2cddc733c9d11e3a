#include "shell/ChildFrameFocus.h"

#include <QApplication>
#include <QChildEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWindowStateChangeEvent>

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

ChildFrameFocus::ChildFrameFocus(QMdiSubWindow *frame)
    : QObject(frame), m_frame(frame), m_framePolicy(frame->focusPolicy())
{
    frame->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // A control hidden with the window takes the focus only while the
        // area lays the window out: it is not where the user went.
        if (inWindow(now) && now->isVisible())
            m_last = now;
        followFocus(now);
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
    if (m_givenBack)
        putTextPlaceBack();
    else
        m_place.reset();
}

void ChildFrameFocus::putTextPlaceBack()
{
    m_givenBack = false;
    const std::optional<TextPlace> place = std::exchange(m_place, std::nullopt);
    if (!place)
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

void ChildFrameFocus::followFocus(QWidget *now)
{
    // A press on the frame (its title bar and its buttons, its border) takes
    // the focus only for a window whose controls have none: the window in
    // front keeps the focus where the user left it, and a text field its
    // selection, which it would drop on losing the focus to the click.
    const Qt::FocusPolicy policy =
        inWindow(now) ? Qt::FocusPolicy(m_framePolicy & ~Qt::ClickFocus) : m_framePolicy;
    if (m_frame->focusPolicy() != policy)
        m_frame->setFocusPolicy(policy);
}

bool ChildFrameFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_frame) {
        // The window shows again after its frame was minimised (restored in
        // its place or maximised): the frame held the focus meanwhile. The
        // control that had it takes it back as when the window comes to the
        // front (a date field selects the part the user left), with the
        // caret and selection of its text, before the frame gives it back in
        // its own way (as the program's choice, which selects the whole
        // amount).
        if (watched == m_frame->widget() && event->type() == QEvent::Show
            && QApplication::focusWidget() == m_frame && m_last && m_last->isVisible()) {
            giveBack();
            putTextPlaceBack();
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::ChildAdded:
        // The window, once set in the frame, is watched for its showing.
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->installEventFilter(this);
        break;
    case QEvent::WindowStateChange:
        // Minimised, the frame takes the focus from the control, which drops
        // its text's selection: where the user was in the text is kept.
        if (m_frame->isMinimized()
            && !(static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMinimized))
            keepTextPlace();
        break;
    case QEvent::FocusIn:
        // Only a click: the frame takes the focus for itself otherwise
        // (minimised, moved or sized with the keys).
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason && m_last)
            giveBack();
        break;
    default:
        break;
    }
    return false;
}

ChildFrame::ChildFrame()
{
    // However the window comes back to the front, the control that last had
    // the focus in it gets the focus back.
    new ChildFrameFocus(this);
}

bool ChildFrame::focusNextPrevChild(bool next)
{
    // Hidden, the frame is being laid out anew (or closes): none of its
    // controls can be gone to.
    if (!isVisible())
        return false;
    return QMdiSubWindow::focusNextPrevChild(next);
}
