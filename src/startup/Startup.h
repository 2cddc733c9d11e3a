#pragma once
// The program's start: finding and test-opening the default account set,
// then handing over to the windows that the layers above register (the
// loading splash and the login window).

#include <QString>
#include <functional>

// The program's entry procedure. It runs again, in a loop rather than by
// recursion, each time the account-set selection dialog records a new
// default account set.
void Main();

// Reads "Dfile" of section "QvMorlanSoft" from "\DATA\ZtDefault.ini" below
// the program folder into AccountSetPath. False, after a message, when the
// file cannot be read.
bool LoadDefaultAccountSet();

// The name of the default-account-set file below the program folder.
QString DefaultAccountSetIni();

// Shows the account-set selection dialog modally. True when the user
// recorded a new default account set (the caller then runs start-up again).
bool RunAccountSetSelection();
// The main window's command 设置默认帐套: the selection dialog, and start-up
// again after a choice.
void ChooseDefaultAccountSet();

// Hooks registered by the layers above before Main runs.
// Shows the loading splash and the login window (modeless).
void SetLoginLauncher(std::function<void()> launcher);
// Runs after a new default account set has been recorded and before
// start-up runs again: the main window forgets the login and closes its
// child windows, so nothing can post into the new set from an old window.
void SetAccountSetChosenHandler(std::function<void()> handler);

// Ends the program at once: leaves the event loop when it runs, and tells
// main() not to enter it when it does not run yet.
void EndProgram();
bool ProgramEndRequested();
// Forgets an earlier EndProgram (tests that start again in one process).
void ResetProgramEnd();
// Runs once when EndProgram is called (main() quits the application).
void SetProgramEndHandler(std::function<void()> handler);
