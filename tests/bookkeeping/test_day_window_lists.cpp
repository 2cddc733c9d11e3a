/*
 * Qt Test cases for how the day-entry window lists records. Each test seeds entries through the
 * DayWindow helper, opens the window, and then drives it with actions, date changes and simulated
 * mouse or key input. It then checks which entry numbers are listed and in what order, the total
 * caption, the column texts and what the entry panel shows. init runs before every test and resets
 * the recorded message boxes and the combined-query dialog hook, so neither carries over from one
 * test to the next.
 */
#include "DayWindowFixture.h"
#include "statistics/qvsystem_cmmseach.h"

#include <QHeaderView>
#include <QLocale>
#include <QtTest>

using namespace fixture;

// The record list: the day's list at opening, date changes, the day queries,
// all entries, the category queries, the combined query, and what a click,
// a double click, a header click and a right click do.
class DayWindowListsTest : public QObject {
    Q_OBJECT

    const QDate today = QDate::currentDate();

    // Builds the expected Lbl_week text from the system locale's long day name, so the checks hold
    // under any locale the tests run in.
    static QString weekday(const QDate &d) { return QLocale::system().dayName(d.dayOfWeek(), QLocale::LongFormat); }

private slots:
    void init()
    {
        // Drops the message boxes recorded by earlier tests, so that shownTexts() holds only what
        // this test causes.
        ui::testing::clearShown();
        // An empty hook means no combined-query dialog is installed, which is the state
        // combinedQueryThroughADialog relies on for its "not offered" case.
        qvsystem_cmmseach::SetCombinedQueryDialog({});
    }

    // At opening, today's visible entries of user 2 are listed newest-added first (7 then 5). The
    // other user's entry, the hidden entry and yesterday's entry are left out.
    void openingListsTodayInReverseAndADateChangeInOrder()
    {
        DayWindow d;
        d.add(d.entry(5, today, QStringLiteral("income"), 100));
        d.add(d.entry(7, today, QStringLiteral("expense"), 30));
        d.add(d.entry(6, today.addDays(-1), QStringLiteral("income"), 1));
        // visible = 0 marks the entry hidden, and a hidden entry must not be listed or counted.
        Entry hidden = d.entry(8, today, QStringLiteral("expense"), 9);
        hidden.visible = 0;
        d.add(hidden);
        // Built by hand so that it can be given user 3: the entry is on the same day and leaf but
        // belongs to another user.
        Entry other{9, bookkeeping::DayText(today), d.books->b.leaves.value(QStringLiteral("income")), 4};
        other.user = 3;
        d.add(other);
        // The day note is stored with surrounding spaces, and Txt_jsb is expected to show it
        // trimmed.
        d.conn.execute(QStringLiteral("insert into usernote values(2,?,'  今天  ')"), {bookkeeping::DayText(today)});
        d.open();
        QCOMPARE(d.listed(), (QList<qlonglong>{7, 5}));
        // This list adds both amounts, so 100 + 30 = 130.
        QCOMPARE(d.sum(), QStringLiteral("130"));
        // List cells show amounts with two decimals, while the total caption keeps its general
        // form.
        QCOMPARE(d.column(4), (QStringList{QStringLiteral("30.00"), QStringLiteral("100.00")}));
        QCOMPARE(d.column(0).first(), bookkeeping::DayText(today));
        QCOMPARE(d.get<QPlainTextEdit>("Txt_jsb")->toPlainText(), QStringLiteral("今天"));
        QCOMPARE(d.get<QLabel>("Lbl_week")->text(), weekday(today));
        // The first row is loaded into the panel.
        QVERIFY(d.row(0).isSelected());
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QStringLiteral("30.00"));
        // With a row loaded into the panel, adding is switched off and changing is switched on.
        QVERIFY(!d.action("kadd")->isEnabled());
        QVERIFY(d.action("kedit")->isEnabled());

