// The new-account-set dialog.

#include "TestSupport.h"

#include "platform/profile/ProgramFolder.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Modal.h"
#include "startup/AccountSet.h"
#include "startup/AccountSetDialogs.h"
#include "startup/Comm_oper.h"
#include "startup/Connections.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"
#include "startup/ZTinfor.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Reads the whole file. A path that cannot be opened, whether missing or a folder, gives an empty
// array, so the snapshot of an absent target compares equal as long as it stays absent.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ini file whose QvMorlanSoft/Dfile key records a default set. It lies under DATA in the
// temporary program folder.
QString iniPath() { return profile::belowProgramFolder(QStringLiteral("\\DATA\\ZtDefault.ini")); }

// A fresh set: the super user with his rows, the model and the counters.
void verifyFreshSet(const QString &path)
{
    // Opens the file with the program's database password and checks what a fresh set holds:
    // tables myyh and Aid, the super user in user1, 28 menu_bak rows, 5 qcjz rows for user 1 and
    // an empty inandout.
    db::Connection conn;
    conn.open(path, DatabasePassword());
    QVERIFY(conn.hasTable(QStringLiteral("myyh")));
    QVERIFY(conn.hasTable(QStringLiteral("Aid")));
    QCOMPARE(conn.scalar(QStringLiteral("select username1 from user1")).toString(), SuperUserName());
    QCOMPARE(conn.scalar(QStringLiteral("select count(*) from menu_bak")).toInt(), 28);
    QCOMPARE(conn.scalar(QStringLiteral("select count(*) from qcjz where userid=1")).toInt(), 5);
    QCOMPARE(conn.scalar(QStringLiteral("select count(*) from inandout")).toInt(), 0);
}
} // namespace

