#pragma once
// What the program's main() registers with start-up, and the shell's small
// shared settings.

#include <QString>

class QWidget;

// Registers the loading splash and the login window with start-up, the
// handling of a newly chosen default account set, and the commands of the
// users and account-set dialogs. Call once before Main.
void RegisterShell();

// Shows the loading splash, the login window (modeless), then unloads the
// splash. Start-up calls it once the default account set has opened.
void ShowSplashAndLogin();

// The help document below the program folder.
QString HelpDocumentPath();
// Opens the help document with the desktop's program for it, or as a web
// address in the desktop's browser; when it is missing or no program opens
// it, says so (warning icon, titled with the program's file name), also when
// the desktop tells so only after the call has returned: the box then comes
// from the event loop, over parent or, once that has closed, the main window.
// No box comes once the program is ending (the user may end it while the
// desktop decides).
void ShowHelpDocument(bool asWebAddress = false, QWidget *parent = nullptr);
// Starts the desktop's text editor for the notes; says so when none is found
// or starts, and likewise when the one started ends with a failure, unless
// the program is ending by then.
void ShowNotepad(QWidget *parent = nullptr);

// The code that, typed as the login password, opens the users and rights
// editor: "\zhangfang.ini" below the program folder, section "rights", key
// "editor code"; "tovrak" when absent. Lower-cased, as the login password is.
QString UserEditorCode();

// Whether 用户管理 opens the users and rights editor (the super user, or a
// login with the editor code) rather than the view of one's own rights.
bool MayEditUsers();
