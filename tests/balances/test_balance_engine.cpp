// The balance lists' totals, the opening-amount save and the bank
// operations, on small account sets.

#include "../posting/OtherProgram.h"
#include "../posting/PostingFixture.h"
#include "StoredAmountCases.h"
#include "TestSupport.h"
#include "balances/BalanceEngine.h"
#include "balances/BalanceTotals.h"
#include "balances/FundCheck.h"
#include "startup/Connections.h"
#include "startup/yanlanFrm.h"

#include <QtTest>

#include <cmath>

using balances::BalanceRow;
using posting::Status;

// Lets QTest hold a QList<BalanceRow> in a data column, as totals_data needs.
Q_DECLARE_METATYPE(QList<BalanceRow>)

namespace {
// "id:opening:running" cells; the name does not count.
QList<BalanceRow> rowsOf(const QStringList &specs)
{
    QList<BalanceRow> rows;
    for (const QString &s : specs) {
        // Each spec needs two colons. "101::" gives empty opening and running texts, while a spec
        // with fewer parts would index past the list. The name is fixed to "x" and the fifth field
        // is left empty.
        const QStringList p = s.split(QLatin1Char(':'));
        rows << BalanceRow{p[0], QStringLiteral("x"), p[1], p[2], QString()};
    }
    return rows;
}

// Reads every row of a query as one line of cells joined by '|'. NULL becomes "<null>", so a NULL
// and an empty text differ; results compare as plain string lists.
QStringList tableRows(db::Connection &c, const QString &sql)
{
    QStringList out;
    for (const QVariantList &r : c.query(sql).rows()) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Everything the bank operations may touch, of every user.
QStringList snapshot(db::Connection &c)
{
    // Each table is read in a fixed order, so two snapshots are equal exactly when the rows are.
    // The Aid table is included, so an operation that drew ids from the counter shows up as a
    // change.
    return tableRows(c, QStringLiteral("select * from myyh order by id"))
           + tableRows(c, QStringLiteral("select * from qcjz order by userid,id"))
           + tableRows(c, QStringLiteral("select * from project_IDtable order by userid,sub_id"))
           + tableRows(c, QStringLiteral("select * from inandout order by num"))
           + tableRows(c, QStringLiteral("select * from Aid order by tablename"));
}

// The last id drawn for project_IDtable, kept in Aid; the bank add draws its ids from it.
qlonglong idCounter(db::Connection &c)
{
    return c.scalar(QStringLiteral("select maxid from Aid where tablename='project_IDtable'")).toLongLong();
}

bool noQuestion(const posting::Question &q)
{
    // Question handler for operations that must not ask. It logs the text, fails the test and
    // answers no, so the operation stops rather than writing.
    qWarning("unexpected question: %s", qPrintable(q.text));
    QTest::qFail("a question was asked", __FILE__, __LINE__);
    return false;
}
} // namespace

class BalanceEngineTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> m_folder;
    // Two users' books in one set, so tests can prove that user 2's operations leave user 3's rows
    // untouched.
    fixture::Books m_u2, m_u3;
    // A bank with a Latin name, so the case-only duplicate "icbc" can be tried against "ICBC".
    fixture::Bank m_latin;
    db::Connection m_db;

    // Builds fields as the bank window holds them with the given bank's list row selected. They
    // carry the typed name, account number and remark, plus the selected id and name taken from
    // the fixture bank.
    balances::BankFields fieldsFor(const fixture::Bank &selected, const QString &name, const QString &zh = {},
                                   const QString &bz = {})
    {
        balances::BankFields f;
        f.name = name;
        f.accountNumber = zh;
        f.remark = bz;
        f.bankSelected = true;
        f.selectedId = QString::number(selected.id);
        f.selectedName = selected.name;
        return f;
    }

