#pragma once
// Qt's own texts (file, print, page set-up and preview dialogs, standard
// buttons, context menus of edit fields) in Chinese, whatever the user's
// locale: the program speaks Chinese on any desktop.

#include <QString>

namespace ui {

// Installs Qt's Chinese translations (qtbase_zh_CN, from Qt's translations
// folder) on the running application. Once per process; later calls do
// nothing. False when the translation file is missing or unreadable, in
// which case Qt's dialogs stay in English.
bool InstallQtTranslations();

// Where the translation file is looked for.
QString QtTranslationsFolder();

} // namespace ui
