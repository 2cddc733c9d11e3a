#pragma once
// The amount fields of the balance windows: what a typed amount reads as.

#include <QString>

namespace balances {

// A typed amount as it is stored and shown. Full-width digits, point and
// minus sign (an input method's full-width mode) are read as the characters
// they stand for; leading and trailing blanks are dropped. Anything else
// that is not part of a plain decimal number (thousands separators,
// currency signs, units, an exponent) makes the text no amount.
struct AmountReading {
    bool ok = false;
    QString text;       // the amount as it is shown after saving
    double value = 0.0; // the amount stored; never -0
};
AmountReading ReadAmountText(const QString &typed);

// The refusal of a text that is no amount.
QString AmountRefusalText();

} // namespace balances
