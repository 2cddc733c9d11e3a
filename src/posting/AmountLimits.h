#pragma once
// The limits of the entry panel's amount field (金额), which its key filter
// holds: at most 12 characters, at most 3 of them after the point (so at
// most 9 before it, a minus sign included). The posting engine refuses an
// amount beyond them, however it reached the field, so that every amount
// posted fits the sums and the lists.

#include <QString>

namespace posting {

inline constexpr short kAmountLength = 12;
inline constexpr short kAmountDecimals = 3;

// Whether an amount text (blanks around it dropped) stays within the field's
// limits: at most kAmountLength - kAmountDecimals characters before the
// point, at most kAmountDecimals after it, at most kAmountLength in all.
inline bool AmountWithinLimits(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    const qsizetype before = point < 0 ? t.size() : point;
    const qsizetype after = point < 0 ? 0 : t.size() - point - 1;
    return t.size() <= kAmountLength && before <= kAmountLength - kAmountDecimals && after <= kAmountDecimals;
}

} // namespace posting
