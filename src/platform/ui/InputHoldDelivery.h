#pragma once
// Between the input holding and the dialog runs: a dialog's run has ended, so
// keys held for the window under it may go now; or one begins.

class QWidget;

namespace ui::detail {
void heldInputMayGo();
// A dialog starts its run: keys held at the level it is opened from were
// typed while it was being opened, and go into its fields.
void heldInputGoesTo(QWidget *dialog);
} // namespace ui::detail
