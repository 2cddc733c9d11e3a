#pragma once
// Per-user application settings (application, section, key → text), kept in
// the user's configuration folder.

#include <QString>

namespace settings {

QString getSetting(const QString &application, const QString &section, const QString &key,
                   const QString &defValue = QString());
// Returns false when the store could not be written.
bool saveSetting(const QString &application, const QString &section, const QString &key, const QString &value);

// Tests put the store in a folder of their own.
void setStoreFolder(const QString &folder);
QString storeFolder();

} // namespace settings
