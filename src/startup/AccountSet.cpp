#include "startup/AccountSet.h"

#include "platform/db/Database.h"
#include "startup/AccountSetIndexes.h"
#include "startup/Connections.h"
#include "startup/DatabasePassword.h"
#include "startup/ErrorBox.h"
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <sodium.h>

#include <algorithm>

extern const char kAccountSetSchemaSql[];
extern const char kAccountSetSeedSql[];

QString SuperUserName() { return QStringLiteral("超级用户"); }
QString SuperUserInitialPassword() { return QStringLiteral("8"); }

namespace {
void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw db::Error(QStringLiteral("无法初始化密码库"));
}
} // namespace

QString HashUserPassword(const QString &password)
{
    ensureSodium();
    const QByteArray plain = password.trimmed().toLower().toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, plain.constData(), quint64(plain.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw db::Error(QStringLiteral("内存不足，无法计算密码"));
    return QString::fromLatin1(out);
}

bool VerifyUserPassword(const QString &storedHash, const QString &typed)
{
    ensureSodium();
    const QByteArray hash = storedHash.toLatin1();
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray plain = typed.trimmed().toLower().toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(), quint64(plain.size())) == 0;
}

void CreateFreshAccountSet(const QString &path, const QString &password)
{
    if (QFileInfo::exists(path))
        throw db::Error(QStringLiteral("文件已存在：%1").arg(path));
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        throw db::Error(QStringLiteral("无法创建文件夹：%1").arg(target.absolutePath()));
    const QString temp = target.absoluteFilePath() + QStringLiteral(".part");
    QFile::remove(temp);
    try {
        {
            db::Connection conn;
            conn.create(temp, password);
            conn.beginTrans();
            conn.executeScript(QString::fromUtf8(kAccountSetSchemaSql));
            conn.executeScript(QString::fromUtf8(kAccountSetSeedSql));
            conn.execute(QStringLiteral("update user1 set password1=? where username1=?"),
                         {HashUserPassword(SuperUserInitialPassword()), SuperUserName()});
            EnsureAccountSetIndexes(conn);
            conn.commitTrans();
        }
        db::pool::closeFile(temp);
        // No handle kept for an earlier file of that name may serve the new one.
        db::pool::closeFile(path);
        if (!QFile::rename(temp, path))
            throw db::Error(QStringLiteral("无法写入文件：%1").arg(path));
    } catch (...) {
        db::pool::closeFile(temp);
        QFile::remove(temp);
        throw;
    }
}

DatabaseOpenResult TestDatabaseOpen(const QString &dataSource)
{
    DatabaseOpenResult result;
    result.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dataSource
                              + QStringLiteral(";Persist Security Info=False");
    QString path, password;
    ParseConnectionString(dataSource, &path, &password);
    try {
        db::Connection conn;
        conn.open(path, password);
        result.Succeeded = true;
    } catch (const db::Error &e) {
        result.Succeeded = false;
        result.ErrorText = e.description();
        ShowErrorBox(QString(), QStringLiteral("数据库连接失败!"), nullptr, QString(), false);
    }
    return result;
}

bool TableExists(const QString &name)
{
    ConnectionPtr conn = OpenClientConnection();
    return conn->hasTable(name);
}

bool IsAccountSetFile(const QString &path, const QString &password, QString *errorText)
{
    try {
        db::Connection conn;
        conn.open(path, password);
        const bool ok = conn.hasTable(QStringLiteral("myyh"));
        if (!ok && errorText)
            *errorText = QStringLiteral("no such table: myyh");
        return ok;
    } catch (const db::Error &e) {
        if (errorText)
            *errorText = e.description();
        return false;
    }
}

QString AccountSetDamage(db::Connection &conn, bool thorough)
{
    try {
        const db::Recordset rs = conn.query(thorough ? QStringLiteral("PRAGMA integrity_check")
                                                     : QStringLiteral("PRAGMA quick_check"));
        const QString first = rs.RecordCount() > 0 ? rs.value(0, 0).toString() : QStringLiteral("no result");
        return first.compare(QLatin1String("ok"), Qt::CaseInsensitive) == 0 ? QString() : first;
    } catch (const db::Error &e) {
        return e.description();
    }
}

