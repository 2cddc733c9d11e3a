/*
 * Supplies the database password, preferring a value in the program folder's INI file over a
 * built-in default. It also builds and takes apart the connection strings that carry the password.
 * Building and parsing share the same three constant pieces, so parsing looks for exactly the text
 * that building inserts. MaskConnectionString parses first, then replaces the password it found.
 */
#include "startup/DatabasePassword.h"

#include "platform/profile/Profile.h"
#include "platform/profile/ProgramFolder.h"

namespace {
const char kProvider[] = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=";
const char kPasswordPart[] = ";Jet OLEDB:DataBase Password='";
const char kTail[] = ";Persist Security Info=False";
} // namespace

QString DatabasePassword()
{
    // The one place that holds the shipped value.
    static const QString shipped = QStringLiteral("Hb#9kQ!v2Lx@7mZ$p家账");
    const QString ini = profile::belowProgramFolder(QStringLiteral("\\zhangfang.ini"));
    const QString configured = profile::readValue(ini, QStringLiteral("database"), QStringLiteral("password"));
    // An empty setting falls back to the default as well as a missing one.
    return configured.isEmpty() ? shipped : configured;
}

QString BuildDataSource(const QString &path, const QString &password)
{
    // kPasswordPart supplies the opening quote, and the closing quote is appended after the
    // password.
    return path + QLatin1String(kPasswordPart) + password + QLatin1Char('\'');
}

QString BuildConnectionString(const QString &path, const QString &password)
{
    return QLatin1String(kProvider) + BuildDataSource(path, password) + QLatin1String(kTail);
}

bool ParseConnectionString(const QString &text, QString *path, QString *password)
{
    QString rest = text;
    const QString ds = QStringLiteral("Data Source=");
    // Text with no Data Source= is parsed as a bare data source, unless it starts with Provider=,
    // which is a connection string with no data source and is refused.
    const int at = rest.indexOf(ds, 0, Qt::CaseInsensitive);
    if (at >= 0)
        rest = rest.mid(at + ds.size());
    else if (text.startsWith(QLatin1String("Provider="), Qt::CaseInsensitive))
        return false;
    // The tail is removed first, so a path or password holding ';' survives.
    if (rest.endsWith(QLatin1String(kTail), Qt::CaseInsensitive))
        rest.chop(int(qstrlen(kTail)));
    // The first password marker splits the path from the password; e.g. path;Jet OLEDB:DataBase
    // Password='x' gives the path "path" and the password "x", and with no marker the whole rest
    // is the path and the password is empty.
    const int pw = rest.indexOf(QLatin1String(kPasswordPart), 0, Qt::CaseInsensitive);
    if (pw < 0) {
        if (path)
            *path = rest;
        if (password)
            password->clear();
        return true;
    }
    QString pass = rest.mid(pw + int(qstrlen(kPasswordPart)));
    if (pass.endsWith(QLatin1Char('\'')))
        pass.chop(1);
    if (path)
        *path = rest.left(pw);
    if (password)
        *password = pass;
    return true;
}

QString MaskConnectionString(const QString &text)
{
    QString path, password;
    if (!ParseConnectionString(text, &path, &password) || password.isEmpty())
        return text;
    QString masked = text;
    // replace changes every occurrence of the password text, including any inside the path.
    masked.replace(password, QStringLiteral("******"));
    return masked;
}
