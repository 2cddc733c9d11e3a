// The program as a whole: start-up to the login window and the main window,
// the login's checks and messages, change of user, change of account set.

#include "LockWaits.h"
#include "ShellFixture.h"
#include "startup/Commands.h"
#include "startup/ZT_select.h"

#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

namespace {
QString defaultUserIni() { return profile::belowProgramFolder(QStringLiteral("\\DefaultUser.ini")); }
// Reads one key from the dezivurida section of DefaultUser.ini below the program folder; the tests
// use it to check what a successful login writes back for the next start.
QString iniValue(const QString &key)
{
    return profile::readValue(defaultUserIni(), QStringLiteral("dezivurida"), key);
}
// True if any top-level widget with this object name is visible, whichever instance it is; used to
// prove a window was not shown.
bool anyVisible(const QString &objectName)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == objectName && w->isVisible())
            return true;
    }
    return false;
}
} // namespace

// Each slot builds its own ShellRun and then checks the globals the program leaves behind
// (CurrentUserName, CurrentUserId, LoginPassword, shown messages) along with the windows.
class TestShellLogin : public QObject {
    Q_OBJECT
private slots:
    void walkFromNoIniToMainWindow();
    void wrongPasswordKeepsFields();
    void nameCaseAndPasswordBlanksIgnored();
    void noUserChosen();
    void lastUserPreselectedAndWelcome();
    void cancelAtStartEndsProgram();
    void changeOfUserCancelKeepsUser();
    void changeOfUserClosesOnlyBookkeeping();
    void accountSetChoiceClosesChildrenAndForgetsLogin();
    void accountSetChoiceThenLoginEnablesMainWindow();
    void failedAttemptNeverGrantsEditor();
};

void TestShellLogin::walkFromNoIniToMainWindow()
{
    // ShellRun is built with false only here, and the next check requires that no default
    // account-set ini exists yet, so Main has to go through the ZT_select dialog before the login
    // window.
    ShellRun run(false);
    QVERIFY(!QFile::exists(DefaultAccountSetIni()));
    // The handler is queued before Main because ZT_select is modal; it checks that the proposed
    // path ends with VarizeZeriz.dll and accepts it with Cmd_sure.
    ui::testing::queueModalHandler([](QDialog *d) {
        QCOMPARE(d->objectName(), QStringLiteral("ZT_select"));
        QVERIFY(d->findChild<QLineEdit *>(QStringLiteral("Txt_path"))->text().endsWith(QStringLiteral("VarizeZeriz.dll")));
        d->findChild<QPushButton *>(QStringLiteral("Cmd_sure"))->click();
    });
    Main();
    // Accepting the path shows exactly one message; the last check of this test requires that the
    // login adds no second one.
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("默认帐套设置完毕！")});
    pass *login = loginWindow();
    QVERIFY(login);
    QVERIFY(!anyVisible(QStringLiteral("FrmFresh")));
    QCOMPARE(login->windowTitle(), QStringLiteral("砚澜理财软件      "));
    // With no stored last user, Label1 shows the super user's initial password and no user is
    // preselected; lastUserPreselectedAndWelcome covers the case where a stored user turns this
    // into a greeting.
    QCOMPARE(login->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("注：超级用户的初始密码为 8"));
    QVERIFY(login->findChild<QComboBox *>(QStringLiteral("cmbUser"))->currentText().isEmpty());
    // The shared connection is already open while the login window waits, before anyone has logged
    // in.
    QVERIFY(SharedConnection && SharedConnection->isOpen());

    // A correct login hides the login window and shows the main window in its place.
    typeLogin(login, QStringLiteral("超级用户"), QStringLiteral("8"));
    MDIForm1 *main = MDIForm1::existing();
    QVERIFY(main);
    QVERIFY(main->isVisible());
    QVERIFY(!login->isVisible());
    QCOMPARE(main->windowTitle(), QStringLiteral("砚澜理财软件     适用对象：商用、家用"));
    QCOMPARE(main->findChild<QLabel *>(QStringLiteral("lblUsername"))->text(), QStringLiteral("【超级用户】"));
    // Login fills three globals: the name, the id as a string ("1" for the super user), and the
    // password.
    QCOMPARE(CurrentUserName, QStringLiteral("超级用户"));
    QCOMPARE(CurrentUserId, QStringLiteral("1"));
    QCOMPARE(LoginPassword, QStringLiteral("8"));
    QVERIFY(main->IfHavePassed());
    QVERIFY(pass::blnLoged);
    // Both ini keys receive the user name after a successful login.
    QCOMPARE(iniValue(QStringLiteral("DefaultUser")), QStringLiteral("超级用户"));
    QCOMPARE(iniValue(QStringLiteral("cjyhmm")), QStringLiteral("超级用户"));
    QVERIFY(TopCategories.contains(QStringLiteral("ksr")));
    // The super user has every item of the model.
    for (const char *item : {"AX001exchange_user", "Bm_jz", "Dm_backup", "DM_restore", "Eabout", "dataClear"})
        QVERIFY2(main->menuItem(QString::fromLatin1(item))->isEnabled(), item);
    // AMENU_set stays hidden even for the super user; menuSettingsOnlyForDODezi shows which user
    // sees it.
    QVERIFY(!main->menuItem(QStringLiteral("AMENU_set"))->isVisible());
    // Twelve toolbar buttons show, in five groups.
    int buttons = 0, separators = 0;
    // Separators are counted whether visible or not, but buttons only when visible, so hidden
    // actions do not count toward the 12.
    for (QAction *a : main->findChild<QToolBar *>(QStringLiteral("Toolbar1"))->actions()) {
        if (a->isSeparator())
            ++separators;
        else if (a->isVisible())
            ++buttons;
    }
    QCOMPARE(buttons, 12);
    QCOMPARE(separators, 4);
    // Still only the account-set message, so the login itself raised none.
    QVERIFY(shownTexts().size() == 1);
}

