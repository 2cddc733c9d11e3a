/*
 * Checks PocketCalculator the way the amount field uses it. Each table row starts from a field
 * text, presses keys one at a time and feeds each returned field back into the next press,
 * comparing the field after every key and the last message shown. A separate test checks that a
 * refused division resets the calculator's state. A third table maps doubles to the field text
 * that figureText gives, where an empty text means the field cannot hold the value.
 */
#include "bookkeeping/PocketCalculator.h"

#include <QtTest>

// The calculator as the amount field sees it: each key sequence starts from a
// given field text, and the field is checked after every key ("@text" in a
// sequence is text the user types into the field).
class PocketCalculatorTest : public QObject {
    Q_OBJECT

private slots:
    void keySequences_data()
    {
        // The text already in the field before the first key.
        QTest::addColumn<QString>("start");
        // The keys, one per step.
        QTest::addColumn<QStringList>("keys");
        // The expected field after each step, one per key.
        QTest::addColumn<QStringList>("fields");
        // The last non-empty message expected over the whole sequence, or empty when none should
        // appear.
        QTest::addColumn<QString>("message");

        // Keys are split on spaces and fields on '|', so an empty field is written as nothing
        // between two bars: "9|9|1||2|2" shows Clear leaving the field empty.
        auto row = [](const char *tag, const QString &start, const QString &keys, const QString &fields,
                      const QString &message = QString()) {
            QTest::newRow(tag) << start << keys.split(QLatin1Char(' ')) << fields.split(QLatin1Char('|'))
                               << message;
        };
        // The messages a refused division and an out-of-range result are expected to give.
        const QString zero = QStringLiteral("除数不能为0！！！");
        const QString range = QStringLiteral("计算结果超出范围！！！");

        // An operator leaves the field as it is, the next digit replaces it, and "=" shows the
        // result: 12 + 3 shows 15, then * 2 = shows 30.
        row("sum then product", "", "1 2 + 3 = * 2 =", "1|12|12|3|15|15|2|30");
        row("chained operators apply at once", "", "1 + 2 +", "1|1|2|3");
        // Operators apply left to right: pressing * applies 2 + 3 = 5, so "=" gives 5 * 4 = 20
        // rather than 14.
        row("no precedence", "", "2 + 3 * 4 =", "2|2|3|5|4|20");
        row("a third", "", "1 0 / 3 =", "1|10|10|3|3.333");
        row("cents stay exact", "", "1 0 0 0 0 0 . 0 1 + 0 . 0 1 =",
            "1|10|100|1000|10000|100000|100000.|100000.0|100000.01|100000.01|0|0.|0.0|0.01|100000.02");
        // The product 123456780 must show whole and without an exponent.
        row("beyond single precision", "", "1 2 3 4 5 6 7 8 * 1 0 =",
            "1|12|123|1234|12345|123456|1234567|12345678|12345678|1|10|123456780");
        row("second point ignored", "", "1 . 5 . 2", "1|1.|1.5|1.5|1.52");
        row("point after a result with a point", "", "1 / 4 = . 7", "1|1|4|0.25|0.25|7");
        row("digit after a result starts anew", "", "6 / 4 = 9", "6|6|4|1.5|9");
        row("equals twice", "", "7 - 2 = =", "7|7|2|5|5");
        row("equals without operator", "42", "=", "42");
        row("negate", "-12", "+/-", "12");
        row("negate positive", "12", "+/-", "-12");
        row("negate empty", "", "+/-", "-");
        row("negate then digits extend", "5", "+/- 3", "-5|-53");
        row("negate trims blanks", "  7 ", "+/-", "-7");
        row("backspace", "123", "← ←", "12|1");
        row("backspace on blanks", "  ", "←", "  ");
        // Once an operator has been pressed, ← leaves the field alone (34 stays 34), but after "="
        // it shortens the result again (46 becomes 4).
        row("backspace ignored after operator", "", "1 2 + 3 4 ← = ←", "1|12|12|3|34|34|46|4");
        row("clear", "", "9 + 1 Clear 2 =", "9|9|1||2|2");
        row("divide by 0", "", "8 / 0 =", "8|8|0|", zero);
        row("divide by 0.0", "", "8 / 0 . 0 =", "8|8|0|0.|0.0|", zero);
        // A field holding only "-" is read as zero, so the division is refused.
        row("divide by a lone minus typed", "", "8 / @- =", "8|8|-|", zero);
        row("typed text is read by its leading number", "", "8 / @2元 =", "8|8|2元|4");
        // The refusal comes as soon as the pending division is applied, here by the next operator
        // and not by "=".
        row("divide by 0 at the next operator", "", "8 / 0 +", "8|8|0|", zero);
        row("negative results", "", "3 - 5 =", "3|3|5|-2");
        row("rounded to three decimals", "", "2 / 3 =", "2|2|3|0.667");
        // The amount field's limits: 9 characters before the point while
        // there is none, 3 decimals, 12 characters in all.
        row("digits stop at the field's limits", "", "1 2 3 4 5 6 7 8 9 0 1 2 + . 1 2 3 4 5 =",
            "1|12|123|1234|12345|123456|1234567|12345678|123456789|123456789|123456789|123456789"
            "|123456789|.|.1|.12|.123|.123|.123|123456789.12");
        row("twenty nines", "", "9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9",
            "9|99|999|9999|99999|999999|9999999|99999999|999999999|999999999|999999999|999999999|999999999"
            "|999999999|999999999|999999999|999999999|999999999|999999999|999999999");
        // "-12345678" already has nine characters before the point, so the ninth digit is refused.
        row("a minus counts before the point", "", "+/- 1 2 3 4 5 6 7 8 9",
            "-|-1|-12|-123|-1234|-12345|-123456|-1234567|-12345678|-12345678");
        row("decimals stop at three", "", "1 . 2 3 4 5", "1|1.|1.2|1.23|1.234|1.234");
        row("twelve characters with decimals", "", "1 2 3 4 5 6 7 8 9 . 1 2 3",
            "1|12|123|1234|12345|123456|1234567|12345678|123456789|123456789.|123456789.1|123456789.12"
            "|123456789.12");
        // 123456789 + 0.126 = 123456789.126 has thirteen characters, so it is rounded to two
        // decimals: 123456789.13.
        row("a result with fewer decimals to fit", "123456789", "+ . 1 2 6 =",
            "123456789|.|.1|.12|.126|123456789.13");
        // Negating would give ten characters before the point.
        row("a sign past the limit is ignored", "123456789", "+/-", "123456789");
        row("a sign within the limit", "12345678", "+/-", "-12345678");
        // 99999999 * 99999999 is about 9.9999998e15, far past nine integer digits, so the field is
        // emptied and the range message is shown.
        row("overflow", "", "9 9 9 9 9 9 9 9 * 9 9 9 9 9 9 9 9 =",
            "9|99|999|9999|99999|999999|9999999|99999999|99999999|9|99|999|9999|99999|999999|9999999|99999999|",
            range);
        row("just below the limit", "999999999", "+ 0 =", "999999999|0|999999999");
        row("the limit itself", "999999999", "+ 1 =", "999999999|1|", range);
        // -100000000 needs a minus and nine digits, which is ten characters before the point.
        row("the negative limit", "-99999999", "- 1 =", "-99999999|1|", range);
        // 999999999.999 needs thirteen characters, and rounding it to two decimals gives
        // 1000000000.00, which has ten integer digits.
        row("a result that rounds past the limit", "999999999", "+ . 9 9 9 =", "999999999|.|.9|.99|.999|", range);
        row("unknown key", "12", "x", "12");
    }

