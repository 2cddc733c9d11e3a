// The detail list's six variants over a date range, and the fund check's
// save and history.

#include "../posting/PostingFixture.h"
#include "TestSupport.h"
#include "balances/BalanceEngine.h"
#include "balances/DetailList.h"
#include "balances/DetailQuery.h"
#include "balances/FundCheck.h"
#include "platform/db/Cents.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

using posting::Status;

namespace {
// Runs the statement with its bound parameters and flattens each result row into one string, with
// cells joined by '|' in column order. A null cell becomes an empty string through
// QVariant::toString, so a row holding 201, 0.0 and null reads "201|0|". Every expectation in this
// test compares against strings in this form. An empty result gives an empty list.
QStringList resultRows(db::Connection &c, const QString &sql, const QVariantList &params)
{
    QStringList out;
    for (const QVariantList &r : c.query(sql, params).rows()) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << v.toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
} // namespace

// All slots share one temporary account set, built and posted once in initTestCase, and one
// connection, m_db, used for queries and for setting up fund rows directly. QtTest runs the
// private slots in declaration order. Most fund tests use their own user id (7, 8, 9, 11, 17, 21,
// 22). User 23 is shared by several tests, so those tests either delete that user's rows first or
// rely on the earlier slots' outcome.
class DetailAndFundCheckTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> m_folder;
    // Books of users 2 and 3 as the builder returned them; leaves are looked up by key ("income",
    // "increase", …) and banks by index.
    fixture::Books m_u2, m_u3;
    // Opened only at the end of initTestCase, after every posting engine has finished, and closed
    // in cleanupTestCase.
    db::Connection m_db;

    // Posts on a leaf at a day, linked to a bank when one is given.
    void post(const fixture::Books &books, qlonglong user, const QString &leaf, const QString &amount, const QDate &day,
              const fixture::Bank *bank = nullptr)
    {
        const fixture::Node node = books.leaves.value(leaf);
        // The rule may be absent; only a found rule with a positive moneySign makes entryFor
        // receive true as its last argument.
        const posting::PostingRule *rule = posting::FindPostingRule(node.kind, node.text, node.tag);
        // The entry is linked to the given bank only when the bank pointer is not null.
        posting::NewEntry e = fixture::entryFor(node, amount, bank, rule && rule->moneySign > 0);
        e.date = day;
        // The leaf key becomes the remark, so the detail rows show "income", "lend" and so on in
        // the 备注 column, which variants_data expects.
        e.remark = leaf;
        // A fresh engine for each posting, acting as the given user id.
        posting::PostingEngine engine(QString::number(user));
        engine.setReopenSharedConnection(false);
        // On failure QCOMPARE returns only from post, so initTestCase goes on posting the
        // remaining entries.
        QCOMPARE(int(engine.AddEntry(e, fixture::yes).status), int(Status::Ok));
    }

    // Builds the list statement for a list name, a row id passed as text, a user and a date range,
    // then runs it through m_db. The expectations show both ends are inclusive: for 1 to 31 March,
    // entries on 29 February and 1 April are left out.
    QStringList detail(const QString &name, qlonglong rowId, qlonglong user, const QDate &from, const QDate &to)
    {
        const balances::DetailQuery q = balances::BuildDetailQuery(name, QString::number(rowId), user, from, to);
        return resultRows(m_db, q.sql, q.params);
    }

    // User 23's cash (100) and bank 甲行 (80), as the grid reads them.
    QList<balances::FundRow> cashAndOneBankOf23()
    {
        // Deleting first lets each data row, and each test that calls this, start from the same
        // two rows.
        m_db.execute("delete from qcjz where userid=23");
        m_db.execute("insert into qcjz(id,project,qcje,jcje,bz,userid) values(0,'现金',10,100,'旧',23),"
                     "(201,'甲行',0,80,null,23)");
        // Counts start as loaded; callers set them before saving.
        return balances::LoadFundRows(m_db, 23);
    }

private slots:
    void initTestCase()
    {
        // Every table and the login live in this temporary folder until cleanupTestCase resets it.
        m_folder = std::make_unique<TempProgramFolder>();
        {
            // The builder lives only inside this block and writes both users and both sets of
            // books in one transaction.
            fixture::Builder b(m_folder->accountSetPath());
            b.conn().beginTrans();
            b.addUser(2, QStringLiteral("甲"));
            b.addUser(3, QStringLiteral("乙"));
            m_u2 = b.addBooks(2, QStringLiteral("U2"));
            m_u3 = b.addBooks(3, QStringLiteral("U3"));
            b.conn().commitTrans();
        }
        // Logs in as user 2; the posting engines are still given the user id of the books they
        // post to.
        m_folder->loginAs(QStringLiteral("2"), QStringLiteral("甲"));
        // Bank 0 of user 2 receives the single bank-linked income on 15 March.
        const fixture::Bank *bank0 = &m_u2.banks[0];
        // Both range ends and the days just outside, for every kind.
        const QList<QDate> days = {QDate(2024, 2, 29), QDate(2024, 3, 1), QDate(2024, 3, 31), QDate(2024, 4, 1)};
        // For both users, every kind is posted on each of the four days, so 1 and 31 March fall
        // inside the queried range and 29 February and 1 April fall outside it.
        for (const fixture::Books *books : {&m_u2, &m_u3}) {
            const qlonglong user = books->user;
            for (const QDate &d : days) {
                post(*books, user, "income", "10", d);
                // The expense is the only kind posted linked to a bank, namely the first bank of
                // the same books.
                post(*books, user, "expense", "1", d, &books->banks[0]);
                post(*books, user, "lend", "2", d);
                post(*books, user, "borrow", "3", d);
                post(*books, user, "increase", "4", d);
                post(*books, user, "profit", "5", d);
                post(*books, user, "deposit", "6", d);
            }
        }
        // An income of 7 linked to bank 0 on 15 March, inside the range. It is listed in the bank
        // list and missing from the cash list, whose incomes are the unlinked ones of 10.
        post(m_u2, 2, "income", "7", QDate(2024, 3, 15), bank0);
        m_db.open(m_folder->accountSetPath(), DatabasePassword());
    }
    // Clears the before-transaction hook after every test. The hook set in
    // fundCheckJudgesTheBookTheSetHoldsAsItsTransactionBegins captures locals by reference and
    // must not run in later saves.
    void cleanup() { balances::testing::beforeTransaction({}); }
    void cleanupTestCase()
    {
        // The connection is closed before the folder object is destroyed.
        m_db.close();
        m_folder.reset();
    }

