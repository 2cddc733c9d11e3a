// The date of 记账 typed as a user types it: the typed day is the day the
// window lists and the day an entry posted then is written on; a text that is
// no date, and Enter alone, change nothing.

#include "DateTyping.h"
#include "DayWindowFixture.h"

#include <QLocale>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

using namespace fixture;
using namespace datetyping;

class DayWindowDateTest : public QObject {
    Q_OBJECT

    static void clickTool(const DayWindow &d, const char *key)
    {
        QWidget *b = d.get<QToolBar>("Toolbar1")->widgetForAction(d.action(key));
        QVERIFY(b && b->isVisible() && b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static QString weekday(const QDate &d) { return QLocale::system().dayName(d.dayOfWeek(), QLocale::LongFormat); }
    // The window over an income on the day to type and an expense on the
    // day the date field shows; returns the field.
    static QDateEdit *openShowing(DayWindow &d, const QDate &typed, const QDate &shown)
    {
        d.add(d.entry(1, typed, QStringLiteral("income"), 40));
        d.add(d.entry(2, shown, QStringLiteral("expense"), 7));
        d.open();
        auto *picker = d.get<QDateEdit>("DTPicker1");
        picker->setDate(shown);
        return picker;
    }
    // A new expense of 12 in the entry panel, whatever the panel showed.
    static void newExpenseOf12(const DayWindow &d)
    {
        d.clickNode(d.books->a.leaves.value(QStringLiteral("expense")).id);
        clickTool(d, "kclear");
        auto *je = d.get<QLineEdit>("Txt_je");
        QTest::mouseClick(je, Qt::LeftButton);
        QTest::keyClicks(je, QStringLiteral("12"));
    }
    // What a double-click delivers to a widget: a press, a release, a
    // double-click in place of the second press, and its release.
    static void doubleClick(QWidget *w, const QPoint &at)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
        QTest::mouseDClick(w, Qt::LeftButton, {}, at);
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    }
    // Every entry of the file, as one text.
    static QString entries(DayWindow &d)
    {
        return d.conn
            .scalar(QStringLiteral("select group_concat(line, ';') from (select num||'|'||cw_date||'|'||"
                                   "cast(je*100 as integer)||'|'||coalesce(bz,'') as line from inandout order by num)"))
            .toString();
    }
    // A click on the day, then "1": the day half typed, 2026-12-01 shown.
    static void typeFirstDayDigit(QDateEdit *picker)
    {
        clickPart(picker, 2);
        typeText(QApplication::focusWidget(), QStringLiteral("1"));
    }
    static QString focused()
    {
        QWidget *f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    }

private slots:
    void init() { ui::testing::clearShown(); }

    // The field shows one day; the user types 2025-12-31 over it (the whole
    // date over the selected text, or the year over the clicked year). The
    // list shows that day, and a new entry posted with 确定增加 is written on
    // it.
    void typedDateIsListedAndPostedOn_data()
    {
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<bool>("yearAlone");
        QTest::newRow("Ctrl+A, then the whole date") << QDate(2026, 12, 15) << false;
        QTest::newRow("a click on the year, then the year") << QDate(2026, 12, 31) << true;
    }
    void typedDateIsListedAndPostedOn()
    {
        QFETCH(QDate, shown);
        QFETCH(bool, yearAlone);
        const QDate typed(2025, 12, 31);
        DayWindow d;
        QDateEdit *picker = openShowing(d, typed, shown);
        QCOMPARE(d.listed(), QList<qlonglong>{2});

        if (yearAlone) {
            typeYear(picker, QStringLiteral("2025"));
        } else {
            clickPart(picker, 0);
            typeOverAll(QStringLiteral("2025-12-31"));
        }
        QCOMPARE(picker->date(), typed);
        QCOMPARE(shownText(picker), QStringLiteral("2025-12-31"));
        QCOMPARE(d.listed(), QList<qlonglong>{1});
        QCOMPARE(d.get<QLabel>("Lbl_week")->text(), weekday(typed));

        newExpenseOf12(d);
        clickTool(d, "kadd");
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(d.conn.scalar(QStringLiteral("select cw_date from inandout where userid=2 and je=12")).toString(),
                 QStringLiteral("2025-12-31"));
        QCOMPARE(d.listed().size(), 2);
        QCOMPARE(picker->date(), typed);
    }

    // A button pressed while a date is half typed (确定增加 is a toolbar
    // button, which leaves the focus in the date): the press takes the date
    // and the window answers it where the user sees it, listing the day and
    // emptying the remark as a new date does; the button itself does
    // nothing. The typed part stays selected, so the next digit goes there.
    // The next press saves what the window then shows.
    void buttonPressedWhileTypingOnlyTakesTheDate_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("typed");
        QTest::addColumn<QString>("selected");
        QTest::newRow("a one-digit day clicked") << 2 << "1" << QDate(2026, 12, 1) << "01";
        QTest::newRow("Ctrl+A, a whole date with a one-digit day") << -1 << "2025-03-1" << QDate(2025, 3, 1) << "01";
        QTest::newRow("Ctrl+A, a year and a month") << -1 << "2025-03" << QDate(2025, 3, 15) << "15";
    }
    void buttonPressedWhileTypingOnlyTakesTheDate()
    {
        QFETCH(int, part);
        QFETCH(QString, keys);
        QFETCH(QDate, typed);
        QFETCH(QString, selected);
        const QDate shown(2026, 12, 15);
        DayWindow d;
        QDateEdit *picker = openShowing(d, typed, shown);
        newExpenseOf12(d);
        auto *bz = d.get<QPlainTextEdit>("Txt_bz");
        QTest::mouseClick(bz->viewport(), Qt::LeftButton);
        typeText(bz, QStringLiteral("taxi-home"));
        if (part < 0) {
            clickPart(picker, 0);
            typeOverAll(keys);
        } else {
            clickPart(picker, part);
            typeText(QApplication::focusWidget(), keys);
        }
        QCOMPARE(bz->toPlainText(), QStringLiteral("taxi-home"));
        QCOMPARE(d.listed(), QList<qlonglong>{2});

        QWidget *add = d.get<QToolBar>("Toolbar1")->widgetForAction(d.action("kadd"));
        QTest::mousePress(add, Qt::LeftButton, {}, add->rect().center());
        QTest::mouseRelease(add, Qt::LeftButton, {}, add->rect().center());
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(count(d.conn, QStringLiteral("select count(*) from inandout where userid=2 and je=12")), 0);
        QCOMPARE(picker->date(), typed);
        QCOMPARE(shownText(picker), typed.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(d.listed(), QList<qlonglong>{1});
        QCOMPARE(d.get<QLabel>("Lbl_week")->text(), weekday(typed));
        QCOMPARE(bz->toPlainText(), QString());
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QStringLiteral("12.00"));
        QCOMPARE(focused(), QStringLiteral("DTPicker1"));
        QCOMPARE(textField(picker)->selectedText(), selected);

        // What is shown now is saved: the typed date, no remark.
        QTest::mousePress(add, Qt::LeftButton, {}, add->rect().center());
        QTest::mouseRelease(add, Qt::LeftButton, {}, add->rect().center());
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(d.conn.scalar(QStringLiteral("select cw_date from inandout where userid=2 and je=12")).toString(),
                 typed.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(d.conn.scalar(QStringLiteral("select coalesce(bz,'') from inandout where userid=2 and je=12"))
                     .toString()
                     .trimmed(),
                 QString());
        QCOMPARE(d.listed().size(), 2);
        QVERIFY(!d.listed().contains(2));

        // A digit typed next replaces the selected part, not the year.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
        QCOMPARE(picker->date().year(), typed.year());
        QCOMPARE(picker->date().month(), typed.month());
    }

    // 保存修改 and 删除记录 pressed while a date is half typed: the press
    // lists the typed day (the entry chosen leaves the list), and nothing is
    // changed or deleted, nor asked.
    void changeOrDeletePressedWhileTypingTouchesNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("保存修改") << "kedit";
        QTest::newRow("删除记录") << "kdelete";
    }
    void changeOrDeletePressedWhileTypingTouchesNothing()
    {
        QFETCH(QString, key);
        const QDate shown(2026, 12, 15);
        const QDate typed(2026, 12, 1);
        DayWindow d;
        QDateEdit *picker = openShowing(d, typed, shown);
        QCOMPARE(d.listed(), QList<qlonglong>{2});
        d.clickRow(0);
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QStringLiteral("7.00"));
        d.typeAmount(QStringLiteral("9"));
        typeFirstDayDigit(picker);
        QCOMPARE(shownText(picker), QStringLiteral("2026-12-01"));

