#include "platform/ui/TextCellDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace ui {

namespace {

// Enough for the texts of a few screens of rows and their columns; the
// whole store is dropped when it is full.
constexpr int kMostKept = 8192;

} // namespace

TextCellDelegate::TextCellDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

const TextCellDelegate::Kept &TextCellDelegate::kept(const QString &text, int width, Qt::TextElideMode mode,
                                                     const QFont &font) const
{
    if (!(font == m_font) || font.resolveMask() != m_font.resolveMask()) {
        m_kept.clear();
        m_font = font;
    }
    Key key{text, width, int(mode)};
    auto it = m_kept.constFind(key);
    if (it != m_kept.constEnd())
        return it.value();
    if (m_kept.size() >= kMostKept)
        m_kept.clear();
    const QFontMetrics fm(font);
    const QString shown = fm.horizontalAdvance(text) > width ? fm.elidedText(text, mode, width) : text;
    Kept k;
    k.text.setTextFormat(Qt::PlainText);
    k.text.setPerformanceHint(QStaticText::AggressiveCaching);
    k.text.setText(shown);
    k.text.prepare(QTransform(), font);
    // The line's own size: a line with characters of a fallback font (the
    // Chinese ones) is taller than the font's own height.
    k.size = k.text.size();
    k.elided = shown != text;
    return m_kept.insert(std::move(key), std::move(k)).value();
}

void TextCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool plain = !(opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration))
                       && !opt.text.contains(QLatin1Char('\n')) && !opt.text.contains(QChar::LineSeparator);
    if (!plain) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QString text = opt.text;
    const Kept *shaped = nullptr;
    QRect area;
    if (!text.isEmpty()) {
        // The text inside the style's margins.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        area = opt.rect.adjusted(margin, 0, -margin, 0);
        shaped = &kept(text, area.width(), opt.textElideMode, opt.font);
        if (shaped->elided && (opt.features & QStyleOptionViewItem::WrapText)) {
            // The standard delegate breaks it into lines.
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
    }

    // The cell's background and selection, as the style paints them. A
    // cell neither selected, nor under the mouse, nor with a background of
    // its own has none to paint (the row's is painted by the view).
    if ((opt.state & (QStyle::State_Selected | QStyle::State_MouseOver))
        || opt.backgroundBrush.style() != Qt::NoBrush) {
        opt.text.clear();
        opt.features &= ~QStyleOptionViewItem::HasDisplay;
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    }

    if (shaped) {
        const Kept &k = *shaped;
        // Placed as the style places a laid-out line: vertically in whole
        // pixels, across to the fraction of a pixel; in the colour the style
        // gives a text of a selected or plain row.
        const QRect line = QStyle::alignedRect(opt.direction, opt.displayAlignment,
                                               QSize(area.width(), int(k.size.height())), area);
        const Qt::Alignment across = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
        qreal x = area.left();
        if (across & Qt::AlignRight)
            x += area.width() - k.size.width();
        else if (across & Qt::AlignHCenter)
            x += (area.width() - k.size.width()) / 2;
        QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        const QPen pen = painter->pen();
        const QFont font = painter->font();
        const bool clip = k.size.width() > area.width();
        if (clip) {
            painter->save();
            painter->setClipRect(opt.rect, Qt::IntersectClip);
        }
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                    : QPalette::Text));
        painter->drawStaticText(QPointF(x, line.top()), k.text);
        if (clip) {
            painter->restore();
        } else {
            painter->setPen(pen);
            painter->setFont(font);
        }
    }

    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        const QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        focus.backgroundColor =
            opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

void useTextCellDelegate(QAbstractItemView *view)
{
    QAbstractItemDelegate *old = view->itemDelegate();
    view->setItemDelegate(new TextCellDelegate(view));
    if (old && old->parent() == view)
        old->deleteLater();
}

} // namespace ui
