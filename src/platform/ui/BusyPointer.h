#pragma once
// The hourglass around database work.

namespace ui {
void setBusyPointer();
void setNormalPointer();
bool isBusyPointer();
} // namespace ui
