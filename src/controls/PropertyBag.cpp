/*
 * An ordered list of name and value pairs, searched linearly with names compared without regard to
 * letter case. Reading, writing, contains and remove all find their entry through indexOf. toBytes
 * writes a marker, the pair count and each pair with QDataStream; fromBytes reads them back in the
 * same order.
 */
#include "controls/PropertyBag.h"

#include <QDataStream>
#include <QIODevice>

namespace controls {

namespace {
constexpr quint32 kMagic = 0x5A465042; // "ZFPB"
}

int PropertyBag::indexOf(const QString &name) const
{
    for (int i = 0; i < m_values.size(); ++i)
        if (m_values[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    // -1 means absent, which ReadProperty turns into the caller's default.
    return -1;
}

QVariant PropertyBag::ReadProperty(const QString &name, const QVariant &defValue) const
{
    const int i = indexOf(name);
    return i < 0 ? defValue : m_values[i].second;
}

void PropertyBag::WriteProperty(const QString &name, const QVariant &value, const QVariant &defValue)
{
    const int i = indexOf(name);
    // An invalid defValue turns this check off, so such writes always store. For example,
    // WriteProperty("X", 5, 5) stores nothing and drops any earlier "x".
    if (defValue.isValid() && value == defValue) {
        if (i >= 0)
            m_values.removeAt(i);
        return;
    }
    if (i >= 0)
        m_values[i].second = value;
    else
        m_values.append({name, value});
}

bool PropertyBag::contains(const QString &name) const { return indexOf(name) >= 0; }

void PropertyBag::remove(const QString &name)
{
    const int i = indexOf(name);
    if (i >= 0)
        m_values.removeAt(i);
}

QStringList PropertyBag::names() const
{
    QStringList out;
    for (const auto &p : m_values)
        out << p.first;
    return out;
}

QByteArray PropertyBag::toBytes() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << qint32(m_values.size());
    for (const auto &p : m_values)
        out << p.first << p.second;
    return bytes;
}

PropertyBag PropertyBag::fromBytes(const QByteArray &bytes)
{
    PropertyBag bag;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    qint32 n = 0;
    in >> magic >> n;
    // A stream error, the wrong marker or a negative count gives an empty bag, never a partly read
    // one.
    if (in.status() != QDataStream::Ok || magic != kMagic || n < 0)
        return {};
    for (qint32 i = 0; i < n; ++i) {
        QString name;
        QVariant value;
        in >> name >> value;
        // A failure partway through the pairs also discards the pairs already read.
        if (in.status() != QDataStream::Ok)
            return {};
        bag.m_values.append({name, value});
    }
    return bag;
}

} // namespace controls
