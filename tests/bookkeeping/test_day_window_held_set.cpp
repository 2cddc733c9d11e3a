#include "DayWindowFixture.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/InputHold.h"
#include "startup/Connections.h"

#include <QDialog>
#include <QPushButton>
#include <QtTest>
#include <optional>
#include <tuple>

#include "DateTyping.h"
#include "LockWaits.h"
#include "QueuedInput.h"

using namespace fixture;

// The bookkeeping window while another program holds the set: its opening
// is one command, which waits once for the lock and says in one box what it
// could not read and why; the window then shows empty lists, and the user's
// next command reads what is missing once the set is free.
class DayWindowHeldSetTest : public QObject {
    Q_OBJECT

    const QDate today = QDate::currentDate();

    // The sleeps of the waits for another program's lock, counted without
    // the time passing.
    struct Sleeps {
        int total = 0;
        int count = 0;
        Sleeps()
        {
            db::testing::setLockWaitSleep([this](int ms) {
                total += ms;
                ++count;
            });
        }
        ~Sleeps() { db::testing::setLockWaitSleep({}); }
    };

    // Records whether the pointer was the busy one while each box waited;
    // answers Yes.
    static void watchBoxes(int boxes, QList<bool> &busy)
    {
        for (int i = 0; i < boxes; ++i)
            ui::testing::queueHandler([&busy](const ui::ShownMessage &) {
                busy << ui::isBusyPointer();
                return ui::Answer::Yes;
            });
    }


private slots:
    void init()
    {
        ui::testing::clearShown();
        ui::testing::clearModalHandlers();
    }

    void theOpeningOnAHeldSetWaitsOnceAndSaysItOnce_data()
    {
        QTest::addColumn<QString>("next"); // the user's next command
        QTest::newRow("a click into the empty tree") << "tree";
        QTest::newRow("今天 of 查询帐簿") << "today";
        QTest::newRow("a click on 关联到银行") << "link";
    }
    void theOpeningOnAHeldSetWaitsOnceAndSaysItOnce()
    {
        QFETCH(QString, next);
        DayWindow d;
        d.add(d.entry(1, today, QStringLiteral("income"), 100));
        d.add(d.entry(2, today, QStringLiteral("expense"), 30));
        db::Connection other;
        other.open(d.folder->accountSetPath(), DatabasePassword());
        other.execute(QStringLiteral("begin exclusive"));
        {
            Sleeps sleeps;
            d.open();
            QVERIFY(sleeps.count > 0);
            QVERIFY2(sleeps.total <= db::busyTimeoutMs(), qPrintable(QString::number(sleeps.total)));
        }
        QCOMPARE(shownMessages().size(), 1);
        const QString text = shownTexts().first();
        QVERIFY2(text.startsWith(QStringLiteral("无法")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\r\n帐套正被其他程序使用，请稍后再试。\r\n")), qPrintable(text));
        QVERIFY(!ui::isBusyPointer());
        // Nothing of the set shows, and nothing stands for it.
        QCOMPARE(d.tree()->topLevelItemCount(), 0);
        QCOMPARE(d.path()->topLevelItemCount(), 0);
        QCOMPARE(d.rowCount(), 0);
        QCOMPARE(d.get<QComboBox>("Cmb_yh")->count(), 0);

        other.execute(QStringLiteral("rollback"));
        ui::testing::clearShown();
        if (next == QLatin1String("tree")) {
            QTest::mouseClick(d.tree()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        } else if (next == QLatin1String("link")) {
            auto *link = d.get<QCheckBox>("Chk_yh");
            QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, link->height() / 2));
            // No category is chosen below a top one: the link says so.
            QCOMPARE(shownTexts(), QStringList{QStringLiteral("请您选择与银行建立关联的科目！")});
            ui::testing::clearShown();
        } else {
            d.chooseFromDropDown("m_today");
        }
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QVERIFY(d.tree()->topLevelItemCount() > 0);
        QVERIFY(d.node(d.books->a.leaves.value(QStringLiteral("expense")).id));
        QVERIFY(d.get<QComboBox>("Cmb_yh")->count() > 0);
        if (next == QLatin1String("today"))
            QCOMPARE(d.rowCount(), 2);
    }

    // The window's commands that write and then say that they are done show
    // their question and their success box under the normal pointer, and
    // leave the normal pointer.
    void aSuccessBoxShowsTheNormalPointer_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("said"); // the beginning of the last box
        QTest::newRow("记事本 saved") << "note" << "记事本信息保存成功";
        QTest::newRow("增加子科目") << "m_find_addkm" << "OK! ";
        QTest::newRow("重命名当前科目") << "m_find_editkm" << "修改完毕！";
        QTest::newRow("删除当前科目") << "m_find_deletekm" << "科目【工资】成功删除!";
        QTest::newRow("删除记录") << "kdelete" << "已成功删除！";
        QTest::newRow("保存修改") << "kedit" << "修改成功！";
    }
    void aSuccessBoxShowsTheNormalPointer()
    {
        QFETCH(QString, command);
        QFETCH(QString, said);
        DayWindow d;
        d.add(d.entry(1, today, QStringLiteral("expense"), 30));
        d.open();
        const Node income = d.books->a.leaves.value(QStringLiteral("income"));
        if (command.startsWith(QLatin1Char('k'))) {
            d.clickRow(0);
            d.typeAmount(QStringLiteral("31"));
        } else {
            d.clickNode(command == QLatin1String("m_find_addkm") ? income.parentId : income.id);
        }
        QList<bool> busy;
        watchBoxes(3, busy);
        ui::testing::clearShown();
        if (command.startsWith(QLatin1Char('k'))) {
            d.pressButton(qPrintable(command));
        } else if (command == QLatin1String("note")) {
            d.get<QPlainTextEdit>("Txt_jsb")->setPlainText(QStringLiteral("买菜"));
            QTest::mouseClick(d.get<QLabel>("Image1"), Qt::LeftButton);
        } else {
            if (command != QLatin1String("m_find_deletekm"))
                answerCategoryDialog(QStringLiteral("薪水"));
            d.chooseFromTreeMenu(qPrintable(command));
        }
        QVERIFY(!shownTexts().isEmpty());
        QVERIFY2(shownTexts().last().startsWith(said), qPrintable(shownTexts().join('|')));
        QCOMPARE(busy.size(), shownTexts().size());
        QVERIFY2(!busy.contains(true), qPrintable(shownTexts().value(int(busy.indexOf(true)))));
        QVERIFY(!ui::isBusyPointer());
    }

