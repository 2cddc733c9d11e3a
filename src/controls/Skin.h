#pragma once
// Skin procedures: a drawn frame for a borderless window. The window carries
// image controls (controls::ImageBox) with the frame's names and a label
// lblTitle; these procedures place them, give the window a rounded shape,
// load the current skin's pictures and let the user drag the window by its
// title bar. Sizes are pixels.
//
// A skin is the folder "\Skinz\<name>" below the program folder with one
// picture per image control, named after the control: "<name>.gif" (a
// "<name>.png" is taken when there is no GIF). The skin's name is the
// per-user setting "Current Skin" in section "Options", default "Blue".

#include <QPoint>
#include <QString>

class QWidget;

namespace SkinModule {

// Application name under which the skin setting is kept (the same store as
// the list column widths).
QString settingsApplication();
// The current skin's name: the setting, or "Blue" when it is absent or blank.
QString CurrentSkinName();
// The folder of the current skin below the program folder (it may not exist).
QString SkinFolder();
// The picture file of an image control in the current skin, or an empty
// string when the skin has none for it.
QString SkinPicturePath(const QString &controlName);

// Lets the user move the window with the mouse (call on a button press);
// does nothing for a maximized window.
void DragForm(QWidget *window);
// Gives the window a rectangular shape with rounded corners (24 x 24 ellipse).
void MakeRoundedRegion(QWidget *window);
// Loads the current skin's pictures into every image control whose name
// contains "img" in any letter case; a missing or unreadable file leaves the
// control's own picture. Then imgTitleMaxRestore takes the picture of
// imgTitleMaximize. Never reports an error.
void LoadSkinPictures(QWidget *window);
// Grey background, the window's title from lblTitle, the frame images placed
// for the window's size, and the rounded shape. A missing control is
// reported through ShowMessageBox; what was placed before stays.
void ApplySkinLayout(QWidget *window);
// Moves one edge or corner of the window by second - first (edge 0 left,
// 1 right, 2 top, 3 bottom, 4 bottom-right, 5 bottom-left, 6 top-right,
// 7 top-left; other numbers move nothing), then lays the frame out again.
void ResizeFormByEdge(QWidget *window, QPoint first, QPoint second, int edge);

} // namespace SkinModule
