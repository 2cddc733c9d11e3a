// Start-up: finding the default account set, the selection dialog, the
// messages of every failing path, and running start-up again after a choice.

#include "TestSupport.h"
#include "platform/db/Database.h"
#include "platform/profile/Profile.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Modal.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"
#include "startup/Startup.h"
#include "startup/ZT_select.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// "\DATA" and an existing "data" folder are one folder, as on Windows.
QString iniPath(const TempProgramFolder &) { return DefaultAccountSetIni(); }

// Creates the folder of the default-set INI before writing, so the checked profile write has
// somewhere to put the file; it then stores dfile as the Dfile value of the QvMorlanSoft section.
void writeDefault(const TempProgramFolder &f, const QString &dfile)
{
    QDir().mkpath(QFileInfo(iniPath(f)).absolutePath());
    QVERIFY(profile::writeValue(iniPath(f), QStringLiteral("QvMorlanSoft"), QStringLiteral("Dfile"), dfile));
}

QString readDefault(const TempProgramFolder &f)
{
    return profile::readValue(iniPath(f), QStringLiteral("QvMorlanSoft"), QStringLiteral("Dfile"),
                              QStringLiteral("<none>"));
}

// A handler that drives the selection dialog: sets the path (when given) and
// presses 确定 or 取消.
ui::testing::ModalHandler selection(bool confirm, const QString &path = QString(), QString *shownPath = nullptr)
{
    // The handler captures its arguments by value, so it stays valid after selection() returns. It
    // first checks that the dialog it was given is the selection dialog, then touches its widgets.
    return [=](QDialog *d) {
        QCOMPARE(d->objectName(), QStringLiteral("ZT_select"));
        auto *txt = d->findChild<QLineEdit *>(QStringLiteral("Txt_path"));
        // The text is read before any change, so shownPath gets the path the dialog offered when
        // it opened.
        if (shownPath)
            *shownPath = txt->text();
        // Only a null path leaves the offered text in place; an empty but non-null string still
        // replaces it.
        if (!path.isNull())
            txt->setText(path);
        d->findChild<QPushButton *>(confirm ? QStringLiteral("Cmd_sure") : QStringLiteral("Cmd_exit"))->click();
    };
}
} // namespace

class TestStartupMain : public QObject {
    Q_OBJECT
private slots:
    void init();
    void noIniOpensSelectionAtOnce();
    void choiceRecordsAndRunsStartupAgain();
    void goodDefaultShowsLogin();
    void aLockedSetIsWaitedForUnderTheBusyPointer();
    void unopenableDefaultShowsBothMessagesAndSelection_data();
    void unopenableDefaultShowsBothMessagesAndSelection();
    void fileWithoutAidEndsAfterVersionMessage();
    void unreadableIniEndsWithItsMessage();
    void selectionRefusals_data();
    void selectionRefusals();
    void selectionCreatesDataFolderAndTrims();
    void selectionShowsStoredPathEvenWithoutFile();
    void pickingAFileFillsThePath();

private:
    // m_launched counts calls of the login launcher and m_chosen counts calls of the
    // account-set-chosen handler; init sets both to zero before each test and each data row.
    int m_launched = 0;
    int m_chosen = 0;
};

void TestStartupMain::init()
{
    m_launched = 0;
    m_chosen = 0;
    // Both callbacks capture this and stay installed after the test, so init installs them again
    // every time.
    SetLoginLauncher([this] { ++m_launched; });
    SetAccountSetChosenHandler([this] { ++m_chosen; });
    // Clearing the end handler and the end flag keeps a test that requested the program's end from
    // affecting the next one.
    SetProgramEndHandler({});
    ResetProgramEnd();
}

void TestStartupMain::noIniOpensSelectionAtOnce()
{
    TempProgramFolder f;
    QString offered;
    // offered receives the path the dialog showed on opening; the handler then cancels.
    ui::testing::queueModalHandler(selection(false, QString(), &offered));
    Main();
    QCOMPARE(ui::testing::modalsRun(), QStringList{QStringLiteral("ZT_select")});
    QVERIFY(shownTexts().isEmpty());
    QVERIFY(offered.endsWith(QStringLiteral("VarizeZeriz.dll")));
    QCOMPARE(m_launched, 0);
    // Cancelling must not write the INI, so a later start-up again finds none.
    QVERIFY(!QFile::exists(iniPath(f)));
}

