// The main window's commands: the toolbar's rights checks, the refusal of
// backup, restore and clearing while a child window is open, 数据清空, the
// window tabs, the exit through the skinned box, help, notepad and about.

#include "LockWaits.h"
#include "ShellFixture.h"
#include "startup/Commands.h"
#include "startup/ProgramIcon.h"
#include "controls/ImgOneLabel.h"
#include "controls/frmMsgBox.h"
#include "platform/ui/BusyPointer.h"

#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <optional>

namespace {
// The exact text of the box a toolbar command shows when the logged-in user lacks its right. It is
// compared whole, so a change in wording must be made here as well.
const QString kNoRight = QStringLiteral("您没有这个权限！请与超级用户联系");
// The refusal for backup and restore while a child window is open. The clearing refusal differs
// only in its last words, so its row spells it out separately.
const QString kRefusal = QStringLiteral("正在进行[记账]相关操作!不可备份!");

// Finds the QAction by object name among the main window's descendants and fires it. An unknown
// name gives a null pointer, so every key in the tables must match an action's object name
// exactly.
void trigger(MDIForm1 *main, const QString &name) { main->findChild<QAction *>(name)->trigger(); }

// Reads a one-value query as an int. The const_cast lets callers keep their connections const even
// though scalar is not a const member.
int count(const db::Connection &c, const QString &sql)
{
    return const_cast<db::Connection &>(c).scalar(sql).toInt();
}
} // namespace

// Every test slot builds its own ShellRun and logs in again, so the tests do not depend on the
// order in which they run.
class TestShellCommands : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs each slot ending in _data first, then runs the slot of the same name without the
    // suffix once per row it adds.
    void toolbarRefusesWithoutRight_data();
    void toolbarRefusesWithoutRight();
    void grantedButtonRunsItsCommand();
    void toolbarCommandErrorIsReported();
    void superUserRefusalCarriesHint();
    void backupRestoreAndClearRefusedWhileChildOpen_data();
    void backupRestoreAndClearRefusedWhileChildOpen();
    void restoreChecksRightBeforeChild();
    void dataClearAsksTwiceAndClearsAllUsers_data();
    void dataClearAsksTwiceAndClearsAllUsers();
    void failedClearingChangesNothing();
    void hiddenClearingTakesOnlyCurrentUser();
    void clearingAHeldSetAsksFirstThenWaitsOnceAndSaysSoOnce();
    void tabsFollowChildWindowsAndBringToFront();
    void exitYesClosesChildrenThenMain();
    void exitNoKeepsEverything();
    void frameCloseEndsWithoutQuestion();
    void queryMenuReplacesMenusWhileChildActive();
    void helpNotepadAndAbout();
    void userEditorOnlyForSuperOrCode_data();
    void userEditorOnlyForSuperOrCode();
    void userDialogsOnAHeldSetSayItOnceAndDoNotOpen_data();
    void userDialogsOnAHeldSetSayItOnceAndDoNotOpen();
};

void TestShellCommands::toolbarRefusesWithoutRight_data()
{
    // Each row holds the object name of an action: four toolbar keys for bookkeeping reports, plus
    // the backup and restore keys.
    QTest::addColumn<QString>("key");
    // The key doubles as the row name, so a failure names the key that was not refused.
    for (const char *k : {"k期初建帐", "k每日收支情况汇总", "k按科目统计汇总", "k图形显示每月收支情况", "k_backup", "k_restore"})
        QTest::newRow(k) << QString::fromUtf8(k);
}

void TestShellCommands::toolbarRefusesWithoutRight()
{
    QFETCH(QString, key);
    ShellRun run;
    // 张三 is granted only Bm_jz, so none of the six keys in the table is covered by his rights.
    run.addUser(2, QStringLiteral("张三"), QStringLiteral("1"), {QStringLiteral("Bm_jz")});
    MDIForm1 *main = startAndLogin(QStringLiteral("张三"), QStringLiteral("1"));
    QVERIFY(main);
    QStringList ran;
    // These stubs sit under the command names the six keys would reach. A key that got past its
    // rights check would show up in ran.
    for (const QString &c : {QStringLiteral("Bm_qcjz"), QStringLiteral("Bm_everyday"), QStringLiteral("Bm_count"),
                             QStringLiteral("Bm_chart"), QStringLiteral("Dm_backup"), QStringLiteral("DM_restore")})
        RegisterCommand(c, [&ran, c] { ran << c; });
    // Clearing first means only the boxes raised by this one trigger are counted.
    ui::testing::clearShown();
    trigger(main, key);
    // Exactly one box is expected: the refusal, with its title and warning icon, and nothing after
    // it.
    QCOMPARE(shownMessages().size(), 1);
    QCOMPARE(shownMessages()[0].text, kNoRight);
    QCOMPARE(shownMessages()[0].title, QStringLiteral("温馨提示"));
    QCOMPARE(shownMessages()[0].icon, ui::Icon::Warning);
    QVERIFY(ran.isEmpty());
}

