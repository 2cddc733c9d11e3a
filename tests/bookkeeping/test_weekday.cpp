// The weekday of a day as the bookkeeping window shows it beside its date
// picker and as the daily summary lists it: the same text, spelled as the
// system's time locale spells it. CTest runs this program under an English
// and under a Chinese time locale (LC_TIME, with LC_ALL unset).

#include "DayWindowFixture.h"
#include "bookkeeping/BookkeepingData.h"
#include "statistics/DayTexts.h"
#include "statistics/StatisticsEngine.h"

#include <QtTest>

using namespace fixture;

class WeekdayTest : public QObject {
    Q_OBJECT

    // Monday … Sunday as the time locale of the environment spells them;
    // empty when the environment names no locale this test knows.
    static QStringList expectedNames()
    {
        QByteArray time = qgetenv("LC_ALL");
        if (time.isEmpty())
            time = qgetenv("LC_TIME");
        if (time.startsWith("zh"))
            return {QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"), QStringLiteral("星期四"),
                    QStringLiteral("星期五"), QStringLiteral("星期六"), QStringLiteral("星期日")};
        if (time.startsWith("en") || time.startsWith("C"))
            return {QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                    QStringLiteral("Thursday"), QStringLiteral("Friday"), QStringLiteral("Saturday"),
                    QStringLiteral("Sunday")};
        return {};
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!expectedNames().isEmpty(), "run with LC_TIME (or LC_ALL) naming an English or Chinese locale");
    }

    void windowAndDailySummaryAgree_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("weekday"); // 1 = Monday
        QTest::newRow("wednesday") << QDate(2023, 11, 1) << 3;
        QTest::newRow("leap day") << QDate(2024, 2, 29) << 4;
        QTest::newRow("sunday") << QDate(2022, 6, 5) << 7;
        QTest::newRow("new year") << QDate(2000, 1, 1) << 6;
    }

    void windowAndDailySummaryAgree()
    {
        QFETCH(QDate, day);
        QFETCH(int, weekday);
        DayWindow d;
        d.add(d.entry(1, day, QStringLiteral("expense"), 5));
        d.open();
        d.get<QDateEdit>("DTPicker1")->setDate(day);
        const QString shownByWindow = d.get<QLabel>("Lbl_week")->text();

        const stats::DayTable t = stats::StatisticsEngine(d.conn, 2).dailySummary(day, day);
        QString listedBySummary = QStringLiteral("<no row>");
        for (const QStringList &row : t.rows) {
            if (row.value(0) == stats::DayText(day))
                listedBySummary = row.last();
        }
        QCOMPARE(t.captions.last(), QStringLiteral("星期"));
        QCOMPARE(listedBySummary, shownByWindow);
        QCOMPARE(shownByWindow, expectedNames().at(weekday - 1));
        QCOMPARE(stats::WeekdayName(day), shownByWindow);
    }

    void noDayNoWeekday() { QCOMPARE(stats::WeekdayName(QDate()), QString()); }
};

QTEST_MAIN(WeekdayTest)
#include "test_weekday.moc"
