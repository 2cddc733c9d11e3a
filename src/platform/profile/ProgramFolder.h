#pragma once
// The program folder (the executable's folder; tests point it elsewhere) and
// Windows-style names below it.

#include <QString>

namespace profile {

QString programFolder();
void setProgramFolder(const QString &folder);

// Resolves a name such as "\DATA\ZtDefault.ini" below the program folder.
// Each folder and file name matches an existing entry without regard to
// letter case, as on Windows, so "\data" and "\DATA" are one folder; parts
// that do not exist yet keep the spelling given.
QString belowProgramFolder(const QString &windowsName);

// The same resolution below any folder.
QString resolveCaseInsensitive(const QString &baseFolder, const QString &windowsName);

} // namespace profile
