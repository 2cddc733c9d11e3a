#pragma once
// Named values a reusable control keeps with the window that places it.
// Names match regardless of letter case; a name that is absent reads as the
// default the reader gives, and a value equal to its default is not written.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace controls {

class PropertyBag {
public:
    // The value stored under name, or defValue when the bag holds no such name.
    QVariant ReadProperty(const QString &name, const QVariant &defValue = QVariant()) const;
    // Stores value under name. When defValue is valid and equal to value the
    // name is left out (and a value stored earlier under it is removed).
    void WriteProperty(const QString &name, const QVariant &value, const QVariant &defValue = QVariant());

    bool contains(const QString &name) const;
    void remove(const QString &name);
    void clear() { m_values.clear(); }
    bool isEmpty() const { return m_values.isEmpty(); }
    int count() const { return int(m_values.size()); }
    // Names in the order they were first written, spelt as written.
    QStringList names() const;

    // The bag as bytes (for a window's saved data) and back. fromBytes gives
    // an empty bag for unreadable bytes.
    QByteArray toBytes() const;
    static PropertyBag fromBytes(const QByteArray &bytes);

private:
    int indexOf(const QString &name) const;
    QList<QPair<QString, QVariant>> m_values;
};

} // namespace controls