void TestStartupMain::choiceRecordsAndRunsStartupAgain()
{
    TempProgramFolder f;
    // 确定 is pressed without changing the path, so the path the dialog offered is the one recorded.
    ui::testing::queueModalHandler(selection(true));
    Main();
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("默认帐套设置完毕！")});
    QCOMPARE(shownMessages()[0].icon, ui::Icon::Information);
    // The stored path may use native separators, so it is compared in forward-slash form.
    QCOMPARE(QDir::fromNativeSeparators(readDefault(f)), f.accountSetPath());
    QCOMPARE(m_chosen, 1);
    // The login is reached once, through the second run of start-up after the choice.
    QCOMPARE(m_launched, 1);
    QCOMPARE(QDir::fromNativeSeparators(AccountSetPath), f.accountSetPath());
    QCOMPARE(AccountSetConnectionString, BuildConnectionString(AccountSetPath, DatabasePassword()));
    QVERIFY(!ProgramEndRequested());
}

void TestStartupMain::goodDefaultShowsLogin()
{
    TempProgramFolder f;
    writeDefault(f, f.accountSetPath());
    Main();
    QVERIFY(ui::testing::modalsRun().isEmpty());
    QVERIFY(shownTexts().isEmpty());
    QCOMPARE(m_launched, 1);
    // The path is compared as written here, because writeDefault stored it unchanged.
    QCOMPARE(AccountSetPath, f.accountSetPath());
}

// Once the program has started, work that finds the set locked by another
// program waits for it five seconds, under the busy pointer from its first
// sleep, also where the work did not show the pointer itself; then it fails,
// and the pointer goes back when the program next takes input.
void TestStartupMain::aLockedSetIsWaitedForUnderTheBusyPointer()
{
    TempProgramFolder f;
    writeDefault(f, f.accountSetPath());
    Main();
    QCOMPARE(m_launched, 1);
    // The check behind the login ends and gives its handle back.
    QTRY_VERIFY(db::pool::idleCount(AccountSetPath) > 0);
    // Two separate connections open the same file; otherProgram's exclusive transaction is the
    // lock that reader meets.
    db::Connection reader;
    reader.open(AccountSetPath, DatabasePassword());
    db::Connection otherProgram;
    otherProgram.open(AccountSetPath, DatabasePassword());
    otherProgram.execute(QStringLiteral("begin exclusive"));
    int slept = 0;
    QList<bool> busy;
    // The wait's sleeps are counted, not slept.
    db::testing::setLockWaitSleep([&](int ms) {
        // slept adds up the requested milliseconds; busy records, for each sleep, whether the busy
        // pointer was showing.
        slept += ms;
        busy << ui::isBusyPointer();
    });
    // reader's query meets the lock, waits and then throws db::Error.
    QVERIFY_THROWS_EXCEPTION(db::Error, reader.scalar(QStringLiteral("select count(*) from user1")));
    db::testing::setLockWaitSleep({});
    // Rolling back before the checks releases the lock even if a check fails.
    otherProgram.execute(QStringLiteral("rollback"));
    // 5000 ms in total is the five-second wait described above.
    QCOMPARE(slept, 5000);
    QVERIFY(!busy.isEmpty());
    QVERIFY(!busy.contains(false));
    // Letting the program take input puts the normal pointer back.
    QCoreApplication::processEvents();
    QVERIFY(!ui::isBusyPointer());
}

void TestStartupMain::unopenableDefaultShowsBothMessagesAndSelection_data()
{
    // Each row names a way the stored Dfile fails to open: a file that does not exist, 4096 bytes
    // of 'x', a database made with another password, an empty path, or a missing path with Chinese
    // folder and file names.
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("not a database") << "garbage";
    QTest::newRow("other password") << "otherkey";
    QTest::newRow("empty Dfile") << "empty";
    QTest::newRow("chinese path missing") << "chinese";
}

void TestStartupMain::unopenableDefaultShowsBothMessagesAndSelection()
{
    QFETCH(QString, kind);
    TempProgramFolder f;
    // For "missing" this path is never created.
    QString target = f.path(QStringLiteral("sets/none.dll"));
    if (kind == QLatin1String("garbage")) {
        QDir().mkpath(f.path(QStringLiteral("sets")));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    } else if (kind == QLatin1String("otherkey")) {
        QDir().mkpath(f.path(QStringLiteral("sets")));
        db::Connection c;
        c.create(target, QStringLiteral("another password"));
        c.execute(QStringLiteral("create table Aid(tablename text, maxid integer)"));
        c.close();
        // The connection and the pool's handle are both closed, so Main opens the file afresh.
        db::pool::closeFile(target);
    } else if (kind == QLatin1String("empty")) {
        // Dfile is then recorded as an empty string.
        target.clear();
    } else if (kind == QLatin1String("chinese")) {
        target = f.path(QStringLiteral("帐套/我的帐本.dll"));
    }
    writeDefault(f, target);
    ui::testing::queueModalHandler(selection(false));
    Main();
    const QStringList texts = shownTexts();
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts[0].contains(QStringLiteral("数据库连接失败!")), qPrintable(texts[0]));
    // The error text sits between this fixed opening and the fixed ending checked next.
    QVERIFY(texts[1].startsWith(QStringLiteral("默认帐套设置错误！！ 错误信息：\r\n\r\n")));
    QVERIFY(texts[1].endsWith(QStringLiteral("\r\n\r\n\r\n请您重新设置帐套路径")));
    // The database password must not appear in the error shown to the user.
    QVERIFY(!texts[1].contains(DatabasePassword()));
    QCOMPARE(shownMessages()[1].icon, ui::Icon::Information);
    QCOMPARE(shownMessages()[1].title, ui::programName());
    QCOMPARE(ui::testing::modalsRun(), QStringList{QStringLiteral("ZT_select")});
    QCOMPARE(m_launched, 0);
    // The failed set's connection string is kept.
    QCOMPARE(AccountSetConnectionString, BuildConnectionString(target, DatabasePassword()));
}

