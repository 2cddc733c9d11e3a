#include "startup/AccountSetFiles.h"

#include "platform/db/Database.h"
#include "startup/AccountSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

QString g_failNextCopy;

QString canonicalOf(const QString &path)
{
    const QFileInfo fi(QDir::cleanPath(path.trimmed()));
    if (fi.exists())
        return fi.canonicalFilePath();
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? fi.absolutePath() : folder) + QLatin1Char('/') + fi.fileName();
}

QString tempBeside(const QString &target, const QString &suffix)
{
    const QFileInfo fi(target);
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + suffix;
}

void removeQuietly(const QString &path)
{
    db::pool::closeFile(path);
    QFile::remove(path);
}

void copyBytes(QFile &in, const QString &temp)
{
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw db::Error(out.errorString());
    const qint64 total = in.size();
    const QString failure = std::exchange(g_failNextCopy, QString());
    qint64 written = 0;
    while (!in.atEnd()) {
        if (!failure.isEmpty() && written >= total / 2)
            throw db::Error(failure);
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            throw db::Error(in.errorString());
        if (out.write(chunk) != chunk.size())
            throw db::Error(out.errorString());
        written += chunk.size();
    }
    if (!failure.isEmpty())
        throw db::Error(failure);
    if (!out.flush() || ::fsync(out.handle()) != 0)
        throw db::Error(out.errorString());
}

// A read transaction on the source for as long as it lives. In rollback-
// journal mode its shared lock keeps every other program from committing
// (they wait for it), so the bytes read meanwhile are one committed state.
// A journal left by a program that crashed is rolled back by the first read.
class SourceReadLock {
public:
    SourceReadLock(const QString &path, const QString &password)
    {
        m_conn.open(path, password);
        m_conn.executeScript(QStringLiteral("BEGIN;"));
        m_conn.scalar(QStringLiteral("select count(*) from sqlite_master"));
    }
    ~SourceReadLock()
    {
        try {
            m_conn.rollbackTrans();
        } catch (const db::Error &) {
        }
        m_conn.close();
    }
    db::Connection &conn() { return m_conn; }

private:
    db::Connection m_conn;
};

// While it lives, no other program is inside a transaction on the target,
// and none can begin one: it waits (busy timeout) and then finds the new
// file. A target that is no account set of this password is not locked.
class TargetWriteLock {
public:
    TargetWriteLock(const QString &path, const QString &password)
    {
        if (!QFileInfo(path).isFile())
            return;
        try {
            m_conn.open(path, password);
        } catch (const db::Error &) {
            return; // not one of our sets (or damaged): nobody to wait for
        }
        m_conn.executeScript(QStringLiteral("BEGIN EXCLUSIVE;"));
    }
    ~TargetWriteLock()
    {
        if (!m_conn.isOpen())
            return;
        try {
            m_conn.rollbackTrans();
        } catch (const db::Error &) {
        }
        m_conn.close();
    }

private:
    db::Connection m_conn;
};

// Checks the finished temporary file and moves it over the target.
void verifyAndPlace(const QString &temp, const QString &target, const QString &password)
{
    QString why;
    const bool ok = CheckAccountSetFile(temp, password, &why);
    db::pool::closeFile(temp);
    if (!ok)
        throw db::Error(QStringLiteral("复制后的文件不是有效的帐套：") + why);
    db::pool::closeFile(target);
    {
        TargetWriteLock lock(target, password);
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(temp).toStdString()),
                                std::filesystem::path(QFile::encodeName(target).toStdString()), ec);
        if (ec)
            throw db::Error(QString::fromLocal8Bit(ec.message().c_str()));
    }
    db::pool::closeFile(target);
}

} // namespace

bool SameAccountSetFile(const QString &a, const QString &b)
{
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
        return false;
    return canonicalOf(a) == canonicalOf(b);
}

void CopyAccountSetFile(const QString &source, const QString &target, const QString &password)
{
    if (source.trimmed().isEmpty() || target.trimmed().isEmpty())
        throw db::Error(QStringLiteral("未指定源文件或目标文件"));
    const QString from = source.trimmed();
    const QString to = QFileInfo(target.trimmed()).absoluteFilePath();
    if (SameAccountSetFile(from, to))
        throw db::Error(QStringLiteral("源文件与目标文件为同一个文件"));
    // No pooled handle may hold either file while its bytes are read or replaced.
    db::pool::closeFile(from);
    db::pool::closeFile(to);
    const QString temp = tempBeside(to, QStringLiteral(".copying"));
    removeQuietly(temp);
    try {
        // The file is opened before the lock is taken and closed after it
        // ends: closing a descriptor of the file drops every lock this
        // process holds on it.
        QFile in(from);
        if (!in.open(QIODevice::ReadOnly))
            throw db::Error(in.errorString());
        {
            SourceReadLock lock(from, password);
            // A damaged source is refused before anything is copied.
            const QString damage = AccountSetDamage(lock.conn(), false);
            if (!damage.isEmpty())
                throw db::Error(QStringLiteral("源文件已损坏：") + damage);
            copyBytes(in, temp);
        }
        in.close();
        db::pool::closeFile(from);
        verifyAndPlace(temp, to, password);
    } catch (...) {
        db::pool::closeFile(from);
        removeQuietly(temp);
        throw;
    }
}

void CreateAccountSetFile(const QString &target, const QString &password)
{
    if (target.trimmed().isEmpty())
        throw db::Error(QStringLiteral("未指定目标文件"));
    const QString to = QFileInfo(target.trimmed()).absoluteFilePath();
    const QString temp = tempBeside(to, QStringLiteral(".creating"));
    removeQuietly(temp);
    try {
        CreateFreshAccountSet(temp, password);
        verifyAndPlace(temp, to, password);
    } catch (...) {
        removeQuietly(temp);
        throw;
    }
}

QString DefaultBackupName(const QDate &day)
{
    return QStringLiteral("帐本") + QString::number(day.year()) + QStringLiteral("年")
           + QStringLiteral("%1").arg(day.month(), 2, 10, QLatin1Char('0')) + QStringLiteral("月")
           + QStringLiteral("%1").arg(day.day(), 2, 10, QLatin1Char('0')) + QStringLiteral("日备份");
}

namespace accountsetfiles::testing {
void failNextCopy(const QString &errorText) { g_failNextCopy = errorText; }
} // namespace accountsetfiles::testing
