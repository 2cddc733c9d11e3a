/*
 * Qt Test cases for writing through the day-entry window. They cover posting, changing and
 * deleting entries, saving the day note, refused inputs, behaviour while another connection holds
 * the account set's lock, key filtering and reformatting of the entry fields, the calculator
 * panel, and the splitter's position arithmetic and grip drag. PaintCounter counts paint events so
 * one test can tell whether the window was repainted between a question and the lock wait.
 * readyToPress and clickButton prepare an entry and press real toolbar buttons for the lock tests.
 * Those tests shorten db's busy timeout or replace its sleep, and they restore the previous
 * settings once the window and the other connection are gone.
 */
#include "DayWindowFixture.h"

#include "platform/ui/BusyPointer.h"
#include "startup/Connections.h"

#include <QtTest>
#include <QScreen>
#include <QToolBar>
#include <QHeaderView>
#include <QScrollBar>

using namespace fixture;

// Posting, changing and deleting from the entry panel; the day note; the
// entry fields and the calculator panel; the splitter.
// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    // Filters events on the given widget without taking ownership. It has to be destroyed before
    // the widget, which its declaration order after the window in aSaveWaitsForTheLockOnce
    // ensures.
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        // Returning false passes every event on, so counting has no effect on painting.
        return false;
    }
};

class DayWindowPostingTest : public QObject {
    Q_OBJECT

    // The window over an expense of 30 on 2024-03-15, with 2 typed in 金额:
    // for 确定增加 ("kadd") under 收入's leaf, else over the entry's row.
    static void readyToPress(DayWindow &d, const QString &button)
    {
        d.add(d.entry(1, QDate(2024, 3, 15), QStringLiteral("expense"), 30));
        d.open();
        // The picker is set to the entry's day so that the entry is listed and clickRow(0) can
        // select it.
        d.get<QDateEdit>("DTPicker1")->setDate(QDate(2024, 3, 15));
        if (button == QLatin1String("kadd"))
            d.clickNode(d.books->a.leaves.value(QStringLiteral("income")).id);
        else
            d.clickRow(0);
        d.typeAmount(QStringLiteral("2"));
    }

    // Clicks a button of the window's toolbar.
    static void clickButton(DayWindow &d, const char *key)
    {
        // Looks up the toolbar's real button for the action so the press follows the user's path.
        // A QVERIFY failure inside this helper only ends the helper and marks the test failed.
        QWidget *button = d.get<QToolBar>("Toolbar1")->widgetForAction(d.action(key));
        QVERIFY(button && button->isVisible() && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }


private slots:
    // Clears the recorded message boxes so every test starts with none.
    void init() { ui::testing::clearShown(); }

    void postingAppendsSelectsAndAddsTheRoundedAmount()
    {
        DayWindow d;
        d.add(d.entry(1, QDate(2024, 3, 15), QStringLiteral("income"), 100));
        d.open();
        d.get<QDateEdit>("DTPicker1")->setDate(QDate(2024, 3, 15));
        QCOMPARE(d.sum(), QStringLiteral("100"));
        const Node expense = d.books->a.leaves.value(QStringLiteral("expense"));
        d.clickNode(expense.id);
        // Three decimals are stored and listed as typed ("12.348"), but the caption adds the
        // amount rounded to cents: 100 + 12.348 gives 112.35.
        d.get<QLineEdit>("Txt_je")->setText(QStringLiteral("12.348"));
        d.get<QPlainTextEdit>("Txt_bz")->setPlainText(QStringLiteral("it's 午饭"));
        ui::testing::clearShown();
        d.action("kadd")->trigger();
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(d.rowCount(), 2);
        // The new row is appended at the end of the day's list and becomes the selected row.
        const DayWindow::ListRow item = d.row(1);
        QVERIFY(item.isSelected());
        QCOMPARE(item.text(1), QStringLiteral("支出"));
        QCOMPARE(item.text(2), QStringLiteral("日常"));
        QCOMPARE(item.text(3), QStringLiteral("餐饮"));
        QCOMPARE(item.text(4), QStringLiteral("12.348"));
        QCOMPARE(item.text(5), QStringLiteral("it's 午饭"));
        // Column 8 holds the leaf's id.
        QCOMPARE(item.text(8), QString::number(expense.id));
        QCOMPARE(d.sum(), QStringLiteral("112.35"));
        // A successful posting empties 金额 and 备注 but keeps the category, the tree's current item
        // and the date, ready for the next entry.
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QString());
        QCOMPARE(d.get<QPlainTextEdit>("Txt_bz")->toPlainText(), QString());
        QCOMPARE(d.pathTexts().last(), QStringLiteral("餐饮"));
        QCOMPARE(d.tree()->currentItem(), d.node(expense.id));
        QCOMPARE(d.get<QDateEdit>("DTPicker1")->date(), QDate(2024, 3, 15));
        // The key role's text carries a one-character prefix before the entry number; mid(1)
        // strips that prefix.
        const qlonglong num = item.data(0, FrmDayAcount::KeyRole).toString().mid(1).toLongLong();
        QCOMPARE(d.conn.scalar(QStringLiteral("select bz from inandout where num=?"), {num}).toString(),
                 QStringLiteral("it's 午饭"));
        QCOMPARE(d.conn.scalar(QStringLiteral("select cw_date from inandout where num=?"), {num}).toString(),
                 QStringLiteral("2024-03-15"));
        // An empty caption and 12.5 make 12.5.
        d.get<QLabel>("Lbl_sum")->clear();
        d.get<QLineEdit>("Txt_je")->setText(QStringLiteral("12.5"));
        d.action("kadd")->trigger();
        QCOMPARE(d.sum(), QStringLiteral("12.5"));
    }

