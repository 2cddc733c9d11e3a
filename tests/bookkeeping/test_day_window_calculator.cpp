/*
 * Tests the calculator panel of the bookkeeping window. Each test opens a fixture DayWindow,
 * clicks Img_computer to show the Picture1 panel, and clicks its keys through keyFor, which maps a
 * caption to a button's object name and "index" property. Each test then checks the text that
 * results in the Txt_je amount field, the message boxes the ui::testing hooks record, and, when
 * the toolbar's kadd button posts the amount, the list, its total and the inandout table.
 */
#include "DayWindowFixture.h"

#include <QDateEdit>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

using namespace fixture;

// The calculator panel of the bookkeeping window: its keys where they are
// placed, and clicks on them working in the amount field.
class DayWindowCalculatorTest : public QObject {
    Q_OBJECT

    static QPushButton *key(const DayWindow &d, const QString &name, int index = -1)
    {
        // Takes the first button under Picture1 with this object name whose "index" property
        // equals index. An index below zero accepts the first button of that name.
        for (QPushButton *b : d.get<QWidget>("Picture1")->findChildren<QPushButton *>(name))
            if (index < 0 || b->property("index").toInt() == index)
                return b;
        // qFatal ends the whole run, so a missing key stops the tests here and the null return is
        // never used.
        qFatal("no key %s(%d)", qPrintable(name), index);
        return nullptr;
    }
    // "7" → CM(7), "." → CM(10), "+" → cmfh(2), … as captions.
    static QPushButton *keyFor(const DayWindow &d, const QString &caption)
    {
        // Maps a caption to an object name and an index, with -1 meaning the button has no index.
        // The point is the eleventh CM button, index 10, next to the digits 0–9.
        static const QMap<QString, QPair<QString, int>> named = {
            {QStringLiteral("."), {QStringLiteral("CM"), 10}},     {QStringLiteral("+"), {QStringLiteral("cmfh"), 2}},
            {QStringLiteral("-"), {QStringLiteral("cmfh"), 3}},    {QStringLiteral("*"), {QStringLiteral("cmfh"), 4}},
            {QStringLiteral("/"), {QStringLiteral("cmfh"), 5}},    {QStringLiteral("="), {QStringLiteral("cmd_value"), -1}},
            {QStringLiteral("+/-"), {QStringLiteral("Cmd_zf"), -1}}, {QStringLiteral("←"), {QStringLiteral("Command2"), -1}},
            {QStringLiteral("Clear"), {QStringLiteral("Cmd_clear"), -1}}};
        // Any caption not in the table is read as a digit, so "7" gives CM(7). A caption that is
        // not a number gives toInt 0 and so the 0 key.
        if (named.contains(caption))
            return key(d, named[caption].first, named[caption].second);
        return key(d, QStringLiteral("CM"), caption.toInt());
    }

private slots:
    // Runs before each test, so shown() holds only the boxes of the test that follows.
    void init() { ui::testing::clearShown(); }

