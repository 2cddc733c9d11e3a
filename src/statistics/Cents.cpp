#include "statistics/Cents.h"

#include "platform/db/Cents.h"
#include "posting/PostingRules.h"


namespace stats {

QString CentsText(double value) { return db::FormatCents(value); }

double Cents(double value) { return db::RoundToCents(value); }

QString PlainNumberText(double value) { return posting::DecimalText(value); }

double LeadingValue(const QString &text) { return posting::LeadingNumber(text); }

QString WeekdayName(const QDate &day)
{
    static const char *const names[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    if (!day.isValid())
        return QString();
    return QString::fromUtf8(names[day.dayOfWeek() - 1]);
}

QString DayText(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace stats
