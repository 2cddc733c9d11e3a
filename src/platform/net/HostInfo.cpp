/*
 * Gives the host name and its first IPv4 address from Qt's host lookup, unless a test has set
 * replacement functions, which answer instead until reset clears both.
 */
#include "platform/net/HostInfo.h"

#include <QHostAddress>
#include <QHostInfo>

namespace net {

namespace {
std::function<QString()> g_nameSource;
std::function<std::optional<QString>(const QString &)> g_resolver;
} // namespace

QString localHostName()
{
    if (g_nameSource)
        return g_nameSource();
    return QHostInfo::localHostName();
}

std::optional<QString> resolveIpv4(const QString &hostName)
{
    if (g_resolver)
        return g_resolver(hostName);
    // The lookup blocks until the name resolves or fails; any error gives nullopt.
    const QHostInfo info = QHostInfo::fromName(hostName);
    if (info.error() != QHostInfo::NoError)
        return std::nullopt;
    // Addresses are checked in the lookup's order, and IPv6 ones are skipped.
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    return std::nullopt;
}

namespace testing {
void setHostNameSource(std::function<QString()> source) { g_nameSource = std::move(source); }
void setResolver(std::function<std::optional<QString>(const QString &)> resolver) { g_resolver = std::move(resolver); }
void reset()
{
    g_nameSource = nullptr;
    g_resolver = nullptr;
}
} // namespace testing

} // namespace net
