/*
 * Opens every connection to the current account set from AccountSetConnectionString, parsing out
 * the path and password each time, and adds missing indexes the first time each file is seen in
 * this process. The openers differ only in how failure surfaces. The plain ones throw db::Error,
 * OpenTransactionConnection and ReopenSharedConnection report through ReportFailure, and
 * SharedConnectionOpened reopens and then throws. Id allocation raises a row of table Aid and
 * reads the new maximum in one transaction, deriving the handed-out range from it. The file also
 * builds and shows the standard error box.
 */
#include "startup/Connections.h"

#include "platform/db/Database.h"
#include "platform/net/HostInfo.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/MessageBox.h"
#include "startup/AccountSetIndexes.h"
#include "startup/DatabasePassword.h"
#include "startup/ErrorBox.h"
#include "startup/UserCommand.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <set>

namespace {

// The first time this program opens a file as the current account set, an
// older set gets the indexes it lacks. A failure (a read-only folder, another
// program holding the set beyond the busy timeout) leaves the set as it is:
// it works without them, only slower.
void addMissingIndexesOnce(db::Connection &conn, const QString &path)
{
    // Keyed by device and inode rather than path, so two spellings of one file count once; an
    // invalid identity is never recorded and always skips the index step.
    static std::set<std::pair<quint64, quint64>> done;
    const db::FileIdentity file = db::FileIdentity::of(path);
    if (!file.valid() || !done.insert({file.device, file.inode}).second)
        return;
    try {
        // A db::Error here does not fail the open; the identity stays recorded, so the index step
        // is not retried for that file in this process.
        EnsureAccountSetIndexes(conn);
    } catch (const db::Error &) {
    }
}

ConnectionPtr openCurrent()
{
    QString path, password;
    // A text with no Data Source= that starts with Provider= makes parsing fail, and that is
    // raised as the same error the engine gives for a file it cannot open.
    if (!ParseConnectionString(AccountSetConnectionString, &path, &password))
        throw db::Error(QStringLiteral("unable to open database file"));
    auto conn = std::make_unique<db::Connection>();
    conn->open(path, password);
    addMissingIndexesOnce(*conn, path);
    return conn;
}

} // namespace

// What a box says when the set could not be opened for a command.
const QString kCannotOpen = QStringLiteral("无法打开帐套文件！");

ConnectionPtr OpenClientConnection() { return openCurrent(); }

ConnectionPtr OpenConnection() { return openCurrent(); }

void OpenTransactionConnection(ConnectionPtr &conn)
{
    // The old connection is released first, so on failure conn is empty rather than still pointing
    // at the previous set.
    conn.reset();
    try {
        conn = openCurrent();
    } catch (const db::Error &e) {
        conn.reset();
        ReportFailure(kCannotOpen, e, ui::Icon::Information);
    }
}

bool ReopenSharedConnection()
{
    // Released before reopening, so a failed reopen leaves SharedConnection empty, which
    // SharedConnectionOpened later takes as the cue to try again.
    SharedConnection.reset();
    try {
        SharedConnection = OpenClientConnection();
        return true;
    } catch (const db::Error &e) {
        SharedConnection.reset();
        ReportFailure(kCannotOpen, e, ui::Icon::Warning);
        return false;
    }
}

quint64 AccountSetReplacements()
{
    QString path, password;
    // A blank path answers 0, the same as no replacement seen.
    if (!ParseConnectionString(AccountSetConnectionString, &path, &password) || path.trimmed().isEmpty())
        return 0;
    return db::pool::replacements(path);
}

QStringList NextTableIds(const QString &counterName, int count, QString *errorText)
{
    if (errorText)
        errorText->clear();
    // Counts below 1 return empty without opening a connection.
    if (count < 1)
        return {};
    ConnectionPtr conn;
    try {
        conn = OpenConnection();
    } catch (const db::Error &e) {
        if (errorText)
            *errorText = e.description();
        return {};
    }
    // The connection opened here is released when this returns, after the ids' transaction has
    // ended.
    return NextTableIds(*conn, counterName, count, errorText);
}

