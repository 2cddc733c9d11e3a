/*
 * Checks the reader's in-place accessors: utf8View for a text as bytes, integer() and number() for
 * numbers, and isNull, isNumber, isInteger and isText for the storage class the value has. One
 * shared connection holds five rows that cover an empty name, a null name, a null amount, a quote
 * inside a text, a large real and a non-Latin text. Whole rows are compared as joined strings, so
 * order, nulls and formatting are checked together. Errors arrive as db::Error with the engine's
 * message inside.
 */
#include "platform/db/ForwardReader.h"

#include <QTemporaryDir>
#include <QtTest>

// The forward reader's in-place reads for long lists: rows in the statement's
// order with bound values, each column read in place as a number or as UTF-8
// bytes, nulls told apart from empty texts, and the engine's errors.
class ForwardReaderInPlaceTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    db::Connection m_conn;

private slots:
    void initTestCase()
    {
        m_conn.create(m_dir.path() + QStringLiteral("/r.db"), QStringLiteral("pw"));
        m_conn.executeScript(QStringLiteral("create table t(id integer, name text collate nocase, amount real);"));
        // Row 5's 7 goes into a real column and is stored as a real, which
        // storageClassesAreToldApart relies on.
        m_conn.execute(QStringLiteral("insert into t values(1,'现金',12.5),(2,'',null),(3,null,-0.05),"
                                      "(4,'n''4',1e15),(5,'x',7)"));
    }

    void readsColumnsInPlace()
    {
        // The filter id<=? with 4 bound, in descending order, gives ids 4, 3, 2, 1.
        db::ForwardReader r(m_conn, QStringLiteral("select id as 编号,name,amount,format(amount,'0.00') from t "
                                               "where id<=? order by id desc"),
                        {4});
        QCOMPARE(r.columns(), (QStringList{"编号", "name", "amount", "format(amount,'0.00')"}));
        QStringList seen;
        while (r.next()) {
            QVERIFY(r.isNumber(0));
            QVERIFY(!r.isNumber(1));
            QVERIFY(!r.isNumber(3));
            const QString name = r.isNull(1) ? QStringLiteral("<null>") : QString::fromUtf8(r.utf8View(1));
            // The shortest form prints 1e15 as 1e+15 and leaves -0.05 unchanged.
            const QString amount = r.isNull(2) ? QStringLiteral("<null>") : QString::number(r.number(2), 'g', QLocale::FloatingPointShortest);
            // Each row becomes id|name|amount|formatted, with <null> marking the nulls that the
            // name and amount columns can hold.
            seen << QStringLiteral("%1|%2|%3|%4").arg(r.integer(0)).arg(name, amount,
                                                                       QString::fromUtf8(r.utf8View(3)));
        }
        // Row 2 shows an empty name rather than <null>, and its null amount formats to an empty
        // text.
        QCOMPARE(seen, (QStringList{"4|n'4|1e+15|1000000000000000.00", "3|<null>|-0.05|-0.05",
                                    "2||<null>|", "1|现金|12.5|12.50"}));
        QVERIFY(!r.next()); // stays at the end
    }

    void aNullHasNoBytesAndAnEmptyTextIsNotNull()
    {
        db::ForwardReader r(m_conn, QStringLiteral("select name,amount from t where id in (2,3) order by id"));
        QVERIFY(r.next());
        QVERIFY(!r.isNull(0));
        QVERIFY(r.utf8View(0).isEmpty());
        // An empty text still gives a non-null data pointer, while a null's view has none, so the
        // bytes alone tell the two apart.
        QVERIFY(r.utf8View(0).data() != nullptr);
        QVERIFY(r.isNull(1));
        // A null amount does not count as a number.
        QVERIFY(!r.isNumber(1));
        QVERIFY(r.next());
        QVERIFY(r.isNull(0));
        QVERIFY(r.utf8View(0).isEmpty());
        QVERIFY(r.utf8View(0).data() == nullptr);
        QVERIFY(!r.next());
    }

    // The storage class as the engine holds it, never converted: an integer
    // is not a text, a real not an integer, a null neither.
    void storageClassesAreToldApart()
    {
        db::ForwardReader r(m_conn, QStringLiteral("select id,name,amount,cast(id as text) from t where id in (2,3,5) "
                                                   "order by id"));
        QStringList seen;
        while (r.next()) {
            QString line;
            for (int c = 0; c < 4; ++c)
                line += r.isInteger(c) ? QLatin1Char('i') : r.isText(c) ? QLatin1Char('t') : QLatin1Char('-');
            seen << line;
        }
        // Rows 2 and 5 read it-t because row 2's empty name is still a text. Row 3's null name
        // gives -, and no amount is an integer, since each is null or real.
        QCOMPARE(seen, (QStringList{"it-t", "i--t", "it-t"}));
    }

    void boundValuesAreValuesNotText()
    {
        // The quoted text is bound as a value, so no row matches, and the single column is still
        // reported.
        db::ForwardReader r(m_conn, QStringLiteral("select id from t where name=?"), {QStringLiteral("' or '1'='1")});
        QCOMPARE(r.columns().size(), 1);
        QVERIFY(!r.next());
    }

    void errorsCarryTheEnginesText()
    {
        try {
            db::ForwardReader r(m_conn, QStringLiteral("select nosuch from t"));
            QFAIL("a statement naming a missing column prepared");
        } catch (const db::Error &e) {
            // Only the engine's wording is required here, not the program's prefix.
            QVERIFY2(e.description().contains(QStringLiteral("nosuch")), qPrintable(e.description()));
        }
        db::Connection closed;
        // A Connection that was never created refuses the reader.
        QVERIFY_THROWS_EXCEPTION(db::Error, db::ForwardReader(closed, QStringLiteral("select 1")));
    }
};

QTEST_GUILESS_MAIN(ForwardReaderInPlaceTest)
#include "test_forward_reader_in_place.moc"
