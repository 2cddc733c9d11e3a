#include "startup/AccountSet.h"

#include "platform/db/Database.h"
#include "startup/AccountSetIndexes.h"
#include "startup/Connections.h"
#include "startup/DatabasePassword.h"
#include "startup/ErrorBox.h"
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <sodium.h>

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
QPointer<QThread> g_check;

void waitForCheck()
{
    if (g_check) {
        g_check->wait();
        delete g_check.data();
    }
}
} // namespace

void StartAccountSetCheck(const QString &path, const QString &password)
{
    // One check at a time; the program's end waits for the last one.
    static const bool waitsAtExit = [] {
        qAddPostRoutine(waitForCheck);
        return true;
    }();
    Q_UNUSED(waitsAtExit);
    waitForCheck();
    QThread *thread = QThread::create([path, password] {
        bool damaged = false;
        const QString finding = db::quickCheck(path, password, &damaged);
        if (!damaged)
            return;
        // The pool and the message box belong to the user-interface thread.
        QMetaObject::invokeMethod(
            qApp,
            [path, finding] {
                db::pool::markDamaged(path, finding);
                ui::MsgBox(db::damagedFileText(finding), ui::Buttons::Ok, ui::Icon::Warning);
            },
            Qt::QueuedConnection);
    });
    g_check = thread;
    thread->start();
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