QStringList NextTableIds(db::Connection &conn, const QString &counterName, int count, QString *errorText)
{
    if (errorText)
        errorText->clear();
    if (count < 1)
        return {};
    try {
        conn.beginTrans();
        // Incrementing first and reading back in the same transaction makes the read return this
        // call's new top.
        const int changed = conn.execute(QStringLiteral("update aid set maxid=maxid+? where tablename=?"),
                                          {count, counterName});
        // A result other than exactly one changed row means no ids; errorText stays empty because
        // no exception occurred.
        if (changed != 1) {
            // No row (or, against the rules, several): nothing is handed out.
            conn.rollbackTrans();
            return {};
        }
        const QVariant last =
            conn.scalar(QStringLiteral("select max(maxid) from Aid where tablename=?"), {counterName});
        conn.commitTrans();
        if (!last.isValid() || last.isNull())
            return {};
        // Example: maxid was 41 and count is 3; the update makes it 44, and the loop yields 42, 43
        // and 44.
        const qlonglong top = last.toLongLong();
        QStringList ids;
        for (qlonglong id = top - count + 1; id <= top; ++id)
            ids << QString::number(id);
        return ids;
    } catch (const db::Error &e) {
        if (errorText)
            *errorText = e.description();
        // A rollback is tried only while a transaction is still open, and its own failure is
        // ignored, so errorText keeps the first error.
        if (conn.inTransaction()) {
            try {
                conn.rollbackTrans();
            } catch (const db::Error &) {
            }
        }
        return {};
    }
}

QString NextTableId(const QString &counterName, QString *errorText)
{
    const QStringList ids = NextTableIds(counterName, 1, errorText);
    return ids.isEmpty() ? QString() : ids.first();
}

void WriteSystemLog(const QString &moduleName, const QString &operation, const QString &userName,
                    ConnectionPtr &conn)
{
    const QString user = userName.isEmpty() ? CurrentUserName : userName;
    // An empty address or host name is stored as 未知, so those columns are never written empty.
    const QString ip = LocalIpAddress.isEmpty() ? QStringLiteral("未知") : LocalIpAddress;
    const QString computer = LocalHostName.isEmpty() ? QStringLiteral("未知") : LocalHostName;
    try {
        // A connection the caller holds is reused; otherwise one is opened here. Either way conn
        // is reset after the insert or after a failure.
        if (!conn)
            conn = OpenClientConnection();
        conn->execute(QStringLiteral("insert into System_log(ipaddress,username,module_name,operation,computer_name) "
                                     "values(?,?,?,?,?)"),
                      {ip, user, moduleName, operation, computer});
        conn.reset();
    } catch (const db::Error &e) {
        conn.reset();
        ReportFailure(QStringLiteral("无法写入操作日志！"), e, ui::Icon::Warning);
    }
}

QString GetLocalHostName()
{
    const QString name = net::localHostName();
    if (name.isEmpty()) {
        ui::MsgBox(QStringLiteral("无法获取主机名！"), ui::Buttons::Ok, ui::Icon::None);
        return QString();
    }
    return name;
}

QString GetHostIpAddress(const QString &hostName)
{
    // An empty hostName falls back to this computer's name; if that is also empty, two boxes
    // appear, one from GetLocalHostName and one here.
    QString name = hostName.isEmpty() ? GetLocalHostName() : hostName;
    if (name.isEmpty()) {
        ui::MsgBox(QStringLiteral("请输入一个主机名！"), ui::Buttons::Ok, ui::Icon::None);
        return QString();
    }
    const auto ip = net::resolveIpv4(name);
    // A name that does not resolve answers the loopback address, not empty text.
    return ip ? *ip : QStringLiteral("127.0.0.1");
}

// ---------------------------------------------------------------- error box

QString ErrorBoxText(const QString &procedureName, const QString &message, QWidget *ownerForm,
                     const QString &programName, bool appendErrorText, const QString &errorDescription)
{
    // Lines are separated by a bare carriage return, and the text starts with one; with no owner,
    // program X, procedure P, message M and error E it reads CR programe：X CR 过程或函数名：P CR M CR
    // 错误信息：E.
    const QChar cr(13);
    QString text(cr);
    if (ownerForm)
        text += QStringLiteral("窗体名：") + ownerForm->windowTitle() + cr;
    text += QStringLiteral("programe：") + (programName.isEmpty() ? ui::programName() : programName) + cr;
    if (!procedureName.isEmpty())
        text += QStringLiteral("过程或函数名：") + procedureName + cr;
    text += message;
    if (appendErrorText)
        text += cr + QStringLiteral("错误信息：") + errorDescription;
    return text;
}

void ShowErrorBox(const QString &procedureName, const QString &message, QWidget *ownerForm,
                  const QString &programName, bool appendErrorText, const QString &errorDescription)
{
    // The normal pointer is restored first, so the box never appears under the busy pointer.
    ShowNormalPointer();
    ui::MsgBox(ErrorBoxText(procedureName, message, ownerForm, programName, appendErrorText, errorDescription),
               ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("警告"));
}

db::Connection &SharedConnectionOpened()
{
    // Reopens only when the connection is absent or closed; ReopenSharedConnection has already
    // shown the box, so the throw only ends the caller's work.
    if ((!SharedConnection || !SharedConnection->isOpen()) && !ReopenSharedConnection())
        throw db::Error(kCannotOpen);
    return *SharedConnection;
}
