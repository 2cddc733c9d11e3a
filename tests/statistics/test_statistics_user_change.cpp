// A change of user (更换用户) with the three statistics windows open: they
// stay open, show nothing of the previous user, and compute for the new user
// at the next query.

#include "StatisticsWindowFixture.h"

#include <QtTest>

using namespace statwin;

// Each test builds its own Run and closes it on return; cleanup only drops the modal handlers
// still queued.
class StatisticsUserChangeTest : public QObject {
    Q_OBJECT

    static void changeUser(MDIForm1 *main, const QString &user, const QString &password)
    {
        // Queued before the menu command, so it is waiting when the login dialog opens inside
        // runMenuCommand.
        ui::testing::queueModalHandler([=](QDialog *login) { typeLogin(login, user, password); });
        main->runMenuCommand(QStringLiteral("AX001exchange_user"));
        // Deletes the objects the change handed to deleteLater, so the checks see the windows as
        // they stand after it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Every text the list shows, its headers included.
    static QStringList listTexts(const QTreeWidget *list)
    {
        // Header texts first, then each row's texts over every column.
        QStringList t;
        for (int c = 0; c < list->columnCount(); ++c)
            t << list->headerItem()->text(c);
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            t << rowTexts(list->topLevelItem(r), list->columnCount());
        return t;
    }

private slots:
    void cleanup() { ui::testing::clearModalHandlers(); }

    void theWindowsStayOpenAndEmpty()
    {
        Run run;
        auto *daily = run.open<F_tj>(QStringLiteral("Bm_everyday"), QStringLiteral("F_tj"));
        auto *summary = run.open<F_count_all>(QStringLiteral("Bm_count"), QStringLiteral("F_count_all"));
        auto *monthly = run.open<F_showpicdata>(QStringLiteral("Bm_chart"), QStringLiteral("F_showpicdata"));
        QVERIFY(daily && summary && monthly);
        auto *dailyList = daily->findChild<QTreeWidget *>(QStringLiteral("Lvw_record"));
        auto *pane = daily->findChild<QTreeWidget *>(QStringLiteral("Lvw_mx"));
        auto *summaryList = summary->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        auto *monthList = monthly->findChild<QTreeWidget *>(QStringLiteral("Lvw1"));
        auto *chartView = monthly->findChild<QChartView *>(QStringLiteral("MSChart1"));

        // 王明's figures in all three.
        setPeriod(daily, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFrom, kTo);
        press(daily, QStringLiteral("kfind"));
        setPeriod(summary, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFrom, kTo);
        press(summary, QStringLiteral("kfind"));
        setPeriod(monthly, QStringLiteral("DTP_from"), QStringLiteral("DTP_to"), QDate(2023, 1, 1), QDate(2023, 1, 1));
        press(monthly, QStringLiteral("kfind"));
        QVERIFY(listTexts(dailyList).contains(QStringLiteral("招行【存款】")));
        QVERIFY(listTexts(dailyList).contains(QStringLiteral("1504.70")));
        QVERIFY(pane->topLevelItemCount() > 0);
        QVERIFY(summaryList->topLevelItemCount() > 0);
        QVERIFY(listTexts(monthList).contains(QStringLiteral("1504.70")));
        // The chart holds values before the change, so the zero after it is a real clearing.
        QVERIFY(chartValues(chartView->chart()) > 0);

        // The password "1" logs in 赵丽; CurrentUserName confirms the change went through.
        changeUser(run.main, QStringLiteral("赵丽"), QStringLiteral("1"));
        QCOMPARE(CurrentUserName, QStringLiteral("赵丽"));

        // Still open, and nothing of 王明's left: no rows, no bank columns,
        // no pane lines, no chart; the tables stand empty with the columns
        // every user has.
        QCOMPARE(run.main->childWindow(QStringLiteral("F_tj")), daily);
        QCOMPARE(run.main->childWindow(QStringLiteral("F_count_all")), summary);
        QCOMPARE(run.main->childWindow(QStringLiteral("F_showpicdata")), monthly);
        // Only the columns every user has remain, so 王明's bank column 招行【存款】 is gone with the
        // rows.
        QCOMPARE(listTexts(dailyList),
                 (QStringList{"日期", "支出", "收入", "借出", "归还我方", "欠我方", "借入", "归还对方", "欠对方",
                              "投资", "投资收益", "星期"}));
        QCOMPARE(paneLines(pane), kEmptyPaneLines);
        QVERIFY(!daily->findChild<QTableWidget *>(QStringLiteral("DataGrid1"))->isVisible());
        QCOMPARE(summaryList->topLevelItemCount(), 0);
        QCOMPARE(listTexts(monthList), (QStringList{"月份", "支出", "收入", "投资", "投资收益", "借入款", "归还对方",
                                                    "借出款", "归还我方"}));
        QCOMPARE(chartValues(chartView->chart()), 0);
        // None of the three keeps a finished computation from the previous user.
        QVERIFY(!daily->lastComputation().done);
        QVERIFY(!summary->lastComputation().done);
        QVERIFY(!monthly->lastComputation().done);

        // The next query computes for 赵丽, with her bank.
        press(daily, QStringLiteral("kfind"));
        QVERIFY(listTexts(dailyList).contains(QStringLiteral("工行【存款】")));
        QVERIFY(!listTexts(dailyList).contains(QStringLiteral("招行【存款】")));
        // 赵丽's id is 3, as set directly in kindsWithoutAmountsExportEmpty.
        QCOMPARE(daily->lastComputation().userId, 3);
        press(summary, QStringLiteral("kfind"));
        QVERIFY(summaryList->topLevelItemCount() > 0);
        QCOMPARE(summary->lastComputation().userName, QStringLiteral("赵丽"));
        press(monthly, QStringLiteral("kfind"));
        QVERIFY(monthList->topLevelItemCount() > 0);
        QVERIFY(!listTexts(monthList).contains(QStringLiteral("1504.70")));
        // The whole change and the three queries show no message box.
        QVERIFY2(ui::testing::shown().isEmpty(), qPrintable(::shownTexts().join('|')));
    }

    // A cancelled change keeps what is shown: the same user is still in.
    void aCancelledChangeKeepsTheFigures()
    {
        Run run;
        auto *summary = run.open<F_count_all>(QStringLiteral("Bm_count"), QStringLiteral("F_count_all"));
        auto *list = summary->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        setPeriod(summary, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFrom, kTo);
        press(summary, QStringLiteral("kfind"));
        const int rows = list->topLevelItemCount();
        QVERIFY(rows > 0);
        // Clicking the cancel label closes the login without a new user.
        ui::testing::queueModalHandler([](QDialog *login) {
            QTest::mouseClick(login->findChild<QLabel *>(QStringLiteral("lbl_cancel")), Qt::LeftButton);
        });
        run.main->runMenuCommand(QStringLiteral("AX001exchange_user"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(CurrentUserName, QStringLiteral("王明"));
        // Same row count as before and a computation still marked done: nothing was cleared.
        QCOMPARE(list->topLevelItemCount(), rows);
        QVERIFY(summary->lastComputation().done);
    }
};

QTEST_MAIN(StatisticsUserChangeTest)
#include "test_statistics_user_change.moc"
