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
// An amount is stored as a number, but an older writer left some as text
// ("1.005元", "12.345abc"). Every reader takes such a text for the number it
// begins with (StoredAmount), and the db layer's amount_cents() applies the
// same reading in SQL, so every list, summary and workbook counts it alike.
//
// Header only: the db layer's format(x,'0.00') and the posting rules share
// it, and every summary that shows money to two decimals uses it as well.

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>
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

// The number that a text begins with (leading blanks skipped, reading stops at
// the first character that cannot continue the number; 0 when none). An
// exponent is read as part of it, "E" or "D" as the old Val read one, with an
// optional sign and at least one digit ("2.5e-17", "1e3abc" gives 1000).
inline double LeadingNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const auto isDigit = [&](qsizetype k) { return k < n && text[k].unicode() >= '0' && text[k].unicode() <= '9'; };
    QByteArray number;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        if (text[i] == QLatin1Char('-'))
            number.append('-');
        ++i;
    }
    bool digits = false;
    number.append('0'); // so that ".5" and "-.5" read
    for (; isDigit(i); ++i, digits = true)
        number.append(char(text[i].unicode()));
    if (i < n && text[i] == QLatin1Char('.')) {
        number.append('.');
        for (++i; isDigit(i); ++i, digits = true)
            number.append(char(text[i].unicode()));
        if (number.endsWith('.'))
            number.chop(1);
    }
    if (!digits)
        return 0.0;
    if (i < n) {
        const QChar marker = text[i].toUpper();
        qsizetype k = i + 1;
        if (k < n && (text[k] == QLatin1Char('-') || text[k] == QLatin1Char('+')))
            ++k;
        if ((marker == QLatin1Char('E') || marker == QLatin1Char('D')) && isDigit(k)) {
            number.append('e');
            for (qsizetype m = i + 1; m < k; ++m)
                number.append(char(text[m].unicode()));
            for (; isDigit(k); ++k)
                number.append(char(text[k].unicode()));
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    // A number beyond the range of a double has no value to give.
    return ok && std::isfinite(value) ? value : 0.0;
}

// An amount as stored: a number as it is, a text by the number it begins
// with ("1.005元" is 1.005), null as 0. Bytes read as the text they hold.
inline double StoredAmount(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return LeadingNumber(value.toString());
    case QMetaType::QByteArray:
        return LeadingNumber(QString::fromUtf8(value.toByteArray()));
    default:
        return value.toDouble();
    }
}

// The amount in whole cents as ToCents rounds it, found without writing its
// decimal text when it is whole cents already: when value is the double
// nearest to r/100 for an integer r of at most 14 digits, r/100 is value's
// 15-digit decimal text, so r is what ToCents gives.
inline bool AmountCents(double value, qint64 &cents)
{
    if (std::abs(value) < 1e12) {
        const double r = std::round(value * 100.0);
        if (r / 100.0 == value) {
            cents = qint64(r);
            return true;
        }
    }
    return ToCents(value, cents);
}

// A money figure: a sum of amounts, each rounded to cents as it is added
// (the lists' "amount in the format 0.00, read back" sums). It is kept in
// whole cents (an integer) while it stays within 10^18 cents either way, the
// range of ToCents. An amount or a sum beyond that carries the figure over to
// a plain double, shown by its 15 significant digits: a figure is never put
// into an integer past that range, so however large an amount another tool
// stored, it shows with its own sign.
class CentsTotal {
public:
    // Whole cents beyond this either way leave the integer.
    static constexpr qint64 kMaxCents = 1000000000000000000LL; // 10^18

    CentsTotal() = default;
    // A figure of whole cents.
    static CentsTotal ofCents(qint64 cents)
    {
        CentsTotal t;
        t.addCents(cents);
        return t;
    }
    // A figure in cents as the engine gives it (amount_cents, cents_sum): an
    // integer is whole cents; a real is one beyond whole cents' range (a
    // whole one within it is taken as whole cents); null is 0.
    static CentsTotal ofEngineCents(const QVariant &cents)
    {
        switch (cents.metaType().id()) {
        case QMetaType::UnknownType:
            return {};
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::ULongLong:
            return ofCents(cents.toLongLong());
        default:
            return ofEngineCents(cents.toDouble());
        }
    }
    static CentsTotal ofEngineCents(double cents)
    {
        if (std::isfinite(cents) && cents == std::trunc(cents) && std::abs(cents) <= double(kMaxCents))
            return ofCents(qint64(cents));
        CentsTotal t;
        t.m_exact = false;
        t.m_value = cents / 100.0;
        return t;
    }

    void add(double amount)
    {
        qint64 c = 0;
        if (m_exact && ToCents(amount, c) && !addOverflows(c)) {
            m_cents += c;
            return;
        }
        leaveCents();
        m_value += RoundToCents(amount);
    }
    void addCents(qint64 cents)
    {
        if (m_exact && cents >= -kMaxCents && cents <= kMaxCents && !addOverflows(cents)) {
            m_cents += cents;
            return;
        }
        leaveCents();
        m_value += double(cents) / 100.0;
    }
    CentsTotal &operator+=(const CentsTotal &other)
    {
        if (other.m_exact)
            addCents(other.m_cents);
        else {
            leaveCents();
            m_value += other.m_value;
        }
        return *this;
    }
    CentsTotal operator-() const
    {
        CentsTotal t = *this;
        t.m_cents = -t.m_cents; // within ±kMaxCents, so never the lowest integer
        t.m_value = -t.m_value;
        return t;
    }
    CentsTotal &operator-=(const CentsTotal &other) { return *this += -other; }
    friend CentsTotal operator+(CentsTotal a, const CentsTotal &b) { return a += b; }
    friend CentsTotal operator-(CentsTotal a, const CentsTotal &b) { return a -= b; }

    // Whether the figure is whole cents, and those cents.
    bool isExact() const { return m_exact; }
    qint64 cents() const { return m_cents; }
    double value() const { return m_exact ? CentsValue(m_cents) : m_value; }
    // The figure in cents as the engine takes it: an integer while it is
    // whole cents, else a real.
    QVariant engineCents() const { return m_exact ? QVariant(m_cents) : QVariant(m_value * 100.0); }
    // "12.5", "0", "-3" (general decimal text). A figure kept as a double
    // is rounded to cents first, as its "0.00" text is: one that came back
    // near zero after huge terms may carry digits below a cent.
    QString generalText() const
    {
        return m_exact ? CentsGeneralText(m_cents) : GeneralDecimalText(RoundToCents(m_value) + 0.0);
    }
    // "12.50", "0.00" (the format "0.00").
    QString fixedText() const { return m_exact ? CentsFixedText(m_cents) : FormatCents(m_value); }

private:
    bool addOverflows(qint64 c) const
    {
        return (c > 0 && m_cents > kMaxCents - c) || (c < 0 && m_cents < -kMaxCents - c);
    }
    void leaveCents()
    {
        if (!m_exact)
            return;
        m_exact = false;
        m_value = CentsValue(m_cents);
    }

    qint64 m_cents = 0;
    bool m_exact = true;
    double m_value = 0.0;
};

} // namespace db