    void keysSitWhereTheyArePlaced_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("pixels"); // 15 twips a pixel
        // At 15 twips a pixel, this key's 66×23 pixels are 990×345 twips.
        QTest::newRow("←") << "Command2" << -1 << "←" << QRect(3, 3, 66, 23);
        QTest::newRow("Clear") << "Cmd_clear" << -1 << "Clear" << QRect(73, 3, 57, 23);
        QTest::newRow("=") << "cmd_value" << -1 << "=" << QRect(133, 3, 26, 23);
        QTest::newRow("7") << "CM" << 7 << "7" << QRect(3, 28, 26, 23);
        QTest::newRow("5") << "CM" << 5 << "5" << QRect(44, 54, 26, 23);
        QTest::newRow("3") << "CM" << 3 << "3" << QRect(87, 79, 26, 23);
        QTest::newRow("0") << "CM" << 0 << "0" << QRect(3, 105, 26, 23);
        QTest::newRow("point") << "CM" << 10 << "." << QRect(87, 105, 26, 23);
        QTest::newRow("+/-") << "Cmd_zf" << -1 << "+/-" << QRect(44, 105, 26, 23);
        QTest::newRow("/") << "cmfh" << 5 << "/" << QRect(133, 28, 26, 23);
        QTest::newRow("*") << "cmfh" << 4 << "*" << QRect(133, 54, 26, 23);
        QTest::newRow("-") << "cmfh" << 3 << "-" << QRect(133, 79, 26, 23);
        QTest::newRow("+") << "cmfh" << 2 << "+" << QRect(133, 105, 26, 23);
    }
    void keysSitWhereTheyArePlaced()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(QRect, pixels);
        DayWindow d;
        d.open();
        QPushButton *b = key(d, name, index);
        QCOMPARE(b->text(), caption);
        QCOMPARE(b->geometry(), pixels);
        // Eleven CM buttons are the ten digits plus the point. The four cmfh buttons are the
        // operators with indexes 2 to 5.
        QCOMPARE(d.get<QWidget>("Picture1")->findChildren<QPushButton *>(QStringLiteral("CM")).size(), 11);
        QCOMPARE(d.get<QWidget>("Picture1")->findChildren<QPushButton *>(QStringLiteral("cmfh")).size(), 4);
    }

    void clickedKeysWorkInTheAmountField()
    {
        DayWindow d;
        d.open();
        // The calculator panel is shown only after this click, which the next line checks.
        QTest::mouseClick(d.get<QWidget>("Img_computer"), Qt::LeftButton);
        QVERIFY(d.get<QWidget>("Picture1")->isVisible());
        auto *je = d.get<QLineEdit>("Txt_je");
        // Each step clicks a key and gives the field text expected after it. An operator leaves
        // the first operand shown, and the next digit starts a new operand: "12", "+", "3" shows
        // "3", and "=" then shows 15. A backspace right after "/" leaves "-3" as it is. Dividing
        // -3 by "0." empties the field and shows a box.
        const struct {
            const char *key;
            const char *field;
        } steps[] = {{"Clear", ""}, {"1", "1"},  {"2", "12"}, {"+", "12"}, {"3", "3"},  {"=", "15"},
                     {"*", "15"},   {"2", "2"},  {"=", "30"}, {"+/-", "-30"}, {"←", "-3"}, {"/", "-3"},
                     {"←", "-3"},   {"0", "0"},  {".", "0."}, {"=", ""}};
        for (const auto &s : steps) {
            QTest::mouseClick(keyFor(d, QString::fromUtf8(s.key)), Qt::LeftButton);
            QCOMPARE(je->text(), QString::fromUtf8(s.field));
        }
        // The only box of the sequence is the one from dividing by "0.".
        QCOMPARE(ui::testing::shown().size(), 1);
        QCOMPARE(ui::testing::shown()[0].text, QStringLiteral("除数不能为0！！！"));
        QCOMPARE(ui::testing::shown()[0].icon, ui::Icon::Information);
        QCOMPARE(ui::testing::shown()[0].title, ui::programName());
        // 10 / 3 after the clear.
        for (const char *k : {"1", "0", "/", "3", "="})
            QTest::mouseClick(keyFor(d, QLatin1String(k)), Qt::LeftButton);
        // 10/3 is shown cut to three decimals.
        QCOMPARE(je->text(), QStringLiteral("3.333"));
    }

    // The calculator's digits stop where the amount field's filter stops
    // typing (9 characters before the point), however many presses; the
    // figure shown is the one posted, and the list, its total and the
    // stored amount agree.
    void digitsStopAtTheAmountFieldsLimit_data()
    {
        QTest::addColumn<int>("presses");
        QTest::newRow("twenty nines") << 20;
        QTest::newRow("four hundred nines") << 400;
    }
    void digitsStopAtTheAmountFieldsLimit()
    {
        QFETCH(int, presses);
        DayWindow d;
        d.open();
        // A fixed date keeps the posted entry on a known day.
        d.get<QDateEdit>("DTPicker1")->setDate(QDate(2024, 3, 15));
        // The entry needs a category before kadd will post it.
        d.clickNode(d.books->a.leaves.value(QStringLiteral("expense")).id);
        QTest::mouseClick(d.get<QWidget>("Img_computer"), Qt::LeftButton);
        auto *je = d.get<QLineEdit>("Txt_je");
        for (int i = 0; i < presses; ++i)
            QTest::mouseClick(keyFor(d, QStringLiteral("9")), Qt::LeftButton);
        // 20 and 400 presses both stop at nine digits.
        QCOMPARE(je->text(), QStringLiteral("999999999"));
        for (const char *k : {".", "9", "9", "9"})
            QTest::mouseClick(keyFor(d, QLatin1String(k)), Qt::LeftButton);
        // After the point, only two of the three 9s are taken, which makes 12 characters.
        QCOMPARE(je->text(), QStringLiteral("999999999.99"));
        ui::testing::clearShown();
        QTest::mouseClick(d.get<QToolBar>("Toolbar1")->widgetForAction(d.action("kadd")), Qt::LeftButton);
        // Any box shown is joined into the failure text.
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(d.rowCount(), 1);
        QCOMPARE(d.row(0).text(4), QStringLiteral("999999999.99"));
        QCOMPARE(d.sum(), QStringLiteral("999999999.99"));
        // The stored amount is read back as a double, so this compares the figure itself and not
        // its text.
        QCOMPARE(d.conn.scalar(QStringLiteral("select je from inandout")).toDouble(), 999999999.99);
    }

    // A result the amount field cannot hold clears the calculator with a
    // message; nothing is posted from the empty field.
    void aResultBeyondTheFieldIsRefused()
    {
        DayWindow d;
        d.open();
        d.clickNode(d.books->a.leaves.value(QStringLiteral("expense")).id);
        QTest::mouseClick(d.get<QWidget>("Img_computer"), Qt::LeftButton);
        auto *je = d.get<QLineEdit>("Txt_je");
        // 99999 × 99999 = 9999800001 has ten digits before the point, one more than the field
        // holds.
        for (const char *k : {"9", "9", "9", "9", "9", "*", "9", "9", "9", "9", "9"})
            QTest::mouseClick(keyFor(d, QLatin1String(k)), Qt::LeftButton);
        QCOMPARE(je->text(), QStringLiteral("99999"));
        QTest::mouseClick(keyFor(d, QStringLiteral("=")), Qt::LeftButton);
        // The result is refused, so the field is left empty rather than cut.
        QCOMPARE(je->text(), QString());
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("计算结果超出范围！！！")});
        ui::testing::clearShown();
        QTest::mouseClick(d.get<QToolBar>("Toolbar1")->widgetForAction(d.action("kadd")), Qt::LeftButton);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("请填写金额!")});
        // The refused kadd wrote no row.
        QCOMPARE(count(d.conn, QStringLiteral("select count(*) from inandout")), 0);
        // The keys take what the keyboard takes: 9 digits, then a point
        // and 2 more in 12 characters.
        for (const char *k : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"})
            QTest::mouseClick(keyFor(d, QLatin1String(k)), Qt::LeftButton);
        QCOMPARE(je->text(), QStringLiteral("123456789"));
        je->clear();
        je->setFocus();
        // The keyboard goes through the same filter as the keys and stops at the same nine digits.
        QTest::keyClicks(je, QStringLiteral("1234567890"));
        QCOMPARE(je->text(), QStringLiteral("123456789"));
    }
};

// QTEST_MAIN makes main() run every private slot. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(DayWindowCalculatorTest)
#include "test_day_window_calculator.moc"
