/*
 * Checks RecordListModel: rows built by a helper are loaded with a fixed or general amount format,
 * then the tests check cell texts, alignment and the three totals. They also cover stable date
 * sorting, sorted insertion, changes, appends, removals and the header's captions, keys and icons.
 * Rows given by a posting or a change carry their own amount text, and the tests check that this
 * text stays on its own row as rows move or are removed. Signal spies and a QItemSelectionModel
 * stand in for a view, checking which signals fire and that the selection follows its row.
 */
#include "bookkeeping/RecordListModel.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QtTest>

using bookkeeping::RecordListModel;
using bookkeeping::RecordRow;

// The record list's rows: the texts of each column, the totals from the
// cents kept with the rows, sorting by date with ties, and the header.
class RecordListModelTest : public QObject {
    Q_OBJECT

    static RecordRow row(qlonglong num, const QString &date, const QString &kind, double amount,
                         const QString &leaf = QStringLiteral("叶"))
    {
        // Builds a row whose sub-id is ten times its number, so row 1 shows "10" in the LeafId
        // column. The parent is fixed and the leaf defaults so that tests can vary only what they
        // check.
        RecordRow r;
        r.num = num;
        bookkeeping::SetDate(r, date);
        r.kind = kind;
        r.parent = QStringLiteral("父");
        r.leaf = leaf;
        r.amount = amount;
        r.subId = num * 10;
        return r;
    }
    static QList<qlonglong> nums(const RecordListModel &m)
    {
        // Reads each row's key from column 0, drops its first character and parses the rest, so
        // the key "k9" given to a posted row reads as 9.
        QList<qlonglong> n;
        for (int i = 0; i < m.rowCount(); ++i)
            n << m.data(m.index(i, 0), RecordListModel::KeyRole).toString().mid(1).toLongLong();
        return n;
    }

private slots:
    void amountsShowInTheListsFormat_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<QString>("general");
        // Fixed shows two decimals and General shows the amount as stored: 12.5 becomes "12.50"
        // and "12.5".
        QTest::newRow("whole") << 100.0 << "100.00" << "100";
        QTest::newRow("one decimal") << 12.5 << "12.50" << "12.5";
        // 1.005 is just below 1.005 as a double, yet the fixed text must round it up to 1.01.
        QTest::newRow("half a cent") << 1.005 << "1.01" << "1.005";
        QTest::newRow("three decimals") << 12.348 << "12.35" << "12.348";
        QTest::newRow("negative") << -0.5 << "-0.50" << "-0.5";
    }
    void amountsShowInTheListsFormat()
    {
        QFETCH(double, amount);
        QFETCH(QString, fixed);
        QFETCH(QString, general);
        RecordListModel m;
        m.setRows({row(1, QStringLiteral("2024-01-01"), QStringLiteral("收入"), amount)},
                  RecordListModel::AmountFormat::Fixed);
        QCOMPARE(m.data(m.index(0, RecordListModel::Amount)).toString(), fixed);
        // Amount cells are right-aligned and vertically centred.
        QCOMPARE(m.data(m.index(0, RecordListModel::Amount), Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::AlignRight | Qt::AlignVCenter);
        m.setRows({row(1, QStringLiteral("2024-01-01"), QStringLiteral("收入"), amount)},
                  RecordListModel::AmountFormat::General);
        QCOMPARE(m.text(0, RecordListModel::Amount), general);
        QCOMPARE(m.text(0, RecordListModel::LeafId), QStringLiteral("10"));
        // A posted row shows its amount as the posting returned it.
        posting::ListItemTexts t = m.texts(0);
        t.key = QStringLiteral("k7");
        t.amount = QStringLiteral("12.348");
        // append returns the new row's index, here 1 after the single loaded row.
        QCOMPARE(m.append(t), 1);
        QCOMPARE(m.text(1, RecordListModel::Amount), QStringLiteral("12.348"));
        QCOMPARE(m.texts(1).key, QStringLiteral("k7"));
        QCOMPARE(m.texts(1).leafId, QStringLiteral("10"));
    }

    // Every total adds whole cents: no binary noise, half cents rounded as
    // each amount is shown.
    void totalsAddWholeCents()
    {
        // A hundred rows of 0.1 must total exactly 10 as cents, where adding the doubles would
        // not.
        RecordListModel m;
        QList<RecordRow> rows;
        for (int i = 0; i < 100; ++i)
            rows << row(i, QStringLiteral("2024-01-01"), QStringLiteral("收入"), 0.1);
        rows << row(100, QStringLiteral("2024-01-01"), QStringLiteral("支出"), 0.3);
        // Under this kind, the leaf decides the sign in the net total: the row with leaf 盈利 adds
        // and the row with leaf 亏损 subtracts.
        rows << row(101, QStringLiteral("2024-01-01"), QStringLiteral("投资收益"), 1.005, QStringLiteral("盈利"));
        rows << row(102, QStringLiteral("2024-01-01"), QStringLiteral("投资收益"), 2, QStringLiteral("亏损"));
        // This kind counts in the plain total but not in the net total.
        rows << row(103, QStringLiteral("2024-01-01"), QStringLiteral("应收帐款"), 1000);
        m.setRows(rows, RecordListModel::AmountFormat::Fixed);
        QCOMPARE(m.plainTotalText(), QStringLiteral("1013.31")); // 10 + 0.3 + 1.01 + 2 + 1000
        // The fixed total always has two decimals, while plainTotalText drops them when they are
        // zero, as "120" and "93000000000000000" show below.
        QCOMPARE(m.plainTotalFixed(), QStringLiteral("1013.31"));
        QCOMPARE(m.netTotalText(), QStringLiteral("8.71")); // 10 - 0.3 + 1.01 - 2
        // remove takes a row index; index 103 is the 应收帐款 row, so the plain total drops by 1000.
        m.remove(103);
        QCOMPARE(m.rowCount(), 103);
        QCOMPARE(m.plainTotalText(), QStringLiteral("13.31"));
        m.clear();
        QCOMPARE(m.rowCount(), 0);
        // With no rows, the net total text is "0".
        QCOMPARE(m.netTotalText(), QStringLiteral("0"));
    }

    // Amounts another tool stored past whole cents' range, one alone or many
    // whose cents together pass the 64-bit integer, keep their sign in the
    // totals and on their rows: the figure goes on in 15 significant digits.
    void hugeAmountsKeepTheirSign_data()
    {
        QTest::addColumn<QList<double>>("amounts"); // 收入, each
        QTest::addColumn<QString>("row");           // the first row's amount
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<QString>("net");
        // 9.3e16 is 9.3e18 cents, past the 64-bit limit of about 9.22e18, and each of the ten
        // 9.9e15 rows fits alone while their cents sum to 9.9e18.
        QTest::newRow("9.3e16") << QList<double>{9.3e16} << "93000000000000000.00" << "93000000000000000.00"
                                << "93000000000000000";
        QTest::newRow("-9.3e16") << QList<double>{-9.3e16} << "-93000000000000000.00" << "-93000000000000000.00"
                                 << "-93000000000000000";
        QTest::newRow("ten of 9.9e15") << QList<double>(10, 9.9e15) << "9900000000000000.00"
                                       << "99000000000000000.00" << "99000000000000000";
        QTest::newRow("ten of -9.9e15") << QList<double>(10, -9.9e15) << "-9900000000000000.00"
                                        << "-99000000000000000.00" << "-99000000000000000";
        // Seventeen digits stored: the row shows the first 15 of them, as the
        // total, the statistics and the workbooks do.
        QTest::newRow("seventeen digits") << QList<double>{12345678901234567.0} << "12345678901234600.00"
                                          << "12345678901234600.00" << "12345678901234600";
        QTest::newRow("seventeen digits, negative") << QList<double>{-98765432109876543.0} << "-98765432109876500.00"
                                                    << "-98765432109876500.00" << "-98765432109876500";
    }
    void hugeAmountsKeepTheirSign()
    {
        QFETCH(QList<double>, amounts);
        QFETCH(QString, row);
        QFETCH(QString, fixed);
        QFETCH(QString, net);
        QList<RecordRow> rows;
        for (int i = 0; i < amounts.size(); ++i)
            rows << RecordListModelTest::row(i + 1, QStringLiteral("2024-01-01"), QStringLiteral("收入"), amounts[i]);
        RecordListModel m;
        m.setRows(rows, RecordListModel::AmountFormat::Fixed);
        QCOMPARE(m.text(0, RecordListModel::Amount), row);
        QCOMPARE(m.plainTotalFixed(), fixed);
        // With income rows only, the plain and net totals match.
        QCOMPARE(m.plainTotalText(), net);
        QCOMPARE(m.netTotalText(), net);
    }

    // Sorting by the date text: equal dates keep the order they had, and a
    // view's selection and current row stay with their rows.
    void sortingKeepsTiesAndTheSelection()
    {
        // Nums 1 and 3 share a date, and so do nums 2 and 5.
        RecordListModel m;
        m.setRows({row(1, QStringLiteral("2024-01-02"), QStringLiteral("收入"), 1),
                   row(2, QStringLiteral("2024-01-01"), QStringLiteral("收入"), 2),
                   row(3, QStringLiteral("2024-01-02"), QStringLiteral("收入"), 3),
                   row(4, QStringLiteral("2023-12-31"), QStringLiteral("收入"), 4),
                   row(5, QStringLiteral("2024-01-01"), QStringLiteral("收入"), 5)},
                  RecordListModel::AmountFormat::Fixed);
        // The selection model stands in for a view and follows rows through persistent indexes, so
        // it stays right only if sorting moves those indexes with their rows.
        QItemSelectionModel selection(&m);
        // Selects row 2, which holds num 3.
        selection.setCurrentIndex(m.index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m.sortByDate(Qt::DescendingOrder);
        // Ties keep their loaded order, with 1 before 3 and 2 before 5, and num 3 is now at row 1.
        QCOMPARE(nums(m), (QList<qlonglong>{1, 3, 2, 5, 4}));
        QCOMPARE(selection.currentIndex().row(), 1);
        QVERIFY(selection.isRowSelected(1, {}));
        QCOMPARE(selection.selectedRows().size(), 1);
        m.sortByDate(Qt::AscendingOrder);
        // Reversing the order keeps ties in place rather than reversing them, and num 3 moves to
        // row 4.
        QCOMPARE(nums(m), (QList<qlonglong>{4, 2, 5, 1, 3}));
        QCOMPARE(selection.currentIndex().row(), 4);
        m.sortByDate(Qt::DescendingOrder);
        QCOMPARE(nums(m), (QList<qlonglong>{1, 3, 2, 5, 4}));
    }

    // A row added to a sorted list takes the place where appending it and
    // sorting again would put it: after the rows of its date, at either end
    // or between; the selection stays on its row.
    void anInsertedRowTakesItsPlaceInTheOrder_data()
    {
        QTest::addColumn<int>("order"); // Qt::SortOrder
        QTest::addColumn<QString>("date");
        for (const int order : {int(Qt::AscendingOrder), int(Qt::DescendingOrder)}) {
            const char *name = order == Qt::AscendingOrder ? "oldest first" : "newest first";
            // The new date falls before all the rows, on the oldest date, between the dates, on
            // the newest date, and after all of them.
            for (const char *date : {"2023-01-01", "2023-12-31", "2024-01-01", "2024-01-02", "2024-06-30", "2025-01-01"})
                QTest::addRow("%s, %s", name, date) << order << QString::fromLatin1(date);
        }
    }
    void anInsertedRowTakesItsPlaceInTheOrder()
    {
        QFETCH(int, order);
        QFETCH(QString, date);
        const QList<RecordRow> rows = {row(1, QStringLiteral("2024-01-02"), QStringLiteral("收入"), 1),
                                       row(2, QStringLiteral("2024-01-01"), QStringLiteral("收入"), 2),
                                       row(3, QStringLiteral("2024-01-02"), QStringLiteral("收入"), 3),
                                       row(4, QStringLiteral("2023-12-31"), QStringLiteral("收入"), 4),
                                       row(5, QStringLiteral("2024-01-01"), QStringLiteral("收入"), 5)};
        posting::ListItemTexts t;
        t.key = QStringLiteral("k9");
        t.date = date;
        t.kind = QStringLiteral("支出");
        t.amount = QStringLiteral("7");
        // The reference order comes from appending the row and sorting again; insertSorted must
        // give the same order directly.
        RecordListModel expected;
        expected.setRows(rows, RecordListModel::AmountFormat::Fixed);
        expected.sortByDate(Qt::SortOrder(order));
        expected.append(t);
        expected.sortByDate(Qt::SortOrder(order));

        RecordListModel m;
        m.setRows(rows, RecordListModel::AmountFormat::Fixed);
        m.sortByDate(Qt::SortOrder(order));
        QItemSelectionModel selection(&m);
        selection.setCurrentIndex(m.index(2, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Remembers which num is selected so it can be found again after the insert.
        const qlonglong selected = nums(m)[2];
        // The insert must be announced as a single rowsInserted, not as a reset or a layout change
        // that a view would redraw wholesale.
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        // insertSorted returns the row index the new row took.
        const int at = m.insertSorted(t, Qt::SortOrder(order));
        QCOMPARE(nums(m), nums(expected));
        QCOMPARE(nums(m)[at], 9);
        QCOMPARE(m.texts(at).amount, QStringLiteral("7"));
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(nums(m)[selection.currentIndex().row()], selected);
    }

    void aChangeTakesTheNewTexts()
    {
        RecordListModel m;
        m.setRows({row(1, QStringLiteral("2024-01-02"), QStringLiteral("支出"), 1)}, RecordListModel::AmountFormat::Fixed);
        // A change must be announced as a single dataChanged.
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        posting::ListItemTexts t;
        // The kind is left empty here, yet the row keeps 支出, so change does not take the kind from
        // these texts.
        t.date = QStringLiteral("2024-02-03");
        t.amount = QStringLiteral("120");
        t.remark = QStringLiteral("改");
        t.bank = QStringLiteral("银行");
        t.direction = QStringLiteral("-");
        m.change(0, t);
        QCOMPARE(changed.size(), 1);
        const posting::ListItemTexts now = m.texts(0);
        QCOMPARE((QStringList{now.date, now.kind, now.amount, now.remark, now.bank, now.direction}),
                 (QStringList{"2024-02-03", "支出", "120", "改", "银行", "-"}));
        // The total follows the new amount text: 120.
        QCOMPARE(m.plainTotalText(), QStringLiteral("120"));
    }

    // Two rows under one number (an older writer's set): an amount text a
    // change or a posting gives one row shows on that row only, also after
    // sorting moves the rows, and removing a row takes its text alone.
    void aGivenAmountShowsOnItsOwnRowOnly()
    {
        // Both rows share number 50, so a given amount text must stay tied to its row and not to
        // the number.
        RecordListModel m;
        m.setRows({row(50, QStringLiteral("2024-11-01"), QStringLiteral("支出"), 10),
                   row(50, QStringLiteral("2024-11-02"), QStringLiteral("收入"), 20)},
                  RecordListModel::AmountFormat::Fixed);
        const auto amounts = [&m] {
            QStringList a;
            for (int i = 0; i < m.rowCount(); ++i)
                a << m.text(i, RecordListModel::Amount);
            return a;
        };
        posting::ListItemTexts t = m.texts(0);
        t.amount = QStringLiteral("15");
        m.change(0, t);
        // Only the changed row shows "15"; its twin keeps the fixed "20.00".
        QCOMPARE(amounts(), (QStringList{"15", "20.00"}));
        m.sortByDate(Qt::DescendingOrder);
        // Sorting newest first swaps the rows, and each amount text moves with its own row.
        QCOMPARE(amounts(), (QStringList{"20.00", "15"}));
        t = m.texts(0);
        t.amount = QStringLiteral("20.5");
        m.change(0, t);
        QCOMPARE(amounts(), (QStringList{"20.5", "15"}));
        posting::ListItemTexts added = m.texts(1);
        added.amount = QStringLiteral("7.125");
        // The appended row copies row 1, including its number 50, so three rows now share that
        // number.
        QCOMPARE(m.append(added), 2);
        QCOMPARE(amounts(), (QStringList{"20.5", "15", "7.125"}));
        // This removes the row showing "15"; the other two keep their own texts.
        m.remove(1);
        QCOMPARE(amounts(), (QStringList{"20.5", "7.125"}));
        // 20.50 plus 7.125 rounded as shown to 7.13 gives 27.63.
        QCOMPARE(m.plainTotalText(), QStringLiteral("27.63"));
    }

    void theHeaderNamesItsColumnsAndTakesPictures()
    {
        RecordListModel m;
        QStringList captions;
        for (int c = 0; c < m.columnCount(); ++c)
            captions << m.headerData(c, Qt::Horizontal).toString();
        // Nine columns are expected, and the last one has an empty caption.
        QCOMPARE(captions, (QStringList{"日期", "支出/收入", "父科目", "子科目", "金额", "备注", "关联银行", "关联方向", ""}));
        // The key role gives "ksubid" for the last column and "k日期" for the first.
        QCOMPARE(m.headerData(8, Qt::Horizontal, RecordListModel::KeyRole).toString(), QStringLiteral("ksubid"));
        QCOMPARE(m.headerData(0, Qt::Horizontal, RecordListModel::KeyRole).toString(), QStringLiteral("k日期"));
        QVERIFY(m.headerData(0, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().isNull());
        QSignalSpy spy(&m, &QAbstractItemModel::headerDataChanged);
        QPixmap p(8, 8);
        p.fill(Qt::red);
        // Setting an icon must emit headerDataChanged once and decorate only column 4.
        m.setHeaderIcon(4, QIcon(p));
        QCOMPARE(spy.size(), 1);
        QVERIFY(!m.headerData(4, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(m.headerData(3, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().isNull());
    }
};

// Unlike the calculator test, this test builds a QPixmap, which needs a GUI application, so it
// uses QTEST_MAIN.
QTEST_MAIN(RecordListModelTest)
#include "test_record_list_model.moc"
