#pragma once
// Holders of settings that nothing in the program fills: a database
// connection's settings, and one text per base category.

#include "startup/LoginState.h"

#include <QString>

class Cls_init {
public:
    bool IsReSetConnstring() const { return m_reset; }
    void setIsReSetConnstring(bool value) { m_reset = value; }
    QString Password() const { return m_password; }
    void setPassword(const QString &value) { m_password = value; }
    QString UserName() const { return m_userName; }
    void setUserName(const QString &value) { m_userName = value; }
    QString DatabaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &value) { m_databaseName = value; }
    QString Servername() const { return m_serverName; }
    void setServername(const QString &value) { m_serverName = value; }

    // The class's own connection object, or SystemConnection while it has
    // none (nullptr when that is absent too).
    db::Connection *Connection() const;
    // Writing takes the given connection's file as the connection string of
    // the class's own connection object (made on the first write, never
    // opened); the given connection is not kept. A connection without a
    // file is refused (false).
    bool setConnection(const db::Connection *connection);
    // The connection string of the class's own connection object.
    QString ConnectionString() const { return m_connectionString; }

    // Closes and releases SystemConnection when it is open.
    void sysColse();

private:
    bool m_reset = false;
    QString m_password, m_userName, m_databaseName, m_serverName;
    ConnectionPtr m_connection;
    QString m_connectionString;
};

// One text per base category, cash and one further entry.
class qkbBaseProject {
public:
#define ZF_TEXT_FIELD(Name, member)                                                                                   \
    QString Name() const { return member; }                                                                          \
    void set##Name(const QString &value) { member = value; }
    ZF_TEXT_FIELD(Gdzc, m_gdzc)
    ZF_TEXT_FIELD(Sr, m_sr)
    ZF_TEXT_FIELD(Zc, m_zc)
    ZF_TEXT_FIELD(Yfzk, m_yfzk)
    ZF_TEXT_FIELD(Tzsy, m_tzsy)
    ZF_TEXT_FIELD(Tz, m_tz)
    ZF_TEXT_FIELD(Yhck, m_yhck)
    ZF_TEXT_FIELD(Xj, m_xj)
    ZF_TEXT_FIELD(Yszk, m_yszk)
#undef ZF_TEXT_FIELD

private:
    QString m_gdzc, m_sr, m_zc, m_yfzk, m_tzsy, m_tz, m_yhck, m_xj, m_yszk;
};
