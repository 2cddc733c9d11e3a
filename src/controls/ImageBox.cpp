/*
 * Turns Qt mouse events into the old controls' arguments and event order, and draws ImageBox's
 * picture. ImageBox and CaptionLabel both send their four mouse handlers to the same templates,
 * each with its own ClickState, so press, release and double click follow one set of rules in both
 * controls.
 */
#include "controls/ImageBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace controls {

MouseArgs mouseArgsOf(const QMouseEvent *event)
{
    MouseArgs a;
    // The button that changed on a press or release, else those held down.
    const Qt::MouseButtons buttons =
        event->type() == QEvent::MouseMove ? event->buttons() : Qt::MouseButtons(event->button());
    // The bits add up: a move with the left and right buttons held gives Button 3.
    if (buttons & Qt::LeftButton)
        a.Button |= 1;
    if (buttons & Qt::RightButton)
        a.Button |= 2;
    if (buttons & Qt::MiddleButton)
        a.Button |= 4;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::ShiftModifier)
        a.Shift |= 1;
    if (mods & Qt::ControlModifier)
        a.Shift |= 2;
    if (mods & Qt::AltModifier)
        a.Shift |= 4;
    // Positions are pixels scaled to twips: a press at pixel (10, 4) gives X 150 and Y 60.
    a.X = float(event->position().x() * kTwipsPerPixel);
    a.Y = float(event->position().y() * kTwipsPerPixel);
    return a;
}

namespace {
// Press, release inside and then Click, as the old controls did; the release
// that ends a double click raises no further Click. Shared by both controls,
// whose signals carry the same names.
template <class W>
void handlePress(W *w, QMouseEvent *event, ClickState &s)
{
    s.pressed = true;
    s.afterDoubleClick = false;
    const MouseArgs a = mouseArgsOf(event);
    emit w->MouseDown(a.Button, a.Shift, a.X, a.Y);
}

template <class W>
void handleMove(W *w, QMouseEvent *event)
{
    const MouseArgs a = mouseArgsOf(event);
    emit w->MouseMove(a.Button, a.Shift, a.X, a.Y);
}

template <class W>
void handleRelease(W *w, QMouseEvent *event, ClickState &s)
{
    // A Click needs a press that came through handlePress rather than a double click, and a
    // release point inside the widget; pressing, dragging out and releasing gives MouseUp only.
    const bool click = s.pressed && !s.afterDoubleClick && w->rect().contains(event->position().toPoint());
    s.pressed = false;
    s.afterDoubleClick = false;
    const MouseArgs a = mouseArgsOf(event);
    emit w->MouseUp(a.Button, a.Shift, a.X, a.Y);
    if (click)
        emit w->Click();
}

template <class W>
void handleDoubleClick(W *w, ClickState &s)
{
    // The second press of a double click raises DblClick only, with no MouseDown, because this
    // override does not pass the event on to the press handler. pressed stays true so the
    // following release clears the state, while afterDoubleClick stops that release from raising
    // Click.
    s.pressed = true;
    s.afterDoubleClick = true;
    emit w->DblClick();
}
} // namespace

Qt::Alignment captionAlignment(short alignment)
{
    switch (alignment) {
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

ImageBox::ImageBox(QWidget *parent) : QWidget(parent) {}

void ImageBox::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    // An empty picture leaves the size as it is. A picture drawn at its own size sizes the control
    // in device-independent pixels, so a 64 x 32 pixmap with pixel ratio 2 gives a 32 x 16
    // control.
    if (!m_stretch && !m_picture.isNull())
        resize(m_picture.deviceIndependentSize().toSize());
    update();
}

void ImageBox::setStretch(bool stretch)
{
    m_stretch = stretch;
    // Turning stretching off snaps the control back to the picture's size.
    if (!m_stretch && !m_picture.isNull())
        resize(m_picture.deviceIndependentSize().toSize());
    update();
}

void ImageBox::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    // Stretched, the picture is scaled over the whole rect; otherwise it is drawn unscaled at the
    // top-left corner.
    if (m_stretch)
        p.drawPixmap(rect(), m_picture);
    else
        p.drawPixmap(0, 0, m_picture);
}

void ImageBox::mousePressEvent(QMouseEvent *event) { handlePress(this, event, m_click); }
void ImageBox::mouseMoveEvent(QMouseEvent *event) { handleMove(this, event); }
void ImageBox::mouseReleaseEvent(QMouseEvent *event) { handleRelease(this, event, m_click); }
void ImageBox::mouseDoubleClickEvent(QMouseEvent *) { handleDoubleClick(this, m_click); }

CaptionLabel::CaptionLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

void CaptionLabel::mousePressEvent(QMouseEvent *event) { handlePress(this, event, m_click); }
void CaptionLabel::mouseMoveEvent(QMouseEvent *event) { handleMove(this, event); }
void CaptionLabel::mouseReleaseEvent(QMouseEvent *event) { handleRelease(this, event, m_click); }
void CaptionLabel::mouseDoubleClickEvent(QMouseEvent *) { handleDoubleClick(this, m_click); }

} // namespace controls
