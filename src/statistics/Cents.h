#pragma once
// Amount texts of the statistics: the "0.00" text of a sum and the plain
// number text of a day's sum.

#include <QString>

namespace stats {

// The "0.00" text of a value, as the database's format(…,'0.00') gives it
// (the shared rounding of amounts to cents: the value's 15-significant-digit
// decimal text rounded half away from zero; never "-0.00").
QString CentsText(double value);
// The same rounding, read back as a number.
double Cents(double value);
// Plain number text: at most 15 significant digits, no trailing zeros ("0"
// for zero).
QString PlainNumberText(double value);
// The number a text begins with (leading blanks skipped; 0 when none).
double LeadingValue(const QString &text);

} // namespace stats