    // An opening save that got past the checks on the figures shown: taken
    // (refusedCells empty), it wrote the amount as both figures with the
    // remark; refused on the stored figures, it says why, gives the row's
    // cells as the set holds them and wrote nothing (before: the snapshot
    // before the save).
    void verifyOpeningOutcome(const balances::OpeningOutcome &o, const balances::OpeningSave &save,
                              const QString &refusedCells, const QStringList &before)
    {
        // These tests never change the row under the shown id, so the set is never reported
        // replaced.
        QVERIFY(!o.setReplaced);
        if (refusedCells.isEmpty()) {
            QCOMPARE(int(o.status), int(Status::Ok));
            QVERIFY(o.messages.isEmpty());
            QVERIFY(!o.storedDiffers);
            // Both qcje and jcje hold the amount text as read back, with the remark, in that row
            // only.
            QCOMPARE(tableRows(m_db, "select qcje,jcje,bz from qcjz where userid=2 and id=" + save.id),
                     QStringList{save.amountText + "|" + save.amountText + "|" + save.remark});
            return;
        }
        // A refusal comes with one message, the same one the window gives for unequal shown
        // amounts, and reports the stored figures as cells.
        QCOMPARE(int(o.status), int(Status::Refused));
        QCOMPARE(o.messages.size(), 1);
        QCOMPARE(o.messages[0].text, balances::OpeningLockedText());
        QVERIFY(o.storedDiffers);
        QCOMPARE(o.storedOpening + "|" + o.storedRunning, refusedCells);
        // Nothing at all is written, the id counter included.
        QCOMPARE(snapshot(m_db), before);
    }

private slots:
    // Each test function row gets a new account set: users 2 and 3 with their own books, plus user
    // 2's extra bank at opening 0. The program then logs in as user 2 and m_db opens the same set.
    void init()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        {
            fixture::Builder b(m_folder->accountSetPath());
            b.conn().beginTrans(); // one commit: the fixture is written at once
            b.addUser(2, QStringLiteral("甲"));
            b.addUser(3, QStringLiteral("乙"));
            m_u2 = b.addBooks(2, QStringLiteral("U2"));
            m_u3 = b.addBooks(3, QStringLiteral("U3"));
            m_latin = b.addBank(2, QStringLiteral("ICBC"), 0.0);
            b.conn().commitTrans();
        }
        m_folder->loginAs(QStringLiteral("2"), QStringLiteral("甲"));
        m_db.open(m_folder->accountSetPath(), DatabasePassword());
    }
    void cleanup()
    {
        // Removes any beforeTransaction hook a test installed, so it cannot run in the next test.
        // The connection is closed before its folder is deleted.
        balances::testing::beforeTransaction({});
        m_db.close();
        m_folder.reset();
    }

    // ---------------------------------------------------------------- totals

    void totals_data()
    {
        // rows feed both totals functions. openingCells are the opening window's three cells and
        // readOnlyCells the read-only list's, each ordered opening, running, difference.
        QTest::addColumn<QList<BalanceRow>>("rows");
        QTest::addColumn<QStringList>("openingCells");
        QTest::addColumn<QStringList>("readOnlyCells");
        // The read-only figures fit 100+50−30=120 and 160+80−30=210, difference 90. The opening
        // window's running cell 130 = 160−30 and its 盈亏 60 = 130−(100−30) leave row 6 out.
        QTest::newRow("worked example")
            << rowsOf({"0:100.00:160.00", "6:50.00:80.00", "5:30.00:30.00", "101:0.00:0.00"})
            << QStringList{"  120.00", "  130.00", "盈亏:     60.00"} << QStringList{"120.00", "210.00", "差额:90.00"};
        // With no rows every total is 0.00, padded as usual.
        QTest::newRow("no rows") << QList<BalanceRow>{} << QStringList{"    0.00", "    0.00", "盈亏:      0.00"}
                                 << QStringList{"0.00", "0.00", "差额:0.00"};
        // Empty cells read as 0, so only cash counts: 10 and 12, difference 2.
        QTest::newRow("empty bank cells count 0")
            << rowsOf({"0:10.00:12.00", "101::"}) << QStringList{"   10.00", "   12.00", "盈亏:      2.00"}
            << QStringList{"10.00", "12.00", "差额:2.00"};
        // −0.004 rounds to zero cents and is shown without a minus sign.
        QTest::newRow("tiny negative shows 0.00")
            << rowsOf({"0:-0.004:-0.004"}) << QStringList{"    0.00", "    0.00", "盈亏:      0.00"}
            << QStringList{"0.00", "0.00", "差额:0.00"};
        // Totals wider than the padding are not cut. The opening window pads to 8 and 10
        // characters but shows 1123456.78 and −1000000.00 whole.
        QTest::newRow("long totals shown whole")
            << rowsOf({"0:123456.78:123456.78", "101:1000000:0"})
            << QStringList{"1123456.78", "123456.78", "盈亏:-1000000.00"}
            << QStringList{"1123456.78", "123456.78", "差额:-1000000.00"};
        // "12.5元" counts 12.5, " 7 " counts 7 and "abc" counts 0. That gives 12.5+7=19.5 opening,
        // 12.5 running and a difference of −7.
        QTest::newRow("typed texts read by their leading number")
            << rowsOf({"0:12.5元:12.5元", "102: 7 :abc"}) << QStringList{"   19.50", "   12.50", "盈亏:     -7.00"}
            << QStringList{"19.50", "12.50", "差额:-7.00"};
        // Each cell counts in the cents it shows, typed (1000.005) or read
        // again (1000.01) alike.
        QTest::newRow("half cents as typed")
            << rowsOf({"0:1000.005:1000.005", "101:2.675:2.675"}) << QStringList{" 1002.69", " 1002.69", "盈亏:      0.00"}
            << QStringList{"1002.69", "1002.69", "差额:0.00"};
        // Read again as 1000.01 and 2.68, these rows hold the same cents as the typed row above,
        // so the totals are the same.
        QTest::newRow("half cents as read again")
            << rowsOf({"0:1000.01:1000.01", "101:2.68:2.68"}) << QStringList{" 1002.69", " 1002.69", "盈亏:      0.00"}
            << QStringList{"1002.69", "1002.69", "差额:0.00"};
        // Rounded per cell, the read-only list gives 1000.01+0.01−2.68+0.13=997.47 opening and
        // 0.01+0.01−0.02+0.13=0.13 running. The opening window's running cell leaves row 6 out
        // (0.01+0.01−0.02=0.00), so its 盈亏 is 0.00−(1000.01+0.01−2.68)=−997.34.
        QTest::newRow("half cents taken away and left out")
            << rowsOf({"0:1000.005:0.005", "101:0.005:0.005", "5:2.675:0.015", "6:0.125:0.125"})
            << QStringList{"  997.47", "    0.00", "盈亏:   -997.34"} << QStringList{"997.47", "0.13", "差额:-997.34"};
        // The row with id "_1" is not added in, so only cash's 1.00 counts.
        QTest::newRow("totals row itself is skipped")
            << rowsOf({"0:1.00:1.00", "_1:99.00:99.00"}) << QStringList{"    1.00", "    1.00", "盈亏:      0.00"}
            << QStringList{"1.00", "1.00", "差额:0.00"};
    }
    void totals()
    {
        QFETCH(QList<BalanceRow>, rows);
        QFETCH(QStringList, openingCells);
        QFETCH(QStringList, readOnlyCells);
        // The opening window's cells are built from the asset sums; the read-only list's come
        // straight from the rows.
        const balances::TotalsCells o = balances::OpeningWindowTotals(balances::ComputeAssetSums(rows));
        QCOMPARE((QStringList{o.opening, o.running, o.remark}), openingCells);
        const balances::TotalsCells r = balances::ReadOnlyTotals(rows);
        QCOMPARE((QStringList{r.opening, r.running, r.remark}), readOnlyCells);
    }

    void assetSummaryOfTheWorkedExample()
    {
        // Same rows as the worked example. The planned figures take every row (120, 210,
        // difference 90); the actual ones leave row 6 out (70 = 100−30, 130 = 160−30, difference
        // 60).
        const auto sums = balances::ComputeAssetSums(
            rowsOf({"0:100.00:160.00", "6:50.00:80.00", "5:30.00:30.00", "101:0.00:0.00"}));
        // Sub-lines are indented by 13 blanks, and the lines are joined with CRLF below.
        const QString in13(13, QLatin1Char(' '));
        const QStringList expected = {
            "总资产:",
            "       -期初: ",
            in13 + "--计划:  120.00",
            in13 + "--实际:   70.00",
            "       -期末: ",
            in13 + "--计划:  210.00",
            in13 + "--实际:  130.00",
            "       -盈亏:",
            in13 + "--计划:   90.00",
            in13 + "--实际:   60.00",
        };
        QCOMPARE(balances::AssetSummaryText(sums), expected.join("\r\n"));
    }

    void amountCells_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        // A NULL cell shows 0.00.
        QTest::newRow("null") << QVariant() << "0.00";
        // −0.004 rounds to zero cents and loses its sign.
        QTest::newRow("zero at two decimals, negative") << QVariant(-0.004) << "0.00";
        QTest::newRow("rounded") << QVariant(1234.567) << "1234.57";
        QTest::newRow("negative") << QVariant(-30.0) << "-30.00";
        // As a double, 2.675 lies just below 2.675 yet shows 2.68, so rounding follows the decimal
        // text, not the binary value.
        QTest::newRow("half cent as written, not as held") << QVariant(2.675) << "2.68";
        QTest::newRow("negative half cent") << QVariant(-1.005) << "-1.01";
    }
    void amountCells()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QCOMPARE(balances::AmountCellText(stored), shown);
    }

    void loadedRowsAreTheUsersOwn()
    {
        // Loads user 2's rows only, read from the set the fixture built.
        const QList<BalanceRow> rows = balances::LoadBalanceRows(m_db, 2);
        QStringList names;
        for (const BalanceRow &r : rows)
            names << r.name;
        QCOMPARE(rows.size(), 8); // cash, 4 base rows, 3 banks
        QVERIFY(names.contains(QStringLiteral("U2工商银行")));
        QVERIFY(!names.contains(QStringLiteral("U3工商银行")));
        // Cash, id "0", shows the fixture's 300 with two decimals.
        for (const BalanceRow &r : rows) {
            if (r.id == QLatin1String("0"))
                QCOMPARE(r.opening, QStringLiteral("300.00"));
        }
    }

    // ---------------------------------------------------------- opening save

    void openingRefusals_data()
    {
        // Each row feeds one save that a single check refuses; where several checks could fail,
        // the row shows which one comes first.
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("shownRunning");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        const int exclamation = int(ui::Exclamation), information = int(ui::Icon::Information);
        // With no row selected, the selection message comes even though the amount is empty and
        // the shown figures differ.
        QTest::newRow("no row, before everything") << false << "5" << "" << "9.00"
                                                   << "请您在左边了列表中选择一种科目！" << exclamation << "温馨提示";
        // Payables with an empty amount: the kind check comes before the empty-amount check.
        QTest::newRow("payables, before the amount") << true << "5" << "" << "9.00"
                                                     << "只有现金和银行存款类科目可以设置期初金额!" << information << "警告";
        QTest::newRow("investment") << true << "1" << "5" << "300.00"
                                    << "只有现金和银行存款类科目可以设置期初金额!" << information << "警告";
        // The totals row "_1" is refused as a kind that takes no opening amount.
        QTest::newRow("totals row") << true << "_1" << "5" << "300.00"
                                    << "只有现金和银行存款类科目可以设置期初金额!" << information << "警告";
        // Shown running 9.00 differs from the opening 300.00, yet the empty amount is reported, so
        // the equality check comes after it.
        QTest::newRow("empty amount, before the lock") << true << "0" << "" << "9.00" << "请您输入期初金额！"
                                                       << exclamation << "";
        // 300.00 against 310.00: the equality rule on the shown figures.
        QTest::newRow("amounts differ") << true << "0" << "5" << "310.00"
                                        << "您好，只有在期初金额和结存金额相等的情况下才可以调整期初金额！"
                                        << information << "";
    }
    void openingRefusals()
    {
        QFETCH(bool, selected);
        QFETCH(QString, id);
        QFETCH(QString, amount);
        QFETCH(QString, shownRunning);
        QFETCH(QString, text);
        QFETCH(int, icon);
        QFETCH(QString, title);
        const QStringList before = snapshot(m_db);
        balances::BalanceEngine engine(m_db, 2);
        // Fields in order: selected, id, name, shown opening, shown running, typed amount and
        // remark. The shown opening is 300.00 in every row.
        const auto o = engine.SaveOpeningAmount({selected, id, QStringLiteral("现金"), QStringLiteral("300.00"),
                                                 shownRunning, amount, QStringLiteral("备注")});
        QCOMPARE(int(o.status), int(Status::Refused));
        QCOMPARE(o.messages.size(), 1);
        QCOMPARE(o.messages[0].text, text);
        QCOMPARE(int(o.messages[0].icon), icon);
        QCOMPARE(o.messages[0].title, title);
        // Every refusal leaves the whole set as it was.
        QCOMPARE(snapshot(m_db), before);
    }

    void openingSaveWritesBothAmountsOfThatRowOnly()
    {
        // User 3's rows and user 2's other rows, read before the save to prove they stay as they
        // were.
        const QStringList otherUser = tableRows(m_db, QStringLiteral("select * from qcjz where userid<>2 order by userid,id"));
        const QStringList otherRows =
            tableRows(m_db, QStringLiteral("select * from qcjz where userid=2 and id<>0 order by id"));
        balances::BalanceEngine engine(m_db, 2);
        // Shown running "300" against opening "300.00" is taken, so the two figures are compared
        // as numbers, not as texts.
        const auto o = engine.SaveOpeningAmount({true, QStringLiteral("0"), QStringLiteral("现金"),
                                                 QStringLiteral("300.00"), QStringLiteral("300"),
                                                 QStringLiteral("12.5"), QStringLiteral("新的")});
        QCOMPARE(int(o.status), int(Status::Ok));
        QVERIFY(o.messages.isEmpty());
        // The typed 12.5 is written to both qcje and jcje, with the new remark.
        QCOMPARE(tableRows(m_db, QStringLiteral("select qcje,jcje,bz from qcjz where userid=2 and id=0")),
                 QStringList{QStringLiteral("12.5|12.5|新的")});
        QCOMPARE(tableRows(m_db, QStringLiteral("select * from qcjz where userid<>2 order by userid,id")), otherUser);
        QCOMPARE(tableRows(m_db, QStringLiteral("select * from qcjz where userid=2 and id<>0 order by id")), otherRows);
    }

    // The amount text is stored as the figure it shows, or refused with a
    // message and nothing written: 金额's limits of 12 characters and 3
    // decimals; full-width digits, point and minus read as they stand.
    void openingAmountTexts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        // stored is the number written to both columns. shown is the amount text the outcome
        // reports, with blanks trimmed and full-width characters turned into ASCII.
        QTest::newRow("whole number") << "1500" << true << 1500.0 << "1500";
        QTest::newRow("blanks around") << " 12.5 " << true << 12.5 << "12.5";
        QTest::newRow("three decimals") << "0.005" << true << 0.005 << "0.005";
        QTest::newRow("negative") << "-20.5" << true << -20.5 << "-20.5";
        // "-0" is taken and reported as typed, but stored as plain 0.
        QTest::newRow("minus zero") << "-0" << true << 0.0 << "-0";
        // The trailing point is kept in the reported text.
        QTest::newRow("point at the end") << "100." << true << 100.0 << "100.";
        // Exactly twelve characters, the limit, with two decimals.
        QTest::newRow("twelve characters") << "123456789.12" << true << 123456789.12 << "123456789.12";
        QTest::newRow("full-width digits") << "５００" << true << 500.0 << "500";
        QTest::newRow("full-width sign and point") << "－１２．５" << true << -12.5 << "-12.5";
        QTest::newRow("thousands separator") << "1,000.50" << false << 0.0 << "";
        QTest::newRow("currency sign") << "￥500" << false << 0.0 << "";
        QTest::newRow("unit after") << "12.5元" << false << 0.0 << "";
        QTest::newRow("no number") << "元" << false << 0.0 << "";
        // Only plain decimal digits with an optional minus and point count. An exponent, a
        // separator, a currency sign, a unit or "inf" is refused.
        QTest::newRow("exponent") << "1e308" << false << 0.0 << "";
        QTest::newRow("twenty digits") << "99999999999999999999" << false << 0.0 << "";
        // Only ten characters, under the twelve, yet refused, so the length is not the only bound
        // on the whole digits.
        QTest::newRow("ten whole digits") << "1234567890" << false << 0.0 << "";
        QTest::newRow("four decimals") << "1.2345" << false << 0.0 << "";
        QTest::newRow("two points") << ".5." << false << 0.0 << "";
        QTest::newRow("infinity") << "inf" << false << 0.0 << "";
        QTest::newRow("minus alone") << "-" << false << 0.0 << "";
        QTest::newRow("minus inside") << "1-2" << false << 0.0 << "";
    }
    void openingAmountTexts()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        const QString bank = QString::number(m_u2.banks[0].id);
        const QStringList before = snapshot(m_db);
        balances::BalanceEngine engine(m_db, 2);
        // Saved into user 2's first bank, with both shown figures at 1000.00 and no remark.
        const auto o = engine.SaveOpeningAmount({true, bank, m_u2.banks[0].name, QStringLiteral("1000.00"),
                                                 QStringLiteral("1000.00"), typed, QString()});
        if (!taken) {
            QCOMPARE(int(o.status), int(Status::Refused));
            QCOMPARE(o.messages.size(), 1);
            QCOMPARE(o.messages[0].text,
                     QStringLiteral("金额只能填写不超过12位的数字（可带负号和一个小数点，小数最多3位），请重新填写！"));
            QCOMPARE(int(o.messages[0].icon), int(ui::Exclamation));
            QCOMPARE(snapshot(m_db), before);
            return;
        }
        QCOMPARE(int(o.status), int(Status::Ok));
        QCOMPARE(o.amountText, shown);
        // CellNumber reads the reported text back to the same number that was stored.
        QCOMPARE(balances::CellNumber(o.amountText), stored);
        const QVariantList row =
            m_db.query(QStringLiteral("select qcje,jcje from qcjz where userid=2 and id=") + bank).rows().value(0);
        QCOMPARE(row, (QVariantList{stored, stored}));
        // −0.0 equals 0.0 in the comparison above, so the sign bit has to be checked on its own.
        if (stored == 0.0)
            QVERIFY(!std::signbit(row[0].toDouble())); // no "-0" in the book
    }

    // The list showed cash at 100 | 100; another program posts a cash
    // expense of 30 before the save, or while the save waits to begin its
    // transaction, after its checks on the figures shown: the set holds
    // 100 | 70. The rule is judged on what the set holds under the write
    // lock, so the save is refused with the window's own message and the
    // expense's movement stays in the balance.
    void anExpensePostedByAnotherProgramStopsTheOpeningSave_data()
    {
        // false posts before the save starts. true posts from the hook the engine runs just before
        // it begins its transaction, after the checks on the shown figures.
        QTest::addColumn<bool>("asTheSaveBegins");
        QTest::newRow("posted before the save") << false;
        QTest::newRow("posted as the save's transaction begins") << true;
    }
    void anExpensePostedByAnotherProgramStopsTheOpeningSave()
    {
        QFETCH(bool, asTheSaveBegins);
        // Cash is equal at 100 both ways, matching the shown figures, so only the other program's
        // posting can stop the save.
        m_db.execute(QStringLiteral("update qcjz set qcje=100, jcje=100 where id=0 and userid=2"));
        const balances::OpeningSave save{true, QStringLiteral("0"), QStringLiteral("现金"), QStringLiteral("100.00"),
                                         QStringLiteral("100.00"), QStringLiteral("200"), QStringLiteral("新的")};
        QStringList posted;
        // Runs another process that posts a 30 expense for user 2, snapshots the set and checks
        // that cash now holds 100|70. A failed QVERIFY only leaves the lambda, so posted stays
        // empty and the check below that it is filled catches it.
        const auto postExpense = [&] {
            QVERIFY(runOther({QStringLiteral("post-one"), m_folder->accountSetPath(), QStringLiteral("2"),
                              QString::number(m_u2.leaves[QStringLiteral("expense")].id), QStringLiteral("30"),
                              QStringLiteral("午饭")}));
            posted = snapshot(m_db);
            QCOMPARE(tableRows(m_db, QStringLiteral("select qcje,jcje from qcjz where userid=2 and id=0")),
                     QStringList{QStringLiteral("100|70")});
        };
        // Counts hook runs, proving the hook ran exactly once when installed and the posting
        // happened inside the save.
        int hookRuns = 0;
        if (asTheSaveBegins) {
            balances::testing::beforeTransaction([&] {
                ++hookRuns;
                postExpense();
            });
        } else {
            postExpense();
        }

        // Shown 100.00|100.00 with a new amount of 200: the shown figures pass, so only the stored
        // ones can stop the save.
        const auto o = balances::BalanceEngine(m_db, 2).SaveOpeningAmount(save);
        QCOMPARE(hookRuns, asTheSaveBegins ? 1 : 0);
        QVERIFY(!posted.isEmpty());
        QCOMPARE(int(o.status), int(Status::Refused));
        QCOMPARE(o.messages.size(), 1);
        QCOMPARE(o.messages[0].text, balances::OpeningLockedText());
        QCOMPARE(int(o.messages[0].icon), int(ui::Icon::Information));
        QVERIFY(!o.setReplaced);
        QVERIFY(o.storedDiffers);
        // The refusal reports the stored figures as cells with two decimals.
        QCOMPARE(o.storedOpening, QStringLiteral("100.00"));
        QCOMPARE(o.storedRunning, QStringLiteral("70.00"));
        // The set is exactly as the other program left it.
        QCOMPARE(snapshot(m_db), posted);
        // ifnull turns a NULL remark into empty text, so this also shows the remark was not set to
        // 新的.
        QCOMPARE(tableRows(m_db, QStringLiteral("select qcje,jcje,ifnull(bz,'') from qcjz where userid=2 and id=0")),
                 QStringList{QStringLiteral("100|70|")});
    }

    // The list showed the row with equal amounts; by the save another
    // program has written the stored figures below. They are compared in
    // whole cents: a save goes ahead only on figures that are equal, so the
    // balance it sets is the new opening plus every movement since, which is
    // none.
    void theOpeningSaveJudgesTheStoredFigures_data()
    {
        // opening and running are written straight into the bank's row. taken tells whether the
        // save goes ahead, and shown holds the refused row's cells.
        QTest::addColumn<QVariant>("opening");
        QTest::addColumn<QVariant>("running");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("shown"); // the refused row's cells
        QTest::newRow("balance moved by 30") << QVariant(100.0) << QVariant(70.0) << false << "100.00|70.00";
        // One cent apart is enough to refuse.
        QTest::newRow("balance moved by a cent") << QVariant(100.0) << QVariant(100.01) << false << "100.00|100.01";
        QTest::newRow("balance moved from 0 by 5") << QVariant(0.0) << QVariant(5.0) << false << "0.00|5.00";
        QTest::newRow("both 0") << QVariant(0.0) << QVariant(0.0) << true << "";
        // −0.0 and 0.004 both round to 0.00.
        QTest::newRow("minus 0 and 0") << QVariant(-0.0) << QVariant(0.004) << true << "";
        // 100.001 and 100.004 both round to 100.00.
        QTest::newRow("apart below a cent") << QVariant(100.001) << QVariant(100.004) << true << "";
        // 1000.005 rounds to 1000.01, as written, so it equals the stored running figure.
        QTest::newRow("half a cent as shown") << QVariant(1000.005) << QVariant(1000.01) << true << "";
        QTest::newRow("moved and moved back") << QVariant(100.0) << QVariant(100.0) << true << "";
    }
    void theOpeningSaveJudgesTheStoredFigures()
    {
        QFETCH(QVariant, opening);
        QFETCH(QVariant, running);
        QFETCH(bool, taken);
        QFETCH(QString, shown);
        const QString bank = QString::number(m_u2.banks[0].id);
        // The shown figures are 1000.00 both ways in every row, so only the stored ones decide.
        const balances::OpeningSave save{true, bank, m_u2.banks[0].name, QStringLiteral("1000.00"),
                                         QStringLiteral("1000.00"), QStringLiteral("200"), QStringLiteral("新的")};
        m_db.execute(QStringLiteral("update qcjz set qcje=?, jcje=? where userid=2 and id=") + bank, {opening, running});
        const QStringList stored = snapshot(m_db);
        const auto o = balances::BalanceEngine(m_db, 2).SaveOpeningAmount(save);
        // Taken rows pass an empty text, which makes verifyOpeningOutcome expect a write.
        verifyOpeningOutcome(o, save, taken ? QString() : shown, stored);
    }

    // Cash stored by an older writer, moved by the posting engine: the list
    // shows the figures the engine moved from, and the opening save judges
    // them the same way inside its transaction. The window's list showed
    // both amounts equal (as it did before the expense), so only the
    // stored figures decide.
    void storedFiguresInTheListAndTheOpeningSave_data() { storedCashTable(); }
    void storedFiguresInTheListAndTheOpeningSave()
    {
        // A failure inside the helper only returns from it, so the test checks currentTestFailed
        // and stops before reading a set in an unknown state.
        storeTableCash(m_db, m_u2);
        if (QTest::currentTestFailed())
            return;
        QFETCH(QString, shown);
        QFETCH(bool, taken);
        QStringList cells;
        // Collects the cash row's cells as the list shows them; exactly one cash row is expected.
        for (const BalanceRow &r : balances::LoadBalanceRows(m_db, 2)) {
            if (r.id == QLatin1String("0"))
                cells << r.opening + QLatin1Char('|') + r.running;
        }
        QCOMPARE(cells, QStringList{shown});
        // The opening cell is used as both shown figures, since the list showed them equal.
        const QString shownOpening = shown.section(QLatin1Char('|'), 0, 0);
        const balances::OpeningSave save{true,         QStringLiteral("0"),  QStringLiteral("现金"),
                                         shownOpening, shownOpening,         QStringLiteral("50"),
                                         QStringLiteral("新的")};
        const QStringList before = snapshot(m_db);
        const auto o = balances::BalanceEngine(m_db, 2).SaveOpeningAmount(save);
        verifyOpeningOutcome(o, save, taken ? QString() : shown, before);
    }

    // The fund check's grid shows the same figures, and the check records
    // the book balance as the engine reads it.
    void storedFiguresInTheFundCheck_data() { storedCashTable(); }
    void storedFiguresInTheFundCheck()
    {
        storeTableCash(m_db, m_u2);
        if (QTest::currentTestFailed())
            return;
        QFETCH(QString, shown);
        // The fund check reads user 2's rows; cash is found by its project name.
        QList<balances::FundRow> rows = balances::LoadFundRows(m_db, 2);
        int cash = -1;
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].project == QStringLiteral("现金"))
                cash = i;
        }
        QVERIFY(cash >= 0);
        QCOMPARE(rows[cash].opening + QLatin1Char('|') + rows[cash].book, shown);
        // Before anything is typed, the counted figure starts at the book balance.
        QCOMPARE(rows[cash].counted, rows[cash].book);
        // Counting 60 makes cash the one row adjusted, and the save sets its jcje to 60.
        rows[cash].counted = QStringLiteral("60");
        // The caller gives the check's time, here a fixed one.
        const auto o = balances::SaveFundCheck(rows, 2, QDateTime(QDate(2024, 9, 1), QTime(8, 0)));
        QCOMPARE(int(o.status), int(Status::Ok));
        QCOMPARE(o.adjusted, 1);
        QCOMPARE(tableRows(m_db, QStringLiteral("select jcje from qcjz where userid=2 and id=0")),
                 QStringList{QStringLiteral("60")});
        // value(0) gives an empty list when there is no history row, so the size check also proves
        // that one was written.
        const QVariantList history =
            m_db.query(QStringLiteral("select qcje,jcje,jcje_new from qcjz_盘点 where userid=2")).rows().value(0);
        QCOMPARE(history.size(), 3);
        // The history keeps the opening and book figures as shown, then the counted 60.
        QCOMPARE(history[0].toDouble(), balances::CellNumber(shown.section(QLatin1Char('|'), 0, 0)));
        QCOMPARE(history[1].toDouble(), balances::CellNumber(shown.section(QLatin1Char('|'), 1, 1)));
        QCOMPARE(history[2].toDouble(), 60.0);
    }

    // ----------------------------------------------------------------- banks

    void addWritesFiveRowsSharingOneId()
    {
        // The counter before the add; the add draws three ids from it.
        const qlonglong counter = idCounter(m_db);
        balances::BalanceEngine engine(m_db, 2);
        // Name and account number are given with blanks around them, which the add trims.
        const auto o = engine.AddBank({QStringLiteral(" 华夏银行 "), QStringLiteral(" 6222 "), QStringLiteral("工资卡"),
                                       false, {}, {}});
        QCOMPARE(int(o.status), int(Status::Ok));
        QVERIFY(o.messages.isEmpty());
        QVERIFY(o.refreshDayAccount && o.clearFields);
        // The bank takes the first id drawn, counter+1, and its deposit and withdrawal rows take
        // the next two.
        QCOMPARE(o.id, QString::number(counter + 1));
        QCOMPARE(idCounter(m_db), counter + 3);
        const QString id = o.id;
        // myyh, qcjz and the bank's own project_IDtable row share that id, with opening and
        // balance at 0 and user 2.
        QCOMPARE(tableRows(m_db, "select mc,zh,bz,userid from myyh where id=" + id),
                 QStringList{"华夏银行|6222|工资卡|2"});
        QCOMPARE(tableRows(m_db, "select project,qcje,jcje,userid from qcjz where id=" + id),
                 QStringList{"华夏银行|0|0|2"});
        // The bank's own category row sits under parent 4 with no tag.
        QCOMPARE(tableRows(m_db, "select parentid,project_name,ifnull(tag,'<null>'),userid from project_IDtable where "
                                 "sub_id=" + id),
                 QStringList{"4|华夏银行|<null>|2"});
        // Its two children, 存款 and 取款, are each tagged with their own name.
        QCOMPARE(tableRows(m_db, "select sub_id,project_name,tag,userid from project_IDtable where parentid=" + id
                                     + " order by sub_id"),
                 (QStringList{QString::number(counter + 2) + "|存款|存款|2", QString::number(counter + 3) + "|取款|取款|2"}));
    }

    void bankRefusals_data()
    {
        // change picks ChangeBank on the Latin bank; otherwise AddBank is called with that name.
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // The reserved-name text for 现金 is taken from yanlanFrm, so both places show the same
        // words.
        const QString reserved = yanlanFrm::reservedNameMessage();
        QTest::newRow("add blank") << false << "   " << "请您输入银行名称！";
        QTest::newRow("add 现金") << false << "现金" << reserved;
        QTest::newRow("add existing") << false << "U2工商银行" << "您好! 银行【U2工商银行】已经存在！";
        // Names match without regard to case.
        QTest::newRow("add case only") << false << "icbc" << "您好! 银行【icbc】已经存在！";
        // An add of 投资 is refused as a reserved balance row.
        QTest::newRow("add 投资") << false << "投资" << "您好! 【投资】为系统保留科目，您不可以将其设置为银行！";
        // A name already used by an income or expense category is refused too.
        QTest::newRow("add 存款") << false << "存款"
                                << "您好！增加失败！\r\n原因：\r\n存在与银行【存款】名称相同的收支科目！请您检查。";
        QTest::newRow("change blank") << true << "" << "请您输入银行名称！";
        QTest::newRow("change 现金") << true << "现金" << reserved;
        QTest::newRow("change existing") << true << "U2建设银行" << "您好! 银行【U2建设银行】已经存在！";
        QTest::newRow("change case only") << true << "icbc" << "您好! 银行【icbc】已经存在！";
        // 投资 is a category before it is a balance row.
        QTest::newRow("change 投资") << true << "投资"
                                   << "您好！本次修改不成功！\r\n原因：\r\n存在与银行【投资】名称相同的收支科目！请您检查。";
        QTest::newRow("change 存款") << true << "存款"
                                   << "您好！本次修改不成功！\r\n原因：\r\n存在与银行【存款】名称相同的收支科目！请您检查。";
    }
    void bankRefusals()
    {
        QFETCH(bool, change);
        QFETCH(QString, name);
        QFETCH(QString, text);
        const QStringList before = snapshot(m_db);
        balances::BalanceEngine engine(m_db, 2);
        // Neither call may ask a question, since every name here is refused first.
        const auto o = change ? engine.ChangeBank(fieldsFor(m_latin, name), noQuestion)
                              : engine.AddBank({name, QStringLiteral("1"), QStringLiteral("2"), false, {}, {}});
        QCOMPARE(int(o.status), int(Status::Refused));
        QCOMPARE(o.messages.size(), 1);
        QCOMPARE(o.messages[0].text, text);
        // Every refusal uses the Information icon and asks for no day-account refresh.
        QCOMPARE(int(o.messages[0].icon), int(ui::Icon::Information));
        QVERIFY(!o.refreshDayAccount);
        QCOMPARE(snapshot(m_db), before); // the id counter included
    }

    void renameReachesEveryNameOfThisUser()
    {
        // Posts a 50 income linked to user 2's first bank, so inandout holds entries naming that
        // bank.
        posting::PostingEngine posting(QStringLiteral("2"));
        fixture::post(posting, m_u2, QStringLiteral("income"), QStringLiteral("50"), &m_u2.banks[0]);
        const fixture::Bank &bank = m_u2.banks[0];
        const QString old = bank.name;
        const qlonglong income2 = m_u2.leaves[QStringLiteral("income")].id;
        const qlonglong income3 = m_u3.leaves[QStringLiteral("income")].id;
        // Both users' income categories get the old bank name as glyh, so the same name also
        // appears in user 3's rows.
        m_db.execute(QStringLiteral("update project_IDtable set glyh=? where sub_id in (?,?)"), {old, income2, income3});
        // A user 3 entry, num 900, naming the old bank; it must keep that name.
        m_db.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,je,userid,glyh) values(900,'2024-01-01',"
                                    "'收入',1,3,?)"),
                     {old});
        QList<posting::Question> asked;
        balances::BalanceEngine engine(m_db, 2);
        // Rename with new account number 88 and remark b; the handler records each question and
        // answers yes.
        const auto o = engine.ChangeBank(fieldsFor(bank, QStringLiteral("新银行"), QStringLiteral("88"), QStringLiteral("b")),
                                         [&](const posting::Question &q) {
                                             asked << q;
                                             return true;
                                         });
        QCOMPARE(int(o.status), int(Status::Ok));
        // Exactly one question, naming the old and the new bank.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, "【" + old + "】将被修改成【新银行】\r\n是否继续？");
        QVERIFY(o.refreshDayAccount);
        QCOMPARE(o.messages.size(), 1);
        QCOMPARE(o.messages[0].text, QStringLiteral("修改完毕！"));
        const QString id = QString::number(bank.id);
        // The name changes in myyh, qcjz and the bank's own category row, along with the account
        // number and remark.
        QCOMPARE(tableRows(m_db, "select mc,zh,bz from myyh where id=" + id), QStringList{"新银行|88|b"});
        QCOMPARE(tableRows(m_db, "select project from qcjz where id=" + id), QStringList{"新银行"});
        QCOMPARE(tableRows(m_db, "select project_name from project_IDtable where sub_id=" + id), QStringList{"新银行"});
        // distinct: every user 2 entry that named the bank now names 新银行.
        QCOMPARE(tableRows(m_db, "select distinct glyh from inandout where userid=2 and glyh is not null"),
                 QStringList{"新银行"});
        QCOMPARE(tableRows(m_db, "select glyh from project_IDtable where sub_id=" + QString::number(income2)),
                 QStringList{"新银行"});
        // The other user's rows keep the old name.
        QCOMPARE(tableRows(m_db, "select glyh from project_IDtable where sub_id=" + QString::number(income3)),
                 QStringList{old});
        QCOMPARE(tableRows(m_db, "select glyh from inandout where userid=3"), QStringList{old});
    }

    // Another program takes the name while the rename's question is open
    // (or, for an add, just before its write): the write judges the name
    // again on what the set holds and refuses with the words of the check
    // before the question; nothing is written.
    void aNameTakenMeanwhileIsRefusedInsideTheWrite_data()
    {
        // taking is the SQL another program would run to take 新银行 for user 2, as a bank, a
        // category or a balance row.
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("taking");
        QTest::addColumn<QString>("text");
        const QString bank = "insert into myyh(id,mc,userid) values(950,'新银行',2)";
        const QString category = "insert into project_IDtable(parentid,sub_id,project_name,userid) values(1,951,'新银行',2)";
        const QString reserved = "insert into qcjz(id,project,userid) values(952,'新银行',2)";
        QTest::newRow("rename: a bank") << true << bank << "您好! 银行【新银行】已经存在！";
        QTest::newRow("rename: a category")
            << true << category << "您好！本次修改不成功！\r\n原因：\r\n存在与银行【新银行】名称相同的收支科目！请您检查。";
        // For a rename, a balance row is refused with the 本次修改不成功 wording around the reserved-name
        // text.
        QTest::newRow("rename: a balance row")
            << true << reserved << "您好! 本次修改不成功！\r\n原因：\r\n【新银行】为系统保留科目，您不可以将其设置为银行！";
        QTest::newRow("add: a bank") << false << bank << "您好! 银行【新银行】已经存在！";
        QTest::newRow("add: a balance row") << false << reserved
                                            << "您好! 【新银行】为系统保留科目，您不可以将其设置为银行！";
        QTest::newRow("add: a category")
            << false << category << "您好！增加失败！\r\n原因：\r\n存在与银行【新银行】名称相同的收支科目！请您检查。";
    }
    void aNameTakenMeanwhileIsRefusedInsideTheWrite()
    {
        QFETCH(bool, change);
        QFETCH(QString, taking);
        QFETCH(QString, text);
        QStringList taken;
        // Writes the taking row through the test's own connection and snapshots the set as the
        // operation should leave it.
        const auto take = [&] {
            m_db.execute(taking);
            taken = snapshot(m_db);
        };
        balances::BalanceEngine engine(m_db, 2);
        balances::BankOutcome o;
        // A rename takes the name from inside its question. An add asks nothing, so it takes the
        // name from the hook run just before its transaction.
        if (change) {
            o = engine.ChangeBank(fieldsFor(m_u2.banks[1], QStringLiteral("新银行")), [&](const posting::Question &) {
                take();
                return true;
            });
        } else {
            balances::testing::beforeTransaction(take);
            o = engine.AddBank({QStringLiteral("新银行"), {}, {}, false, {}, {}});
        }
        // taken is filled only if the take ran.
        QVERIFY(!taken.isEmpty());
        QCOMPARE(int(o.status), int(Status::Refused));
        QCOMPARE(o.messages.size(), 1);
        QCOMPARE(o.messages[0].text, text);
        QCOMPARE(int(o.messages[0].icon), int(ui::Icon::Information));
        QVERIFY(!o.refreshDayAccount);
        QVERIFY(!o.setReplaced);
        QCOMPARE(snapshot(m_db), taken); // the id counter included
    }

    // fixture::no answers the rename's question with no, which gives a refusal without a message.
    void renameAnsweredNoWritesNothing()
    {
        const QStringList before = snapshot(m_db);
        balances::BalanceEngine engine(m_db, 2);
        const auto o = engine.ChangeBank(fieldsFor(m_u2.banks[0], QStringLiteral("新银行")), fixture::no);
        QCOMPARE(int(o.status), int(Status::Refused));
        QVERIFY(o.messages.isEmpty());
        QCOMPARE(snapshot(m_db), before);
    }

    void accountNumberChangeAsksNothing()
    {
        balances::BalanceEngine engine(m_db, 2);
        const fixture::Bank &bank = m_u2.banks[1];
        // Blanks aside, the name is the bank's own, so no rename question comes (noQuestion would
        // fail the test) and no refresh is asked. myyh keeps the trimmed name.
        const auto o = engine.ChangeBank(fieldsFor(bank, " " + bank.name + " ", QStringLiteral("123"), QStringLiteral("备")),
                                         noQuestion);
        QCOMPARE(int(o.status), int(Status::Ok));
        QVERIFY(o.messages.isEmpty());
        QVERIFY(!o.refreshDayAccount);
        QCOMPARE(tableRows(m_db, "select mc,zh,bz from myyh where id=" + QString::number(bank.id)),
                 QStringList{bank.name + "|123|备"});
    }

    void deleteRefusedWhenOnlyACounterEntryUsesTheBank()
    {
        posting::PostingEngine posting(QStringLiteral("2"));
        // An income linked to the second bank: its one hidden counter-entry, ifvisible=0, lies in
        // the bank, as the next line checks.
        fixture::post(posting, m_u2, QStringLiteral("income"), QStringLiteral("50"), &m_u2.banks[1]);
        QCOMPARE(m_db.scalar("select count(*) from inandout where parentid=? and ifvisible=0", {m_u2.banks[1].id}).toInt(), 1);
        const QStringList before = snapshot(m_db);
        balances::BalanceEngine engine(m_db, 2);
        // The delete refuses before asking, as noQuestion proves.
        const auto o = engine.DeleteBank(fieldsFor(m_u2.banks[1], {}), noQuestion);
        QCOMPARE(int(o.status), int(Status::Refused));
        QCOMPARE(o.messages[0].text, "您好! 银行【" + m_u2.banks[1].name + "】已经发生存取款业务！您不可直接删除该银行！");
        QCOMPARE(snapshot(m_db), before);
    }

    // Another program posts to the bank while the delete's question is open
    // (an entry of the bank itself, or one linked to it, whose hidden
    // counter-entry sits in the bank): the delete, checked again inside its
    // transaction, refuses with the early check's message and removes
    // nothing, so no entry is left in a bank that is gone.
    void anEntryPostedWhileTheQuestionIsOpenStopsTheDelete_data()
    {
        QTest::addColumn<QString>("leaf");
        QTest::addColumn<bool>("linked");
        QTest::newRow("a deposit into the bank") << "deposit" << false;
        QTest::newRow("an income linked to the bank") << "income" << true;
    }
    void anEntryPostedWhileTheQuestionIsOpenStopsTheDelete()
    {
        // leaf is the category posted to. linked passes the bank to the posting, as for an income;
        // unlinked, the leaf is posted to alone.
        QFETCH(QString, leaf);
        QFETCH(bool, linked);
        const fixture::Bank &bank = m_u2.banks[0];
        QStringList posted;
        balances::BalanceEngine engine(m_db, 2);
        int asked = 0;
        // The question handler posts through a second PostingEngine of user 2 while the delete
        // waits, then agrees.
        const auto o = engine.DeleteBank(fieldsFor(bank, {}), [&](const posting::Question &) {
            ++asked;
            posting::PostingEngine other(QStringLiteral("2"));
            fixture::post(other, m_u2, leaf, QStringLiteral("50"), linked ? &bank : nullptr);
            posted = snapshot(m_db);
            return true;
        });
        QCOMPARE(asked, 1);
        QCOMPARE(int(o.status), int(Status::Refused));
        QVERIFY(!o.setReplaced);
        QVERIFY(!o.refreshDayAccount);
        QCOMPARE(o.messages.size(), 1);
        QCOMPARE(o.messages[0].text, "您好! 银行【" + bank.name + "】已经发生存取款业务！您不可直接删除该银行！");
        QCOMPARE(int(o.messages[0].icon), int(ui::Icon::Information));
        QCOMPARE(snapshot(m_db), posted);
        // The bank row is still there.
        QCOMPARE(m_db.scalar("select count(*) from myyh where id=?", {bank.id}).toInt(), 1);
    }

    void deleteRemovesFiveRowsAndClearsPresets()
    {
        const fixture::Bank &bank = m_u2.banks[1];
        // Both users' expense categories name the bank as their preset glyh.
        const qlonglong preset2 = m_u2.leaves[QStringLiteral("expense")].id;
        const qlonglong preset3 = m_u3.leaves[QStringLiteral("expense")].id;
        m_db.execute(QStringLiteral("update project_IDtable set glyh=? where sub_id in (?,?)"), {bank.name, preset2, preset3});
        // Row count over the three tables before the delete.
        const int rowsBefore = m_db.scalar("select (select count(*) from myyh)+(select count(*) from qcjz)"
                                           "+(select count(*) from project_IDtable)").toInt();
        QList<posting::Question> asked;
        balances::BalanceEngine engine(m_db, 2);
        // The name field holds another name; the delete works on the selected bank, and its
        // question names that bank.
        const auto o = engine.DeleteBank(fieldsFor(bank, QStringLiteral("别的名字")), [&](const posting::Question &q) {
            asked << q;
            return true;
        });
        QCOMPARE(int(o.status), int(Status::Ok));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, "银行【" + bank.name + "】将被删除! \r\n\r\n是否继续？");
        QVERIFY(o.refreshDayAccount);
        const int rowsAfter = m_db.scalar("select (select count(*) from myyh)+(select count(*) from qcjz)"
                                          "+(select count(*) from project_IDtable)").toInt();
        // Five rows go: the bank in myyh and in qcjz, its category row and its two children.
        QCOMPARE(rowsBefore - rowsAfter, 5);
        const QString id = QString::number(bank.id);
        QCOMPARE(m_db.scalar("select count(*) from project_IDtable where sub_id=" + id + " or parentid=" + id).toInt(), 0);
        // User 2's preset is cleared to NULL; user 3's keeps the bank name.
        QVERIFY(m_db.scalar("select glyh from project_IDtable where sub_id=?", {preset2}).isNull());
        QCOMPARE(m_db.scalar("select glyh from project_IDtable where sub_id=?", {preset3}).toString(), bank.name);
    }

    // Between the list's reading and the write, another program changes the
    // row under the shown id (after an older copy of the set was written over
    // it in place, the id can name another bank): the operation writes
    // nothing and tells the window to read its lists again. The delete and
    // the rename see the change made while their question is open.
    void aBankNotAsShownIsLeftAlone_data()
    {
        // Twelve rows: four operations, each with the row left alone, renamed or removed.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("change"); // "", "renamed" or "gone"
        for (const QString operation : {"delete", "rename", "account number", "opening amount"})
            for (const QString change : {"", "renamed", "gone"})
                QTest::newRow(qPrintable(operation + ": " + (change.isEmpty() ? QStringLiteral("unchanged") : change)))
                    << operation << change;
    }
    void aBankNotAsShownIsLeftAlone()
    {
        QFETCH(QString, operation);
        QFETCH(QString, change);
        const fixture::Bank &bank = m_u2.banks[1];
        QStringList changed;
        // Renames the row in myyh (mc) and qcjz (project) for user 2, or deletes it from both.
        // With no change it only takes the snapshot.
        const auto replace = [&] {
            for (const QString table : {"myyh", "qcjz"}) {
                if (change == "renamed")
                    m_db.execute(QStringLiteral("update %1 set %2='别家银行' where id=? and userId=2")
                                     .arg(table, table == QLatin1String("myyh") ? "mc" : "project"),
                                 {bank.id});
                else if (change == "gone")
                    m_db.execute(QStringLiteral("delete from %1 where id=? and userId=2").arg(table), {bank.id});
            }
            changed = snapshot(m_db);
        };
        const auto replaceAndAgree = [&](const posting::Question &) {
            replace();
            return true;
        };
        balances::BalanceEngine engine(m_db, 2);
        balances::BankOutcome o;
        balances::OpeningOutcome opening;
        // Delete and rename change the row from inside their question. The account-number change
        // and the opening save ask nothing, so the row is changed before the call.
        if (operation == "delete") {
            o = engine.DeleteBank(fieldsFor(bank, {}), replaceAndAgree);
        } else if (operation == "rename") {
            o = engine.ChangeBank(fieldsFor(bank, QStringLiteral("新银行")), replaceAndAgree);
        } else if (operation == "account number") {
            replace();
            o = engine.ChangeBank(fieldsFor(bank, bank.name, QStringLiteral("123")), noQuestion);
        } else {
            replace();
            opening = engine.SaveOpeningAmount({true, QString::number(bank.id), bank.name, QStringLiteral("0.00"),
                                                QStringLiteral("0.00"), QStringLiteral("77"), QString()});
            // The opening outcome is copied into a BankOutcome, so the checks below serve all four
            // operations.
            o.status = opening.status;
            o.messages = opening.messages;
            o.setReplaced = opening.setReplaced;
        }
        QVERIFY(!changed.isEmpty());
        // With the row unchanged, the operation succeeds and writes, so the set differs from the
        // snapshot.
        if (change.isEmpty()) {
            QCOMPARE(int(o.status), int(Status::Ok));
            QVERIFY(!o.setReplaced);
            QVERIFY(snapshot(m_db) != changed);
            return;
        }
        QCOMPARE(int(o.status), int(Status::Refused));
        // setReplaced tells the window to read its lists again.
        QVERIFY(o.setReplaced);
        QCOMPARE(o.messages.size(), 1);
        // The box says what was found; the set was not replaced.
        const QString kind = operation == "opening amount" ? QStringLiteral("科目") : QStringLiteral("银行");
        // The text names the kind, the shown name and the name found, which is empty when the row
        // is gone.
        QCOMPARE(o.messages[0].text,
                 balances::RowNotAsShownText(kind, bank.name, change == "renamed" ? QStringLiteral("别家银行") : QString()));
        QCOMPARE(int(o.messages[0].icon), int(ui::Icon::Warning));
        QVERIFY(!o.refreshDayAccount);
        QCOMPARE(snapshot(m_db), changed);
    }

    void errorInsideTheTransactionRollsAllBack_data()
    {
        // Each trigger makes SQLite abort one write that comes after earlier writes of the
        // operation: the add's insert of the 取款 child, an update that sets a non-NULL glyh, or the
        // delete of the 取款 child.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("trigger");
        QTest::newRow("add") << "add"
                             << "create trigger t before insert on project_IDtable when new.project_name='取款' "
                                "begin select raise(abort,'fixture refuses'); end";
        QTest::newRow("change") << "change"
                                << "create trigger t before update on project_IDtable when new.glyh is not null "
                                   "begin select raise(abort,'fixture refuses'); end";
        QTest::newRow("delete") << "delete"
                                << "create trigger t before delete on project_IDtable when old.project_name='取款' "
                                   "begin select raise(abort,'fixture refuses'); end";
    }
    void errorInsideTheTransactionRollsAllBack()
    {
        QFETCH(QString, operation);
        QFETCH(QString, trigger);
        const fixture::Bank &bank = m_u2.banks[1];
        // Gives a user 2 category the bank name as glyh, so the rename has a preset to update,
        // which the change trigger aborts.
        m_db.execute(QStringLiteral("update project_IDtable set glyh=? where sub_id=?"),
                     {bank.name, m_u2.leaves[QStringLiteral("expense")].id});
        m_db.execute(trigger);
        const qlonglong counter = idCounter(m_db);
        // The before image leaves out Aid, whose counter an add moves even when the rest is rolled
        // back.
        const QStringList before = tableRows(m_db, "select * from myyh order by id")
                                   + tableRows(m_db, "select * from qcjz order by userid,id")
                                   + tableRows(m_db, "select * from project_IDtable order by userid,sub_id")
                                   + tableRows(m_db, "select * from inandout order by num");
        balances::BalanceEngine engine(m_db, 2);
        balances::BankOutcome o;
        // fixture::yes agrees to the question, so the change and the delete reach their writes.
        if (operation == "add")
            o = engine.AddBank({QStringLiteral("新银行"), {}, {}, false, {}, {}});
        else if (operation == "change")
            o = engine.ChangeBank(fieldsFor(bank, QStringLiteral("新银行")), fixture::yes);
        else
            o = engine.DeleteBank(fieldsFor(bank, {}), fixture::yes);
        // Failed, not Refused: one Warning message that starts with the failure text and carries
        // the database's error text.
        QCOMPARE(int(o.status), int(Status::Failed));
        QCOMPARE(o.messages.size(), 1);
        QVERIFY2(o.messages[0].text.startsWith(QStringLiteral("本次任务执行失败！请参考：\r\n")), qPrintable(o.messages[0].text));
        QVERIFY(o.messages[0].text.contains(QStringLiteral("fixture refuses")));
        QCOMPARE(int(o.messages[0].icon), int(ui::Icon::Warning));
        QVERIFY(!o.refreshDayAccount);
        const QStringList after = tableRows(m_db, "select * from myyh order by id")
                                  + tableRows(m_db, "select * from qcjz order by userid,id")
                                  + tableRows(m_db, "select * from project_IDtable order by userid,sub_id")
                                  + tableRows(m_db, "select * from inandout order by num");
        QCOMPARE(after, before);
        // An add uses up the ids it drew; nothing else draws any.
        QCOMPARE(idCounter(m_db), counter + (operation == "add" ? 3 : 0));
    }
};

QTEST_MAIN(BalanceEngineTest)
#include "test_balance_engine.moc"