        QWidget *button = d.get<QToolBar>("Toolbar1")->widgetForAction(d.action(qPrintable(key)));
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(d.listed(), QList<qlonglong>{1});
        QCOMPARE(picker->date(), typed);
        QCOMPARE(count(d.conn, QStringLiteral("select count(*) from inandout where userid=2")), 2);
        QCOMPARE(d.conn.scalar(QStringLiteral("select cw_date||'|'||cast(je*100 as integer) from inandout where num=2")).toString(),
                 QStringLiteral("2026-12-15|700"));
        QCOMPARE(d.conn.scalar(QStringLiteral("select cw_date||'|'||cast(je*100 as integer) from inandout where num=1")).toString(),
                 QStringLiteral("2026-12-01|4000"));
    }

    // A click on the record list (which takes the focus) while a date is
    // half typed, a press dragged over the list, a double-click: the typed
    // day is listed, and the gesture chooses no entry of a list the user did
    // not see.
    void listClickedWhileTypingChoosesNothing_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("a click") << "click";
        QTest::newRow("a press dragged over the list") << "drag";
        QTest::newRow("a double-click") << "double";
    }
    void listClickedWhileTypingChoosesNothing()
    {
        QFETCH(QString, gesture);
        const QDate shown(2026, 12, 15);
        const QDate typed(2026, 12, 1);
        DayWindow d;
        QDateEdit *picker = openShowing(d, typed, shown);
        typeFirstDayDigit(picker);
        QWidget *viewport = d.list()->viewport();
        const QPoint at = d.rowCentre(0);
        if (gesture == QLatin1String("click")) {
            d.clickRow(0);
        } else if (gesture == QLatin1String("drag")) {
            QTest::mousePress(viewport, Qt::LeftButton, {}, at);
            QTest::mouseMove(viewport, at + QPoint(8, 0));
            QTest::mouseMove(viewport, at + QPoint(16, 0));
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, at + QPoint(16, 0));
        } else {
            doubleClick(viewport, at);
        }
        QCOMPARE(d.listed(), QList<qlonglong>{1});
        QCOMPARE(d.selectedRows(), QList<int>{});
        QVERIFY(d.get<QLineEdit>("Txt_je")->text() != QStringLiteral("40.00"));
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        // The next click chooses the entry shown.
        d.clickRow(0);
        QCOMPARE(d.selectedRows(), QList<int>{0});
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QStringLiteral("40.00"));
    }

    // 确定增加, 保存修改 and 删除记录 double-clicked while a date is half typed:
    // the first click takes the date (the typed day listed, the remark
    // emptied), and the second, which comes before the user has seen that,
    // is held with it: the file is as it was. The click after acts.
    void buttonDoubleClickedWhileTypingChangesNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("确定增加") << "kadd";
        QTest::newRow("保存修改") << "kedit";
        QTest::newRow("删除记录") << "kdelete";
    }
    void buttonDoubleClickedWhileTypingChangesNothing()
    {
        QFETCH(QString, key);
        const QDate shown(2026, 12, 15);
        const QDate typed(2026, 12, 1);
        DayWindow d;
        QDateEdit *picker = openShowing(d, typed, shown);
        if (key == QLatin1String("kadd")) {
            newExpenseOf12(d);
        } else {
            d.clickRow(0);
            d.typeAmount(QStringLiteral("9"));
        }
        auto *bz = d.get<QPlainTextEdit>("Txt_bz");
        QTest::mouseClick(bz->viewport(), Qt::LeftButton);
        typeText(bz, QStringLiteral("taxi-home"));
        const QString before = entries(d);
        typeFirstDayDigit(picker);

        QWidget *button = d.get<QToolBar>("Toolbar1")->widgetForAction(d.action(qPrintable(key)));
        doubleClick(button, button->rect().center());
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(entries(d), before);
        QCOMPARE(picker->date(), typed);
        QCOMPARE(d.listed(), QList<qlonglong>{1});
        QCOMPARE(bz->toPlainText(), QString());

        if (key == QLatin1String("kadd")) {
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
            QCOMPARE(d.conn.scalar(QStringLiteral("select cw_date||'|'||coalesce(bz,'') from inandout where je=12")).toString(),
                     QStringLiteral("2026-12-01|"));
        }
    }

    // The date's listing fails (the window says so in a message box) while
    // the click that took the date is held, and the user lets go of the
    // button while the box is up, where the window does not see it: the
    // next click on 确定增加 saves, and the button does not stay pressed.
    void clickAfterAFailedListingActs()
    {
        const QDate shown(2026, 12, 15);
        const QDate typed(2026, 12, 1);
        DayWindow d;
        QDateEdit *picker = openShowing(d, typed, shown);
        newExpenseOf12(d);
        typeFirstDayDigit(picker);
        auto *add = qobject_cast<QToolButton *>(d.get<QToolBar>("Toolbar1")->widgetForAction(d.action("kadd")));
        QVERIFY(add);
        d.conn.execute(QStringLiteral("alter table inandout rename to inandout_away"));
        ui::testing::queueHandler([add](const ui::ShownMessage &) {
            QTest::mouseRelease(add, Qt::LeftButton, {}, add->rect().center());
            return ui::Answer::Ok;
        });
        QTest::mousePress(add, Qt::LeftButton, {}, add->rect().center());
        QCOMPARE(shownTexts().size(), 1);
        QCOMPARE(picker->date(), typed);
        d.conn.execute(QStringLiteral("alter table inandout_away rename to inandout"));
        ui::testing::clearShown();

        QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
        QVERIFY(!add->isDown());
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(d.conn.scalar(QStringLiteral("select cw_date from inandout where je=12")).toString(),
                 QStringLiteral("2026-12-01"));
    }

    // The wheel over the bank (a combo box takes the focus by the wheel)
    // while a date is half typed: the date is taken as the focus leaves, and
    // the next click on 确定增加 saves; no click was held, since none was
    // pressed.
    void wheelOverTheBankThenAddSaves()
    {
        const QDate shown(2026, 12, 15);
        const QDate typed(2026, 12, 1);
        DayWindow d;
        QDateEdit *picker = openShowing(d, typed, shown);
        newExpenseOf12(d);
        auto *chk = d.get<QCheckBox>("Chk_yh");
        QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(5, chk->height() / 2));
        QVERIFY(chk->isChecked());
        typeFirstDayDigit(picker);
        auto *bank = d.get<QComboBox>("Cmb_yh");
        const QPoint at = bank->rect().center();
        QWheelEvent wheel(at, bank->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // As the window system delivers it, the way QTest delivers its own
        // input to a widget.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(bank, &wheel);
        QCOMPARE(QApplication::focusWidget(), bank);
        QCOMPARE(picker->date(), typed);
        QCOMPARE(d.listed(), QList<qlonglong>{1});
        const QString shownBank = bank->currentText();

        clickTool(d, "kadd");
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        const qlonglong expense = d.books->a.leaves.value(QStringLiteral("expense")).id;
        QCOMPARE(d.conn
                     .scalar(QStringLiteral("select count(*)||'|'||max(cw_date)||'|'||max(glyh) from inandout "
                                            "where userid=2 and je=12 and subid=?"),
                             {expense})
                     .toString(),
                 QStringLiteral("1|2026-12-01|") + shownBank);
        QCOMPARE(bank->currentText(), shownBank);
    }

    // The keyboard alone: the date typed over the whole text, Tab to the
    // amount, Shift+Tab back onto the day; from the year Tab goes through
    // the month and the day to the amount.
    void tabLeavesTheDateAfterItsLastPart()
    {
        DayWindow d;
        d.open();
        auto *picker = d.get<QDateEdit>("DTPicker1");
        picker->setDate(QDate(2026, 12, 15));
        clickPart(picker, 0);
        typeOverAll(QStringLiteral("2025-12-31"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("Txt_je"));
        QCOMPARE(picker->date(), QDate(2025, 12, 31));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(focused(), QStringLiteral("DTPicker1"));
        QCOMPARE(textField(picker)->selectedText(), QStringLiteral("31"));
        clickPart(picker, 0);
        QStringList way;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            way << focused() + QLatin1Char(':') + textField(picker)->selectedText();
        }
        QCOMPARE(way, (QStringList{"DTPicker1:12", "DTPicker1:31", "Txt_je:"}));
    }

    // The date changes only by the user's change: a text that is no date,
    // and Enter alone, leave the day, its list and the remark being typed.
    void noDateAndEnterAloneChangeNothing_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::newRow("30 February") << "2025-02-30";
        QTest::newRow("month 13") << "2025-13-01";
        QTest::newRow("Enter alone") << "\r";
    }
    void noDateAndEnterAloneChangeNothing()
    {
        QFETCH(QString, keys);
        const QDate shown(2026, 12, 15);
        DayWindow d;
        d.add(d.entry(2, shown, QStringLiteral("expense"), 7));
        d.open();
        auto *picker = d.get<QDateEdit>("DTPicker1");
        picker->setDate(shown);
        auto *bz = d.get<QPlainTextEdit>("Txt_bz");
        QTest::mouseClick(bz->viewport(), Qt::LeftButton);
        typeText(bz, QStringLiteral("买菜"));
        clickPart(picker, 0);
        typeOverAll(keys);
        QCOMPARE(picker->date(), shown);
        QCOMPARE(shownText(picker), QStringLiteral("2026-12-15"));
        QCOMPARE(d.listed(), QList<qlonglong>{2});
        QCOMPARE(bz->toPlainText(), QStringLiteral("买菜"));
    }

    // The window closed while a month is half typed: the window lists no day
    // on its way out and keeps no handle open.
    void closingWhileTypingListsNothing()
    {
        DayWindow d;
        const QString path = d.folder->accountSetPath();
        db::pool::closeFile(path);
        d.open();
        auto *picker = d.get<QDateEdit>("DTPicker1");
        picker->setDate(QDate(2026, 12, 15));
        clickPart(picker, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
        QCOMPARE(shownText(picker), QStringLiteral("2026-01-15"));
        QCOMPARE(picker->date(), QDate(2026, 12, 15));
        d.w.reset();
        QCOMPARE(db::pool::idleCount(path), 1); // the window's own handle
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
    }
};

QTEST_MAIN(DayWindowDateTest)
#include "test_day_window_date.moc"
