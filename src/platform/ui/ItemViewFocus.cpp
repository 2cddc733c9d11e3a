#include "platform/ui/ItemViewFocus.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QTreeWidget>

namespace ui {

namespace {

// Sees the view's FocusIn before the view does. The view picks its first row
// only while no current index was set on it since its rows were last reset;
// "no current row" set through the view's own setCurrentIndex counts as set,
// so its focus handling then leaves the view without one. A reset of the
// rows lets the view pick again: this runs on every FocusIn.
class NoCurrentRowOnFocusFilter : public QObject {
public:
    explicit NoCurrentRowOnFocusFilter(QAbstractItemView *view) : QObject(view), m_view(view)
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::FocusIn && m_view->selectionModel()
            && !m_view->currentIndex().isValid()) {
            // Without a selection mode the view's setCurrentIndex touches no
            // selection: the rows selected stay selected.
            const QAbstractItemView::SelectionMode mode = m_view->selectionMode();
            m_view->setSelectionMode(QAbstractItemView::NoSelection);
            m_view->setCurrentIndex(QModelIndex());
            m_view->setSelectionMode(mode);
        }
        return false;
    }

private:
    QAbstractItemView *m_view;
};

} // namespace

void NoCurrentRowOnFocus(QAbstractItemView *view) { new NoCurrentRowOnFocusFilter(view); }

void ChooseNoRowInPlaceOf(QAbstractItemView *view, const QModelIndex &index)
{
    QItemSelectionModel *selection = view->selectionModel();
    if (!selection || !index.isValid())
        return;
    // The current row is the one going or lies below it.
    bool going = false;
    for (QModelIndex row = view->currentIndex(); row.isValid() && !going; row = row.parent())
        going = row.row() == index.row() && row.parent() == index.parent();
    if (!going)
        return;
    selection->clearSelection();
    // Through the view: "no current row" set there also keeps the view from
    // picking its first row when the focus comes to it.
    view->setCurrentIndex(QModelIndex());
}

void DeleteRowChoosingNone(QTreeWidgetItem *item)
{
    if (!item)
        return;
    if (QTreeWidget *tree = item->treeWidget())
        ChooseNoRowInPlaceOf(tree, tree->indexFromItem(item));
    delete item;
}

} // namespace ui
