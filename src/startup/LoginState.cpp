/*
 * Defines the login-state globals and keeps one yanlanFrm. GridHelper makes it lazily and
 * ReleaseGridHelper destroys it. ResetLoginState empties every global and releases that helper
 * too.
 */
#include "startup/LoginState.h"

#include "startup/yanlanFrm.h"

QString AccountSetPath;
QString AccountSetConnectionString;
ConnectionPtr SharedConnection;
ConnectionPtr SystemConnection;
QString CurrentUserId;
QString CurrentUserName;
QString LoginPassword;
QMap<QString, firstProject> TopCategories;
QString LocalIpAddress;
QString LocalHostName;

namespace {
std::unique_ptr<yanlanFrm> g_gridHelper;
}

yanlanFrm *GridHelper()
{
    // A released helper is made anew on the next call, so a returned pointer stays valid only
    // until ReleaseGridHelper or ResetLoginState.
    if (!g_gridHelper)
        g_gridHelper = std::make_unique<yanlanFrm>();
    return g_gridHelper.get();
}

void ReleaseGridHelper() { g_gridHelper.reset(); }

void ResetLoginState()
{
    SharedConnection.reset();
    SystemConnection.reset();
    AccountSetPath.clear();
    AccountSetConnectionString.clear();
    CurrentUserId.clear();
    CurrentUserName.clear();
    LoginPassword.clear();
    TopCategories.clear();
    LocalIpAddress.clear();
    LocalHostName.clear();
    ReleaseGridHelper();
}
