// The fund-check window with its cell editor, the history window and the
// detail window, driven through their controls.

#include "BalanceWindowFixture.h"
#include "../posting/OtherProgram.h"
#include "balances/F_jz_pd.h"
#include "balances/F_jz_sub.h"
#include "balances/pdmx.h"
#include "OutputFiles.h"
#include "platform/desktop/Desktop.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/DatePicker.h"
#include "platform/workbook/Workbook.h"

#include <QDir>
#include <QFile>

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableWidget>
#include <QToolBar>
#include <QtTest>

namespace {
int rowOf(QTableWidget *grid, const QString &project)
{
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->item(r, 0)->text() == project)
            return r;
    }
    return -1;
}

void clickCell(QTableWidget *grid, int row, int col)
{
    const QRect r = grid->visualRect(grid->model()->index(row, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// A row's cells as the view's model gives them.
QStringList gridRow(QTableView *grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        cells << grid->model()->index(row, c).data().toString();
    return cells;
}

// Every row, its cells joined by "|".
QStringList gridTexts(QTableView *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        rows << gridRow(grid, r).join('|');
    return rows;
}

int gridRows(QTableView *grid) { return grid->model()->rowCount(); }

// Shows the fund check and clicks cash's 实际结存金额 cell, as the user
// does: the cell editor opens over it with the focus, the balance shown
// (300.00) selected, so that typing replaces it. Cash's row in *cash.
void openAtCashCount(F_jz_pd &w, int *cash)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    *cash = rowOf(w.MSFlexGrid1, QStringLiteral("现金"));
    clickCell(w.MSFlexGrid1, *cash, 4);
    QCOMPARE(QApplication::focusWidget(), w.Txt_write);
    QCOMPARE(w.Txt_write->selectedText(), QStringLiteral("300.00"));
}
} // namespace

class FundCheckWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void editorOverColumnFourFillsTheCellAndTheSaveShowsNewBalances()
    {
        BalanceWindowRun run;
        F_jz_pd w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableWidget *grid = w.MSFlexGrid1;
        QCOMPARE(headings(grid), (QStringList{"科目", "期初金额", "结存金额", "备注", "实际结存金额", "说明"}));
        QCOMPARE(grid->rowCount(), 7);
        const int cash = rowOf(grid, QStringLiteral("现金"));
        QCOMPARE(gridRow(grid, cash), (QStringList{"现金", "300.00", "300.00", "", "300.00", ""}));

        // A click elsewhere leaves the editor hidden.
        clickCell(grid, cash, 2);
        QVERIFY(!w.Txt_write->isVisible());
        clickCell(grid, cash, 4);
        QVERIFY(w.Txt_write->isVisible());
        QCOMPARE(w.Txt_write->text(), QStringLiteral("300.00"));
        const QRect cell = grid->visualRect(grid->model()->index(cash, 4));
        const QRect cellInWindow(grid->viewport()->mapTo(&w, cell.topLeft()), cell.size());
        QVERIFY(cellInWindow.contains(w.Txt_write->geometry().center()));
        QCOMPARE(w.Txt_write->palette().color(QPalette::Text), QColor(255, 0, 0));
        w.Txt_write->selectAll();
        typeText(w.Txt_write, QStringLiteral("250"));
        QCOMPARE(grid->item(cash, 4)->text(), QStringLiteral("250"));
        clickCell(grid, cash, 5);
        typeText(w.Txt_write, QStringLiteral("点过'了"));
        QCOMPARE(grid->item(cash, 5)->text(), QStringLiteral("点过'了"));
        clickCell(grid, cash, 0);
        QVERIFY(!w.Txt_write->isVisible());

        w.Toolbar1_ButtonClick(QStringLiteral("ksave"));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("盘点完毕!")});
        QCOMPARE(int(shownMessages().last().icon), int(ui::Exclamation));
        // The grid shows the balances now in the book.
        const int after = rowOf(grid, QStringLiteral("现金"));
        QCOMPARE(grid->item(after, 2)->text(), QStringLiteral("250.00"));
        QCOMPARE(grid->item(after, 4)->text(), QStringLiteral("250.00"));
        QCOMPARE(grid->item(after, 5)->text(), QString());
        QVERIFY(grid->item(after, 3)->text().startsWith(QStringLiteral("调整日期：")));
        db::Connection c = run.open();
        QCOMPARE(c.scalar("select count(*) from qcjz_盘点 where userid=2").toInt(), 1);
        QCOMPARE(c.scalar("select new_bz from qcjz_盘点 where userid=2").toString(), QStringLiteral("点过'了"));

        // Saving again without changes writes nothing more.
        ui::testing::clearShown();
        w.Toolbar1_ButtonClick(QStringLiteral("ksave"));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("盘点完毕!")});
        QCOMPARE(c.scalar("select count(*) from qcjz_盘点 where userid=2").toInt(), 1);
    }

    // The user empties cash's count with the Delete key in the cell editor
    // and presses 更新帐簿余额: an empty count is no amount (not 0), so the
    // check is refused with one box naming the row, nothing is written, and
    // the grid keeps the empty count beside the balance.
    void anEmptiedCountIsRefused()
    {
        BalanceWindowRun run;
        F_jz_pd w;
        int cash = -1;
        openAtCashCount(w, &cash);
        if (QTest::currentTestFailed())
            return;
        QTableWidget *grid = w.MSFlexGrid1;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QCOMPARE(grid->item(cash, 4)->text(), QString());
        db::Connection c = run.open();
        const auto stored = [&c] {
            return fixture::rowTexts(c.query(QStringLiteral("select * from qcjz order by userid,id")));
        };
        const QStringList before = stored();
        QAction *save = w.findChild<QAction *>(QStringLiteral("ksave"));
        QTest::mouseClick(w.Toolbar1->widgetForAction(save), Qt::LeftButton);

        QCOMPARE(shownTexts(), QStringList{QStringLiteral("请您输入科目【现金】的实际结存金额！")});
        QCOMPARE(int(shownMessages().last().icon), int(ui::Exclamation));
        QCOMPARE(stored(), before);
        QCOMPARE(c.scalar("select count(*) from qcjz_盘点").toInt(), 0);
        QCOMPARE(gridRow(grid, rowOf(grid, QStringLiteral("现金"))),
                 (QStringList{"现金", "300.00", "300.00", "", "", ""}));
    }

    // Another program holds the set (BEGIN EXCLUSIVE) while the user presses
    // 更新帐簿余额 over a count of 250: the one failure shows one box, which
    // names the lock; nothing is written and the count stays as typed. With
    // idle handles in the pool, and with none, so that reopening the shared
    // connection fails as it opens.
    void aLockedSetShowsOneBox_data()
    {
        QTest::addColumn<bool>("noIdleHandle");
        QTest::newRow("idle handles") << false;
        QTest::newRow("no idle handle") << true;
    }
    void aLockedSetShowsOneBox()
    {
        QFETCH(bool, noIdleHandle);
        BalanceWindowRun run;
        const auto restoreTimeout = qScopeGuard([timeout = db::busyTimeoutMs()] { db::setBusyTimeoutMs(timeout); });
        db::setBusyTimeoutMs(50);
        F_jz_pd w;
        int cash = -1;
        openAtCashCount(w, &cash);
        if (QTest::currentTestFailed())
            return;
        QTableWidget *grid = w.MSFlexGrid1;
        typeText(QApplication::focusWidget(), QStringLiteral("250"));
        const QStringList shown = gridTexts(grid);
        const auto stored = [&run] {
            db::Connection c = run.open();
            return fixture::rowTexts(c.query(QStringLiteral("select * from qcjz order by userid,id")))
                   + fixture::rowTexts(c.query(QStringLiteral("select * from qcjz_盘点")));
        };
        const QStringList before = stored();

        QAction *save = w.findChild<QAction *>(QStringLiteral("ksave"));
        pressWhileAnotherProgramHoldsTheSet(
            run, noIdleHandle, [&] { QTest::mouseClick(w.Toolbar1->widgetForAction(save), Qt::LeftButton); });

        QVERIFY2(shownTexts().size() == 1, qPrintable(shownTexts().join(QStringLiteral(" | "))));
        QVERIFY2(shownTexts().first().contains(QStringLiteral("\r\n") + db::causeText(5) + QStringLiteral("\r\n")),
                 qPrintable(shownTexts().first()));
        QVERIFY2(shownTexts().first().endsWith(QStringLiteral("database is locked")), qPrintable(shownTexts().first()));
        QCOMPARE(stored(), before);
        QCOMPARE(gridTexts(grid), shown);
    }

    // The user counts 250 in cash while another program posts a cash expense
    // of 30: 更新帐簿余额 is refused and writes nothing, and the book cell
    // shows the balance the set holds beside the count as typed. Saved again,
    // the count replaces that balance.
    void aBookMovedByAnotherProgramStopsTheCheck()
    {
        BalanceWindowRun run;
        F_jz_pd w;
        int cash = -1;
        openAtCashCount(w, &cash);
        if (QTest::currentTestFailed())
            return;
        QTableWidget *grid = w.MSFlexGrid1;
        typeText(QApplication::focusWidget(), QStringLiteral("250"));
        QVERIFY(runOther({QStringLiteral("post-one"), run.folder.accountSetPath(), QStringLiteral("2"),
                          QString::number(run.u2.leaves[QStringLiteral("expense")].id), QStringLiteral("30"),
                          QStringLiteral("午饭")}));
        QAction *save = w.findChild<QAction *>(QStringLiteral("ksave"));
        QTest::mouseClick(w.Toolbar1->widgetForAction(save), Qt::LeftButton);

        QCOMPARE(shownTexts(), QStringList{QStringLiteral("您好！以下科目的结存金额在盘点期间已经变动，本次盘点没有保存：\r\n"
                                                          "【现金】现为 270.00\r\n请您核对实际结存金额后重新保存！")});
        QCOMPARE(int(shownMessages().last().icon), int(ui::Icon::Information));
        QCOMPARE(gridRow(grid, cash), (QStringList{"现金", "300.00", "270.00", "", "250", ""}));
        db::Connection c = run.open();
        QCOMPARE(c.scalar("select jcje from qcjz where id=0 and userid=2").toDouble(), 270.0);
        QCOMPARE(c.scalar("select count(*) from qcjz_盘点").toInt(), 0);

        ui::testing::clearShown();
        QTest::mouseClick(w.Toolbar1->widgetForAction(save), Qt::LeftButton);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("盘点完毕!")});
        QCOMPARE(c.scalar("select jcje from qcjz where id=0 and userid=2").toDouble(), 250.0);
        QCOMPARE(c.query("select jcje,jcje_new from qcjz_盘点 where userid=2").rows(),
                 (QList<QVariantList>{{270.0, 250.0}}));
    }

    // The user counts 250 in cash and notes the first bank as counted, its
    // count left as shown. Meanwhile another program moves 40 from cash into
    // that bank, posts a cash expense of 5 and opens a bank account. The
    // check is refused, and every row shows what the set holds, not only
    // the one refused: the bank at 1040.00 with its count following its
    // balance (a count left as shown is no count of the user's) and the note
    // kept, the new account, and cash at 255.00 beside the 250 typed. Saved
    // again, the count replaces cash's balance and the bank keeps the
    // movement.
    void aRefusedCheckShowsEveryRowAsTheSetHoldsIt()
    {
        BalanceWindowRun run;
        F_jz_pd w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTableWidget *grid = w.MSFlexGrid1;
        const fixture::Bank &bank = run.u2.banks[0];
        const int cash = rowOf(grid, QStringLiteral("现金"));
        const int bankRow = rowOf(grid, bank.name);
        QCOMPARE(gridRow(grid, bankRow), (QStringList{bank.name, "1000.00", "1000.00", "", "1000.00", ""}));
        clickCell(grid, cash, 4);
        QCOMPARE(QApplication::focusWidget(), w.Txt_write);
        typeText(QApplication::focusWidget(), QStringLiteral("250"));
        clickCell(grid, bankRow, 5);
        QCOMPARE(QApplication::focusWidget(), w.Txt_write);
        typeText(QApplication::focusWidget(), QStringLiteral("点过"));
        const QString path = run.folder.accountSetPath();
        QVERIFY(runOther({QStringLiteral("post-one"), path, QStringLiteral("2"),
                          QString::number(run.u2.leaves[QStringLiteral("deposit")].id), QStringLiteral("40"),
                          QStringLiteral("转存")}));
        QVERIFY(runOther({QStringLiteral("post-one"), path, QStringLiteral("2"),
                          QString::number(run.u2.leaves[QStringLiteral("expense")].id), QStringLiteral("5"),
                          QStringLiteral("午饭")}));
        run.open().execute("insert into qcjz(id,project,qcje,jcje,userid) values(990,'新开行',0,0,2)");
        QAction *save = w.findChild<QAction *>(QStringLiteral("ksave"));
        QTest::mouseClick(w.Toolbar1->widgetForAction(save), Qt::LeftButton);

        QCOMPARE(shownTexts(), QStringList{QStringLiteral("您好！以下科目的结存金额在盘点期间已经变动，本次盘点没有保存：\r\n"
                                                          "【现金】现为 255.00\r\n请您核对实际结存金额后重新保存！")});
        QVERIFY(!w.Txt_write->isVisible());
        QStringList expected;
        {
            F_jz_pd fresh;
            for (int r = 0; r < fresh.MSFlexGrid1->rowCount(); ++r) {
                QStringList cells = gridRow(fresh.MSFlexGrid1, r);
                if (cells[0] == QStringLiteral("现金"))
                    cells[4] = QStringLiteral("250");
                if (cells[0] == bank.name)
                    cells[5] = QStringLiteral("点过");
                expected << cells.join('|');
            }
        }
        const QStringList shown = gridTexts(grid);
        QCOMPARE(shown, expected);
        QVERIFY2(shown.contains(QStringLiteral("现金|300.00|255.00||250|")), qPrintable(shown.join('\n')));
        QVERIFY2(shown.contains(bank.name + QStringLiteral("|1000.00|1040.00||1040.00|点过")), qPrintable(shown.join('\n')));
        QVERIFY2(shown.contains(QStringLiteral("新开行|0.00|0.00||0.00|")), qPrintable(shown.join('\n')));

        ui::testing::clearShown();
        QTest::mouseClick(w.Toolbar1->widgetForAction(save), Qt::LeftButton);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("盘点完毕!")});
        db::Connection c = run.open();
        QCOMPARE(c.scalar("select jcje from qcjz where id=0 and userid=2").toDouble(), 250.0);
        QCOMPARE(c.scalar("select jcje from qcjz where id=? and userid=2", {bank.id}).toDouble(), 1040.0);
        QCOMPARE(c.query("select project,jcje,jcje_new from qcjz_盘点 where userid=2").rows(),
                 (QList<QVariantList>{{QStringLiteral("现金"), 255.0, 250.0}}));
    }

    // The user clicks cash's count: the editor opens over it. He then Tabs
    // into the grid and moves its current cell with an arrow key (down to
    // the next row's count, or left to cash's remark), clicks back into the
    // editor, still over cash's count, and types 250 over it: the count
    // goes to cash's count, the cell the editor stands over, and to no other
    // cell; 更新帐簿余额 adjusts cash alone.
    void theEditorWritesTheCellItStandsOver_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Down") << int(Qt::Key_Down);
        QTest::newRow("Left") << int(Qt::Key_Left);
    }
    void theEditorWritesTheCellItStandsOver()
    {
        QFETCH(int, key);
        BalanceWindowRun run;
        F_jz_pd w;
        w.show();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTableWidget *grid = w.MSFlexGrid1;
        const QStringList shown = gridTexts(grid);
        const int cash = rowOf(grid, QStringLiteral("现金"));
        clickCell(grid, cash, 4);
        QCOMPARE(QApplication::focusWidget(), w.Txt_write);
        for (int i = 0; i < 10 && QApplication::focusWidget() != grid; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), grid);
        QTest::keyClick(grid, Qt::Key(key));
        QVERIFY(grid->currentRow() != cash || grid->currentColumn() != 4);
        QVERIFY(w.Txt_write->isVisible());

        QTest::mouseClick(w.Txt_write, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w.Txt_write);
        QTest::keyClick(w.Txt_write, Qt::Key_A, Qt::ControlModifier);
        typeText(w.Txt_write, QStringLiteral("250"));
        QStringList expected = shown;
        expected[cash] = QStringLiteral("现金|300.00|300.00||250|");
        QCOMPARE(gridTexts(grid), expected);

        QTest::mouseClick(w.Toolbar1->widgetForAction(w.findChild<QAction *>(QStringLiteral("ksave"))),
                          Qt::LeftButton);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("盘点完毕!")});
        db::Connection c = run.open();
        QCOMPARE(c.query("select project,jcje,jcje_new,new_bz from qcjz_盘点 where userid=2").rows(),
                 (QList<QVariantList>{{QStringLiteral("现金"), 300.0, 250.0, QString()}}));
    }

    void historyListsTheRangeWithSurplusAndShortfall()
    {
        BalanceWindowRun run;
        db::Connection c = run.open();
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        c.execute("insert into qcjz_盘点(project,qcje,jcje,jcje_new,bz,userid,rq_time,new_bz) values"
                  "('现金',0,10.4,10,'',2,?,'a'),('乙行',0,5,7.5,'',2,?,'b'),('现金',0,1,2,'',3,?,'c'),"
                  "('现金',0,1,2,'',2,'2001-01-01  00:00:00','old')",
                  {today + "  10:00:00", today + "  10:00:00", today + "  10:00:00"});
        pdmx w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("【科目资金盘点历史】查看"));
        QCOMPARE(w.DTp_from->date().day(), 1);
        QCOMPARE(w.DTP_to->date(), QDate::currentDate());
        QCOMPARE(headings(w.DataGrid1), (QStringList{"科目", "帐簿余额", "实际余额", "盘盈", "盘亏", "盘点日期", "备注"}));
        QStringList rows;
        for (int r = 0; r < gridRows(w.DataGrid1); ++r)
            rows << gridRow(w.DataGrid1, r).join('|');
        std::sort(rows.begin(), rows.end());
        QCOMPARE(rows, (QStringList{"乙行|5|7.5|2.50||" + today + "  10:00:00|b", "现金|10.4|10||0.40|" + today + "  10:00:00|a"}));
        // 刷新 with the dates now chosen: the old check only.
        w.DTp_from->setDate(QDate(2001, 1, 1));
        w.DTP_to->setDate(QDate(2001, 1, 1));
        w.Toolbar2_ButtonClick(QStringLiteral("kfind"));
        QCOMPARE(gridRows(w.DataGrid1), 1);
        QCOMPARE(gridRow(w.DataGrid1, 0).at(6), QStringLiteral("old"));
        QVERIFY(shownTexts().isEmpty());
    }

    // The shared connection gone (an earlier failure closed it): the
    // history and the fund check open it again as they open; with the set's
    // file gone too, each says so in one box with the file's own cause.
    void withoutTheSharedConnectionTheWindowsOpenItAgain_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("fileGone");
        for (const char *window : {"pdmx", "F_jz_pd"}) {
            QTest::addRow("%s, file there", window) << window << false;
            QTest::addRow("%s, file gone", window) << window << true;
        }
    }
    void withoutTheSharedConnectionTheWindowsOpenItAgain()
    {
        QFETCH(QString, window);
        QFETCH(bool, fileGone);
        BalanceWindowRun run;
        run.open().execute("insert into qcjz_盘点(project,qcje,jcje,jcje_new,bz,userid,rq_time,new_bz) "
                           "values('现金',0,10.4,10,'',2,?,'a')",
                           {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + "  10:00:00"});
        SharedConnection.reset();
        if (fileGone) {
            db::pool::closeFile(run.folder.accountSetPath());
            QVERIFY(QFile::remove(run.folder.accountSetPath()));
        }
        std::unique_ptr<QWidget> w;
        std::function<int()> rows;
        if (window == QLatin1String("pdmx")) {
            auto *history = new pdmx;
            w.reset(history);
            rows = [history] { return history->DataGrid1->rowCount(); };
        } else {
            auto *check = new F_jz_pd;
            w.reset(check);
            rows = [check] { return check->MSFlexGrid1->rowCount(); };
        }
        if (!fileGone) {
            QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
            QVERIFY(rows() > 0);
            return;
        }
        QVERIFY2(shownTexts().size() == 1, qPrintable(shownTexts().join(QStringLiteral(" | "))));
        QVERIFY2(shownTexts()[0].contains(db::causeText(14 /* SQLITE_CANTOPEN */, true)), qPrintable(shownTexts()[0]));
        QCOMPARE(rows(), 0);
        QVERIFY(!ui::isBusyPointer());
    }

    void detailListsTheRowsOfTheRangeAndRefreshes()
    {
        BalanceWindowRun run;
        {
            db::Connection c = run.open();
            const auto &bank = run.u2.banks[0];
            const QDate today = QDate::currentDate();
            const QString first = QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy-MM-dd"));
            const QString before = QDate(today.year(), today.month(), 1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
            c.execute("insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid,systembz,ifvisible) values"
                      "(1,?,'银行存款',?,?,12.5,'本月',2,'',0),(2,?,'银行存款',?,?,3,'上月',2,'',0)",
                      {first, bank.id, bank.deposit.id, before, bank.id, bank.withdrawal.id});
        }
        F_jz_sub w;
        w.proId = QString::number(run.u2.banks[0].id);
        w.Pproject_f_jz_sub = QStringLiteral(" ") + run.u2.banks[0].name;
        w.show();
        QCOMPARE(w.Lbl_KM->text(), run.u2.banks[0].name);
        QCOMPARE(headings(w.DataGrid1), (QStringList{"发生日期", "科目", "金额", "备注", "关联银行", "关联方向", "系统说明"}));
        QCOMPARE(gridRows(w.DataGrid1), 1);
        QCOMPARE(gridRow(w.DataGrid1, 0).mid(1, 3), (QStringList{"存款", "12.50", "本月"}));
        QCOMPARE(w.DataGrid1->columnWidth(2), 1300 / 15);
        w.DTP_from->setDate(w.DTP_from->date().addMonths(-1));
        w.Toolbar2_ButtonClick(QStringLiteral("kfind"));
        QCOMPARE(gridRows(w.DataGrid1), 2);
        QCOMPARE(gridRow(w.DataGrid1, 0).at(1), QStringLiteral("取款"));
        // From after to: no rows, no message.
        w.DTP_from->setDate(w.DTP_to->date().addDays(1));
        w.Toolbar2_ButtonClick(QStringLiteral("kfind"));
        QCOMPARE(gridRows(w.DataGrid1), 0);
        QVERIFY(shownTexts().isEmpty());
    }

    void exportWritesTheQueryWithItsAliasesFirst()
    {
        BalanceWindowRun run;
        const QString out = run.folder.path(QStringLiteral("tmp"));
        QDir().mkpath(out);
        workbook::setOutputFolder(out);
        desktop::testing::startRecording();
        desktop::testing::requests().clear();
        {
            db::Connection c = run.open();
            c.execute("insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid) values"
                      "(1,?,'投资',?,?,40,'本月投资',2)",
                      {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                       run.u2.leaves[QStringLiteral("increase")].parentId, run.u2.leaves[QStringLiteral("increase")].id});
        }
        F_jz_sub w;
        w.proId = QStringLiteral("1");
        w.Pproject_f_jz_sub = QStringLiteral("投资");
        w.show();
        QCOMPARE(gridRows(w.DataGrid1), 1);
        w.Toolbar2_ButtonClick(QStringLiteral("kexcel"));
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        const QStringList files = QDir(out).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString file = QDir(out).filePath(files[0]);
        QCOMPARE(desktop::testing::requests().size(), 1);
        QCOMPARE(desktop::testing::requests()[0].target, file);
        const output::Sheet sheet = output::readSheet(file);
        QStringList first;
        for (int c = 1; c <= 7; ++c)
            first << sheet.cells.value(output::cellRef(1, c)).value;
        QCOMPARE(first, (QStringList{"发生日期", "科目", "金额", "备注", "关联银行", "关联方向", "系统说明"}));
        QCOMPARE(sheet.cells.value("D2").value, QStringLiteral("本月投资"));
        // The amount is a number shown with two decimals.
        QVERIFY(sheet.isAmount("C2"));
        QCOMPARE(sheet.cells.value("C2").value.toDouble(), 40.0);
        QCOMPARE(sheet.styleOf("A2").numberFormat, QStringLiteral("General"));
        QVERIFY(!sheet.cells.contains("A3"));

        // An empty range: the box alone, no workbook.
        w.DTP_from->setDate(QDate(2001, 1, 1));
        w.DTP_to->setDate(QDate(2001, 1, 2));
        w.Toolbar2_ButtonClick(QStringLiteral("kfind"));
        w.Toolbar2_ButtonClick(QStringLiteral("kexcel"));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("没有记录!")});
        QCOMPARE(QDir(out).entryList({QStringLiteral("*.xlsx")}, QDir::Files).size(), 1);
        QCOMPARE(desktop::testing::requests().size(), 1);
        workbook::setOutputFolder(QString());
        desktop::testing::stopRecording();
    }

    void cashDetailHasItsOwnColumns()
    {
        BalanceWindowRun run;
        F_jz_sub w;
        w.proId = QStringLiteral("0");
        w.Pproject_f_jz_sub = QStringLiteral("现金");
        w.show();
        QCOMPARE(headings(w.DataGrid1), (QStringList{"发生日期", "科目", "金额", "备注", "系统说明"}));
        QCOMPARE(w.DataGrid1->columnWidth(3), 4000 / 15);
        w.close();
        QVERIFY(w.Pproject_f_jz_sub.isEmpty());
        QCOMPARE(w.proId, QStringLiteral("0"));
    }
};

QTEST_MAIN(FundCheckWindowsTest)
#include "test_fundcheck_windows.moc"
