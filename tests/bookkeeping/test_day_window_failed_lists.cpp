#include "DayWindowFixture.h"
#include "statistics/qvsystem_cmmseach.h"

#include <QtTest>

using namespace fixture;

// A listing of the record list that cannot read the set (the entries' table
// is away, as under another program's lock) lists nothing: the rows and the
// total of the list shown before go, and a box says what could not be read.
// Every way of asking for a listing behaves the same. The combined query,
// whose dialog could not open, made no query: it keeps the list.
class DayWindowFailedListsTest : public QObject {
    Q_OBJECT

    const QDate today = QDate::currentDate();

    // Three entries, two of them 工资, and the window listing 工资: the rows
    // 2 and 1, the total 112.50.
    static void listSalary(DayWindow &d)
    {
        d.add(d.entry(1, QDate(2024, 5, 1), QStringLiteral("income"), 100));
        d.add(d.entry(2, QDate(2024, 4, 1), QStringLiteral("income"), 12.5));
        d.add(d.entry(3, QDate(2024, 4, 2), QStringLiteral("expense"), 30));
        d.open();
        d.clickNode(d.books->a.leaves.value(QStringLiteral("income")).id);
        d.pressButton("kfind");
        QCOMPARE(d.listed(), (QList<qlonglong>{2, 1}));
        QCOMPARE(d.sum(), QStringLiteral("112.50"));
    }

    // Asks for a listing: a toolbar button, an item of 查询帐簿's drop-down,
    // of the tree's menu or of the menu of the list's first row.
    static void ask(const DayWindow &d, const QString &way, const QString &item)
    {
        if (way == QLatin1String("button"))
            d.pressButton(qPrintable(item));
        else if (way == QLatin1String("dropdown"))
            d.chooseFromDropDown(qPrintable(item));
        else if (way == QLatin1String("tree"))
            d.chooseFromTreeMenu(qPrintable(item));
        else
            d.chooseFromListMenu(0, qPrintable(item));
    }

    // Asks for it while the set cannot be read: the entries' table is away.
    static void askWithTheEntriesAway(DayWindow &d, const QString &way, const QString &item)
    {
        d.conn.execute(QStringLiteral("alter table inandout rename to inandout_away"));
        ui::testing::clearShown();
        ask(d, way, item);
    }

private slots:
    void init()
    {
        ui::testing::clearShown();
        ui::testing::clearModalHandlers();
    }

    // After a category listing with a total of 112.50, the set cannot be
    // read; the listing asked for then shows no rows, the total 0, and says
    // what it could not read. A listing once the set can be read again shows
    // its rows and total.
    void aFailedListingShowsNothingAndSaysSo_data()
    {
        QTest::addColumn<QString>("way");   // "button", "dropdown", "tree" or "list"
        QTest::addColumn<QString>("item");  // the drop-down's key or the menu item's name
        QTest::addColumn<QString>("what");  // what the box says could not be read
        QTest::addColumn<QString>("total"); // the empty list's total
        const QString category = QStringLiteral("科目【工资】");
        const QString all = QStringLiteral("全部科目");
        QTest::newRow("查询帐簿") << "button" << "kfind" << category << "0.00";
        QTest::newRow("drop-down 按当前科目查询") << "dropdown" << "m_km" << category << "0.00";
        QTest::newRow("tree menu 按当前科目查询") << "tree" << "m_km_find" << category << "0.00";
        QTest::newRow("list menu 按当前科目查询") << "list" << "m_km_find" << category << "0.00";
        QTest::newRow("drop-down 全部") << "dropdown" << "m_all" << all << "0";
        QTest::newRow("tree menu 按全部科目查询") << "tree" << "m_find_all" << all << "0";
        QTest::newRow("list menu 按全部科目查询") << "list" << "m_find_all" << all << "0";
    }
    void aFailedListingShowsNothingAndSaysSo()
    {
        QFETCH(QString, way);
        QFETCH(QString, item);
        QFETCH(QString, what);
        QFETCH(QString, total);
        DayWindow d;
        listSalary(d);
        if (QTest::currentTestFailed())
            return;
        askWithTheEntriesAway(d, way, item);
        QVERIFY(!shownTexts().isEmpty());
        const QString said = shownTexts().last();
        QVERIFY2(said.startsWith(QStringLiteral("无法读取%1的收支记录，列表中没有列出任何记录。\r\n错误信息：\r\n").arg(what)),
                 qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("inandout")), qPrintable(said));
        QCOMPARE(d.listed(), QList<qlonglong>{});
        QCOMPARE(d.sum(), total);