void TestShellCommands::grantedButtonRunsItsCommand()
{
    ShellRun run;
    // Bm_jz is the one right given, and it is the command the k收支记帐 key reaches below.
    run.addUser(2, QStringLiteral("张三"), QStringLiteral("1"), {QStringLiteral("Bm_jz")});
    MDIForm1 *main = startAndLogin(QStringLiteral("张三"), QStringLiteral("1"));
    QVERIFY(main);
    int opened = 0;
    // The stub counts its runs and opens the bookkeeping child under the object name FrmDayAcount.
    // It looks up the main window through MDIForm1::existing() instead of capturing main.
    RegisterCommand(QStringLiteral("Bm_jz"), [&] {
        ++opened;
        openChild(MDIForm1::existing(), QStringLiteral("记账"), QStringLiteral("FrmDayAcount"));
    });
    ui::testing::clearShown();
    // A granted toolbar key shows no box and runs its command exactly once.
    trigger(main, QStringLiteral("k收支记帐"));
    QVERIFY(shownTexts().isEmpty());
    QCOMPARE(opened, 1);
    QVERIFY(main->childWindow(QStringLiteral("FrmDayAcount")));
    // A loaded bookkeeping window is only brought to the front.
    trigger(main, QStringLiteral("Bm_jz"));
    // The count stays at 1, so the second trigger never reached the registered command.
    QCOMPARE(opened, 1);
    // Only one sub-window exists, so no second bookkeeping window was made either.
    QCOMPARE(main->mdiArea()->subWindowList().size(), 1);
}

void TestShellCommands::toolbarCommandErrorIsReported()
{
    ShellRun run;
    // Bm_everyday is granted, so the rights check passes and the throwing command is actually
    // reached.
    run.addUser(2, QStringLiteral("张三"), QStringLiteral("1"), {QStringLiteral("Bm_everyday")});
    MDIForm1 *main = startAndLogin(QStringLiteral("张三"), QStringLiteral("1"));
    QVERIFY(main);
    // The command fails with a db::Error. The shell is expected to catch it rather than let it end
    // the program.
    RegisterCommand(QStringLiteral("Bm_everyday"), [] { throw db::Error(QStringLiteral("无法打开窗口")); });
    ui::testing::clearShown();
    trigger(main, QStringLiteral("k每日收支情况汇总"));
    QCOMPARE(shownMessages().size(), 1);
    // The box text is a fixed failure line, then \r\n, then the error's own text unchanged.
    QCOMPARE(shownMessages()[0].text, QStringLiteral("本次任务执行失败！\r\n无法打开窗口"));
    QCOMPARE(shownMessages()[0].icon, ui::Icon::Warning);
    // Unlike the rights refusal, this box carries the program's name as its title.
    QCOMPARE(shownMessages()[0].title, ui::programName());
    // The busy pointer must be back to normal after the failure, and the main window must still
    // exist.
    QVERIFY(!ui::isBusyPointer());
    QVERIFY(MDIForm1::existing());
}

void TestShellCommands::superUserRefusalCarriesHint()
{
    ShellRun run;
    {
        db::Connection c = run.open();
        // Setting is_dis to 'N' on the backup row of menu_bak before login makes the super user's
        // backup menu item come up disabled, as checked just below.
        c.execute(QStringLiteral("update menu_bak set is_dis='N' where m_name='Dm_backup'"));
    }
    MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
    QVERIFY(main);
    QVERIFY(!main->menuItem(QStringLiteral("Dm_backup"))->isEnabled());
    ui::testing::clearShown();
    trigger(main, QStringLiteral("k_backup"));
    // For the super user, a disabled item gives a longer refusal with a hint about what the super
    // user may do, instead of kNoRight.
    QCOMPARE(shownTexts(), QStringList{QStringLiteral(
                               "您没有这个权限！\r\n\r\n温馨提示：\r\n超级用户 只有 管理用户\u3000的权限，您不可利用超级用户"
                               "进行帐务处理操作。请您使用普通用户登录。")});
}

void TestShellCommands::backupRestoreAndClearRefusedWhileChildOpen_data()
{
    // How the command is given (a toolbar key, or the menu and its item) and
    // the words of its refusal, which name what is refused.
    QTest::addColumn<QString>("top");
    // An empty top means the toolbar. Otherwise top names the menu and action names its item.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("toolbar backup") << QString() << "k_backup" << kRefusal;
    QTest::newRow("toolbar restore") << QString() << "k_restore" << kRefusal;
    QTest::newRow("menu backup") << "Ddata_backup" << "Dm_backup" << kRefusal;
    QTest::newRow("menu restore") << "Ddata_backup" << "DM_restore" << kRefusal;
    // Only the clearing row has a different refusal; all the backup and restore rows share
    // kRefusal.
    QTest::newRow("data clearing") << "Ddata_backup" << "dataClear"
                                   << QStringLiteral("正在进行[记账]相关操作!不可清空!");
}

