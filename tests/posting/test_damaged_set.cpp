// A set with a damaged data page: start-up says so in Chinese and the login
// still opens; a list that reaches the page says so; nothing more is written
// to the file, by postings or anything else; a good set put in its place is
// written again.

#include "DamageFixture.h"
#include "TestSupport.h"
#include "platform/profile/Profile.h"
#include "startup/AccountSet.h"
#include "startup/AccountSetFiles.h"
#include "startup/Connections.h"
#include "startup/LoginState.h"
#include "startup/Startup.h"

#include <sqlcipher/sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace fixture;


class TestDamagedSet : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_set = std::make_unique<FilledSet>();
        SetLoginLauncher([this] { ++m_launched; });
        m_launched = 0;
    }
    void cleanup() { m_set.reset(); }

    // Start-up shows the login window (so a backup can be restored), checks
    // the set behind it, and says the damage in Chinese with the engine's
    // finding as soon as it is found. Postings are then refused in the same
    // words, and the file is not touched.
    void startUpWarnsAndNothingIsWritten()
    {
        damage(m_set->folder->accountSetPath());
        const QByteArray before = digestOf(m_set->folder->accountSetPath());
        QDir().mkpath(QFileInfo(DefaultAccountSetIni()).absolutePath());
        QVERIFY(profile::writeValue(DefaultAccountSetIni(), QStringLiteral("QvMorlanSoft"), QStringLiteral("Dfile"),
                                    m_set->folder->accountSetPath()));
        ui::testing::clearShown();
        int shownAtLogin = -1;
        SetLoginLauncher([&] {
            ++m_launched;
            shownAtLogin = int(shownMessages().size());
        });
        Main();
        QCOMPARE(m_launched, 1);
        QCOMPARE(shownAtLogin, 0);
        QTRY_COMPARE(shownMessages().size(), 1);
        QVERIFY2(shownTexts().first().startsWith(kDamaged), qPrintable(shownTexts().first()));
        QVERIFY(shownTexts().first().size() > kDamaged.size());
        QCOMPARE(shownMessages().first().icon, ui::Icon::Warning);
        QVERIFY(db::pool::isDamaged(m_set->folder->accountSetPath()));

        ui::testing::clearShown();
        posting::PostingEngine engine(QStringLiteral("2"));
        const posting::Outcome o =
            engine.AddEntry(entryFor(m_set->books.leaves.value(QStringLiteral("expense")), QStringLiteral("5")), yes);
        QCOMPARE(int(o.status), int(posting::Status::Failed));
        QVERIFY(!o.messages.isEmpty());
        QVERIFY2(o.messages.last().text.contains(kDamaged), qPrintable(o.messages.last().text));
        ConnectionPtr conn = OpenConnection();
        QVERIFY_THROWS_EXCEPTION(db::Error, conn->execute(QStringLiteral("insert into usernote(userid,dt,bz) "
                                                                         "values(2,'2024-03-15','x')")));
        QVERIFY_THROWS_EXCEPTION(db::Error, conn->beginTrans());
        conn.reset();
        SharedConnection.reset();
        db::pool::closeAll();
        QCOMPARE(digestOf(m_set->folder->accountSetPath()), before);
    }

    // The check starts at once behind the login window. A login made before
    // it ends (a connection opened at once, nothing else idle) waits for it
    // and takes its handle: the file is marked damaged before that
    // connection reads anything, and the warning follows from the event loop.
    void aLoginBeforeTheCheckEndsWaitsForIt()
    {
        damage(m_set->folder->accountSetPath());
        ui::testing::clearShown();
        StartAccountSetCheck(m_set->folder->accountSetPath(), DatabasePassword());
        {
            db::Connection login;
            login.open(m_set->folder->accountSetPath(), DatabasePassword());
            QVERIFY(db::pool::isDamaged(m_set->folder->accountSetPath()));
            QVERIFY_THROWS_EXCEPTION(db::Error, login.beginTrans());
        }
        QCOMPARE(db::pool::idleCount(m_set->folder->accountSetPath()), 1);
        QTRY_COMPARE(shownMessages().size(), 1);
        QVERIFY2(shownTexts().first().startsWith(kDamaged), qPrintable(shownTexts().first()));
    }

    // A whole set: no warning, and the handle the check read the file with
    // is the one a login made at once gets, every page of the file in its
    // cache; no second handle is opened beside it.
    void aLoginBeforeTheCheckEndsGetsTheCheckedHandle()
    {
        ui::testing::clearShown();
        db::pool::closeAll();
        const qint64 fileBytes = QFileInfo(m_set->folder->accountSetPath()).size();
        StartAccountSetCheck(m_set->folder->accountSetPath(), DatabasePassword());
        {
            db::Connection login;
            login.open(m_set->folder->accountSetPath(), DatabasePassword());
            int cached = 0, highest = 0;
            QCOMPARE(sqlite3_db_status(login.raw(), SQLITE_DBSTATUS_CACHE_USED, &cached, &highest, 0), SQLITE_OK);
            QVERIFY2(cached >= fileBytes, qPrintable(QStringLiteral("%1 of %2").arg(cached).arg(fileBytes)));
        }
        QCOMPARE(db::pool::idleCount(m_set->folder->accountSetPath()), 1);
        QTest::qWait(50);
        QCOMPARE(shownMessages().size(), 0);
        QVERIFY(!db::pool::isDamaged(m_set->folder->accountSetPath()));
    }

    // Left alone, the check's handle goes back to the pool by itself.
    void startUpCheckOfAWholeSetLeavesItsHandleInThePool()
    {
        ui::testing::clearShown();
        db::pool::closeAll();
        QCOMPARE(db::pool::idleCount(m_set->folder->accountSetPath()), 0);
        StartAccountSetCheck(m_set->folder->accountSetPath(), DatabasePassword());
        QTRY_COMPARE(db::pool::idleCount(m_set->folder->accountSetPath()), 1);
        QCOMPARE(shownMessages().size(), 0);
        QVERIFY(!db::pool::isDamaged(m_set->folder->accountSetPath()));
    }

    // Without the start-up check: the first list that reaches the damaged
    // page fails with the Chinese words before the engine's text, and from
    // then on nothing is written to the file.
    void aListReachingTheDamageSaysItPlainly_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("every entry") << "select num,cw_date,bz from inandout where userid=2 order by num";
        QTest::newRow("a sum") << "select sum(je),max(bz) from inandout where userid=2";
    }
    void aListReachingTheDamageSaysItPlainly()
    {
        QFETCH(QString, sql);
        damage(m_set->folder->accountSetPath());
        const QByteArray before = digestOf(m_set->folder->accountSetPath());
        db::Connection c;
        c.open(m_set->folder->accountSetPath(), DatabasePassword());
        QString description;
        int code = 0;
        try {
            c.query(sql);
        } catch (const db::Error &e) {
            description = e.description();
            code = e.code();
        }
        QVERIFY2(description.startsWith(kDamaged), qPrintable(description));
        QVERIFY(db::isDamageCode(code));
        // The engine's own text follows.
        QVERIFY(description.size() > kDamaged.size());
        QVERIFY(db::pool::isDamaged(m_set->folder->accountSetPath()));
        QVERIFY_THROWS_EXCEPTION(db::Error, c.execute(QStringLiteral("update qcjz set jcje=0 where userid=2")));
        QVERIFY_THROWS_EXCEPTION(db::Error, c.executeScript(QStringLiteral("create index t_x on usernote(bz);")));
        // Reading what is whole still works.
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from user1 where id=2")).toInt(), 1);
        c.close();
        db::pool::closeAll();
        QCOMPARE(digestOf(m_set->folder->accountSetPath()), before);
    }

    // A good backup restored over the damaged set is written again.
    void aSetRestoredOverTheDamagedOneTakesWrites()
    {
        const QString backup = m_set->folder->path(QStringLiteral("good.dll"));
        CopyAccountSetFile(m_set->folder->accountSetPath(), backup, DatabasePassword());
        damage(m_set->folder->accountSetPath());
        QVERIFY(!QuickCheckAccountSet(m_set->folder->accountSetPath(), DatabasePassword()).isEmpty());
        QVERIFY(db::pool::isDamaged(m_set->folder->accountSetPath()));
        CopyAccountSetFile(backup, m_set->folder->accountSetPath(), DatabasePassword());
        QVERIFY(!db::pool::isDamaged(m_set->folder->accountSetPath()));
        QVERIFY(QuickCheckAccountSet(m_set->folder->accountSetPath(), DatabasePassword()).isEmpty());
        posting::PostingEngine engine(QStringLiteral("2"));
        const posting::Outcome o =
            engine.AddEntry(entryFor(m_set->books.leaves.value(QStringLiteral("expense")), QStringLiteral("5")), yes);
        QCOMPARE(int(o.status), int(posting::Status::Ok));
    }

private:
    std::unique_ptr<FilledSet> m_set;
    int m_launched = 0;
};

QTEST_MAIN(TestDamagedSet)
#include "test_damaged_set.moc"