    void keySequences()
    {
        QFETCH(QString, start);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        // A mismatched row would make the loop read past one of the lists.
        QCOMPARE(keys.size(), fields.size());
        PocketCalculator calc;
        QString field = start;
        QString lastMessage;
        // Each press gets the field as the previous step left it. Only non-empty messages are
        // kept, so a later key does not erase an earlier message.
        for (int i = 0; i < keys.size(); ++i) {
            // "@text": the user types the field's text on the keyboard.
            if (keys[i].startsWith(QLatin1Char('@'))) {
                // Typed text does not go through the calculator; it sees this text only at the
                // next press.
                field = keys[i].mid(1);
                QCOMPARE(field, fields[i]);
                continue;
            }
            const PocketCalculator::Result r = calc.press(keys[i], field);
            field = r.field;
            if (!r.message.isEmpty())
                lastMessage = r.message;
            QVERIFY2(field == fields[i], qPrintable(QStringLiteral("after key %1 (%2): \"%3\", expected \"%4\"")
                                                        .arg(i + 1).arg(keys[i], field, fields[i])));
        }
        QCOMPARE(lastMessage, message);
    }

    // A refused division or an overflow leaves the calculator as "Clear"
    // does: the refused operator is not kept, the next digit starts anew.
    void refusalClearsState()
    {
        // 5 / 0 is entered, and * then applies the division and refuses it.
        PocketCalculator calc;
        QString f = calc.press(QStringLiteral("5"), QString()).field;
        f = calc.press(QStringLiteral("/"), f).field;
        f = calc.press(QStringLiteral("0"), f).field;
        const auto r = calc.press(QStringLiteral("*"), f);
        QCOMPARE(r.field, QString());
        QCOMPARE(calc.accumulator(), 0.0);
        QCOMPARE(calc.pendingOperator(), QString());
        QVERIFY(!calc.entryStarted());
        QVERIFY(!calc.operatorPressed());
        // "=" after the refusal has no operator to apply.
        QCOMPARE(calc.press(QStringLiteral("="), QStringLiteral("3")).field, QStringLiteral("3"));
    }

    void figureTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Negative zero must not show a minus sign.
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        // Values are rounded to three decimals, so 1e-9 rounds to 0.
        QTest::newRow("tiny rounds to zero") << 1e-9 << "0";
        QTest::newRow("tiny negative rounds to zero") << -1e-9 << "0";
        QTest::newRow("whole") << 30.0 << "30";
        QTest::newRow("no exponent") << 12345678.0 * 10 << "123456780";
        QTest::newRow("three decimals") << 1.0 / 3 << "0.333";
        QTest::newRow("rounded up") << 2.0 / 3 << "0.667";
        QTest::newRow("twelve characters") << 12345678.12345 << "12345678.123";
        // With the minus, nine characters come before the point, so only two decimals fit in
        // twelve characters.
        QTest::newRow("fewer decimals to fit") << -12345678.12345 << "-12345678.12";
        QTest::newRow("nine integer digits") << 123456789.126 << "123456789.13";
        QTest::newRow("negative") << -0.125 << "-0.125";
        // The field cannot hold these.
        QTest::newRow("ten integer digits") << 1e9 << "";
        // Rounding for the field gives 1000000000, which has ten integer digits.
        QTest::newRow("rounds to ten integer digits") << 999999999.996 << "";
        // A minus and nine digits make ten characters before the point.
        QTest::newRow("a minus and nine digits") << -100000000.0 << "";
        QTest::newRow("twenty digits") << 1e20 << "";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "";
    }
    void figureTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(PocketCalculator::figureText(value), text);
    }
};

// The calculator tests need no GUI, so the test runs under a core application.
QTEST_GUILESS_MAIN(PocketCalculatorTest)
#include "test_pocket_calculator.moc"
