#pragma once
// A list or tree whose rows the window loads or acts on when they become
// current: only the user's act on a row chooses it. Taking the focus chooses
// none of them, and neither does a row going away.

class QAbstractItemView;
class QModelIndex;
class QTreeWidgetItem;

namespace ui {

// The view makes no row current when it takes the focus. Qt's item views
// make their first row current when they get the focus with none current
// (by Tab, by their window coming back to the front, by the focus coming
// back after a box or a menu), unless the focus came by a mouse press; a
// window that loads a row as it becomes current would take that as the
// user's choice. Rows still become current by the user's act on them (a
// press, a click, the arrow, Home, End and Page keys) and by the program.
void NoCurrentRowOnFocus(QAbstractItemView *view);

// Call before the row at index (in a tree with the rows below it) is
// removed from the view's model. When the view's current row is among them,
// the view is left with no current and no selected row: Qt would make a
// neighbour (or the parent) current in its place, in a single-selection
// view selected as well, and the next command would act on a row the user
// never chose. The focus coming to the view afterwards chooses none either.
// Removing rows that do not hold the current one leaves the current and
// selected rows as they were.
void ChooseNoRowInPlaceOf(QAbstractItemView *view, const QModelIndex &index);

// Deletes the item (with its children) from its tree; when it held the
// tree's current row, no other row becomes current or selected.
void DeleteRowChoosingNone(QTreeWidgetItem *item);

} // namespace ui
