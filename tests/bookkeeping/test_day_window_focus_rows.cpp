#include "DayWindowFixture.h"
#include "FocusWays.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using namespace fixture;
using namespace focusways;

// A row of the record list is chosen only by the user's act on it. The list
// getting the focus (by Shift+Tab, as Tab stays in the day note; by its
// window coming back to the front; by the focus coming back after a box or a
// menu) chooses none: the panel keeps what the user typed, 确定增加 stays
// enabled and 删除记录 finds nothing to delete.
class DayWindowFocusRowsTest : public QObject {
    Q_OBJECT

    const QDate yesterday = QDate::currentDate().addDays(-1);

    static void addThreeEntries(DayWindow &d, const QDate &day)
    {
        d.add(d.entry(1, day, QStringLiteral("income"), 10));
        d.add(d.entry(2, day, QStringLiteral("expense"), 20));
        d.add(d.entry(3, day, QStringLiteral("income"), 30));
    }

    // 前一天 lists yesterday's three entries with no row chosen; 99 is typed
    // as the amount.
    static void listAndType99(DayWindow &d)
    {
        d.action("m_pre")->trigger();
        QCOMPARE(d.rowCount(), 3);
        QVERIFY(!d.list()->currentIndex().isValid());
        d.typeAmount(QStringLiteral("99"));
        QVERIFY(d.action("kadd")->isEnabled());
    }

    // The window on its own, in front, yesterday's three entries listed and
    // 99 typed.
    void openAndListThreeWith99(DayWindow &d) const
    {
        addThreeEntries(d, yesterday);
        d.open();
        QVERIFY(bringToFront(d.w.get()));
        listAndType99(d);
    }

    // A spot of the list below its rows.
    static QPoint emptySpot(const DayWindow &d)
    {
        const QWidget *viewport = d.list()->viewport();
        return QPoint(viewport->width() / 2, viewport->height() - 5);
    }

    static qlonglong entries(DayWindow &d)
    {
        return count(d.conn, QStringLiteral("select count(*) from inandout where userid=2"));
    }

    // The amount as the user left it, the category path as it was,
    // 确定增加 enabled, 删除记录 (any question answered yes) deletes nothing,
    // and no row chosen.
    static void nothingChosen(DayWindow &d, const QStringList &path)
    {
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QStringLiteral("99.00"));
        QCOMPARE(d.pathTexts(), path);
        QVERIFY(d.action("kadd")->isEnabled());
        ui::testing::clearShown();
        d.pressButton("kdelete");
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("请您 选择要删除的记帐信息！")});
        QCOMPARE(entries(d), 3);
        QCOMPARE(d.rowCount(), 3);
        QVERIFY(d.selectedRows().isEmpty());
        QVERIFY(!d.list()->currentIndex().isValid());
    }