    // On a day with more entries than the list shows, the new entry is
    // scrolled into view and painted selected at the bottom of the list.
    void aPostingOnALongDayShowsTheNewEntrySelected()
    {
        DayWindow d;
        const QDate day(2024, 3, 15);
        // The 80 inserts are grouped in one transaction.
        d.conn.beginTrans();
        for (int i = 1; i <= 80; ++i)
            d.add(d.entry(i, day, QStringLiteral("income"), i));
        d.conn.commitTrans();
        d.open();
        QVERIFY(QTest::qWaitForWindowExposed(d.w.get()));
        d.get<QDateEdit>("DTPicker1")->setDate(day);
        QCOMPARE(d.rowCount(), 80);
        QTreeView *list = d.list();
        // Waits until the list is long enough to need a scroll bar; otherwise the scrolling check
        // below would prove nothing.
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        // Scrolled to the top, the bottom row where the new entry will land starts out of view.
        list->scrollToTop();
        d.clickNode(d.books->a.leaves.value(QStringLiteral("expense")).id);
        QLineEdit *amount = d.get<QLineEdit>("Txt_je");
        // The amount is entered through a real click and real keys, so it passes the key filter
        // and the focus handling as a user's input would.
        QTest::mouseClick(amount, Qt::LeftButton, {}, amount->rect().center());
        QTRY_VERIFY(amount->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9.5"));
        QCOMPARE(amount->text(), QStringLiteral("9.5"));
        QToolBar *bar = d.get<QToolBar>("Toolbar1");
        QWidget *button = bar->widgetForAction(d.action("kadd"));
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        // Lets pending layout, scrolling and paint events run before the view is measured.
        QCoreApplication::processEvents();
        QCOMPARE(d.rowCount(), 81);
        const QModelIndex added = list->model()->index(80, 4);
        QVERIFY(list->selectionModel()->isRowSelected(80, {}));
        const QRect cell = list->visualRect(added);
        QVERIFY2(list->viewport()->rect().contains(cell), "the new entry is out of view");
        // The screen shows it: its row in the selection's colour (read from
        // what the window put on the screen, not painted anew for the test).
        const QPoint at = list->viewport()->mapTo(d.w.get(), QPoint(cell.left() + 2, cell.center().y()));
        // The colour is read from a grab of the window itself. Points are scaled by
        // devicePixelRatio because the grab is in device pixels, and only rgb is compared so alpha
        // is ignored.
        const QImage screen = d.w->screen()->grabWindow(d.w->winId()).toImage();
        const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
        QCOMPARE(screen.pixelColor(at * screen.devicePixelRatio()).rgb(), highlight.rgb());
        QCOMPARE(list->model()->index(80, 4).data().toString(), QStringLiteral("9.5"));
    }

    // After a header click has sorted the list, a posting puts the new entry
    // in its place in the list's order (after the entries of its day), and
    // shows it there selected, in view, on a list longer than the screen:
    // at the top, in the middle and near the top of either order.
    void aPostingOnASortedListShowsTheNewEntryInItsPlace_data()
    {
        QTest::addColumn<int>("headerClicks"); // 1: newest first, 2: oldest first
        QTest::addColumn<int>("clickedRow");   // the entry whose day the new one takes; -1: today
        // With -1 the new entry takes today's date, which is later than every seeded 2020 day.
        QTest::newRow("newest first, today") << 1 << -1;
        QTest::newRow("newest first, a day in the middle") << 1 << 151;
        QTest::newRow("oldest first, a day in the middle") << 2 << 151;
        QTest::newRow("oldest first, the first day") << 2 << 0;
    }
    void aPostingOnASortedListShowsTheNewEntryInItsPlace()
    {
        QFETCH(int, headerClicks);
        QFETCH(int, clickedRow);
        DayWindow d;
        d.conn.beginTrans();
        // i / 2 puts two entries on each of 150 days starting 2020-01-01, so every day has a
        // neighbour entry that the new one must come after.
        for (int i = 0; i < 300; ++i) // two entries a day
            d.add(d.entry(i + 1, QDate(2020, 1, 1).addDays(i / 2), QStringLiteral("income"), i + 1));
        d.conn.commitTrans();
        d.open();
        QVERIFY(QTest::qWaitForWindowExposed(d.w.get()));
        QTreeView *list = d.list();
        QHeaderView *header = list->header();
        for (int i = 0; i < headerClicks; ++i)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(3) + 5, 5));
        d.action("m_all")->trigger();
        QCOMPARE(d.rowCount(), 300);
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        const bool newestFirst = headerClicks == 1;
        QString day = bookkeeping::DayText(QDate::currentDate());
        if (clickedRow >= 0) {
            // The entry's day goes to the date picker; 开始增加 starts a new entry.
            day = d.row(clickedRow).text(0);
            d.clickRow(clickedRow);
            QCOMPARE(d.get<QDateEdit>("DTPicker1")->date(), QDate::fromString(day, Qt::ISODate));
            // kclear switches to add mode and keeps the picker on the clicked entry's day, so the
            // posting takes that day.
            clickButton(d, "kclear");
        }
        d.clickNode(d.books->a.leaves.value(QStringLiteral("expense")).id);
        QLineEdit *amount = d.get<QLineEdit>("Txt_je");
        QTest::mouseClick(amount, Qt::LeftButton, {}, amount->rect().center());
        QTRY_VERIFY(amount->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("8.5"));
        QCOMPARE(amount->text(), QStringLiteral("8.5"));
        clickButton(d, "kadd");
        QCoreApplication::processEvents();

