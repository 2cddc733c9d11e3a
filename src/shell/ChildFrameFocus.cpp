#include "shell/ChildFrameFocus.h"

#include <QApplication>
#include <QChildEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWindowStateChangeEvent>

#include <utility>

ChildFrameFocus::ChildFrameFocus(QMdiSubWindow *frame)
    : QObject(frame), m_frame(frame), m_framePolicy(frame->focusPolicy())
{
    frame->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // A control hidden with the window takes the focus only while the
        // area lays the window out: it is not where the user went.
        if (inWindow(now) && now->isVisible()) {
            // Another control of the window: the user went there.
            if (now != m_last)
                m_away = false;
            m_last = now;
            // Its text's place is kept as the focus leaves it (see
            // eventFilter).
            if (QLineEdit *field = lastTextField())
                field->installEventFilter(this);
        }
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

bool ChildFrameFocus::inFront() const
{
    const QMdiArea *area = m_frame->mdiArea();
    return area && area->activeSubWindow() == m_frame;
}

QLineEdit *ChildFrameFocus::lastTextField() const { return qobject_cast<QLineEdit *>(m_last.data()); }

void ChildFrameFocus::keepTextPlace(const QLineEdit *field)
{
    m_place = TextPlace{field->text(), field->cursorPosition(), field->selectionStart(),
                        int(field->selectedText().size())};
}

void ChildFrameFocus::giveBack()
{
    QWidget *window = m_frame->widget();
    if (!window || inWindow(QApplication::focusWidget()))
        return;
    QWidget *control = m_last;
    if (!inWindow(control) || !control->isVisible() || !control->isEnabled())
        control = window;
    QMdiArea *area = m_frame->mdiArea();
    if (area && !m_watchingArea) {
        connect(area, &QMdiArea::subWindowActivated, this, &ChildFrameFocus::frameActivated);
        m_watchingArea = true;
    }
    // The reason the desktop gives a window brought back.
    control->setFocus(Qt::ActiveWindowFocusReason);
    // The text field is as the user left it at once in the window in front
    // already, else once the area has brought the window to the front.
    if (inFront())
        putTextPlaceBack();
    else
        m_givenBack = true;
}

void ChildFrameFocus::bringToFront()
{
    const bool away = !inWindow(QApplication::focusWidget());
    // Shown again first: the window takes the focus back as it shows (see
    // eventFilter), and an area that lays its windows out maximised lays
    // out a window that is shown.
    if (m_frame->isMinimized()) {
        if (m_maximisedBeforeMinimised)
            m_frame->showMaximized();
        else
            m_frame->showNormal();
    }
    if (QMdiArea *area = m_frame->mdiArea())
        area->setActiveSubWindow(m_frame);
    // The window in front already: its focus comes back from wherever in
    // the main window it went.
    giveBack();
    // The area passes the focus about while it lays a window out anew (the
    // frame of a window shown maximised from minimised takes it for a
    // moment, and the field drops its selection): once it is done, the
    // text field the focus came back to is as the user left it.
    if (away)
        putTextPlaceBack();
}

void ChildFrameFocus::frameActivated(QMdiSubWindow *frame)
{
    if (frame == m_frame && m_givenBack)
        putTextPlaceBack();
}

void ChildFrameFocus::putTextPlaceBack()
{
    m_givenBack = false;
    // The window shown again after it was minimised gets the focus back only
    // once it shows (see eventFilter): the place waits for it.
    QLineEdit *field = lastTextField();
    if (!field || QApplication::focusWidget() != field)
        return;
    // The window is back with the field the user left: the next time the
    // focus leaves the window, where the user is in its text then is kept,
    // also when the area last passed the focus through the field while it
    // laid the window out.
    m_away = false;
    if (!m_place)
        return;
    const TextPlace place = *std::exchange(m_place, std::nullopt);
    if (field->text() != place.text)
        return;
    if (place.selectionLength <= 0)
        field->setCursorPosition(place.cursor);
    else if (place.cursor == place.selectionStart)
        field->setSelection(place.selectionStart + place.selectionLength, -place.selectionLength);
    else
        field->setSelection(place.selectionStart, place.selectionLength);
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
    if (const QLineEdit *field = lastTextField(); field && watched == field) {
        if (event->type() == QEvent::FocusIn) {
            // Given the focus by the user (a click, a key), by the desktop
            // (the main window active again) or by giveBack: the user is
            // back in the field. The area passes the focus through it as
            // the program's choice while it lays the windows out.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::OtherFocusReason)
                m_away = false;
        } else if (event->type() == QEvent::FocusOut && !m_away && !m_givenBack
                   && !inWindow(QApplication::focusWidget())) {
            // The focus leaves the window (another window comes to the front
            // or is opened, this one is minimised, the main window goes
            // behind another program): the field would drop its selection
            // once told. Where the user was in its text is kept until the
            // window has the focus back; the focus the area passes through
            // the field meanwhile (which selects a whole amount), or while
            // the window is being given the focus back, is no place of the
            // user's.
            keepTextPlace(field);
            m_away = true;
        }
        return false;
    }
    if (watched != m_frame) {
        // The window shows again after its frame was minimised (restored in
        // its place or maximised): the frame held the focus meanwhile. The
        // control that had it takes it back as when the window comes to the
        // front (a date field selects the part the user left), with the
        // caret and selection of its text, before the frame gives it back in
        // its own way (as the program's choice, which selects the whole
        // amount).
        if (watched == m_frame->widget() && event->type() == QEvent::Show
            && QApplication::focusWidget() == m_frame && m_last && m_last->isVisible())
            giveBack();
        return false;
    }
    switch (event->type()) {
    case QEvent::ChildAdded:
        // The window, once set in the frame, is watched for its showing.
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->installEventFilter(this);
        break;
    case QEvent::WindowStateChange: {
        // Minimised: whether the window was maximised, to be shown so again
        // when it is brought to the front.
        const Qt::WindowStates old = static_cast<QWindowStateChangeEvent *>(event)->oldState();
        if (m_frame->isMinimized() && !(old & Qt::WindowMinimized))
            m_maximisedBeforeMinimised = old & Qt::WindowMaximized;
        break;
    }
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
