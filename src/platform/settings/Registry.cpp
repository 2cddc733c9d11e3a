/*
 * Keeps a registry-style tree of keys and string values in a JSON file, one top-level object per
 * root handle named by the handle in hex. Every public call goes through apply: it checks the
 * root, loads the whole file, walks the backslash-separated path to the key (creating missing keys
 * when asked), runs a change on it, and for writing calls saves the whole file back. Names match
 * without regard to letter case because keys and values are stored under lower-cased names, each
 * keeping a spelling in "name". No state is kept between calls; each reads the file afresh.
 */
#include "platform/settings/Registry.h"

#include "platform/settings/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <functional>

namespace settings::registry {

namespace {

// A key is a JSON object: "name" (as first written), optional "default",
// "values" (lower-cased name -> {name, data}) and "keys" (lower-cased name ->
// key).
const QString kName = QStringLiteral("name");
const QString kDefault = QStringLiteral("default");
const QString kValues = QStringLiteral("values");
const QString kKeys = QStringLiteral("keys");
const QString kData = QStringLiteral("data");

// Empty parts are dropped, so "\A\\B\" and "A\B" name the same key, and an empty path names the
// root key itself.
QStringList splitPath(const QString &path)
{
    QStringList parts;
    for (const QString &p : path.split(QLatin1Char('\\')))
        if (!p.isEmpty())
            parts << p;
    return parts;
}

// Lower-case hex digits without a prefix.
QString rootName(Handle root) { return QString::number(root, 16); }

// A missing file is an empty store; an unreadable file or one that is not a JSON object fails,
// which apply reports as StoreFailed.
bool load(QJsonObject *store)
{
    QFile f(storeFile());
    if (!f.exists()) {
        *store = QJsonObject();
        return true;
    }
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    *store = doc.object();
    return true;
}

bool save(const QJsonObject &store)
{
    // QSaveFile writes a temporary file and replaces the store only on commit, so a failed write
    // leaves the previous store intact.
    QDir().mkpath(QFileInfo(storeFile()).absolutePath());
    QSaveFile f(storeFile());
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QJsonDocument(store).toJson(QJsonDocument::Indented));
    return f.commit();
}

// Walks to the key of the path; with create, makes the missing keys. Calls
// change on the key and writes the changed path back into parent objects.
// Returns NotFound when a key is missing and create is false.
Status walk(QJsonObject &key, const QStringList &parts, int index, bool create,
            const std::function<Status(QJsonObject &)> &change)
{
    if (index == parts.size())
        return change(key);
    // QJsonObject holds values, not references: child and children are copies that must be put
    // back into key after the recursion.
    QJsonObject children = key.value(kKeys).toObject();
    const QString lower = parts[index].toLower();
    QJsonObject child;
    if (children.contains(lower)) {
        child = children.value(lower).toObject();
    } else {
        // Read-only lookups never create anything.
        if (!create)
            return Status::NotFound;
        // A new key keeps the spelling first given; later spellings find it through the
        // lower-cased name without changing it.
        child.insert(kName, parts[index]);
    }
    const Status s = walk(child, parts, index + 1, create, change);
    // On any failure nothing is written back, so keys created along the path are discarded with
    // it.
    if (s == Status::Ok) {
        children.insert(lower, child);
        key.insert(kKeys, children);
    }
    return s;
}

// Runs change on the key of root\path inside a loaded store, saving it when
// write is true and the change succeeded.
Status apply(Handle root, const QString &path, bool create, bool write,
             const std::function<Status(QJsonObject &)> &change)
{
    if (!isRootKey(root))
        return Status::InvalidHandle;
    QJsonObject store;
    if (!load(&store))
        return Status::StoreFailed;
    QJsonObject rootKey = store.value(rootName(root)).toObject();
    const Status s = walk(rootKey, splitPath(path), 0, create, change);
    // Reads and failed changes return without saving.
    if (s != Status::Ok || !write)
        return s;
    store.insert(rootName(root), rootKey);
    return save(store) ? Status::Ok : Status::StoreFailed;
}

} // namespace

