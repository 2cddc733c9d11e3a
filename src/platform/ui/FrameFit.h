#pragma once
// Group boxes whose controls are placed by position (sizes given in twips):
// the box is made to hold them whatever the font and style.

class QGroupBox;
class QWidget;

namespace ui {

// The width a push button's text (and icon) needs, borders included.
int pushButtonTextWidth(const QWidget *button);

// Each control of the box (nested group boxes first) grows to at least its
// minimum size, a push button with a text only as wide as its text needs;
// a control grown into the next one on its row pushes that one right; the
// controls move down together when one lies under the title, a control
// crossing the right edge moves left where that place is free, and the box
// grows right and down as far as its controls need. Positions that fit are kept. Returns how many
// pixels the box grew in height.
int fitGroupBox(QGroupBox *box);

} // namespace ui
