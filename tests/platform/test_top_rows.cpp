/*
 * Tests db::QueryTop and db::ParseTopStatement, which run a "select top N" statement against the
 * SQLite connection. initTestCase fills one table once for every test: nine rows of kind a over
 * six days and one row of kind b, and it records each id's day. The data-driven test compares the
 * returned ids as sets, because tied rows may come in any order. It then checks on its own that
 * days never rise under a descending order. Further tests cover column names, keywords inside
 * strings and sub-selects, stopping early, and a statement the engine refuses.
 */
#include "platform/db/TopRows.h"

#include <sqlcipher/sqlite3.h>

#include <QHash>
#include <QTemporaryDir>
#include <QtTest>

// "select top N … order by …": the first N rows and those tying with the
// N-th on the order key; reading stops past the ties.
class TopRowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Created with a password in initTestCase and shared by every test.
    db::Connection m_conn;
    // The day of each kind-a id, used to check the order of the days that come back.
    QHash<int, QString> m_days;

private slots:
    void initTestCase()
    {
        m_conn.create(m_dir.path() + QStringLiteral("/top.db"), QStringLiteral("pw"));
        m_conn.executeScript(QStringLiteral("create table t(id integer, day text, kind text, note text);"));
        // Days 1..9, two rows on day 5 and three on day 3; a row of user 2.
        const QList<QPair<int, QString>> rows = {{1, "2024-01-01"}, {2, "2024-01-02"}, {3, "2024-01-03"},
                                                 {4, "2024-01-03"}, {5, "2024-01-03"}, {6, "2024-01-04"},
                                                 {7, "2024-01-05"}, {8, "2024-01-05"}, {9, "2024-01-06"}};
        for (const auto &[id, day] : rows) {
            m_days.insert(id, day);
            // The note puts a comma and brackets inside a string literal, text that belongs to the
            // data and not to the statement.
            m_conn.execute(QStringLiteral("insert into t values(?,?,'a','x,(y)')"), {id, day});
        }
        // The kind-b row has the latest day, and its note carries the word top in quotes, written
        // as doubled single quotes.
        m_conn.execute(QStringLiteral("insert into t values(10,'2024-01-09','b','from ''top''')"));
    }

    void firstRowsAndTies_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QList<int>>("ids");
        // %1 is filled with the count for each row of data.
        const QString head = QStringLiteral("select top %1 id, note from t where kind=? order by day desc");
        // Day 5 holds ids 7 and 8, so top 2 after id 9 takes both of them; top 3 ends on the same
        // tie.
        QTest::newRow("two: the second day's tie comes along") << head.arg(2) << QList<int>{9, 7, 8};
        QTest::newRow("three ends on the tie") << head.arg(3) << QList<int>{9, 7, 8};
        // Five rows reach into day 3, which holds ids 3, 4 and 5, so all three come: seven rows in
        // all.
        QTest::newRow("five takes the whole of a day") << head.arg(5) << QList<int>{9, 7, 8, 6, 3, 4, 5};
        QTest::newRow("more than there are") << head.arg(50) << QList<int>{9, 7, 8, 6, 3, 4, 5, 2, 1};
        QTest::newRow("zero") << head.arg(0) << QList<int>{};
        // With id as a second key, 7 and 8 no longer tie, so exactly four rows come.
        QTest::newRow("two keys: no tie on both") << QStringLiteral("select top 4 id from t where kind=? order by day desc, id")
                                                  << QList<int>{9, 7, 8, 6};
        // Without order by there is no key to tie on, so only the first three rows in the engine's
        // order come.
        QTest::newRow("no order: the first rows") << QStringLiteral("select top 3 id from t where kind=?")
                                                  << QList<int>{1, 2, 3};
        QTest::newRow("no top: every row")
            << QStringLiteral("select id from t where kind=? order by day, id") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9};
        QTest::newRow("capitals, line breaks, ascending")
            << QStringLiteral("SELECT  TOP 3\r\n id FROM t WHERE kind=? ORDER BY day ASC") << QList<int>{1, 2, 3, 4, 5};
    }
    void firstRowsAndTies()
    {
        QFETCH(QString, sql);
        QFETCH(QList<int>, ids);
        // The bound value "a" filters out row 10.
        const db::Recordset rs = db::QueryTop(m_conn, sql, {QStringLiteral("a")});
        // Order keys added for tie checking are not returned: one column, or two when note is
        // selected.
        QCOMPARE(rs.columnCount(), sql.contains(QLatin1String("note")) ? 2 : 1);
        QList<int> got;
        for (const QVariantList &r : rs.rows())
            got << r.value(0).toInt();
        // Rows tying on the key come in the engine's order: compare as sets,
        // and check the order of the days separately.
        QList<int> sortedGot = got, sortedWant = ids;
        std::sort(sortedGot.begin(), sortedGot.end());
        std::sort(sortedWant.begin(), sortedWant.end());
        QCOMPARE(sortedGot, sortedWant);
        if (sql.contains(QLatin1String("order by day desc"))) {
            for (int i = 1; i < got.size(); ++i)
                QVERIFY(m_days.value(got[i]) <= m_days.value(got[i - 1]));
        }
    }

    void keepsTheColumnsAsWritten()
    {
        const db::Recordset rs = db::QueryTop(
            m_conn, QStringLiteral("select top 1 id as 编号, note from t where kind=? order by day desc"),
            {QStringLiteral("b")});
        QCOMPARE(rs.columns(), (QStringList{QStringLiteral("编号"), QStringLiteral("note")}));
        QCOMPARE(rs.RecordCount(), 1);
        QCOMPARE(rs.value(0, 1).toString(), QStringLiteral("from 'top'"));
    }

    void keywordsInsideTextAndBracketsAreNotTheStatements()
    {
        const QString sql = QStringLiteral(
            "select top 2 id, (select max(day) from t order by day) as m from t where note<>'order by x' "
            "order by day desc, id");
        const db::TopStatement t = db::ParseTopStatement(sql);
        QVERIFY(t.hasTop);
        QCOMPARE(t.count, 2);
        QCOMPARE(t.orderKeyCount, 2);
        // top N is removed, the outer order keys day and id are appended to the outer select list,
        // and the sub-select's own order by is left where it was.
        QVERIFY2(t.sql.startsWith(QStringLiteral("select id, (select max(day) from t order by day) as m , day, id from t")),
                 qPrintable(t.sql));
        // No parameter is bound here, and the note filter excludes none of the rows, so row 10 on
        // the latest day comes first.
        const db::Recordset rs = db::QueryTop(m_conn, sql);
        QCOMPARE(rs.columnCount(), 2);
        QCOMPARE(rs.RecordCount(), 2);
        QCOMPARE(rs.value(0, 0).toInt(), 10);
        QCOMPARE(rs.value(1, 0).toInt(), 9);
    }

    void stopsSteppingPastTheTies()
    {
        // tick() counts the rows the engine produces; the index on day lets
        // it hand them out in order without sorting all of them first.
        static int ticks = 0;
        sqlite3_create_function(
            m_conn.raw(), "tick", 1, SQLITE_UTF8, nullptr,
            [](sqlite3_context *ctx, int, sqlite3_value **argv) {
                ++ticks;
                // Returns its argument unchanged, so the selected value is still the id.
                sqlite3_result_value(ctx, argv[0]);
            },
            nullptr, nullptr);
        m_conn.executeScript(QStringLiteral("create index if not exists t_day on t(day);"));
        ticks = 0;
        // Day 6 holds only id 9; the second row produced, from day 5, ends the ties, and stepping
        // stops there.
        const db::Recordset rs =
            db::QueryTop(m_conn, QStringLiteral("select top 1 tick(id) from t where kind='a' order by day desc"));
        QCOMPARE(rs.RecordCount(), 1);
        QCOMPARE(rs.value(0, 0).toInt(), 9);
        QCOMPARE(ticks, 2); // the first row, and the one that ends the ties
    }

    void refusedStatementThrows()
    {
        // The statement names a column that t does not have, so QueryTop throws db::Error.
        QVERIFY_THROWS_EXCEPTION(db::Error, db::QueryTop(m_conn, QStringLiteral("select top 3 nothing from t order by day")));
    }
};

QTEST_GUILESS_MAIN(TopRowsTest)
#include "test_top_rows.moc"
