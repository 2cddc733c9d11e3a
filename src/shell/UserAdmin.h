#pragma once
// User operations of an account set: adding a user with his starting rows,
// deleting him with all his rows, renaming him, saving his menu rights and
// changing a password. Every operation that writes more than one statement
// runs in one transaction on a connection of its own; db::Error reports a
// failure after the transaction has been rolled back.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

// A user operation found, inside its transaction, that the user's id no
// longer carries the name the editor showed (another program renamed or
// deleted the user, or an older copy of the set was written over it in place
// and the id was given to another user since); nothing was written. Its
// description says so.
class UserNotAsShown : public db::Error {
public:
    UserNotAsShown();
};

class UserAdmin {
public:
    // True when another user of that name exists (letter case ignored).
    // exceptName (the user's own old name) does not count as taken.
    static bool NameTaken(db::Connection &conn, const QString &name, const QString &exceptName = QString());

    // Adds a user: draws his id from counter "user1", then writes in one
    // transaction his user1 row (password stored as a salted hash), his
    // balance rows and his seven top categories copied from qcjz_base. He gets
    // no rights: rows an older set holds under his name are removed. Returns the new id as text. name and password are trimmed.
    static QString AddUser(const QString &name, const QString &password);

    // Number of entries the user has recorded.
    static int EntryCount(db::Connection &conn, const QString &userId);

    // Deletes the user's rows from user1, qcjz, user_power (by name),
    // inandout, usernote, myyh and project_IDtable in one transaction, then
    // logs "[name ]被超级用户删除" under "删除用户". Throws UserNotAsShown
    // when the id is not stored with that name.
    static void DeleteUser(const QString &userId, const QString &userName);

    // Gives the user userId, shown as oldName, a new name in user1 and
    // user_power in one transaction, then logs "[old ]被超级用户修改为[new]"
    // under "用户". Throws UserNotAsShown when the id is not stored with
    // oldName.
    static void RenameUser(const QString &userId, const QString &oldName, const QString &newName);

    // Replaces the rights of the user userId, shown as userName, with the
    // given menu command names in one transaction. Throws UserNotAsShown when
    // the id is not stored with that name.
    static void SaveRights(const QString &userId, const QString &userName, const QStringList &powers);

    // The user's rights that still stand in the menu model (power values,
    // trimmed), in the order the rights views tick them.
    static QStringList GrantedRights(db::Connection &conn, const QString &userName);

    enum class PasswordChange { Changed, WrongOldPassword, ConfirmationDiffers };
    // Changes the password of the user with that id: the old password must
    // match the stored hash, the new one must equal its confirmation (both
    // trimmed). Only on Changed is anything written.
    static PasswordChange ChangePassword(const QString &userId, const QString &oldPassword,
                                         const QString &newPassword, const QString &confirmation);

    // True when the user id is the logged-in user's.
    static bool IsLoggedInUser(const QString &userId);
};

// The shared connection, opened first when it is closed (the editor and the
// rights view read through it). Throws db::Error.
db::Connection &SharedReadConnection();