void TestShellLogin::wrongPasswordKeepsFields()
{
    ShellRun run;
    Main();
    pass *login = loginWindow();
    QVERIFY(login);
    // "9" is wrong for the super user, whose password here is 8.
    typeLogin(login, QStringLiteral("超级用户"), QStringLiteral("9"));
    // A wrong password gives one warning box and leaves both the chosen user and the typed
    // password in their fields, so the user can correct it and retry.
    QCOMPARE(shownMessages().size(), 1);
    QCOMPARE(shownMessages()[0].text, QStringLiteral("密码错误!"));
    QCOMPARE(shownMessages()[0].title, QStringLiteral("警告！"));
    QCOMPARE(shownMessages()[0].icon, ui::Icon::Warning);
    QVERIFY(login->isVisible());
    QCOMPARE(login->findChild<QComboBox *>(QStringLiteral("cmbUser"))->currentText(), QStringLiteral("超级用户"));
    QCOMPARE(login->findChild<QLineEdit *>(QStringLiteral("txtpassword"))->text(), QStringLiteral("9"));
    // Nothing is stored on failure: all three login globals stay empty and no main window exists.
    QVERIFY(CurrentUserName.isEmpty());
    QVERIFY(CurrentUserId.isEmpty());
    QVERIFY(LoginPassword.isEmpty());
    QVERIFY(!MDIForm1::existing());
    // Enter in the password field is a second attempt.
    login->findChild<QLineEdit *>(QStringLiteral("txtpassword"))->setText(QStringLiteral("8"));
    // Return in txtpassword runs the same check as the confirm label, so this second try with 8
    // opens the main window.
    QTest::keyClick(login->findChild<QLineEdit *>(QStringLiteral("txtpassword")), Qt::Key_Return);
    QVERIFY(MDIForm1::existing());
}

void TestShellLogin::nameCaseAndPasswordBlanksIgnored()
{
    ShellRun run;
    // The stored password has a capital S.
    run.addUser(2, QStringLiteral("Zhang"), QStringLiteral("Secret"));
    // Typed with blanks around it and in upper case, the password still matches.
    MDIForm1 *main = startAndLogin(QStringLiteral("Zhang"), QStringLiteral("  SECRET  "));
    QVERIFY(main);
    QCOMPARE(CurrentUserName, QStringLiteral("Zhang"));
    QCOMPARE(CurrentUserId, QStringLiteral("2"));
    // LoginPassword keeps the trimmed, lower-cased form: "  SECRET  " becomes "secret", neither
    // the typed text nor the stored "Secret".
    QCOMPARE(LoginPassword, QStringLiteral("secret"));
}