void TestShellCommands::backupRestoreAndClearRefusedWhileChildOpen()
{
    QFETCH(QString, top);
    QFETCH(QString, action);
    QFETCH(QString, refusal);
    ShellRun run;
    {
        db::Connection c = run.open();
        // One entry, plus one balance row whose closing amount 15 differs from its opening amount
        // 10. The counts below then show whether any clearing reached the data.
        c.execute(QStringLiteral("insert into inandout(num,cw_date,je,userid) values(1,'2024-01-02',5,1)"));
        c.execute(QStringLiteral("insert into qcjz(id,project,qcje,jcje,userid) values(0,'现金',10,15,1)"));
    }
    MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
    QVERIFY(main);
    QStringList ran;
    // Only backup and restore are stubbed. The clearing row runs the real command, so the database
    // counts are what guard it.
    for (const QString &c : {QStringLiteral("Dm_backup"), QStringLiteral("DM_restore")})
        RegisterCommand(c, [&ran, c] { ran << c; });
    // give sends the row's command through whichever path the row names, so both halves of the
    // test use the same route.
    const auto give = [&] {
        if (top.isEmpty())
            clickToolbar(main, action);
        else
            chooseMenu(main, top, action);
    };
    // Any child window counts.
    openChild(main, QStringLiteral("记账"));
    ui::testing::clearShown();
    // A clearing that went past the refusal is answered as far as it asks.
    ui::testing::queueAnswer(ui::Answer::Yes);
    ui::testing::queueAnswer(ui::Answer::Ok);
    give();
    // Exactly one box, the refusal, and the queued answers are not asked for. The title 警告！ and
    // the Information icon differ from the toolbar rights refusal.
    QCOMPARE(shownTexts(), QStringList{refusal});
    QCOMPARE(shownMessages()[0].title, QStringLiteral("警告！"));
    QCOMPARE(shownMessages()[0].icon, ui::Icon::Information);
    // No stub ran.
    QVERIFY(ran.isEmpty());
    {
        const db::Connection c = run.open();
        // Both seeded rows are still there after the refusal.
        QCOMPARE(count(c, QStringLiteral("select count(*) from inandout")), 1);
        QCOMPARE(count(c, QStringLiteral("select count(*) from qcjz where jcje=15")), 1);
    }

    // With no child window the command goes on.
    main->closeAllChildWindows();
    ui::testing::stopRecording();
    ui::testing::startRecording();
    ui::testing::clearShown();
    // With no child open, the clearing row answers No to its first question, so only that question
    // is shown and nothing is deleted. The other rows expect their stub to run once, with no box.
    if (action == QLatin1String("dataClear")) {
        ui::testing::queueAnswer(ui::Answer::No);
        give();
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("是否清空数据？")});
    } else {
        give();
        QVERIFY(shownTexts().isEmpty());
        QCOMPARE(ran.size(), 1);
    }
}

void TestShellCommands::restoreChecksRightBeforeChild()
{
    ShellRun run;
    run.addUser(2, QStringLiteral("张三"), QStringLiteral("1"), {QStringLiteral("Bm_jz")});
    MDIForm1 *main = startAndLogin(QStringLiteral("张三"), QStringLiteral("1"));
    QVERIFY(main);
    // A child window is open and 张三 has neither backup nor restore right.
    openChild(main, QStringLiteral("记账"));
    ui::testing::clearShown();
    trigger(main, QStringLiteral("k_restore"));
    trigger(main, QStringLiteral("k_backup"));
    // Restore is expected to report the missing right, while backup is expected to report the open
    // child. The two commands therefore check in opposite orders.
    QCOMPARE(shownTexts(), (QStringList{kNoRight, kRefusal}));
}

void TestShellCommands::dataClearAsksTwiceAndClearsAllUsers_data()
{
    // Answers travel through the table as int and are turned back with ui::Answer(first) when
    // queued.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("cleared");
    // In the "no" row the second value is never queued, because the clearing stops after the first
    // question.
    QTest::newRow("no") << int(ui::Answer::No) << int(ui::Answer::Ok) << false;
    QTest::newRow("yes, cancel") << int(ui::Answer::Yes) << int(ui::Answer::Cancel) << false;
    QTest::newRow("yes, ok") << int(ui::Answer::Yes) << int(ui::Answer::Ok) << true;
}

