#include "statistics/Cents.h"

#include "posting/PostingRules.h"

#include <QLocale>
#include <cmath>

namespace stats {

QString CentsText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value, 'f', 2);
    const bool negative = value < 0;
    // d.dddddddddddddde±x: the 15 significant digits of the value.
    const QString sci = QString::number(std::fabs(value), 'e', 14);
    const int e = sci.indexOf(QLatin1Char('e'));
    QString digits = sci.left(e);
    digits.remove(QLatin1Char('.'));
    const int exponent = sci.mid(e + 1).toInt();
    // How many of those digits make up the whole number of cents.
    const int keep = exponent + 3;
    if (keep > 18)
        return QString::number(value, 'f', 2); // beyond any household's sums
    qulonglong cents = 0;
    bool up = false;
    if (keep > 0) {
        for (int i = 0; i < keep; ++i)
            cents = cents * 10 + (i < digits.size() ? digits.at(i).unicode() - '0' : 0);
        up = keep < digits.size() && digits.at(keep).unicode() >= '5';
    } else if (keep == 0) {
        up = digits.at(0).unicode() >= '5';
    }
    if (up)
        ++cents;
    QString text = QString::number(cents / 100) + QLatin1Char('.')
                   + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    if (negative && cents != 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

double Cents(double value) { return QLocale::c().toDouble(CentsText(value)); }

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
