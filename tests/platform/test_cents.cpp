// Amounts to cents: the rounding of a value's 15-significant-digit decimal
// text half away from zero, shared by the database's format(x,'0.00') and
// the posting rules, and the general decimal text of amounts and totals.

#include "platform/db/Cents.h"
#include "platform/db/Database.h"

#include <QTemporaryDir>
#include <QtTest>
#include <limits>

// Tests that use SQL each open their own db::Connection on the one file initTestCase creates, and
// each drops any temp table raw it makes, so a later test can create raw again on its own
// connection.
class CentsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The same password is passed to create here and to every later open, so changing it in one
    // place keeps the tests working.
    const QString m_password = QStringLiteral("cents");
    QString m_path;

private slots:
    void initTestCase()
    {
        // The database file lives inside the temporary directory, which QTemporaryDir removes by
        // default when the test object is destroyed.
        m_path = m_dir.path() + QStringLiteral("/cents.db");
        db::Connection c;
        c.create(m_path, m_password);
        // Table t keeps one amount both as a real and as text, so formatThroughSql can check
        // format(x,'0.00') on both column kinds.
        c.executeScript(QStringLiteral("create table t(id integer, amount real, amounttext text);"));
    }

    // The half-cent rows are doubles that sit just below the half. For example, 1.005 is held as
    // 1.00499999…, which rounds to 1.00 in binary. At 15 significant digits it reads
    // 1.00500000000000, and half away from zero makes that "1.01".
    void rounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("fixed");
        QTest::newRow("1.005") << 1.005 << "1.01";
        QTest::newRow("2.675") << 2.675 << "2.68";
        QTest::newRow("1.015") << 1.015 << "1.02";
        QTest::newRow("0.125") << 0.125 << "0.13";
        QTest::newRow("-1.005") << -1.005 << "-1.01";
        QTest::newRow("-0.005") << -0.005 << "-0.01";
        QTest::newRow("12.345") << 12.345 << "12.35";
        QTest::newRow("just under half") << 1.00499 << "1.00";
        QTest::newRow("whole") << -3.0 << "-3.00";
        QTest::newRow("zero") << 0.0 << "0.00";
        // Negative zero and tiny negatives must print "0.00", never "-0.00".
        QTest::newRow("negative zero") << -0.0 << "0.00";
        QTest::newRow("small negative is no -0.00") << -0.001 << "0.00";
        QTest::newRow("below a tenth of a cent") << 0.0004 << "0.00";
        QTest::newRow("noise") << 2.77555756156289e-17 << "0.00";
        QTest::newRow("sum of tenths") << (0.1 + 0.2) << "0.30";
        // Rounding can carry through every nine: 999999999.995 becomes 1000000000.00, one digit
        // longer than the input.
        QTest::newRow("carry through") << 999999999.995 << "1000000000.00";
        QTest::newRow("fifteen digits") << 123456789012.345 << "123456789012.35";
        QTest::newRow("beyond whole cents") << 1e17 << "100000000000000000.00";
    }
    void rounding()
    {
        QFETCH(double, value);
        QFETCH(QString, fixed);
        QCOMPARE(db::FormatCents(value), fixed);
        // The rounded value is the double nearest to that text, exactly.
        QCOMPARE(QString::number(db::RoundToCents(value), 'g', 17),
                 QString::number(QLocale::c().toDouble(fixed), 'g', 17));
        qint64 cents = -1;
        // ToCents is checked only below 1e15. The 1e17 row would be refused, as outOfRange shows
        // for 1e16.
        if (std::fabs(value) < 1e15) {
            QVERIFY(db::ToCents(value, cents));
            QCOMPARE(db::CentsFixedText(cents), fixed);
        }
    }

    // The database's format(x,'0.00') rounds as the helper does, for a bound
    // value, a stored amount and an amount stored as text.
    void formatThroughSql_data() { rounding_data(); }
    void formatThroughSql()
    {
        QFETCH(double, value);
        QFETCH(QString, fixed);
        db::Connection c;
        c.open(m_path, m_password);
        // This is the first path, format on a bound parameter. The next lines store the value as a
        // real and as GeneralDecimalText, then read it back through the same function.
        QCOMPARE(c.scalar(QStringLiteral("select format(?,'0.00')"), {value}).toString(), fixed);
        c.execute(QStringLiteral("delete from t"));
        c.execute(QStringLiteral("insert into t(id,amount,amounttext) values(1,?,?)"),
                  {value, db::GeneralDecimalText(value)});
        QCOMPARE(c.scalar(QStringLiteral("select format(amount,'0.00') from t where id=1")).toString(), fixed);
        QCOMPARE(c.scalar(QStringLiteral("select format(amounttext,'0.00') from t where id=1")).toString(), fixed);
    }

    // A stored amount read in SQL (amount_cents) and by a list
    // (StoredAmount, then ToCents) gives the same whole cents, whether it is
    // stored as a number or as a text an older writer left.
    void storedAmountsReadAlike_data()
    {
        // The stored value is a QVariant so rows can hold integers, reals, strings and byte
        // arrays, the forms a column may give back.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<qlonglong>("cents");
        QTest::newRow("whole number") << QVariant(qlonglong(12)) << 1200LL;
        QTest::newRow("real half cent") << QVariant(1.005) << 101LL;
        QTest::newRow("negative half cent") << QVariant(-1.005) << -101LL;
        // Text is read as a number up to the first character that can't continue it. "1.005"
        // followed by other characters gives 101 cents, and "12.345abc" gives 1235.
        QTest::newRow("text with a unit") << QVariant(QStringLiteral("1.005元")) << 101LL;
        QTest::newRow("text 0.145") << QVariant(QStringLiteral("0.145元")) << 15LL;
        QTest::newRow("text with letters") << QVariant(QStringLiteral("12.345abc")) << 1235LL;
        QTest::newRow("leading blanks") << QVariant(QStringLiteral("  \t-2.5 ")) << -250LL;
        // A 'D' is read as an exponent marker: "1D2" is 1e2, which is 100 units or 10000 cents.
        QTest::newRow("old exponent") << QVariant(QStringLiteral("1D2元")) << 10000LL;
        // Text with no number reads as 0 cents, and ToCents still succeeds.
        QTest::newRow("no number") << QVariant(QStringLiteral("元")) << 0LL;
        QTest::newRow("a point alone") << QVariant(QStringLiteral(".5")) << 50LL;
        QTest::newRow("negative half cent text") << QVariant(QStringLiteral("-0.005")) << -1LL;
        QTest::newRow("blank before") << QVariant(QStringLiteral(" 12")) << 1200LL;
        QTest::newRow("exponent") << QVariant(QStringLiteral("1e3")) << 100000LL;
        // A comma ends the number, so "1,000" reads as 1 unit, which is 100 cents.
        QTest::newRow("thousands comma") << QVariant(QStringLiteral("1,000")) << 100LL;
        QTest::newRow("bytes") << QVariant(QByteArray("1.005元")) << 101LL;
        QTest::newRow("real 0.145") << QVariant(0.145) << 15LL;
        // An integer of 16 digits is cut to 15 significant digits first. 1234567890123456 becomes
        // 1234567890123460, which is 123456789012346000 cents. It is still accepted, because only
        // 1e16 at 15 digits is out of range.
        QTest::newRow("sixteen-digit whole number") << QVariant(qlonglong(1234567890123456LL)) << 123456789012346000LL;
        QTest::newRow("fifteen-digit whole number") << QVariant(qlonglong(123456789012345LL)) << 12345678901234500LL;
    }
    void storedAmountsReadAlike()
    {
        QFETCH(QVariant, stored);
        QFETCH(qlonglong, cents);
        qint64 read = 0;
        // This is the list's path: StoredAmount normalises the variant, then ToCents rounds it to
        // whole cents.
        QVERIFY(db::ToCents(db::StoredAmount(stored), read));
        QCOMPARE(qlonglong(read), cents);
        db::Connection c;
        c.open(m_path, m_password);
        // Stored as bound: a column without a type keeps a number a number
        // and a text a text.
        c.execute(QStringLiteral("create temp table raw(v)"));
        c.execute(QStringLiteral("insert into raw(v) values(?)"), {stored});
        // amount_cents must give the same cents from the raw column as the C++ path did.
        const QVariant sql = c.scalar(QStringLiteral("select amount_cents(v) from raw"));
        c.execute(QStringLiteral("drop table raw"));
        QCOMPARE(sql.toLongLong(), cents);
        // Two copies and a null are summed. A null adds nothing, so the result is exactly twice
        // the cents.
        QCOMPARE(c.scalar(QStringLiteral("select sum(amount_cents(v)) from (select ? as v union all select ? "
                                         "union all select null)"),
                          {stored, stored})
                     .toLongLong(),
                 2 * cents);
        // A null input gives a null result, not zero.
        QVERIFY(c.scalar(QStringLiteral("select amount_cents(null)")).isNull());
    }

    void outOfRange()
    {
        // cents starts at 42 so the checks below can prove that each refused call leaves the
        // output untouched.
        qint64 cents = 42;
        QVERIFY(!db::ToCents(std::numeric_limits<double>::infinity(), cents));
        QVERIFY(!db::ToCents(std::numeric_limits<double>::quiet_NaN(), cents));
        QVERIFY(!db::ToCents(1e16, cents));
        QCOMPARE(cents, qint64(42));
        QVERIFY(!db::ToCents(9999999999999998.0, cents)); // 1e16 at 15 digits
        // -999999999999999 is inside the range and converts exactly to -99999999999999900 cents.
        QVERIFY(db::ToCents(-999999999999999.0, cents));
        QCOMPARE(cents, qint64(-99999999999999900));
        // RoundToCents returns a value past the range unchanged rather than failing.
        QCOMPARE(db::RoundToCents(1e20), 1e20);
    }

    // The general text is the shortest decimal up to 15 significant digits, never with an
    // exponent. The tiny and huge rows spell out every zero.
    void generalText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("half") << 12.5 << "12.5";
        QTest::newRow("whole") << 100.0 << "100";
        QTest::newRow("cents") << 0.05 << "0.05";
        QTest::newRow("negative") << -0.25 << "-0.25";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("tenths sum") << (0.1 + 0.2) << "0.3";
        // The difference of two nearby doubles keeps its 15 significant digits. It is not rounded
        // to cents.
        QTest::newRow("fifteen digits") << 123456.79 - 123456.78 << "0.00999999999476131";
        QTest::newRow("tiny, no exponent") << 2.77555756156289e-17 << "0.0000000000000000277555756156289";
        QTest::newRow("huge, no exponent") << 1e20 << "100000000000000000000";
        QTest::newRow("third") << 1.0 / 3.0 << "0.333333333333333";
    }
    void generalText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(db::GeneralDecimalText(value), text);
    }

    // The general text of whole cents drops trailing zeros and the point: 1250 cents gives "12.50"
    // fixed and "12.5" general.
    void centsTexts_data()
    {
        QTest::addColumn<qlonglong>("cents");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<QString>("general");
        QTest::newRow("zero") << 0LL << "0.00" << "0";
        QTest::newRow("one cent") << 1LL << "0.01" << "0.01";
        QTest::newRow("minus five cents") << -5LL << "-0.05" << "-0.05";
        QTest::newRow("minus fifty cents") << -50LL << "-0.50" << "-0.5";
        QTest::newRow("twelve and a half") << 1250LL << "12.50" << "12.5";
        QTest::newRow("hundred") << 10000LL << "100.00" << "100";
        QTest::newRow("minus hundred") << -10000LL << "-100.00" << "-100";
    }
    void centsTexts()
    {
        QFETCH(qlonglong, cents);
        QFETCH(QString, fixed);
        QFETCH(QString, general);
        QCOMPARE(db::CentsFixedText(cents), fixed);
        QCOMPARE(db::CentsGeneralText(cents), general);
    }

    // A list's total of amounts rounded to cents, however they cancel out.
    void runningTotal_data()
    {
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<QString>("general");
        QTest::addColumn<QString>("fixed");
        QTest::newRow("tenths cancel") << QList<double>{0.1, 0.2, -0.3} << "0" << "0.00";
        // Traced in cents: 101 + 268 - 13 = 356, which prints as "3.56".
        QTest::newRow("half cents") << QList<double>{1.005, 2.675, -0.125} << "3.56" << "3.56";
        QTest::newRow("many cents") << QList<double>(1000, 0.01) << "10" << "10.00";
        QTest::newRow("negative") << QList<double>{0.07, -0.7} << "-0.63" << "-0.63";
        QTest::newRow("empty") << QList<double>{} << "0" << "0.00";
        // Past whole cents only 15 digits are kept, so the 0.25 between the two 1e17 amounts
        // leaves no trace in the total.
        QTest::newRow("beyond whole cents") << QList<double>{1e17, 0.25, 1e17} << "200000000000000000" << "200000000000000000.00";
    }
    void runningTotal()
    {
        QFETCH(QList<double>, amounts);
        QFETCH(QString, general);
        QFETCH(QString, fixed);
        db::CentsTotal total;
        for (double a : amounts)
            total.add(a);
        QCOMPARE(total.generalText(), general);
        QCOMPARE(total.fixedText(), fixed);
        // The total's double must be the exact double nearest its fixed text.
        QCOMPARE(QString::number(total.value(), 'g', 17), QString::number(QLocale::c().toDouble(fixed), 'g', 17));
    }

    // Figures past whole cents' range (an amount another tool stored, or a
    // sum of many) keep their sign and their first 15 digits, whether they
    // are added as amounts, as whole cents, or summed by the engine with
    // cents_sum(amount_cents(...)): the list total, the statistics and the
    // engine's sum give one text.
    void figuresPastWholeCents_data()
    {
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<QString>("general");
        QTest::newRow("9.3e16") << QList<double>{9.3e16} << "93000000000000000.00" << "93000000000000000";
        QTest::newRow("-9.3e16") << QList<double>{-9.3e16} << "-93000000000000000.00" << "-93000000000000000";
        QTest::newRow("1e20") << QList<double>{1e20} << "100000000000000000000.00" << "100000000000000000000";
        QTest::newRow("-1e20") << QList<double>{-1e20} << "-100000000000000000000.00" << "-100000000000000000000";
        QTest::newRow("cents at the edge of the range")
            << QList<double>{5e15, 5e15} << "10000000000000000.00" << "10000000000000000";
        QTest::newRow("ten amounts of whole cents, past the 64-bit integer together")
            << QList<double>(10, 9.9e15) << "99000000000000000.00" << "99000000000000000";
        QTest::newRow("ten negative ones")
            << QList<double>(10, -9.9e15) << "-99000000000000000.00" << "-99000000000000000";
        QTest::newRow("small ones after a huge one")
            << QList<double>{9.3e16, 0.25, 0.25} << "93000000000000000.00" << "93000000000000000";
    }
    // The same amounts are added three ways: as doubles, as whole cents where ToCents accepts
    // them, and as engine cents figures. All three must print alike.
    void figuresPastWholeCents()
    {
        QFETCH(QList<double>, amounts);
        QFETCH(QString, fixed);
        QFETCH(QString, general);

        db::CentsTotal byAmount;
        db::CentsTotal byCents;
        db::CentsTotal byFigure;
        for (double a : amounts) {
            byAmount.add(a);
            qint64 cents = 0;
            // Where ToCents refuses an amount as out of range, byCents falls back to add, so every
            // amount reaches the total.
            if (db::ToCents(a, cents))
                byCents.addCents(cents);
            else
                byCents.add(a);
            // a * 100.0 stands for the figure the engine's cents_sum would hand back for this
            // amount.
            byFigure += db::CentsTotal::ofEngineCents(a * 100.0);
        }
        for (const db::CentsTotal *t : {&byAmount, &byCents, &byFigure}) {
            QCOMPARE(t->fixedText(), fixed);
            QCOMPARE(t->generalText(), general);
        }
        // Taken away from nothing, the figure turns its sign and no more.
        const db::CentsTotal negated = db::CentsTotal() - byAmount;
        // The expected text is fixed with its leading minus removed, or with one added.
        QCOMPARE(negated.fixedText(), fixed.startsWith(QLatin1Char('-')) ? fixed.mid(1) : QLatin1Char('-') + fixed);

        db::Connection c;
        c.open(m_path, m_password);
        c.execute(QStringLiteral("create temp table raw(v)"));
        for (double a : amounts)
            c.execute(QStringLiteral("insert into raw(v) values(?)"), {a});
        // The engine's own sum goes through ofEngineCents and must print the same fixed text as
        // the totals.
        const QVariant sum = c.scalar(QStringLiteral("select cents_sum(amount_cents(v)) from raw"));
        c.execute(QStringLiteral("drop table raw"));
        QCOMPARE(db::CentsTotal::ofEngineCents(sum).fixedText(), fixed);
    }

    // Whole cents add exactly up to the range's edge, and leave the integer
    // past it rather than wrap round to the other sign.
    void wholeCentsAtTheEdge_data()
    {
        QTest::addColumn<QList<qlonglong>>("cents");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("fixed");
        // The "the edge" row's text shows kMaxCents is 10^18 cents, that is 10^16 whole units.
        const qlonglong max = db::CentsTotal::kMaxCents;
        QTest::newRow("the edge") << QList<qlonglong>{max - 1, 1} << true << "10000000000000000.00";
        // One cent past the edge makes the total inexact. At 15 significant digits it still prints
        // as the edge.
        QTest::newRow("one past the edge") << QList<qlonglong>{max, 1} << false << "10000000000000000.00";
        QTest::newRow("the negative edge") << QList<qlonglong>{-max + 1, -1} << true << "-10000000000000000.00";
        // 9223372036854775807 + 100 cents is 92233720368547759.07 units. Cut to 15 digits, that
        // gives 92233720368547800.00 rather than a wrapped negative.
        QTest::newRow("near the 64-bit integer's end")
            << QList<qlonglong>{std::numeric_limits<qlonglong>::max(), 100} << false << "92233720368547800.00";
        QTest::newRow("the lowest 64-bit integer")
            << QList<qlonglong>{std::numeric_limits<qlonglong>::min()} << false << "-92233720368547800.00";
        // Once the total has left the range it stays inexact, even when the sum comes back within
        // it.
        QTest::newRow("back within the range") << QList<qlonglong>{max, max, -max} << false << "10000000000000000.00";
    }
    void wholeCentsAtTheEdge()
    {
        QFETCH(QList<qlonglong>, cents);
        QFETCH(bool, exact);
        QFETCH(QString, fixed);
        db::CentsTotal t;
        for (qlonglong c : cents)
            t.addCents(c);
        QCOMPARE(t.isExact(), exact);
        QCOMPARE(t.fixedText(), fixed);

        db::Connection c;
        c.open(m_path, m_password);
        c.execute(QStringLiteral("create temp table raw(v integer)"));
        for (qlonglong v : cents)
            c.execute(QStringLiteral("insert into raw(v) values(?)"), {v});
        const QVariant sum = c.scalar(QStringLiteral("select cents_sum(v) from raw"));
        // The engine returns a 64-bit integer only while the sum is exact. Otherwise the variant
        // holds another type.
        QCOMPARE(sum.typeId() == QMetaType::LongLong, exact);
        QCOMPARE(db::CentsTotal::ofEngineCents(sum).fixedText(), fixed);
        // cents_sum over no rows is null, not zero.
        QVERIFY(c.scalar(QStringLiteral("select cents_sum(v) from raw where v is null")).isNull());
        c.execute(QStringLiteral("drop table raw"));
    }

    // A figure that left whole cents and came back near zero (a huge amount
    // and its reverse in one sum, the engine's figure in cents) has lost
    // digits in the double it is then kept in. Its general text, as the
    // day summary and the record list's total show it, still says the
    // figure its "0.00" text says: two decimals at most, never "-0".
    void generalTextOfAFigurePastWholeCentsIsItsFixedText_data()
    {
        QTest::addColumn<QList<double>>("amounts"); // added as amounts
        QTest::addColumn<QList<double>>("cents");   // then as the engine's cents
        QTest::newRow("a huge amount and its reverse, then cents")
            << QList<double>{1e18, -1e18, 1e15, 0.07, -1e15} << QList<double>{};
        QTest::newRow("the same below zero") << QList<double>{-1e18, 1e18, -1e15, -0.07, 1e15} << QList<double>{};
        // 1e20 - 1e20 - 0.4 cents is -0.004 units. That must print "0.00" and "0", with no minus
        // sign.
        QTest::newRow("huge ones of both signs, then a fraction of a cent")
            << QList<double>{} << QList<double>{1e20, -1e20, -0.4};
        QTest::newRow("half a cent from the engine") << QList<double>{} << QList<double>{1e20, -1e20, 0.5};
        QTest::newRow("a huge amount, left as it is") << QList<double>{-9.3e16} << QList<double>{};
    }
    void generalTextOfAFigurePastWholeCentsIsItsFixedText()
    {
        QFETCH(QList<double>, amounts);
        QFETCH(QList<double>, cents);
        db::CentsTotal t;
        for (double a : amounts)
            t.add(a);
        for (double c : cents)
            t += db::CentsTotal::ofEngineCents(c);
        // Every row first leaves whole cents, so the general text comes from the inexact path.
        QVERIFY(!t.isExact());
        QString fixed = t.fixedText();
        QVERIFY2(QRegularExpression(QStringLiteral("^-?\\d+\\.\\d\\d$")).match(fixed).hasMatch(), qPrintable(fixed));
        // The general text is derived from the fixed text by dropping trailing zeros, then a bare
        // point, then mapping "-0" to "0". For example, "-0.70" becomes "-0.7" and "0.00" becomes
        // "0".
        while (fixed.endsWith(QLatin1Char('0')))
            fixed.chop(1);
        if (fixed.endsWith(QLatin1Char('.')))
            fixed.chop(1);
        if (fixed == QLatin1String("-0"))
            fixed = QStringLiteral("0");
        QCOMPARE(t.generalText(), fixed);
    }
};

// QTEST_MAIN creates the application object that the test class runs in.
QTEST_MAIN(CentsTest)
#include "test_cents.moc"
