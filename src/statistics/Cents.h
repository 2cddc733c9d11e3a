#pragma once
// Amount texts of the statistics: the "0.00" text of an amount, and the
// number a cell's text holds.

#include <QString>

namespace stats {

// The "0.00" text of a value, as the database's format(…,'0.00') gives it
// (the shared rounding of amounts to cents: the value's 15-significant-digit
// decimal text rounded half away from zero; never "-0.00").
QString CentsText(double value);
// The number a text begins with (leading blanks skipped; 0 when none).
double LeadingValue(const QString &text);

} // namespace stats
