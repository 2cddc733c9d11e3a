#include "DayWindowFixture.h"

#include <QtTest>

using namespace fixture;

// The bookkeeping window on a set that holds two entries under one number,
// as an older writer left them: 删除记录 and 保存修改 on the row the user
// clicked act on that entry alone, in the set and in the list.
class DayWindowSameNumberTest : public QObject {
    Q_OBJECT

    // The list's rows as the screen shows them: 日期, 支出/收入, 金额, 备注.
    static QStringList shownRows(const DayWindow &d)
    {
        QStringList rows;
        for (int i = 0; i < d.rowCount(); ++i)
            rows << QStringList{d.row(i).text(0), d.row(i).text(1), d.row(i).text(4), d.row(i).text(5)}.join(
                        QLatin1Char('|'));
        return rows;
    }

    // The user's entries as stored: 日期, 支出/收入, 金额, 备注, by day.
    static QStringList storedRows(DayWindow &d)
    {
        QStringList rows;
        for (const auto &r : d.conn.query(QStringLiteral("select cw_date,inorout,je,bz from inandout where userid=2 "
                                                         "order by cw_date"))
                                 .rows())
            rows << QStringList{r.value(0).toString(), r.value(1).toString(), QString::number(r.value(2).toDouble()),
                                r.value(3).toString()}
                        .join(QLatin1Char('|'));
        return rows;
    }

    static double cash(DayWindow &d)
    {
        return d.conn.scalar(QStringLiteral("select jcje from qcjz where id=0 and userid=2")).toDouble();
    }

private slots:
    void init() { ui::testing::clearShown(); }

    // dupA (支出 10, 2024-11-01) and dupB (收入 20, 2024-11-02), both
    // numbered 50, listed by 全部. The user clicks dupA on the list and
    // deletes it, or types 15 and saves the change: the list and the set
    // lose or change dupA alone, the net total and cash move by dupA alone.
    void theClickedEntryAloneIsDeletedOrChanged_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("listAfter");
        QTest::addColumn<QStringList>("storedAfter");
        QTest::addColumn<QString>("sumAfter");
        QTest::addColumn<double>("cashMove");
        QTest::addColumn<QString>("message");
        QTest::newRow("删除记录") << "kdelete" << QStringList{"2024-11-02|收入|20.00|dupB"}
                              << QStringList{"2024-11-02|收入|20|dupB"} << "20" << 10.0 << "已成功删除！";
        QTest::newRow("保存修改") << "kedit"
                              << QStringList{"2024-11-01|支出|15|dupA", "2024-11-02|收入|20.00|dupB"}
                              << QStringList{"2024-11-01|支出|15|dupA", "2024-11-02|收入|20|dupB"} << "5" << -5.0
                              << "修改成功！";
    }
    void theClickedEntryAloneIsDeletedOrChanged()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, listAfter);
        QFETCH(QStringList, storedAfter);
        QFETCH(QString, sumAfter);
        QFETCH(double, cashMove);
        QFETCH(QString, message);

        DayWindow d;
        Entry dupA = d.entry(50, QDate(2024, 11, 1), QStringLiteral("expense"), 10);
        dupA.remark = QStringLiteral("dupA");
        Entry dupB = d.entry(50, QDate(2024, 11, 2), QStringLiteral("income"), 20);
        dupB.remark = QStringLiteral("dupB");
        d.add(dupA);
        d.add(dupB);
        d.open();
        d.action("m_all")->trigger();
        QCOMPARE(shownRows(d), (QStringList{"2024-11-01|支出|10.00|dupA", "2024-11-02|收入|20.00|dupB"}));
        QCOMPARE(d.sum(), QStringLiteral("10")); // income up, expense down
        const double cashBefore = cash(d);

        d.clickRow(0);
        QCOMPARE(d.selectedRows(), QList<int>{0});
        if (button == QLatin1String("kedit")) {
            QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QStringLiteral("10.00"));
            d.typeAmount(QStringLiteral("15"));
        }
        ui::testing::clearShown();
        ui::testing::queueAnswer(ui::Answer::Yes);
        d.pressButton(qPrintable(button));
        QCOMPARE(shownTexts().last(), message);

        QCOMPARE(shownRows(d), listAfter);
        QCOMPARE(d.listed(), QList<qlonglong>(listAfter.size(), 50));
        QCOMPARE(d.sum(), sumAfter);
        QCOMPARE(storedRows(d), storedAfter);
        QCOMPARE(cash(d), cashBefore + cashMove);
    }
};

QTEST_MAIN(DayWindowSameNumberTest)
#include "test_day_window_same_number.moc"