void TestStartupMain::fileWithoutAidEndsAfterVersionMessage()
{
    // The set has a myyh table, while aid exists only as a view. The test expects start-up to show
    // the version message and request the program's end.
    TempProgramFolder f(false);
    const QString other = f.path(QStringLiteral("other.dll"));
    {
        db::Connection c;
        c.create(other, DatabasePassword());
        c.execute(QStringLiteral("create table myyh(id integer)"));
        c.execute(QStringLiteral("create view aid as select 1 as x"));
    }
    // c is closed when its block ends; the pool's handle is closed here so that Main opens the
    // file itself.
    db::pool::closeFile(other);
    writeDefault(f, other);
    Main();
    QCOMPARE(shownTexts(), QStringList{QStringLiteral(
                               "您好！当前数据库与《岱屿账房》的最新版本所需要的数据库不一致！\r\n\r\n谢谢！")});
    QCOMPARE(shownMessages()[0].icon, ui::Icon::Information);
    QCOMPARE(shownMessages()[0].title, ui::programName());
    QVERIFY(ProgramEndRequested());
    QCOMPARE(m_launched, 0);
    QVERIFY(ui::testing::modalsRun().isEmpty());
}

void TestStartupMain::unreadableIniEndsWithItsMessage()
{
    TempProgramFolder f;
    // A folder in the INI file's place exists but cannot be read as a file.
    QVERIFY(QDir().mkpath(iniPath(f)));
    Main();
    const QList<ui::ShownMessage> m = shownMessages();
    // One box is a warning about the INI, then the fixed error text. No dialog opens and no login
    // starts.
    QCOMPARE(m.size(), 2);
    QCOMPARE(m[0].icon, ui::Icon::Warning);
    QCOMPARE(m[1].text, QStringLiteral("默认帐套设置错误！"));
    QCOMPARE(m[1].icon, ui::Icon::Information);
    QCOMPARE(m_launched, 0);
    QVERIFY(ui::testing::modalsRun().isEmpty());
}

void TestStartupMain::selectionRefusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("messages");
    const QString failure = QStringLiteral("默认帐套设置失败！！可能原因如下：\r\n\r\n1.该数据库不是本系统所使用的数据库\r\n"
                                           "2.该数据库版本太低\r\n\r\n请您检查！");
    // Rows: an empty path, a file that does not exist, a database with Aid but no myyh table, and
    // a file of 2048 'z' bytes. The garbage row shows the connection failure before the dialog's
    // own refusal.
    QTest::newRow("empty path") << "empty" << QStringList{QStringLiteral("请您选择帐套！")};
    QTest::newRow("missing file") << "missing" << QStringList{QStringLiteral("该帐套不存在！！")};
    QTest::newRow("no myyh") << "nomyyh" << QStringList{failure};
    QTest::newRow("wrong key") << "garbage" << QStringList{QStringLiteral("数据库连接失败!"), failure};
}

