/*
 * Turns a calculator key caption and the amount field's current text into the field's new text,
 * keeping a running value, a pending operator and two entry flags between presses. press() picks
 * the handler by caption. The operator keys and = fold the field's number into the accumulator
 * through apply(). apply() clears everything with a message when the divisor is zero or when
 * figureText() cannot render the result. Digit entry restarts after any operator, = or Clear, and
 * after that goes through the same numeric key filter as typing.
 */
#include "bookkeeping/PocketCalculator.h"

#include "posting/AmountLimits.h"
#include "posting/PostingRules.h"
#include "startup/KeyFilters.h"

#include <cmath>

namespace {
const QString kZeroDivisor = QStringLiteral("除数不能为0！！！");
const QString kOutOfRange = QStringLiteral("计算结果超出范围！！！");

using posting::kAmountDecimals;
using posting::kAmountLength;

bool isBinary(const QString &op)
{
    return op == QLatin1String("+") || op == QLatin1String("-") || op == QLatin1String("*")
        || op == QLatin1String("/");
}
} // namespace

QString PocketCalculator::figureText(double value)
{
    // Beyond this the field cannot hold the figure whatever its decimals.
    if (!std::isfinite(value) || std::fabs(value) >= 1e12)
        return QString();
    // Fewer decimals shorten the text, so a large value that overflows the field at full precision
    // may still fit with fewer decimals; the first length that fits wins.
    for (int decimals = kAmountDecimals; decimals >= 0; --decimals) {
        QString s = QString::number(value, 'f', decimals);
        // Trailing zeros are trimmed only after a point, so an integer like "100" keeps its zeros;
        // 2.5 becomes "2.500", then "2.5".
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
        // Rounding a tiny negative gives a signed zero: -0.0001 becomes "-0.000", then "-0.", then
        // "-0", and is shown as "0".
        if (s == QLatin1String("-0"))
            s = QStringLiteral("0");
        if (FitsNumericField(s, kAmountLength, kAmountDecimals))
            return s;
    }
    return QString();
}

PocketCalculator::Result PocketCalculator::press(const QString &key, const QString &field)
{
    // A single digit or a point goes to digit(); every other caption is compared whole.
    if (key.size() == 1 && ((key[0] >= QLatin1Char('0') && key[0] <= QLatin1Char('9')) || key[0] == QLatin1Char('.')))
        return digit(key, field);
    if (isBinary(key))
        return operatorKey(key, field);
    if (key == QLatin1String("="))
        return equals(field);
    if (key == QLatin1String("+/-"))
        return negate(field);
    if (key == QStringLiteral("←"))
        return backspace(field);
    if (key == QLatin1String("Clear"))
        return clear();
    // An unknown caption leaves the field and the state as they were.
    return {field, {}};
}

PocketCalculator::Result PocketCalculator::digit(const QString &key, const QString &field)
{
    // A second point in the same number is dropped.
    if (key == QLatin1String(".") && field.contains(QLatin1Char('.')))
        return {field, {}};
    // The first key of a new entry, including the first press ever, replaces the field's text
    // instead of appending to it, even when that text is longer than the field allows.
    if (!m_entryStarted) {
        m_entryStarted = true;
        return {key, {}};
    }
    // The field's limits hold as they do for typing.
    short code = KeyAsciiOf(key.at(0));
    // The filter sets the code to 0 when it refuses the key for the field's current trimmed text,
    // so its length and decimal limits apply here too.
    NumericKeyFilter(code, field.trimmed(), kAmountLength, kAmountDecimals);
    if (code == 0)
        return {field, {}};
    return {field + key, {}};
}

PocketCalculator::Result PocketCalculator::clear(const QString &message)
{
    // Resets all state; the message is empty unless a refusal passed one.
    m_accumulator = 0.0;
    m_operator.clear();
    m_entryStarted = false;
    m_operatorPressed = false;
    return {QString(), message};
}

bool PocketCalculator::apply(const QString &field, Result &refused)
{
    const double v = posting::LeadingNumber(field);
    double r;
    if (m_operator == QLatin1String("+")) {
        r = m_accumulator + v;
    } else if (m_operator == QLatin1String("-")) {
        r = m_accumulator - v;
    } else if (m_operator == QLatin1String("*")) {
        r = m_accumulator * v;
    } else {
        // Only reached for "/", since both callers check isBinary() first.
        if (v == 0.0) {
            refused = clear(kZeroDivisor);
            return false;
        }
        r = m_accumulator / v;
    }
    // The result is kept only if it can be shown; otherwise the refusal clears the accumulator
    // rather than keeping the previous value.
    if (figureText(r).isEmpty()) {
        refused = clear(kOutOfRange);
        return false;
    }
    m_accumulator = r;
    return true;
}

PocketCalculator::Result PocketCalculator::operatorKey(const QString &op, const QString &field)
{
    m_entryStarted = false;
    Result shown{field, {}};
    // Chaining without precedence: for 2 + 3 *, the "*" applies the pending "+" to get 5 and shows
    // "5", then "*" waits. With no pending binary operator (first press, or after =), the field's
    // number becomes the accumulator.
    if (isBinary(m_operator)) {
        Result refused;
        if (!apply(field, refused))
            return refused;
        shown.field = figureText(m_accumulator);
    } else {
        m_accumulator = posting::LeadingNumber(field);
    }
    m_operator = op;
    // Blocks backspace from here until = or Clear.
    m_operatorPressed = true;
    return shown;
}

PocketCalculator::Result PocketCalculator::equals(const QString &field)
{
    m_entryStarted = false;
    // With nothing pending, = only records itself, so the next operator starts from the field's
    // number.
    if (!isBinary(m_operator)) {
        m_operator = QStringLiteral("=");
        return {field, {}};
    }
    Result refused;
    if (!apply(field, refused))
        return refused;
    m_operator = QStringLiteral("=");
    m_operatorPressed = false;
    return {figureText(m_accumulator), {}};
}

PocketCalculator::Result PocketCalculator::negate(const QString &field)
{
    // Marks the entry as started, so a following digit appends to the negated text instead of
    // replacing it.
    m_entryStarted = true;
    const QString t = field.trimmed();
    // Toggles a leading minus; an empty field becomes "-".
    const QString negated = t.startsWith(QLatin1Char('-')) ? t.mid(1) : QStringLiteral("-") + t;
    // A sign that takes the field past its limits is ignored, as typing it.
    if (!FitsNumericField(negated, kAmountLength, kAmountDecimals))
        return {field, {}};
    return {negated, {}};
}

PocketCalculator::Result PocketCalculator::backspace(const QString &field)
{
    if (m_operatorPressed || field.trimmed().isEmpty())
        return {field, {}};
    return {field.left(field.size() - 1), {}};
}
