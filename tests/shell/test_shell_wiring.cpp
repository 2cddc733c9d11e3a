/*
 * Logs into the main window and fires menu commands, checking that each one opens its dialog and
 * that a backup made from the menu writes a real account-set file. Each case builds a ShellRun,
 * logs in with startAndLogin, clears the recorded modals and shown messages, and then fires the
 * command through trigger. The checks read the test recorder: ui::testing::modalsRun lists the
 * dialogs that ran modally, and shownTexts lists the boxes that were shown.
 */
#include "ShellFixture.h"

#include "startup/DataRestore.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QtTest>

// The main window's users and account-set commands open their dialogs, and
// a backup made from the menu is a whole account set.
class TestShellWiring : public QObject {
    Q_OBJECT

    // A hidden item (创建新帐套) cannot be clicked; its command runs as the
    // click would run it.
    static void trigger(MDIForm1 *main, const QString &name)
    {
        // The command name is also the object name of the menu's QAction, so the data rows name
        // the menu items directly.
        QAction *item = main->findChild<QAction *>(name);
        // A visible item goes through QAction::trigger, so the signal connection itself is tested;
        // a hidden item cannot be clicked, so runMenuCommand runs it.
        if (item->isVisible())
            item->trigger();
        else
            main->runMenuCommand(name);
    }

private slots:
    void commandsOpenTheirDialogs_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("change password") << "超级用户" << "8" << "AX002modify_password" << "passxg";
        QTest::newRow("user editor") << "超级用户" << "8" << "AX003userqx" << "POWERSZ_new";
        // 甲 holds only the AX003userqx right, which is added in the test body, so the same command
        // opens USER_POWER for him instead of the super user's POWERSZ_new.
        QTest::newRow("own rights") << "甲" << "1" << "AX003userqx" << "USER_POWER";
        QTest::newRow("backup") << "超级用户" << "8" << "Dm_backup" << "DataBackup";
        QTest::newRow("restore") << "超级用户" << "8" << "DM_restore" << "DataRestore";
        QTest::newRow("new account set") << "超级用户" << "8" << "DM_createDatabase" << "ZTinfor";
    }
    void commandsOpenTheirDialogs()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, command);
        QFETCH(QString, dialog);
        ShellRun run;
        // 甲 is added before the login so that the own-rights row can log in as him with password
        // 1.
        run.addUser(2, QStringLiteral("甲"), QStringLiteral("1"), {QStringLiteral("AX003userqx")});
        MDIForm1 *main = startAndLogin(user, password);
        QVERIFY(main);
        // A command the window reports as unwired fails here, before the dialog check gives a less
        // direct failure.
        QVERIFY(main->unwiredCommands().indexOf(command) < 0);
        // Recordings made during startup and login are dropped, so the comparison below sees only
        // what this command did.
        ui::testing::modalsRun().clear();
        ui::testing::clearShown();
        trigger(main, command);
        // Exactly one modal ran, the expected one, and no box was shown; if a box was shown, its
        // texts are printed.
        QCOMPARE(ui::testing::modalsRun(), QStringList({dialog}));
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join(QLatin1Char('|'))));
    }

    void backupFromTheMenuIsAWholeAccountSet()
    {
        ShellRun run;
        MDIForm1 *main = startAndLogin(QStringLiteral("超级用户"), QStringLiteral("8"));
        QVERIFY(main);
        // The target sits in a 备份 subfolder of the run folder, and mkpath creates that folder
        // before the dialog writes the file.
        const QString target = run.folder.path(QStringLiteral("备份/家.dll"));
        QDir().mkpath(QFileInfo(target).absolutePath());
        // The handler answers the backup dialog when it runs modally: it types the target path
        // into Txt_path and presses Cmd_sure.
        ui::testing::queueModalHandler([&](QDialog *d) {
            d->findChild<QLineEdit *>(QStringLiteral("Txt_path"))->setText(target);
            d->findChild<QPushButton *>(QStringLiteral("Cmd_sure"))->click();
        });
        trigger(main, QStringLiteral("Dm_backup"));
        QVERIFY2(QFile::exists(target), qPrintable(shownTexts().join(QLatin1Char('|'))));
        // The file existing is not enough: IsAccountSetFile must accept it under the database
        // password.
        QVERIFY(IsAccountSetFile(target, DatabasePassword()));
    }
};

QTEST_MAIN(TestShellWiring)
#include "test_shell_wiring.moc"
