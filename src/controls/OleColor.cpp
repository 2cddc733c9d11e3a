#include "controls/OleColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace controls {

QColor oleColorToQColor(quint32 value)
{
    if (!(value & kSystemColourFlag))
        return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));

    const QPalette pal = QGuiApplication::palette();
    switch (value & 0xFF) {
    case 4:  // menu background
    case 10: // active window border
    case 11: // inactive window border (the icon button's background)
        return pal.color(QPalette::Window);
    case 7: // menu text
        return pal.color(QPalette::WindowText);
    case 5: // window background
        return pal.color(QPalette::Base);
    case 8: // window text
        return pal.color(QPalette::Text);
    case 13: // highlight
        return pal.color(QPalette::Highlight);
    case 14: // highlighted text
        return pal.color(QPalette::HighlightedText);
    case 15: // button face
        return pal.color(QPalette::Button);
    case 16: // button shadow
        return pal.color(QPalette::Dark);
    case 17: // grey text
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return pal.color(QPalette::ButtonText);
    case 20: // button highlight
        return pal.color(QPalette::Light);
    case 23: // tooltip text
        return pal.color(QPalette::ToolTipText);
    case 24: // tooltip background
        return pal.color(QPalette::ToolTipBase);
    default:
        return pal.color(QPalette::WindowText);
    }
}

} // namespace controls
