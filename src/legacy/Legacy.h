#pragma once
// What main() registers for the older category-settings window.

// Registers the command "F_kmsz": the older category-settings dialog, run
// modally. Call once before Main.
void RegisterLegacy();