    // Each row gives a list name, a bank index into m_u2.banks (or -1) and the expected rows for 1
    // to 31 March after variants has cut each row to its first four fields plus fixed separators.
    void variants_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("bankIndex"); // -1: the row id is not a bank
        QTest::addColumn<QStringList>("rows");
        // The bank list is chosen by this name together with the bank's id as the row id.
        const QString b0 = "U2工商银行";
        QTest::newRow("投资") << "投资" << -1
                            << QStringList{"2024-03-01|增加投资|4|increase|||", "2024-03-31|增加投资|4|increase|||"};
        QTest::newRow("投资收益") << "投资收益" << -1
                              << QStringList{"2024-03-01|盈利|5|profit|||", "2024-03-31|盈利|5|profit|||"};
        QTest::newRow("应收帐款") << "应收帐款" << -1
                              << QStringList{"2024-03-01|借出|2|lend|||", "2024-03-31|借出|2|lend|||"};
        QTest::newRow("应付帐款") << "应付帐款" << -1
                              << QStringList{"2024-03-01|借入|3|borrow|||", "2024-03-31|借入|3|borrow|||"};
        // Every entry linked to no bank that is no counter-entry.
        QTest::newRow("现金") << "现金" << -1
                            << QStringList{"2024-03-01|工资|10|income|", "2024-03-01|借出|2|lend|",
                                           "2024-03-01|借入|3|borrow|",  "2024-03-01|增加投资|4|increase|",
                                           "2024-03-01|盈利|5|profit|",  "2024-03-01|存款|6|deposit|",
                                           "2024-03-31|工资|10|income|", "2024-03-31|借出|2|lend|",
                                           "2024-03-31|借入|3|borrow|",  "2024-03-31|增加投资|4|increase|",
                                           "2024-03-31|盈利|5|profit|",  "2024-03-31|存款|6|deposit|"};
        // Bank 0 lists the linked expense of 1 and the deposit of 6 on both range ends, and the
        // linked income of 7 on 15 March. The deposits also appear in the cash list.
        QTest::newRow("bank") << b0 << 0 << QStringList{"2024-03-01|取款|1|expense|||" ,
                                                        "2024-03-01|存款|6|deposit|||",
                                                        "2024-03-15|存款|7|income|||",
                                                        "2024-03-31|取款|1|expense|||",
                                                        "2024-03-31|存款|6|deposit|||"};
        // The second bank has no linked entries, so its list is empty.
        QTest::newRow("bank without entries") << "U2建设银行" << 1 << QStringList{};
    }
    void variants()
    {
        QFETCH(QString, name);
        QFETCH(int, bankIndex);
        QFETCH(QStringList, rows);
        // Lists that are not about a bank get row id 0.
        const qlonglong rowId = bankIndex < 0 ? 0 : m_u2.banks[bankIndex].id;
        QStringList got = detail(name, rowId, 2, QDate(2024, 3, 1), QDate(2024, 3, 31));
        // The system remark of counter-entries is the posting's own text; the
        // columns before it are what the list is about.
        QStringList dates;
        for (QString &r : got) {
            // The first ten characters are the yyyy-MM-dd date, taken before the row is cut.
            dates << r.left(10);
            // Keeps fields 0 to 3 (date, 科目, 金额, 备注) and replaces the rest with fixed separators,
            // so the system remarks need not be known. For example, cash "2024-03-01|借出|2|lend|…"
            // becomes "2024-03-01|借出|2|lend|", and any other list gets "|||" appended instead.
            r = r.section(QLatin1Char('|'), 0, name == "现金" ? 3 : 3) + (name == "现金" ? "|" : "|||");
        }
        QStringList sortedDates = dates;
        std::sort(sortedDates.begin(), sortedDates.end());
        // The statement must return rows in date order; the order within one day is not checked.
        QCOMPARE(dates, sortedDates);
        // Both lists are sorted, so rows sharing a day compare regardless of their order.
        std::sort(got.begin(), got.end());
        std::sort(rows.begin(), rows.end());
        QCOMPARE(got, rows);
    }

    void columnsAreTheAliases()
    {
        // A one-day range is enough, since only the column names are checked.
        const auto cash = balances::BuildDetailQuery("现金", "0", 2, QDate(2024, 3, 1), QDate(2024, 3, 1));
        // The cash flag is set for the 现金 list, which has five columns. The bank list has seven,
        // adding 关联银行 and 关联方向.
        QVERIFY(cash.cash);
        QCOMPARE(m_db.query(cash.sql, cash.params).columns(),
                 (QStringList{"发生日期", "科目", "金额", "备注", "系统说明"}));
        const auto bank = balances::BuildDetailQuery("U2工商银行", QString::number(m_u2.banks[0].id), 2,
                                                     QDate(2024, 3, 1), QDate(2024, 3, 1));
        QVERIFY(!bank.cash);
        QCOMPARE(m_db.query(bank.sql, bank.params).columns(),
                 (QStringList{"发生日期", "科目", "金额", "备注", "关联银行", "关联方向", "系统说明"}));
    }

    // On 15 March the bank list holds only the linked income of 7.
    void bankRowsCarryTheLinkedEntriesCounterEntries()
    {
        // The counter-entry of the linked income is listed with its own system remark.
        const QStringList rows = detail("U2工商银行", m_u2.banks[0].id, 2, QDate(2024, 3, 15), QDate(2024, 3, 15));
        QCOMPARE(rows.size(), 1);
        // section('|', 6) takes the seventh field, 系统说明, to the end of the row.
        QVERIFY2(!rows[0].section('|', 6).isEmpty(), qPrintable(rows[0]));
    }

    void fromAfterToGivesNone()
    {
        // The same bank id is passed for every name; a range whose start follows its end must give
        // no rows in any list.
        for (const QString &name : {"投资", "现金", "U2工商银行"})
            QVERIFY(detail(name, m_u2.banks[0].id, 2, QDate(2024, 3, 31), QDate(2024, 3, 1)).isEmpty());
    }

    void otherUsersEntriesNeverShow()
    {
        // User 3's cash list has the same 12 rows as user 2's. User 2's extra bank income does not
        // reach it.
        const QStringList u3 = detail("现金", 0, 3, QDate(2024, 3, 1), QDate(2024, 3, 31));
        QCOMPARE(u3.size(), 12);
        // Queried as user 2, user 3's bank shows nothing even over a range covering every posting.
        // Rows are filtered by user, not only by bank id.
        QVERIFY(detail("U3工商银行", m_u3.banks[0].id, 2, QDate(2000, 1, 1), QDate(2030, 1, 1)).isEmpty());
    }

    // The window's rows, read straight into compact rows, are the statement's
    // rows in its order, each cell as the grid showed it: the amount in the
    // format "0.00", a null as an empty cell.
    void compactRowsAreTheStatementsRows()
    {
        // All six lists over the whole of 2024, so each has rows; the bank id is passed as the row
        // id for every name.
        for (const QString &name : {"投资", "投资收益", "应收帐款", "应付帐款", "现金", "U2工商银行"}) {
            const balances::DetailQuery q = balances::BuildDetailQuery(
                name, QString::number(m_u2.banks[0].id), 2, QDate(2024, 1, 1), QDate(2024, 12, 31));
            // The raw statement result is the reference; the model is filled from ReadDetailRows
            // over the same query.
            const db::Recordset rs = m_db.query(q.sql, q.params);
            balances::DetailModel model;
            model.setRows(balances::ReadDetailRows(m_db, q));
            QCOMPARE(model.columnCount(), rs.columnCount());
            QCOMPARE(model.rowCount(), rs.RecordCount());
            // Guards against the loop passing on empty lists.
            QVERIFY(model.rowCount() > 0);
            for (int r = 0; r < rs.RecordCount(); ++r) {
                QStringList expected, got;
                for (int c = 0; c < rs.columnCount(); ++c) {
                    const QVariant v = rs.value(r, c);
                    // Expected cell: empty for null; the 金额 column goes through FormatCents on its
                    // double; every other column is the plain text.
                    expected << (v.isNull() ? QString()
                                            : rs.columns()[c] == "金额" ? db::FormatCents(v.toDouble()) : v.toString());
                    got << model.index(r, c).data().toString();
                }
                QCOMPARE(got, expected);
            }
        }
    }

    // Rows are inserted straight into inandout, bypassing the posting engine, so amounts and
    // remarks can be null or text. They get dates in January 2030, away from every posting, and
    // nums from 9000 up.
    void amountsAndNullsAsShownAndExported()
    {
        struct Case {
            QVariant amount;
            QVariant remark;
            QString shown;     // the amount cell
            QString exported;  // the amount's workbook cell: a number, or empty
            // True when the remark must export as an empty cell, as a null remark does. An
            // empty-string remark stays a text cell.
            bool remarkEmptyCell;
        };
        // Half cents round away from zero however the double stores them: 1.005 shows "1.01",
        // -2.675 "-2.68", 0.125 "0.13". The export carries the rounded figure, so -0.001 exports 0
        // and shows "0.00". A null amount is empty in both. 1e17 shows all its digits.
        const QList<Case> cases = {
            {12.5, "a", "12.50", "12.5", false},
            {1.005, QVariant(), "1.01", "1.01", true},
            {-2.675, "", "-2.68", "-2.68", false},
            {0.125, "b", "0.13", "0.13", false},
            {-0.001, "c", "0.00", "0", false},
            {QVariant(), "d", "", "", false},
            {1e17, "e", "100000000000000000.00", "1e17", false},
            // Texts an older writer left read as the record list reads them:
            // the number each begins with ("1D2" as the old Val read it).
            {QStringLiteral("1.005元"), "f", "1.01", "1.01", false},
            {QStringLiteral("1D2元"), "g", "100.00", "100", false},
        };
        // The "increase" leaf gives the parent and sub ids the 投资 list selects on.
        const fixture::Node leaf = m_u2.leaves.value("increase");
        // One case per day, from 1 January 2030 on, so the list's date order equals the case order
        // and row i matches case i.
        for (int i = 0; i < cases.size(); ++i)
            m_db.execute("insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid) values(?,?,'投资',?,?,?,?,2)",
                         {9000 + i, QDate(2030, 1, 1 + i).toString("yyyy-MM-dd"), leaf.parentId, leaf.id,
                          cases[i].amount, cases[i].remark});
        const balances::DetailQuery q =
            balances::BuildDetailQuery("投资", "0", 2, QDate(2030, 1, 1), QDate(2030, 1, 31));
        balances::DetailModel model;
        model.setRows(balances::ReadDetailRows(m_db, q));
        // The rows are deleted before any check, so a failing comparison cannot leave them for
        // later tests.
        m_db.execute("delete from inandout where num>=9000 and num<9100");
        QCOMPARE(model.rowCount(), int(cases.size()));
        // Column indexes are found by alias, not by position.
        const int amount = model.detail().column("金额");
        const int remark = model.detail().column("备注");
        // Walks the model's rows one at a time; next() is true while a row remains and moves to
        // it.
        balances::DetailWorkbookRows out(model.detail());
        for (int i = 0; i < cases.size(); ++i) {
            // Column 0's date confirms that row i is case i.
            QCOMPARE(model.index(i, 0).data().toString(), QDate(2030, 1, 1 + i).toString("yyyy-MM-dd"));
            QCOMPARE(model.index(i, amount).data().toString(), cases[i].shown);
            // A null remark shows as an empty string, the same text as toString of a null
            // QVariant.
            QCOMPARE(model.index(i, remark).data().toString(), cases[i].remark.toString());
            QVERIFY(out.next());
            if (cases[i].exported.isEmpty()) {
                QCOMPARE(int(out.kind(amount)), int(workbook::CellKind::Empty));
            } else {
                QCOMPARE(int(out.kind(amount)), int(workbook::CellKind::Number));
                QCOMPARE(out.number(amount), cases[i].exported.toDouble());
            }
            QCOMPARE(int(out.kind(remark)),
                     int(cases[i].remarkEmptyCell ? workbook::CellKind::Empty : workbook::CellKind::Text));
            // Column 1, the 科目 text, comes back as UTF-8 bytes.
            QCOMPARE(QString::fromUtf8(out.text(1)), QStringLiteral("增加投资"));
        }
        // After the nine rows, next() reports no more.
        QVERIFY(!out.next());
    }

    // Every amount, whole cents or not, shows as the format "0.00" rounds it.
    void amountTextsFollowTheFormatForAnyAmount()
    {
        // A fixed seed makes the 3000 amounts the same on every run.
        QRandomGenerator rng(20261214);
        QList<double> amounts;
        for (int i = 0; i < 3000; ++i) {
            // Five kinds in rotation, 600 of each.
            switch (i % 5) {
            case 0: // whole cents
                // Whole cents from -500000.00 up to 499999.99.
                amounts << rng.bounded(100000000) / 100.0 - 500000;
                break;
            case 1: // a third decimal, half cents among them
                // Three decimals from -5000.000 up to 4999.999, so each third digit 5 is a half
                // cent.
                amounts << rng.bounded(10000000) / 1000.0 - 5000;
                break;
            case 2: // sums with binary noise
                // Values like 0.1*k+0.2 for k up to 999, whose doubles carry binary noise, for
                // example 0.30000000000000004 for k=1.
                amounts << 0.1 * rng.bounded(1000) + 0.2;
                break;
            case 3: // large
                // Magnitudes up to 5e13.
                amounts << (rng.generateDouble() - 0.5) * 1e14;
                break;
            default: // tiny
                // A value in [-0.5, 0.5) scaled by 2 to a power from 0 down to -39, so every
                // magnitude is below one half.
                amounts << std::ldexp(rng.generateDouble() - 0.5, -int(rng.bounded(40)));
                break;
            }
        }
        const fixture::Node leaf = m_u2.leaves.value("increase");
        // One transaction around the 3000 inserts, committed before the list reads them.
        m_db.beginTrans();
        for (int i = 0; i < amounts.size(); ++i)
            m_db.execute("insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid) "
                         "values(?,'2031-01-01','投资',?,?,?,?,2)",
                         {9100 + i, leaf.parentId, leaf.id, amounts[i], QString::number(i)});
        m_db.commitTrans();
        const balances::DetailQuery q =
            balances::BuildDetailQuery("投资", "0", 2, QDate(2031, 1, 1), QDate(2031, 1, 1));
        balances::DetailModel model;
        model.setRows(balances::ReadDetailRows(m_db, q));
        // Removes this test's rows, nums from 9100 up, before the checks run.
        m_db.execute("delete from inandout where num>=9100");
        QCOMPARE(model.rowCount(), int(amounts.size()));
        for (int r = 0; r < model.rowCount(); ++r) {
            // Column 3 is the remark holding the index; column 2 is the shown amount.
            const double amount = amounts[model.index(r, 3).data().toInt()];
            QCOMPARE(model.index(r, 2).data().toString(), db::FormatCents(amount));
        }
    }

    // ------------------------------------------------------------ fund check

    void fundRowsLoadAsTheGridShowsThem()
    {
        // The builder gives user 3 seven fund rows. Freshly loaded, each count equals its book
        // text, notes are empty and each book text holds a decimal point.
        const QList<balances::FundRow> rows = balances::LoadFundRows(m_db, 3);
        QCOMPARE(rows.size(), 7);
        for (const auto &r : rows) {
            QCOMPARE(r.counted, r.book);
            QVERIFY(r.note.isEmpty());
            QVERIFY(r.book.endsWith(QLatin1String(".00")) || r.book.contains(QLatin1Char('.')));
        }
    }

    void fundCheckSave()
    {
        // A user of its own, so the balances are known.
        {
            db::Connection &c = m_db;
            // User 8's row shares id 201 with user 7's, to show that the save touches only its own
            // user's rows.
            c.execute("insert into qcjz(id,project,qcje,jcje,bz,userid) values(0,'现金',10,1234.5,'旧',7),"
                      "(201,'甲行',0,80,null,7),(202,'乙行',5,5,'x',7),(201,'甲行',0,80,null,8)");
        }
        // Only user 7's three rows load, cash first; the book shows two decimals, so 1234.5 reads
        // as "1234.50".
        QList<balances::FundRow> rows = balances::LoadFundRows(m_db, 7);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].book, QStringLiteral("1234.50"));
        // Equal to the book as a number, so not an adjustment: the row keeps its note 旧.
        rows[0].counted = QStringLiteral("1234.5"); // unchanged as a number
        // Zero is a count, unlike an empty text, so 甲行 goes from 80 to 0. The note is saved
        // trimmed as new_bz.
        rows[1].counted = QStringLiteral("0");      // counted as none
        rows[1].note = QStringLiteral("  少了 ");
        rows[2].counted = QStringLiteral("７.２５"); // full-width digits read as they stand
        const QDateTime at(QDate(2024, 5, 6), QTime(7, 8, 9));
        const balances::FundCheckOutcome o = balances::SaveFundCheck(rows, 7, at);
        QCOMPARE(int(o.status), int(Status::Ok));
        // Two rows adjusted, 201 and 202; cash is left alone.
        QCOMPARE(o.adjusted, 2);
        QCOMPARE(o.messages.size(), 1);
        QCOMPARE(o.messages[0].text, QStringLiteral("盘点完毕!"));
        QCOMPARE(int(o.messages[0].icon), int(ui::Exclamation));
        // The stamp is date, two blanks, then time.
        const QString time = QStringLiteral("2024-05-06  07:08:09");
        // Adjusted rows get the count as jcje and the note "调整日期：" plus the stamp, and keep their
        // qcje. The cash row keeps all its values.
        QCOMPARE(resultRows(m_db, "select id,jcje,qcje,bz from qcjz where userid=7 order by id", {}),
                 (QStringList{"0|1234.5|10|旧", "201|0|0|调整日期：" + time, "202|7.25|5|调整日期：" + time}));
        // User 8's row with the same id keeps 80.
        QCOMPARE(resultRows(m_db, "select jcje from qcjz where userid=8", {}), QStringList{"80"});
        // One history row per adjusted row: project, qcje, old jcje, new jcje, old note (null read
        // as empty here), user, stamp and the trimmed new note.
        QCOMPARE(resultRows(m_db,
                            "select project,qcje,jcje,jcje_new,ifnull(bz,''),userid,rq_time,new_bz from qcjz_盘点 "
                            "where userid=? order by project",
                            {7}),
                 (QStringList{"乙行|5|5|7.25|x|7|" + time + "|", "甲行|0|80|0||7|" + time + "|少了"}));
        // The history's surplus and shortfall, both range ends.
        auto history = [&](const QDate &from, const QDate &to) {
            // History columns: project, old, new, surplus, shortfall, stamp and note.
            const balances::HistoryQuery q = balances::BuildHistoryQuery(7, from, to);
            QStringList r = resultRows(m_db, q.sql, q.params);
            std::sort(r.begin(), r.end());
            return r;
        };
        // 乙行 rose from 5 to 7.25, a surplus of 2.25; 甲行 fell from 80 to 0, a shortfall shown as
        // "80.00".
        const QStringList both = {"乙行|5|7.25|2.25||" + time + "|", "甲行|80|0||80.00|" + time + "|少了"};
        // Only the stamp's own day finds the rows; days around it, or a reversed range, find none.
        QCOMPARE(history(QDate(2024, 5, 6), QDate(2024, 5, 6)), both);
        QCOMPARE(history(QDate(2024, 5, 1), QDate(2024, 5, 5)), QStringList{});
        QCOMPARE(history(QDate(2024, 5, 7), QDate(2024, 5, 31)), QStringList{});
        QCOMPARE(history(QDate(2024, 5, 7), QDate(2024, 5, 1)), QStringList{});
        // The shortfall column is formatted in the statement itself with two decimals.
        QCOMPARE(balances::BuildHistoryQuery(7, QDate(2024, 5, 6), QDate(2024, 5, 6)).sql.contains("format(jcje-jcje_new,'0.00')"),
                 true);
        // Reloaded rows now equal their counts: a second save writes nothing.
        const int historyRows = m_db.scalar("select count(*) from qcjz_盘点").toInt();
        // Reloaded rows have counts equal to their books, so a save a minute later adjusts nothing
        // and writes no history.
        const balances::FundCheckOutcome again = balances::SaveFundCheck(balances::LoadFundRows(m_db, 7), 7, at.addSecs(60));
        QCOMPARE(int(again.status), int(Status::Ok));
        QCOMPARE(again.adjusted, 0);
        QCOMPARE(m_db.scalar("select count(*) from qcjz_盘点").toInt(), historyRows);
    }

    // A count emptied (or left blank) shows no amount: the whole check is
    // refused, naming the row, and nothing is written, not even the other
    // row's count.
    void anEmptiedCountIsRefused_data()
    {
        // The second row's count, either empty or blanks only.
        QTest::addColumn<QString>("counted"); // the second row's count
        QTest::newRow("emptied") << "";
        QTest::newRow("blanks") << "   ";
    }
    void anEmptiedCountIsRefused()
    {
        QFETCH(QString, counted);
        QList<balances::FundRow> rows = cashAndOneBankOf23();
        QCOMPARE(rows.size(), 2);
        // A valid count of 95 on the first row, which must not be saved either.
        rows[0].counted = QStringLiteral("95");
        rows[1].counted = counted;
        const QStringList before = resultRows(m_db, "select * from qcjz where userid=23 order by id", {});
        const balances::FundCheckOutcome o =
            balances::SaveFundCheck(rows, 23, QDateTime(QDate(2024, 8, 3), QTime(9, 0)));
        QCOMPARE(int(o.status), int(Status::Refused));
        QCOMPARE(o.adjusted, 0);
        QCOMPARE(o.messages.size(), 1);
        // The refusal names the row by its project, 甲行.
        QCOMPARE(o.messages[0].text, QStringLiteral("请您输入科目【甲行】的实际结存金额！"));
        QCOMPARE(int(o.messages[0].icon), int(ui::Exclamation));
        // The table is exactly as before, and no history row exists for user 23.
        QCOMPARE(resultRows(m_db, "select * from qcjz where userid=23 order by id", {}), before);
        QCOMPARE(m_db.scalar("select count(*) from qcjz_盘点 where userid=23").toInt(), 0);
    }

    // A row that shows no book balance (an older set's null) and whose count
    // was left empty as it showed is no adjustment: the other rows' counts
    // are saved, and that row is left as it was.
    void aRowWithoutBalanceLeftEmptyIsNoAdjustment()
    {
        // Fresh rows for user 23; the earlier refused test wrote no history for this user, which
        // the count of 1 below relies on.
        QList<balances::FundRow> rows = cashAndOneBankOf23();
        QCOMPARE(rows.size(), 2);
        rows[0].counted = QStringLiteral("95");
        // With both book and count empty, the second row is skipped rather than refused as an
        // emptied count.
        rows[1].book = QString();
        rows[1].counted = QString();
        const balances::FundCheckOutcome o =
            balances::SaveFundCheck(rows, 23, QDateTime(QDate(2024, 8, 4), QTime(9, 0)));
        QCOMPARE(int(o.status), int(Status::Ok));
        QCOMPARE(o.adjusted, 1);
        // Cash takes the count of 95; 甲行 keeps 80, and only the cash row adds history.
        QCOMPARE(m_db.scalar("select jcje from qcjz where id=0 and userid=23").toDouble(), 95.0);
        QCOMPARE(m_db.scalar("select jcje from qcjz where id=201 and userid=23").toDouble(), 80.0);
        QCOMPARE(m_db.scalar("select count(*) from qcjz_盘点 where userid=23").toInt(), 1);
    }

    // Between the grid's reading and the save another program moves two
    // book balances: one of a row the user counted otherwise, one of a row
    // left as shown. Setting the counted row would drop the movement, so the
    // whole check is refused, naming that row with the balance the set now
    // holds, and nothing is written; the row left alone does not count.
    void fundCheckRefusesWhenABookMovedMeanwhile()
    {
        // User 21's three rows, used only by this test.
        m_db.execute("insert into qcjz(id,project,qcje,jcje,bz,userid) values(0,'现金',10,100,'旧',21),"
                     "(201,'甲行',0,80,null,21),(202,'乙行',5,5,'x',21)");
        QList<balances::FundRow> rows = balances::LoadFundRows(m_db, 21);
        // Cash and 甲行 are counted against the books as loaded, 100 and 80; 乙行 keeps its count
        // equal to its shown book.
        rows[0].counted = QStringLiteral("95");
        rows[1].counted = QStringLiteral("60");
        // The other program: an expense of 30 in cash, a deposit of 1 into 乙行.
        m_db.execute("update qcjz set jcje=70 where id=0 and userid=21");
        m_db.execute("update qcjz set jcje=6 where id=202 and userid=21");
        const QStringList before = resultRows(m_db, "select * from qcjz where userid=21 order by id", {});
        const balances::FundCheckOutcome o = balances::SaveFundCheck(rows, 21, QDateTime(QDate(2024, 8, 1), QTime(9, 0)));
        QCOMPARE(int(o.status), int(Status::Refused));
        QCOMPARE(o.adjusted, 0);
        // Only cash is named: 甲行 did not move, and 乙行 was left as shown, so its movement does not
        // count.
        QCOMPARE(o.movedBooks.size(), 1);
        QCOMPARE(o.movedBooks[0].row, 0);
        // The moved balance is formatted with two decimals.
        QCOMPARE(o.movedBooks[0].book, QStringLiteral("70.00"));
        QCOMPARE(o.messages.size(), 1);
        // Each moved row becomes one 【project】现为 amount line, between a fixed heading and a
        // closing line, joined by \r\n.
        QCOMPARE(o.messages[0].text, QStringLiteral("您好！以下科目的结存金额在盘点期间已经变动，本次盘点没有保存：\r\n"
                                                    "【现金】现为 70.00\r\n请您核对实际结存金额后重新保存！"));
        QCOMPARE(int(o.messages[0].icon), int(ui::Icon::Information));
        QCOMPARE(resultRows(m_db, "select * from qcjz where userid=21 order by id", {}), before);
        QCOMPARE(m_db.scalar("select count(*) from qcjz_盘点 where userid=21").toInt(), 0);

        // Counted against the balance now shown, the check goes through.
        rows[0].book = o.movedBooks[0].book;
        const balances::FundCheckOutcome again = balances::SaveFundCheck(rows, 21, QDateTime(QDate(2024, 8, 1), QTime(9, 5)));
        QCOMPARE(int(again.status), int(Status::Ok));
        // Cash and 甲行 are adjusted; 乙行 keeps the 6 the other program wrote.
        QCOMPARE(again.adjusted, 2);
        QCOMPARE(resultRows(m_db, "select id,jcje from qcjz where userid=21 order by id", {}),
                 (QStringList{"0|95", "201|60", "202|6"}));
        // The history records 70, the balance at the save, as cash's old value, not the 100 first
        // shown.
        QCOMPARE(resultRows(m_db, "select jcje,jcje_new from qcjz_盘点 where userid=21 order by project", {}),
                 (QStringList{"70|95", "80|60"}));
    }

    // The grid showed cash at 100 and the user counted 95. Once the check's
    // transaction connection is open, right before the transaction begins,
    // another program stores the balance below: a movement (as a number, or
    // as the text an older writer leaves) stops the whole check, naming the
    // balance the set holds; the same figure written as a text or as bytes
    // is no movement, and the count replaces it.
    void fundCheckJudgesTheBookTheSetHoldsAsItsTransactionBegins_data()
    {
        // The value the hook stores as cash's jcje, as a number, a text or bytes.
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QString>("moved"); // the balance the refusal names; empty: saved
        QTest::newRow("moved by an expense") << QVariant(70.0) << "70.00";
        // A unit text reads as its leading number, 70, so it is a movement.
        QTest::newRow("moved, as a unit text") << QVariant(QStringLiteral("70元")) << "70.00";
        // 100.005 differs from the shown 100 and is named as "100.01", rounded like any shown
        // amount.
        QTest::newRow("moved by half a cent, as a text") << QVariant(QStringLiteral("100.005元")) << "100.01";
        // Read as 100, the same figure: no movement.
        QTest::newRow("the same figure as a unit text") << QVariant(QStringLiteral("100元")) << "";
        QTest::newRow("the same figure as bytes") << QVariant(QByteArray("100.00")) << "";
    }
    void fundCheckJudgesTheBookTheSetHoldsAsItsTransactionBegins()
    {
        QFETCH(QVariant, written);
        QFETCH(QString, moved);
        const qlonglong user = 23;
        // Both tables are cleared for user 23, so rows and history start from zero whatever
        // earlier slots left behind.
        m_db.execute("delete from qcjz where userid=?", {user});
        m_db.execute("delete from qcjz_盘点 where userid=?", {user});
        m_db.execute("insert into qcjz(id,project,qcje,jcje,bz,userid) values(0,'现金',10,100,'旧',?),"
                     "(201,'甲行',0,80,null,?)",
                     {user, user});
        QList<balances::FundRow> rows = balances::LoadFundRows(m_db, user);
        QCOMPARE(rows[0].book, QStringLiteral("100.00"));
        rows[0].counted = QStringLiteral("95");
        int hookRuns = 0;
        // The table as the hook left it, before the check's transaction began; a refusal must
        // leave exactly this.
        QStringList stored;
        // The save calls the hook once, after opening its transaction connection and before
        // beginning the transaction. cleanup removes it.
        balances::testing::beforeTransaction([&] {
            ++hookRuns;
            m_db.execute("update qcjz set jcje=? where id=0 and userid=?", {written, user});
            stored = resultRows(m_db, "select * from qcjz where userid=? order by id", {user});
        });
        const balances::FundCheckOutcome o =
            balances::SaveFundCheck(rows, user, QDateTime(QDate(2024, 8, 2), QTime(9, 0)));
        // The hook ran exactly once during the save.
        QCOMPARE(hookRuns, 1);
        if (moved.isEmpty()) {
            QCOMPARE(int(o.status), int(Status::Ok));
            QCOMPARE(o.adjusted, 1);
            QVERIFY(o.movedBooks.isEmpty());
            // The count replaces the stored text or bytes.
            QCOMPARE(resultRows(m_db, "select id,jcje from qcjz where userid=? order by id", {user}),
                     (QStringList{"0|95", "201|80"}));
            // The history's old value reads as 100 in both saved cases.
            QCOMPARE(resultRows(m_db, "select jcje,jcje_new from qcjz_盘点 where userid=?", {user}),
                     QStringList{"100|95"});
            return;
        }
        QCOMPARE(int(o.status), int(Status::Refused));
        QCOMPARE(o.adjusted, 0);
        QCOMPARE(o.movedBooks.size(), 1);
        QCOMPARE(o.movedBooks[0].row, 0);
        QCOMPARE(o.movedBooks[0].book, moved);
        QCOMPARE(o.messages.size(), 1);
        QCOMPARE(o.messages[0].text, QStringLiteral("您好！以下科目的结存金额在盘点期间已经变动，本次盘点没有保存：\r\n"
                                                    "【现金】现为 ")
                                         + moved + QStringLiteral("\r\n请您核对实际结存金额后重新保存！"));
        // A refusal writes nothing over what the other program stored.
        QCOMPARE(resultRows(m_db, "select * from qcjz where userid=? order by id", {user}), stored);
        QCOMPARE(m_db.scalar("select count(*) from qcjz_盘点 where userid=?", {user}).toInt(), 0);
    }

    // A name stored with blanks around it (an older writer's) shows trimmed
    // in the grid: the check reads and adjusts that row all the same.
    void fundCheckAdjustsARowWhoseNameHasBlanks()
    {
        // The cash name is stored with blanks on both sides.
        m_db.execute("insert into qcjz(id,project,qcje,jcje,bz,userid) values(0,' 现金  ',10,100,'旧',22),"
                     "(201,'甲行',0,80,null,22)");
        QList<balances::FundRow> rows = balances::LoadFundRows(m_db, 22);
        // Loaded names are trimmed.
        QCOMPARE(rows[0].project, QStringLiteral("现金"));
        rows[0].counted = QStringLiteral("95");
        const balances::FundCheckOutcome o = balances::SaveFundCheck(rows, 22, QDateTime(QDate(2024, 8, 1), QTime(9, 0)));
        QCOMPARE(int(o.status), int(Status::Ok));
        QCOMPARE(o.messages.size(), 1);
        QCOMPARE(o.messages[0].text, QStringLiteral("盘点完毕!"));
        QCOMPARE(o.adjusted, 1);
        // The bank row keeps its null note, read as empty.
        QCOMPARE(resultRows(m_db, "select id,jcje,bz from qcjz where userid=22 order by id", {}),
                 (QStringList{"0|95|调整日期：2024-08-01  09:00:00", "201|80|"}));
        // The history stores the trimmed name.
        QCOMPARE(resultRows(m_db, "select project,jcje,jcje_new from qcjz_盘点 where userid=22", {}),
                 QStringList{"现金|100|95"});
    }

    // A counted amount that does not read whole as an amount is refused
    // with a message naming the row, and nothing at all is written.
    void fundCheckRefusesACountThatIsNoAmount_data()
    {
        // Thousands separators, a currency sign, an exponent form, an over-long integer, a unit
        // suffix, a stray point, "inf" and a third decimal are all refused. Unlike stored texts, a
        // typed count must read whole as an amount.
        QTest::addColumn<QString>("counted");
        // Each text is also its data row's name.
        for (const char *text : {"1,000.50", "￥500", "1e308", "99999999999999999999", "7.25元", ".5.", "inf", "1.2345"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }
    void fundCheckRefusesACountThatIsNoAmount()
    {
        QFETCH(QString, counted);
        // Each data row starts from the same two rows of user 17.
        m_db.execute("delete from qcjz where userid=17");
        m_db.execute("insert into qcjz(id,project,qcje,jcje,bz,userid) values(0,'现金',10,20,'旧',17),"
                     "(201,'甲行',0,80,null,17)");
        QList<balances::FundRow> rows = balances::LoadFundRows(m_db, 17);
        // The valid count of 15 on the first row must not be saved either.
        rows[0].counted = QStringLiteral("15");
        rows[1].counted = counted;
        const QStringList before = resultRows(m_db, "select * from qcjz where userid=17 order by id", {});
        // Counts history for every user, so any write at all would show.
        const int history = m_db.scalar("select count(*) from qcjz_盘点").toInt();
        const balances::FundCheckOutcome o = balances::SaveFundCheck(rows, 17, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        QCOMPARE(int(o.status), int(Status::Refused));
        QCOMPARE(o.messages.size(), 1);
        // Only the prefix naming the row and the text is checked; the reason after the colon is
        // not.
        QVERIFY2(o.messages[0].text.startsWith(QStringLiteral("科目【甲行】的实际结存金额【") + counted + QStringLiteral("】无效：")),
                 qPrintable(o.messages[0].text));
        QCOMPARE(resultRows(m_db, "select * from qcjz where userid=17 order by id", {}), before);
        QCOMPARE(m_db.scalar("select count(*) from qcjz_盘点").toInt(), history);
    }

    void shortfallOfFortyCentsShows()
    {
        // A history row inserted directly, with an old book of 10.4 and a count of 10.
        m_db.execute("insert into qcjz_盘点(project,qcje,jcje,jcje_new,bz,userid,rq_time,new_bz) "
                     "values('现金',0,10.4,10,'',9,'2024-06-01  10:00:00','')");
        const balances::HistoryQuery q = balances::BuildHistoryQuery(9, QDate(2024, 6, 1), QDate(2024, 6, 1));
        // 10.4 minus 10 is not exactly 0.4 in binary, yet the shortfall shows "0.40"; the surplus
        // is empty.
        QCOMPARE(resultRows(m_db, q.sql, q.params), QStringList{"现金|10.4|10||0.40|2024-06-01  10:00:00|"});
    }

    void failureRollsBackWithSaveFailed()
    {
        // The notes are left null; cash is loaded first, then 丙行.
        m_db.execute("insert into qcjz(id,project,qcje,jcje,userid) values(0,'现金',0,50,11),(301,'丙行',0,60,11)");
        // A SQLite trigger that aborts any update of the 丙行 row, so the save fails on its second
        // row after cash has been updated.
        m_db.execute("create trigger refuse_second before update on qcjz when new.project='丙行' "
                     "begin select raise(abort,'fixture refuses'); end");
        QList<balances::FundRow> rows = balances::LoadFundRows(m_db, 11);
        rows[0].counted = "40";
        rows[1].counted = "70";
        const balances::FundCheckOutcome o = balances::SaveFundCheck(rows, 11, QDateTime(QDate(2024, 7, 1), QTime(1, 2, 3)));
        // The trigger is dropped right after the save, before any check can return early.
        m_db.execute("drop trigger refuse_second");
        QCOMPARE(int(o.status), int(Status::Failed));
        QCOMPARE(o.messages.size(), 1);
        // The failure message starts with a fixed heading and a blank line, then carries the
        // database's error text.
        QVERIFY(o.messages[0].text.startsWith(QStringLiteral("保存失败！\r\n\r\n")));
        QVERIFY(o.messages[0].text.contains("fixture refuses"));
        QCOMPARE(int(o.messages[0].icon), int(ui::Icon::Information));
        // The cash update made before the failure is rolled back: both balances stay as inserted,
        // and no history is written.
        QCOMPARE(resultRows(m_db, "select jcje from qcjz where userid=11 order by id", {}), (QStringList{"50", "60"}));
        QCOMPARE(m_db.scalar("select count(*) from qcjz_盘点 where userid=11").toInt(), 0);
    }
};

// QTEST_MAIN supplies main, which runs the slots in declaration order. The moc include is needed
// because a Q_OBJECT class is declared in this file.
QTEST_MAIN(DetailAndFundCheckTest)
#include "test_detail_and_fundcheck.moc"