void TestShellCommands::dataClearAsksTwiceAndClearsAllUsers()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, cleared);
    ShellRun run;
    {
        db::Connection c = run.open();
        // Entries from users 1 and 2, and a balance row raised so that every jcje equals qcje+50
        // (e.g. opening 10 gives closing 60). jcje<>qcje then holds for every row until a reset.
        c.execute(QStringLiteral("insert into inandout(num,cw_date,je,userid) values(1,'2024-01-02',5,1)"));
        c.execute(QStringLiteral("insert into inandout(num,cw_date,je,userid) values(2,'2024-01-03',7,2)"));
        c.execute(QStringLiteral("insert into qcjz(id,project,qcje,jcje,userid) values(0,'现金',10,99,2)"));
        c.execute(QStringLiteral("update qcjz set jcje=qcje+50"));
    }
    MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
    QVERIFY(main);
    ui::testing::clearShown();
    ui::testing::queueAnswer(ui::Answer(first));
    // The second answer is queued only when the first is Yes, since a No ends the command after
    // one question.
    if (first == int(ui::Answer::Yes))
        ui::testing::queueAnswer(ui::Answer(second));
    trigger(main, QStringLiteral("dataClear"));
    const db::Connection c = run.open();
    QCOMPARE(count(c, QStringLiteral("select count(*) from inandout")), cleared ? 0 : 2);
    // When cleared, no balance may still differ from its opening. When not cleared, at least one
    // must still differ.
    QCOMPARE(count(c, QStringLiteral("select count(*) from qcjz where jcje<>qcje")) == 0, cleared);
    const QList<ui::ShownMessage> m = shownMessages();
    // On failure, the message lists every box text shown, joined by '|', to show which question
    // was missing.
    QVERIFY2(m.size() >= (first == int(ui::Answer::Yes) ? 2 : 1), qPrintable(shownTexts().join(QLatin1Char('|'))));
    QCOMPARE(m[0].text, QStringLiteral("是否清空数据？"));
    // The first question uses Yes/No buttons; the confirmation uses OK/Cancel.
    QCOMPARE(m[0].buttons, ui::Buttons::YesNo);
    if (first == int(ui::Answer::Yes)) {
        QCOMPARE(m[1].text, QStringLiteral("记账记录将全部被清除掉！\r\n请您再次确认！"));
        QCOMPARE(m[1].buttons, ui::Buttons::OkCancel);
    }
    if (cleared) {
        // A finished clearing adds exactly one third box, the success notice titled 提示.
        QCOMPARE(m.size(), 3);
        QCOMPARE(m[2].text, QStringLiteral("记账数据已经清空！"));
        QCOMPARE(m[2].title, QStringLiteral("提示"));
    }
}

void TestShellCommands::failedClearingChangesNothing()
{
    ShellRun run;
    {
        db::Connection c = run.open();
        c.execute(QStringLiteral("insert into inandout(num,cw_date,je,userid) values(1,'2024-01-02',5,1)"));
        // The balance reset fails after the delete has run.
        c.execute(QStringLiteral("create trigger stop_reset before update on qcjz begin "
                                 "select raise(abort,'reset refused'); end"));
        // Inserting does not fire a before-update trigger, so the seed balance row goes in. Only
        // the reset during clearing is aborted.
        c.execute(QStringLiteral("insert into qcjz(id,project,qcje,jcje,userid) values(0,'现金',10,99,2)"));
    }
    MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
    QVERIFY(main);
    ui::testing::clearShown();
    ui::testing::queueAnswer(ui::Answer::Yes);
    ui::testing::queueAnswer(ui::Answer::Ok);
    trigger(main, QStringLiteral("dataClear"));
    QCOMPARE(shownTexts().size(), 3);
    // The third box starts with the fixed failure line and carries the trigger's own message as
    // the reason.
    QVERIFY(shownTexts()[2].startsWith(QStringLiteral("数据清空失败！\r\n  错误原因:\r\n")));
    QVERIFY(shownTexts()[2].contains(QStringLiteral("reset refused")));
    QCOMPARE(shownMessages()[2].title, QStringLiteral("警告！"));
    const db::Connection c = run.open();
    // The entry survives although its delete ran before the reset failed. The delete and the reset
    // must therefore be undone together.
    QCOMPARE(count(c, QStringLiteral("select count(*) from inandout")), 1);
}