        QCOMPARE(d.rowCount(), 301);
        // The new entry has the highest number in the table, which is how its row is found.
        const qlonglong added = count(d.conn, QStringLiteral("select max(num) from inandout"));
        const int at = int(d.listed().indexOf(added));
        QVERIFY(at >= 0);
        QCOMPARE(d.selectedRows(), QList<int>{at});
        QCOMPARE(list->currentIndex().row(), at);
        QCOMPARE(d.row(at).text(0), day);
        QCOMPARE(d.row(at).text(4), QStringLiteral("8.5"));
        // In the list's order, after the entries of its day.
        const QStringList days = d.column(0);
        // Comparing "yyyy-mm-dd" texts as strings orders them as dates, so this checks that the
        // whole list stays sorted after the insert.
        for (int i = 1; i < days.size(); ++i)
            QVERIFY2(newestFirst ? days[i - 1] >= days[i] : days[i - 1] <= days[i], qPrintable(days[i]));
        // The new entry is either last or followed by another day, which puts it after every entry
        // of its own day.
        QVERIFY(at + 1 == days.size() || days[at + 1] != day);
        // In view, painted selected.
        const QRect cell = list->visualRect(d.row(at).index(4));
        QVERIFY2(list->viewport()->rect().contains(cell),
                 qPrintable(QStringLiteral("row %1 at y %2, the viewport %3 high").arg(at).arg(cell.y()).arg(
                     list->viewport()->height())));
        const QPoint point = list->viewport()->mapTo(d.w.get(), QPoint(cell.left() + 2, cell.center().y()));
        const QImage screen = d.w->screen()->grabWindow(d.w->winId()).toImage();
        const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
        QCOMPARE(screen.pixelColor(point * screen.devicePixelRatio()).rgb(), highlight.rgb());
    }

    // 保存修改 on a sorted list keeps the changed entry selected and in view,
    // also where the change moves it in the order: an entry stored with
    // another date form (an older writer's "2020/01/05") takes its stored day
    // back from the change, and that day sorts after every "yyyy-mm-dd" one.
    void aChangeOnASortedListKeepsTheEntryInView()
    {
        DayWindow d;
        d.conn.beginTrans();
        // One entry a day for 300 days; entry 5 is then rewritten with a slash-separated date.
        for (int i = 0; i < 300; ++i)
            d.add(d.entry(i + 1, QDate(2020, 1, 1).addDays(i), QStringLiteral("income"), i + 1));
        d.conn.execute(QStringLiteral("update inandout set cw_date='2020/01/05' where num=5"));
        d.conn.commitTrans();
        d.open();
        QVERIFY(QTest::qWaitForWindowExposed(d.w.get()));
        QTreeView *list = d.list();
        QHeaderView *header = list->header();
        // Two header clicks are made because the first one sorts newest first.
        for (int i = 0; i < 2; ++i) // oldest first
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
        d.action("m_all")->trigger();
        // Before the change, entry 5 is the fifth row. Its row is looked up again afterwards
        // because the change may move it.
        QCOMPARE(d.listed().value(4), 5);
        d.clickRow(4);
        QLineEdit *amount = d.get<QLineEdit>("Txt_je");
        QTest::mouseClick(amount, Qt::LeftButton, {}, amount->rect().center());
        QTRY_VERIFY(amount->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("77"));
        // Queues the Yes answer to 保存修改's confirmation question.
        ui::testing::queueAnswer(ui::Answer::Yes);
        clickButton(d, "kedit");
        QCOMPARE(shownTexts().last(), QStringLiteral("修改成功！"));
        QCOMPARE(d.conn.scalar(QStringLiteral("select je from inandout where num=5")).toDouble(), 77.0);
        const int at = int(d.listed().indexOf(5));
        QCOMPARE(d.selectedRows(), QList<int>{at});
        QCOMPARE(d.row(at).text(4), QStringLiteral("77"));
        QVERIFY2(list->viewport()->rect().contains(list->visualRect(d.row(at).index(4))),
                 qPrintable(QStringLiteral("row %1 out of view").arg(at)));
    }

    // 保存修改 on an entry linked to a bank, the bank kept, with a new amount
    // and remark typed in: the hidden counter-entry of the bank takes both,
    // so the bank's detail shows what the entry says.
    void aChangeCarriesAmountAndRemarkToTheCounterEntry()
    {
        DayWindow d;
        const Node expense = d.books->a.leaves.value(QStringLiteral("expense"));
        const Bank &bank = d.books->a.banks[0];
        // Posts an expense of 100 linked to the first bank through PostingEngine for user "2",
        // which also writes the bank's counter-entry whose glJLID is the entry's number.
        posting::NewEntry posted = entryFor(expense, QStringLiteral("100"), &bank);
        posted.remark = QStringLiteral("50元车票");
        const posting::Outcome saved = posting::PostingEngine(QStringLiteral("2")).AddEntry(posted, yes);
        QCOMPARE(int(saved.status), int(posting::Status::Ok));
        const qlonglong num = saved.entryNumber;
        // Selects the counter-entry: the row that points back to the entry through glJLID.
        const QString counter = QStringLiteral("select num,cw_date,parentid,subid,je,bz,systembz,ifvisible "
                                               "from inandout where glJLID=? and userid=2");
        const QStringList before = rowTexts(d.conn.query(counter, {num}));
        QCOMPARE(before.size(), 1);
        d.open();
        d.get<QDateEdit>("DTPicker1")->setDate(posted.date);
        QCOMPARE(d.listed(), QList<qlonglong>{num});

        d.clickRow(0);
        QVERIFY(d.get<QCheckBox>("Chk_yh")->isChecked());
        QCOMPARE(d.get<QComboBox>("Cmb_yh")->currentText(), bank.name);
        QLineEdit *amount = d.get<QLineEdit>("Txt_je");
        QTest::mouseClick(amount, Qt::LeftButton, {}, amount->rect().center());
        QTRY_VERIFY(amount->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("120"));
        auto *remark = d.get<QPlainTextEdit>("Txt_bz");
        QTest::mouseClick(remark->viewport(), Qt::LeftButton);
        QTRY_VERIFY(remark->hasFocus());
        // Ctrl+A selects the existing remark so the typed text replaces it.
        QTest::keyClick(remark, Qt::Key_A, Qt::ControlModifier);
        typeText(remark, QStringLiteral("改过的车票"));
        QCOMPARE(remark->toPlainText(), QStringLiteral("改过的车票"));
        ui::testing::clearShown();
        ui::testing::queueAnswer(ui::Answer::Yes);
        clickButton(d, "kedit");
        // Two boxes are expected: the confirmation question and the success notice.
        QCOMPARE(shownTexts().size(), 2);
        QCOMPARE(shownTexts().last(), QStringLiteral("修改成功！"));

        // 金额 was written out as the focus left it.
        QCOMPARE(d.row(0).text(4), QStringLiteral("120.00"));
        QCOMPARE(d.row(0).text(5), QStringLiteral("改过的车票"));
        const db::Recordset entry =
            d.conn.query(QStringLiteral("select je,bz from inandout where num=? and glJLID is null"), {num});
        QCOMPARE(entry.value(0, 0).toDouble(), 120.0);
        QCOMPARE(entry.value(0, 1).toString(), QStringLiteral("改过的车票"));
        // The counter-entry: the amount and the remark are the entry's, the
        // rest (its number, day, bank, system remark, hidden) as it was.
        QStringList expected = before.first().split(QLatin1Char('|'));
        // Fields 4 and 5 are je and bz in the query's column order. Every other field of the
        // counter-entry must match the snapshot.
        expected[4] = QStringLiteral("120");
        expected[5] = QStringLiteral("改过的车票");
        QCOMPARE(rowTexts(d.conn.query(counter, {num})), QStringList{expected.join(QLatin1Char('|'))});
    }

    void aLinkedPostingKeepsTheLink()
    {
        DayWindow d;
        d.open();
        const Node expense = d.books->a.leaves.value(QStringLiteral("expense"));
        d.clickNode(expense.id);
        auto *chk = d.get<QCheckBox>("Chk_yh");
        // The click lands near the left edge, on the check box itself rather than its label.
        QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(5, chk->height() / 2));
        // Index 1 picks the second bank, so the check below proves the chosen bank was stored and
        // not the default one.
        d.get<QComboBox>("Cmb_yh")->setCurrentIndex(1);
        d.get<QLineEdit>("Txt_je")->setText(QStringLiteral("50"));
        d.action("kadd")->trigger();
        QCOMPARE(d.selectedRows().size(), 1);
        const DayWindow::ListRow item = d.row(d.selectedRows().first());
        QCOMPARE(item.text(6), d.books->a.banks[1].name);
        // Column 6 shows the bank and column 7 the direction, which is "-" for an expense.
        QCOMPARE(item.text(7), QStringLiteral("-"));
        // After the posting the link checkbox and the chosen bank stay as they were, ready for the
        // next entry.
        QVERIFY(chk->isChecked());
        QCOMPARE(d.get<QComboBox>("Cmb_yh")->currentIndex(), 1);
        // A linked posting writes exactly one counter-entry.
        QCOMPARE(count(d.conn, QStringLiteral("select count(*) from inandout where glJLID is not null")), 1);
    }

    void refusedChecksWriteNothingAndDrawNoId_data()
    {
        QTest::addColumn<QString>("node"); // "top", "inner", "leaf"
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        // An amount of only spaces counts as no amount.
        QTest::newRow("no amount") << "leaf" << "  " << "请填写金额!";
        QTest::newRow("a node with children") << "inner" << "5" << "请选择最底层科目！";
        QTest::newRow("a top-level category") << "top" << "5" << "您好，请您为 科目【收入】建立子科目，否则不可记帐！";
    }
    void refusedChecksWriteNothingAndDrawNoId()
    {
        QFETCH(QString, node);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        DayWindow d;
        const Node income = d.books->a.leaves.value(QStringLiteral("income"));
        if (node == QLatin1String("top")) // 收入 without sub-categories
            d.conn.execute(QStringLiteral("delete from project_IDtable where sub_id in (?,?)"), {income.id, income.parentId});
        d.open();
        QTreeWidgetItem *n = node == QLatin1String("top") ? d.node(income.parentId) : d.node(income.id);
        if (node == QLatin1String("inner"))
            n = n->parent();
        else if (node == QLatin1String("top"))
            n = d.tree()->findItems(QStringLiteral("收入"), Qt::MatchExactly).value(0);
        DayWindow::clickItem(d.tree(), n);
        d.get<QLineEdit>("Txt_je")->setText(amount);
        // Each refused case must leave the number counter where it was, so no entry number is used
        // up.
        const qlonglong counter = counterValue(d.conn);
        ui::testing::clearShown();
        d.action("kadd")->trigger();
        QCOMPARE(shownTexts(), QStringList{message});
        QCOMPARE(counterValue(d.conn), counter);
        QCOMPARE(count(d.conn, QStringLiteral("select count(*) from inandout")), 0);
        QCOMPARE(d.rowCount(), 0);
        // A refused posting keeps the typed amount for another try.
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), amount);
    }

    void deleteAndChangeUpdateTheListAndTheTotal()
    {
        DayWindow d;
        d.add(d.entry(1, QDate(2024, 3, 15), QStringLiteral("income"), 100));
        d.add(d.entry(2, QDate(2024, 3, 15), QStringLiteral("expense"), 30));
        d.open();
        d.get<QDateEdit>("DTPicker1")->setDate(QDate(2024, 3, 15));
        QCOMPARE(d.sum(), QStringLiteral("130"));
        d.clickRow(0);
        // The change replaces 100 with 120, so the total becomes 120 + 30 = 150.
        d.get<QLineEdit>("Txt_je")->setText(QStringLiteral("120"));
        ui::testing::queueAnswer(ui::Answer::Yes);
        d.action("kedit")->trigger();
        QCOMPARE(d.row(0).text(4), QStringLiteral("120"));
        QCOMPARE(d.sum(), QStringLiteral("150"));
        QCOMPARE(d.conn.scalar(QStringLiteral("select je from inandout where num=1")).toDouble(), 120.0);
        QCOMPARE(shownTexts().last(), QStringLiteral("修改成功！"));

        d.clickRow(1);
        ui::testing::queueAnswer(ui::Answer::Yes);
        // Deleting the 30 expense removes it from the list and takes the total to 120.
        d.action("kdelete")->trigger();
        QCOMPARE(d.listed(), QList<qlonglong>{1});
        QCOMPARE(d.sum(), QStringLiteral("120"));
        QCOMPARE(count(d.conn, QStringLiteral("select count(*) from inandout where num=2")), 0);
        QCOMPARE(shownTexts().last(), QStringLiteral("已成功删除！"));
        QVERIFY(d.w->recordDetails().startsWith(QStringLiteral("日期:2024-03-15\r\n支出/收入:支出")));
        // Nothing selected now: the delete asks for a selection.
        ui::testing::clearShown();
        // With no row selected, the menu's delete asks for a selection instead of deleting.
        d.action("k_delrecord")->trigger();
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("请您 选择要删除的记帐信息！")});
    }

    // An older entry stored with an amount the field cannot hold (1e20):
    // selecting it puts the amount into 金额 past the key filter, and 保存修改
    // refuses it with one box; nothing is written, no number drawn, the list
    // and its total stay.
    void anOversizedOldAmountIsNotPostedAgain()
    {
        DayWindow d;
        // 1e20 stands for an older stored amount that is longer than the amount field's key filter
        // allows.
        d.add(d.entry(1, QDate(2024, 3, 15), QStringLiteral("income"), 1e20));
        d.add(d.entry(2, QDate(2024, 3, 15), QStringLiteral("expense"), 30));
        d.open();
        d.get<QDateEdit>("DTPicker1")->setDate(QDate(2024, 3, 15));
        QCOMPARE(d.listed(), (QList<qlonglong>{1, 2}));
        const QString shownAmount = d.row(0).text(4);
        const QString sum = d.sum();
        d.clickRow(0);
        QVERIFY(d.row(0).isSelected());
        // Clicking the row puts the full amount text into 金额, which the key filter would not have
        // let a user type.
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), shownAmount);
        QVERIFY(shownAmount.size() > 12);
        const auto before = balances(d.conn, 2);
        const QStringList rows = entryRows(d.conn, 2);
        const qlonglong counter = counterValue(d.conn);
        ui::testing::clearShown();
        clickButton(d, "kedit");
        // The range check runs before any question: clearShown() emptied the record, and the
        // refusal is the only box shown.
        QCOMPARE(shownTexts(),
                 QStringList{QStringLiteral("金额超出范围，没有保存！\r\n\r\n金额只能填写数字（可带负号和一个小数点），"
                                            "小数点前最多9位，小数点后最多3位，共不超过12位。")});
        QCOMPARE(balances(d.conn, 2), before);
        QCOMPARE(entryRows(d.conn, 2), rows);
        QCOMPARE(counterValue(d.conn), counter);
        QCOMPARE(d.row(0).text(4), shownAmount);
        QCOMPARE(d.sum(), sum);
        QVERIFY(d.row(0).isSelected());
    }

    // Saving, changing and deleting from the window run on the window's own
    // connection: no keyed handle is opened beside it and the shared one
    // (a new one costs a key derivation, which made the first posting of a
    // session slow).
    void postingsOpenNoKeyedHandleBesideTheWindows()
    {
        DayWindow d;
        // Opens the shared connection first, so any handle taken from the pool during posting
        // would become visible after closeAll.
        QVERIFY(ReopenSharedConnection());
        d.open();
        const QString path = d.folder->accountSetPath();
        // Empties the pool. From here, an idle count above 0 would mean some operation opened a
        // pooled handle and handed it back.
        db::pool::closeAll();
        QCOMPARE(db::pool::idleCount(path), 0);
        auto *je = d.get<QLineEdit>("Txt_je");
        // Presses the toolbar button at its centre, the way a user would.
        const auto press = [&](const char *action) {
            QWidget *button = d.get<QToolBar>("Toolbar1")->widgetForAction(d.action(action));
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        };
        // selectAll first so that the typed keys replace whatever 金额 holds.
        const auto type = [&](const QString &amount) {
            je->setFocus();
            je->selectAll();
            QTest::keyClicks(je, amount);
        };

        d.clickNode(d.books->a.leaves.value(QStringLiteral("expense")).id);
        type(QStringLiteral("30"));
        ui::testing::clearShown();
        press("kadd");
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(d.rowCount(), 1);
        QCOMPARE(db::pool::idleCount(path), 0);

        d.clickRow(0);
        type(QStringLiteral("35"));
        ui::testing::queueAnswer(ui::Answer::Yes);
        press("kedit");
        QCOMPARE(shownTexts().last(), QStringLiteral("修改成功！"));
        QCOMPARE(d.conn.scalar(QStringLiteral("select je from inandout")).toDouble(), 35.0);
        QCOMPARE(db::pool::idleCount(path), 0);

        d.clickRow(0);
        ui::testing::queueAnswer(ui::Answer::Yes);
        press("kdelete");
        QCOMPARE(shownTexts().last(), QStringLiteral("已成功删除！"));
        QCOMPARE(count(d.conn, QStringLiteral("select count(*) from inandout")), 0);
        QCOMPARE(db::pool::idleCount(path), 0);
        // Releases the shared connection opened at the start of this test.
        SharedConnection.reset();
    }

    void aNetTotalMovesByTheKindsRule_data()
    {
        QTest::addColumn<QString>("leaf");
        QTest::addColumn<QString>("total");
        // Starting from 100: income adds 30 (130), expense and loss take 30 off (70), and a lend
        // leaves the total at 100.
        QTest::newRow("expense") << "expense" << "70";
        QTest::newRow("income") << "income" << "130";
        QTest::newRow("loss") << "loss" << "70";
        QTest::newRow("lend") << "lend" << "100";
    }
    void aNetTotalMovesByTheKindsRule()
    {
        QFETCH(QString, leaf);
        QFETCH(QString, total);
        DayWindow d;
        d.add(d.entry(1, QDate(2024, 3, 15), QStringLiteral("income"), 100));
        d.open();
        d.action("m_all")->trigger();
        QCOMPARE(d.sum(), QStringLiteral("100"));
        d.clickNode(d.books->a.leaves.value(leaf).id);
        d.get<QLineEdit>("Txt_je")->setText(QStringLiteral("30"));
        d.action("kadd")->trigger();
        QCOMPARE(d.sum(), total);
        // Refilling the same list shows the same total.
        d.action("m_all")->trigger();
        QCOMPARE(d.sum(), total);
        // Deleting it takes it back out by the same rule.
        d.clickRow(1);
        ui::testing::queueAnswer(ui::Answer::Yes);
        d.action("kdelete")->trigger();
        QCOMPARE(d.sum(), QStringLiteral("100"));
    }

    void dayNoteIsSavedForThePickersDay()
    {
        DayWindow d;
        // A note of user 3 on the same day must survive every save made by user 2.
        d.conn.execute(QStringLiteral("insert into usernote values(3,'2024-03-15','乙')"));
        d.open();
        d.get<QDateEdit>("DTPicker1")->setDate(QDate(2024, 3, 15));
        auto *note = d.get<QPlainTextEdit>("Txt_jsb");
        note->setPlainText(QStringLiteral(" it's 第一 "));
        QTest::mouseClick(d.get<QLabel>("Image1"), Qt::LeftButton);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("记事本信息保存成功")});
        note->setPlainText(QStringLiteral("第二"));
        // A second save on the same day updates the note instead of adding a row, so user 2 keeps
        // one note row.
        QTest::mouseClick(d.get<QLabel>("Image1"), Qt::LeftButton);
        QCOMPARE(count(d.conn, QStringLiteral("select count(*) from usernote where userid=2")), 1);
        QCOMPARE(d.conn.scalar(QStringLiteral("select bz from usernote where userid=2 and dt='2024-03-15'")).toString(),
                 QStringLiteral("第二"));
        QCOMPARE(d.conn.scalar(QStringLiteral("select bz from usernote where userid=3")).toString(), QStringLiteral("乙"));
        note->clear();
        // Saving an empty note stores an empty text.
        QTest::mouseClick(d.get<QLabel>("Image1"), Qt::LeftButton);
        QCOMPARE(d.conn.scalar(QStringLiteral("select bz from usernote where userid=2")).toString(), QString());
        // Another day, then back: the stored note shows trimmed.
        note->setPlainText(QStringLiteral("  前一天  "));
        // Unsaved text is dropped when the picker moves to another day.
        d.get<QDateEdit>("DTPicker1")->setDate(QDate(2024, 3, 14));
        QCOMPARE(note->toPlainText(), QString());
        note->setPlainText(QStringLiteral("  前一天  "));
        QTest::mouseClick(d.get<QLabel>("Image1"), Qt::LeftButton);
        // The note is stored with its spaces as typed and shown trimmed when it is loaded again.
        QCOMPARE(d.conn.scalar(QStringLiteral("select bz from usernote where dt='2024-03-14'")).toString(),
                 QStringLiteral("  前一天  "));
        d.get<QDateEdit>("DTPicker1")->setDate(QDate(2024, 3, 15));
        d.get<QDateEdit>("DTPicker1")->setDate(QDate(2024, 3, 14));
        QCOMPARE(note->toPlainText(), QStringLiteral("前一天"));
    }

    void aLockedDatabaseWarnsAndKeepsTheWindow()
    {
        const int timeout = db::busyTimeoutMs();
        // A 50 ms busy timeout makes the lock failure come quickly. The old value is restored
        // after the block, once the window and the writer are destroyed.
        db::setBusyTimeoutMs(50);
        {
            DayWindow d;
            d.open();
            db::Connection writer;
            writer.open(d.folder->accountSetPath(), DatabasePassword());
            // An open write transaction on a second connection holds the lock, so the note save
            // fails with "database is locked".
            writer.beginTrans();
            writer.execute(QStringLiteral("insert into usernote values(9,'2000-01-01','x')"));
            d.get<QPlainTextEdit>("Txt_jsb")->setPlainText(QStringLiteral("锁"));
            QTest::mouseClick(d.get<QLabel>("Image1"), Qt::LeftButton);
            QCOMPARE(shownMessages().size(), 1);
            QCOMPARE(shownMessages().first().icon, ui::Icon::Warning);
            QCOMPARE(shownTexts().first(), QStringLiteral("无法保存记事本信息！\r\n帐套正被其他程序使用，请稍后再试。\r\n"
                                                          "database is locked"));
            // The busy pointer must be reset after the failure.
            QVERIFY(!ui::isBusyPointer());
            // Once the writer rolls back, the same save succeeds.
            writer.rollbackTrans();
            ui::testing::clearShown();
            QTest::mouseClick(d.get<QLabel>("Image1"), Qt::LeftButton);
            QCOMPARE(shownTexts(), QStringList{QStringLiteral("记事本信息保存成功")});
        }
        db::setBusyTimeoutMs(timeout);
    }

    // A click on a category or on a row of the list while another program
    // holds the set: one box says in Chinese what could not be read and
    // why, and the pointer is the normal one after it.
    void aClickOnAHeldSetSaysWhatCouldNotBeRead_data()
    {
        QTest::addColumn<bool>("onRow");
        QTest::addColumn<QString>("what");
        // Clicking a category reads its default bank. Clicking a row reads the note for the
        // entry's day, so each case expects its own message.
        QTest::newRow("a category") << false << QStringLiteral("无法读取科目【%1】的默认银行！");
        QTest::newRow("a row") << true << QStringLiteral("无法读取2024-03-15的记事本信息！");
    }
    void aClickOnAHeldSetSaysWhatCouldNotBeRead()
    {
        QFETCH(bool, onRow);
        QFETCH(QString, what);
        const int timeout = db::busyTimeoutMs();
        db::setBusyTimeoutMs(50);
        {
            DayWindow d;
            const Node expense = d.books->a.leaves.value(QStringLiteral("expense"));
            posting::NewEntry posted = entryFor(expense, QStringLiteral("30"));
            posted.date = QDate(2024, 3, 15);
            QCOMPARE(int(posting::PostingEngine(QStringLiteral("2")).AddEntry(posted, yes).status),
                     int(posting::Status::Ok));
            d.open();
            d.get<QDateEdit>("DTPicker1")->setDate(posted.date);
            QCOMPARE(d.rowCount(), 1);
            db::Connection other;
            other.open(d.folder->accountSetPath(), DatabasePassword());
            // An exclusive transaction on the other connection makes even the window's reads on a
            // click fail as locked.
            other.execute(QStringLiteral("begin exclusive"));
            ui::testing::clearShown();
            if (onRow)
                d.clickRow(0);
            else
                d.clickNode(expense.id);
            other.execute(QStringLiteral("rollback"));
            // The category message names the leaf by the text the tree shows for it.
            const QString expected = what.contains(QStringLiteral("%1")) ? what.arg(d.node(expense.id)->text(0)) : what;
            QCOMPARE(shownTexts(), QStringList{expected + QStringLiteral("\r\n帐套正被其他程序使用，请稍后再试。\r\n"
                                                                         "database is locked")});
            QVERIFY(!ui::isBusyPointer());
        }
        db::setBusyTimeoutMs(timeout);
    }

    // Another program holds the set's lock: a save, a change or a delete
    // waits for it under the busy pointer from its first wait on, and once
    // the wait has failed the pointer is the normal one again, the entry as
    // it was and 金额 kept for another try.
    void aSaveWaitingForTheLockShowsTheBusyPointer_data()
    {
        QTest::addColumn<QString>("button");
        // Changing and deleting ask one question first, which must be answered Yes before the wait
        // begins.
        QTest::addColumn<int>("questions"); // answered Yes before the wait
        QTest::newRow("确定增加") << "kadd" << 0;
        QTest::newRow("保存修改") << "kedit" << 1;
        QTest::newRow("删除记录") << "kdelete" << 1;
    }
    void aSaveWaitingForTheLockShowsTheBusyPointer()
    {
        QFETCH(QString, button);
        QFETCH(int, questions);
        const int timeout = db::busyTimeoutMs();
        db::setBusyTimeoutMs(60);
        QList<bool> busyWhileWaiting;
        // The observer is called on every lock wait and records whether the busy pointer was
        // showing at that moment.
        db::setBusyWaitObserver([&](int) { busyWhileWaiting << ui::isBusyPointer(); });
        {
            DayWindow d;
            readyToPress(d, button);
            db::Connection other;
            other.open(d.folder->accountSetPath(), DatabasePassword());
            other.execute(QStringLiteral("begin exclusive"));
            busyWhileWaiting.clear();
            ui::testing::clearShown();
            for (int i = 0; i < questions; ++i)
                ui::testing::queueAnswer(ui::Answer::Yes);
            d.pressButton(button.toLatin1().constData());
            other.execute(QStringLiteral("rollback"));
            // There must be at least one wait, and the pointer must be busy for all of them.
            QVERIFY(!busyWhileWaiting.isEmpty());
            QVERIFY2(!busyWhileWaiting.contains(false), qPrintable(QString::number(busyWhileWaiting.indexOf(false))));
            QVERIFY(!ui::isBusyPointer());
            QVERIFY(shownTexts().last().contains(QStringLiteral("locked")));
            // After the failed attempt the single entry keeps its 30, and 金额 keeps the typed "2".
            QCOMPARE(count(d.conn, QStringLiteral("select count(*) from inandout")), 1);
            QCOMPARE(d.conn.scalar(QStringLiteral("select je from inandout")).toDouble(), 30.0);
            QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QStringLiteral("2"));
        }
        db::setBusyWaitObserver({});
        db::setBusyTimeoutMs(timeout);
    }

    // In the program as it runs, a save, a change or a delete that finds the
    // set held by another program waits for it once: all its statements
    // together wait the busy timeout, then one box says the set is locked.
    // The window is painted again after the question is answered and before
    // the wait, so no picture of the closed box stays on the screen meanwhile.
    // The user's next press is new work: with the set still held, it waits
    // the whole timeout again rather than failing at once, even when the
    // program has taken no other event since the first press ended.
    void aSaveWaitsForTheLockOnce_data() { aSaveWaitingForTheLockShowsTheBusyPointer_data(); }
    void aSaveWaitsForTheLockOnce()
    {
        QFETCH(QString, button);
        QFETCH(int, questions);
        // Turns on the same lock-wait behaviour the running program uses.
        ShowBusyPointerWhileWaiting();
        DayWindow d;
        readyToPress(d, button);
        QVERIFY(QTest::qWaitForWindowExposed(d.w.get()));
        PaintCounter paints(d.w.get());
        int paintsAtAnswer = -1;
        int paintsAtFirstSleep = -1;
        // Two presses ask questions × 2 times in all. Each handler answers Yes, and the first one
        // records the paint count at the moment of the answer.
        for (int i = 0; i < 2 * questions; ++i) {
            ui::testing::queueHandler([&](const ui::ShownMessage &) {
                if (paintsAtAnswer < 0)
                    paintsAtAnswer = paints.count;
                return ui::Answer::Yes;
            });
        }
        int slept = 0;
        QList<bool> busy;
        // Replaces the real sleep with a counter. The waits then cost no time, and their lengths
        // add up in slept.
        db::testing::setLockWaitSleep([&](int ms) {
            if (paintsAtFirstSleep < 0)
                paintsAtFirstSleep = paints.count;
            slept += ms;
            busy << ui::isBusyPointer();
        });
        db::Connection other;
        other.open(d.folder->accountSetPath(), DatabasePassword());
        other.execute(QStringLiteral("begin exclusive"));
        ui::testing::clearShown();
        d.pressButton(button.toLatin1().constData());
        const int sleptFirst = slept;
        const QStringList firstShown = shownTexts();
        d.pressButton(button.toLatin1().constData());
        other.execute(QStringLiteral("rollback"));
        db::testing::setLockWaitSleep({});
        db::setBusyWaitObserver({});
        // All the statements of one press share a single wait: the first press sleeps exactly one
        // busy timeout, not one per statement.
        QVERIFY2(sleptFirst == db::busyTimeoutMs(), qPrintable(QString::number(sleptFirst) + firstShown.join('|')));
        QVERIFY(!busy.contains(false));
        // One box per question, plus the one lock box.
        QVERIFY2(firstShown.size() == questions + 1, qPrintable(firstShown.join('|')));
        QVERIFY(firstShown.last().contains(QStringLiteral("locked")));
        // A higher paint count at the first sleep than at the answer shows the window was
        // repainted in between.
        if (questions > 0)
            QVERIFY2(paintsAtFirstSleep > paintsAtAnswer,
                     qPrintable(QStringLiteral("%1 %2").arg(paintsAtAnswer).arg(paintsAtFirstSleep)));
        // The second press waits a whole timeout again, so the total is twice the timeout.
        QVERIFY2(slept == 2 * db::busyTimeoutMs(), qPrintable(QString::number(slept)));
        QCOMPARE(shownTexts(), firstShown + firstShown);
        QCOMPARE(d.conn.scalar(QStringLiteral("select je from inandout")).toDouble(), 30.0);
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QStringLiteral("2"));
    }

    // 保存修改 with 金额 empty is refused as 确定增加 refuses it, before any
    // question: the entry, its counter-entry, every balance and the number
    // counter stay as they were, and so does the window (金额 still empty,
    // 备注 and the bank as they were, the row chosen, 保存修改 on). Empty
    // after a posting emptied the panel, and emptied by the user's keys on
    // an entry linked to a bank.
    void aChangeWithNoAmountIsRefused_data()
    {
        QTest::addColumn<bool>("afterPosting");
        // The first row has 金额 and 备注 emptied by a successful posting; the second has them emptied
        // by the user's keys on a bank-linked entry.
        QTest::newRow("just posted, 金额 and 备注 emptied by the posting") << true;
        QTest::newRow("a linked entry clicked, 金额 emptied with the keys") << false;
    }
    void aChangeWithNoAmountIsRefused()
    {
        QFETCH(bool, afterPosting);
        DayWindow d;
        const Bank &bank = d.books->a.banks[0];
        const QDate day(2024, 3, 15);
        if (!afterPosting) {
            // Posts a bank-linked expense of 30 with a remark, so the refusal can also be checked
            // against a counter-entry and the bank's balance.
            posting::NewEntry posted = entryFor(d.books->a.leaves.value(QStringLiteral("expense")),
                                                QStringLiteral("30"), &bank);
            posted.date = day;
            posted.remark = QStringLiteral("车票");
            QCOMPARE(int(posting::PostingEngine(QStringLiteral("2")).AddEntry(posted, yes).status),
                     int(posting::Status::Ok));
        }
        d.open();
        d.get<QDateEdit>("DTPicker1")->setDate(day);
        QLineEdit *amount = d.get<QLineEdit>("Txt_je");
        auto *remark = d.get<QPlainTextEdit>("Txt_bz");
        if (afterPosting) {
            d.clickNode(d.books->a.leaves.value(QStringLiteral("income")).id);
            QTest::mouseClick(amount, Qt::LeftButton, {}, amount->rect().center());
            QTRY_VERIFY(amount->hasFocus());
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12.34"));
            QTest::mouseClick(remark->viewport(), Qt::LeftButton);
            QTRY_VERIFY(remark->hasFocus());
            typeText(remark, QStringLiteral("abc"));
            ui::testing::clearShown();
            clickButton(d, "kadd");
            QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
            QCOMPARE(amount->text(), QString());
            QCOMPARE(remark->toPlainText(), QString());
        } else {
            d.clickRow(0);
            QVERIFY(d.get<QCheckBox>("Chk_yh")->isChecked());
            QTest::mouseClick(amount, Qt::LeftButton, {}, amount->rect().center());
            QTRY_VERIFY(amount->hasFocus());
            // Clicking into 金额 selects its whole text, so a single Delete empties it.
            QCOMPARE(amount->selectedText(), QStringLiteral("30.00"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            QCOMPARE(amount->text(), QString());
        }
        QCOMPARE(d.rowCount(), 1);
        QCOMPARE(d.selectedRows(), QList<int>{0});
        const qlonglong num = d.listed().first();
        QCOMPARE(d.conn.scalar(QStringLiteral("select je from inandout where num=?"), {num}).toDouble(),
                 afterPosting ? 12.34 : 30.0);
        // Snapshots of the entry rows, the balances, the number counter, the list columns, the
        // caption and the panel, to show that the refusal changes none of them.
        const QStringList entries = entryRows(d.conn, 2);
        const QStringList balances = rowTexts(d.conn.query(QStringLiteral("select id,jcje from qcjz order by userid,id")));
        const qlonglong counter = counterValue(d.conn);
        const QStringList listed = {d.column(4).join('|'), d.column(5).join('|'), d.column(6).join('|')};
        const QString sum = d.sum();
        const QString remarkShown = remark->toPlainText();
        const bool linked = d.get<QCheckBox>("Chk_yh")->isChecked();
        const QString bankShown = d.get<QComboBox>("Cmb_yh")->currentText();

        ui::testing::clearShown();
        clickButton(d, "kedit");
        // Exactly one box is shown, so the refusal comes before 保存修改's confirmation question.
        QCOMPARE(shownMessages().size(), 1);
        const ui::ShownMessage box = shownMessages().first();
        QCOMPARE(box.text, QStringLiteral("请填写金额!"));
        QCOMPARE(box.title, QStringLiteral("提示!"));
        QCOMPARE(int(box.icon), int(ui::Icon::Information));
        QCOMPARE(int(box.buttons), int(ui::Buttons::Ok));

        QCOMPARE(entryRows(d.conn, 2), entries);
        QCOMPARE(rowTexts(d.conn.query(QStringLiteral("select id,jcje from qcjz order by userid,id"))), balances);
        QCOMPARE(counterValue(d.conn), counter);
        QCOMPARE(amount->text(), QString());
        QCOMPARE(remark->toPlainText(), remarkShown);
        QCOMPARE(d.get<QCheckBox>("Chk_yh")->isChecked(), linked);
        QCOMPARE(d.get<QComboBox>("Cmb_yh")->currentText(), bankShown);
        QCOMPARE(d.selectedRows(), QList<int>{0});
        QCOMPARE((QStringList{d.column(4).join('|'), d.column(5).join('|'), d.column(6).join('|')}), listed);
        QCOMPARE(d.sum(), sum);
        QVERIFY(d.action("kedit")->isEnabled());
    }

    void amountIsRewrittenWhenTheFocusMovesOn_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Leaving 金额 reformats it to two decimals: 1234567.891 becomes 1234567.89, the numeric
        // start of "12abc" becomes 12.00, an empty field becomes 0.00, and -5 becomes -5.00.
        QTest::newRow("three decimals") << "1234567.891" << "1234567.89";
        QTest::newRow("pasted letters") << "12abc" << "12.00";
        QTest::newRow("empty") << "" << "0.00";
        QTest::newRow("negative") << "-5" << "-5.00";
    }
    void amountIsRewrittenWhenTheFocusMovesOn()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        DayWindow d;
        d.open();
        auto *je = d.get<QLineEdit>("Txt_je");
        je->setFocus();
        QVERIFY(je->hasFocus());
        // setText bypasses the key filter, as pasting would, so the reformatting has to handle
        // text the filter would block.
        je->setText(typed);
        // Moving the focus elsewhere triggers the rewrite.
        d.get<QPlainTextEdit>("Txt_bz")->setFocus();
        QCOMPARE(je->text(), shown);
    }

    void keysAreFiltered()
    {
        DayWindow d;
        d.open();
        auto *je = d.get<QLineEdit>("Txt_je");
        je->clear();
        // The key filter allows at most three decimals, so the fourth digit is dropped.
        QTest::keyClicks(je, QStringLiteral("1234567.8912"));
        QCOMPARE(je->text(), QStringLiteral("1234567.891"));
        je->clear();
        // It also allows at most nine digits before the point, so the tenth digit is dropped.
        QTest::keyClicks(je, QStringLiteral("1234567890"));
        QCOMPARE(je->text(), QStringLiteral("123456789"));
        auto *bz = d.get<QPlainTextEdit>("Txt_bz");
        // 备注 takes at most 50 characters: 49 plus "中" fills it, and the extra "b" is refused.
        bz->setPlainText(QString(49, QLatin1Char('a')));
        bz->moveCursor(QTextCursor::End);
        typeText(bz, QStringLiteral("中"));
        QCOMPARE(bz->toPlainText(), QString(49, QLatin1Char('a')) + QStringLiteral("中"));
        QTest::keyClicks(bz, QStringLiteral("b"));
        QCOMPARE(bz->toPlainText().size(), 50);
        // Return is still accepted at the limit, which makes 51 characters.
        QTest::keyClick(bz, Qt::Key_Return);
        QCOMPARE(bz->toPlainText().size(), 51);
        ui::testing::clearShown();
        auto *note = d.get<QPlainTextEdit>("Txt_jsb");
        note->clear();
        // The apostrophe typed into the note is refused, and a notice is shown.
        QTest::keyClicks(note, QStringLiteral("a'b"));
        QCOMPARE(note->toPlainText(), QStringLiteral("ab"));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("'---非法字符 ！")});
    }

    void calculatorPanelShowsAndHides()
    {
        DayWindow d;
        d.open();
        auto *icon = d.get<QLabel>("Img_computer");
        QWidget *panel = d.get<QWidget>("Picture1");
        // An open panel gives the icon a Box frame.
        auto open = [&] {
            QTest::mouseClick(icon, Qt::LeftButton);
            QVERIFY(panel->isVisible());
            QCOMPARE(icon->frameShape(), QFrame::Box);
        };
        open();
        QTest::mouseClick(icon, Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        QCOMPARE(icon->frameShape(), QFrame::NoFrame);
        open();
        QTest::mouseClick(d.get<QPlainTextEdit>("Txt_bz")->viewport(), Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        QCOMPARE(icon->frameShape(), QFrame::Box); // the remark keeps the border
        open();
        // The press alone already hides the panel. The release is sent afterwards so the field
        // does not stay with the mouse button held down.
        QTest::mousePress(d.get<QLineEdit>("Txt_je"), Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        QCOMPARE(icon->frameShape(), QFrame::Box);
        QTest::mouseRelease(d.get<QLineEdit>("Txt_je"), Qt::LeftButton);
        open();
        // A click in the note, a click on Image2 and kclear each hide the panel and remove the
        // icon's border, unlike a click in 备注 or 金额.
        QTest::mouseClick(d.get<QPlainTextEdit>("Txt_jsb")->viewport(), Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        QCOMPARE(icon->frameShape(), QFrame::NoFrame);
        open();
        QTest::mouseClick(d.get<QLabel>("Image2"), Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        QCOMPARE(icon->frameShape(), QFrame::NoFrame);
        open();
        d.clickNode(d.books->a.leaves.value(QStringLiteral("income")).id);
        QVERIFY(!panel->isVisible());
        open();
        d.action("kclear")->trigger();
        QVERIFY(!panel->isVisible());
        QCOMPARE(icon->frameShape(), QFrame::NoFrame);
    }

    void splitterPositions_data()
    {
        // All values are in twips, at 15 per pixel.
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("bar");
        QTest::addColumn<double>("tree");
        QTest::addColumn<double>("listLeft");
        // The bar's lowest position is 1500, so x = 300 gives 1500. The tree is then the position
        // minus 40 wide, and the list starts at the position minus 20.
        QTest::newRow("left of 500") << 300.0 << 15000.0 << 1500.0 << 1460.0 << 1480.0;
        QTest::newRow("inside") << 4000.0 << 15000.0 << 4000.0 << 3960.0 << 3980.0;
        // The bar stops at width − 1400 (13600). Applying it clamps the position to width − 1500
        // (13500), giving a tree of 13460.
        QTest::newRow("right edge") << 14500.0 << 15000.0 << 13600.0 << 13460.0 << 13480.0;
        // At width 2000 the position is clamped to 500, giving a tree of 460 and a list start of
        // 480. At width 1000 the clamp goes below zero, and both values stop at 0.
        QTest::newRow("narrow window") << 300.0 << 2000.0 << 1500.0 << 460.0 << 480.0;
        QTest::newRow("very narrow window") << 300.0 << 1000.0 << 1500.0 << 0.0 << 0.0;
    }
    void splitterPositions()
    {
        QFETCH(double, x);
        QFETCH(double, width);
        QFETCH(double, bar);
        QFETCH(double, tree);
        QFETCH(double, listLeft);
        QCOMPARE(bookkeeping::SplitterBarPosition(x, width), bar);
        const bookkeeping::SplitterLayout l = bookkeeping::ApplySplitterPosition(bar, width);
        QCOMPARE(l.treeWidth, tree);
        QCOMPARE(l.listLeft, listLeft);
        QVERIFY(l.treeWidth >= 0 && l.gripLeft >= 0 && l.listLeft >= 0 && l.listWidth >= 0);
        QVERIFY(l.position <= qMax(1500.0, width - 1500));
    }

    void draggingTheGripMovesTheTreeAndTheList()
    {
        DayWindow d;
        d.open();
        QWidget *grip = d.get<QWidget>("Img_move");
        QWidget *bar = d.get<QWidget>("Pic_move");
        auto send = [&](QEvent::Type type, double twipsX) {
            // Converts a twips x into the grip's local pixels, measured from the grip's own
            // twipsLeft.
            const double local = (twipsX - grip->property("twipsLeft").toDouble()) / 15.0;
            QMouseEvent e(type, QPointF(local, 10), grip->mapToGlobal(QPointF(local, 10)),
                          type == QEvent::MouseButtonRelease ? Qt::LeftButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(grip, &e);
        };
        // Pressing on the grip shows the Pic_move bar that follows the drag.
        send(QEvent::MouseButtonPress, grip->property("twipsLeft").toDouble());
        QVERIFY(bar->isVisible());
        // A move to 300 puts the bar at its lowest position, 1500.
        send(QEvent::MouseMove, 300);
        QCOMPARE(bar->property("twipsLeft").toDouble(), 1500.0);
        // The release hides the bar and applies the position: a tree width of 1460, a list start
        // of 1480 and the grip at 1440.
        send(QEvent::MouseButtonRelease, 300);
        QVERIFY(!bar->isVisible());
        QCOMPARE(d.tree()->property("twipsWidth").toDouble(), 1460.0);
        QCOMPARE(d.list()->property("twipsLeft").toDouble(), 1480.0);
        QCOMPARE(grip->property("twipsLeft").toDouble(), 1440.0);
        // 1460 twips is about 97.3 pixels, and the tree is 97 pixels wide.
        QCOMPARE(d.tree()->width(), 97);
        // Far right: the bar stops at width - 1400, the release clamps to width - 1500.
        const double width = d.w->width() * 15.0;
        send(QEvent::MouseButtonPress, grip->property("twipsLeft").toDouble());
        // Near the right edge the bar stops at width − 1400, and the release clamps the position
        // to width − 1500, giving a tree width of width − 1540.
        send(QEvent::MouseMove, width - 200);
        QCOMPARE(bar->property("twipsLeft").toDouble(), width - 1400);
        send(QEvent::MouseButtonRelease, width - 200);
        QCOMPARE(d.tree()->property("twipsWidth").toDouble(), width - 1500 - 40);
        QCOMPARE(d.list()->property("twipsWidth").toDouble(), width - (width - 1540 + 150));
        // Moving without a press does nothing.
        send(QEvent::MouseMove, 4000);
        QCOMPARE(bar->property("twipsLeft").toDouble(), width - 1400);
    }
};

// QTEST_MAIN supplies main() with the application object. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(DayWindowPostingTest)
#include "test_day_window_posting.moc"