private slots:
    void init() { ui::testing::clearShown(); }

    void theListGettingTheFocusChoosesNoRow_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Shift+Tab from the amount") << "tab";
        QTest::newRow("the list's menu closed") << "menu";
        QTest::newRow("another window and back") << "window";
        QTest::newRow("the focus back after 删除记录's box") << "delete box";
        QTest::newRow("the focus back after 确定增加's box") << "add box";
    }
    void theListGettingTheFocusChoosesNoRow()
    {
        QFETCH(QString, way);
        DayWindow d;
        openAndListThreeWith99(d);
        if (QTest::currentTestFailed())
            return;
        const QStringList path = d.pathTexts();
        QTreeView *list = d.list();
        if (way == QLatin1String("tab")) {
            QVERIFY(tabTo(list, Qt::Key_Backtab));
        } else {
            // A press on an empty spot of the list gives it the focus and
            // chooses nothing.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, emptySpot(d));
            QCOMPARE(QApplication::focusWidget(), list);
            QVERIFY(!list->currentIndex().isValid());
            if (way == QLatin1String("menu")) {
                QTest::mouseClick(list->viewport(), Qt::RightButton, {}, emptySpot(d));
                QMenu *menu = d.w->findMenu();
                QVERIFY(QTest::qWaitForWindowExposed(menu));
                QTest::keyClick(menu, Qt::Key_Escape);
                QVERIFY(!menu->isVisible());
            } else if (way == QLatin1String("window")) {
                QVERIFY(leaveAndComeBack(d.w.get()));
            } else if (way == QLatin1String("delete box")) {
                // The toolbar's buttons take no focus; the box does.
                queueBoxTakingTheFront(d.w.get());
                d.pressButton("kdelete");
                QCOMPARE(shownTexts(), QStringList{QStringLiteral("请您 选择要删除的记帐信息！")});
            } else if (way == QLatin1String("add box")) {
                // No category is chosen: 确定增加 says so in a box.
                queueBoxTakingTheFront(d.w.get());
                d.pressButton("kadd");
                QCOMPARE(shownTexts(), QStringList{QStringLiteral("请您选择收支科目！")});
                QCOMPARE(entries(d), 3);
            }
        }
        QCOMPARE(QApplication::focusWidget(), list);
        nothingChosen(d, path);
    }

    // As the program shows it: the window an MDI child beside another. The
    // user leaves the list for the other child, then clicks an empty spot of
    // this window's panel.
    void anMdiChildComingBackChoosesNoRow()
    {
        QMdiArea area; // before the window: the window goes first
        DayWindow d;
        addThreeEntries(d, yesterday);
        d.w = std::make_unique<FrmDayAcount>();
        QMdiSubWindow *sub = area.addSubWindow(d.w.get());
        auto *otherField = new QLineEdit;
        QMdiSubWindow *otherSub = area.addSubWindow(otherField);
        area.resize(1280, 900);
        area.show();
        sub->setGeometry(0, 0, 1000, 700);
        otherSub->setGeometry(1000, 0, 250, 100);
        QVERIFY(bringToFront(&area));
        area.setActiveSubWindow(sub);
        listAndType99(d);
        if (QTest::currentTestFailed())
            return;
        const QStringList path = d.pathTexts();
        QTest::mouseClick(d.list()->viewport(), Qt::LeftButton, {}, emptySpot(d));
        QCOMPARE(QApplication::focusWidget(), d.list());
        QTest::mouseClick(otherField, Qt::LeftButton);
        QCOMPARE(area.activeSubWindow(), otherSub);
        QWidget *panel = d.get<QWidget>("Lbl_sum")->parentWidget();
        QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(panel->width() - 3, panel->height() / 2));
        QCOMPARE(area.activeSubWindow(), sub);
        QCOMPARE(QApplication::focusWidget(), d.list());
        nothingChosen(d, path);
    }

    // The window's opening chooses the first of today's entries; the list
    // getting the focus afterwards chooses no other row and loads nothing.
    void theOpeningsChoiceStaysAsItWas()
    {
        DayWindow d;
        addThreeEntries(d, QDate::currentDate());
        d.open();
        QVERIFY(bringToFront(d.w.get()));
        QCOMPARE(d.selectedRows(), QList<int>{0});
        const qlonglong chosen = d.listed().value(0);
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), d.row(0).text(4));
        d.typeAmount(QStringLiteral("77"));
        QVERIFY(tabTo(d.list(), Qt::Key_Backtab));
        QVERIFY(leaveAndComeBack(d.w.get()));
        QCOMPARE(QApplication::focusWidget(), d.list());
        QCOMPARE(d.selectedRows(), QList<int>{0});
        QCOMPARE(d.listed().value(0), chosen);
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), QStringLiteral("77.00"));
        QVERIFY(!d.action("kadd")->isEnabled());
        QVERIFY(d.action("kedit")->isEnabled());
    }

    // A row is chosen by a press and release on it, by a right press on it
    // (which opens the menu as well), and by Down in the list with no row
    // current: the first row.
    void theUsersActChoosesTheRow_data()
    {
        QTest::addColumn<QString>("act");
        QTest::addColumn<int>("row");
        QTest::newRow("press and release") << "press" << 1;
        QTest::newRow("right press") << "right" << 2;
        QTest::newRow("Down after Shift+Tab") << "down" << 0;
    }
    void theUsersActChoosesTheRow()
    {
        QFETCH(QString, act);
        QFETCH(int, row);
        DayWindow d;
        openAndListThreeWith99(d);
        if (QTest::currentTestFailed())
            return;
        QTreeView *list = d.list();
        if (act == QLatin1String("down")) {
            QVERIFY(tabTo(list, Qt::Key_Backtab));
            QVERIFY(d.selectedRows().isEmpty());
            QTest::keyClick(list, Qt::Key_Down);
        } else {
            const Qt::MouseButton button = act == QLatin1String("right") ? Qt::RightButton : Qt::LeftButton;
            const QPoint at = list->visualRect(d.row(row).index()).center();
            QTest::mousePress(list->viewport(), button, {}, at);
            QTest::mouseRelease(list->viewport(), button, {}, at);
            d.w->findMenu()->hide();
        }
        QCOMPARE(d.selectedRows(), QList<int>{row});
        QCOMPARE(d.get<QLineEdit>("Txt_je")->text(), d.row(row).text(4));
        QVERIFY(!d.action("kadd")->isEnabled());
        QVERIFY(d.action("kedit")->isEnabled());
        // 删除记录 asks about that row and, answered yes, deletes it alone.
        const qlonglong chosen = d.listed().value(row);
        ui::testing::clearShown();
        ui::testing::queueAnswer(ui::Answer::Yes);
        d.pressButton("kdelete");
        QVERIFY(shownTexts().value(0).contains(QStringLiteral("该信息将被删除")));
        QCOMPARE(entries(d), 2);
        QCOMPARE(count(d.conn, QStringLiteral("select count(*) from inandout where num=?"), {chosen}), 0);
    }
};

QTEST_MAIN(DayWindowFocusRowsTest)
#include "test_day_window_focus_rows.moc"