// 数据清空 while another program holds the set: both questions come first,
// under the normal pointer; the clearing then waits once under the busy
// pointer (at most one busy timeout) and one box says it failed and why,
// under the normal pointer again. No entry is gone.
void TestShellCommands::clearingAHeldSetAsksFirstThenWaitsOnceAndSaysSoOnce()
{
    ShellRun run;
    // A temporary connection seeds the single entry before login.
    run.open().execute(QStringLiteral("insert into inandout(num,cw_date,je,userid) values(1,'2024-01-02',5,1)"));
    MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
    QVERIFY(main);
    // A second connection is opened now but stays idle until the handler of the confirmation
    // question makes it take the set.
    db::Connection other = run.open();
    // Held in an optional, so the lock waits are counted only from the moment the set is taken.
    std::optional<CountedLockWaits> waits;
    QList<bool> busyAtBox;
    // Each queued handler records whether the busy pointer is on when its box appears, then
    // returns the given answer.
    const auto answer = [&](ui::Answer a) {
        ui::testing::queueHandler([&, a](const ui::ShownMessage &shown) {
            busyAtBox << ui::isBusyPointer();
            // The other program takes the set while the second question is
            // open, after the questions' reads.
            if (shown.buttons == ui::Buttons::OkCancel) {
                // An exclusive transaction blocks every other connection to the file until it is
                // rolled back.
                other.execute(QStringLiteral("begin exclusive"));
                waits.emplace();
            }
            return a;
        });
    };
    // Three answers are queued: Yes and Ok for the two questions, and Ok for the failure box.
    answer(ui::Answer::Yes);
    answer(ui::Answer::Ok);
    answer(ui::Answer::Ok);
    ui::testing::clearShown();
    trigger(main, QStringLiteral("dataClear"));
    // A set waits object proves the OK/Cancel question was actually shown, so the lock was taken
    // at the intended moment.
    QVERIFY(waits);
    // Counting stops before the rollback, so waits after the lock is freed are not counted.
    waits->stop();
    other.execute(QStringLiteral("rollback"));
    QCOMPARE(shownTexts().size(), 3);
    QCOMPARE(shownTexts()[0], QStringLiteral("是否清空数据？"));
    QVERIFY(shownTexts()[2].startsWith(QStringLiteral("数据清空失败！\r\n  错误原因:\r\n")));
    // All three boxes appear under the normal pointer; the busy pointer covers only the wait
    // between them.
    QCOMPARE(busyAtBox, (QList<bool>{false, false, false}));
    // On failure, the message shows how many waits were counted.
    QVERIFY2(waits->waitedOnce(), qPrintable(QString::number(waits->slept)));
    QVERIFY(!ui::isBusyPointer());
    QCOMPARE(count(run.open(), QStringLiteral("select count(*) from inandout")), 1);
}

void TestShellCommands::hiddenClearingTakesOnlyCurrentUser()
{
    ShellRun run;
    // 张三 is added without a rights list.
    run.addUser(2, QStringLiteral("张三"), QStringLiteral("1"));
    {
        db::Connection c = run.open();
        c.execute(QStringLiteral("insert into inandout(num,cw_date,je,userid) values(1,'2024-01-02',5,1)"));
        c.execute(QStringLiteral("insert into inandout(num,cw_date,je,userid) values(2,'2024-01-03',7,2)"));
        c.execute(QStringLiteral("insert into qcjz(id,project,qcje,jcje,userid) values(0,'现金',10,99,2)"));
        // Same raised balances as before, so a reset shows up as jcje equal to qcje again.
        c.execute(QStringLiteral("update qcjz set jcje=qcje+50"));
    }
    MDIForm1 *main = startAndLogin(QStringLiteral("张三"), QStringLiteral("1"));
    QVERIFY(main);
    ui::testing::clearShown();
    // dataempty is reached through runMenuCommand by name instead of through an action.
    main->runMenuCommand(QStringLiteral("dataempty"));
    // Two boxes are expected: the question and the done notice.
    QCOMPARE(shownTexts(), (QStringList{QStringLiteral("是否清空?"), QStringLiteral("清空完毕!")}));
    const db::Connection c = run.open();
    // Only user 2's entries and balances are reset; user 1's entry and raised balance remain.
    QCOMPARE(count(c, QStringLiteral("select count(*) from inandout where userid=2")), 0);
    QCOMPARE(count(c, QStringLiteral("select count(*) from inandout where userid=1")), 1);
    QCOMPARE(count(c, QStringLiteral("select count(*) from qcjz where userid=2 and jcje<>qcje")), 0);
    QVERIFY(count(c, QStringLiteral("select count(*) from qcjz where userid=1 and jcje<>qcje")) > 0);
}

void TestShellCommands::tabsFollowChildWindowsAndBringToFront()
{
    ShellRun run;
    MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
    QVERIFY(main);
    QWidget *a = openChild(main, QStringLiteral("记账"));
    QWidget *b = openChild(main, QStringLiteral("每日统计汇总"));
    const QList<ImgOneLabel *> tabs = main->FrmCmd();
    // Three tabs for two children: the first tab stays hidden, then one tab per child in opening
    // order.
    QCOMPARE(tabs.size(), 3);
    QVERIFY(tabs[0]->isHidden());
    QCOMPARE(tabs[1]->MyLabeLcaption(), QStringLiteral("记账"));
    QCOMPARE(tabs[1]->MyTipText(), QStringLiteral("记账"));
    QCOMPARE(tabs[2]->MyLabeLcaption(), QStringLiteral("每日统计汇总"));
    // Tabs are laid end to end. The first child's tab starts where the hidden first tab ends.
    QCOMPARE(tabs[1]->x(), tabs[0]->x() + tabs[0]->width());
    // The window opened last is the active one.
    QCOMPARE(main->mdiArea()->currentSubWindow()->widget(), b);
    // Emitting a tab's Click brings its window to the front.
    emit tabs[1]->Click();
    QCOMPARE(main->mdiArea()->currentSubWindow()->widget(), a);
    // Closing a window removes its tab.
    a->parentWidget()->close();
    // Closed windows are deleted later, so deferred deletes are flushed before the tabs are
    // counted again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(main->FrmCmd().size(), 2);
    QCOMPARE(main->FrmCmd()[1]->MyLabeLcaption(), QStringLiteral("每日统计汇总"));
}

