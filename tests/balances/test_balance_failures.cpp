// What the balance windows show and say when the set cannot be read or was
// changed by another program: a list that cannot be read shows its headings
// without rows, one box says in Chinese what could not be done and why, what
// the user typed is judged before any wait, and a row another program changed
// is refused with what was found.

#include "BalanceWindowFixture.h"
#include "LockWaits.h"
#include "balances/BalanceEngine.h"
#include "balances/BalanceListView.h"
#include "balances/Balances.h"
#include "balances/F_jz.h"
#include "balances/F_jz_pd.h"
#include "balances/F_jz_same_sub.h"
#include "balances/F_jz_sub.h"
#include "balances/pdmx.h"
#include "posting/PostingEngine.h"
#include "startup/AccountSetFiles.h"
#include "startup/Commands.h"
#include "startup/UserCommand.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace {
// The cause a box gives for a set another program holds.
QString lockCause() { return db::causeText(5 /* SQLITE_BUSY */); }

QAction *action(QWidget *w, const QString &key) { return w->findChild<QAction *>(key); }

void pressToolbar(QToolBar *bar, const QString &key)
{
    QTest::mouseClick(bar->widgetForAction(action(bar, key)), Qt::LeftButton);
}

QStringList headings(QTreeWidget *list)
{
    QStringList h;
    for (int c = 0; c < list->columnCount(); ++c)
        h << list->headerItem()->text(c);
    return h;
}

const QStringList kBalanceHeadings = {QStringLiteral("科目"), QStringLiteral("期初金额"), QStringLiteral("结存金额"),
                                      QStringLiteral("备注")};


// An expense of today for the detail lists, and a check of 现金 today for
// the history.
void addTodaysExpenseAndCheck(const BalanceWindowRun &run)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    db::Connection c = run.open();
    c.execute("insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid,systembz,glyh) values"
              "(901,?,'支出',?,?,12.5,'午饭',2,'','')",
              {today, run.u2.leaves[QStringLiteral("expense")].parentId, run.u2.leaves[QStringLiteral("expense")].id});
    c.execute("insert into qcjz_盘点(project,qcje,jcje,jcje_new,bz,userid,rq_time,new_bz) values"
              "('现金',0,10.4,10,'',2,?,'a')",
              {today + QStringLiteral("  10:00:00")});
}

// Types into the fund-check grid's cell of 现金 in the counted column.
void openCountOfCash(F_jz_pd &w)
{
    QTableWidget *grid = w.MSFlexGrid1;
    int cash = -1;
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->item(r, 0) && grid->item(r, 0)->text() == QStringLiteral("现金"))
            cash = r;
    }
    QVERIFY(cash >= 0);
    grid->scrollToItem(grid->item(cash, 4));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(cash, 4)).center());
    QCOMPARE(QApplication::focusWidget(), w.Txt_write);
}

void chooseBalanceRow(F_jz &w, const QString &name)
{
    QTreeWidgetItem *row = rowNamed(w.Lvw_record, name);
    QVERIFY(row);
    clickRow(w.Lvw_record, row);
    QCOMPARE(balances::SelectedItem(w.Lvw_record), row);
}

// Selects all of a field's text and types text over it (nothing for an
// empty text: the field is emptied). The bank name's combo takes the focus
// for its line edit.
void typeOver(QWidget *field, const QString &text)
{
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(10, field->height() / 2));
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused == field || (focused && focused->focusProxy() == field)
            || (qobject_cast<QComboBox *>(field) && focused == static_cast<QComboBox *>(field)->lineEdit()));
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(focused, Qt::Key_Delete);
    else
        typeText(focused, text);
}
// Chooses, and types into the fields, what a command of 期初建帐 acts on:
// for 保存 the balance row named name with an amount typed, for 移除科目 (the
// hidden 删除) that row alone; for 保存修改 and 删除 the bank named name,
// for 保存修改 with a new name typed.
void prepareCommand(F_jz &w, const QString &command, const QString &name)
{
    if (command == QStringLiteral("保存") || command == QStringLiteral("移除科目")) {
        chooseBalanceRow(w, name);
        if (command == QStringLiteral("保存"))
            typeOver(w.txt_qcje, QStringLiteral("77"));
        return;
    }
    clickRow(w.Lvw_yh, rowNamed(w.Lvw_yh, name));
    if (command == QStringLiteral("保存修改"))
        typeOver(w.Txt_mc, QStringLiteral("新银行"));
}
} // namespace

class BalanceFailuresTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        balances::testing::beforeTransaction({});
        usercommand::testing::beforeReadingAgain({});
        db::testing::setLockWaitSleep({});
    }

    // With another program holding the set, what the user typed is refused
    // at once: the refusal is the one box, nothing waits for the lock and
    // nothing is written. With idle handles in the pool and with none (so
    // that opening the set would have to read it).
    void aRefusedInputWaitsForNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("noIdleHandle");
        QTest::addColumn<QString>("refusal");
        const QList<QPair<const char *, QString>> cases = {
            {"期初建帐 保存, 期初金额 emptied", QStringLiteral("请您输入期初金额！")},
            {"期初建帐 增加, no bank name", QStringLiteral("请您输入银行名称！")},
            {"期初建帐 保存修改, no bank chosen", QStringLiteral("请您选择要修改的银行！")},
            {"期初建帐 删除, no bank chosen", QStringLiteral("请您选择要删除的银行！")},
            {"资金盘点 更新帐簿余额, count emptied", QStringLiteral("请您输入科目【现金】的实际结存金额！")},
        };
        for (const auto &[command, refusal] : cases) {
            QTest::addRow("%s", command) << QString::fromUtf8(command) << false << refusal;
            QTest::addRow("%s, no idle handle", command) << QString::fromUtf8(command) << true << refusal;
        }
    }
    void aRefusedInputWaitsForNothing()
    {
        QFETCH(QString, command);
        QFETCH(bool, noIdleHandle);
        QFETCH(QString, refusal);
        BalanceWindowRun run;
        const auto stored = [&run] {
            db::Connection c = run.open();
            return fixture::rowTexts(c.query(QStringLiteral("select * from qcjz order by userid,id")))
                   + fixture::rowTexts(c.query(QStringLiteral("select * from myyh order by id")))
                   + fixture::rowTexts(c.query(QStringLiteral("select * from qcjz_盘点")));
        };
        const QStringList before = stored();
        std::unique_ptr<QWidget> window;
        std::function<void()> press;
        if (command.startsWith(QStringLiteral("资金盘点"))) {
            auto *w = new F_jz_pd;
            window.reset(w);
            w->show();
            QVERIFY(QTest::qWaitForWindowActive(w));
            openCountOfCash(*w);
            if (QTest::currentTestFailed())
                return;
            QTest::keyClick(w->Txt_write, Qt::Key_Delete);
            press = [w] { pressToolbar(w->Toolbar1, QStringLiteral("ksave")); };
        } else {
            auto *w = new F_jz;
            window.reset(w);
            w->show();
            QVERIFY(QTest::qWaitForWindowActive(w));
            if (command.contains(QStringLiteral("期初金额"))) {
                chooseBalanceRow(*w, QStringLiteral("现金"));
                typeOver(w->txt_qcje, QString());
                press = [w] { pressToolbar(w->Toolbar1, QStringLiteral("ksave")); };
            } else if (command.contains(QStringLiteral("增加"))) {
                typeOver(w->Txt_mc, QString());
                press = [w] { QTest::mouseClick(w->Cmd_add, Qt::LeftButton); };
            } else if (command.contains(QStringLiteral("保存修改"))) {
                press = [w] { QTest::mouseClick(w->Cmd_edit, Qt::LeftButton); };
            } else {
                press = [w] { QTest::mouseClick(w->Cmd_delete, Qt::LeftButton); };
            }
        }
        if (QTest::currentTestFailed())
            return;
        CountedLockWaits waits;
        pressWhileAnotherProgramHoldsTheSet(run, noIdleHandle, press);
        QCOMPARE(shownTexts(), QStringList{refusal});
        QCOMPARE(waits.sleeps, 0);
        QCOMPARE(stored(), before);
    }

    // 期初建帐: 现金's opening amount is saved, and the list cannot be read
    // again after it (the window's connection no longer reads the balance
    // table). The amount is in the set; the list shows its headings without
    // rows, nor the totals and summary of before; one box says why.
    void aSaveWhoseListCannotBeReadAgainEmptiesTheList()
    {
        BalanceWindowRun run;
        F_jz w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(w.Lvw_record->topLevelItemCount() > 0);
        QVERIFY(!w.txtMsg->toPlainText().isEmpty());
        chooseBalanceRow(w, QStringLiteral("现金"));
        typeOver(w.txt_qcje, QStringLiteral("512"));
        // A table of the window's connection's own stands in front of the
        // set's balance table for that connection alone: the save's own
        // connection writes, the list's reading fails.
        balances::testing::beforeTransaction(
            [&w] { w.OwnConnection->execute(QStringLiteral("create temp table qcjz(x)")); });
        const auto dropTable = qScopeGuard([&w] {
            if (w.OwnConnection)
                w.OwnConnection->execute(QStringLiteral("drop table if exists temp.qcjz"));
        });
        pressToolbar(w.Toolbar1, QStringLiteral("ksave"));

        QCOMPARE(shownTexts().size(), 1);
        QVERIFY2(shownTexts().first().startsWith(QStringLiteral("无法读取科目余额！\r\n")), qPrintable(shownTexts().first()));
        QVERIFY2(shownTexts().first().contains(QStringLiteral("no such column")), qPrintable(shownTexts().first()));
        QCOMPARE(w.Lvw_record->topLevelItemCount(), 0);
        QCOMPARE(headings(w.Lvw_record), kBalanceHeadings);
        QCOMPARE(w.txtMsg->toPlainText(), QString());
        QCOMPARE(run.open().scalar(QStringLiteral("select qcje||'|'||jcje from qcjz where id=0 and userid=2")).toString(),
                 QStringLiteral("512.0|512.0"));
    }

    // A list read while another program holds the set: the window shows its
    // headings without rows (not the rows of before), and one box says in
    // Chinese what could not be read and why.
    void aListThatCannotBeReadShowsItsHeadingsAlone_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("what");
        QTest::newRow("期初建帐, opened") << "F_jz" << QStringLiteral("无法读取科目余额！");
        QTest::newRow("科目余额, opened") << "F_jz_same_sub" << QStringLiteral("无法读取科目余额！");
        QTest::newRow("资金盘点, opened") << "F_jz_pd" << QStringLiteral("无法读取科目余额！");
        QTest::newRow("明细, 刷新") << "F_jz_sub" << QStringLiteral("无法查询明细！");
        QTest::newRow("盘点历史, 刷新") << "pdmx" << QStringLiteral("无法读取盘点历史！");
        QTest::newRow("明细, opened") << "F_jz_sub opened" << QStringLiteral("无法查询明细！");
        QTest::newRow("盘点历史, opened") << "pdmx opened" << QStringLiteral("无法读取盘点历史！");
    }
    void aListThatCannotBeReadShowsItsHeadingsAlone()
    {
        QFETCH(QString, window);
        QFETCH(QString, what);
        BalanceWindowRun run;
        addTodaysExpenseAndCheck(run);
        std::unique_ptr<QWidget> w;
        // What the window shows: its rows and its headings.
        std::function<int()> rows;
        std::function<QStringList()> shownHeadings;
        std::function<void()> press;
        QStringList expectedHeadings = kBalanceHeadings;
        // The detail and the history, which read when shown and at 刷新.
        const auto makeDetail = [&] {
            auto *detail = new F_jz_sub;
            w.reset(detail);
            detail->proId = QStringLiteral("0");
            detail->Pproject_f_jz_sub = QStringLiteral("现金");
            rows = [detail] { return detail->DataGrid1->model()->rowCount(); };
            shownHeadings = [detail] { return headings(detail->DataGrid1); };
            expectedHeadings = {"发生日期", "科目", "金额", "备注", "系统说明"};
            return detail->Toolbar2;
        };
        const auto makeHistory = [&] {
            auto *history = new pdmx;
            w.reset(history);
            rows = [history] { return history->DataGrid1->rowCount(); };
            shownHeadings = [history] { return headings(history->DataGrid1); };
            expectedHeadings = {"科目", "帐簿余额", "实际余额", "盘盈", "盘亏", "盘点日期", "备注"};
            return history->Toolbar2;
        };
        if (window == QLatin1String("F_jz_sub") || window == QLatin1String("pdmx")) {
            QToolBar *bar = window == QLatin1String("pdmx") ? makeHistory() : makeDetail();
            press = [bar] { pressToolbar(bar, QStringLiteral("kfind")); };
        }
        if (w) {
            w->show();
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            QVERIFY(rows() > 0);
            QCOMPARE(shownHeadings(), expectedHeadings);
            QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        }
        CountedLockWaits waits;
        pressWhileAnotherProgramHoldsTheSet(run, false, [&] {
            if (press)
                return press();
            if (window == QLatin1String("F_jz_sub opened")) {
                makeDetail();
                w->show();
            } else if (window == QLatin1String("pdmx opened")) {
                makeHistory();
            } else if (window == QLatin1String("F_jz")) {
                auto *opening = new F_jz;
                w.reset(opening);
                rows = [opening] { return opening->Lvw_record->topLevelItemCount() + opening->Lvw_yh->topLevelItemCount(); };
                shownHeadings = [opening] { return headings(opening->Lvw_record) + headings(opening->Lvw_yh); };
                expectedHeadings = kBalanceHeadings + QStringList{"银行", "帐号", "备注"};
            } else if (window == QLatin1String("F_jz_same_sub")) {
                auto *list = new F_jz_same_sub;
                w.reset(list);
                rows = [list] { return list->Lvw_record->topLevelItemCount(); };
                shownHeadings = [list] { return headings(list->Lvw_record); };
            } else {
                auto *check = new F_jz_pd;
                w.reset(check);
                rows = [check] { return check->MSFlexGrid1->rowCount(); };
                shownHeadings = [check] { return headings(check->MSFlexGrid1); };
                expectedHeadings = {"科目", "期初金额", "结存金额", "备注", "实际结存金额", "说明"};
            }
        });
        QVERIFY2(shownTexts().size() == 1, qPrintable(shownTexts().join(QStringLiteral(" | "))));
        QVERIFY2(shownTexts().first().startsWith(what + QStringLiteral("\r\n") + lockCause() + QStringLiteral("\r\n")),
                 qPrintable(shownTexts().first()));
        // The reads of one command wait for the lock once.
        QCOMPARE(waits.slept, db::busyTimeoutMs());
        QCOMPARE(rows(), 0);
        QCOMPARE(shownHeadings(), expectedHeadings);
    }

    // The balance windows opened by their commands (期初建帐, 科目余额, 资金盘点,
    // 盘点历史) and 明细 opened from 科目余额 while another program holds the
    // set: the opening's reads wait once and one box says what could not be
    // read and why; the window is not shown (a list without rows would only
    // wait and say it again), and the window under it stays as it was. Once
    // the set is free the command opens its window with its rows.
    void aWindowWhoseOpeningCannotReadTheSetIsNotShown_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("what");
        QTest::newRow("期初建帐") << "Bm_qcjz" << "F_jz" << balances::CannotReadBalancesText();
        QTest::newRow("科目余额") << "F_jz_same_sub" << "F_jz_same_sub" << balances::CannotReadBalancesText();
        QTest::newRow("资金盘点") << "F_jz_pd" << "F_jz_pd" << balances::CannotReadBalancesText();
        QTest::newRow("盘点历史") << "pdmx" << "pdmx" << QStringLiteral("无法读取盘点历史！");
        QTest::newRow("科目余额's 明细") << "明细" << "F_jz_sub" << QStringLiteral("无法查询明细！");
    }
    void aWindowWhoseOpeningCannotReadTheSetIsNotShown()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        QFETCH(QString, what);
        BalanceWindowRun run;
        RegisterBalances();
        addTodaysExpenseAndCheck(run);
        // 明细 is opened from the list of 科目余额 with 现金 chosen, while the
        // other program holds the set.
        const bool detail = command == QStringLiteral("明细");
        QStringList listBefore, listAfter;
        std::optional<CountedLockWaits> waits;
        // Gives the command; opened is the handler of the window it opens.
        const auto give = [&](bool held, const ui::testing::ModalHandler &opened) {
            const auto press = [&](const std::function<void()> &click) {
                if (!held) {
                    click();
                    return;
                }
                pressWhileAnotherProgramHoldsTheSet(run, false, [&] {
                    waits.emplace();
                    click();
                    waits->stop();
                });
            };
            if (!detail) {
                if (opened)
                    ui::testing::queueModalHandler(opened);
                press([&] { RunCommand(command); });
                return;
            }
            ui::testing::queueModalHandler([&, opened](QDialog *d) {
                auto *list = d->findChild<QTreeWidget *>(QStringLiteral("Lvw_record"));
                auto *bar = d->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
                clickRow(list, rowNamed(list, QStringLiteral("现金")));
                listBefore = listRows(list);
                if (opened)
                    ui::testing::queueModalHandler(opened);
                press([&] { pressToolbar(bar, QStringLiteral("kmx")); });
                listAfter = listRows(list);
                QVERIFY(balances::SelectedItem(list));
            });
            RunCommand(QStringLiteral("F_jz_same_sub"));
        };

        give(true, {});
        QVERIFY(waits);
        QVERIFY2(shownTexts().size() == 1, qPrintable(shownTexts().join(QStringLiteral(" | "))));
        QVERIFY2(shownTexts().first().startsWith(what + QStringLiteral("\r\n") + lockCause() + QStringLiteral("\r\n")),
                 qPrintable(shownTexts().first()));
        QVERIFY2(waits->waitedOnce(), qPrintable(QString::number(waits->slept)));
        QCOMPARE(ui::testing::modalsRun(), detail ? QStringList{QStringLiteral("F_jz_same_sub")} : QStringList());
        QVERIFY(!ui::isBusyPointer());
        if (detail) {
            QVERIFY(!listBefore.isEmpty());
            QCOMPARE(listAfter, listBefore);
        }

        // The set free, the window opens with its rows.
        ui::testing::clearShown();
        ui::testing::modalsRun().clear();
        int rows = -1;
        give(false, [&](QDialog *d) {
            QCOMPARE(d->objectName(), window);
            rows = 0;
            for (QTreeWidget *list : d->findChildren<QTreeWidget *>())
                rows += list->topLevelItemCount();
            for (QTableView *grid : d->findChildren<QTableView *>())
                rows += grid->model() ? grid->model()->rowCount() : 0;
        });
        QVERIFY(ui::testing::modalsRun().contains(window));
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join(QStringLiteral(" | "))));
        QVERIFY(rows > 0);
    }

    // Between the list's reading and the save, another program renames or
    // deletes the row (a balance row, or the bank chosen): nothing is
    // written, the box says what was found, and the lists show the set as
    // it is now.
    void aRowAnotherProgramChangedIsNamedInTheRefusal_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("change"); // "renamed" or "deleted"
        for (const char *command : {"保存", "保存修改", "删除"})
            for (const char *change : {"renamed", "deleted"})
                QTest::addRow("%s, %s", command, change) << QString::fromUtf8(command) << QString::fromUtf8(change);
    }
    void aRowAnotherProgramChangedIsNamedInTheRefusal()
    {
        QFETCH(QString, command);
        QFETCH(QString, change);
        BalanceWindowRun run;
        const fixture::Bank &bank = run.u2.banks[0];
        F_jz w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        prepareCommand(w, command, bank.name);
        if (QTest::currentTestFailed())
            return;
        const QString other = QStringLiteral("别家银行");
        balances::testing::beforeTransaction([&] {
            db::Connection c = run.open();
            for (const QString table : {"myyh", "qcjz"}) {
                if (change == QStringLiteral("renamed"))
                    c.execute(QStringLiteral("update %1 set %2=? where id=? and userId=2")
                                  .arg(table, table == QLatin1String("myyh") ? "mc" : "project"),
                              {other, bank.id});
                else
                    c.execute(QStringLiteral("delete from %1 where id=? and userId=2").arg(table), {bank.id});
            }
        });
        const auto stored = [&run] {
            db::Connection c = run.open();
            return fixture::rowTexts(c.query(QStringLiteral("select * from qcjz order by userid,id")))
                   + fixture::rowTexts(c.query(QStringLiteral("select * from myyh order by id")));
        };
        ui::testing::queueAnswer(ui::Answer::Yes);
        if (command == QStringLiteral("保存"))
            pressToolbar(w.Toolbar1, QStringLiteral("ksave"));
        else
            QTest::mouseClick(command == QStringLiteral("删除") ? w.Cmd_delete : w.Cmd_edit, Qt::LeftButton);
        const QString kind = command == QStringLiteral("保存") ? QStringLiteral("科目") : QStringLiteral("银行");
        const QString expected = balances::RowNotAsShownText(kind, bank.name, change == "renamed" ? other : QString());
        QCOMPARE(shownTexts().last(), expected);
        QVERIFY(expected.contains(change == "renamed" ? QStringLiteral("已被其他程序改名为【别家银行】")
                                                      : QStringLiteral("已被其他程序删除")));
        QVERIFY(!shownTexts().contains(posting::SetReplacedText()));
        QCOMPARE(int(shownMessages().last().icon), int(ui::Icon::Warning));
        // Nothing of the user's was written over the other's change.
        balances::testing::beforeTransaction({});
        const QStringList now = stored();
        QVERIFY(!now.join('\n').contains(QStringLiteral("新银行")));
        QVERIFY(!now.join('\n').contains(QStringLiteral("|77.0|")));
        QVERIFY(!rowNamed(w.Lvw_record, bank.name));
        QVERIFY(!rowNamed(w.Lvw_yh, bank.name));
        QCOMPARE(bool(rowNamed(w.Lvw_record, other)), change == QStringLiteral("renamed"));
    }

    // A row another program renamed is refused (保存 of its opening amount,
    // 保存修改 and 删除 of the bank, the hidden 删除 of a balance row), and
    // the lists are read again while the other program holds the set, or
    // with the bank table gone: the refusal is the one box, shown over both
    // lists without rows under their headings; nothing is written.
    void aRefusalWhoseReadingFailsIsTheOneBox_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("held"); // else the bank table is gone
        for (const bool held : {true, false})
            for (const char *command : {"保存", "保存修改", "删除", "移除科目"})
                QTest::addRow("%s, %s", command, held ? "held" : "unreadable") << QString::fromUtf8(command) << held;
    }
    void aRefusalWhoseReadingFailsIsTheOneBox()
    {
        QFETCH(QString, command);
        QFETCH(bool, held);
        BalanceWindowRun run;
        const fixture::Bank &bank = run.u2.banks[0];
        const bool rowRemoved = command == QStringLiteral("移除科目");
        if (rowRemoved) {
            db::Connection c = run.open();
            c.execute(QStringLiteral("insert into qcjz(id,project,userid) values(802,'空科目',2)"));
        }
        const QString name = rowRemoved ? QStringLiteral("空科目") : bank.name;
        F_jz w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        prepareCommand(w, command, name);
        if (QTest::currentTestFailed())
            return;
        const QString other = QStringLiteral("别家银行");
        db::Connection otherProgram = run.open();
        const auto rename = [&] {
            otherProgram.execute(QStringLiteral("update qcjz set project=? where project=? and userId=2"), {other, name});
            otherProgram.execute(QStringLiteral("update myyh set mc=? where mc=? and userId=2"), {other, name});
        };
        const auto stored = [&run] {
            db::Connection c = run.open();
            return fixture::rowTexts(c.query(QStringLiteral("select * from qcjz order by userid,id")))
                   + fixture::rowTexts(c.query(QStringLiteral("select * from myyh order by id")));
        };
        QStringList changed;
        usercommand::testing::beforeReadingAgain([&] {
            changed = stored();
            if (held)
                otherProgram.execute(QStringLiteral("begin exclusive"));
            else
                otherProgram.execute(QStringLiteral("alter table myyh rename to myyh_away"));
        });
        const bool asks = command != QStringLiteral("保存");
        if (rowRemoved) {
            ui::testing::queueHandler([&](const ui::ShownMessage &) {
                rename();
                return ui::Answer::Yes;
            });
        } else {
            balances::testing::beforeTransaction(rename);
            if (asks)
                ui::testing::queueAnswer(ui::Answer::Yes);
        }
        bool listsEmptyUnderTheBox = false;
        ui::testing::queueHandler([&](const ui::ShownMessage &) {
            listsEmptyUnderTheBox = w.Lvw_record->topLevelItemCount() == 0 && w.Lvw_yh->topLevelItemCount() == 0;
            return ui::Answer::Ok;
        });
        CountedLockWaits waits;
        if (rowRemoved)
            w.Toolbar1_ButtonClick(QStringLiteral("kdelete")); // a button the window does not show
        else if (command == QStringLiteral("保存"))
            pressToolbar(w.Toolbar1, QStringLiteral("ksave"));
        else
            QTest::mouseClick(command == QStringLiteral("删除") ? w.Cmd_delete : w.Cmd_edit, Qt::LeftButton);
        waits.stop();
        usercommand::testing::beforeReadingAgain({});
        if (otherProgram.inTransaction())
            otherProgram.execute(QStringLiteral("rollback"));
        if (!held && !changed.isEmpty())
            otherProgram.execute(QStringLiteral("alter table myyh_away rename to myyh"));

        const QString kind = command == QStringLiteral("保存") || rowRemoved ? QStringLiteral("科目") : QStringLiteral("银行");
        QVERIFY2(shownTexts().size() == (asks ? 2 : 1), qPrintable(shownTexts().join(QStringLiteral(" | "))));
        QCOMPARE(shownTexts().last(), balances::RowNotAsShownText(kind, name, other));
        QCOMPARE(int(shownMessages().last().icon), int(ui::Icon::Warning));
        QVERIFY(listsEmptyUnderTheBox);
        QCOMPARE(w.Lvw_record->topLevelItemCount(), 0);
        QCOMPARE(w.Lvw_yh->topLevelItemCount(), 0);
        QCOMPARE(headings(w.Lvw_record), kBalanceHeadings);
        QCOMPARE(headings(w.Lvw_yh), (QStringList{QStringLiteral("银行"), QStringLiteral("帐号"), QStringLiteral("备注")}));
        if (held)
            QVERIFY(waits.waitedOnce());
        QVERIFY(!changed.isEmpty());
        QCOMPARE(stored(), changed);
        QVERIFY(!ui::isBusyPointer());
    }

    // Another file has come in the set's place since the window read it
    // (the set restored by another program), and the row shown carries
    // another name there: the box keeps the words of a replaced set.
    void aReplacedSetKeepsTheReplacedWords()
    {
        BalanceWindowRun run;
        const fixture::Bank &bank = run.u2.banks[0];
        const QString live = run.folder.accountSetPath();
        const QString older = run.folder.path(QStringLiteral("older.dll"));
        CopyAccountSetFile(live, older, DatabasePassword());
        {
            db::Connection c;
            c.open(older, DatabasePassword());
            c.execute(QStringLiteral("update qcjz set project='别家银行' where id=? and userId=2"), {bank.id});
        }
        F_jz w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        chooseBalanceRow(w, bank.name);
        typeOver(w.txt_qcje, QStringLiteral("77"));
        // Another program puts the older file in the set's place.
        QVERIFY(QFile::remove(live));
        QVERIFY(QFile::copy(older, live));
        pressToolbar(w.Toolbar1, QStringLiteral("ksave"));
        QCOMPARE(shownTexts().last(), posting::SetReplacedText());
        QVERIFY(rowNamed(w.Lvw_record, QStringLiteral("别家银行")));
    }
};

QTEST_MAIN(BalanceFailuresTest)
#include "test_balance_failures.moc"
