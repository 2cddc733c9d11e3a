// The registry class, the autostart entry and the two holders.

#include "TestSupport.h"
#include "legacy/Cls_init.h"
#include "legacy/DoRegedit.h"
#include "platform/desktop/Autostart.h"
#include "startup/DatabasePassword.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace reg = settings::registry;

namespace {
// Returns an empty string when the file cannot be opened, so a missing autostart entry makes the
// later startsWith check fail instead of crashing.
QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

// Each slot runs between init and cleanup, so every test gets its own temporary program folder
// with the autostart folder redirected inside it.
class TestRegeditHolders : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_folder = std::make_unique<TempProgramFolder>(false);
        // Redirecting the autostart folder before any test body runs keeps SetAutoRun from writing
        // outside the temporary folder.
        desktop::autostart::setFolder(m_folder->path("autostart"));
    }
    void cleanup()
    {
        // The autostart folder is cleared before the temporary folder is destroyed, so nothing
        // keeps pointing at the deleted path.
        desktop::autostart::setFolder(QString());
        m_folder.reset();
    }

    void keyOperations()
    {
        DoRegedit r;
        const QString chinese = QStringLiteral("砚澜理财软件");
        QVERIFY(r.CreateRegKEY(reg::CurrentUser, "Software\\ZF"));
        QVERIFY(r.SetRegKeyValue(reg::CurrentUser, "Software\\ZF\\Name", chinese));
        // The value is written under "Software\\ZF\\Name" and read back under
        // "software\\zf\\name", so key lookup ignores case, and the Chinese text survives
        // unchanged.
        QCOMPARE(r.GetRegKeyValue(reg::CurrentUser, "software\\zf\\name"), chinese);
        // A 300-character value checks that stored values are not cut short.
        const QString longText = QString(300, QLatin1Char('x'));
        QVERIFY(r.SetRegKeyValue(reg::CurrentUser, "Software\\ZF\\Long", longText));
        QCOMPARE(r.GetRegKeyValue(reg::CurrentUser, "Software\\ZF\\Long"), longText);
        // Reading the key path itself, rather than one of its values, yields an empty string, and
        // the check below shows that no warning is raised for it.
        QCOMPARE(r.GetRegKeyValue(reg::CurrentUser, "Software\\ZF"), QString());
        QVERIFY(shownMessages().isEmpty());
        // Deleting "Software\\ZF" fails while deleting the value path "Software\\ZF\\Long"
        // succeeds; afterwards, reading Long gives an empty string and a warning.
        QVERIFY(!r.DeleteRegKey(reg::CurrentUser, "Software\\ZF"));
        QVERIFY(r.DeleteRegKey(reg::CurrentUser, "Software\\ZF\\Long"));
        QCOMPARE(r.GetRegKeyValue(reg::CurrentUser, "Software\\ZF\\Long"), QString());
        // Warnings are recorded in call order: first the failed delete, then the failed read.
        QCOMPARE(shownTexts(), QStringList({"注册表键删除失败！", "注册表键值获取失败！(此键可能不存在)"}));
        for (const auto &m : shownMessages()) {
            QCOMPARE(m.icon, ui::Icon::Warning);
            QCOMPARE(m.title, QStringLiteral("警告！"));
        }
    }

    void aHandleThatIsNoRootKeyFails()
    {
        DoRegedit r;
        // 42 is not a root-key handle, so each of the four operations fails and shows its own
        // text, in the order the calls were made.
        QVERIFY(!r.CreateRegKEY(42, "A"));
        QVERIFY(!r.SetRegKeyValue(42, "A", "v"));
        QCOMPARE(r.GetRegKeyValue(42, "A"), QString());
        QVERIFY(!r.DeleteRegKey(42, "A"));
        QCOMPARE(shownTexts(), QStringList({"注册表键名创建失败！", "注册表键值设定失败！",
                                            "注册表键值获取失败！(此键可能不存在)", "注册表键删除失败！"}));
    }

    void anUnreadableStoreIsReportedWithItsReason()
    {
        QDir().mkpath(QFileInfo(reg::storeFile()).absolutePath());
        QFile f(reg::storeFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Unparseable content in the store file makes the next write fail before any key is
        // touched.
        f.write("{broken");
        f.close();
        QVERIFY(!DoRegedit().SetRegKeyValue(reg::CurrentUser, "A", "v"));
        // The warning is the set-failure text, a "\r", and then the StoreFailed status text.
        QCOMPARE(shownTexts(), QStringList({QStringLiteral("注册表键值设定失败！\r") + reg::statusText(reg::Status::StoreFailed)}));
    }

    // Each row gives a program path, the expected entry file name ("Reg_" plus the last path
    // component plus ".desktop"), and the expected Exec line.
    void autoRunEntries_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("exec");
        // In the Exec line, each backslash of the path becomes four, "$" gains two backslashes
        // before it, and the value is wrapped in double quotes.
        QTest::newRow("windows path") << "C:\\Program Files\\砚澜\\zf$1.exe" << "Reg_zf$1.exe.desktop"
                                      << "Exec=\"C:\\\\\\\\Program Files\\\\\\\\砚澜\\\\\\\\zf\\\\$1.exe\"";
        QTest::newRow("unix path") << "/opt/zf/bin/zf app" << "Reg_zf app.desktop" << "Exec=\"/opt/zf/bin/zf app\"";
        // With no separator, the whole string, spaces and quotes included, becomes the entry name;
        // each quote gains two backslashes and "%" is doubled to "%%".
        QTest::newRow("no folder") << " zf \"100%\" " << "Reg_ zf \"100%\" .desktop"
                                   << "Exec=\" zf \\\\\"100%%\\\\\" \"";
    }
    void autoRunEntries()
    {
        QFETCH(QString, file);
        QFETCH(QString, entry);
        QFETCH(QString, exec);
        DoRegedit r;
        r.SetAutoRun(file);
        const QString path = m_folder->path("autostart/") + entry;
        const QString text = readFile(path);
        QVERIFY2(text.startsWith("[Desktop Entry]\nType=Application\n"), qPrintable(text));
        QVERIFY2(text.split('\n').contains(exec), qPrintable(text));
        QVERIFY(shownMessages().isEmpty());
        // Disabling deletes the entry file, and disabling again when no entry exists shows no
        // warning.
        r.SetAutoRun(file, false);
        QVERIFY(!QFile::exists(path));
        r.SetAutoRun(file, false); // absent: no failure
        QVERIFY(shownMessages().isEmpty());
    }

    void blankPathsTouchNothing()
    {
        DoRegedit r;
        // A path of only spaces counts as blank when enabling, and an empty path counts as blank
        // when disabling; each shows its own prompt, and the autostart folder is never created.
        r.SetAutoRun("   ");
        r.SetAutoRun("", false);
        QCOMPARE(shownTexts(), QStringList({"请输入需要开机自动运行的程序路径及名称！",
                                            "请输入所要取消的开机自动运行的程序路径及名称！"}));
        QVERIFY(!QDir(m_folder->path("autostart")).exists());
    }

    void failedWritesAreReported()
    {
        DoRegedit r;
        // A folder that cannot be made: its parent is a file.
        QFile blocker(m_folder->path("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // A file named "blocker" already exists, so the folder "blocker/autostart" cannot be
        // created.
        desktop::autostart::setFolder(m_folder->path("blocker/autostart"));
        r.SetAutoRun("/opt/zf/zf");
        QCOMPARE(shownMessages().size(), 1);
        QVERIFY(shownTexts()[0].startsWith(QStringLiteral("开机自动运行设置失败！\r\n")));
        // The warning must carry a non-empty reason after the "\r\n" separator.
        QVERIFY(shownTexts()[0].size() > QStringLiteral("开机自动运行设置失败！\r\n").size());
        QCOMPARE(shownMessages()[0].title, QStringLiteral("警告！"));
        // An entry that cannot be removed.
        desktop::autostart::setFolder(m_folder->path("autostart"));
        // A non-empty directory named "Reg_zf.desktop", the entry name for "/opt/zf/zf", cannot be
        // removed as a file, so the cancel fails.
        QDir().mkpath(m_folder->path("autostart/Reg_zf.desktop/inside"));
        r.SetAutoRun("/opt/zf/zf", false);
        QCOMPARE(shownMessages().size(), 2);
        QVERIFY(shownTexts()[1].startsWith(QStringLiteral("开机自动运行取消失败！\r\n")));
    }

    void connectionSettings()
    {
        Cls_init c;
        QCOMPARE(c.IsReSetConnstring(), false);
        QVERIFY(c.Password().isEmpty() && c.UserName().isEmpty() && c.DatabaseName().isEmpty()
                && c.Servername().isEmpty());
        QVERIFY(c.Connection() == nullptr);
        c.setIsReSetConnstring(true);
        c.setPassword("p'w");
        c.setUserName("用户");
        c.setDatabaseName("db");
        c.setServername("srv");
        QCOMPARE(c.IsReSetConnstring(), true);
        QCOMPARE(c.Password(), QStringLiteral("p'w"));
        QCOMPARE(c.UserName(), QStringLiteral("用户"));
        QCOMPARE(c.DatabaseName(), QStringLiteral("db"));
        QCOMPARE(c.Servername(), QStringLiteral("srv"));

        TempProgramFolder withSet;
        SystemConnection = std::make_unique<db::Connection>();
        SystemConnection->open(withSet.accountSetPath(), DatabasePassword());
        // With no connection set, Connection() returns the global SystemConnection.
        QCOMPARE(c.Connection(), SystemConnection.get());
        db::Connection given;
        given.open(withSet.accountSetPath(), DatabasePassword());
        // setConnection rejects nullptr; given a connection, it builds a separate, unopened one
        // whose connection string carries the given path and password, and it leaves the given
        // connection open.
        QVERIFY(!c.setConnection(nullptr));
        QVERIFY(c.setConnection(&given));
        QVERIFY(c.Connection() != &given && c.Connection() != SystemConnection.get());
        QVERIFY(!c.Connection()->isOpen());
        QString path, password;
        QVERIFY(ParseConnectionString(c.ConnectionString(), &path, &password));
        QCOMPARE(path, withSet.accountSetPath());
        QCOMPARE(password, DatabasePassword());
        QVERIFY(given.isOpen());
    }

    void sysColse()
    {
        TempProgramFolder withSet;
        Cls_init c;
        // With no SystemConnection, sysColse does nothing; it keeps an unopened connection as the
        // same object, and only an open one is closed and reset to null, with no warning shown.
        SystemConnection.reset();
        c.sysColse();
        QVERIFY(!SystemConnection);
        SystemConnection = std::make_unique<db::Connection>();
        db::Connection *closed = SystemConnection.get();
        c.sysColse();
        QCOMPARE(SystemConnection.get(), closed);
        SystemConnection->open(withSet.accountSetPath(), DatabasePassword());
        c.sysColse();
        QVERIFY(!SystemConnection);
        QVERIFY(shownMessages().isEmpty());
    }

    void baseCategoryHolder()
    {
        qkbBaseProject h;
        using Get = QString (qkbBaseProject::*)() const;
        using Set = void (qkbBaseProject::*)(const QString &);
        // Getter and setter member pointers are paired, so all nine fields are checked by the same
        // loops.
        const QList<QPair<Get, Set>> fields = {
            {&qkbBaseProject::Gdzc, &qkbBaseProject::setGdzc}, {&qkbBaseProject::Sr, &qkbBaseProject::setSr},
            {&qkbBaseProject::Zc, &qkbBaseProject::setZc},     {&qkbBaseProject::Yfzk, &qkbBaseProject::setYfzk},
            {&qkbBaseProject::Tzsy, &qkbBaseProject::setTzsy}, {&qkbBaseProject::Tz, &qkbBaseProject::setTz},
            {&qkbBaseProject::Yhck, &qkbBaseProject::setYhck}, {&qkbBaseProject::Xj, &qkbBaseProject::setXj},
            {&qkbBaseProject::Yszk, &qkbBaseProject::setYszk}};
        for (const auto &f : fields)
            QCOMPARE((h.*f.first)(), QString());
        // Each field gets a distinct value, so a setter wired to the wrong getter would show up;
        // index 2 (Zc) is then overwritten with a trailing space, showing that the last write wins
        // and the space is kept.
        for (int i = 0; i < fields.size(); ++i)
            (h.*fields[i].second)(QStringLiteral("值%1").arg(i));
        (h.*fields[2].second)(QStringLiteral("支出 "));
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE((h.*fields[i].first)(), i == 2 ? QStringLiteral("支出 ") : QStringLiteral("值%1").arg(i));
    }

private:
    std::unique_ptr<TempProgramFolder> m_folder;
};

// QTEST_MAIN supplies main(), which runs every private slot in this class.
QTEST_MAIN(TestRegeditHolders)
#include "test_regedit_holders.moc"