    // A command on the category tree, a print or an export while another
    // program holds the set: the command waits once, says in one box what it
    // could not do and then why, and leaves the set and the tree as they were.
    void aCommandOnAHeldSetSaysItOnce_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("said"); // the beginning of the box
        QTest::addColumn<int>("questions"); // answered Yes before the set is read
        QTest::newRow("增加子科目") << "m_find_addkm" << "无法增加科目！\r\n" << 0;
        QTest::newRow("重命名当前科目") << "m_find_editkm" << "无法修改科目名称！\r\n" << 0;
        QTest::newRow("删除当前科目") << "m_find_deletekm" << "无法删除科目！\r\n" << 0;
        QTest::newRow("打印") << "ksubprint" << "本次任务执行失败！详细请参考：" << 0;
        QTest::newRow("导出到EXCEL") << "ksubexcel" << "本次任务执行失败！详细请参考：" << 1;
    }
    void aCommandOnAHeldSetSaysItOnce()
    {
        QFETCH(QString, command);
        QFETCH(QString, said);
        QFETCH(int, questions);
        DayWindow d;
        d.add(d.entry(1, today, QStringLiteral("expense"), 30));
        d.open();
        QCOMPARE(d.rowCount(), 1);
        const Node income = d.books->a.leaves.value(QStringLiteral("income"));
        d.clickNode(command == QLatin1String("m_find_addkm") ? income.parentId : income.id);
        const int nodes = d.tree()->topLevelItemCount();
        db::Connection other;
        other.open(d.folder->accountSetPath(), DatabasePassword());
        other.execute(QStringLiteral("begin exclusive"));
        ui::testing::clearShown();
        for (int i = 0; i < questions; ++i)
            ui::testing::queueAnswer(ui::Answer::Yes);
        {
            Sleeps sleeps;
            if (command.startsWith(QLatin1String("ksub"))) {
                d.chooseFromDropDown(qPrintable(command));
            } else {
                answerCategoryDialog(QStringLiteral("薪水"));
                d.chooseFromTreeMenu(qPrintable(command));
            }
            QVERIFY2(sleeps.total <= db::busyTimeoutMs(), qPrintable(QString::number(sleeps.total)));
        }
        other.execute(QStringLiteral("rollback"));
        QCOMPARE(shownMessages().size(), questions + 1);
        const QString text = shownTexts().last();
        QVERIFY2(text.startsWith(said), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("帐套正被其他程序使用，请稍后再试。")), qPrintable(text));
        QVERIFY(!ui::isBusyPointer());
        QCOMPARE(d.node(income.id)->text(0), QStringLiteral("工资"));
        QCOMPARE(d.tree()->topLevelItemCount(), nodes);
        QCOMPARE(count(d.conn, QStringLiteral("select count(*) from project_IDtable where project_name='薪水'")), 0);
    }

    // Several entries listed; another program holds the set. The user clicks
    // a row that is not chosen and, while its read waits, clicks into 金额
    // and types 2 (as the window system queues input the program does not
    // take while it waits). The read fails: one box, under the normal
    // pointer, and one wait. The click into 金额 is dropped, so the row's
    // click acts once and the list keeps the focus it took; the 2, held for
    // the list, is dropped after the box: it neither enters 金额 nor chooses
    // the list's row that begins with it, which would be read again.
    void inputDuringAFailingRowReadIsHeld()
    {
        ShowBusyPointerWhileWaiting();
        DayWindow d;
        d.add(d.entry(1, today, QStringLiteral("expense"), 100));
        d.add(d.entry(2, today, QStringLiteral("income"), 200));
        d.add(d.entry(3, today, QStringLiteral("expense"), 300));
        d.open();
        QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
        QCOMPARE(d.rowCount(), 3);
        QCOMPARE(d.selectedRows(), QList<int>{0});
        auto *amount = d.get<QLineEdit>("Txt_je");
        const QString chosenAmount = d.row(2).text(4);
        QVERIFY(chosenAmount != amount->text());

        // Every key the list is given, as it is given.
        struct KeysSeen : QObject {
            QStringList texts;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::KeyPress)
                    texts << static_cast<QKeyEvent *>(e)->text();
                return false;
            }
        } listKeys;
        d.list()->installEventFilter(&listKeys);

        db::Connection other;
        other.open(d.folder->accountSetPath(), DatabasePassword());
        other.execute(QStringLiteral("begin exclusive"));
        int sleeps = 0;
        int slept = 0;
        db::testing::setLockWaitSleep([&](int ms) {
            if (sleeps++ == 0) {
                queueClick(amount);
                queueKey(amount, Qt::Key_2, QStringLiteral("2"));
            }
            slept += ms;
        });
        bool busyUnderBox = true;
        QString amountUnderBox;
        ui::testing::queueHandler([&](const ui::ShownMessage &) {
            busyUnderBox = ui::isBusyPointer();
            amountUnderBox = amount->text();
            return ui::Answer::Ok;
        });
        ui::testing::clearShown();
        d.clickRow(2);
        QVERIFY(ui::heldInputWaiting());
        QTRY_VERIFY(!ui::heldInputWaiting());
        QCoreApplication::processEvents();
        QCOMPARE(listKeys.texts, QStringList());
        db::testing::setLockWaitSleep({});
        other.execute(QStringLiteral("rollback"));

        QCOMPARE(shownMessages().size(), 1);
        QVERIFY2(shownTexts().first().startsWith(QStringLiteral("无法读取%1的记事本信息！\r\n帐套正被其他程序使用")
                                                     .arg(today.toString(QStringLiteral("yyyy-MM-dd")))),
                 qPrintable(shownTexts().first()));
        QVERIFY(!busyUnderBox);
        QCOMPARE(slept, db::busyTimeoutMs());
        // The row's own click loaded it once; the click into 金额 did nothing.
        QCOMPARE(amountUnderBox, chosenAmount);
        QCOMPARE(d.selectedRows(), QList<int>{2});
        QCOMPARE(amount->text(), chosenAmount);
        QVERIFY(d.list()->hasFocus());
        QVERIFY(!amount->hasFocus());
        QVERIFY(!ui::isBusyPointer());
    }

    // Another program holds the set as the user steps 记账's date (a click
    // on its day, then Up); while the day's list waits, the user turns the
    // wheel over the date. The wheel turn is dropped: the one box names the
    // day the field shows, and the date stays there, at once and after.
    void aWheelTurnedWhileTheDayWaitsIsDropped()
    {
        ShowBusyPointerWhileWaiting();
        DayWindow d;
        d.add(d.entry(1, today, QStringLiteral("expense"), 100));
        d.open();
        QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
        auto *picker = d.get<QDateEdit>("DTPicker1");
        datetyping::clickPart(picker, 2);
        QTRY_VERIFY(picker->hasFocus());
        const QDate before = picker->date();
        QList<QDate> changes;
        QObject::connect(picker, &QDateEdit::dateChanged, d.w.get(), [&changes](QDate day) { changes << day; });

        db::Connection other;
        other.open(d.folder->accountSetPath(), DatabasePassword());
        other.execute(QStringLiteral("begin exclusive"));
        CountedLockWaits waits([picker] { queueWheelUp(picker); });
        QDate shownUnderBox;
        ui::testing::queueHandler([&](const ui::ShownMessage &) {
            shownUnderBox = picker->date();
            return ui::Answer::Ok;
        });
        ui::testing::clearShown();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        waits.stop();
        other.execute(QStringLiteral("rollback"));

        // The Up alone moved the date.
        QCOMPARE(changes.size(), 1);
        const QDate stepped = changes.first();
        QVERIFY(stepped != before);
        QVERIFY2(waits.waitedOnce(), qPrintable(QString::number(waits.slept)));
        QCOMPARE(shownMessages().size(), 1);
        const QString text = shownTexts().first();
        QVERIFY2(text.contains(QStringLiteral("帐套正被其他程序使用")), qPrintable(text));
        QVERIFY2(text.contains(stepped.toString(QStringLiteral("yyyy-MM-dd"))), qPrintable(text));
        QCOMPARE(shownUnderBox, stepped);
        QCOMPARE(picker->date(), stepped);
        QVERIFY(!ui::isBusyPointer());
    }

    // The user lists another day (下一天, 前一天 or 今天 of the drop-down of
    // 查询帐簿, or 次日, 前日 or 今日 of the list's menu) while another program
    // holds the set, and clicks 删除记录 while the listing waits. The listing
    // is one command: the click made during its wait is dropped, never
    // acting on the list that appears afterwards. The set held throughout,
    // the listing fails after one wait with one box; let go during the
    // wait, the day's rows show and nothing is said. Either way no entry is
    // deleted and no question asked.
    void aClickDuringADaysListingIsDropped_data()
    {
        QTest::addColumn<QString>("way"); // "dropdown" or "list"
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("days");     // the day listed, from today
        QTest::addColumn<bool>("letGo");   // the other program lets go during the wait
        const QList<std::tuple<const char *, const char *, const char *, int>> items = {
            {"下一天", "dropdown", "m_next", 1},  {"前一天", "dropdown", "m_pre", -1}, {"今天", "dropdown", "m_today", 0},
            {"次日", "list", "m_find_next", 1}, {"前日", "list", "m_find_pre", -1}, {"今日", "list", "m_find_today", 0}};
        for (const auto &[caption, way, item, days] : items) {
            QTest::addRow("%s, held", caption) << QString::fromLatin1(way) << QString::fromLatin1(item) << days << false;
            QTest::addRow("%s, let go", caption) << QString::fromLatin1(way) << QString::fromLatin1(item) << days << true;
        }
    }
    void aClickDuringADaysListingIsDropped()
    {
        QFETCH(QString, way);
        QFETCH(QString, item);
        QFETCH(int, days);
        QFETCH(bool, letGo);
        ShowBusyPointerWhileWaiting();
        DayWindow d;
        d.add(d.entry(1, today, QStringLiteral("expense"), 30));
        d.add(d.entry(2, today.addDays(-1), QStringLiteral("income"), 40));
        d.add(d.entry(3, today.addDays(1), QStringLiteral("expense"), 50));
        d.open();
        QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
        QCOMPARE(d.rowCount(), 1);
        // A row chosen: a deletion would have a row to act on.
        d.clickRow(0);
        QCOMPARE(d.selectedRows(), QList<int>{0});
        const qlonglong entries = count(d.conn, QStringLiteral("select count(*) from inandout"));
        QWidget *deleteButton = d.get<QToolBar>("Toolbar1")->widgetForAction(d.action("kdelete"));
        QVERIFY(deleteButton);

        db::Connection other;
        other.open(d.folder->accountSetPath(), DatabasePassword());
        other.execute(QStringLiteral("begin exclusive"));
        std::optional<CountedLockWaits> waits;
        waits.emplace([&] {
            queueClick(deleteButton);
            if (letGo)
                other.execute(QStringLiteral("rollback"));
        });
        // The failure's box, when one is due; a question, should one come, is
        // answered with its first button, Yes.
        QList<bool> busy;
        watchBoxes(letGo ? 0 : 1, busy);
        ui::testing::clearShown();
        if (way == QLatin1String("dropdown"))
            d.chooseFromDropDown(qPrintable(item));
        else
            d.chooseFromListMenu(0, qPrintable(item));
        QCoreApplication::processEvents();
        waits->stop();
        if (other.inTransaction())
            other.execute(QStringLiteral("rollback"));
        // Whatever the click left to do has had its turn.
        QCoreApplication::processEvents();

        QVERIFY2(waits->waitedOnce(), qPrintable(QString::number(waits->slept)));
        QCOMPARE(count(d.conn, QStringLiteral("select count(*) from inandout")), entries);
        QCOMPARE(d.get<QDateEdit>("DTPicker1")->date(), today.addDays(days));
        if (letGo) {
            QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
            QCOMPARE(d.rowCount(), 1);
        } else {
            QCOMPARE(shownTexts().size(), 1);
            QVERIFY2(shownTexts().first().startsWith(
                         QStringLiteral("无法读取 %1 的收支记录").arg(today.addDays(days).toString(QStringLiteral("yyyy-MM-dd")))),
                     qPrintable(shownTexts().first()));
            QCOMPARE(d.rowCount(), 0);
        }
        QVERIFY(!busy.contains(true));
        QVERIFY(!ui::isBusyPointer());
    }
};

QTEST_MAIN(DayWindowHeldSetTest)
#include "test_day_window_held_set.moc"
