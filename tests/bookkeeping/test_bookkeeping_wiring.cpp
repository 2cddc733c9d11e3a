/*
 * Registering the bookkeeping module wires the Bm_jz command, and these tests check the window it
 * opens. The menu action and the toolbar key 收支记帐 both reach a single maximized FrmDayAcount child
 * with one tab captioned 记账, and its 查询 menu stands alone in the menu bar while it is open.
 * Closing it through its kexit action removes the window and its tab and restores the main menus.
 * Switching to another user through AX001exchange_user closes it too. Each test builds its own
 * ShellRun, registers the module, adds users holding the Bm_jz right and only then logs in.
 */
#include "../shell/ShellFixture.h"
#include "bookkeeping/Bookkeeping.h"
#include "bookkeeping/FrmDayAcount.h"
#include "controls/ImgOneLabel.h"

#include <QMenuBar>
#include <QtTest>

// 收支记帐 from the menu and the toolbar opens one bookkeeping window with
// its tab and its menu 查询; a change of user closes it.
class BookkeepingWiringTest : public QObject {
    Q_OBJECT

    static int tabsNamed(MDIForm1 *main, const QString &caption)
    {
        // Counts only tabs visible relative to main whose caption matches, so a tab that is hidden
        // after its window closes does not count.
        int n = 0;
        for (ImgOneLabel *tab : main->FrmCmd())
            n += tab->isVisibleTo(main) && tab->MyLabeLcaption() == caption;
        return n;
    }

private slots:
    void menuAndToolbarOpenOneWindowWithItsTab()
    {
        ShellRun run;
        // Registration comes before the login, and the check below that Bm_jz is not among the
        // unwired commands depends on that order.
        RegisterBookkeeping();
        // User 2 gets the Bm_jz right, without which the command would not be offered to this
        // login.
        run.addUser(2, QStringLiteral("甲"), QStringLiteral("1"), {QStringLiteral("Bm_jz")});
        MDIForm1 *main = startAndLogin(QStringLiteral("甲"), QStringLiteral("1"));
        QVERIFY(main);
        QVERIFY(!main->unwiredCommands().contains(QStringLiteral("Bm_jz")));
        // Clears earlier messages so that the check below catches any message box shown while the
        // window opens.
        ui::testing::clearShown();
        main->findChild<QAction *>(QStringLiteral("Bm_jz"))->trigger();
        // The child window is looked up by its class name, which is also how the later checks
        // confirm that it is gone.
        auto *w = qobject_cast<FrmDayAcount *>(main->childWindow(QStringLiteral("FrmDayAcount")));
        QVERIFY(w);
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        QCOMPARE(w->windowTitle(), QStringLiteral("记账"));
        QCOMPARE(tabsNamed(main, QStringLiteral("记账")), 1);
        // The FrmDayAcount sits inside an MDI subwindow, its parent widget, and that subwindow
        // must open maximized.
        QVERIFY(w->parentWidget()->isMaximized());
        // The menu bar shows the window's menu 查询 alone.
        QList<QAction *> bar = main->menuBar()->actions();
        QCOMPARE(bar.size(), 1);
        QCOMPARE(bar.first()->text(), QStringLiteral("查询"));
        // The single menu-bar entry must be the window's own QMenu object, not a copy with the
        // same caption.
        QCOMPARE(bar.first()->menu(), w->findMenu());
        // The toolbar key brings the same window to the front.
        main->Toolbar1_ButtonClick(QStringLiteral("k收支记帐"));
        QCOMPARE(main->mdiArea()->subWindowList().size(), 1);
        QCOMPARE(tabsNamed(main, QStringLiteral("记账")), 1);
        // 关闭窗口 closes it and its tab; the main menus come back.
        w->findChild<QAction *>(QStringLiteral("kexit"))->trigger();
        // Runs the deletions posted with deleteLater, so the lookups below see the window already
        // destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!main->childWindow(QStringLiteral("FrmDayAcount")));
        QCOMPARE(tabsNamed(main, QStringLiteral("记账")), 0);
        // More than one entry means the main menus replaced the window's lone 查询 menu.
        QVERIFY(main->menuBar()->actions().size() > 1);
    }

    void aChangeOfUserClosesIt()
    {
        ShellRun run;
        RegisterBookkeeping();
        run.addUser(2, QStringLiteral("甲"), QStringLiteral("1"), {QStringLiteral("Bm_jz")});
        // A second user with the same right, so that the window's closing comes from the change of
        // user and not from a missing right.
        run.addUser(3, QStringLiteral("乙"), QStringLiteral("2"), {QStringLiteral("Bm_jz")});
        MDIForm1 *main = startAndLogin(QStringLiteral("甲"), QStringLiteral("1"));
        QVERIFY(main);
        main->runMenuCommand(QStringLiteral("Bm_jz"));
        QVERIFY(main->childWindow(QStringLiteral("FrmDayAcount")));
        // Answers the login dialog that the user change opens as modal, filling in the second
        // user's name and password.
        ui::testing::queueModalHandler([](QDialog *login) { typeLogin(login, QStringLiteral("乙"), QStringLiteral("2")); });
        main->runMenuCommand(QStringLiteral("AX001exchange_user"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // CurrentUserName confirms that the switch really logged in 乙 before the window's absence
        // is judged.
        QCOMPARE(CurrentUserName, QStringLiteral("乙"));
        QVERIFY(!main->childWindow(QStringLiteral("FrmDayAcount")));
        QCOMPARE(tabsNamed(main, QStringLiteral("记账")), 0);
    }
};

QTEST_MAIN(BookkeepingWiringTest)
#include "test_bookkeeping_wiring.moc"
