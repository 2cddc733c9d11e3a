#pragma once
// An editable combo box whose text is what the user typed.

class QComboBox;

namespace ui {

// The combo's drop-down list offers its items, and its text stays as typed:
// nothing completes it inline from an item that begins with it (typing 50
// where 5000 is offered keeps 50), Enter and leaving the field keep it, and
// nothing typed is inserted into the list. The text becomes an item only
// when the user picks one (from the drop-down list or with the arrow keys).
// Call it once the combo is editable: making it editable again brings back
// Qt's inline completion.
void KeepTypedComboText(QComboBox *combo);

} // namespace ui
