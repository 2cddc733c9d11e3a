/*
 * Formats a day for the lists as yyyy-MM-dd, and gives its weekday in the system locale's long
 * form.
 */
#include "statistics/DayTexts.h"

#include <QLocale>

namespace stats {

QString WeekdayName(const QDate &day)
{
    if (!day.isValid())
        return QString();
    return QLocale::system().dayName(day.dayOfWeek(), QLocale::LongFormat);
}

QString DayText(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace stats
