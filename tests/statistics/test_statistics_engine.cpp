// The figures of the three summaries on two users' books posted through the
// posting engine: by category (with a category's entries), by day and by
// month, and the rounding of sums to cents.

#include "StatisticsFixture.h"
#include "startup/AccountSetSums.h"
#include "statistics/Cents.h"
#include "statistics/StatisticsEngine.h"

#include <QtTest>

using namespace stats;

namespace {
// The November 2023 period that most tests summarise; the fixture's entries for user 2 fall on its
// days 1, 3, 8 and 15.
const QDate kFrom(2023, 11, 1);
const QDate kTo(2023, 11, 30);

// Builds a summary row key from a category id, so k(7) gives "k7", the key of 支出's row; the
// top-level kinds are keyed by the fixed ids 1 to 7.
QString k(qlonglong id) { return QStringLiteral("k%1").arg(id); }
} // namespace

// Checks the figures StatisticsEngine computes from the fixture's books for user 2, whose
// categories are named in m_books->w, and for user 3.
class StatisticsEngineTest : public QObject {
    Q_OBJECT

private:
    // Owned here and rebuilt for every test, so one test's inserts, deletes or dropped tables
    // never reach the next.
    std::unique_ptr<statfix::Books> m_books;
    db::Connection m_conn;

    // Each call makes a new engine on the shared connection for one user id, so the engine sees
    // every change a test made through m_conn before the call.
    StatisticsEngine engine(qlonglong user) { return StatisticsEngine(m_conn, user); }

private slots:
    void init()
    {
        m_books = std::make_unique<statfix::Books>();
        m_conn = m_books->open();
    }
    // The connection is closed before the books that own its file are released.
    void cleanup()
    {
        m_conn.close();
        m_books.reset();
    }