        auto *picker = d.get<QDateEdit>("DTPicker1");
        // Text typed into 备注 before a date change is expected to be cleared by that change.
        d.get<QPlainTextEdit>("Txt_bz")->setPlainText(QStringLiteral("会被清空"));
        picker->setDate(today.addDays(-1));
        QCOMPARE(d.listed(), (QList<qlonglong>{6}));
        QCOMPARE(d.get<QPlainTextEdit>("Txt_bz")->toPlainText(), QString());
        QCOMPARE(d.get<QPlainTextEdit>("Txt_jsb")->toPlainText(), QString());
        QCOMPARE(d.get<QLabel>("Lbl_week")->text(), weekday(today.addDays(-1)));
        // A list filled by a date change comes in entry order (5 before 7), unlike the reversed
        // opening list, and it leaves nothing selected.
        picker->setDate(today);
        QCOMPARE(d.listed(), (QList<qlonglong>{5, 7}));
        QCOMPARE(d.sum(), QStringLiteral("130"));
        QVERIFY(d.selectedRows().isEmpty());
        // An empty day totals 0.
        picker->setDate(QDate(2001, 1, 1));
        QCOMPARE(d.rowCount(), 0);
        QCOMPARE(d.sum(), QStringLiteral("0"));
    }

    // Opening the window, listing, clicking a category and refreshing the
    // banks all go through one keyed handle: the window opens no second one
    // beside its own.
    void theWindowWorksOnOneKeyedHandle()
    {
        // The pool's idle count shows whether a handle was handed back: it stays 0 while the
        // window holds its handle, and it becomes 1 once the window is destroyed and returns the
        // handle.
        DayWindow d;
        d.add(d.entry(1, QDate(2024, 5, 1), QStringLiteral("income"), 100));
        const QString path = d.folder->accountSetPath();
        db::pool::closeFile(path);
        QCOMPARE(db::pool::idleCount(path), 0);
        d.open();
        d.action("m_all")->trigger();
        d.clickNode(d.books->a.leaves.value(QStringLiteral("income")).id);
        d.action("kfind")->trigger();
        // The slot is called by name; invokeMethod returns false if no such invokable member
        // exists, and that would fail the check.
        QVERIFY(QMetaObject::invokeMethod(d.w.get(), "SetYH"));
        QCOMPARE(d.listed(), QList<qlonglong>{1});
        QCOMPARE(db::pool::idleCount(path), 0); // the window holds its handle
        d.w.reset();
        QCOMPARE(db::pool::idleCount(path), 1);
    }

    // 12.5 appears as "12.50" in the cell but as "12.5" in the caption.
    void amountsShowTwoDecimalsAndTheTotalItsGeneralText()
    {
        DayWindow d;
        d.add(d.entry(1, today, QStringLiteral("income"), 12.5));
        d.open();
        QCOMPARE(d.column(4), QStringList{QStringLiteral("12.50")});
        QCOMPARE(d.sum(), QStringLiteral("12.5"));
    }

    // Totals are kept in whole cents: sums of amounts that have no exact
    // binary value show no rounding noise.
    void totalsAddUpInWholeCents()
    {
        // A hundred entries of 0.1 on one day have to total exactly "10". In binary floating point
        // such a sum would drift slightly away from 10.
        DayWindow d;
        const QDate day(2024, 6, 3);
        for (int i = 1; i <= 100; ++i)
            d.add(d.entry(i, day, QStringLiteral("income"), 0.1));
        d.add(d.entry(101, day.addDays(1), QStringLiteral("income"), 0.1));
        d.add(d.entry(102, day.addDays(1), QStringLiteral("income"), 0.2));
        d.add(d.entry(103, day.addDays(1), QStringLiteral("expense"), 0.3));
        d.open();
        auto *picker = d.get<QDateEdit>("DTPicker1");
        picker->setDate(day);
        QCOMPARE(d.sum(), QStringLiteral("10"));
        // The net total of the next day: 0.1 + 0.2 - 0.3.
        d.action("m_next")->trigger();
        // The next day holds 0.1 and 0.2 income and a 0.3 expense, so its net total is 0 and not a
        // tiny residue.
        QCOMPARE(d.listed().size(), 3);
        QCOMPARE(d.sum(), QStringLiteral("0"));
        // A category's total: a hundred and one times 0.1, and 0.2.
        d.clickNode(d.books->a.leaves.value(QStringLiteral("income")).id);
        d.action("kfind")->trigger();
        // A category total uses two decimals: 101 × 0.1 + 0.2 = 10.30.
        QCOMPARE(d.sum(), QStringLiteral("10.30"));
    }

    // Income and profit raise the total, expense and loss lower it, and increase and lend leave it
    // unchanged: 500 − 120 + 30 − 10 = 400. The list runs oldest first, and the two entries of
    // 2024-02-01 keep their number order (5, 6).
    void netTotalOfAllEntriesOldestFirst()
    {
        DayWindow d;
        d.add(d.entry(1, QDate(2024, 3, 1), QStringLiteral("income"), 500));
        d.add(d.entry(2, QDate(2023, 3, 1), QStringLiteral("expense"), 120));
        d.add(d.entry(3, QDate(2024, 1, 1), QStringLiteral("profit"), 30));
        d.add(d.entry(4, QDate(2022, 3, 1), QStringLiteral("loss"), 10));
        d.add(d.entry(5, QDate(2024, 2, 1), QStringLiteral("increase"), 1000));
        d.add(d.entry(6, QDate(2024, 2, 1), QStringLiteral("lend"), 70));
        d.conn.execute(QStringLiteral("insert into usernote values(2,?,'笔记')"), {bookkeeping::DayText(today)});
        d.open();
        d.action("m_all")->trigger();
        QCOMPARE(d.listed(), (QList<qlonglong>{4, 2, 3, 5, 6, 1}));
        QCOMPARE(d.sum(), QStringLiteral("400"));
        // The note and the weekday stay with the picker's day.
        QCOMPARE(d.get<QPlainTextEdit>("Txt_jsb")->toPlainText(), QStringLiteral("笔记"));
        QCOMPARE(d.get<QLabel>("Lbl_week")->text(), weekday(today));
        // The all-entries list loads no row into the panel.
        QVERIFY(d.selectedRows().isEmpty());
        d.action("m_find_all")->trigger();
        QCOMPARE(d.sum(), QStringLiteral("400"));
    }

    void dayQueriesMoveThePicker()
    {
        // Entries sit on both sides of a year boundary, so moving one day has to cross from
        // 2023-12-31 to 2024-01-01.
        DayWindow d;
        d.add(d.entry(1, QDate(2024, 1, 1), QStringLiteral("income"), 50));
        d.add(d.entry(2, QDate(2024, 1, 1), QStringLiteral("expense"), 20));
        d.add(d.entry(3, QDate(2023, 12, 31), QStringLiteral("lend"), 7));
        d.open();
        auto *picker = d.get<QDateEdit>("DTPicker1");
        picker->setDate(QDate(2023, 12, 31));
        // m_next moves the picker one day on and lists that day: 50 income − 20 expense = 30.
        d.action("m_next")->trigger();
        QCOMPARE(picker->date(), QDate(2024, 1, 1));
        QCOMPARE(d.listed(), (QList<qlonglong>{1, 2}));
        QCOMPARE(d.sum(), QStringLiteral("30"));
        // The previous day holds only a lend of 7, and a lend does not move the net total, so it
        // shows "0".
        d.action("m_pre")->trigger();
        QCOMPARE(d.listed(), (QList<qlonglong>{3}));
        QCOMPARE(d.sum(), QStringLiteral("0"));
        // m_find_next also lands on 2024-01-01.
        d.action("m_find_next")->trigger();
        QCOMPARE(picker->date(), QDate(2024, 1, 1));
        d.action("m_today")->trigger();
        QCOMPARE(picker->date(), today);
    }

    void categoryQueries_data()
    {
        QTest::addColumn<QString>("node"); // a leaf key, "kind" for the top level 收入, "inner" for its child
        QTest::addColumn<QList<qlonglong>>("rows");
        QTest::addColumn<QString>("total");
        // The rows come oldest first (entry 2 on 2024-04-01, then entry 1), and the total 100 +
        // 12.5 is shown with two decimals.
        QTest::newRow("leaf") << "income" << QList<qlonglong>{2, 1} << "112.50";
        QTest::newRow("inner node") << "inner" << QList<qlonglong>{2, 1} << "112.50";
        // A leaf with no entries gives an empty list and a total of "0.00".
        QTest::newRow("a leaf without entries") << "expense" << QList<qlonglong>{} << "0.00";
    }
    void categoryQueries()
    {
        QFETCH(QString, node);
        QFETCH(QList<qlonglong>, rows);
        QFETCH(QString, total);
        DayWindow d;
        d.add(d.entry(1, QDate(2024, 5, 1), QStringLiteral("income"), 100));
        d.add(d.entry(2, QDate(2024, 4, 1), QStringLiteral("income"), 12.5));
        d.add(d.entry(3, QDate(2024, 4, 1), QStringLiteral("expense"), 1));
        // The expense entry is first zeroed and then deleted, so the expense leaf ends up with no
        // rows at all.
        d.conn.execute(QStringLiteral("update inandout set je=0 where num=3"));
        d.conn.execute(QStringLiteral("delete from inandout where num=3"));
        d.open();
        const Node income = d.books->a.leaves.value(QStringLiteral("income"));
        // For "inner" the click goes to the income leaf's parent, so the query has to collect the
        // entries of every leaf below that node.
        d.clickNode(node == QLatin1String("inner") ? income.parentId : d.books->a.leaves.value(node).id);
        d.action("kfind")->trigger();
        QCOMPARE(d.listed(), rows);
        QCOMPARE(d.sum(), total);
        if (!rows.isEmpty()) {
            // Category-query cells show the stored amounts as they are ("12.5", "100"), without
            // the two-decimal form the day list uses.
            QCOMPARE(d.column(4), (QStringList{QStringLiteral("12.5"), QStringLiteral("100")}));
            QCOMPARE(d.column(2).first(), QStringLiteral("A固定收入"));
            QCOMPARE(d.column(3).first(), QStringLiteral("工资"));
        }
    }

    void theButtonRefusesAKindAndTheMenuListsIt()
    {
        DayWindow d;
        d.add(d.entry(1, QDate(2024, 5, 1), QStringLiteral("income"), 100));
        d.add(d.entry(2, QDate(2024, 4, 1), QStringLiteral("expense"), 5));
        d.open();
        const Node income = d.books->a.leaves.value(QStringLiteral("income"));
        // The grandparent of the income leaf is the top-level kind.
        QTreeWidgetItem *top = d.node(income.parentId)->parent();
        DayWindow::clickItem(d.tree(), top);
        const QList<qlonglong> before = d.listed();
        // kfind refuses a top-level kind with a prompt and leaves the list as it was.
        d.action("kfind")->trigger();
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("请选择您想要查询的科目")});
        QCOMPARE(d.listed(), before);
        // The menu's query lists every entry under the kind, here only the income entry, with a
        // two-decimal total.
        d.action("m_km_find")->trigger();
        QCOMPARE(d.listed(), QList<qlonglong>{1});
        QCOMPARE(d.sum(), QStringLiteral("100.00"));
        d.action("m_km")->trigger();
        QCOMPARE(d.listed(), QList<qlonglong>{1});
    }

    // The installed dialog returns the field set it was given, which stands for the user accepting
    // the conditions unchanged.
    void combinedQueryThroughADialog()
    {
        DayWindow d;
        d.open();
        bool asked = false;
        qvsystem_cmmseach::SetCombinedQueryDialog(
            [&](const qvsystem_cmmseach::QueryRowSet &, const qvsystem_cmmseach::QueryRowSet &fields, db::Connection *) {
                asked = true;
                return std::optional<qvsystem_cmmseach::QueryRowSet>(fields);
            });
        // No entry at all.
        d.action("m_tj")->trigger();
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("用户【甲】无任何收支信息！")});
        QCOMPARE(shownMessages().first().title, QStringLiteral("温馨提示"));
        QVERIFY(!asked);

        // 150 days; a second entry on the hundredth newest day comes along.
        const QDate first(2020, 1, 1);
        for (int i = 0; i < 150; ++i)
            d.add(d.entry(i + 1, first.addDays(i), i % 3 ? QStringLiteral("income") : QStringLiteral("expense"), 1));
        d.add(d.entry(200, first.addDays(50), QStringLiteral("income"), 7));
        d.action("m_tj")->trigger();
        QVERIFY(asked);
        // Only the 100 newest days are kept: days 50–149 (entries 51–150) plus entry 200, which is
        // also on day 50. That makes 101 rows, and entry 50 on day 49 is left out.
        QCOMPARE(d.rowCount(), 101);
        QVERIFY(d.listed().contains(200) && d.listed().contains(51) && !d.listed().contains(50));
        // The result lists the newest day first.
        QCOMPARE(d.column(0).first(), bookkeeping::DayText(first.addDays(149)));
        // The expected total is the extra 7 plus +1 for each income day and −1 for each expense
        // day over days 50–149.
        double net = 7;
        for (int i = 50; i < 150; ++i)
            net += i % 3 ? 1 : -1;
        QCOMPARE(d.sum(), posting::DecimalText(net));

        // Cancelling keeps the list.
        qvsystem_cmmseach::SetCombinedQueryDialog(
            [](const qvsystem_cmmseach::QueryRowSet &, const qvsystem_cmmseach::QueryRowSet &, db::Connection *) {
                // Returning no value stands for the user cancelling the dialog.
                return std::optional<qvsystem_cmmseach::QueryRowSet>();
            });
        d.action("m_all")->trigger();
        const QList<qlonglong> all = d.listed();
        d.action("m_find_group")->trigger();
        QCOMPARE(d.listed(), all);
        // With no dialog the command is not offered yet.
        qvsystem_cmmseach::SetCombinedQueryDialog({});
        ui::testing::clearShown();
        d.action("m_tj")->trigger();
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("「按组合条件查询」功能尚未提供。")});
        QCOMPARE(d.listed(), all);
    }

    void clickLoadsTheEntryIntoThePanel_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("direction");
        // Each row gives the entry's bank and direction; the empty pair is an entry with no bank
        // link.
        QTest::newRow("linked +") << "A建设银行" << "+";
        QTest::newRow("linked -") << "A工商银行" << "-";
        QTest::newRow("unlinked") << "" << "";
    }
    void clickLoadsTheEntryIntoThePanel()
    {
        QFETCH(QString, bank);
        QFETCH(QString, direction);
        DayWindow d;
        Entry e = d.entry(4, QDate(2022, 6, 5), QStringLiteral("expense"), 8.5);
        e.remark = QStringLiteral("午饭");
        e.bank = bank;
        e.direction = direction;
        d.add(e);
        // The note belongs to the entry's day, and clicking the row moves the picker to that day,
        // so the note has to appear.
        d.conn.execute(QStringLiteral("insert into usernote values(2,'2022-06-05','那天')"));
        d.open();
        d.action("m_all")->trigger();
        d.clickRow(0);
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QStringLiteral("8.50"));
        QCOMPARE(d.get<QPlainTextEdit>("Txt_bz")->toPlainText(), QStringLiteral("午饭"));
        QCOMPARE(d.get<QDateEdit>("DTPicker1")->date(), QDate(2022, 6, 5));
        QCOMPARE(d.get<QLabel>("Lbl_week")->text(), weekday(QDate(2022, 6, 5)));
        QCOMPARE(d.get<QPlainTextEdit>("Txt_jsb")->toPlainText(), QStringLiteral("那天"));
        QCOMPARE(d.listed(), QList<qlonglong>{4}); // the list is not reloaded
        // The bank checkbox, the bank frame and the two direction buttons follow the loaded entry.
        QCOMPARE(d.get<QCheckBox>("Chk_yh")->isChecked(), !bank.isEmpty());
        QCOMPARE(d.get<QWidget>("Frm_yh")->isEnabled(), !bank.isEmpty());
        QCOMPARE(d.get<QRadioButton>("Opt_put")->isChecked(), direction == QLatin1String("+"));
        QCOMPARE(d.get<QRadioButton>("Opt_get")->isChecked(), direction == QLatin1String("-"));
        if (!bank.isEmpty())
            QCOMPARE(d.get<QComboBox>("Cmb_yh")->currentText(), bank);
        // The path shows the entry's kind, parent and leaf, and the tree's current item moves to
        // the leaf.
        QCOMPARE(d.pathTexts(), (QStringList{QStringLiteral("支出"), QStringLiteral("日常"), QStringLiteral("餐饮")}));
        QCOMPARE(d.tree()->currentItem(), d.node(e.leaf.id));
        QVERIFY(!d.action("kadd")->isEnabled());
        QVERIFY(d.action("kedit")->isEnabled());
        // kclear empties the amount and the remark and switches back to add mode, but it keeps the
        // date, the bank link and the category.
        d.action("kclear")->trigger();
        QVERIFY(d.action("kadd")->isEnabled());
        QVERIFY(!d.action("kedit")->isEnabled());
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QString());
        QCOMPARE(d.get<QPlainTextEdit>("Txt_bz")->toPlainText(), QString());
        QCOMPARE(d.get<QDateEdit>("DTPicker1")->date(), QDate(2022, 6, 5));
        QCOMPARE(d.get<QCheckBox>("Chk_yh")->isChecked(), !bank.isEmpty());
        QCOMPARE(d.pathTexts().last(), QStringLiteral("餐饮"));
    }

    void arrowKeysLoadTheEntryAndAnEmptyListOnlyResetsTheLink()
    {
        DayWindow d;
        Entry linked = d.entry(1, QDate(2022, 6, 5), QStringLiteral("expense"), 1);
        linked.bank = d.books->a.banks[0].name;
        linked.direction = QStringLiteral("-");
        d.add(linked);
        d.add(d.entry(2, QDate(2022, 6, 6), QStringLiteral("income"), 2));
        d.open();
        d.action("m_all")->trigger();
        d.clickRow(0);
        QVERIFY(d.get<QCheckBox>("Chk_yh")->isChecked());
        d.list()->setFocus();
        // The Down arrow moves to the second row and loads it. That entry has no bank, so the link
        // checkbox is cleared.
        QTest::keyClick(d.list(), Qt::Key_Down);
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QStringLiteral("2.00"));
        QVERIFY(!d.get<QCheckBox>("Chk_yh")->isChecked());
        QCOMPARE(d.pathTexts().last(), QStringLiteral("工资"));

        d.clickRow(0);
        // Moving to a day with no entries empties the list. A click on the empty viewport then
        // only resets the link and leaves add mode and the hidden calculator panel as they were.
        d.get<QDateEdit>("DTPicker1")->setDate(QDate(2001, 1, 1));
        d.action("kclear")->trigger();
        QTest::mouseClick(d.list()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!d.get<QCheckBox>("Chk_yh")->isChecked());
        QVERIFY(d.action("kadd")->isEnabled());
        QVERIFY(!d.get<QWidget>("Picture1")->isVisible());
    }

    void doubleClickShowsTheDetails()
    {
        DayWindow d;
        Entry e = d.entry(1, QDate(2022, 6, 5), QStringLiteral("expense"), 3);
        // An empty QVariant stands for a null remark, which the details show as an empty 备注.
        e.remark = QVariant();
        d.add(e);
        d.open();
        d.action("m_all")->trigger();
        d.clickRow(0);
        ui::testing::clearShown();
        QTest::mouseDClick(d.list()->viewport(), Qt::LeftButton, {}, d.rowCentre(0));
        QCOMPARE(shownTexts().value(0), QStringLiteral("日期:2022-06-05\r\n支出/收入:支出\r\n父科目:日常\r\n子科目:餐饮\r\n"
                                                     "金额:3.00\r\n备注:\r\n关联银行:\r\n\r\n"));
        QCOMPARE(shownMessages().value(0).icon, ui::Icon::Information);
        // recordDetails() is the shown text without its final two CRLF pairs, which chopped(4)
        // removes.
        QCOMPARE(d.w->recordDetails(), shownTexts().value(0).chopped(4));
    }

    void headerClicksSortByDateDescAscDesc()
    {
        DayWindow d;
        d.add(d.entry(1, QDate(2009, 9, 30), QStringLiteral("income"), 1));
        d.add(d.entry(2, QDate(2009, 10, 1), QStringLiteral("income"), 2));
        d.add(d.entry(3, QDate(2008, 1, 1), QStringLiteral("expense"), 3));
        d.open();
        d.action("m_all")->trigger();
        // Before any header click the all-entries list runs oldest first.
        QCOMPARE(d.listed(), (QList<qlonglong>{3, 1, 2}));
        QHeaderView *h = d.list()->header();
        // The clicks land on three different columns, yet each one re-sorts by date and toggles
        // the direction: newest first, then oldest first, then newest first again.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(3) + 5, 5));
        QCOMPARE(d.listed(), (QList<qlonglong>{2, 1, 3}));
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, 5));
        QCOMPARE(d.listed(), (QList<qlonglong>{3, 1, 2}));
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 5, 5));
        QCOMPARE(d.listed(), (QList<qlonglong>{2, 1, 3}));
    }

    void rightClickOnTheListShowsTheListItems()
    {
        DayWindow d;
        d.add(d.entry(1, QDate(2009, 9, 30), QStringLiteral("income"), 1));
        d.open();
        d.action("m_all")->trigger();
        // A right click selects and loads the row like a left click, and it pops up the find menu.
        d.clickRow(0, Qt::RightButton);
        QVERIFY(d.row(0).isSelected());
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QStringLiteral("1.00"));
        QStringList shown;
        // Only the visible menu items are collected, with separators written as "-", so the check
        // covers both the order and the grouping.
        for (QAction *a : d.w->findMenu()->actions())
            if (a->isVisible())
                shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(shown, (QStringList{QStringLiteral("按当前科目查询"), QStringLiteral("按组合条件查询"),
                                     QStringLiteral("按全部科目查询"), QStringLiteral("前日"), QStringLiteral("今日"),
                                     QStringLiteral("次日"), QStringLiteral("-"), QStringLiteral("查看资金余额"),
                                     QStringLiteral("-"), QStringLiteral("删除记录")}));
        // The popup is hidden so that it does not stay open while the action below is triggered.
        d.w->findMenu()->hide();
        ui::testing::clearShown();
        d.action("Look_EmdMoney")->trigger();
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("「查看资金余额」功能尚未提供。")});
        bool ran = false;
        // Once a command is registered under this name, the balance action runs it instead of
        // showing the notice.
        RegisterCommand(QStringLiteral("F_jz_same_sub"), [&] { ran = true; });
        d.action("Look_EmdMoney")->trigger();
        QVERIFY(ran);
        // Removes the registered command so that later tests see no leftover registration.
        ClearCommands();
    }
};

// QTEST_MAIN supplies main() with the application object. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(DayWindowListsTest)
#include "test_day_window_lists.moc"
