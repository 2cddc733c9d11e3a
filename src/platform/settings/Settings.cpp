/*
 * Keeps per-application text settings in one INI file per application inside a store folder, which
 * is the user's generic configuration location plus "zhangfang" unless setStoreFolder has set
 * another one. fileFor maps an application to its file and groupKey maps a section and key to a
 * QSettings path. Each read or save opens its own QSettings on that file.
 */
#include "platform/settings/Settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace settings {

namespace {
QString g_folder;

// Slashes and backslashes become underscores, so the application "a/b" is stored in "a_b.ini"
// directly in the store folder rather than in a subfolder.
QString fileFor(const QString &application)
{
    QString safe = application;
    safe.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return storeFolder() + QLatin1Char('/') + safe + QLatin1String(".ini");
}

// The section "x/y" with the key "z" gives "x_y/z", so the only separator in the path is the one
// added here.
QString groupKey(const QString &section, const QString &key)
{
    // Sections may hold characters that QSettings treats as separators.
    QString s = section;
    s.replace(QLatin1Char('/'), QLatin1Char('_'));
    QString k = key;
    k.replace(QLatin1Char('/'), QLatin1Char('_'));
    return s + QLatin1Char('/') + k;
}
} // namespace

void setStoreFolder(const QString &folder) { g_folder = folder; }

QString storeFolder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1String("/zhangfang");
}

QString getSetting(const QString &application, const QString &section, const QString &key, const QString &defValue)
{
    QSettings s(fileFor(application), QSettings::IniFormat);
    return s.value(groupKey(section, key), defValue).toString();
}

bool saveSetting(const QString &application, const QString &section, const QString &key, const QString &value)
{
    // The folder is made first so that the first save can create the file in it.
    QDir().mkpath(storeFolder());
    QSettings s(fileFor(application), QSettings::IniFormat);
    s.setValue(groupKey(section, key), value);
    // The sync writes the value now, so that status() reports whether the write failed.
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace settings