void TestShellLogin::noUserChosen()
{
    ShellRun run;
    // The stored last user is not in the user table, so nothing can be preselected.
    profile::writeValue(defaultUserIni(), QStringLiteral("dezivurida"), QStringLiteral("DefaultUser"),
                        QStringLiteral("早已删除的用户"));
    Main();
    pass *login = loginWindow();
    QVERIFY(login->findChild<QComboBox *>(QStringLiteral("cmbUser"))->currentText().isEmpty());
    login->findChild<QLineEdit *>(QStringLiteral("txtpassword"))->setText(QStringLiteral("8"));
    // The confirm control is a QLabel clicked with the mouse; with no user chosen, a warning asks
    // for one and no main window opens, even with a correct password typed.
    QTest::mouseClick(login->findChild<QLabel *>(QStringLiteral("Img_sure")), Qt::LeftButton);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("请您选择用户！")});
    QCOMPARE(shownMessages()[0].icon, ui::Icon::Warning);
    QVERIFY(!MDIForm1::existing());
}

void TestShellLogin::lastUserPreselectedAndWelcome()
{
    ShellRun run;
    run.addUser(2, QStringLiteral("张三"), QStringLiteral("1"));
    run.addUser(3, QStringLiteral("ab12"), QStringLiteral("1"));
    profile::writeValue(defaultUserIni(), QStringLiteral("dezivurida"), QStringLiteral("DefaultUser"),
                        QStringLiteral("张三"));
    profile::writeValue(defaultUserIni(), QStringLiteral("dezivurida"), QStringLiteral("cjyhmm"),
                        QStringLiteral("超级用户"));
    Main();
    pass *login = loginWindow();
    auto *cmb = login->findChild<QComboBox *>(QStringLiteral("cmbUser"));
    // Three entries: the super user plus the two users added above.
    QCOMPARE(cmb->count(), 3);
    // The stored last user is preselected, and the item's data is the user id, so 张三 yields 2.
    QCOMPARE(cmb->currentText(), QStringLiteral("张三"));
    QCOMPARE(cmb->currentData().toInt(), 2);
    // Once a last user is stored, Label1 greets instead of showing the initial-password hint.
    QCOMPARE(login->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("欢迎使用！"));
}

void TestShellLogin::cancelAtStartEndsProgram()
{
    ShellRun run;
    Main();
    pass *login = loginWindow();
    // Esc is not a cancel.
    QTest::keyClick(login->findChild<QLineEdit *>(QStringLiteral("txtpassword")), Qt::Key_Escape);
    QVERIFY(login->isVisible());
    QVERIFY(!ProgramEndRequested());
    // At the first login only lbl_cancel ends the program; afterwards the login window is gone and
    // no main window was ever created.
    QTest::mouseClick(login->findChild<QLabel *>(QStringLiteral("lbl_cancel")), Qt::LeftButton);
    QVERIFY(ProgramEndRequested());
    QVERIFY(!loginWindow());
    QVERIFY(!MDIForm1::existing());
}

