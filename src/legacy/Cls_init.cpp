/*
 * Ties the settings holder to the program-wide SystemConnection: its own connection object takes
 * only a connection string built from another connection's file and the database password, and
 * closing acts on the shared connection, not on its own.
 */
#include "legacy/Cls_init.h"

#include "platform/ui/MessageBox.h"
#include "startup/DatabasePassword.h"
#include "startup/UserCommand.h"

db::Connection *Cls_init::Connection() const
{
    return m_connection ? m_connection.get() : SystemConnection.get();
}

bool Cls_init::setConnection(const db::Connection *connection)
{
    if (!connection || connection->path().isEmpty())
        return false;
    if (!m_connection)
        m_connection = std::make_unique<db::Connection>();
    m_connectionString = BuildConnectionString(connection->path(), DatabasePassword());
    return true;
}

void Cls_init::sysColse()
{
    if (!SystemConnection || !SystemConnection->isOpen())
        return;
    try {
        SystemConnection->close();
        // Reached only when close returned, so a failed close keeps SystemConnection held and
        // reports the failure instead.
        SystemConnection.reset();
    } catch (const db::Error &e) {
        // Through the running command, if any: once for it.
        ReportFailure(QStringLiteral("无法关闭帐套！"), e, ui::Icon::Warning);
    }
}
