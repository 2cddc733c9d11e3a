#pragma once
// Between the input holding and the dialog runs: a dialog's run has ended, so
// keys held for the window under it may go now.

namespace ui::detail {
void heldInputMayGo();
} // namespace ui::detail
