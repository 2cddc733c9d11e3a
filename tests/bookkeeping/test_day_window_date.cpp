// The date of 记账 typed as a user types it: the window lists each day the
// typing makes as it makes it, a click then acts on what the window shows,
// and an entry posted is written on the day shown; a text that is no date,
// and Enter alone, change nothing.

#include "DateTyping.h"
#include "DayWindowFixture.h"
#include "platform/ui/MessageBox.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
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
    // Keys typed into the date: over the whole text after Ctrl+A (part -1),
    // or into the part clicked.
    static void typeDate(QDateEdit *picker, int part, const QString &keys)
    {
        if (part < 0) {
            clickPart(picker, 0);
            typeOverAll(keys);
        } else {
            clickPart(picker, part);
            typeText(QApplication::focusWidget(), keys);
        }
    }
    // A press and a release on the toolbar button of the key, as a click
    // delivers them.
    static void pressAndRelease(const DayWindow &d, const char *key)
    {
        QWidget *b = d.get<QToolBar>("Toolbar1")->widgetForAction(d.action(key));
        QTest::mousePress(b, Qt::LeftButton, {}, b->rect().center());
        QTest::mouseRelease(b, Qt::LeftButton, {}, b->rect().center());
    }
    // The expenses of 12 the file holds: their count and their last day.
    static QString savedExpenses(DayWindow &d)
    {
        return d.conn
            .scalar(QStringLiteral("select count(*)||'|'||max(cw_date) from inandout where userid=2 and je=12"))
            .toString();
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

    // A date half typed (a day digit, a whole date with its day begun, a
    // year and a month): the window has listed the day the digits make and
    // emptied the remark, as a new date does, before any click. A press on
    // 确定增加 (a toolbar button, which leaves the focus in the date) then
    // saves at once what the window shows: that day, the amount, the remark
    // as it is now. The typed part stays selected, so the next digit goes
    // there.
    void buttonPressedWhileTypingSavesWhatIsShown_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("typed");
        QTest::addColumn<QString>("selected");
        QTest::newRow("a one-digit day clicked") << 2 << "1" << QDate(2026, 12, 1) << "01";
        QTest::newRow("Ctrl+A, a whole date with a one-digit day") << -1 << "2025-03-1" << QDate(2025, 3, 1) << "01";
        QTest::newRow("Ctrl+A, a year and a month") << -1 << "2025-03" << QDate(2025, 3, 15) << "15";
    }
    void buttonPressedWhileTypingSavesWhatIsShown()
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
        typeDate(picker, part, keys);
        QCOMPARE(picker->date(), typed);
        QCOMPARE(d.listed(), QList<qlonglong>{1});
        QCOMPARE(d.get<QLabel>("Lbl_week")->text(), weekday(typed));
        QCOMPARE(bz->toPlainText(), QString());
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QStringLiteral("12.00"));

        pressAndRelease(d, "kadd");
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(d.conn.scalar(QStringLiteral("select count(*)||'|'||max(cw_date)||'|'||coalesce(max(bz),'') "
                                              "from inandout where userid=2 and je=12"))
                     .toString(),
                 QStringLiteral("1|") + typed.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('|'));
        QCOMPARE(picker->date(), typed);
        QCOMPARE(shownText(picker), typed.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(d.listed().size(), 2);
        QVERIFY(!d.listed().contains(2));
        QCOMPARE(focused(), QStringLiteral("DTPicker1"));
        QCOMPARE(textField(picker)->selectedText(), selected);

        // A digit typed next replaces the selected part, not the year.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
        QCOMPARE(picker->date().year(), typed.year());
        QCOMPARE(picker->date().month(), typed.month());
    }

    // A date typed that can make no date (31 April, 29 February of a common
    // year, a month 13, a day 31 over April's): the field goes back to the
    // day it showed before the typing, the window lists that day again, and
    // 确定增加 pressed at once saves the entry on it, never on a day made of
    // the parts typed before the key that made the date none (April 3, the
    // day an entry waits on here).
    void noDateTypedSavesOnTheDayBefore_data()
    {
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<int>("part"); // -1: Ctrl+A, then the whole date
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("partDay");
        const QDate dec15(2026, 12, 15);
        QTest::newRow("31 April") << dec15 << -1 << "2025-04-31" << QDate(2025, 4, 3);
        QTest::newRow("29 February of a common year") << dec15 << -1 << "2023-02-29" << QDate(2023, 2, 2);
        QTest::newRow("29 February, digits alone") << dec15 << -1 << "20230229" << QDate(2023, 2, 2);
        QTest::newRow("month 13") << dec15 << -1 << "2025-13-01" << QDate(2025, 1, 1);
        QTest::newRow("a day 31 clicked over April's") << QDate(2025, 4, 15) << 2 << "31" << QDate(2025, 4, 3);
        QTest::newRow("a month 13 clicked") << dec15 << 1 << "13-01" << QDate(2026, 1, 1);
        QTest::newRow("a stray = inside the month, then Escape") << dec15 << -1 << "2025-1=2\x1b"
                                                                << QDate(2025, 12, 15);
    }
    void noDateTypedSavesOnTheDayBefore()
    {
        QFETCH(QDate, shown);
        QFETCH(int, part);
        QFETCH(QString, keys);
        QFETCH(QDate, partDay);
        DayWindow d;
        QDateEdit *picker = openShowing(d, partDay, shown);
        QCOMPARE(d.listed(), QList<qlonglong>{2});
        newExpenseOf12(d);
        typeDate(picker, part, keys);
        const QString day = shown.toString(QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(picker->date(), shown);
        QCOMPARE(shownText(picker), day);
        QCOMPARE(d.listed(), QList<qlonglong>{2});
        QCOMPARE(d.get<QLabel>("Lbl_week")->text(), weekday(shown));

        pressAndRelease(d, "kadd");
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(savedExpenses(d), QStringLiteral("1|") + day);
        QCOMPARE(picker->date(), shown);
        QCOMPARE(d.listed().size(), 2);
        QVERIFY(d.listed().contains(2));
    }

    // An entry chosen, its amount changed, then a day digit: the window
    // lists the typed day, where the entry chosen is not, and no entry is
    // chosen. 保存修改 and 删除记录 then change and delete nothing: they ask
    // for an entry to be chosen, or do nothing.
    void changeOrDeleteAfterTheDayMovedTouchesNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("保存修改") << "kedit";
        QTest::newRow("删除记录") << "kdelete";
    }
    void changeOrDeleteAfterTheDayMovedTouchesNothing()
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
        QCOMPARE(d.listed(), QList<qlonglong>{1});
        QCOMPARE(d.selectedRows(), QList<int>{});
        const QString before = entries(d);

        QWidget *button = d.get<QToolBar>("Toolbar1")->widgetForAction(d.action(qPrintable(key)));
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
        for (const QString &text : shownTexts())
            QVERIFY2(text.contains(QStringLiteral("选择")), qPrintable(text));
        QCOMPARE(entries(d), before);
        QCOMPARE(d.listed(), QList<qlonglong>{1});
        QCOMPARE(picker->date(), typed);
    }

    // A click, a drag or a double-click on the record list after a day digit
    // works on the list the window shows then, the typed day's: the entry
    // under the mouse is the one chosen, and 删除记录 asks about it and
    // deletes it alone.
    void listGestureAfterADigitChoosesTheEntryShown_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("a click") << "click";
        QTest::newRow("a press dragged along the row") << "drag";
        QTest::newRow("a double-click") << "double";
        QTest::newRow("a right-click") << "right";
    }
    void listGestureAfterADigitChoosesTheEntryShown()
    {
        QFETCH(QString, gesture);
        const QDate shown(2026, 12, 15);
        const QDate typed(2026, 12, 1);
        DayWindow d;
        QDateEdit *picker = openShowing(d, typed, shown);
        typeFirstDayDigit(picker);
        QCOMPARE(d.listed(), QList<qlonglong>{1});
        QWidget *viewport = d.list()->viewport();
        const QPoint at = d.rowCentre(0);
        if (gesture == QLatin1String("click")) {
            d.clickRow(0);
        } else if (gesture == QLatin1String("drag")) {
            QTest::mousePress(viewport, Qt::LeftButton, {}, at);
            QTest::mouseMove(viewport, at + QPoint(8, 0));
            QTest::mouseMove(viewport, at + QPoint(16, 0));
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, at + QPoint(16, 0));
        } else if (gesture == QLatin1String("double")) {
            doubleClick(viewport, at);
            QCOMPARE(shownTexts().size(), 1);
            QVERIFY2(shownTexts().first().contains(QStringLiteral("金额:40.00")), qPrintable(shownTexts().first()));
            ui::testing::clearShown();
        } else {
            auto *menu = d.w->findChild<QMenu *>(QStringLiteral("m_find"));
            QVERIFY(menu);
            d.clickRow(0, Qt::RightButton);
            QVERIFY(menu->isVisible());
            menu->close();
        }
        QCOMPARE(d.selectedRows(), QList<int>{0});
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QStringLiteral("40.00"));
        QCOMPARE(picker->date(), typed);

        ui::testing::queueAnswer(ui::Answer::Yes);
        clickTool(d, "kdelete");
        QVERIFY(!shownTexts().isEmpty());
        QVERIFY2(shownTexts().first().contains(QStringLiteral("该信息将被删除")), qPrintable(shownTexts().join('|')));
        QCOMPARE(count(d.conn, QStringLiteral("select count(*) from inandout where num=1")), 0);
        QCOMPARE(count(d.conn, QStringLiteral("select count(*) from inandout where num=2")), 1);
    }

    // 金额 clicked while a day is half typed: the click selects the whole
    // amount, as a click into it does, so that 45 typed is 45; 确定增加
    // saves 45 on the typed day.
    void amountClickedWhileTypingSelectsTheAmount()
    {
        const QDate shown(2026, 12, 15);
        const QDate typed(2026, 12, 1);
        DayWindow d;
        QDateEdit *picker = openShowing(d, typed, shown);
        newExpenseOf12(d);
        typeFirstDayDigit(picker);
        auto *je = d.get<QLineEdit>("Txt_je");
        QTest::mousePress(je, Qt::LeftButton, {}, je->rect().center());
        QTest::mouseRelease(je, Qt::LeftButton, {}, je->rect().center());
        QCOMPARE(focused(), QStringLiteral("Txt_je"));
        QCOMPARE(je->selectedText(), je->text());
        typeText(je, QStringLiteral("45"));
        QCOMPARE(je->text(), QStringLiteral("45"));
        clickTool(d, "kadd");
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(d.conn.scalar(QStringLiteral("select group_concat(cw_date||'|'||cast(je*100 as integer)) "
                                              "from inandout where num>2"))
                     .toString(),
                 QStringLiteral("2026-12-01|4500"));
    }

    // A day that cannot be read (the entries' table is away, as under
    // another program's lock) is never listed with another day's rows: the
    // list, its total and the note are empty under the new date, and the box
    // says the day could not be read. An entry added then is the list's only
    // row, and the total is its amount. The same for 次日 of the list's menu.
    void dayThatCannotBeReadListsNothing_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("a day typed") << false;
        QTest::newRow("次日") << true;
    }
    void dayThatCannotBeReadListsNothing()
    {
        QFETCH(bool, byMenu);
        const QDate shown(2026, 12, 15);
        DayWindow d;
        d.add(d.entry(3, shown, QStringLiteral("expense"), 5));
        d.conn.execute(QStringLiteral("insert into usernote(userId,dt,bz) values(2,'2026-12-15','买菜')"));
        QDateEdit *picker = openShowing(d, QDate(2026, 12, 1), shown);
        QCOMPARE(d.listed().size(), 2);
        QCOMPARE(d.get<QPlainTextEdit>("Txt_jsb")->toPlainText(), QStringLiteral("买菜"));
        newExpenseOf12(d);
        d.conn.execute(QStringLiteral("alter table inandout rename to inandout_away"));
        if (byMenu) {
            auto *menu = d.w->findChild<QMenu *>(QStringLiteral("m_find"));
            QAction *next = menu->findChild<QAction *>(QStringLiteral("m_find_next"));
            d.clickRow(0, Qt::RightButton);
            QVERIFY(menu->isVisible());
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(next).center());
            newExpenseOf12(d);
        } else {
            clickPart(picker, 2);
            typeText(QApplication::focusWidget(), QStringLiteral("16"));
        }
        const QDate unread(2026, 12, 16);
        QCOMPARE(picker->date(), unread);
        QVERIFY(!shownTexts().isEmpty());
        QVERIFY2(shownTexts().last().contains(QStringLiteral("无法读取 2026-12-16 的收支记录")),
                 qPrintable(shownTexts().last()));
        QCOMPARE(d.listed(), QList<qlonglong>{});
        QCOMPARE(d.get<QLabel>("Lbl_sum")->text().toDouble(), 0.0);
        QCOMPARE(d.get<QPlainTextEdit>("Txt_jsb")->toPlainText(), QString());
        QCOMPARE(d.get<QLabel>("Lbl_week")->text(), weekday(unread));
        d.conn.execute(QStringLiteral("alter table inandout_away rename to inandout"));
        ui::testing::clearShown();

        clickTool(d, "kadd");
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(d.conn.scalar(QStringLiteral("select cw_date from inandout where je=12")).toString(),
                 QStringLiteral("2026-12-16"));
        QCOMPARE(d.listed().size(), 1);
        QCOMPARE(d.get<QLabel>("Lbl_sum")->text().toDouble(), 12.0);
        auto *add = qobject_cast<QToolButton *>(d.get<QToolBar>("Toolbar1")->widgetForAction(d.action("kadd")));
        QVERIFY(add && !add->isDown());
    }

    // The wheel over the bank (a combo box takes the focus by the wheel)
    // while a date is half typed: the typing ends as the focus leaves, on the
    // day listed, and the next click on 确定增加 saves on it with the bank
    // the wheel chose.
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
    // a year half typed and dropped, and Enter alone, leave the day, its
    // list and the remark being typed.
    void noDateAndEnterAloneChangeNothing_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::newRow("letters") << "abc";
        QTest::newRow("a year half typed, then Escape") << "202\x1b";
        QTest::newRow("a year half typed, then Enter") << "202\r";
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

    // A date typed right after a key the field refused: only the rest of
    // the refused date passes, so the date typed next is taken, the window
    // lists it and 确定增加 saves on it.
    void dateTypedAfterARefusedKeyIsSavedOn_data()
    {
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<int>("part"); // -1: Ctrl+A, then the keys
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("typed");
        QTest::newRow("2025-13, then 2025-12-01") << QDate(2026, 12, 15) << -1 << "2025-132025-12-01"
                                                  << QDate(2025, 12, 1);
        QTest::newRow("2025-04-31, then 2025-04-30") << QDate(2026, 12, 15) << -1 << "2025-04-312025-04-30"
                                                     << QDate(2025, 4, 30);
        QTest::newRow("month 13, then 12") << QDate(2026, 5, 15) << 1 << "1312" << QDate(2026, 12, 15);
    }
    void dateTypedAfterARefusedKeyIsSavedOn()
    {
        QFETCH(QDate, shown);
        QFETCH(int, part);
        QFETCH(QString, keys);
        QFETCH(QDate, typed);
        DayWindow d;
        QDateEdit *picker = openShowing(d, typed, shown);
        newExpenseOf12(d);
        typeDate(picker, part, keys);
        QCOMPARE(picker->date(), typed);
        QCOMPARE(shownText(picker), typed.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(d.listed(), QList<qlonglong>{1});

        pressAndRelease(d, "kadd");
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(savedExpenses(d), QStringLiteral("1|") + typed.toString(QStringLiteral("yyyy-MM-dd")));
    }

    // The calendar opened by the arrow of 日期 over 2025-04-15: digits typed
    // into it pick a day of the month it shows, Enter takes the day
    // highlighted, and 确定增加 saves on it; a day the month lacks is
    // refused. A year typed first into its navigation bar (a press on the
    // year, Ctrl+A, the year, Enter) turns the page, and the keys after it
    // are the days' again: 2024, then 9, saves on 2024-04-09. Page Down
    // twice turns two pages on, and Enter takes the same day there.
    void calendarDayTypedIsSavedOn_data()
    {
        // typed into the navigation bar first, or "PageDown" pressed twice;
        // none when empty
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("day");
        QTest::newRow("15") << "" << "15" << QDate(2025, 4, 15);
        QTest::newRow("3") << "" << "3" << QDate(2025, 4, 3);
        QTest::newRow("31 April refused") << "" << "31" << QDate(2025, 4, 15);
        QTest::newRow("the year 2024, then 9") << "2024" << "9" << QDate(2024, 4, 9);
        QTest::newRow("Page Down twice, then Enter") << "PageDown" << "" << QDate(2025, 6, 15);
        QTest::newRow("Page Down twice, then 9") << "PageDown" << "9" << QDate(2025, 6, 9);
    }
    void calendarDayTypedIsSavedOn()
    {
        QFETCH(QString, year);
        QFETCH(QString, keys);
        QFETCH(QDate, day);
        const QDate shown(2025, 4, 15);
        DayWindow d;
        QDateEdit *picker = openShowing(d, QDate(2025, 4, 3), shown);
        newExpenseOf12(d);
        QCalendarWidget *calendar = openCalendar(picker);
        QVERIFY(calendar);
        QCOMPARE(calendar->selectedDate(), shown);
        if (year == QLatin1String("PageDown")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
            QVERIFY(calendar->isVisible());
            QCOMPARE(calendar->selectedDate(), shown.addMonths(2));
            QCOMPARE(picker->date(), shown);
        } else if (!year.isEmpty()) {
            typeCalendarYear(calendar, year);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(calendar->isVisible());
            QCOMPARE(calendar->selectedDate(), QDate(year.toInt(), shown.month(), shown.day()));
        }
        typeText(QApplication::focusWidget(), keys);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!calendar->isVisible());
        QCOMPARE(picker->date(), day);
        QCOMPARE(shownText(picker), day.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(d.get<QLabel>("Lbl_week")->text(), weekday(day));
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QStringLiteral("12.00"));

        pressAndRelease(d, "kadd");
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(savedExpenses(d), QStringLiteral("1|") + day.toString(QStringLiteral("yyyy-MM-dd")));
    }

    // 日期 on 2025-03-15, its calendar turned to April by Page Down: 3 picks
    // 3 April, which the window lists; 1 makes 31 April, refused with a
    // beep: the field gives back 2025-03-15, the day it held before the
    // typing (not the 15 April the page highlighted), and the window lists
    // that day again. Escape keeps it, and 确定增加 saves on it.
    void calendarDayRefusedAfterAPageTurnSavesOnTheDayBefore()
    {
        const QDate shown(2025, 3, 15), typed(2025, 4, 3);
        DayWindow d;
        QDateEdit *picker = openShowing(d, typed, shown);
        newExpenseOf12(d);
        const QList<qlonglong> listed = d.listed();
        QCalendarWidget *calendar = openCalendar(picker);
        QVERIFY(calendar);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        QCOMPARE(calendar->selectedDate(), QDate(2025, 4, 15));
        QCOMPARE(picker->date(), shown);
        const int beeps = ui::testing::beeps();
        typeText(QApplication::focusWidget(), QStringLiteral("3"));
        QCOMPARE(picker->date(), typed);
        QCOMPARE(d.listed(), QList<qlonglong>{1});
        QCOMPARE(ui::testing::beeps(), beeps);
        typeText(QApplication::focusWidget(), QStringLiteral("1"));
        QCOMPARE(ui::testing::beeps(), beeps + 1);
        QVERIFY(calendar->isVisible());
        QCOMPARE(picker->date(), shown);
        QCOMPARE(d.listed(), listed);
        QCOMPARE(d.get<QLabel>("Lbl_week")->text(), weekday(shown));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!calendar->isVisible());
        QCOMPARE(picker->date(), shown);
        QCOMPARE(shownText(picker), QStringLiteral("2025-03-15"));
        QCOMPARE(d.listed(), listed);
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QStringLiteral("12.00"));

        pressAndRelease(d, "kadd");
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(savedExpenses(d), QStringLiteral("1|2025-03-15"));
    }

    // Pages of the calendar looked at (the next month twice by its button or
    // by Page Down, a year typed into its navigation bar), then the calendar
    // closed without a day chosen: the window is as it was, its day, its
    // list and the remark typed, and 确定增加 saves on the day shown before.
    void calendarPagesLookedAtLeaveTheWindow_data()
    {
        QTest::addColumn<QString>("close"); // "Escape" or a click into 记事本, clear of the calendar
        QTest::addColumn<QString>("turn");  // "button", "PageDown" (each twice) or the year typed
        QTest::newRow("two months on, Escape") << "Escape" << "button";
        QTest::newRow("two months on, a click into 记事本") << "click" << "button";
        QTest::newRow("two months on by Page Down, Escape") << "Escape" << "PageDown";
        QTest::newRow("two months on by Page Down, a click into 记事本") << "click" << "PageDown";
        QTest::newRow("the year 2024, Escape") << "Escape" << "2024";
    }
    void calendarPagesLookedAtLeaveTheWindow()
    {
        QFETCH(QString, close);
        QFETCH(QString, turn);
        const QDate shown(2025, 4, 15);
        DayWindow d;
        QDateEdit *picker = openShowing(d, QDate(2025, 4, 3), shown);
        newExpenseOf12(d);
        auto *bz = d.get<QPlainTextEdit>("Txt_bz");
        QTest::mouseClick(bz->viewport(), Qt::LeftButton);
        typeText(bz, QStringLiteral("午饭"));
        const QList<qlonglong> listed = d.listed();
        QCalendarWidget *calendar = openCalendar(picker);
        QVERIFY(calendar);
        if (turn == QLatin1String("button")) {
            auto *next = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth"));
            QVERIFY(next);
            QTest::mouseClick(next, Qt::LeftButton);
            QTest::mouseClick(next, Qt::LeftButton);
            QCOMPARE(calendar->monthShown(), 6);
        } else if (turn == QLatin1String("PageDown")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
            QCOMPARE(calendar->monthShown(), 6);
            QCOMPARE(calendar->selectedDate(), QDate(2025, 6, 15));
        } else {
            typeCalendarYear(calendar, turn);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(calendar->yearShown(), 2024);
        }
        QVERIFY(calendar->isVisible());
        QCOMPARE(picker->date(), shown);
        QCOMPARE(d.listed(), listed);
        QCOMPARE(bz->toPlainText(), QStringLiteral("午饭"));
        if (close == QLatin1String("Escape"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            windowClick(d.get<QPlainTextEdit>("Txt_jsb")->viewport());
        QVERIFY(!calendar->isVisible());
        QCOMPARE(picker->date(), shown);
        QCOMPARE(shownText(picker), QStringLiteral("2025-04-15"));
        QCOMPARE(d.listed(), listed);
        QCOMPARE(bz->toPlainText(), QStringLiteral("午饭"));

        pressAndRelease(d, "kadd");
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(savedExpenses(d), QStringLiteral("1|2025-04-15"));
        QCOMPARE(d.conn.scalar(QStringLiteral("select bz from inandout where je=12")).toString(), QStringLiteral("午饭"));
    }

    // Digits typed into the calendar, the calendar closed by a click into
    // 备注, a date typed into 日期: once every delay the calendar had running
    // has passed, 确定增加 saves on the date typed.
    void calendarTypingLeavesNoDateBehind()
    {
        const QDate shown(2025, 7, 4);
        const QDate typed(2025, 1, 1);
        DayWindow d;
        QDateEdit *picker = openShowing(d, typed, shown);
        newExpenseOf12(d);
        QCalendarWidget *calendar = openCalendar(picker);
        QVERIFY(calendar);
        typeText(QApplication::focusWidget(), QStringLiteral("765"));
        auto *bz = d.get<QPlainTextEdit>("Txt_bz");
        windowClick(bz->viewport());
        QVERIFY(!calendar->isVisible());
        clickPart(picker, 0);
        typeOverAll(QStringLiteral("2025-01-01"));
        QCOMPARE(picker->date(), typed);
        fireTimers(picker);
        QApplication::processEvents();
        QCOMPARE(picker->date(), typed);
        QCOMPARE(shownText(picker), QStringLiteral("2025-01-01"));

        pressAndRelease(d, "kadd");
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(savedExpenses(d), QStringLiteral("1|2025-01-01"));
    }

    // The window closed while a year is half typed: the window lists no day
    // on its way out and keeps no handle open.
    void closingWhileTypingListsNothing()
    {
        DayWindow d;
        const QString path = d.folder->accountSetPath();
        db::pool::closeFile(path);
        d.open();
        auto *picker = d.get<QDateEdit>("DTPicker1");
        picker->setDate(QDate(2026, 12, 15));
        clickPart(picker, 0);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("20"));
        QCOMPARE(shownText(picker), QStringLiteral("0020-12-15"));
        QCOMPARE(picker->date(), QDate(2026, 12, 15));
        d.w.reset();
        QCOMPARE(db::pool::idleCount(path), 1); // the window's own handle
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
    }
};

QTEST_MAIN(DayWindowDateTest)
#include "test_day_window_date.moc"
