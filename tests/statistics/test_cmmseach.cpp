/*
 * Tests how the combined query is handed over at module level. The two row sets and the connection
 * are set with SetQuerySource, SetQueryFieldSource and SetQueryConnection, the dialog is installed
 * as a callback with SetCombinedQueryDialog, and RunCombinedQuery calls it and keeps its answer
 * for QueryResult. init clears the kept state and the dialog and restarts the recording of shown
 * boxes before each test, so no test sees another's state. rowSet makes row sets that need no
 * database.
 */
#include "TestSupport.h"
#include "statistics/qvsystem_cmmseach.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace qvsystem_cmmseach;

// Handing the combined query over: the kept row sets and connection reach
// the dialog, its answer becomes the result; without a dialog the command
// is not offered yet.
class CombinedQueryTest : public QObject {
    Q_OBJECT

    static QueryRowSet rowSet(const QString &sql)
    {
        // An open row set with one 编号 column and one row; only sql differs, so a callback can tell
        // the source from the field source.
        QueryRowSet r;
        r.open = true;
        r.sql = sql;
        r.params = {2};
        r.rows = db::Recordset({QStringLiteral("编号")}, {{1}});
        return r;
    }

private slots:
    void init()
    {
        // Clearing first and then installing an empty dialog means each test starts with nothing
        // kept and no dialog.
        ClearCombinedQuery();
        SetCombinedQueryDialog({});
        ui::testing::startRecording();
        ui::testing::clearShown();
    }
    void cleanup() { ui::testing::stopRecording(); }

    // Both row sets are kept, yet with no dialog installed the run only shows a box and leaves no
    // result.
    void withoutDialogTheCommandIsNotOffered()
    {
        SetQuerySource(rowSet(QStringLiteral("source")));
        SetQueryFieldSource(rowSet(QStringLiteral("fields")));
        RunCombinedQuery();
        QVERIFY(!QueryResult());
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("「按组合条件查询」功能尚未提供。")});
    }

    void anOpenConnectionIsKeptAndHandedOn()
    {
        QTemporaryDir dir;
        db::Connection conn;
        // create makes a new database file in the temporary folder, so the connection handed over
        // is open.
        conn.create(dir.path() + QStringLiteral("/q.db"), QStringLiteral("pw"));
        SetQueryConnection(&conn);
        QCOMPARE(SearchConnection(), &conn);
        db::Connection *seen = nullptr;
        SetCombinedQueryDialog([&](const QueryRowSet &, const QueryRowSet &, db::Connection *c) {
            seen = c;
            return std::optional<QueryRowSet>();
        });
        SetQuerySource(rowSet(QStringLiteral("source")));
        SetQueryFieldSource(rowSet(QStringLiteral("fields")));
        RunCombinedQuery();
        QCOMPARE(seen, &conn);
        conn.close();
        // Once the connection is closed, SearchConnection no longer reports it.
        QCOMPARE(SearchConnection(), nullptr);
        // Cleared before conn goes out of scope, so no pointer to it stays kept after the test.
        ClearCombinedQuery();
    }

    void dialogAnswerBecomesTheResult_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void dialogAnswerBecomesTheResult()
    {
        QFETCH(bool, confirm);
        QString seenSource, seenFields;
        // Starting from the non-null value 1 makes the later comparison with nullptr prove the
        // callback really received null.
        db::Connection *seenConn = reinterpret_cast<db::Connection *>(1);
        SetCombinedQueryDialog([&](const QueryRowSet &s, const QueryRowSet &f, db::Connection *c) -> std::optional<QueryRowSet> {
            seenSource = s.sql;
            seenFields = f.sql;
            seenConn = c;
            if (!confirm)
                return std::nullopt;
            // Returning the field source makes the result's sql "fields" in the confirmed row.
            return f;
        });
        db::Connection closed;
        SetQueryConnection(&closed); // not open: not kept
        SetQuerySource(rowSet(QStringLiteral("source")));
        SetQueryFieldSource(rowSet(QStringLiteral("fields")));
        RunCombinedQuery();
        QCOMPARE(seenSource, QStringLiteral("source"));
        QCOMPARE(seenFields, QStringLiteral("fields"));
        QCOMPARE(seenConn, nullptr);
        QCOMPARE(bool(QueryResult()), confirm);
        if (confirm)
            QCOMPARE(QueryResult()->sql, QStringLiteral("fields"));
        // The closed connection is refused when handed over, and the run
        // finds none.
        QCOMPARE(shownTexts(), (QStringList{QStringLiteral("dll error!\rthe connection hase closed!"),
                                            QStringLiteral("dll error!\rthe connection object is nothing !")}));
    }

    // init cleared the source and only the field source is set here, so the dialog must not be
    // called.
    void notRunWithoutBothRowSets()
    {
        bool ran = false;
        SetCombinedQueryDialog([&](const QueryRowSet &, const QueryRowSet &f, db::Connection *) {
            ran = true;
            return std::optional<QueryRowSet>(f);
        });
        SetQueryFieldSource(rowSet(QStringLiteral("fields")));
        RunCombinedQuery();
        QVERIFY(!ran);
        QVERIFY(!QueryResult());
    }
};

QTEST_MAIN(CombinedQueryTest)
#include "test_cmmseach.moc"
