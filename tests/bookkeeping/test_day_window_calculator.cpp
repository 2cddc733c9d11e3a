#include "DayWindowFixture.h"

#include <QPushButton>
#include <QtTest>

using namespace fixture;

// The calculator panel of the bookkeeping window: its keys where they are
// placed, and clicks on them working in the amount field.
class DayWindowCalculatorTest : public QObject {
    Q_OBJECT

    static QPushButton *key(const DayWindow &d, const QString &name, int index = -1)
    {
        for (QPushButton *b : d.get<QWidget>("Picture1")->findChildren<QPushButton *>(name))
            if (index < 0 || b->property("index").toInt() == index)
                return b;
        qFatal("no key %s(%d)", qPrintable(name), index);
        return nullptr;
    }
    // "7" → CM(7), "." → CM(10), "+" → cmfh(2), … as captions.
    static QPushButton *keyFor(const DayWindow &d, const QString &caption)
    {
        static const QMap<QString, QPair<QString, int>> named = {
            {QStringLiteral("."), {QStringLiteral("CM"), 10}},     {QStringLiteral("+"), {QStringLiteral("cmfh"), 2}},
            {QStringLiteral("-"), {QStringLiteral("cmfh"), 3}},    {QStringLiteral("*"), {QStringLiteral("cmfh"), 4}},
            {QStringLiteral("/"), {QStringLiteral("cmfh"), 5}},    {QStringLiteral("="), {QStringLiteral("cmd_value"), -1}},
            {QStringLiteral("+/-"), {QStringLiteral("Cmd_zf"), -1}}, {QStringLiteral("←"), {QStringLiteral("Command2"), -1}},
            {QStringLiteral("Clear"), {QStringLiteral("Cmd_clear"), -1}}};
        if (named.contains(caption))
            return key(d, named[caption].first, named[caption].second);
        return key(d, QStringLiteral("CM"), caption.toInt());
    }

private slots:
    void init() { ui::testing::clearShown(); }

    void keysSitWhereTheyArePlaced_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("pixels"); // 15 twips a pixel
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
        QCOMPARE(d.get<QWidget>("Picture1")->findChildren<QPushButton *>(QStringLiteral("CM")).size(), 11);
        QCOMPARE(d.get<QWidget>("Picture1")->findChildren<QPushButton *>(QStringLiteral("cmfh")).size(), 4);
    }

    void clickedKeysWorkInTheAmountField()
    {
        DayWindow d;
        d.open();
        QTest::mouseClick(d.get<QWidget>("Img_computer"), Qt::LeftButton);
        QVERIFY(d.get<QWidget>("Picture1")->isVisible());
        auto *je = d.get<QLineEdit>("Txt_je");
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
        QCOMPARE(ui::testing::shown().size(), 1);
        QCOMPARE(ui::testing::shown()[0].text, QStringLiteral("除数不能为0！！！"));
        QCOMPARE(ui::testing::shown()[0].icon, ui::Icon::Information);
        QCOMPARE(ui::testing::shown()[0].title, ui::programName());
        // 10 / 3 after the clear.
        for (const char *k : {"1", "0", "/", "3", "="})
            QTest::mouseClick(keyFor(d, QLatin1String(k)), Qt::LeftButton);
        QCOMPARE(je->text(), QStringLiteral("3.333333"));
    }
};

QTEST_MAIN(DayWindowCalculatorTest)
#include "test_day_window_calculator.moc"
