// The restore dialog: a backup comes back whole or not at all.

#include "TestSupport.h"

#include "platform/ui/FileDialog.h"
#include "platform/ui/Modal.h"
#include "startup/AccountSet.h"
#include "startup/AccountSetDialogs.h"
#include "startup/AccountSetFiles.h"
#include "startup/Connections.h"
#include "startup/DataRestore.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Reads the whole file, or gives an empty array when it cannot be opened.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts usernote rows, opening with the set's password. The count is 1 after changeSomething and
// 0 in the backup taken in init.
int noteCount(const QString &path)
{
    db::Connection conn;
    conn.open(path, DatabasePassword());
    return conn.scalar(QStringLiteral("select count(*) from usernote")).toInt();
}

// A change that posts nothing: a day note of the super user.
void changeSomething(const QString &path)
{
    db::Connection conn;
    conn.open(path, DatabasePassword());
    conn.execute(QStringLiteral("insert into usernote(userid,dt,bz) values(1,'2024-03-07','after the backup')"));
}
} // namespace

// QtTest runs init before and cleanup after each slot, so every test starts from a fresh folder, a
// fresh backup and a zero end count.
class TestRestore : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        QVERIFY(ReopenSharedConnection());
        m_ended = 0;
        // The hook is replaced so a successful restore bumps the counter instead of ending the
        // test run.
        DataRestore::ProgramEnd() = [this] { ++m_ended; };
        QDir().mkpath(m_folder->path(QStringLiteral("backups")));
        m_backup = m_folder->path(QStringLiteral("backups/帐本2024年03月07日备份"));
        // The backup is copied from the live set before any test changes it, so it holds no notes.
        CopyAccountSetFile(m_folder->accountSetPath(), m_backup, DatabasePassword());
    }
    void cleanup()
    {
        // The real end is put back before the folder is dropped.
        DataRestore::ProgramEnd() = &DataRestore::EndProgram;
        m_folder.reset();
        ui::testing::stopRecording();
        ui::testing::fileRequests().clear();
    }

    void restoreBringsTheBackupBackAndEndsTheProgram()
    {
        changeSomething(m_folder->accountSetPath());
        QCOMPARE(noteCount(m_folder->accountSetPath()), 1);

        ui::testing::queueModalHandler([this](QDialog *d) {
            // By the time the dialog runs modally, the shared connection is already closed.
            QVERIFY(!SharedConnection);
            QCOMPARE(d->windowTitle(), ui::programName() + QStringLiteral("-----数据恢复"));
            ui::testing::queueFileName(m_backup);
            d->findChild<QPushButton *>(QStringLiteral("Cmd_select"))->click();
            d->findChild<QPushButton *>(QStringLiteral("Cmd_sure"))->click();
            QVERIFY(!d->isVisible());
        });
        ShowDataRestore(nullptr);
        const ui::FileDialogRequest request = ui::testing::fileRequests().last();
        // The file dialog asked to open a file, not to save one, under this caption.
        QVERIFY(!request.save);
        QCOMPARE(request.caption, QStringLiteral("请您选择备份文件"));

        const QList<ui::ShownMessage> shown = shownMessages();
        QCOMPARE(shown.size(), 2);
        // The first box asks, naming the source and then the target. The second reports success.
        QCOMPARE(shown[0].text, QStringLiteral("源数据库：【") + m_backup + QStringLiteral("】\r\n\r\n目标数据库：【")
                                    + m_folder->accountSetPath() + QStringLiteral("】\r\n\r\n是否覆盖目标数据库？"));
        QCOMPARE(shown[0].icon, ui::Icon::Question);
        QCOMPARE(shown[1].text, QStringLiteral("恭喜！恢复成功！"));
        QCOMPARE(shown[1].icon, ui::Exclamation);

        QCOMPARE(m_ended, 0); // the end comes from the event loop, after the dialog
        // Running queued events delivers the end.
        QCoreApplication::processEvents();
        QCOMPARE(m_ended, 1);

        // The set is restored byte for byte, so the note written after the backup is gone.
        QCOMPARE(bytesOf(m_folder->accountSetPath()), bytesOf(m_backup));
        QCOMPARE(noteCount(m_folder->accountSetPath()), 0);
        // What start-up does with it: the test-open and table Aid.
        QVERIFY(TestDatabaseOpen(BuildDataSource(m_folder->accountSetPath(), DatabasePassword())).Succeeded);
        QVERIFY(TableExists(QStringLiteral("Aid")));
        // Only the set's file remains in data, so no temporary was left beside it.
        QCOMPARE(QDir(m_folder->path(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("VarizeZeriz.dll")});
    }

    void refusedBeforeAnythingIsCopied_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("boxes"); // the test-open's own error box comes first when it cannot open
        QTest::newRow("text file") << QStringLiteral("text") << 2;
        QTest::newRow("wrong password") << QStringLiteral("password") << 2;
        QTest::newRow("no table myyh") << QStringLiteral("nomyyh") << 1;
    }
    void refusedBeforeAnythingIsCopied()
    {
        QFETCH(QString, kind);
        QFETCH(int, boxes);
        const QString bad = m_folder->path(QStringLiteral("backups/bad.DLL"));
        // The three bad files are 4096 bytes of 'x', a fresh set under another password, and a
        // database with the right password holding Aid but no myyh.
        if (kind == QLatin1String("text")) {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        } else if (kind == QLatin1String("password")) {
            CreateFreshAccountSet(bad, QStringLiteral("another password"));
            db::pool::closeFile(bad);
        } else {
            db::Connection conn;
            conn.create(bad, DatabasePassword());
            conn.execute(QStringLiteral("create table Aid(tablename text, maxid integer)"));
            conn.close();
            db::pool::closeFile(bad);
        }
        // Changing the set and then taking a snapshot lets the comparison afterwards show that
        // nothing was copied over the live set.
        changeSomething(m_folder->accountSetPath());
        const QByteArray before = bytesOf(m_folder->accountSetPath());

        DataRestore dialog;
        restoreFrom(dialog, bad);
        const QStringList texts = shownTexts();
        QCOMPARE(texts.size(), boxes);
        // Whatever the cause, the last box is the same refusal. When there are two boxes, the
        // connection-failure box comes first.
        QVERIFY(texts.last().startsWith(QStringLiteral("恢复失败！！可能原因如下：\r\n\r\n1.该数据库不是本系统所使用的数据库")));
        if (boxes == 2)
            QVERIFY(texts.first().contains(QStringLiteral("数据库连接失败!")));
        QVERIFY(dialog.isVisible());
        QCOMPARE(bytesOf(m_folder->accountSetPath()), before);
        QCOMPARE(m_ended, 0);
    }

    void otherRefusals_data()
    {
        QTest::addColumn<QString>("chosen"); // relative to the program folder
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing chosen") << QString() << QStringLiteral("请您选择备份文件！");
        QTest::newRow("missing file") << QStringLiteral("backups/gone.dll") << QStringLiteral("该备份文件不存在！！");
        // The set itself, reached through "..", still counts as the same set and is refused.
        QTest::newRow("the set itself") << QStringLiteral("backups/../data/VarizeZeriz.dll")
                                        << QStringLiteral("恢复无意义！！原因如下：\r\n备份帐套与当前正在使用的帐套为同一个帐套！！");
    }
    void otherRefusals()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, message);
        const QByteArray before = bytesOf(m_folder->accountSetPath());
        DataRestore dialog;
        // An empty choice stays empty, so restoreFrom skips Cmd_select and Txt_path stays blank.
        restoreFrom(dialog, chosen.isEmpty() ? QString() : m_folder->path(chosen));
        QCOMPARE(shownTexts(), QStringList{message});
        QVERIFY(dialog.isVisible());
        QCOMPARE(bytesOf(m_folder->accountSetPath()), before);
    }

    // Backups damaged in the ways a copy goes wrong: each is refused with its
    // cause named, the live set stays byte for byte, and no temporary is left
    // beside it or beside the backup.
    void damagedBackupsAreRefused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("opens"); // whether it still opens with the password and holds myyh
        QTest::newRow("cut inside its last page") << QStringLiteral("cut-inside") << true;
        QTest::newRow("a page overwritten") << QStringLiteral("overwritten") << true;
        QTest::newRow("cut by a whole page") << QStringLiteral("cut-page") << false;
        QTest::newRow("random bytes") << QStringLiteral("random") << false;
        QTest::newRow("another password") << QStringLiteral("password") << false;
    }
    void damagedBackupsAreRefused()
    {
        QFETCH(QString, damage);
        QFETCH(bool, opens);
        // A backup with rows up to its last pages.
        {
            db::Connection conn;
            conn.open(m_folder->accountSetPath(), DatabasePassword());
            conn.beginTrans();
            // 400 long notes in one transaction make the file span many pages, with notes in its
            // last ones, so damage near the end hits rows.
            for (int i = 0; i < 400; ++i)
                conn.execute(QStringLiteral("insert into usernote(userid,dt,bz) values(1,'2024-03-07',?)"),
                             {QStringLiteral("第%1条记事，写得长一些，好让它们占满好几页。").arg(i)});
            conn.commitTrans();
        }
        const QString bad = m_folder->path(QStringLiteral("backups/damaged.dll"));
        if (damage == QLatin1String("password")) {
            CreateFreshAccountSet(bad, QStringLiteral("another password"));
            db::pool::closeFile(bad);
        } else {
            CopyAccountSetFile(m_folder->accountSetPath(), bad, DatabasePassword());
            QByteArray bytes = bytesOf(bad);
            const int page = 1024;
            // The cuts and the overwrite below assume whole 1024-byte pages, and at least eight of
            // them.
            QVERIFY(bytes.size() % page == 0 && bytes.size() >= 8 * page);
            // cut-inside drops 300 bytes, leaving a partial last page. cut-page drops exactly one
            // page. overwritten fills the second-to-last page with a fixed pattern; with 20 pages
            // that is bytes 18432 to 19455. random refills every byte from its index.
            if (damage == QLatin1String("cut-inside"))
                bytes.chop(300);
            else if (damage == QLatin1String("cut-page"))
                bytes.chop(page);
            else if (damage == QLatin1String("overwritten"))
                // A page of the notes near the end (the schema's pages at the
                // start are left whole, so the set still opens).
                for (int i = 0; i < page; ++i)
                    bytes[(bytes.size() / page - 2) * page + i] = char((i * 37 + 11) & 0xff);
            else
                for (int i = 0; i < bytes.size(); ++i)
                    bytes[i] = char((i * 7919 + (i >> 8) * 31) & 0xff);
            QFile f(bad);
            // Truncate makes a cut file shorter on disk, too.
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(bytes), qint64(bytes.size()));
        }
        changeSomething(m_folder->accountSetPath());
        // Pooled connections are closed before the live set's bytes are taken.
        db::pool::closeAll();
        const QByteArray before = bytesOf(m_folder->accountSetPath());

        DataRestore dialog;
        restoreFrom(dialog, bad);
        const QStringList texts = shownTexts();
        QVERIFY(!texts.isEmpty());
        QVERIFY(!texts.contains(QStringLiteral("恭喜！恢复成功！")));
        // A damaged file that still opens gets one box naming the damage, followed by the engine's
        // detail. One that does not open ends with the "possible causes" box, possibly after a
        // connection-failure box.
        if (opens) {
            QCOMPARE(texts.size(), 1);
            QVERIFY2(texts.first().startsWith(
                         QStringLiteral("恢复失败！！原因如下：\r\n\r\n该备份文件已损坏，不能用于恢复！\r\n详细错误：")),
                     qPrintable(texts.first()));
            // The engine's own finding follows.
            QVERIFY(texts.first().size() > 40);
        } else {
            QVERIFY(texts.last().startsWith(QStringLiteral("恢复失败！！可能原因如下：")));
        }
        QVERIFY(dialog.isVisible());
        QCOMPARE(bytesOf(m_folder->accountSetPath()), before);
        QCOMPARE(QDir(m_folder->path(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("VarizeZeriz.dll")});
        // The backups folder holds only the init backup and damaged.dll, so no temporary was left
        // beside the backup either.
        QCOMPARE(QDir(m_folder->path(QStringLiteral("backups"))).entryList(QDir::Files | QDir::Hidden).size(), 2);
        // Queued events run, and still the program was not ended.
        QCoreApplication::processEvents();
        QCOMPARE(m_ended, 0);

        // Copied directly, the damaged file is refused just the same.
        if (opens) {
            // The direct copy throws db::Error and leaves both the live set and the data folder as
            // they were.
            QVERIFY_THROWS_EXCEPTION(db::Error, CopyAccountSetFile(bad, m_folder->accountSetPath(), DatabasePassword()));
            QCOMPARE(bytesOf(m_folder->accountSetPath()), before);
            QCOMPARE(QDir(m_folder->path(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden),
                     QStringList{QStringLiteral("VarizeZeriz.dll")});
        }
    }

    void answeringNoChangesNothing()
    {
        changeSomething(m_folder->accountSetPath());
        const QByteArray before = bytesOf(m_folder->accountSetPath());
        DataRestore dialog;
        // Queued before the press so it answers the overwrite question with No. That question is
        // then the only box shown.
        ui::testing::queueAnswer(ui::Answer::No);
        restoreFrom(dialog, m_backup);
        QCOMPARE(shownTexts().size(), 1);
        QVERIFY(dialog.isVisible());
        QCOMPARE(bytesOf(m_folder->accountSetPath()), before);
        QCoreApplication::processEvents();
        QCOMPARE(m_ended, 0);
    }

    void aCopyStoppedHalfWayLeavesTheAccountSetIntact()
    {
        changeSomething(m_folder->accountSetPath());
        const QByteArray before = bytesOf(m_folder->accountSetPath());
        DataRestore dialog;
        // The next copy fails with this detail, which the failure box ends with.
        accountsetfiles::testing::failNextCopy(QStringLiteral("进程被终止"));
        restoreFrom(dialog, m_backup);
        QCOMPARE(shownTexts().last(),
                 QStringLiteral("数据库恢复失败！请检查目标数据库是否处于打开状态，如处于打开状态，请您关闭之后重新恢复！\r\n"
                                "详细错误:\r\n进程被终止"));
        // Unlike the refusals, this failure closes the dialog. The live set keeps its bytes and
        // its one note.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(bytesOf(m_folder->accountSetPath()), before);
        QCOMPARE(noteCount(m_folder->accountSetPath()), 1);
        QCOMPARE(QDir(m_folder->path(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("VarizeZeriz.dll")});
        QCoreApplication::processEvents();
        QCOMPARE(m_ended, 0);
    }

    void cancellingLeavesTheSharedConnectionClosed()
    {
        DataRestore dialog;
        dialog.show();
        dialog.findChild<QPushButton *>(QStringLiteral("Cmd_exit"))->click();
        QVERIFY(!dialog.isVisible());
        // After cancelling, the shared connection that init opened is left closed.
        QVERIFY(!SharedConnection);
    }

    void refusedWhileAChildWindowIsOpen()
    {
        // The second argument names an open child window. The refusal names it, and no modal
        // dialog is run.
        ShowDataRestore(nullptr, QStringLiteral("每日收支情况"));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("正在进行[每日收支情况]相关操作!不可备份!")});
        QVERIFY(ui::testing::modalsRun().isEmpty());
    }

private:
    // Shows the dialog, picks the file (none when empty) and presses 确定恢复.
    static void restoreFrom(DataRestore &dialog, const QString &file)
    {
        // The dialog is shown before the clicks. With an empty file the select step is skipped, so
        // Txt_path is left as it was.
        dialog.show();
        if (!file.isEmpty()) {
            ui::testing::queueFileName(file);
            dialog.findChild<QPushButton *>(QStringLiteral("Cmd_select"))->click();
        }
        dialog.findChild<QPushButton *>(QStringLiteral("Cmd_sure"))->click();
    }

    std::unique_ptr<TempProgramFolder> m_folder;
    QString m_backup;
    // Counts calls of the ProgramEnd hook set in init; the end comes from the event loop, so it is
    // read after processEvents.
    int m_ended = 0;
};

// Builds a main that runs every private slot. The moc include serves the Q_OBJECT class defined
// here.
QTEST_MAIN(TestRestore)
#include "test_restore.moc"
