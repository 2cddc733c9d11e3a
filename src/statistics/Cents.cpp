#include "statistics/Cents.h"

#include "platform/db/Cents.h"
#include "posting/PostingRules.h"

namespace stats {

QString CentsText(double value) { return db::FormatCents(value); }

double Cents(double value) { return db::RoundToCents(value); }

QString PlainNumberText(double value) { return posting::DecimalText(value); }

double LeadingValue(const QString &text) { return posting::LeadingNumber(text); }

} // namespace stats
