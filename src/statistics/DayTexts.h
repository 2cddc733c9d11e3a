#pragma once
// Texts of days: the day as the lists show it and its weekday as the
// system's regional settings spell it. The bookkeeping window and the
// statistics show the same day the same way.

#include <QDate>
#include <QString>

namespace stats {

// The weekday of a day in the system's regional settings (QLocale::system()),
// long form: 星期一 under a Chinese time locale, Monday under an English one.
// Empty for an invalid day.
QString WeekdayName(const QDate &day);
// A day as the lists show it: yyyy-MM-dd.
QString DayText(const QDate &day);

} // namespace stats
