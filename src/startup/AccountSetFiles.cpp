#include "startup/AccountSetFiles.h"

#include "platform/db/Database.h"
#include "startup/AccountSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

QString g_failNextCopy;
std::function<void()> g_halfCopied;

const QString kCopyingSuffix = QStringLiteral(".copying");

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

bool sameFile(int fd, const QString &path)
{
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0
           && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// The temporary file of a copy, claimed by a lock (flock) on it for as long
// as the claim lives. A program that ends, however it ends, drops the lock:
// a file found without one is left from a copy that is no longer running.
class TempClaim {
public:
    // Claims the file at path, making it or taking over one left behind
    // (emptied). Throws when another program's copy holds it.
    explicit TempClaim(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        // A file removed or replaced between the open and the lock is not
        // the one at the path any more: try again on the one there now.
        for (int attempt = 0; attempt < 20; ++attempt) {
            const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0)
                throw db::Error(QString::fromLocal8Bit(std::strerror(errno)));
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int error = errno;
                ::close(fd);
                if (error == EWOULDBLOCK)
                    throw db::Error(QStringLiteral("另一个程序正在复制该帐套文件，请等它完成后再试！"));
                throw db::Error(QString::fromLocal8Bit(std::strerror(error)));
            }
            if (sameFile(fd, path)) {
                if (::ftruncate(fd, 0) != 0) {
                    const int error = errno;
                    ::close(fd);
                    throw db::Error(QString::fromLocal8Bit(std::strerror(error)));
                }
                m_fd = fd;
                return;
            }
            ::close(fd);
        }
        throw db::Error(QStringLiteral("无法建立临时文件：%1").arg(path));
    }
    ~TempClaim()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TempClaim(const TempClaim &) = delete;
    TempClaim &operator=(const TempClaim &) = delete;

private:
    int m_fd = -1;
};

// Removes the file at path when no running copy holds it. True when no file
// is left there.
bool removeUnclaimed(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, path))
        removed = ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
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
        if (g_halfCopied && written >= total / 2)
            std::exchange(g_halfCopied, nullptr)();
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
    const QString temp = tempBeside(to, kCopyingSuffix);
    // Held until the copy is in place or removed: no other program takes
    // this file for one left behind meanwhile.
    const TempClaim claim(temp);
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

QString CopyingFileOf(const QString &target) { return tempBeside(QFileInfo(target.trimmed()).absoluteFilePath(), kCopyingSuffix); }

bool RemoveStaleCopy(const QString &target)
{
    if (target.trimmed().isEmpty())
        return true;
    return removeUnclaimed(CopyingFileOf(target));
}

namespace accountsetfiles::testing {
void failNextCopy(const QString &errorText) { g_failNextCopy = errorText; }
void onHalfCopied(std::function<void()> action) { g_halfCopied = std::move(action); }
} // namespace accountsetfiles::testing
