#include "platform/ui/ItemViewFocus.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>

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

} // namespace ui