QString QuickCheckAccountSet(const QString &path, const QString &password)
{
    bool damaged = false;
    const QString finding = db::quickCheck(path, password, &damaged);
    if (!damaged)
        return QString();
    db::pool::markDamaged(path, finding);
    return db::damagedFileText(finding);
}

namespace {

// How long a connection opened while the check runs waits for the check's
// handle, at most, before it opens one of its own.
constexpr int kLongestWaitMs = 1000;

// The start-up check runs behind the login window, on a pooled connection
// lent to a thread of its own, at once: the engine's check reads the whole
// file, so the handle it used comes back to the pool with every page in
// memory, and the first big list after the login reads them from there as
// later lists do. Nobody can work in the program yet: a login made before the
// check ends (typed faster than the check runs) waits for it rather than
// read the file anew on a fresh handle.
class AccountSetCheck : public QObject {
public:
    AccountSetCheck(const QString &path, const QString &password) : QObject(qApp), m_path(path)
    {
        try {
            m_conn.open(path, password);
        } catch (const db::Error &e) {
            m_finding = e.engineText().isEmpty() ? e.description() : e.engineText();
            m_damaged = db::isDamageCode(e.code());
            QTimer::singleShot(0, this, &AccountSetCheck::finish);
            return;
        }
        auto *handle = m_conn.raw();
        m_thread = QThread::create([this, handle] { m_finding = db::quickCheck(handle, &m_damaged); });
        connect(m_thread, &QThread::finished, this, &AccountSetCheck::finish);
        db::pool::setReturning(m_path, [check = QPointer<AccountSetCheck>(this)] {
            if (!check)
                return;
            // The user waits for the check (longer while another program
            // holds the set): the wait shows the busy pointer as a wait for
            // a lock does.
            if (const db::BusyWaitObserver &tell = db::busyWaitObserver(); tell && !check->m_thread->isFinished())
                tell(kLongestWaitMs);
            if (check->m_thread->wait(QDeadlineTimer(kLongestWaitMs)))
                check->handOver();
        });
        m_thread->start(QThread::LowPriority);
    }
    ~AccountSetCheck() override
    {
        if (m_thread) {
            m_thread->wait();
            delete m_thread;
        }
        handOver();
    }

private:
    // Returns the connection to the pool, once, and marks a damaged file
    // before anything else reads it.
    void handOver()
    {
        if (m_handedOver)
            return;
        m_handedOver = true;
        db::pool::setReturning(m_path, {});
        m_conn.close();
        if (m_damaged)
            db::pool::markDamaged(m_path, m_finding);
    }

    // On the user-interface thread, from its event loop.
    void finish()
    {
        handOver();
        if (m_damaged)
            ui::MsgBox(db::damagedFileText(m_finding), ui::Buttons::Ok, ui::Icon::Warning);
    }

    QString m_path;
    db::Connection m_conn;
    QThread *m_thread = nullptr;
    QString m_finding;
    bool m_damaged = false;
    bool m_handedOver = false;
};

QPointer<AccountSetCheck> g_check;

// Ends the check: one running is waited for.
void endCheck() { delete g_check.data(); }

} // namespace

void StartAccountSetCheck(const QString &path, const QString &password)
{
    // One check at a time; the program's end waits for one running.
    static const bool endsAtExit = [] {
        qAddPostRoutine(endCheck);
        return true;
    }();
    Q_UNUSED(endsAtExit);
    endCheck();
    g_check = new AccountSetCheck(path, password);
}

bool CheckAccountSetFile(const QString &path, const QString &password, QString *errorText)
{
    QString why;
    bool ok = IsAccountSetFile(path, password, &why);
    if (ok) {
        try {
            db::Connection conn;
            conn.open(path, password);
            why = AccountSetDamage(conn);
            ok = why.isEmpty();
        } catch (const db::Error &e) {
            why = e.description();
            ok = false;
        }
    }
    db::pool::closeFile(path);
    if (!ok && errorText)
        *errorText = why;
    return ok;
}
