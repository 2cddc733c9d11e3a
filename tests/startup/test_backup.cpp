// The backup dialog and the checked whole-file copy under it.

#include "TestSupport.h"

#include "platform/ui/FileDialog.h"
#include "platform/ui/Modal.h"
#include "startup/AccountSet.h"
#include "startup/AccountSetDialogs.h"
#include "startup/AccountSetFiles.h"
#include "startup/Connections.h"
#include "startup/DataBackup.h"
#include "startup/DataRestore.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"

#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {
// Reads the whole file. A file that cannot be opened yields an empty array, so a missing file
// compares equal to an empty one.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate makes the file hold exactly the given bytes afterwards, whatever it held before.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Files of the folder other than the given ones (left-over temporaries).
QStringList strayFiles(const QString &folder, const QStringList &expected)
{
    // Hidden is included so dot-named temporaries are caught too. removeAll drops every copy of
    // each expected name, so only unexpected files remain.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &e : expected)
        names.removeAll(e);
    return names;
}
} // namespace

// Each test drives DataBackup, the copy helpers, or DataRestore against a fresh program folder. It
// reads dialog results through the ui::testing recorders.
class TestBackup : public QObject {
    Q_OBJECT

private slots:
    // Opening DataBackup closes the shared connection, so each test starts from a reopened one.
    // The backups folder gives every target path an existing parent.
    void init()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        QVERIFY(ReopenSharedConnection());
        QDir().mkpath(m_folder->path(QStringLiteral("backups")));
    }
    // fileRequests is cleared so the next test's fileRequests().last() can only see its own
    // requests.
    void cleanup()
    {
        m_folder.reset();
        ui::testing::stopRecording();
        ui::testing::fileRequests().clear();
    }

    void defaultBackupName_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("name");
        // A one-digit month and day come out zero-padded to two digits. The second row has no
        // padding to do.
        QTest::newRow("7 March") << QDate(2024, 3, 7) << QStringLiteral("帐本2024年03月07日备份");
        QTest::newRow("25 December") << QDate(2024, 12, 25) << QStringLiteral("帐本2024年12月25日备份");
    }
    void defaultBackupName()
    {
        QFETCH(QDate, day);
        QFETCH(QString, name);
        QCOMPARE(DefaultBackupName(day), name);
    }

    void openingClosesTheSharedConnectionAndEveryCloseReopensIt()
    {
        // Construction alone closes the shared connection, before show is ever called.
        DataBackup dialog;
        QVERIFY(!SharedConnection);
        QCOMPARE(dialog.windowTitle(), ui::programName() + QStringLiteral("-----数据备份"));
        QCOMPARE(dialog.findChild<QTabWidget *>(QStringLiteral("SSTab1"))->tabText(0), QStringLiteral("备份路径"));
        dialog.show();
        // Exiting hides the dialog and reopens the shared connection on the program folder's
        // account set.
        dialog.findChild<QPushButton *>(QStringLiteral("Cmd_exit"))->click();
        QVERIFY(!dialog.isVisible());
        QVERIFY(SharedConnection && SharedConnection->isOpen());
        QCOMPARE(SharedConnection->path(), m_folder->accountSetPath());
    }

    void choosingTheTargetProposesTodaysName()
    {
        DataBackup dialog;
        auto *path = dialog.findChild<QLineEdit *>(QStringLiteral("Txt_path"));
        const QString target = m_folder->path(QStringLiteral("backups/b1.dll"));
        // queueFileName is the answer the next file dialog returns, here the chosen save target.
        ui::testing::queueFileName(target);
        dialog.findChild<QPushButton *>(QStringLiteral("Cmd_select"))->click();
        QCOMPARE(path->text(), target);
        // The recorded request shows a save dialog. Its directory field carries today's proposed
        // name rather than a folder, and dll is its default suffix.
        const ui::FileDialogRequest request = ui::testing::fileRequests().last();
        QVERIFY(request.save);
        QCOMPARE(request.caption, QStringLiteral("请您输入备份文件名称"));
        QCOMPARE(request.directory, DefaultBackupName(QDate::currentDate()));
        QCOMPARE(request.defaultSuffix, QStringLiteral("dll"));
        // Cancelling keeps the path.
        ui::testing::queueFileName(QString());
        dialog.findChild<QPushButton *>(QStringLiteral("Cmd_select"))->click();
        QCOMPARE(path->text(), target);
        // The field is read-only, so Cmd_select is the only way to set the target.
        QVERIFY(path->isReadOnly());
    }

    void backupCopiesTheAccountSetAndReplacesAnOldBackup_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << false;
        QTest::newRow("existing file") << true;
    }
    void backupCopiesTheAccountSetAndReplacesAnOldBackup()
    {
        QFETCH(bool, existing);
        const QString target = m_folder->path(QStringLiteral("backups/帐本备份.dll"));
        // The older content must be fully replaced by the account set's bytes, not merged with
        // them.
        if (existing)
            writeBytes(target, "an older backup");
        ShowDataBackup(nullptr);
        // ShowDataBackup with recording on and no handler runs nothing:
        QCOMPARE(ui::testing::modalsRun(), QStringList{QStringLiteral("DataBackup")});

        // The real dialog is driven here, apart from the recorded ShowDataBackup call above.
        DataBackup dialog;
        dialog.show();
        ui::testing::queueFileName(target);
        dialog.findChild<QPushButton *>(QStringLiteral("Cmd_select"))->click();
        dialog.findChild<QPushButton *>(QStringLiteral("Cmd_sure"))->click();
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("帐套备份成功！")});
        QVERIFY(!dialog.isVisible());
        // The backup is a byte-for-byte copy. It still opens as an account set with the database
        // password. Only the target is left in the folder.
        QCOMPARE(bytesOf(target), bytesOf(m_folder->accountSetPath()));
        QVERIFY(IsAccountSetFile(target, DatabasePassword()));
        QCOMPARE(strayFiles(m_folder->path(QStringLiteral("backups")), {QStringLiteral("帐本备份.dll")}), QStringList());
        // A successful backup also reopens the shared connection.
        QVERIFY(SharedConnection && SharedConnection->isOpen());
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("target"); // relative to the program folder; empty: none chosen
        QTest::addColumn<bool>("removeSource");
        QTest::addColumn<QString>("message");
        QTest::newRow("no path") << QString() << false << QStringLiteral("请您选择备份路径！");
        // removeSource points AccountSetPath at a file that does not exist, so the source check
        // refuses.
        QTest::newRow("no account set") << QStringLiteral("backups/b") << true
                                        << QStringLiteral("备份失败！原因如下：\r\n默认数据库不存在！！");
        // The ".." spelling resolves to the account set itself, so the same-file check must see
        // through it.
        QTest::newRow("the set itself") << QStringLiteral("backups/../data/VarizeZeriz.dll") << false
                                        << QStringLiteral("备份失败！原因如下：\r\n备份文件与当前正在使用的帐套为同一个文件！！");
    }
    void refusals()
    {
        QFETCH(QString, target);
        QFETCH(bool, removeSource);
        QFETCH(QString, message);
        // This snapshot proves that a refusal writes nothing to the account set.
        const QByteArray before = bytesOf(m_folder->accountSetPath());
        if (removeSource)
            AccountSetPath = m_folder->path(QStringLiteral("data/gone.dll"));
        DataBackup dialog;
        dialog.show();
        if (!target.isEmpty()) {
            ui::testing::queueFileName(m_folder->path(target));
            dialog.findChild<QPushButton *>(QStringLiteral("Cmd_select"))->click();
        }
        dialog.findChild<QPushButton *>(QStringLiteral("Cmd_sure"))->click();
        QCOMPARE(shownTexts(), QStringList{message});
        // After a refusal the dialog stays open and the backups folder stays empty.
        QVERIFY(dialog.isVisible());
        QCOMPARE(bytesOf(m_folder->accountSetPath()), before);
        QCOMPARE(strayFiles(m_folder->path(QStringLiteral("backups")), {}), QStringList());
    }

    void failedCopyLeavesTheOldBackupAndNoTemporary()
    {
        const QString target = m_folder->path(QStringLiteral("backups/b.dll"));
        writeBytes(target, "an older backup");
        DataBackup dialog;
        dialog.show();
        ui::testing::queueFileName(target);
        dialog.findChild<QPushButton *>(QStringLiteral("Cmd_select"))->click();
        // Only the next copy fails with this detail text. The retry at the end of this test
        // therefore succeeds.
        accountsetfiles::testing::failNextCopy(QStringLiteral("磁盘已满"));
        dialog.findChild<QPushButton *>(QStringLiteral("Cmd_sure"))->click();
        // The detail text follows the fixed advice after a blank line.
        QCOMPARE(shownTexts(),
                 QStringList{QStringLiteral("备份失败!请检查所使用数据文件是否被其它应用程序应用!请退出程序,然后重新备份!\r\n\r\n"
                                            " 详细错误:\r\n磁盘已满")});
        QCOMPARE(shownMessages().first().icon, ui::Exclamation);
        QVERIFY(dialog.isVisible());
        // The old backup keeps its bytes and no temporary remains, so a failed copy never touches
        // the existing target.
        QCOMPARE(bytesOf(target), QByteArray("an older backup"));
        QCOMPARE(strayFiles(m_folder->path(QStringLiteral("backups")), {QStringLiteral("b.dll")}), QStringList());
        // The next try succeeds.
        dialog.findChild<QPushButton *>(QStringLiteral("Cmd_sure"))->click();
        QCOMPARE(bytesOf(target), bytesOf(m_folder->accountSetPath()));
    }

    void refusedWhileAChildWindowIsOpen()
    {
        // The second argument names an open child window. The refusal names it in a warning, runs
        // no modal, and leaves the shared connection open.
        ShowDataBackup(nullptr, QStringLiteral("收支记帐"));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("正在进行[收支记帐]相关操作!不可备份!")});
        QCOMPARE(shownMessages().first().title, QStringLiteral("警告！"));
        QVERIFY(ui::testing::modalsRun().isEmpty());
        QVERIFY(SharedConnection);
    }

    void sameFileIsSeenThroughOtherSpellings()
    {
        const QString set = m_folder->accountSetPath();
        // "." and ".." segments, and a symbolic link to the data folder, all name the same file. A
        // longer name or an empty path does not.
        QVERIFY(SameAccountSetFile(set, m_folder->path(QStringLiteral("data/./VarizeZeriz.dll"))));
        QVERIFY(SameAccountSetFile(set, m_folder->path(QStringLiteral("backups/../data/VarizeZeriz.dll"))));
        QVERIFY(QFile::link(m_folder->path(QStringLiteral("data")), m_folder->path(QStringLiteral("alias"))));
        QVERIFY(SameAccountSetFile(set, m_folder->path(QStringLiteral("alias/VarizeZeriz.dll"))));
        QVERIFY(!SameAccountSetFile(set, m_folder->path(QStringLiteral("data/VarizeZeriz.dll.bak"))));
        QVERIFY(!SameAccountSetFile(set, QString()));
    }

    void copyRefusesAMissingPathAndItsOwnFile()
    {
        const QString set = m_folder->accountSetPath();
        const QByteArray before = bytesOf(set);
        // db::Error is expected for an empty target, a blank source, and a target that resolves to
        // the source. CreateAccountSetFile also rejects an empty path. The set's bytes stay
        // unchanged throughout.
        QVERIFY_THROWS_EXCEPTION(db::Error, CopyAccountSetFile(set, QString(), DatabasePassword()));
        QVERIFY_THROWS_EXCEPTION(db::Error, CopyAccountSetFile(QStringLiteral(" "), set, DatabasePassword()));
        QVERIFY_THROWS_EXCEPTION(db::Error, CopyAccountSetFile(set, m_folder->path(QStringLiteral("data/./VarizeZeriz.dll")),
                                                               DatabasePassword()));
        QVERIFY_THROWS_EXCEPTION(db::Error, CreateAccountSetFile(QString(), DatabasePassword()));
        QCOMPARE(bytesOf(set), before);
    }

    // The proposed name has no extension: the backup is written as
    // "帐本.dll", the restore dialog's own file list offers it, and restoring
    // it brings the account set back.
    void aBackupNamedWithoutExtensionIsRestoredFromTheRestoreList()
    {
        const QString folder = m_folder->path(QStringLiteral("backups"));
        const QByteArray saved = bytesOf(m_folder->accountSetPath());
        {
            DataBackup dialog;
            dialog.show();
            // The name is given without an extension, and the default suffix appends ".dll".
            ui::testing::queueFileName(folder + QStringLiteral("/帐本"));
            dialog.findChild<QPushButton *>(QStringLiteral("Cmd_select"))->click();
            QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("Txt_path"))->text(),
                     folder + QStringLiteral("/帐本.dll"));
            dialog.findChild<QPushButton *>(QStringLiteral("Cmd_sure"))->click();
            QCOMPARE(shownTexts(), QStringList{QStringLiteral("帐套备份成功！")});
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("帐本.dll")});
        {
            // The scope closes this connection before the file's bytes are compared.
            db::Connection conn;
            conn.open(m_folder->accountSetPath(), DatabasePassword());
            // The insert makes the live file differ from the backup, so the restore has something
            // to undo.
            conn.execute(QStringLiteral("insert into usernote(userid,dt,bz) values(1,'2024-03-07','after the backup')"));
        }
        QVERIFY(bytesOf(m_folder->accountSetPath()) != saved);

        int ended = 0;
        // The ProgramEnd hook is replaced so a successful restore counts a call instead of ending
        // the test process.
        DataRestore::ProgramEnd() = [&ended] { ++ended; };
        DataRestore restore;
        restore.show();
        // The restore dialog's question to the file dialog, cancelled.
        ui::testing::queueFileName(QString());
        restore.findChild<QPushButton *>(QStringLiteral("Cmd_select"))->click();
        // This is an open request, not a save. Its caption and filter are reused below to list
        // what that dialog would offer.
        const ui::FileDialogRequest request = ui::testing::fileRequests().last();
        QVERIFY(!request.save);
        // What a file dialog with that filter lists in the backup folder.
        QFileDialog listing(nullptr, request.caption, folder, request.filter);
        // The non-native dialog is used because only it has the Qt widget child named listView.
        listing.setOption(QFileDialog::DontUseNativeDialog);
        listing.setFileMode(QFileDialog::ExistingFile);
        listing.show();
        auto *view = listing.findChild<QListView *>(QStringLiteral("listView"));
        QVERIFY(view);
        // Reads the display text of each row under the view's root index, which is the backup
        // folder.
        const auto listed = [view] {
            QStringList names;
            for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
                names << view->model()->index(r, 0, view->rootIndex()).data().toString();
            return names;
        };
        // QTRY_COMPARE polls because the dialog's file model fills its rows in the background.
        QTRY_COMPARE(listed(), QStringList{QStringLiteral("帐本.dll")});
        const QString chosen = QDir(folder).filePath(listed().first());
        listing.close();

        ui::testing::queueFileName(chosen);
        restore.findChild<QPushButton *>(QStringLiteral("Cmd_select"))->click();
        // Clearing first makes the indexes in shownTexts count only the restore's own messages.
        ui::testing::clearShown();
        // Yes answers the restore's confirmation question.
        ui::testing::queueAnswer(ui::Answer::Yes);
        restore.findChild<QPushButton *>(QStringLiteral("Cmd_sure"))->click();
        // value(1) is the second message shown. It yields an empty string rather than failing if
        // fewer were shown.
        QCOMPARE(shownTexts().value(1), QStringLiteral("恭喜！恢复成功！"));
        // Processing events lets an end call delivered through the event loop reach the counter.
        QCoreApplication::processEvents();
        // The hook is put back before any check, because a failing QCOMPARE returns early and
        // would leave it replaced.
        DataRestore::ProgramEnd() = &DataRestore::EndProgram;
        QCOMPARE(ended, 1);
        // The bytes match the pre-insert snapshot, so the restore undid the insert.
        QCOMPARE(bytesOf(m_folder->accountSetPath()), saved);
    }

private:
    // Created in init and destroyed in cleanup, so every test gets its own program folder.
    std::unique_ptr<TempProgramFolder> m_folder;
};

QTEST_MAIN(TestBackup)
#include "test_backup.moc"