void TestStartupMain::selectionRefusals()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, messages);
    TempProgramFolder f;
    // old.dll is stored so that the test can check that every refusal leaves it unchanged.
    writeDefault(f, QStringLiteral("old.dll"));
    QString path = f.path(QStringLiteral("x.dll"));
    if (kind == QLatin1String("empty")) {
        // An empty but non-null path tests the "please choose" refusal.
        path = QString(QLatin1String(""));
    } else if (kind == QLatin1String("nomyyh")) {
        db::Connection c;
        c.create(path, DatabasePassword());
        c.execute(QStringLiteral("create table Aid(tablename text, maxid integer)"));
        c.close();
        db::pool::closeFile(path);
    } else if (kind == QLatin1String("garbage")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, 'z'));
    }
    // A fresh shared connection is installed so that the last check can see whether the dialog's
    // file test closed it.
    SharedConnection = std::make_unique<db::Connection>();
    ZT_select dialog;
    dialog.findChild<QLineEdit *>(QStringLiteral("Txt_path"))->setText(path);
    dialog.findChild<QPushButton *>(QStringLiteral("Cmd_sure"))->click();
    const QStringList texts = shownTexts();
    QCOMPARE(texts.size(), messages.size());
    // contains is used because the shown text may carry more than the expected message.
    for (int i = 0; i < texts.size(); ++i)
        QVERIFY2(texts[i].contains(messages[i]), qPrintable(texts[i]));
    // The dialog's own refusal is the last box: information icon, the
    // program's name as title.
    QCOMPARE(shownMessages().last().icon, ui::Icon::Information);
    QCOMPARE(shownMessages().last().title, ui::programName());
    QVERIFY(!dialog.choiceRecorded());
    // No refusal writes the INI.
    QCOMPARE(readDefault(f), QStringLiteral("old.dll"));
    if (kind == QLatin1String("nomyyh") || kind == QLatin1String("garbage"))
        QVERIFY(!SharedConnection); // the file test closes the shared connection
}

void TestStartupMain::selectionCreatesDataFolderAndTrims()
{
    TempProgramFolder f(false);
    const QString set = f.makeAccountSet(QStringLiteral("sets/mine.dll"));
    QVERIFY(!QDir(f.path(QStringLiteral("DATA"))).exists());
    ZT_select dialog;
    // Two spaces on each side are trimmed before the path is checked and recorded.
    dialog.findChild<QLineEdit *>(QStringLiteral("Txt_path"))->setText(QStringLiteral("  ") + set
                                                                         + QStringLiteral("  "));
    dialog.findChild<QPushButton *>(QStringLiteral("Cmd_sure"))->click();
    QVERIFY(dialog.choiceRecorded());
    // Confirming creates the DATA folder, which did not exist before, together with ZtDefault.ini.
    QVERIFY(QFile::exists(f.path(QStringLiteral("DATA/ZtDefault.ini"))));
    QCOMPARE(readDefault(f), set);
}

void TestStartupMain::selectionShowsStoredPathEvenWithoutFile()
{
    TempProgramFolder f;
    // The stored value has leading and trailing spaces and names no existing file.
    writeDefault(f, QStringLiteral("  /nowhere/gone.dll "));
    {
        // The block destroys the first dialog before the INI is rewritten.
        ZT_select dialog;
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("Txt_path"))->text(), QStringLiteral("/nowhere/gone.dll"));
        QCOMPARE(dialog.windowTitle(), ui::programName() + QStringLiteral("---设置默认帐套"));
    }
    // An INI without the key shows an empty path, even with the factory set present.
    QFile::remove(iniPath(f));
    // The section exists but holds only an Other key, so no Dfile is found.
    QVERIFY(profile::writeValue(iniPath(f), QStringLiteral("QvMorlanSoft"), QStringLiteral("Other"), QStringLiteral("1")));
    ZT_select dialog;
    QVERIFY(dialog.findChild<QLineEdit *>(QStringLiteral("Txt_path"))->text().isEmpty());
}

void TestStartupMain::pickingAFileFillsThePath()
{
    TempProgramFolder f;
    ZT_select dialog;
    auto *txt = dialog.findChild<QLineEdit *>(QStringLiteral("Txt_path"));
    const QString before = txt->text();
    // Earlier requests are cleared so the count below is exactly the two clicks.
    ui::testing::fileRequests().clear();
    ui::testing::queueFileName(QString());
    // An empty queued file name acts as a cancelled picker: the text stays as it was and no box is
    // shown.
    dialog.findChild<QPushButton *>(QStringLiteral("Cmd_select"))->click();
    QCOMPARE(txt->text(), before);
    QVERIFY(shownTexts().isEmpty());
    ui::testing::queueFileName(f.path(QStringLiteral("other.dll")));
    dialog.findChild<QPushButton *>(QStringLiteral("Cmd_select"))->click();
    QCOMPARE(txt->text(), f.path(QStringLiteral("other.dll")));
    QCOMPARE(ui::testing::fileRequests().size(), 2);
    QCOMPARE(ui::testing::fileRequests()[0].caption, QStringLiteral("请您选择帐套"));
    QVERIFY(ui::testing::fileRequests()[0].filter.contains(QStringLiteral("*.dll")));
    // The request is an open dialog, not a save dialog.
    QVERIFY(!ui::testing::fileRequests()[0].save);
}

QTEST_MAIN(TestStartupMain)
#include "test_startup_main.moc"
