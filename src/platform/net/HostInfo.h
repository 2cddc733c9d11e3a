#pragma once
// This computer's host name and IPv4 address.

#include <QString>
#include <functional>
#include <optional>

namespace net {

// The host name, or the empty text when it cannot be read.
QString localHostName();

// The first IPv4 address that the name resolves to, as dotted decimal text;
// std::nullopt when the name does not resolve to any IPv4 address.
std::optional<QString> resolveIpv4(const QString &hostName);

namespace testing {
// Replaces the platform for tests: the host name and the resolver.
void setHostNameSource(std::function<QString()> source);
void setResolver(std::function<std::optional<QString>(const QString &)> resolver);
void reset();
} // namespace testing

} // namespace net