void TestShellLogin::changeOfUserCancelKeepsUser()
{
    ShellRun run;
    // 张三 holds the Bm_jz right only.
    run.addUser(2, QStringLiteral("张三"), QStringLiteral("1"), {QStringLiteral("Bm_jz")});
    MDIForm1 *main = startAndLogin(QStringLiteral("张三"), QStringLiteral("1"));
    QVERIFY(main);
    // The bookkeeping child is held by QPointer so the test can see whether the user change closed
    // it.
    QPointer<QWidget> book = openChild(main, QStringLiteral("记账"), QStringLiteral("FrmDayAcount"));
    // The change-of-user dialog is modal; the handler tries the super user with a wrong password
    // and then cancels.
    ui::testing::queueModalHandler([](QDialog *d) {
        QCOMPARE(d->objectName(), QStringLiteral("pass"));
        typeLogin(d, QStringLiteral("超级用户"), QStringLiteral("wrong"));
        QTest::mouseClick(d->findChild<QLabel *>(QStringLiteral("lbl_cancel")), Qt::LeftButton);
    });
    QAction *kuser = main->findChild<QAction *>(QStringLiteral("kuser"));
    kuser->trigger();
    // Unlike at the first start, cancel here does not end the program: 张三 stays logged in with all
    // three globals unchanged, and the bookkeeping window stays open.
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("密码错误!")});
    QCOMPARE(CurrentUserName, QStringLiteral("张三"));
    QCOMPARE(CurrentUserId, QStringLiteral("2"));
    QCOMPARE(LoginPassword, QStringLiteral("1"));
    QVERIFY(book);
    QVERIFY(!ProgramEndRequested());
    QVERIFY(MDIForm1::existing());
    // Menu_Ini ran again for the same user.
    QVERIFY(main->menuItem(QStringLiteral("Bm_jz"))->isEnabled());
    // Bm_count stays disabled because 张三 holds only Bm_jz.
    QVERIFY(!main->menuItem(QStringLiteral("Bm_count"))->isEnabled());
}

void TestShellLogin::changeOfUserClosesOnlyBookkeeping()
{
    ShellRun run;
    // 张三 holds the Bm_count right only.
    run.addUser(2, QStringLiteral("张三"), QStringLiteral("1"), {QStringLiteral("Bm_count")});
    MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
    QVERIFY(main);
    QPointer<QWidget> book = openChild(main, QStringLiteral("记账"), QStringLiteral("FrmDayAcount"));
    QPointer<QWidget> daily = openChild(main, QStringLiteral("每日统计汇总"), QStringLiteral("F_tj"));
    // Inside the modal change-of-user dialog, the handler logs 张三 in with the right password.
    ui::testing::queueModalHandler([](QDialog *d) { typeLogin(d, QStringLiteral("张三"), QStringLiteral("1")); });
    main->runMenuCommand(QStringLiteral("AX001exchange_user"));
    // Closed windows are deleted later; flushing DeferredDelete nulls the QPointers so the next
    // checks see the closes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Only the bookkeeping window is closed; the daily summary F_tj stays open.
    QVERIFY(!book);
    QVERIFY(daily);
    QCOMPARE(CurrentUserName, QStringLiteral("张三"));
    QCOMPARE(main->findChild<QLabel *>(QStringLiteral("lblUsername"))->text(), QStringLiteral("【张三】"));
    // Rights now follow 张三: Bm_count is on, Bm_jz and AX003userqx are off, and the Bm_inorout top
    // menu stays enabled.
    QVERIFY(main->menuItem(QStringLiteral("Bm_count"))->isEnabled());
    QVERIFY(!main->menuItem(QStringLiteral("Bm_jz"))->isEnabled());
    QVERIFY(!main->menuItem(QStringLiteral("AX003userqx"))->isEnabled());
    QVERIFY(main->topMenu(QStringLiteral("Bm_inorout"))->menuAction()->isEnabled());
    // The bookkeeping window's tab went with it.
    QCOMPARE(main->tabElementCount(), 2);
    // Two tab elements remain, and the daily summary is at index 1; index 0 is not checked here.
    QCOMPARE(main->tabCaption(1), QStringLiteral("每日统计汇总"));
}

