/*
 * Carries out the user operations on the account set's tables. Each multi-statement write runs
 * through inTransaction, so a thrown db::Error leaves none of its statements applied. Operations
 * on an existing user first confirm, through requireAsShown, that the id still carries the name
 * the editor displayed. Ids arrive as text and are parsed by idValue before any statement runs.
 * NameTaken, EntryCount and GrantedRights read through the connection the caller passes.
 * ChangePassword opens a client connection of its own and writes one statement. DeleteUser and
 * RenameUser write their log only after their transaction has committed.
 */
#include "shell/UserAdmin.h"

#include "startup/AccountSet.h"
#include "startup/Connections.h"
#include "startup/LoginState.h"

namespace {

// Trims, then parses the whole text as an integer, so " 42 " gives 42. Empty text, "4.2" or
// letters throw db::Error naming the text as given, before any SQL runs.
qlonglong idValue(const QString &userId)
{
    bool ok = false;
    const qlonglong id = userId.trimmed().toLongLong(&ok);
    if (!ok)
        throw db::Error(QStringLiteral("无效的用户编号：%1").arg(userId));
    return id;
}

// Runs work inside one transaction on a connection of its own; any failure
// rolls everything back and is passed on.
template <typename Work>
void inTransaction(Work work)
{
    ConnectionPtr conn = OpenConnection();
    conn->beginTrans();
    try {
        work(*conn);
        conn->commitTrans();
    } catch (...) {
        // A rollback is attempted only while a transaction is still open. A failing rollback is
        // swallowed so that the bare throw passes on the original failure rather than the
        // rollback's.
        if (conn->inTransaction()) {
            try {
                conn->rollbackTrans();
            } catch (const db::Error &) {
            }
        }
        throw;
    }
}

// Checks, inside the transaction, that the user id still carries the name
// the editor showed.
void requireAsShown(db::Connection &conn, qlonglong id, const QString &shownName)
{
    // Exactly one row must come back, and its trimmed name must equal the trimmed shown name.
    // QString comparison is case-sensitive, so "Tom" against "tom" throws too. No row, or a
    // different name, throws before the caller's first write.
    const db::Recordset rs = conn.query(QStringLiteral("select username1 from user1 where id=?"), {id});
    if (rs.RecordCount() != 1 || rs.value(0, 0).toString().trimmed() != shownName.trimmed())
        throw UserNotAsShown();
}

} // namespace

UserNotAsShown::UserNotAsShown()
    : db::Error(QStringLiteral("该用户已被其他程序修改或删除，用户列表已重新读取，请核对后重新操作！"))
{
}

db::Connection &SharedReadConnection()
{
    // A new connection is opened only when none exists or the old one has closed; otherwise every
    // call returns the same connection object.
    if (!SharedConnection || !SharedConnection->isOpen())
        SharedConnection = OpenClientConnection();
    return *SharedConnection;
}

bool UserAdmin::NameTaken(db::Connection &conn, const QString &name, const QString &exceptName)
{
    const QString wanted = name.trimmed();
    // A null exceptName (the default) checks the name alone. A non-null one, even empty, excludes
    // rows stored under it. For example, RenameUser from "Tom" to "Tom" runs "username1='Tom' and
    // username1<>'Tom'", finds no row, and the name is not taken.
    if (exceptName.isNull())
        return conn.query(QStringLiteral("select id from user1 where username1 = ?"), {wanted}).RecordCount() > 0;
    return conn
               .query(QStringLiteral("select id from user1 where username1 = ? and username1 <> ?"),
                      {wanted, exceptName.trimmed()})
               .RecordCount()
           > 0;
}

QString UserAdmin::AddUser(const QString &name, const QString &password)
{
    const QString userName = name.trimmed();
    // The empty-name check comes before the counter is drawn, so a blank name uses up no id.
    if (userName.isEmpty())
        throw db::Error(QStringLiteral("用户名不能为空！"));
    // Hashing takes a moment and needs no lock: done before the id is drawn.
    const QString hash = HashUserPassword(password.trimmed());
    QString idError;
    // NextTableId signals failure with empty text. The reason it gives in idError is appended
    // after a colon only when it is non-empty.
    const QString newId = NextTableId(QStringLiteral("user1"), &idError);
    if (newId.isEmpty())
        throw db::Error(QStringLiteral("无法取得新的用户编号（计数器 user1）")
                        + (idError.isEmpty() ? QString() : QStringLiteral("：") + idError));
    // This one id is written in all three inserts, and its text is what the caller gets back.
    const qlonglong id = newId.toLongLong();
    inTransaction([&](db::Connection &conn) {
        // Checked again under the write lock, so two programs cannot add the
        // same name at once.
        if (NameTaken(conn, userName))
            throw db::Error(QStringLiteral("此用户已存在！"));
        // Rights an older set left under this name (a user of that name
        // deleted by a program that kept his rights) are not the new user's.
        conn.execute(QStringLiteral("delete from user_power where username1=?"), {userName});
        conn.execute(QStringLiteral("insert into user1(id,username1,password1) values(?,?,?)"), {id, userName, hash});
        // Starting balance rows: one for each qcjz_base row with blnqcjz=1, taking that row's
        // sub_id as its id and the new user's id as userid.
        conn.execute(QStringLiteral("insert into qcjz(id,project,userid) select sub_id,project_name,? "
                                    "from qcjz_base where blnqcjz=1"),
                     {id});
        // Each qcjz_base row with sub_id>0 becomes a top category with parentid 0 for this user.
        // These parentid=0 rows are the ones pass::refillTopCategories reads at login.
        conn.execute(QStringLiteral("insert into project_IDtable(parentid,sub_id,project_name,tag,order1,userid) "
                                    "select 0,sub_id,project_name,tag,order1,? from qcjz_base where sub_id>0"),
                     {id});
    });
    return newId;
}

