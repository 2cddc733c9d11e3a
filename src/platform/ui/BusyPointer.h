#pragma once
// The hourglass around database work.

namespace ui {
void setBusyPointer();
void setNormalPointer();
bool isBusyPointer();
// How many times the work has set the pointer: a box puts the work's busy
// pointer back after it only when the work set none meanwhile (the wait that
// showed it may have ended under the box).
int pointerChanges();
namespace detail {
// A box's own showing of the normal pointer, and its putting back of the
// busy one, which the work did not set.
void normalPointerForBox();
void busyPointerAfterBox();
} // namespace detail
} // namespace ui