void TestShellCommands::exitYesClosesChildrenThenMain()
{
    ShellRun run;
    MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
    QVERIFY(main);
    QStringList order;
    for (const QString &c : {QStringLiteral("记账"), QStringLiteral("每日统计汇总")}) {
        QWidget *w = openChild(main, c);
        // Each child's destruction records its caption and the number of tabs still showing. The
        // minus one leaves out the hidden first tab.
        connect(w, &QObject::destroyed, this, [&order, c, main] {
            order << c + QStringLiteral(" tabs left ") + QString::number(main->tabElementCount() - 1);
        });
    }
    connect(main, &QObject::destroyed, this, [&order] { order << QStringLiteral("main"); });
    // The exit question must be the skinned frmMsgBox carrying the exit text. Clicking its Label1
    // gives the answer that goes on with exiting.
    ui::testing::queueModalHandler([](QDialog *d) {
        QCOMPARE(d->objectName(), QStringLiteral("frmMsgBox"));
        QVERIFY(d->findChild<QLabel *>(QStringLiteral("Label3"))->text().contains(QStringLiteral("您确实要退出程序吗？")));
        QTest::mouseClick(d->findChild<QLabel *>(QStringLiteral("Label1")), Qt::LeftButton);
    });
    trigger(main, QStringLiteral("kexit"));
    // Flushing deferred deletes lets the destroyed signals fire before the order is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(ui::testing::modalsRun().last(), QStringLiteral("frmMsgBox"));
    // The newer child is destroyed first, leaving one tab, then the older one leaving none, and
    // the main window last.
    QCOMPARE(order, (QStringList{QStringLiteral("每日统计汇总 tabs left 1"), QStringLiteral("记账 tabs left 0"),
                                 QStringLiteral("main")}));
    QVERIFY(!MDIForm1::existing());
    // Ending the program also leaves SharedConnection null.
    QVERIFY(ProgramEndRequested());
    QVERIFY(!SharedConnection);
}

void TestShellCommands::exitNoKeepsEverything()
{
    ShellRun run;
    MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
    QVERIFY(main);
    QPointer<QWidget> child = openChild(main, QStringLiteral("记账"));
    ui::testing::queueModalHandler(
        [](QDialog *d) { QTest::mouseClick(d->findChild<QLabel *>(QStringLiteral("Label2")), Qt::LeftButton); });
    // X005exit asks the same question as the kexit key.
    trigger(main, QStringLiteral("X005exit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(child);
    QVERIFY(MDIForm1::existing());
    QVERIFY(!ProgramEndRequested());
}

void TestShellCommands::frameCloseEndsWithoutQuestion()
{
    ShellRun run;
    MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
    QVERIFY(main);
    QPointer<QWidget> child = openChild(main, QStringLiteral("记账"));
    // Closing the frame directly shows no question, yet it still takes the children with it and
    // ends the program.
    main->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(ui::testing::modalsRun().isEmpty());
    QVERIFY(!child);
    QVERIFY(!MDIForm1::existing());
    QVERIFY(ProgramEndRequested());
}

void TestShellCommands::queryMenuReplacesMenusWhileChildActive()
{
    ShellRun run;
    MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
    QVERIFY(main);
    QWidget *book = openChild(main, QStringLiteral("记账"), QStringLiteral("FrmDayAcount"));
    // The query menu is parented to the child, so it is destroyed together with it.
    auto *query = new QMenu(QStringLiteral("查询"), book);
    main->setChildMenu(book, query);
    // Collects the texts of the menu bar's visible top-level actions. Hidden menus are left out.
    auto visibleTops = [main] {
        QStringList out;
        for (QAction *a : main->menuBar()->actions()) {
            if (a->isVisible())
                out << a->text();
        }
        return out;
    };
    // While the child with its own menu is active, that menu is the only visible top-level menu.
    QCOMPARE(visibleTops(), QStringList{QStringLiteral("查询")});
    // The swapped-out menus keep their rights: the toolbar still works.
    ui::testing::clearShown();
    trigger(main, QStringLiteral("k收支记帐"));
    QVERIFY(shownTexts().isEmpty());
    // Opening a child without its own menu makes it active and shows the normal menus again.
    QWidget *other = openChild(main, QStringLiteral("每日统计汇总"));
    Q_UNUSED(other);
    QCOMPARE(visibleTops(), (QStringList{QStringLiteral("系统管理【&S】"), QStringLiteral("收支管理"),
                                         QStringLiteral("帐套管理"), QStringLiteral("帮助[&H]")}));
}

void TestShellCommands::helpNotepadAndAbout()
{
    ShellRun run;
    MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
    QVERIFY(main);
    // Help and notepad go out as recorded desktop requests instead of starting other programs.
    trigger(main, QStringLiteral("khelp"));
    trigger(main, QStringLiteral("Emenu_note"));
    const auto &req = desktop::testing::requests();
    QCOMPARE(req.size(), 2);
    QCOMPARE(req[0].kind, QStringLiteral("document"));
    QCOMPARE(QFileInfo(req[0].target).fileName(), QStringLiteral("砚澜理财帮助文档.html"));
    // The help document is looked for in the run's own folder.
    QCOMPARE(QFileInfo(req[0].target).absolutePath(), run.folder.folder());
    QCOMPARE(req[1].kind, QStringLiteral("editor"));

    ui::testing::clearShown();
    QString version;
    // The handler inspects the about dialog while it is open and records its version label for the
    // check below.
    ui::testing::queueModalHandler([&version](QDialog *d) {
        QCOMPARE(d->objectName(), QStringLiteral("frmAbout"));
        QCOMPARE(d->windowTitle(), QStringLiteral("关于【砚澜理财软件】"));
        version = d->findChild<QLabel *>(QStringLiteral("lblVersion"))->text();
        QVERIFY(d->findChild<QPlainTextEdit *>(QStringLiteral("Txt_infor"))->toPlainText().isEmpty());
        // The program's icon, whole, at the top left.
        const QLabel *icon = d->findChild<QLabel *>(QStringLiteral("picIcon"));
        QVERIFY(icon && icon->isVisible());
        const QImage shown = icon->pixmap().toImage();
        QCOMPARE(shown.size(), QSize(48, 48));
        // Both images are converted to one format, so only their pixels are compared.
        QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
                 ProgramIcon().pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32));
        // No system-information tool on this computer.
        d->findChild<QPushButton *>(QStringLiteral("cmdSysInfo"))->click();
    });
    trigger(main, QStringLiteral("Eabout"));
    // The version label text is compared whole.
    QCOMPARE(version, QStringLiteral("内部版本号: 1.0.148  外部版本号:5.5"));
    // The system-information click yields exactly one box and no further desktop request.
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("此时系统信息不可用")});
    QCOMPARE(desktop::testing::requests().size(), 2);
}