// QtTest calls init before and cleanup after every test slot, so each test has its own program
// folder and its own queues.
class TestNewSet : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        // The shared connection is reopened so each test can check that the dialog leaves it
        // closed.
        QVERIFY(ReopenSharedConnection());
        QDir().mkpath(m_folder->path(QStringLiteral("sets")));
    }
    void cleanup()
    {
        // The folder goes first. Then recording stops and queued file requests are cleared, so
        // none leaks into the next test.
        m_folder.reset();
        ui::testing::stopRecording();
        ui::testing::fileRequests().clear();
    }

    void createsAFreshSetAndLeavesTheDefaultAlone()
    {
        // The key is written before the ini's bytes are taken, so the comparison afterwards shows
        // that creating a set leaves the recorded default untouched.
        Comm_oper().WriteIni(iniPath(), QStringLiteral("QvMorlanSoft"), QStringLiteral("Dfile"), m_folder->accountSetPath());
        const QByteArray ini = bytesOf(iniPath());
        const QString target = m_folder->path(QStringLiteral("sets/新帐套"));
        // The handler runs inside ShowNewAccountSet, when the dialog is shown modally, so target
        // is still alive when it is used.
        ui::testing::queueModalHandler([&](QDialog *d) {
            QCOMPARE(d->windowTitle(), ui::programName() + QStringLiteral("---创建新帐套"));
            QVERIFY(d->findChild<QLineEdit *>(QStringLiteral("Txt_path"))->text().isEmpty());
            // The file dialog behind Cmd_select returns the queued name instead of asking, so the
            // name must be queued before the click.
            ui::testing::queueFileName(target);
            d->findChild<QPushButton *>(QStringLiteral("Cmd_select"))->click();
            d->findChild<QPushButton *>(QStringLiteral("Cmd_sure"))->click();
            QVERIFY(!d->isVisible());
        });
        ShowNewAccountSet(nullptr);
        QCOMPARE(ui::testing::fileRequests().last().caption, QStringLiteral("请您输入新帐套的名称"));
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("帐套创建成功！")});
        verifyFreshSet(target);
        QCOMPARE(bytesOf(iniPath()), ini);
        QCOMPARE(AccountSetPath, m_folder->accountSetPath());
        // Only the new set is in the sets folder. No temporary, even a hidden one, is left beside
        // it.
        QCOMPARE(QDir(m_folder->path(QStringLiteral("sets"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("新帐套")});
        QVERIFY(!SharedConnection);
    }

    void noPathChosen()
    {
        ZTinfor dialog;
        dialog.show();
        // OK with an empty Txt_path shows one box and nothing else. No connection is opened and
        // the dialog stays open.
        dialog.findChild<QPushButton *>(QStringLiteral("Cmd_sure"))->click();
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("请您选择新帐套路径！")});
        QVERIFY(!SharedConnection);
        QVERIFY(dialog.isVisible());
    }

    void existingFile_data()
    {
        QTest::addColumn<ui::Answer>("answer");
        QTest::newRow("no") << ui::Answer::No;
        QTest::newRow("yes") << ui::Answer::Yes;
    }
    void existingFile()
    {
        QFETCH(ui::Answer, answer);
        const QString target = m_folder->path(QStringLiteral("sets/old.dll"));
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old contents");
        }
        ZTinfor dialog;
        dialog.show();
        ui::testing::queueFileName(target);
        dialog.findChild<QPushButton *>(QStringLiteral("Cmd_select"))->click();
        // Queued before Cmd_sure so that it answers the overwrite question.
        ui::testing::queueAnswer(answer);
        dialog.findChild<QPushButton *>(QStringLiteral("Cmd_sure"))->click();
        QCOMPARE(shownTexts().first(), QStringLiteral("数据库文件【") + target + QStringLiteral("】已经存在！是否覆盖它？"));
        // On No, only the question was shown and the old bytes remain. On Yes, the success box
        // follows and a fresh set replaces the file.
        if (answer == ui::Answer::No) {
            QCOMPARE(shownTexts().size(), 1);
            QCOMPARE(bytesOf(target), QByteArray("old contents"));
            QVERIFY(dialog.isVisible());
        } else {
            QCOMPARE(shownTexts().last(), QStringLiteral("帐套创建成功！"));
            verifyFreshSet(target);
        }
    }

    void theSetInUseIsRefused_data()
    {
        QTest::addColumn<QString>("recorded"); // relative; empty: no ZtDefault.ini
        QTest::addColumn<QString>("chosen");
        // A chosen path that is only the start of the recorded default, or the same path written
        // through "..", is refused as well.
        QTest::newRow("recorded default") << QStringLiteral("sets/default.dll") << QStringLiteral("sets/default.dll");
        QTest::newRow("beginning of the recorded path") << QStringLiteral("sets/default.dll")
                                                        << QStringLiteral("sets/defa");
        QTest::newRow("recorded default spelled otherwise") << QStringLiteral("sets/default.dll")
                                                            << QStringLiteral("sets/../sets/default.dll");
        // With no ini, the refusal comes from the set the program folder has open, reached here
        // through "..".
        QTest::newRow("open set, no ini") << QString() << QStringLiteral("data/../data/VarizeZeriz.dll");
    }
    void theSetInUseIsRefused()
    {
        QFETCH(QString, recorded);
        QFETCH(QString, chosen);
        if (!recorded.isEmpty()) {
            m_folder->makeAccountSet(recorded);
            Comm_oper().WriteIni(iniPath(), QStringLiteral("QvMorlanSoft"), QStringLiteral("Dfile"),
                                 m_folder->path(recorded));
        }
        const QString target = m_folder->path(chosen);
        // For a target that does not exist, such as sets/defa, both snapshots are empty, so the
        // comparison shows that nothing was created.
        const QByteArray before = bytesOf(target);
        const QByteArray current = bytesOf(m_folder->accountSetPath());
        ZTinfor dialog;
        dialog.show();
        ui::testing::queueFileName(target);
        dialog.findChild<QPushButton *>(QStringLiteral("Cmd_select"))->click();
        dialog.findChild<QPushButton *>(QStringLiteral("Cmd_sure"))->click(); // Yes to an overwrite question
        // The refusal is the last box because, when the target exists, the overwrite question
        // comes first.
        QCOMPARE(shownTexts().last(), QStringLiteral("该帐套正在使用中,您不可以创建它！"));
        QCOMPARE(bytesOf(target), before);
        QCOMPARE(bytesOf(m_folder->accountSetPath()), current);
        QVERIFY(dialog.isVisible());
    }

    void withoutIniAnOtherFileIsCreated()
    {
        QVERIFY(!QFileInfo::exists(iniPath()));
        // Without an extension this name differs from the open set's file, so it is created rather
        // than refused.
        const QString target = m_folder->path(QStringLiteral("data/VarizeZeriz"));
        ZTinfor dialog;
        dialog.show();
        ui::testing::queueFileName(target);
        dialog.findChild<QPushButton *>(QStringLiteral("Cmd_select"))->click();
        dialog.findChild<QPushButton *>(QStringLiteral("Cmd_sure"))->click();
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("帐套创建成功！")});
        verifyFreshSet(target); // a name without extension stays as typed
    }

    void failureLeavesTheTargetAndNoTemporary()
    {
        // A folder of that name cannot be replaced by a file.
        const QString target = m_folder->path(QStringLiteral("sets/folder.dll"));
        // The folder holds a subfolder, so it is not empty.
        QVERIFY(QDir().mkpath(target + QStringLiteral("/inner")));
        ZTinfor dialog;
        dialog.show();
        ui::testing::queueFileName(target);
        dialog.findChild<QPushButton *>(QStringLiteral("Cmd_select"))->click();
        dialog.findChild<QPushButton *>(QStringLiteral("Cmd_sure"))->click();
        const QList<ui::ShownMessage> shown = shownMessages();
        QCOMPARE(shown.size(), 2); // the question, the failure with its cause
        QVERIFY2(shown[1].text.startsWith(QStringLiteral("帐套创建失败！\r\n")), qPrintable(shown[1].text));
        QVERIFY(shown[1].text.size() > QStringLiteral("帐套创建失败！\r\n").size());
        QCOMPARE(shown[1].icon, ui::Icon::Information);
        // The folder is still in place and the sets folder holds no file, so no temporary was left
        // behind.
        QVERIFY(QFileInfo(target).isDir());
        QCOMPARE(QDir(m_folder->path(QStringLiteral("sets"))).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(dialog.isVisible());
    }

private:
    std::unique_ptr<TempProgramFolder> m_folder;
};

// Builds a main that runs every private slot. The moc include is needed because the Q_OBJECT class
// is in this .cpp.
QTEST_MAIN(TestNewSet)
#include "test_newset.moc"
