// The main window reaches the balance windows: 期初建帐 from its menu and its
// toolbar, and the fund check and its history through their public
// procedures.

#include "../shell/ShellFixture.h"
#include "balances/Balances.h"

#include <QAction>
#include <QtTest>

// Starts a logged-in main window with the balance windows registered, then checks that the 期初建帐
// menu action and toolbar button each open the F_jz dialog, and that the two fund-check procedures
// open their own dialogs. Each test queues one title-recording handler per expected dialog before
// the call that opens it. It then compares the recorded dialog names and titles, and checks that
// no message box was shown.
class BalanceShellTest : public QObject {
    Q_OBJECT

    static MDIForm1 *start(ShellRun &)
    {
        RegisterBalances();
        MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
        // Clears the dialogs and messages left over from login, so that later comparisons see only
        // what each test itself triggers.
        ui::testing::modalsRun().clear();
        ui::testing::clearShown();
        return main;
    }

private slots:
    void openingBalancesFromMenuAndToolbar()
    {
        ShellRun run;
        MDIForm1 *main = start(run);
        QVERIFY(main);
        // Bm_qcjz must be wired here, or the trigger below would open nothing.
        QVERIFY(!main->unwiredCommands().contains(QStringLiteral("Bm_qcjz")));
        QStringList titles;
        const auto record = [&](QDialog *d) { titles << d->windowTitle(); };
        ui::testing::queueModalHandler(record);
        main->findChild<QAction *>(QStringLiteral("Bm_qcjz"))->trigger();
        ui::testing::queueModalHandler(record);
        main->Toolbar1_ButtonClick(QStringLiteral("k期初建帐"));
        QCOMPARE(ui::testing::modalsRun(), (QStringList{"F_jz", "F_jz"}));
        QCOMPARE(titles, (QStringList{"期初建帐 与 银行设置", "期初建帐 与 银行设置"}));
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        // No menu item opens the fund check.
        QVERIFY(!main->findChild<QAction *>(QStringLiteral("m_wypd")));
        QVERIFY(!main->findChild<QAction *>(QStringLiteral("m_pdsl")));
    }

    void fundCheckProceduresOpenTheirWindows()
    {
        ShellRun run;
        MDIForm1 *main = start(run);
        QVERIFY(main);
        QStringList titles;
        const auto record = [&](QDialog *d) { titles << d->windowTitle(); };
        ui::testing::queueModalHandler(record);
        // Called directly, because no menu action opens these windows.
        main->m_wypd_Click();
        ui::testing::queueModalHandler(record);
        main->m_pdsl_Click();
        QCOMPARE(ui::testing::modalsRun(), (QStringList{"F_jz_pd", "pdmx"}));
        QCOMPARE(titles, (QStringList{"资金盘点", "【科目资金盘点历史】查看"}));
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
    }
};

QTEST_MAIN(BalanceShellTest)
#include "test_balance_shell.moc"