void TestShellCommands::userEditorOnlyForSuperOrCode_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("opened");
    // Each row names who logs in, an editor code to write to zhangfang.ini (empty writes nothing),
    // and the object name of the dialog expected to open.
    QTest::newRow("super user") << "超级用户" << "8" << "" << "POWERSZ_new";
    QTest::newRow("ordinary user") << "张三" << "1" << "" << "USER_POWER";
    QTest::newRow("default code") << "李四" << "ToVrak" << "" << "POWERSZ_new";
    QTest::newRow("own code") << "张三" << "1" << "1" << "POWERSZ_new";
    QTest::newRow("changed code") << "李四" << "tovrak" << "other" << "USER_POWER";
}

void TestShellCommands::userEditorOnlyForSuperOrCode()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, code);
    QFETCH(QString, opened);
    ShellRun run;
    // Both users hold the user-rights item, so the row alone decides which dialog is opened.
    run.addUser(2, QStringLiteral("张三"), QStringLiteral("1"), {QStringLiteral("AX003userqx")});
    run.addUser(3, QStringLiteral("李四"), QStringLiteral("tovrak"), {QStringLiteral("AX003userqx")});
    if (!code.isEmpty())
        profile::writeValue(run.folder.path(QStringLiteral("zhangfang.ini")), QStringLiteral("rights"),
                            QStringLiteral("editor code"), code);
    MDIForm1 *main = startAndLogin(user, password);
    QVERIFY(main);
    QStringList ran;
    for (const QString &c : {QStringLiteral("POWERSZ_new"), QStringLiteral("USER_POWER")})
        RegisterCommand(c, [&ran, c] { ran << c; });
    // The menu item and the kpower key must each open the same dialog, once each.
    trigger(main, QStringLiteral("AX003userqx"));
    trigger(main, QStringLiteral("kpower"));
    QCOMPARE(ran, (QStringList{opened, opened}));
}

