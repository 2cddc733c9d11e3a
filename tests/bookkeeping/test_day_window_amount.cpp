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

    // Opens the window on 2024-03-15 with an expense category chosen and
    // clicks into the amount.
    static QLineEdit *openAtTheAmount(DayWindow &d)
    {
        d.open();
        d.get<QDateEdit>("DTPicker1")->setDate(QDate(2024, 3, 15));
        d.clickNode(d.books->a.leaves.value(QStringLiteral("expense")).id);
        auto *je = d.get<QLineEdit>("Txt_je");
        QTest::mouseClick(je, Qt::LeftButton);
        return je;
    }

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
        auto *je = openAtTheAmount(d);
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

    // Nine digits typed (the most before the point), selected whole by the
    // user and typed over: the key replaces the selection, judged by the
    // amount it leaves, and 确定增加 posts what the field shows. Typing goes on
    // at the caret within the limits: a fourth decimal is dropped.
    void typingOverTheSelectedAmountReplacesIt_data()
    {
        QTest::addColumn<QString>("select"); // ctrl+a, double click, drag, shift+home
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        for (const char *way : {"ctrl+a", "double click", "drag", "shift+home"}) {
            QTest::addRow("%s, 7", way) << way << "7" << "7";
            QTest::addRow("%s, 1.2345", way) << way << "1.2345" << "1.234";
        }
    }
    void typingOverTheSelectedAmountReplacesIt()
    {
        QFETCH(QString, select);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        DayWindow d;
        auto *je = openAtTheAmount(d);
        QCOMPARE(QApplication::focusWidget(), je);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("123456789"));
        QCOMPARE(je->text(), QStringLiteral("123456789"));
        // A tenth digit does not fit.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
        QCOMPARE(je->text(), QStringLiteral("123456789"));
        const int y = je->height() / 2;
        if (select == QLatin1String("ctrl+a")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        } else if (select == QLatin1String("double click")) {
            QTest::mouseDClick(je, Qt::LeftButton, {}, QPoint(je->width() - 10, y));
        } else if (select == QLatin1String("drag")) {
            // The amount stands at the right: from after its end to before
            // its start.
            QTest::mousePress(je, Qt::LeftButton, {}, QPoint(je->width() - 2, y));
            QTest::mouseMove(je, QPoint(je->width() / 2, y));
            QTest::mouseMove(je, QPoint(2, y));
            QTest::mouseRelease(je, Qt::LeftButton, {}, QPoint(2, y));
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ShiftModifier);
        }
        QCOMPARE(je->selectedText(), QStringLiteral("123456789"));
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QCOMPARE(je->text(), shown);
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        post(d);
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(count(d.conn, QStringLiteral("select count(*) from inandout")), 1);
        QCOMPARE(d.conn.scalar(QStringLiteral("select je from inandout")).toDouble(), shown.toDouble());
        QCOMPARE(d.row(0).text(4), shown);
    }

    // A digit typed before the point of an amount with three decimals adds
    // no decimal: it is taken while the amount keeps within the limits.
    void aDigitBeforeThePointIsTakenWhenTheAmountFits()
    {
        DayWindow d;
        auto *je = openAtTheAmount(d);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12.345"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
        QCOMPARE(je->text(), QStringLiteral("112.345"));
        // Just before the point as well, up to twelve characters in all.
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("98765"));
        QCOMPARE(je->text(), QStringLiteral("11298765.345"));
        // A fourth decimal is still dropped.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("6"));
        QCOMPARE(je->text(), QStringLiteral("11298765.345"));
        post(d);
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(d.conn.scalar(QStringLiteral("select je from inandout")).toDouble(), 11298765.345);
    }

    // A paste is judged as the amount it leaves, the selection it goes over
    // replaced and the text entering at the caret: it goes in whole, or is
    // refused whole with the message and the field stays as it was.
    void aPasteIsJudgedByTheAmountItLeaves_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("select"); // ctrl+a, home (the caret first)
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        QTest::newRow("a digit over nine") << "123456789" << "ctrl+a" << "7" << "7" << false;
        QTest::newRow("decimals over nine") << "123456789" << "ctrl+a" << "98765.432" << "98765.432" << false;
        QTest::newRow("twelve characters over nine") << "123456789" << "ctrl+a" << "987654321.12" << "987654321.12"
                                                     << false;
        QTest::newRow("four decimals over nine") << "123456789" << "ctrl+a" << "1.2345" << "123456789" << true;
        QTest::newRow("a digit before the point") << "12.345" << "home" << "1" << "112.345" << false;
        QTest::newRow("digits before the point") << "12.345" << "home" << "98765" << "9876512.345" << false;
        QTest::newRow("thirteen characters") << "12.345" << "home" << "9876543" << "12.345" << true;
    }
    void aPasteIsJudgedByTheAmountItLeaves()
    {
        QFETCH(QString, typed);
        QFETCH(QString, select);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        DayWindow d;
        auto *je = openAtTheAmount(d);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        if (select == QLatin1String("ctrl+a"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(je->text(), shown);
        QCOMPARE(shownTexts(), refused ? QStringList{pasteRefused()} : QStringList());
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
