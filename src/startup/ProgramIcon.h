#pragma once
// The program's own icon: every window of the program shows it, never Qt's.

#include <QIcon>

// The icon in its drawn sizes (16 to 256 pixels).
QIcon ProgramIcon();
// Makes it the application's window icon, which every window without an
// icon of its own shows (title bars, the main window's menu bar of a
// maximised working window, the splash). The program's main() calls it once.
void InstallProgramIcon();
