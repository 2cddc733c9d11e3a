#pragma once
// The amount fields of the balance windows: how a field that shows a
// formatted amount takes the focus.

class QLineEdit;

namespace balances {

// A field that shows a formatted amount takes the focus with its whole text
// selected, so that typing replaces the amount instead of adding to it: by
// a click (once the click is done and made no selection of its own), by Tab
// or Backtab, or when the program gives it the focus. A click into a field
// that has the focus already places the caret as usual.
void SelectWholeAmountOnFocus(QLineEdit *field);

} // namespace balances
