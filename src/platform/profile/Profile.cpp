/*
 * Reads and writes single keys of INI-style files, keeping every other line as it was, and finds
 * files below the program folder by Windows-style names. readLines turns a file into lines, and
 * isSectionLine and keyOfLine classify each one; readValue and writeValue walk those lines,
 * comparing section and key names case-insensitively. resolveCaseInsensitive maps each part of a
 * name onto the entry that exists on disk, whatever its case.
 */
#include "platform/profile/Profile.h"
#include "platform/profile/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace profile {

namespace {

QStringList readLines(const QString &iniFile, bool *exists)
{
    QFile f(iniFile);
    if (!f.open(QIODevice::ReadOnly)) {
        if (exists)
            *exists = false;
        return {};
    }
    if (exists)
        *exists = true;
    QByteArray data = f.readAll();
    // The UTF-8 byte-order mark is dropped so that it does not stick to the first line; writeValue
    // never writes it back.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QString text = QString::fromUtf8(data);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Dropping the empty piece after a final newline keeps writeValue's join, which adds one line
    // end, from adding a blank line on every write.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool isSectionLine(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
        *name = t.mid(1, t.size() - 2).trimmed();
        return true;
    }
    return false;
}

bool keyOfLine(const QString &line, QString *key, QString *value)
{
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char(';')))
        return false;
    *key = line.left(eq).trimmed();
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return true;
}

} // namespace

QString readValue(const QString &iniFile, const QString &section, const QString &key, const QString &defValue)
{
    bool exists = false;
    const QStringList lines = readLines(iniFile, &exists);
    if (!exists)
        return defValue;
    bool inSection = false;
    for (const QString &line : lines) {
        QString name;
        if (isSectionLine(line, &name)) {
            // A section named twice is searched in each of its parts; the first matching key wins.
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString k, v;
        if (inSection && keyOfLine(line, &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0) {
            // A value written between double quotes is read without them.
            if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return defValue;
}

bool writeValue(const QString &iniFile, const QString &section, const QString &key, const QString &value,
                QString *error)
{
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))) {
        if (error)
            *error = QStringLiteral("值不能包含换行符");
        return false;
    }
    bool exists = false;
    QStringList lines = readLines(iniFile, &exists);
    if (!exists && QFileInfo::exists(iniFile)) {
        // A file that is there but cannot be read is never replaced by one
        // holding only the new key.
        if (error)
            *error = QStringLiteral("无法读取文件：") + iniFile;
        return false;
    }
    int sectionStart = -1;
    int sectionEnd = -1; // index after the last line of the section
    int keyLine = -1;
    // Only the first section with this name counts: sectionEnd is the next header after it, and
    // keyLine is the first matching key between them.
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (isSectionLine(lines[i], &name)) {
            if (sectionStart >= 0 && sectionEnd < 0)
                sectionEnd = i;
            if (sectionStart < 0 && name.compare(section, Qt::CaseInsensitive) == 0)
                sectionStart = i;
            continue;
        }
        QString k;
        if (sectionStart >= 0 && sectionEnd < 0 && keyLine < 0 && keyOfLine(lines[i], &k, nullptr)
            && k.compare(key, Qt::CaseInsensitive) == 0)
            keyLine = i;
    }
    const QString entry = key + QLatin1Char('=') + value;
    if (keyLine >= 0) {
        lines[keyLine] = entry;
    } else if (sectionStart >= 0) {
        int at = sectionEnd < 0 ? lines.size() : sectionEnd;
        // Trailing blank lines stay after the new key. For [A], x=1, a blank line, [B], the
        // position starts at 3 and steps back to 2, so y=2 goes right after x=1. The header itself
        // is never stepped past.
        while (at > sectionStart + 1 && lines[at - 1].trimmed().isEmpty())
            --at;
        lines.insert(at, entry);
    } else {
        // With no such section, it is appended at the end of the file, followed by the key.
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    }
    QSaveFile f(iniFile);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // Lines are written as UTF-8 with CRLF endings and a final line end.
    f.write((lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8());
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- folders

namespace {
QString g_programFolder;
}

QString programFolder()
{
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    // Without an application object there is no executable path, so the current folder is used.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

void setProgramFolder(const QString &folder) { g_programFolder = QDir::cleanPath(folder); }

QString resolveCaseInsensitive(const QString &baseFolder, const QString &windowsName)
{
    QString rel = windowsName;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = QDir::cleanPath(baseFolder);
    bool stillExisting = true;
    for (const QString &part : parts) {
        QString chosen = part;
        if (stillExisting) {
            const QDir dir(current);
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            bool found = false;
            // An exact match is preferred; otherwise the first entry that matches without regard
            // to case is taken, in the listing's order.
            if (entries.contains(part)) {
                found = true;
            } else {
                for (const QString &e : entries)
                    if (e.compare(part, Qt::CaseInsensitive) == 0) {
                        chosen = e;
                        found = true;
                        break;
                    }
            }
            // Once a part is not found, the later parts are appended as given, since there is no
            // folder to list. With base /p and Data\x.ini, where only /p/data exists, the result
            // is /p/data/x.ini.
            stillExisting = found;
        }
        current += QLatin1Char('/') + chosen;
    }
    return current;
}

QString belowProgramFolder(const QString &windowsName)
{
    return resolveCaseInsensitive(programFolder(), windowsName);
}

} // namespace profile
