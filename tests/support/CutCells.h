#pragma once
// The cells of a list or grid whose texts do not show whole. Each cell's text
// is measured in the font its delegate paints it with, against the room the
// view's style leaves for a text in the cell's rectangle: the test the
// standard delegate makes before it elides a text. The result means the same
// with or without a CJK font installed.

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QList>
#include <QString>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>

#include <functional>

namespace testsupport {

struct CutCell {
    int row = 0;
    int column = 0;
    QString text;
    int need = 0; // pixels the text needs
    int room = 0; // pixels the cell gives it
    QString describe() const
    {
        return QStringLiteral("row %1 column %2: \"%3\" needs %4 px, has %5")
            .arg(row)
            .arg(column)
            .arg(text)
            .arg(need)
            .arg(room);
    }
};

namespace cutcells_detail {

// The option a view hands its delegate, and the option a delegate fills in
// from a cell's data: both are protected members of Qt's classes.
struct ViewProbe : QAbstractItemView {
    using QAbstractItemView::initViewItemOption;
};
struct DelegateProbe : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
};

} // namespace cutcells_detail

// The cells of the view's top-level rows whose text the cell cuts; only the
// columns that `checked` accepts (every column when it is empty).
inline QList<CutCell> cutCells(QAbstractItemView *view, const std::function<bool(int)> &checked = {})
{
    QList<CutCell> out;
    QAbstractItemModel *model = view->model();
    if (!model)
        return out;
    view->ensurePolished();
    QStyleOptionViewItem base;
    (view->*(&cutcells_detail::ViewProbe::initViewItemOption))(&base);
    const cutcells_detail::DelegateProbe probe;
    QStyle *style = view->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const auto *table = qobject_cast<const QTableView *>(view);
    const auto *tree = qobject_cast<const QTreeView *>(view);
    for (int r = 0; r < model->rowCount(); ++r) {
        if ((table && table->isRowHidden(r)) || (tree && tree->isRowHidden(r, QModelIndex())))
            continue;
        for (int c = 0; c < model->columnCount(); ++c) {
            if (checked && !checked(c))
                continue;
            if ((table && table->isColumnHidden(c)) || (tree && tree->isColumnHidden(c)))
                continue;
            const QModelIndex index = model->index(r, c);
            QStyleOptionViewItem opt = base;
            // A table's visual rectangle already leaves out the grid line, as
            // the table paints the cell.
            opt.rect = view->visualRect(index);
            if (opt.rect.width() <= 0)
                continue; // a column the window keeps out of sight
            probe.initStyleOption(&opt, index);
            if (opt.text.isEmpty())
                continue;
            // The program's own cell painter (ui::TextCellDelegate) gives a
            // plain cell's text the whole cell within the margins; the
            // style's painter, the text part of its layout.
            const bool plain = !(opt.features & (QStyleOptionViewItem::HasCheckIndicator |
                                                 QStyleOptionViewItem::HasDecoration));
            const bool ownPainter = view->itemDelegateForIndex(index)->inherits("ui::TextCellDelegate");
            const QRect textRect = ownPainter && plain
                                       ? opt.rect
                                       : style->subElementRect(QStyle::SE_ItemViewItemText, &opt, view);
            const int room = textRect.width() - 2 * margin;
            const QFontMetrics fm(opt.font);
            int need = 0;
            for (const QString &line : opt.text.split(QLatin1Char('\n')))
                need = qMax(need, fm.horizontalAdvance(line));
            if (need > room)
                out << CutCell{r, c, opt.text, need, room};
        }
    }
    return out;
}

inline QStringList describe(const QList<CutCell> &cells)
{
    QStringList out;
    for (const CutCell &c : cells)
        out << c.describe();
    return out;
}

} // namespace testsupport
