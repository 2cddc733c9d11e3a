#pragma once
// Visual styles: themed drawing of the parts of a widget class. A theme is
// opened for a list of class names on a widget, draws the background of a
// part in a state into a pixel rectangle, and is closed again. The program
// ships one theme of its own; a per-user setting switches visual styles off,
// and then no theme opens and callers draw their plain shapes.

#include <QString>

class QPainter;
class QWidget;

namespace ui {

// A pixel rectangle by its edges; right and bottom lie just outside. A
// rectangle may be empty or inverted (right < left): nothing is drawn then.
struct ThemeRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Codes of drawThemeBackground.
constexpr int kThemeOk = 0;
constexpr int kThemeInvalidArgument = -2147024809; // 0x80070057
constexpr int kThemeFailed = -2147467259;          // 0x80004005

class ThemeData;

// The theme for the first class of the semicolon-separated list that the
// theme knows, or nullptr when visual styles are off or no class is known.
// Every call returns a handle of its own; close it with closeThemeData.
ThemeData *openThemeData(const QWidget *widget, const QString &classList);

// Draws the part's background in the state into rect on the painter,
// clipped to clip. Returns kThemeOk on success, another code for a null
// handle or painter, or a part or state the class does not define.
int drawThemeBackground(ThemeData *theme, QPainter *painter, int part, int state, const ThemeRect &rect,
                        const ThemeRect &clip);

// Closes a handle from openThemeData; nullptr is accepted.
void closeThemeData(ThemeData *theme);

// Whether visual styles are on: the per-user setting, read once and kept.
// On unless the user switched them off.
bool visualStylesEnabled();
// Switches visual styles on or off for the user and keeps the choice.
// Returns false when the setting could not be written; the switch takes
// effect for this run all the same.
bool setVisualStylesEnabled(bool enabled);
// Switches visual styles for this run only; the user's setting stays.
void setVisualStylesForThisRun(bool enabled);
// Forgets the kept value, so the next question reads the setting again.
void reloadVisualStylesSetting();

// Handles open at the moment (tests check that every open is closed).
int openThemeHandles();

} // namespace ui