QString storeFile() { return storeFolder() + QStringLiteral("/registry.json"); }

bool isRootKey(Handle handle)
{
    return handle == ClassesRoot || handle == CurrentUser || handle == LocalMachine || handle == Users
        || handle == CurrentConfig;
}

Status createKey(Handle root, const QString &path)
{
    // The change does nothing; creating the missing keys on the path is the work, and an existing
    // key still triggers a save of the unchanged store.
    return apply(root, path, true, true, [](QJsonObject &) { return Status::Ok; });
}

Status setDefaultValue(Handle root, const QString &path, const QString &text)
{
    return apply(root, path, true, true, [&](QJsonObject &key) {
        key.insert(kDefault, text);
        return Status::Ok;
    });
}

Status defaultValue(Handle root, const QString &path, QString *text)
{
    // An existing key without a default yields empty text and Ok.
    return apply(root, path, false, false, [&](QJsonObject &key) {
        if (text)
            *text = key.value(kDefault).toString();
        return Status::Ok;
    });
}

bool keyExists(Handle root, const QString &path)
{
    // Any failure, including an unreadable store or an invalid root, reads as false.
    return apply(root, path, false, false, [](QJsonObject &) { return Status::Ok; }) == Status::Ok;
}

Status deleteKey(Handle root, const QString &path)
{
    QStringList parts = splitPath(path);
    // Deleting the root key itself is refused, as an invalid name for a root handle or an invalid
    // handle otherwise.
    if (parts.isEmpty())
        return isRootKey(root) ? Status::InvalidName : Status::InvalidHandle;
    const QString last = parts.takeLast().toLower();
    // Walks to the parent key and removes the last part from its children.
    return apply(root, parts.join(QLatin1Char('\\')), false, true, [&](QJsonObject &parent) {
        QJsonObject children = parent.value(kKeys).toObject();
        if (!children.contains(last))
            return Status::NotFound;
        // Only sub-keys block deletion; a key's values are removed with it.
        if (!children.value(last).toObject().value(kKeys).toObject().isEmpty())
            return Status::HasSubKeys;
        children.remove(last);
        parent.insert(kKeys, children);
        return Status::Ok;
    });
}

Status setValue(Handle root, const QString &path, const QString &name, const QString &text)
{
    return apply(root, path, true, true, [&](QJsonObject &key) {
        QJsonObject values = key.value(kValues).toObject();
        // Overwrites any value of that name, and unlike keys the stored spelling becomes the
        // latest one given.
        values.insert(name.toLower(), QJsonObject{{kName, name}, {kData, text}});
        key.insert(kValues, values);
        return Status::Ok;
    });
}

Status value(Handle root, const QString &path, const QString &name, QString *text)
{
    return apply(root, path, false, false, [&](QJsonObject &key) {
        const QJsonObject values = key.value(kValues).toObject();
        if (!values.contains(name.toLower()))
            return Status::NotFound;
        if (text)
            *text = values.value(name.toLower()).toObject().value(kData).toString();
        return Status::Ok;
    });
}

Status deleteValue(Handle root, const QString &path, const QString &name)
{
    return apply(root, path, false, true, [&](QJsonObject &key) {
        QJsonObject values = key.value(kValues).toObject();
        if (!values.contains(name.toLower()))
            return Status::NotFound;
        values.remove(name.toLower());
        key.insert(kValues, values);
        return Status::Ok;
    });
}

// Any status outside the listed cases yields an empty string.
QString statusText(Status status)
{
    switch (status) {
    case Status::Ok:
        return QStringLiteral("操作成功完成。");
    case Status::InvalidHandle:
        return QStringLiteral("句柄无效。");
    case Status::NotFound:
        return QStringLiteral("系统找不到指定的注册表项或值。");
    case Status::HasSubKeys:
        return QStringLiteral("该注册表项还有子项，不能删除。");
    case Status::InvalidName:
        return QStringLiteral("注册表项名称无效。");
    case Status::StoreFailed:
        return QStringLiteral("无法读写设置存储文件。");
    }
    return QString();
}

} // namespace settings::registry
