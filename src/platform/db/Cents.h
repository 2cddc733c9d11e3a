#pragma once
// Amounts to whole cents.
//
// An amount is a double, but the user typed, and every list shows, its
// decimal text. 1.005 is held as 1.00499999999999989...; rounding that binary
// value gives 1.00 where the user expects 1.01. So rounding works on the
// value's decimal text to 15 significant digits (the form in which amounts
// are written and shown) and rounds half away from zero:
// 1.005 -> 1.01, 2.675 -> 2.68, 0.125 -> 0.13, -1.005 -> -1.01.
//
// Totals are kept in whole cents (an integer; CentsTotal), so adding and
// taking away amounts never leaves binary noise such as
// 2.77555756156289e-17 behind.
//
// Header only: the db layer's format(x,'0.00') and the posting rules share
// it, and every summary that shows money to two decimals uses it as well.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cmath>

namespace db {

namespace cents_detail {

// The value as at most 15 significant decimal digits: value =
// ±0.d1d2d3... × 10^pointAt, without trailing zeros. Zero has no digits.
struct Significant {
    bool negative = false;
    QByteArray digits;
    int pointAt = 0;
};

inline Significant significant15(double value)
{
    Significant s;
    if (value == 0.0 || !std::isfinite(value))
        return s;
    // "d.dddddddddddddde±x": correctly rounded and independent of the locale.
    const QByteArray e = QByteArray::number(value, 'e', 14);
    qsizetype i = 0;
    if (e.at(0) == '-') {
        s.negative = true;
        i = 1;
    }
    const qsizetype ePos = e.indexOf('e');
    for (qsizetype k = i; k < ePos; ++k) {
        if (e.at(k) != '.')
            s.digits.append(e.at(k));
    }
    s.pointAt = e.mid(ePos + 1).toInt() + 1;
    while (s.digits.endsWith('0'))
        s.digits.chop(1);
    return s;
}

// The plain decimal text of digits with the point after pointAt of them.
inline QString plainText(bool negative, const QByteArray &digits, int pointAt)
{
    if (digits.isEmpty())
        return QStringLiteral("0");
    QByteArray out;
    if (negative)
        out.append('-');
    if (pointAt <= 0) {
        out.append("0.");
        out.append(QByteArray(-pointAt, '0'));
        out.append(digits);
    } else if (pointAt >= digits.size()) {
        out.append(digits);
        out.append(QByteArray(pointAt - digits.size(), '0'));
    } else {
        out.append(digits.left(pointAt));
        out.append('.');
        out.append(digits.mid(pointAt));
    }
    return QString::fromLatin1(out);
}

// Beyond this many cents (10^18) an amount has no fraction left at 15
// significant digits and whole cents no longer fit the integer safely.
constexpr int kMaxPointAt = 16;

} // namespace cents_detail

// The value in whole cents: its 15-significant-digit decimal text rounded to
// two decimals, half away from zero. False (and cents untouched) for a value
// that is not finite or reaches 10^16, where cents stop fitting.
inline bool ToCents(double value, qint64 &cents)
{
    if (!std::isfinite(value))
        return false;
    const cents_detail::Significant s = cents_detail::significant15(value);
    if (s.digits.isEmpty()) {
        cents = 0;
        return true;
    }
    if (s.pointAt > cents_detail::kMaxPointAt)
        return false;
    // Digits up to the second decimal, then the first dropped digit decides.
    const int keep = s.pointAt + 2;
    qint64 whole = 0;
    for (int k = 0; k < keep; ++k)
        whole = whole * 10 + (k < s.digits.size() ? s.digits.at(k) - '0' : 0);
    const int next = keep >= 0 && keep < s.digits.size() ? s.digits.at(keep) - '0' : 0;
    if (next >= 5)
        ++whole;
    cents = s.negative ? -whole : whole;
    return true;
}

// Whole cents as the nearest double (1.01 for 101).
inline double CentsValue(qint64 cents) { return double(cents) / 100.0; }

// The value rounded to two decimals as ToCents rounds it. A value beyond
// ToCents' range has no fraction at 15 digits and comes back as it is.
inline double RoundToCents(double value)
{
    qint64 c = 0;
    return ToCents(value, c) ? CentsValue(c) : value;
}

// Whole cents as text with exactly two decimals ("1.01", "-0.50", "0.00").
inline QString CentsFixedText(qint64 cents)
{
    const quint64 magnitude = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
    QString text = QString::number(magnitude / 100) + QLatin1Char('.')
        + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return cents < 0 ? QLatin1Char('-') + text : text;
}

// Whole cents as general decimal text: no trailing zeros, no point for a
// whole amount ("12.5", "100", "0", "-0.05").
inline QString CentsGeneralText(qint64 cents)
{
    QString text = CentsFixedText(cents);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// The value in the format "0.00", rounded as ToCents rounds ("1.01" for
// 1.005; never "-0.00").
inline QString FormatCents(double value)
{
    qint64 c = 0;
    if (ToCents(value, c))
        return CentsFixedText(c);
    if (!std::isfinite(value))
        return QString::number(value, 'f', 2);
    const cents_detail::Significant s = cents_detail::significant15(value);
    return cents_detail::plainText(s.negative, s.digits, s.pointAt) + QStringLiteral(".00");
}

// General decimal text: at most 15 significant digits, no trailing zeros, a
// point as decimal separator, never an exponent and never "-0".
inline QString GeneralDecimalText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value, 'g', 15);
    const cents_detail::Significant s = cents_detail::significant15(value);
    return cents_detail::plainText(s.negative, s.digits, s.pointAt);
}

// A running total of amounts, each rounded to cents as it is added (the
// lists' "amount in the format 0.00, read back" sums), kept in whole cents.
// Amounts beyond ToCents' range carry the total over to plain doubles.
class CentsTotal {
public:
    void add(double amount)
    {
        qint64 c = 0;
        if (m_exact && ToCents(amount, c) && !addOverflows(c)) {
            m_cents += c;
            return;
        }
        if (m_exact) {
            m_exact = false;
            m_value = CentsValue(m_cents);
        }
        m_value += RoundToCents(amount);
    }
    double value() const { return m_exact ? CentsValue(m_cents) : m_value; }
    // "12.5", "0", "-3" (general decimal text).
    QString generalText() const { return m_exact ? CentsGeneralText(m_cents) : GeneralDecimalText(m_value); }
    // "12.50", "0.00" (the format "0.00").
    QString fixedText() const { return m_exact ? CentsFixedText(m_cents) : FormatCents(m_value); }

private:
    bool addOverflows(qint64 c) const
    {
        constexpr qint64 limit = 1000000000000000000LL; // 10^18 cents
        return (c > 0 && m_cents > limit - c) || (c < 0 && m_cents < -limit - c);
    }

    qint64 m_cents = 0;
    bool m_exact = true;
    double m_value = 0.0;
};

} // namespace db
