// The boxes of the balance windows' commands (a question, the outcome, the
// desktop's word on an exported workbook) wait for the user under the normal
// pointer: a question comes before the command's work, an outcome after it.

#include "BalanceWindowFixture.h"
#include "balances/F_jz.h"
#include "balances/F_jz_pd.h"
#include "balances/F_jz_sub.h"
#include "platform/desktop/Desktop.h"
#include "platform/ui/BusyPointer.h"
#include "platform/workbook/Workbook.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QtTest>

namespace {

// Each box's text and the pointer it showed under ("busy" or "normal"),
// answering questions Yes.
struct BoxPointers {
    // One entry per box handled, in the order shown: the box's text followed by " [busy]" or "
    // [normal]". Comparing whole lists then checks texts, order and pointer at once.
    QStringList seen;
    // Queues one handler per expected box. Call it only after the setup steps, so boxes shown
    // during setup are not answered by these handlers.
    void expect(int boxes)
    {
        for (int i = 0; i < boxes; ++i)
            ui::testing::queueHandler([this](const ui::ShownMessage &m) {
                // A box counts as busy if the application's own busy pointer is on or any Qt
                // override cursor is set, so either kind of leftover pointer fails the row.
                const bool busy = ui::isBusyPointer() || QApplication::overrideCursor();
                seen << m.text + (busy ? QStringLiteral(" [busy]") : QStringLiteral(" [normal]"));
                // Answering Yes lets a question's command go on to its work and its outcome box;
                // any other box is closed with Ok.
                return m.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
            });
    }
};

// Clicks the toolbar button that shows the action with this object name, as a user would, instead
// of triggering the action. The action must exist and sit directly in a QToolBar, or a null
// pointer is dereferenced.
void pressTool(QWidget *w, const QString &key)
{
    QAction *a = w->findChild<QAction *>(key);
    auto *bar = qobject_cast<QToolBar *>(a->parent());
    QTest::mouseClick(bar->widgetForAction(a), Qt::LeftButton);
}


} // namespace

class BalanceBoxesTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after each row: drops handlers a row queued but never used, resets the workbook output
    // folder and stops the desktop recording the export row started, so no row leaks into the
    // next.
    void cleanup()
    {
        ui::testing::clearModalHandlers();
        workbook::setOutputFolder(QString());
        desktop::testing::stopRecording();
    }

    // Each row names the command and the boxes expected, in order. For the export row only the
    // list's size, one, is used; that branch checks the text itself and returns early.
    void everyBoxShowsTheNormalPointer_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("bank 删除") << "bank delete"
                                 << QStringList{"银行【华夏二行】将被删除! \r\n\r\n是否继续？ [normal]"};
        QTest::newRow("bank 保存修改")
            << "bank rename"
            << QStringList{"【华夏二行】将被修改成【华夏三行】\r\n是否继续？ [normal]", "修改完毕！ [normal]"};
        QTest::newRow("a balance row's 删除") << "row delete"
                                           << QStringList{"科目【空科目】将被移除！是否继续？ [normal]"};
        QTest::newRow("资金盘点 保存") << "fund check" << QStringList{"盘点完毕! [normal]"};
        QTest::newRow("明细 导出, no program opens it") << "detail export" << QStringList{"not opened"};
    }
    void everyBoxShowsTheNormalPointer()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, boxes);
        BalanceWindowRun run;
        BoxPointers pointers;
        // Both bank rows first add 华夏二行 and select it. The handlers are queued only afterwards, so
        // the add itself must show no box at all.
        if (command.startsWith(QLatin1String("bank"))) {
            F_jz w;
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            typeBankName(w, QStringLiteral("华夏二行"));
            QTest::mouseClick(w.Cmd_add, Qt::LeftButton);
            QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
            clickRow(w.Lvw_yh, rowNamed(w.Lvw_yh, QStringLiteral("华夏二行")));
            pointers.expect(boxes.size());
            if (command == QLatin1String("bank rename")) {
                typeBankName(w, QStringLiteral("华夏三行"));
                QTest::mouseClick(w.Cmd_edit, Qt::LeftButton);
            } else {
                QTest::mouseClick(w.Cmd_delete, Qt::LeftButton);
            }
            // Whether renamed or deleted, no bank of that name is left in the set.
            db::Connection c = run.open();
            QCOMPARE(c.scalar("select count(*) from myyh where mc='华夏二行'").toInt(), 0);
        } else if (command == QLatin1String("row delete")) {
            // The balance row is written before the window opens, so the window's list shows it.
            run.open().execute("insert into qcjz(id,project,userid) values(802,'空科目',2)");
            F_jz w;
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            clickRow(w.Lvw_record, rowNamed(w.Lvw_record, QStringLiteral("空科目")));
            pointers.expect(boxes.size());
            // The toolbar slot is called with the action key directly rather than through a click.
            w.Toolbar1_ButtonClick(QStringLiteral("kdelete"));
            QVERIFY(!rowNamed(w.Lvw_record, QStringLiteral("空科目")));
        } else if (command == QLatin1String("fund check")) {
            F_jz_pd w;
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QTableWidget *grid = w.MSFlexGrid1;
            // A click on the cell of row 0, column 4 gives the focus to its editor, which then
            // receives the typed 100.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 4)).center());
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100"));
            pointers.expect(boxes.size());
            pressTool(&w, QStringLiteral("ksave"));
        } else {
            // The workbook goes to a folder inside the run's folder. The desktop recorder is told
            // to answer false, so the export ends with the box saying no program could open the
            // file.
            const QString out = run.folder.path(QStringLiteral("out"));
            QDir().mkpath(out);
            workbook::setOutputFolder(out);
            desktop::testing::startRecording();
            desktop::testing::setAnswer(false);
            F_jz_sub w;
            w.proId = QStringLiteral("0");
            w.Pproject_f_jz_sub = QStringLiteral("现金");
            w.show();
            const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
            // The entry is dated today and uses user 2's expense leaf and its parent, so the find
            // has a row to show and the export has something to write; the row count below checks
            // that.
            run.open().execute("insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid,systembz,glyh) "
                               "values(901,?,'支出',?,?,12.5,'午饭',2,'','')",
                               {today, run.u2.leaves[QStringLiteral("expense")].parentId,
                                run.u2.leaves[QStringLiteral("expense")].id});
            pressTool(&w, QStringLiteral("kfind"));
            QVERIFY(w.DataGrid1->model()->rowCount() > 0);
            pointers.expect(boxes.size());
            pressTool(&w, QStringLiteral("kexcel"));
            QCOMPARE(pointers.seen.size(), 1);
            QVERIFY2(pointers.seen[0].contains(QStringLiteral("但没有找到可以打开它的程序。")), qPrintable(pointers.seen[0]));
            QVERIFY2(pointers.seen[0].endsWith(QStringLiteral(" [normal]")), qPrintable(pointers.seen[0]));
            QVERIFY(!ui::isBusyPointer());
            // The comparison with the row's list is skipped here; only a part of this box's text
            // and its pointer were checked above.
            return;
        }
        // Comparing whole lists also proves the order: a question before the work, an outcome
        // after it.
        QCOMPARE(pointers.seen, boxes);
        // The pointer must not stay busy once the command has ended.
        QVERIFY(!ui::isBusyPointer());
    }
};

QTEST_MAIN(BalanceBoxesTest)
#include "test_balance_boxes.moc"