    // Halves round away from zero on either sign, and a negative value that rounds to zero shows
    // as "0.00" with no minus. 2.345, stored as a double just under the half, must still give
    // 2.35.
    void centsRoundHalvesAwayFromZero_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("two decimals") << 4.69 << "4.69";
        // 4.692 + 0.004 is 4.696, which rounds up to 4.70.
        QTest::newRow("third decimal up") << 4.692 + 0.004 << "4.70";
        QTest::newRow("half") << 2.345 << "2.35";
        QTest::newRow("negative half") << -2.345 << "-2.35";
        QTest::newRow("half of a cent") << 0.005 << "0.01";
        QTest::newRow("below half a cent, negative") << -0.004 << "0.00";
        QTest::newRow("tiny") << 1e-20 << "0.00";
        QTest::newRow("sum with binary noise") << 1504.695 << "1504.70";
        QTest::newRow("large") << 123456789.005 << "123456789.01";
        QTest::newRow("zero") << 0.0 << "0.00";
        QTest::newRow("whole") << 8000.0 << "8000.00";
    }
    void centsRoundHalvesAwayFromZero()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(CentsText(value), text);
    }

    // Rows come in a fixed order, each kind followed by its categories. Text and amount are
    // indented four spaces per level below the first. A parent with a 存款 or 借出 style pair holds
    // the first child minus the second. For example 招行 is 300 - 1500 = -1200, 小王 is 800 - 300 =
    // 500 and 投资收益 is 35.50 - 10.25 = 25.25. 支出 adds its children: 4.70 + 1500 = 1504.70.
    void summaryByCategory()
    {
        const statfix::WangMing &w = m_books->w;
        struct Row {
            QString key, text, amount;
            bool leaf;
            int level;
        };
        // The indents of levels 2 and 3.
        const QString s4(4, QLatin1Char(' ')), s8(8, QLatin1Char(' '));
        const QList<Row> expected = {
            {k(4), "银行存款", "-1000.00", false, 1},
            {k(w.zhaohang.id), s4 + "招行", s4 + "-1200.00", false, 2},
            {k(w.zhaohang.deposit.id), s8 + "存款", s8 + "300.00", true, 3},
            {k(w.zhaohang.withdrawal.id), s8 + "取款", s8 + "1500.00", true, 3},
            {k(w.jiaotong.id), s4 + "交通 银行", s4 + "200.00", false, 2},
            {k(w.jiaotong.deposit.id), s8 + "存款", s8 + "200.00", true, 3},
            {k(w.jiaotong.withdrawal.id), s8 + "取款", s8 + "0.00", true, 3},
            {k(6), "应收帐款", "500.00", false, 1},
            {k(w.person.id), s4 + "小王", s4 + "500.00", false, 2},
            {k(w.lend.id), s8 + "借出", s8 + "800.00", true, 3},
            {k(w.back.id), s8 + "归还我方", s8 + "300.00", true, 3},
            {k(5), "应付帐款", "600.00", false, 1},
            {k(w.creditor.id), s4 + "老李", s4 + "600.00", false, 2},
            {k(w.borrow.id), s8 + "借入", s8 + "1000.00", true, 3},
            {k(w.repay.id), s8 + "归还对方", s8 + "400.00", true, 3},
            {k(2), "收入", "8000.00", false, 1},
            {k(w.salary.id), s4 + "薪水", s4 + "8000.00", true, 2},
            {k(7), "支出", "1504.70", false, 1},
            {k(w.food.id), s4 + "饮食", s4 + "4.70", false, 2},
            {k(w.breakfast.id), s8 + "早餐", s8 + "4.70", true, 3},
            {k(w.rent.id), s4 + "房租", s4 + "1500.00", true, 2},
            {k(1), "投资", "450.00", false, 1},
            {k(w.bond.id), s4 + "债券", s4 + "450.00", false, 2},
            {k(w.add.id), s8 + "增加投资", s8 + "600.00", true, 3},
            {k(w.reduce.id), s8 + "减少投资", s8 + "150.00", true, 3},
            {k(3), "投资收益", "25.25", false, 1},
            {k(w.twin.id), s4 + "债券", s4 + "25.25", false, 2},
            {k(w.gain.id), s8 + "盈利", s8 + "35.50", true, 3},
            {k(w.loss.id), s8 + "亏损", s8 + "10.25", true, 3},
        };
        const QList<SummaryRow> rows = engine(2).categorySummary(kFrom, kTo);
        QCOMPARE(rows.size(), expected.size());
        for (int i = 0; i < rows.size(); ++i) {
            const QString where = QStringLiteral("row %1").arg(i);
            QVERIFY2(rows[i].key == expected[i].key, qPrintable(where + " key " + rows[i].key));
            QVERIFY2(rows[i].text == expected[i].text, qPrintable(where + " text " + rows[i].text));
            QVERIFY2(rows[i].amount == expected[i].amount, qPrintable(where + " amount " + rows[i].amount));
            QVERIFY2(rows[i].leaf == expected[i].leaf, qPrintable(where + " leaf"));
            QVERIFY2(rows[i].level == expected[i].level, qPrintable(where + " level"));
            // Every row of user 2 is coloured, since each of its kinds has categories.
            QVERIFY(rows[i].coloured);
        }
    }

    // For user 3, a kind with no categories gives one uncoloured, non-leaf row with an empty
    // amount, kept in the kind order. The list holds only that user's categories, never user 2's.
    void kindsWithoutCategoriesStandAlone()
    {
        const QList<SummaryRow> rows = engine(3).categorySummary(kFrom, kTo);
        QStringList plain;
        for (const SummaryRow &r : rows) {
            if (!r.coloured) {
                plain << r.text;
                QVERIFY(r.amount.isEmpty());
                QVERIFY(!r.leaf);
            }
        }
        QCOMPARE(plain, (QStringList{"应付帐款", "投资", "投资收益"}));
        // Only 赵丽's own categories and entries.
        QStringList texts;
        for (const SummaryRow &r : rows)
            texts << r.text.trimmed() + "=" + r.amount.trimmed();
        QCOMPARE(texts, (QStringList{"银行存款=-50.00", "工行=-50.00", "存款=0.00", "取款=50.00",
                                     "应收帐款=90.00", "小张=90.00", "借出=90.00", "归还我方=0.00", "应付帐款=",
                                     "收入=3000.00", "工资=3000.00", "支出=62.50", "餐饮=62.50", "投资=",
                                     "投资收益="}));
    }

    // With no entries in the period the rows stay, 29 as for November, each showing 0.00. A
    // reversed period, first day after the last, gives the same.
    void periodWithoutEntriesShowsZeros()
    {
        const QList<SummaryRow> rows = engine(2).categorySummary(QDate(2023, 12, 1), QDate(2023, 12, 31));
        QCOMPARE(rows.size(), 29);
        for (const SummaryRow &r : rows)
            QCOMPARE(r.amount.trimmed(), QStringLiteral("0.00"));
        // A first day after the last: the same.
        for (const SummaryRow &r : engine(2).categorySummary(kTo, kFrom))
            QCOMPARE(r.amount.trimmed(), QStringLiteral("0.00"));
    }

    // The entry has parentid 7 and subid set to 饮食 itself, with 5 as the amount. 支出 grows from
    // 1504.70 to 1509.70 while 饮食 keeps the 4.70 of its children.
    void ownEntriesOfAParentLeaveItsRow()
    {
        // An entry posted on 饮食 before it had children counts in 支出 (by
        // parent) but not in 饮食's own row.
        m_conn.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,userid) "
                                      "values(9999,'2023-11-20','支出',7,?,5,2)"),
                       {m_books->w.food.id});
        const QList<SummaryRow> rows = engine(2).categorySummary(kFrom, kTo);
        QHash<QString, QString> byKey;
        for (const SummaryRow &r : rows)
            byKey[r.key] = r.amount.trimmed();
        QCOMPARE(byKey[k(7)], QStringLiteral("1509.70"));
        QCOMPARE(byKey[k(m_books->w.food.id)], QStringLiteral("4.70"));
    }

    // A category's detail lists its entries and ends with a 合计 row with an empty date; two
    // breakfasts of 2.35 give 4.70.
    void categoryDetail()
    {
        const QList<DetailRow> rows = engine(2).categoryDetail(m_books->w.breakfast.id, kFrom, kTo);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].date, QStringLiteral("2023-11-01"));
        QCOMPARE(rows[0].category, QStringLiteral("早餐"));
        QCOMPARE(CentsText(rows[0].amount.toDouble()), QStringLiteral("2.35"));
        QCOMPARE(CentsText(rows[1].amount.toDouble()), QStringLiteral("2.35"));
        QCOMPARE(rows[2].category, QStringLiteral("合计"));
        QVERIFY(rows[2].date.isEmpty());
        // The total of the amounts as shown.
        QCOMPARE(CentsText(rows[2].amount.toDouble()), QStringLiteral("4.70"));
        // And as the detail shows them.
        QCOMPARE(rows[0].amountText, QStringLiteral("2.35"));
        QCOMPARE(rows[2].amountText, QStringLiteral("4.70"));

        // One withdrawal plus the total row. The entry's system remark names the 支出 category that
        // made it.
        const QList<DetailRow> bank = engine(2).categoryDetail(m_books->w.zhaohang.withdrawal.id, kFrom, kTo);
        QCOMPARE(bank.size(), 2);
        QCOMPARE(bank[0].systemRemark, QStringLiteral("出自支出科目【房租】"));
        QCOMPARE(bank[0].amount.toDouble(), 1500.0);

        // No entry: only the total row, with no amount.
        const QList<DetailRow> none =
            engine(2).categoryDetail(m_books->w.breakfast.id, QDate(2023, 12, 1), QDate(2023, 12, 31));
        // With no entries the total row is the only one, and its amount is a null value rather
        // than zero.
        QCOMPARE(none.size(), 1);
        QVERIFY(none[0].amount.isNull());
        QVERIFY(none[0].amountText.isEmpty());
    }

    // The inserted entry has parentid 0 and subid 2, the top-level 收入. Its detail holds that one
    // entry and the total, so the result has 2 rows.
    void detailOfATopLevelCategoryCountsEachEntryOnce()
    {
        // 收入 has the same id for every user: an entry on it is listed once.
        m_conn.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,userid) "
                                      "values(9998,'2023-11-20','收入',0,2,10,2)"));
        const QList<DetailRow> rows = engine(2).categoryDetail(2, kFrom, kTo);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].amount.toDouble(), 10.0);
    }

    // Columns run 日期, 支出, 收入, then a 存款/取款 pair per bank, then the lending columns, then 星期. Keys
    // are "k" plus the caption, and the totals row is keyed "K合计" with a capital K. Day cells show
    // nonzero figures without forced decimals ("4.7", "8000"). Zero shows as "0.00", except in
    // 欠我方, 欠对方, 投资 and 投资收益, where it is "0". 欠我方 on 11-03 is 800 - 300 = 500. The totals row
    // always shows two decimals and leaves 星期 empty.
    void dailySummary()
    {
        const DayTable t = engine(2).dailySummary(kFrom, kTo);
        QCOMPARE(t.captions,
                 (QStringList{"日期", "支出", "收入", "招行【存款】", "招行【取款】", "交通 银行【存款】",
                              "交通 银行【取款】", "借出", "归还我方", "欠我方", "借入", "归还对方", "欠对方",
                              "投资", "投资收益", "星期"}));
        QCOMPARE(t.keys.first(), QStringLiteral("k日期"));
        QCOMPARE(t.keys[3], QStringLiteral("k招行【存款】"));
        QCOMPARE(t.rowKeys, (QStringList{"k1", "k2", "k3", "k4", "K合计"}));
        const QList<QStringList> expected = {
            {"2023-11-01", "4.7", "8000", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0", "0.00", "0.00",
             "0", "0", "0", "星期三"},
            {"2023-11-03", "1500", "0.00", "300", "1500", "0.00", "0.00", "800", "300", "500", "0.00", "0.00",
             "0", "0", "0", "星期五"},
            {"2023-11-08", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0", "1000", "400",
             "600", "450", "25.25", "星期三"},
            {"2023-11-15", "0.00", "0.00", "0.00", "0.00", "200", "0.00", "0.00", "0.00", "0", "0.00", "0.00",
             "0", "0", "0", "星期三"},
            {"合计", "1504.70", "8000.00", "300.00", "1500.00", "200.00", "0.00", "800.00", "300.00", "500.00",
             "1000.00", "400.00", "600.00", "450.00", "25.25", ""},
        };
        QCOMPARE(t.rows, expected);
    }

    // Only the totals row remains: 14 zero cells, the 16 captions less 日期 and 星期.
    void dailyWithoutDaysHasOnlyTotals()
    {
        const DayTable t = engine(2).dailySummary(QDate(2023, 12, 1), QDate(2023, 12, 31));
        QCOMPARE(t.rows.size(), 1);
        QCOMPARE(t.rows[0].first(), QStringLiteral("合计"));
        QCOMPARE(t.rows[0].mid(1, t.rows[0].size() - 2), QStringList(14, QStringLiteral("0.00")));
        QVERIFY(t.rows[0].last().isEmpty());
    }

    // The new bank's 取款 gets the lower id, yet its columns still come 存款 then 取款. Salary's 20
    // lands in 存款 and rent's 70 in 取款, with 招行's columns untouched on that day.
    void bankValuesGoByCategoryNotPosition()
    {
        // A bank whose 取款 was made before its 存款 (lower id), and whose
        // sub-categories lie among another bank's ids.
        fixture::Bank odd;
        {
            // The builder adds categories and rows only inside this block; the posting and
            // summaries run after it ends.
            fixture::Builder b(m_books->folder->accountSetPath());
            const fixture::Node node = b.addCategory(2, b.top(QStringLiteral("银行存款")), QStringLiteral("农行"));
            odd.id = node.id;
            odd.name = QStringLiteral("农行");
            b.conn().execute(QStringLiteral("insert into myyh(id,mc,zh,bz,userid) values(?,?,'','',2)"),
                             {odd.id, odd.name});
            b.conn().execute(QStringLiteral("insert into qcjz(id,project,qcje,jcje,userid) values(?,?,0,0,2)"),
                             {odd.id, odd.name});
            odd.withdrawal = b.addCategory(2, node, QStringLiteral("取款"), QStringLiteral("取款"));
            odd.deposit = b.addCategory(2, node, QStringLiteral("存款"), QStringLiteral("存款"));
        }
        statfix::postOn(2, m_books->w.rent, QStringLiteral("70"), QDate(2023, 11, 20), &odd, false);
        statfix::postOn(2, m_books->w.salary, QStringLiteral("20"), QDate(2023, 11, 20), &odd, true);

        const DayTable t = engine(2).dailySummary(QDate(2023, 11, 20), QDate(2023, 11, 20));
        const int dep = t.captions.indexOf(QStringLiteral("农行【存款】"));
        QVERIFY(dep > 0);
        QCOMPARE(t.captions[dep + 1], QStringLiteral("农行【取款】"));
        QCOMPARE(t.rows[0][dep], QStringLiteral("20"));
        QCOMPARE(t.rows[0][dep + 1], QStringLiteral("70"));
        QCOMPARE(t.rows[0][t.captions.indexOf(QStringLiteral("招行【取款】"))], QStringLiteral("0.00"));

        // Row 10 is November; the monthly table also keeps 存款 before 取款 for the bank.
        const MonthTable m = engine(2).monthlySummary(2023, 2023);
        const int mdep = m.headers.indexOf(QStringLiteral("农行存款"));
        QCOMPARE(m.rows[10][mdep], QStringLiteral("20.00"));
        QCOMPARE(m.rows[10][mdep + 1], QStringLiteral("70.00"));

        // Another user: his own bank only.
        const DayTable other = engine(3).dailySummary(kFrom, kTo);
        QCOMPARE(other.bankCount, 1);
        QCOMPARE(other.captions[3], QStringLiteral("工行【存款】"));
        QCOMPARE(other.rows[1][4], QStringLiteral("50"));
    }

    // With the sub-category's row deleted, the bank's 取款 column stays, zero on every day and in
    // the total. The 存款 column just before it keeps its 200.00.
    void bankWithoutItsSubCategoryGivesZero()
    {
        m_conn.execute(QStringLiteral("delete from project_IDtable where sub_id=?"),
                       {m_books->w.jiaotong.withdrawal.id});
        const DayTable t = engine(2).dailySummary(kFrom, kTo);
        const int col = t.captions.indexOf(QStringLiteral("交通 银行【取款】"));
        for (const QStringList &row : t.rows.mid(0, t.rows.size() - 1))
            QCOMPARE(row[col], QStringLiteral("0.00"));
        QCOMPARE(t.rows.last()[col], QStringLiteral("0.00"));
        QCOMPARE(t.rows.last()[col - 1], QStringLiteral("200.00"));
    }

    // Entries of one day, each followed by the entry it made on its counter category. For example,
    // rent's 1500 comes with 招行's 取款 of 1500.
    void dayEntriesListCounterEntries()
    {
        const QList<DayEntry> rows = engine(2).dayEntries(QDate(2023, 11, 3));
        QStringList seen;
        for (const DayEntry &e : rows)
            seen << e.kind + "/" + e.parent + "/" + e.leaf + "/" + CentsText(e.amount);
        QCOMPARE(seen, (QStringList{"支出/支出/房租/1500.00", "银行存款/招行/取款/1500.00",
                                    "应收帐款/小王/借出/800.00", "应收帐款/小王/归还我方/300.00",
                                    "银行存款/招行/存款/300.00"}));
    }

    // The headers differ from the daily table: no 欠 columns, and the lending columns follow 投资 and
    // 投资收益. There are 12 month rows labelled yyyyMM plus 月, then 合计. An empty cell in a month
    // shows a space, but 0.00 in the total. Here 投资 adds both sides: 600 + 150 = 750, and 投资收益 is
    // 35.50 + 10.25 = 45.75. The total 支出 is October's 7.00 plus 1504.70, giving 1511.70.
    void monthlySummary()
    {
        const MonthTable t = engine(2).monthlySummary(2023, 2023);
        QCOMPARE(t.headers, (QStringList{"月份", "支出", "收入", "招行存款", "招行取款", "交通 银行存款",
                                         "交通 银行取款", "投资", "投资收益", "借入款", "归还对方", "借出款",
                                         "归还我方"}));
        QCOMPARE(t.rows.size(), 13);
        QCOMPARE(t.monthRows, 12);
        QCOMPARE(t.rows[0], (QStringList{"202301月"} + QStringList(12, " ")));
        QCOMPARE(t.rows[9], (QStringList{"202310月", "7.00"} + QStringList(11, " ")));
        QCOMPARE(t.rows[10], (QStringList{"202311月", "1504.70", "8000.00", "300.00", "1500.00", "200.00", " ",
                                          "750.00", "45.75", "1000.00", "400.00", "800.00", "300.00"}));
        QCOMPARE(t.rows[12], (QStringList{"合计", "1511.70", "8000.00", "300.00", "1500.00", "200.00", "0.00",
                                          "750.00", "45.75", "1000.00", "400.00", "800.00", "300.00"}));
        // Two years: 24 month rows in order.
        const MonthTable two = engine(2).monthlySummary(2022, 2023);
        QCOMPARE(two.monthRows, 24);
        QCOMPARE(two.rows[22][0], QStringLiteral("202311月"));
        QCOMPARE(two.rows[22][1], QStringLiteral("1504.70"));
    }

    // October's entries move from 2023 to 9999, and that month row and the total show their 7.00.
    void monthlyOfTheLastYearAPickerOffers()
    {
        // The year pickers reach 9999; its entries count like any other year's.
        m_conn.execute(QStringLiteral("update inandout set cw_date='9999-10-20' where userid=2 and cw_date=?"),
                       {QStringLiteral("2023-10-20")});
        const MonthTable t = engine(2).monthlySummary(9999, 9999);
        QCOMPARE(t.monthRows, 12);
        QCOMPARE(t.rows[9][0], QStringLiteral("999910月"));
        QCOMPARE(t.rows[9][1], QStringLiteral("7.00"));
        QCOMPARE(t.rows[12][1], QStringLiteral("7.00"));
    }

    // With no entries user 3 gets no month rows, only 合计. Its headers number 11: it has one bank,
    // so two fewer bank columns than user 2's 13.
    void monthlyOfAUserWithoutEntries()
    {
        m_conn.execute(QStringLiteral("delete from inandout where userid=3"));
        const MonthTable t = engine(3).monthlySummary(2023, 2023);
        QCOMPARE(t.headers.size(), 11);
        QCOMPARE(t.rows.size(), 1);
        QCOMPARE(t.rows[0], (QStringList{"合计"} + QStringList(10, "0.00")));
    }

    // Amounts another tool stored past whole cents' range, one alone or
    // many together, show with their own sign in the three summaries and the
    // category's detail, as the record list shows them (15 significant
    // digits); the monthly table gives the same through the sums the set
    // keeps as from the entries alone, also where a month's sum in cents
    // passes the 64-bit integer.
    void amountsPastWholeCentsKeepTheirSign_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("figure");
        QTest::newRow("9.3e16") << 9.3e16 << 1 << "93000000000000000.00";
        QTest::newRow("-9.3e16") << -9.3e16 << 1 << "-93000000000000000.00";
        QTest::newRow("1e20") << 1e20 << 1 << "100000000000000000000.00";
        QTest::newRow("-1e20") << -1e20 << 1 << "-100000000000000000000.00";
        QTest::newRow("ten of 9.9e15, past the integer together") << 9.9e15 << 10 << "99000000000000000.00";
        QTest::newRow("ten of -9.9e15") << -9.9e15 << 10 << "-99000000000000000.00";
        QTest::newRow("ten thousand of 9.9e12, past it in the month's sums")
            << 9.9e12 << 10000 << "99000000000000000.00";
        QTest::newRow("ten thousand of -9.9e12") << -9.9e12 << 10000 << "-99000000000000000.00";
    }
    // The amounts go into March 2024 on 早餐 under 饮食 in one transaction. The cases are sized to
    // pass the 64-bit range in cents. 9.3e16 is 9.3e18 cents, and so is 10 × 9.9e15 = 9.9e16 at
    // 9.9e18 cents, both past 2^63 - 1 ≈ 9.22e18. The same holds for 10000 × 9.9e12 = 9.9e16,
    // reached only by summing.
    void amountsPastWholeCentsKeepTheirSign()
    {
        QFETCH(double, amount);
        QFETCH(int, count);
        QFETCH(QString, figure);
        const statfix::WangMing &w = m_books->w;
        // The monthly table first works from the sums the set keeps; later the sums table is
        // dropped to compare.
        QVERIFY(HasMonthSums(m_conn));
        m_conn.beginTrans();
        for (int i = 0; i < count; ++i)
            m_conn.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,userid) "
                                          "values(?,'2024-03-10','支出',?,?,?,2)"),
                           {20000 + i, w.food.id, w.breakfast.id, amount});
        m_conn.commitTrans();
        const QDate from(2024, 3, 1), to(2024, 3, 31);
        QString whole = figure;
        // For example "93000000000000000.00" becomes "93000000000000000" for the day cell.
        whole.chop(3); // a day's cell shows the figure without ".00"

        QHash<QString, QString> byKey;
        for (const SummaryRow &r : engine(2).categorySummary(from, to))
            byKey[r.key] = r.amount.trimmed();
        QCOMPARE(byKey[k(w.breakfast.id)], figure);
        QCOMPARE(byKey[k(w.food.id)], figure);
        QCOMPARE(byKey[k(7)], figure);

        const QList<DetailRow> detail = engine(2).categoryDetail(w.breakfast.id, from, to);
        QCOMPARE(detail.size(), count + 1);
        QCOMPARE(CentsText(detail.last().amount.toDouble()), figure);

        const DayTable days = engine(2).dailySummary(from, to);
        // One March day row plus the totals row.
        QCOMPARE(days.rows.size(), 2);
        QCOMPARE(days.rows[0][1], whole);
        QCOMPARE(days.rows[1][0], QStringLiteral("合计"));
        QCOMPARE(days.rows[1][1], figure);

        const MonthTable months = engine(2).monthlySummary(2024, 2024);
        QCOMPARE(months.rows[2][0], QStringLiteral("202403月"));
        QCOMPARE(months.rows[2][1], figure);
        QCOMPARE(months.rows[12][1], figure);
        // The same from the entries alone.
        m_conn.beginTrans();
        // The drop runs inside a transaction that is rolled back after the table is read, so the
        // sums table is back afterwards.
        m_conn.executeScript(QStringLiteral("DROP TABLE %1;").arg(MonthSumsTable()));
        const MonthTable fromEntries = engine(2).monthlySummary(2024, 2024);
        m_conn.rollbackTrans();
        QCOMPARE(fromEntries.rows, months.rows);
    }

    // With the entry table gone, each of the three summaries raises db::Error rather than
    // returning rows.
    void failingStatementThrows()
    {
        m_conn.execute(QStringLiteral("drop table inandout"));
        QVERIFY_THROWS_EXCEPTION(db::Error, engine(2).categorySummary(kFrom, kTo));
        QVERIFY_THROWS_EXCEPTION(db::Error, engine(2).dailySummary(kFrom, kTo));
        QVERIFY_THROWS_EXCEPTION(db::Error, engine(2).monthlySummary(2023, 2023));
    }
};

QTEST_MAIN(StatisticsEngineTest)
#include "test_statistics_engine.moc"
