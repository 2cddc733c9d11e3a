/*
 * Paints a scroll bar from a cached pixmap while the mouse is neither over it nor dragging it. The
 * pixmap is drawn again only when the Key (size, handle rectangle, state, ends reached, palette
 * and pixel ratio) differs from the one it was drawn for. A style change drops the pixmap.
 * useCachedScrollBars gives a scroll area such bars and connects an item view's scroll slots to
 * them.
 */
#include "platform/ui/CachedScrollBar.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace ui {

CachedScrollBar::CachedScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent) {}

void CachedScrollBar::paintEvent(QPaintEvent *event)
{
    // Resetting m_key means the first cached paint after the hover or drag ends draws a new
    // picture instead of reusing the old one.
    if (underMouse() || isSliderDown()) {
        // The style shows which part is under the mouse or pressed.
        m_key = Key();
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    // All parts are drawn with none active, so the picture shows the bar without hover or press,
    // which is the only state kept in the cache.
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = QStyle::SC_None;
    const Key key{size(),
                  style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this),
                  int(opt.state),
                  opt.sliderValue == opt.minimum,
                  opt.sliderValue == opt.maximum,
                  opt.palette.cacheKey(),
                  devicePixelRatioF()};
    // A null picture means either the first paint or a paint after a style change.
    if (!(key == m_key) || m_picture.isNull()) {
        // A 16×200 bar at ratio 1.5 gets a 24×300-pixel picture. The ratio set on the next line
        // lets drawPixmap place it as 16×200 logical pixels.
        m_picture = QPixmap(size() * key.ratio);
        m_picture.setDevicePixelRatio(key.ratio);
        // The transparent fill keeps whatever the style leaves unpainted from showing stale
        // pixels.
        m_picture.fill(Qt::transparent);
        QPainter p(&m_picture);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, this);
        p.end();
        m_key = key;
        ++m_painted;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

void CachedScrollBar::changeEvent(QEvent *event)
{
    // Another style (the visual styles switched) paints it otherwise.
    if (event->type() == QEvent::StyleChange)
        m_picture = QPixmap();
    QScrollBar::changeEvent(event);
}

void useCachedScrollBars(QAbstractScrollArea *area)
{
    area->setVerticalScrollBar(new CachedScrollBar(Qt::Vertical, area));
    area->setHorizontalScrollBar(new CachedScrollBar(Qt::Horizontal, area));
    // The new bars lack the item view's own connections, so they are added here for item views
    // only.
    if (qobject_cast<QAbstractItemView *>(area)) {
        // An item view follows its own scroll bars' actions and values
        // besides what every scroll area does; it connected them when it
        // was made.
        QObject::connect(area->verticalScrollBar(), SIGNAL(actionTriggered(int)), area,
                         SLOT(verticalScrollbarAction(int)));
        QObject::connect(area->horizontalScrollBar(), SIGNAL(actionTriggered(int)), area,
                         SLOT(horizontalScrollbarAction(int)));
        QObject::connect(area->verticalScrollBar(), SIGNAL(valueChanged(int)), area,
                         SLOT(verticalScrollbarValueChanged(int)));
        QObject::connect(area->horizontalScrollBar(), SIGNAL(valueChanged(int)), area,
                         SLOT(horizontalScrollbarValueChanged(int)));
    }
}

} // namespace ui
