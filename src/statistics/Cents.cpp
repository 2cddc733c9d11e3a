/*
 * Forwards the statistics' amount texts to the shared cents format and posting's leading-number
 * reader.
 */
#include "statistics/Cents.h"

#include "platform/db/Cents.h"
#include "posting/PostingRules.h"

namespace stats {

QString CentsText(double value) { return db::FormatCents(value); }

double LeadingValue(const QString &text) { return posting::LeadingNumber(text); }

} // namespace stats
