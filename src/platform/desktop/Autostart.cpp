/*
 * Writes and removes the desktop entry files that the desktop starts at login, in a folder that a
 * test can redirect with setFolder. addEntry builds each entry's text, passing the Name through
 * escapeString and the program through execValue, which quotes it and then applies the same string
 * escapes.
 */
#include "platform/desktop/Autostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace desktop::autostart {

namespace {
// Set by setFolder; while it is empty, folder() uses the user's configuration location.
QString g_folder;

// The escapes of a desktop entry's string values.
QString escapeString(const QString &text)
{
    QString out;
    // Each character is looked at only once, so a backslash added for one escape is never escaped
    // again; a real tab in a value becomes backslash-t.
    for (QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    return out;
}
} // namespace

QString folder()
{
    if (!g_folder.isEmpty())
        return g_folder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

void setFolder(const QString &f) { g_folder = f; }

QString execValue(const QString &program)
{
    // Quoting rule: the argument in double quotes, with ", `, $ and \ escaped
    // by a backslash; a literal percent sign is doubled (field codes). The
    // string escapes apply on top, so one backslash becomes four.
    QString quoted = QStringLiteral("\"");
    // For the program a\b% the loop gives "a\\b%%", and escapeString then doubles both of those
    // backslashes, giving four.
    for (QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return escapeString(quoted);
}

bool addEntry(const QString &fileName, const QString &name, const QString &program, QString *error)
{
    const QString dir = folder();
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("无法创建文件夹：") + dir;
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves any earlier entry as it was.
    QSaveFile f(dir + QLatin1Char('/') + fileName);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + escapeString(name)
                         + QStringLiteral("\nExec=") + execValue(program)
                         + QStringLiteral("\nX-GNOME-Autostart-enabled=true\n");
    f.write(text.toUtf8());
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool removeEntry(const QString &fileName, QString *error)
{
    QFile f(folder() + QLatin1Char('/') + fileName);
    // A missing entry counts as removed and leaves error untouched.
    if (!f.exists())
        return true;
    if (!f.remove()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace desktop::autostart
