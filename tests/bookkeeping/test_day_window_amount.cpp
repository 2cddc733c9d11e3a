#include "DayWindowFixture.h"

#include "startup/KeyFilters.h"

#include <QClipboard>
#include <QDateEdit>
#include <QMimeData>
#include <QToolBar>
#include <QtTest>

using namespace fixture;

// What the bookkeeping window's amount field (金额) stores for typed and
// pasted text: the figure stored is the figure the field and the list show,
// or the input is refused with a message and nothing is stored.
class DayWindowAmountTest : public QObject {
    Q_OBJECT

    static QString pasteRefused() { return AmountPasteRefusedText(12, 3); }

    static void post(const DayWindow &d)
    {
        QTest::mouseClick(d.get<QToolBar>("Toolbar1")->widgetForAction(d.action("kadd")), Qt::LeftButton);
    }

private slots:
    void init() { ui::testing::clearShown(); }

    void whatTheAmountFieldStores_data()
    {
        QTest::addColumn<QString>("how"); // type, paste
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");   // the field after the input
        QTest::addColumn<QString>("message"); // shown for the input or the posting; empty for none
        const QString empty = QStringLiteral("请填写金额!");
        // Pasted: an amount enters whole (blanks and line breaks around it
        // dropped), anything else is refused whole with a message.
        QTest::newRow("pasted amount") << "paste" << "1000.50" << "1000.50" << "";
        QTest::newRow("pasted amount with blanks around") << "paste" << " 12.5 \r\n" << "12.5" << "";
        QTest::newRow("pasted negative amount") << "paste" << "-12.5" << "-12.5" << "";
        QTest::newRow("pasted three decimals") << "paste" << "0.005" << "0.005" << "";
        QTest::newRow("pasted nine digits and two decimals") << "paste" << "999999999.99" << "999999999.99" << "";
        QTest::newRow("pasted thousands separator") << "paste" << "1,000.50" << "" << pasteRefused();
        QTest::newRow("pasted full-width digits") << "paste" << "５００" << "" << pasteRefused();
        QTest::newRow("pasted currency sign") << "paste" << "￥500" << "" << pasteRefused();
        QTest::newRow("pasted exponent") << "paste" << "1e308" << "" << pasteRefused();
        QTest::newRow("pasted twenty digits") << "paste" << "99999999999999999999" << "" << pasteRefused();
        QTest::newRow("pasted four decimals") << "paste" << "1.2345" << "" << pasteRefused();
        QTest::newRow("pasted letters after digits") << "paste" << "12abc" << "" << pasteRefused();
        QTest::newRow("pasted two points") << "paste" << ".5." << "" << pasteRefused();
        QTest::newRow("pasted infinity") << "paste" << "inf" << "" << pasteRefused();
        QTest::newRow("pasted blank inside") << "paste" << "1 000" << "" << pasteRefused();
        QTest::newRow("pasted tab inside") << "paste" << "12\t5" << "" << pasteRefused();
        QTest::newRow("pasted emoji inside") << "paste" << "12😀5" << "" << pasteRefused();
        // Typed: each key the filter refuses is dropped as it is typed, so
        // the field shows what is stored.
        QTest::newRow("typed thousands separator") << "type" << "1,000.50" << "1000.50" << "";
        QTest::newRow("typed twenty digits") << "type" << "99999999999999999999" << "999999999" << "";
        QTest::newRow("typed exponent") << "type" << "1e308" << "1308" << "";
        QTest::newRow("typed four decimals") << "type" << "1.2345" << "1.234" << "";
        QTest::newRow("typed full-width digits") << "type" << "５００" << "" << empty;
    }
    void whatTheAmountFieldStores()
    {
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        DayWindow d;
        d.open();
        d.get<QDateEdit>("DTPicker1")->setDate(QDate(2024, 3, 15));
        d.clickNode(d.books->a.leaves.value(QStringLiteral("expense")).id);
        auto *je = d.get<QLineEdit>("Txt_je");
        QTest::mouseClick(je, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), je);
        if (how == QLatin1String("type")) {
            typeText(je, input);
        } else {
            QApplication::clipboard()->setText(input);
            QTest::keyClick(je, Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(je->text(), shown);
        const QStringList inputMessages = shownTexts();
        ui::testing::clearShown();
        post(d);
        const QStringList messages = inputMessages + shownTexts();
        if (!message.isEmpty()) {
            QCOMPARE(messages.first(), message);
            QCOMPARE(count(d.conn, QStringLiteral("select count(*) from inandout")), 0);
            QCOMPARE(d.rowCount(), 0);
            return;
        }
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        QCOMPARE(d.rowCount(), 1);
        QCOMPARE(d.row(0).text(4), shown);
        QCOMPARE(d.conn.scalar(QStringLiteral("select je from inandout")).toDouble(), shown.toDouble());
    }

    // A refused paste leaves the field as it was; one that fits goes in at
    // the caret, judged with the text around it.
    void aPasteIsJudgedWithTheFieldsText()
    {
        DayWindow d;
        d.open();
        auto *je = d.get<QLineEdit>("Txt_je");
        QTest::mouseClick(je, Qt::LeftButton);
        typeText(je, QStringLiteral("12345"));
        QApplication::clipboard()->setText(QStringLiteral("1,5"));
        QTest::keyClick(je, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(je->text(), QStringLiteral("12345"));
        QCOMPARE(shownTexts(), QStringList{pasteRefused()});
        QCOMPARE(shownMessages().first().icon, ui::Icon::Information);
        QCOMPARE(shownMessages().first().title, QStringLiteral("提示!"));
        ui::testing::clearShown();
        // Five more digits would make ten before the point.
        QApplication::clipboard()->setText(QStringLiteral("67890"));
        QTest::keyClick(je, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(je->text(), QStringLiteral("12345"));
        QCOMPARE(shownTexts(), QStringList{pasteRefused()});
        ui::testing::clearShown();
        QApplication::clipboard()->setText(QStringLiteral(".25"));
        QTest::keyClick(je, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(je->text(), QStringLiteral("12345.25"));
        QVERIFY(shownTexts().isEmpty());
        // A drop goes the same way.
        je->clear();
        QMimeData data;
        data.setText(QStringLiteral("1,000"));
        const QPoint at = je->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(je, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(je, &drop);
        QCOMPARE(je->text(), QString());
        QCOMPARE(shownTexts(), QStringList{pasteRefused()});
    }
};

QTEST_MAIN(DayWindowAmountTest)
#include "test_day_window_amount.moc"