        // Asked again once the set can be read. The empty list has no row to
        // be right-clicked on: the tree's menu offers the same listings.
        d.conn.execute(QStringLiteral("alter table inandout_away rename to inandout"));
        ui::testing::clearShown();
        if (way != QLatin1String("list"))
            ask(d, way, item);
        else
            ask(d, QStringLiteral("tree"), item);
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QVERIFY(d.rowCount() > 0);
        QVERIFY(d.sum().toDouble() != 0);
    }

    // The combined query's dialog cannot be opened while the set cannot be
    // read (the entries it offers are read as it opens): one box says what
    // could not be read and why, no dialog opens and no query is made, so
    // the list and its total stay as they were. Asked again once the set
    // can be read, the dialog's query lists its rows.
    void aCombinedQueryThatCannotOpenKeepsTheList_data()
    {
        QTest::addColumn<QString>("way"); // "dropdown" or "list"
        QTest::addColumn<QString>("item");
        QTest::newRow("drop-down 按组合条件") << "dropdown" << "m_tj";
        QTest::newRow("list menu 按组合条件查询") << "list" << "m_find_group";
    }
    void aCombinedQueryThatCannotOpenKeepsTheList()
    {
        QFETCH(QString, way);
        QFETCH(QString, item);
        DayWindow d;
        bool ran = false;
        qvsystem_cmmseach::SetCombinedQueryDialog(
            [&ran](const qvsystem_cmmseach::QueryRowSet &, const qvsystem_cmmseach::QueryRowSet &fields,
                   db::Connection *) {
                ran = true;
                return std::optional<qvsystem_cmmseach::QueryRowSet>(fields);
            });
        listSalary(d);
        if (QTest::currentTestFailed())
            return;
        askWithTheEntriesAway(d, way, item);
        QCOMPARE(shownTexts().size(), 1);
        const QString said = shownTexts().first();
        QVERIFY2(said.startsWith(QStringLiteral("无法读取组合查询的收支记录！\r\n")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("inandout")), qPrintable(said));
        QVERIFY(!ran);
        QCOMPARE(d.listed(), (QList<qlonglong>{2, 1}));
        QCOMPARE(d.sum(), QStringLiteral("112.50"));

        d.conn.execute(QStringLiteral("alter table inandout_away rename to inandout"));
        ui::testing::clearShown();
        ask(d, way, item);
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QVERIFY(ran);
        QCOMPARE(d.rowCount(), 3);
    }

    // The window opened while the set cannot be read lists no day and says
    // so; its total is 0 and its weekday today's.
    void aWindowOpenedOnASetThatCannotBeReadListsNothing()
    {
        DayWindow d;
        d.add(d.entry(1, today, QStringLiteral("income"), 100));
        d.conn.execute(QStringLiteral("alter table inandout rename to inandout_away"));
        d.open();
        const QString day = QStringLiteral("无法读取 %1 的收支记录，列表中没有列出任何记录。\r\n错误信息：\r\n")
                                .arg(today.toString(QStringLiteral("yyyy-MM-dd")));
        QVERIFY(!shownTexts().isEmpty());
        QVERIFY2(shownTexts().last().startsWith(day), qPrintable(shownTexts().join('|')));
        QCOMPARE(d.rowCount(), 0);
        QCOMPARE(d.sum(), QStringLiteral("0"));
        QCOMPARE(d.get<QLabel>("Lbl_week")->text(), QLocale::system().dayName(today.dayOfWeek(), QLocale::LongFormat));
    }
};

QTEST_MAIN(DayWindowFailedListsTest)
#include "test_day_window_failed_lists.moc"
