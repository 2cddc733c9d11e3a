#pragma once
// The login state: which account set is open, its connection string, the
// shared connection and the logged-in user. One set of globals, read and
// written on the user-interface thread only.

#include "platform/db/Database.h"

#include <QMap>
#include <QString>
#include <memory>

class yanlanFrm;

using ConnectionPtr = std::unique_ptr<db::Connection>;

// One top-level category of the logged-in user.
class firstProject {
public:
    QString ID() const { return m_id; }
    void setID(const QString &vData) { m_id = vData; }
    QString projectName() const { return m_name; }
    void setProjectName(const QString &vData) { m_name = vData; }

private:
    QString m_id;
    QString m_name;
};

// The record returned by TestDatabaseOpen.
struct DatabaseOpenResult {
    bool Succeeded = false;
    QString ConnectionString;
    QString ErrorText;
};

extern QString AccountSetPath;
extern QString AccountSetConnectionString;
extern ConnectionPtr SharedConnection;
// A connection of the start-up module that nothing in the running program
// opens; only the connection-settings holder reads and closes it.
extern ConnectionPtr SystemConnection;
extern QString CurrentUserId;
extern QString CurrentUserName;
extern QString LoginPassword;
extern QMap<QString, firstProject> TopCategories;
extern QString LocalIpAddress;
extern QString LocalHostName;

// The one shared yanlanFrm, made on first use and released by ReleaseGridHelper.
yanlanFrm *GridHelper();
void ReleaseGridHelper();

// Clears the whole login state and closes the shared connection (tests and
// start-up use it).
void ResetLoginState();
