#pragma once
// A field whose text is replaced rather than edited (an amount shown
// formatted, say) takes the focus with its whole text selected.

class QLineEdit;

namespace ui {

// The field takes the focus with its whole text selected, so that typing
// replaces it instead of adding to it: by a click (once the click is done
// and made no selection of its own), by Tab or Backtab, or when the program
// gives it the focus. A click into a field that has the focus already
// places the caret as usual.
void SelectWholeTextOnFocus(QLineEdit *field);

} // namespace ui
