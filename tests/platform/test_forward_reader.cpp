/*
 * Checks that db::ForwardReader steps once through a query's rows in the statement's order, with
 * values bound to its placeholders, and reports column names, nulls, numbers and texts for each
 * row. The test slots share one connection, and initTestCase creates and fills its database once
 * in a temporary directory, so every slot reads the same five rows. Failures come back as
 * db::Error: from the constructor on a bad statement or an unopened connection, and from value()
 * on a bad position.
 */
#include "platform/db/ForwardReader.h"

#include <QTemporaryDir>
#include <QtTest>

// The forward-only reader: rows one at a time, with bound values and the
// program's SQL functions.
class ForwardReaderTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    db::Connection m_conn;

private slots:
    void initTestCase()
    {
        m_conn.create(m_dir.path() + QStringLiteral("/f.db"), QStringLiteral("pw"));
        m_conn.executeScript(QStringLiteral("create table t(id integer, name text collate nocase, amount real);"));
        for (int i = 1; i <= 5; ++i)
            m_conn.execute(QStringLiteral("insert into t values(?,?,?)"),
                           {i, i == 3 ? QVariant() : QVariant(QStringLiteral("n'%1").arg(i)), i * 1.5});
    }

    void readsRowsInOrderWithBoundValues()
    {
        // The filter id>=2 with descending order yields ids 5, 4, 3, 2, and the alias 编号 checks
        // that a non-Latin column name comes back unchanged.
        db::ForwardReader r(m_conn,
                            QStringLiteral("select id as 编号, name, format(amount,'0.00') as je from t where id>=? "
                                           "order by id desc"),
                            {2});
        QCOMPARE(r.columns(), (QStringList{QStringLiteral("编号"), QStringLiteral("name"), QStringLiteral("je")}));
        QList<int> ids;
        while (r.next()) {
            ids << r.value(0).toInt();
            QVERIFY(r.isNumber(0));
            // The formatted amount comes back as a text, so it is not a number even though it
            // looks like one.
            QVERIFY(!r.isNumber(2));
            if (ids.last() == 3) {
                QVERIFY(r.isNull(1));
                QVERIFY(!r.value(1).isValid());
            } else {
                QCOMPARE(r.text(1), QStringLiteral("n'%1").arg(ids.last()));
            }
            // For id 5, the amount 7.5 is formatted as 7.50.
            QCOMPARE(r.text(2), QString::number(ids.last() * 1.5, 'f', 2));
            QCOMPARE(r.number(0), double(ids.last()));
        }
        QCOMPARE(ids, (QList<int>{5, 4, 3, 2}));
        // rowsRead counts only the rows for which next() returned true, four here.
        QCOMPARE(r.rowsRead(), 4);
        QVERIFY(!r.next()); // stays at the end
    }

    void noRows()
    {
        // The quoted text is bound as a value, so it matches no name, and the column count is
        // still known from the statement though no row comes.
        db::ForwardReader r(m_conn, QStringLiteral("select * from t where name=?"), {QStringLiteral("' or '1'='1")});
        QCOMPARE(r.columnCount(), 3);
        QVERIFY(!r.next());
        QCOMPARE(r.rowsRead(), 0);
    }

    void errors()
    {
        try {
            db::ForwardReader r(m_conn, QStringLiteral("select nosuch from t"));
            QFAIL("an unknown column must be refused");
        } catch (const db::Error &e) {
            // The description gives the program's own sentence, then a CR LF, then the engine's
            // message.
            QCOMPARE(e.description(), QStringLiteral("帐套的数据库操作失败（帐套的结构可能与本程序不符）。\r\nno such column: nosuch"));
        }
        // A placeholder with no value bound is refused while the reader is being built.
        QVERIFY_THROWS_EXCEPTION(db::Error, db::ForwardReader(m_conn, QStringLiteral("select * from t where id=?")));
        db::ForwardReader r(m_conn, QStringLiteral("select id from t"));
        QVERIFY_THROWS_EXCEPTION(db::Error, r.value(0)); // before the first row
        QVERIFY(r.next());
        QVERIFY_THROWS_EXCEPTION(db::Error, r.value(1)); // no such column
        db::Connection closed;
        // A Connection that was never created cannot make a reader.
        QVERIFY_THROWS_EXCEPTION(db::Error, db::ForwardReader(closed, QStringLiteral("select 1")));
    }

    // The connection serves other statements once the reader is done, and
    // goes back to the pool clean.
    void connectionUsableAfterwards()
    {
        {
            db::ForwardReader r(m_conn, QStringLiteral("select id from t"));
            QVERIFY(r.next());
        }
        // The reader left its scope partway through the results, and the update still runs and
        // reports one changed row.
        QCOMPARE(m_conn.execute(QStringLiteral("update t set amount=amount where id=?"), {1}), 1);
        QVERIFY(!m_conn.inTransaction());
    }
};

QTEST_GUILESS_MAIN(ForwardReaderTest)
#include "test_forward_reader.moc"
