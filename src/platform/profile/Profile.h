#pragma once
// INI files with the semantics of the Windows profile functions: sections and
// keys matched without regard to letter case, values read exactly as stored.
// Files are UTF-8.

#include <QString>

namespace profile {

// The value under key in [section], or defValue when the file, the section
// or the key is missing.
QString readValue(const QString &iniFile, const QString &section, const QString &key,
                  const QString &defValue = QString());

// Stores value under key in [section], creating the section and the key as
// needed and keeping every other line. The folder must exist. Returns false,
// with the reason in *error, when the file cannot be written.
bool writeValue(const QString &iniFile, const QString &section, const QString &key, const QString &value,
                QString *error = nullptr);

} // namespace profile