int UserAdmin::EntryCount(db::Connection &conn, const QString &userId)
{
    // A non-numeric id throws from idValue before the count query runs.
    return conn.scalar(QStringLiteral("select count(*) from inandout where userid=?"), {idValue(userId)}).toInt();
}

void UserAdmin::DeleteUser(const QString &userId, const QString &userName)
{
    const qlonglong id = idValue(userId);
    const QString name = userName.trimmed();
    inTransaction([&](db::Connection &conn) {
        requireAsShown(conn, id, name);
        conn.execute(QStringLiteral("delete from user1 where id=?"), {id});
        conn.execute(QStringLiteral("delete from qcjz where userid=?"), {id});
        // user_power is keyed by name and every other table by id, which is why the name was
        // confirmed against the id first.
        conn.execute(QStringLiteral("delete from user_power where username1=?"), {name});
        conn.execute(QStringLiteral("delete from inandout where userid=?"), {id});
        conn.execute(QStringLiteral("delete from userNote where userid=?"), {id});
        conn.execute(QStringLiteral("delete from myyh where userid=?"), {id});
        conn.execute(QStringLiteral("delete from project_IDtable where userid=?"), {id});
    });
    ConnectionPtr none;
    // Reached only after a commit, because a failure inside the transaction throws past this call,
    // so a failed delete is never logged.
    WriteSystemLog(QStringLiteral("删除用户"), QStringLiteral("[") + name + QStringLiteral(" ]被超级用户删除"), QString(),
                   none);
}

void UserAdmin::RenameUser(const QString &userId, const QString &oldName, const QString &newName)
{
    const qlonglong id = idValue(userId);
    const QString from = oldName.trimmed();
    const QString to = newName.trimmed();
    // A blank new name is refused before any transaction is opened.
    if (to.isEmpty())
        throw db::Error(QStringLiteral("请输入新的用户名！"));
    inTransaction([&](db::Connection &conn) {
        // Identity is confirmed first. The collision check then excludes the user's own old name,
        // so a rename that keeps the name passes.
        requireAsShown(conn, id, from);
        if (NameTaken(conn, to, from))
            throw db::Error(QStringLiteral("此用户已存在！"));
        conn.execute(QStringLiteral("update user1 set username1=? where id=?"), {to, id});
        // Rights follow the name because user_power is keyed by username1. Both updates share the
        // transaction, so the user and his rights are never left under different names.
        conn.execute(QStringLiteral("update user_power set username1=? where username1=?"), {to, from});
    });
    ConnectionPtr none;
    WriteSystemLog(QStringLiteral("用户"),
                   QStringLiteral("[") + from + QStringLiteral(" ]被超级用户修改为[") + to + QStringLiteral("]"), QString(),
                   none);
}

void UserAdmin::SaveRights(const QString &userId, const QString &userName, const QStringList &powers)
{
    const qlonglong id = idValue(userId);
    const QString name = userName.trimmed();
    inTransaction([&](db::Connection &conn) {
        requireAsShown(conn, id, name);
        // Delete-then-insert replaces the whole set, so an empty powers list leaves the user with
        // no rights. Each entry is trimmed and inserted as one row.
        conn.execute(QStringLiteral("delete from user_power where username1=?"), {name});
        for (const QString &power : powers)
            conn.execute(QStringLiteral("insert into user_power(username1,power) values(?,?)"), {name, power.trimmed()});
    });
}

QStringList UserAdmin::GrantedRights(db::Connection &conn, const QString &userName)
{
    // The inner join keeps only rights whose power matches a menu_bak m_name. Ordering by the
    // first four characters of m_name groups the rights by that prefix.
    const db::Recordset rs = conn.query(QStringLiteral("select a.power,b.m_caption from user_power a inner join menu_bak b "
                                                       "on a.power=b.m_name where username1=? order by substr(b.m_name,1,4)"),
                                        {userName.trimmed()});
    QStringList powers;
    for (int i = 0; i < rs.RecordCount(); ++i)
        powers << rs.value(i, 0).toString().trimmed();
    return powers;
}

UserAdmin::PasswordChange UserAdmin::ChangePassword(const QString &userId, const QString &oldPassword,
                                                    const QString &newPassword, const QString &confirmation)
{
    const qlonglong id = idValue(userId);
    ConnectionPtr conn = OpenClientConnection();
    const db::Recordset rs = conn->query(QStringLiteral("select password1 from user1 where id=?"), {id});
    if (rs.RecordCount() == 0)
        throw db::Error(QStringLiteral("找不到当前用户（编号 %1）").arg(id));
    // The old password is checked first, so a wrong old password is reported even when the
    // confirmation also differs. Nothing is written on either early return.
    if (!VerifyUserPassword(rs.value(0, 0).toString(), oldPassword.trimmed()))
        return PasswordChange::WrongOldPassword;
    if (newPassword.trimmed() != confirmation.trimmed())
        return PasswordChange::ConfirmationDiffers;
    const QString hash = HashUserPassword(newPassword.trimmed());
    // Anything other than exactly one updated row, for example the user removed since the read, is
    // reported as a missing user.
    if (conn->execute(QStringLiteral("update user1 set password1=? where id=?"), {hash, id}) != 1)
        throw db::Error(QStringLiteral("找不到当前用户（编号 %1）").arg(id));
    return PasswordChange::Changed;
}

bool UserAdmin::IsLoggedInUser(const QString &userId)
{
    // Both sides are trimmed. An empty CurrentUserId never matches, not even an empty userId.
    return !CurrentUserId.trimmed().isEmpty() && CurrentUserId.trimmed() == userId.trimmed();
}
