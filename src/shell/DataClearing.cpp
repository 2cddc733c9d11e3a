/*
 * Empties bookkeeping entries through runCleared: a delete and a balance reset run in one
 * transaction on a connection opened for the call, so on a database error neither takes effect.
 */
#include "shell/DataClearing.h"

#include "startup/Connections.h"
#include "startup/LoginState.h"

namespace {
bool runCleared(const QString &deleteSql, const QString &resetSql, const db::Params &params, QString *error)
{
    ConnectionPtr conn;
    try {
        conn = OpenConnection();
        conn->beginTrans();
        conn->execute(deleteSql, params);
        conn->execute(resetSql, params);
        conn->commitTrans();
        conn.reset();
        return true;
    } catch (const db::Error &e) {
        // conn is still null when OpenConnection itself threw; a failing rollback is swallowed so
        // that the first error's text is the one reported.
        if (conn && conn->isOpen() && conn->inTransaction()) {
            try {
                conn->rollbackTrans();
            } catch (const db::Error &) {
            }
        }
        conn.reset();
        if (error)
            *error = e.description();
        return false;
    }
}
} // namespace

bool ClearAllEntries(QString *error)
{
    return runCleared(QStringLiteral("delete from inandout"), QStringLiteral("update qcjz set jcje=qcje"), {},
                      error);
}

bool ClearUserEntries(const QString &userId, QString *error)
{
    // toLongLong gives 0 for an id that is not a number.
    return runCleared(QStringLiteral("delete from inandout where userid=?"),
                      QStringLiteral("update qcjz set jcje=qcje where userid=?"), {userId.toLongLong()}, error);
}
