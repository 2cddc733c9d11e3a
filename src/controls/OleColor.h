#pragma once
// Colours as the saved data of windows keeps them: a 32-bit value with red,
// green and blue in the low three bytes, or, with the top bit set, a system
// colour whose index stands in the low byte.

#include <QColor>
#include <QtGlobal>

namespace controls {

constexpr quint32 kSystemColourFlag = 0x80000000u;
// System colour indices used by the controls.
constexpr quint32 kSysButtonFace = kSystemColourFlag | 15u;
constexpr quint32 kSysButtonText = kSystemColourFlag | 18u;

// Builds the value of an explicit colour (red in the low byte).
constexpr quint32 oleRgb(int r, int g, int b)
{
    return quint32(r & 0xFF) | (quint32(g & 0xFF) << 8) | (quint32(b & 0xFF) << 16);
}

// The colour a value stands for; system colours come from the application's
// palette.
QColor oleColorToQColor(quint32 value);

} // namespace controls