void TestShellLogin::accountSetChoiceClosesChildrenAndForgetsLogin()
{
    ShellRun run;
    // A second account-set file to switch to; the ZT_select handler types its path.
    const QString second = run.folder.makeAccountSet(QStringLiteral("sets/second.dll"));
    MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
    QVERIFY(main);
    QPointer<QWidget> book = openChild(main, QStringLiteral("记账"), QStringLiteral("FrmDayAcount"));
    QPointer<QWidget> daily = openChild(main, QStringLiteral("每日统计汇总"), QStringLiteral("F_tj"));
    ui::testing::queueModalHandler([second](QDialog *d) {
        d->findChild<QLineEdit *>(QStringLiteral("Txt_path"))->setText(second);
        d->findChild<QPushButton *>(QStringLiteral("Cmd_sure"))->click();
    });
    // Choosing a new default set closes every child, not only the bookkeeping window as a change
    // of user does.
    main->runMenuCommand(QStringLiteral("Dm_setDefaultDatabase"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!book);
    QVERIFY(!daily);
    QCOMPARE(main->tabElementCount(), 1);
    // The login is forgotten, and AccountSetPath now points to the new set.
    QVERIFY(!main->IfHavePassed());
    QCOMPARE(AccountSetPath, second);
    pass *login = loginWindow();
    QVERIFY(login);
    // This login window is not modal, so runMenuCommand returns while it is open; the disabled
    // main window blocks commands instead.
    QVERIFY(!login->isModal());
    // Until someone logs in to the new set, the main window takes no command
    // and no user of the old set is current.
    QVERIFY(!main->isEnabled());
    QVERIFY(CurrentUserId.isEmpty());
    QVERIFY(CurrentUserName.isEmpty());
    // Cancelling this login ends the program, as at the first start.
    QTest::mouseClick(login->findChild<QLabel *>(QStringLiteral("lbl_cancel")), Qt::LeftButton);
    QVERIFY(ProgramEndRequested());
}

void TestShellLogin::accountSetChoiceThenLoginEnablesMainWindow()
{
    ShellRun run;
    const QString second = run.folder.makeAccountSet(QStringLiteral("sets/second.dll"));
    MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
    QVERIFY(main);
    ui::testing::queueModalHandler([second](QDialog *d) {
        d->findChild<QLineEdit *>(QStringLiteral("Txt_path"))->setText(second);
        d->findChild<QPushButton *>(QStringLiteral("Cmd_sure"))->click();
    });
    main->runMenuCommand(QStringLiteral("Dm_setDefaultDatabase"));
    // Right after the switch, before any login, the main window is disabled.
    QVERIFY(!main->isEnabled());
    pass *login = loginWindow();
    QVERIFY(login);
    // Logging in to the new set reuses the same main window instead of creating another, and
    // enables it again.
    typeLogin(login, QStringLiteral("超级用户"), QStringLiteral("8"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(MDIForm1::existing(), main);
    QVERIFY(main->isEnabled());
    QVERIFY(main->IfHavePassed());
    QCOMPARE(CurrentUserName, QStringLiteral("超级用户"));
}

void TestShellLogin::failedAttemptNeverGrantsEditor()
{
    ShellRun run;
    // 张三 holds AX003userqx.
    run.addUser(2, QStringLiteral("张三"), QStringLiteral("1"), {QStringLiteral("AX003userqx")});
    MDIForm1 *main = startAndLogin(QStringLiteral("张三"), QStringLiteral("1"));
    QVERIFY(main);
    QStringList opened;
    // Both editor commands are replaced by recorders, so the test sees which one kpower opens.
    RegisterCommand(QStringLiteral("POWERSZ_new"), [&] { opened << QStringLiteral("POWERSZ_new"); });
    RegisterCommand(QStringLiteral("USER_POWER"), [&] { opened << QStringLiteral("USER_POWER"); });
    ui::testing::queueModalHandler([](QDialog *d) {
        // 张三's own name with a wrong password, then cancel.
        typeLogin(d, QStringLiteral("张三"), QStringLiteral("tovrak"));
        QTest::mouseClick(d->findChild<QLabel *>(QStringLiteral("lbl_cancel")), Qt::LeftButton);
    });
    main->findChild<QAction *>(QStringLiteral("kuser"))->trigger();
    // The failed attempt does not overwrite LoginPassword.
    QCOMPARE(LoginPassword, QStringLiteral("1"));
    main->findChild<QAction *>(QStringLiteral("kpower"))->trigger();
    // kpower opens USER_POWER only; the failed attempt did not lead to POWERSZ_new.
    QCOMPARE(opened, QStringList{QStringLiteral("USER_POWER")});
}

QTEST_MAIN(TestShellLogin)
#include "test_shell_login.moc"
