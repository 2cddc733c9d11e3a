#pragma once
// A per-user stand-in for the registry: keys below numbered root keys, key
// paths separated by backslashes and matched without regard to case, one
// default text value per key and named text values. One store in the
// settings folder holds every root; nothing is machine-wide.

#include <QString>
#include <QStringList>

namespace settings::registry {

using Handle = quint32;
constexpr Handle ClassesRoot = 0x80000000u;
constexpr Handle CurrentUser = 0x80000001u;
constexpr Handle LocalMachine = 0x80000002u;
constexpr Handle Users = 0x80000003u;
constexpr Handle CurrentConfig = 0x80000005u;

enum class Status {
    Ok,
    InvalidHandle, // not a root key
    NotFound,      // no such key or value
    HasSubKeys,    // a key with sub-keys is not deleted
    InvalidName,   // an empty key path where a key is needed
    StoreFailed,   // the store could not be read or written
};

bool isRootKey(Handle handle);

// Creates the key and any missing key above it; Ok when it already exists.
Status createKey(Handle root, const QString &path);
// Sets the default value of the key, creating the key when missing.
Status setDefaultValue(Handle root, const QString &path, const QString &text);
// The default value of an existing key (empty when never set).
Status defaultValue(Handle root, const QString &path, QString *text);
// Deletes a key that has no sub-keys.
Status deleteKey(Handle root, const QString &path);
bool keyExists(Handle root, const QString &path);

// Named values of an existing key (setValue creates the key).
Status setValue(Handle root, const QString &path, const QString &name, const QString &text);
Status value(Handle root, const QString &path, const QString &name, QString *text);
Status deleteValue(Handle root, const QString &path, const QString &name);

// A short Chinese reason for a status.
QString statusText(Status status);

// The store's file (below settings::storeFolder()).
QString storeFile();

} // namespace settings::registry