// 用户管理, 更换用户 (menu or toolbar), 修改密码 and 菜单设置 while another
// program holds the set. Their opening (the set opened again, the dialog's
// own reads as it is made) is one command: it waits once (at most one busy
// timeout, under the busy pointer), one box says what could not be done, and
// no dialog opens, whether the set could not be opened again (no idle handle
// of it is left) or the handle stayed open and the dialog's reads failed: no
// login with an empty list of users, no trees without nodes, no menu tree
// whose 确定 ends the program. The user keeps his login and his rights, the
// program goes on, and once the set is free the same command opens its
// dialog.
void TestShellCommands::userDialogsOnAHeldSetSayItOnceAndDoNotOpen_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("item");      // a menu item, or "toolbar:" and a toolbar key
    QTest::addColumn<bool>("handleKept");   // the set's handle stays in the pool
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("said");      // the beginning of the box
    // Each row pairs an item with whether the pooled handle is kept, the dialog it should open
    // later, and the start of its failure box.
    const QString super = QStringLiteral("超级用户");
    const QString cannotOpen = QStringLiteral("无法打开帐套文件！\r\n");
    const QString noUsers = QStringLiteral("无法读取用户列表！\r\n");
    const QString noMenus = QStringLiteral("无法重建菜单！\r\n");
    QTest::newRow("用户管理, set not opened") << super << "AX003userqx" << false << "POWERSZ_new" << cannotOpen;
    QTest::newRow("更换用户, set not opened") << super << "AX001exchange_user" << false << "pass" << cannotOpen;
    QTest::newRow("修改密码, set not opened") << super << "AX002modify_password" << false << "passxg" << cannotOpen;
    QTest::newRow("用户管理, its reads") << super << "AX003userqx" << true << "POWERSZ_new" << noUsers;
    QTest::newRow("更换用户, its reads") << super << "AX001exchange_user" << true << "pass" << noUsers;
    QTest::newRow("toolbar 切换用户, its reads") << super << "toolbar:kuser" << true << "pass" << noUsers;
    QTest::newRow("菜单设置, set not opened") << "DODezi" << "AMENU_set" << false << "F_menu_reset" << noMenus;
    QTest::newRow("菜单设置, its reads") << "DODezi" << "AMENU_set" << true << "F_menu_reset" << noMenus;
}

void TestShellCommands::userDialogsOnAHeldSetSayItOnceAndDoNotOpen()
{
    QFETCH(QString, user);
    QFETCH(QString, item);
    QFETCH(bool, handleKept);
    QFETCH(QString, dialog);
    QFETCH(QString, said);
    ShellRun run;
    // A non-super user gets the row's item as his only right, with password 1.
    if (user != QStringLiteral("超级用户"))
        run.addUser(2, user, QStringLiteral("1"), {item});
    MDIForm1 *main = startAndLogin(user, user == QStringLiteral("超级用户") ? QStringLiteral("8") : QStringLiteral("1"));
    QVERIFY(main);
    const auto give = [&] {
        if (item.startsWith(QLatin1String("toolbar:")))
            clickToolbar(main, item.mid(8));
        else
            trigger(main, item);
    };
    // The state of the rights is recorded before the failure so it can be compared afterwards.
    const bool rights = main->menuItem(QStringLiteral("Bm_jz"))->isEnabled();
    // The check behind the login ends and gives its handle back; without it
    // no idle handle of the set is left, so the opening meets the lock.
    QTRY_VERIFY(db::pool::idleCount(AccountSetPath) > 0);
    db::Connection other = run.open();
    // The other connection holds the set exclusively during the first command.
    other.execute(QStringLiteral("begin exclusive"));
    if (!handleKept)
        db::pool::closeFile(AccountSetPath);
    CountedLockWaits waits;
    ui::testing::clearShown();
    // Clearing the list of run modals lets the check below prove that no dialog opened.
    ui::testing::modalsRun().clear();
    give();
    waits.stop();
    other.execute(QStringLiteral("rollback"));
    // Exactly one box: it starts with the row's text and names the set as being in use by another
    // program.
    QCOMPARE(shownTexts().size(), 1);
    QVERIFY2(shownTexts()[0].startsWith(said), qPrintable(shownTexts()[0]));
    QVERIFY2(shownTexts()[0].contains(QStringLiteral("帐套正被其他程序使用")), qPrintable(shownTexts()[0]));
    QVERIFY(ui::testing::modalsRun().isEmpty());
    QVERIFY2(waits.waitedOnce(), qPrintable(QString::number(waits.slept)));
    QVERIFY(!ui::isBusyPointer());
    // The user keeps his login and his rights; the program goes on.
    QCOMPARE(MDIForm1::existing(), main);
    QVERIFY(!ProgramEndRequested());
    // The logged-in user name is unchanged after the failure.
    QCOMPARE(CurrentUserName, user);
    QCOMPARE(main->menuItem(QStringLiteral("Bm_jz"))->isEnabled(), rights);

    // The set free, the same command opens its dialog, its lists read.
    ui::testing::clearShown();
    // A value of -1 means the handler never found a cmbUser list.
    int users = -1;
    ui::testing::queueModalHandler([&](QDialog *d) {
        if (auto *list = d->findChild<QComboBox *>(QStringLiteral("cmbUser")))
            users = list->count();
    });
    give();
    // With the set free, exactly the row's dialog runs, with no box.
    QCOMPARE(ui::testing::modalsRun(), QStringList{dialog});
    QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
    // The login dialog's user list must contain at least one user.
    if (dialog == QLatin1String("pass"))
        QVERIFY(users > 0);
    QVERIFY(!ProgramEndRequested());
}

// QTEST_MAIN supplies main and runs every slot. The moc include is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_MAIN(TestShellCommands)
#include "test_shell_commands.moc"
