/*
 * Turns a typed amount into the text and value that get stored. Full-width digits, point and minus
 * are mapped to half-width and outer blanks are trimmed. The text must then pass both posting's
 * amount-text check and the numeric-field limits before ok is set.
 */
#include "balances/AmountField.h"

#include "posting/AmountLimits.h"
#include "posting/PostingRules.h"
#include "startup/KeyFilters.h"


namespace balances {

namespace {

// Full-width digits, point and minus sign as their half-width characters.
QString halfWidthNumber(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // Full-width digits map by their offset from U+FF10, so U+FF13 becomes '0' + 3, which is
        // '3'.
        if (u >= 0xFF10 && u <= 0xFF19)
            c = QChar(u'0' + (u - 0xFF10));
        else if (u == 0xFF0E)
            c = QLatin1Char('.');
        else if (u == 0xFF0D)
            c = QLatin1Char('-');
    }
    return out;
}


} // namespace

AmountReading ReadAmountText(const QString &typed)
{
    AmountReading r;
    const QString text = halfWidthNumber(typed).trimmed();
    // A refusal returns r unchanged: ok false, empty text, value 0.
    if (!posting::IsAmountText(text) || !FitsNumericField(text, posting::kAmountLength, posting::kAmountDecimals))
        return r;
    r.ok = true;
    r.text = text;
    r.value = posting::AmountValue(text) + 0.0; // -0 is stored as 0
    return r;
}

QString AmountRefusalText()
{
    // The amount field's own limits (12 and 3).
    return QStringLiteral("金额只能填写不超过%1位的数字（可带负号和一个小数点，小数最多%2位），请重新填写！")
        .arg(posting::kAmountLength)
        .arg(posting::kAmountDecimals);
}

} // namespace balances
