#pragma once
// A list or tree whose rows the window loads or acts on when they become
// current: taking the focus chooses none of them.

class QAbstractItemView;

namespace ui {

// The view makes no row current when it takes the focus. Qt's item views
// make their first row current when they get the focus with none current
// (by Tab, by their window coming back to the front, by the focus coming
// back after a box or a menu), unless the focus came by a mouse press; a
// window that loads a row as it becomes current would take that as the
// user's choice. Rows still become current by the user's act on them (a
// press, a click, the arrow, Home, End and Page keys) and by the program.
void NoCurrentRowOnFocus(QAbstractItemView *view);

} // namespace ui
