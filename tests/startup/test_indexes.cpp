// The indexes that the lists and summaries need: a fresh set has them with
// planner statistics, an older set gets them when the program opens it, and
// the planner takes them.

#include "TestSupport.h"

#include "platform/db/Database.h"
#include "startup/AccountSetIndexes.h"
#include "startup/Connections.h"
#include "startup/DatabasePassword.h"

#include <QtTest>

namespace {

// Names of the sqlite_master entries of the given type, sorted by name. Called with "index", it
// lists every index the set holds.
QStringList namesOf(db::Connection &c, const QString &type)
{
    QStringList names;
    for (const auto &row :
         c.query(QStringLiteral("select name from sqlite_master where type=? order by name"), {type}).rows())
        names << row.value(0).toString();
    return names;
}

// Indexes that have a row in sqlite_stat1, the planner statistics table. Rows with a null idx
// describe a whole table and are left out.
QStringList describedIndexes(db::Connection &c)
{
    QStringList names;
    for (const auto &row : c.query(QStringLiteral("select idx from sqlite_stat1 where idx is not null")).rows())
        names << row.value(0).toString();
    return names;
}

// Collects column 3 of each EXPLAIN QUERY PLAN row, the step's description, one per line. A test
// can then search the plan for an index name or "COVERING INDEX".
QString planOf(db::Connection &c, const QString &sql, const db::Params &params)
{
    QStringList steps;
    for (const auto &row : c.query(QStringLiteral("explain query plan ") + sql, params).rows())
        steps << row.value(3).toString();
    return steps.join(QLatin1Char('\n'));
}

// Every column of every table, to see that nothing but indexes changed.
QStringList tableShapes(db::Connection &c)
{
    // One entry per column, of the form "table.column declaredType", in the order of tableNames()
    // and of each table's columns. Comparing the lists shows that dropping and re-adding indexes
    // left every table's columns alone.
    QStringList shapes;
    for (const QString &t : c.tableNames())
        for (const auto &row : c.query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(t)).rows())
            shapes << t + QLatin1Char('.') + row.value(1).toString() + QLatin1Char(' ') + row.value(2).toString();
    return shapes;
}

} // namespace

// Each test works on its own copy of the account set in a TempProgramFolder, so dropping indexes
// or statistics touches only that copy.
class TestIndexes : public QObject {
    Q_OBJECT

private slots:
    void aFreshSetHasTheIndexesAndStatistics()
    {
        TempProgramFolder folder;
        db::Connection c;
        c.open(folder.accountSetPath(), DatabasePassword());
        const QStringList indexes = namesOf(c, QStringLiteral("index"));
        for (const QString &name : AddedIndexNames()) {
            QVERIFY2(indexes.contains(name), qPrintable(name));
            QVERIFY2(describedIndexes(c).contains(name), qPrintable(name));
        }
    }

    void anOlderSetGetsThemWhenOpenedAndKeepsItsTables()
    {
        TempProgramFolder folder;
        QStringList shapesBefore;
        {
            db::Connection c;
            c.open(folder.accountSetPath(), DatabasePassword());
            // Dropping the added indexes and the statistics table makes the copy look like a set
            // made before they existed.
            for (const QString &name : AddedIndexNames())
                c.executeScript(QStringLiteral("DROP INDEX %1;").arg(name));
            c.executeScript(QStringLiteral("DROP TABLE sqlite_stat1;"));
            shapesBefore = tableShapes(c);
        }
        // Pooled connections are closed, so the OpenConnection that follows cannot hand back a
        // handle opened before the drops.
        db::pool::closeAll();
        ConnectionPtr conn = OpenConnection();
        const QStringList indexes = namesOf(*conn, QStringLiteral("index"));
        for (const QString &name : AddedIndexNames()) {
            QVERIFY2(indexes.contains(name), qPrintable(name));
            QVERIFY2(describedIndexes(*conn).contains(name), qPrintable(name));
        }
        // Only indexes and statistics came back: every table still has the same columns and
        // declared types.
        QCOMPARE(tableShapes(*conn), shapesBefore);
        // Done once: a second opening finds nothing to add.
        conn->executeScript(QStringLiteral("DROP INDEX project_IDtable_sub_user;"));
        conn.reset();
        conn = OpenConnection();
        QVERIFY(!namesOf(*conn, QStringLiteral("index")).contains(QStringLiteral("project_IDtable_sub_user")));
    }

    // A fresh handle reads the statistics; the plans use the added indexes.
    void thePlannerTakesThem_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("parameters");
        QTest::addColumn<QString>("expected");
        QTest::newRow("category list")
            << QStringLiteral("select a.num,b.project_name,c.project_name from inandout a inner join project_IDtable b "
                              "on a.subid=b.sub_id and a.userid=b.userid inner join project_IDtable c on "
                              "a.parentid=c.sub_id and a.userid=c.userid where a.userid=? and a.parentid=? "
                              "order by a.cw_date")
            << 2 << QStringLiteral("project_IDtable_sub_user");
        QTest::newRow("day sums")
            << QStringLiteral("select cw_date,inorout,sum(je) from inandout where userid=? and cw_date>=? and "
                              "cw_date<=? and glJLID is null group by cw_date,inorout")
            << 3 << QStringLiteral("COVERING INDEX inandout_user_day_sums");
        QTest::newRow("a leaf's records")
            << QStringLiteral("select a.num from inandout a where a.subid=? and a.userid=? order by a.cw_date")
            << 2 << QStringLiteral("inandout_sub_user_day");
    }
    void thePlannerTakesThem()
    {
        QFETCH(QString, sql);
        QFETCH(int, parameters);
        QFETCH(QString, expected);
        TempProgramFolder folder;
        // A plain connection opened after closing the pool reads the statistics freshly, which the
        // planner needs in order to choose the added indexes.
        db::pool::closeAll();
        db::Connection c;
        c.open(folder.accountSetPath(), DatabasePassword());
        const db::Params all = {2, QStringLiteral("2015-01-01"), QStringLiteral("2024-12-31")};
        // The three-parameter query gets user 2 and a date range; the two-parameter queries get
        // user 2 and 120.
        const db::Params params = parameters == 3 ? all : db::Params{2, 120};
        const QString plan = planOf(c, sql, params);
        QVERIFY2(plan.contains(expected), qPrintable(plan));
    }
};

QTEST_MAIN(TestIndexes)
#include "test_indexes.moc"
