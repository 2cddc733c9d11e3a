#include "platform/db/Database.h"

#include <QDir>
#include <QProcess>
#include <unistd.h>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// The encrypted database layer: bound values, keyed opens, case rules, the
// Jet-style functions and the handle pool.
// A folder in which no file can be made, its files still writable: for a
// user, its write permission taken away; for root, whom permissions do not
// stop, the file system's immutable attribute.
struct FolderLock {
    static bool lock(const QString &folder)
    {
        if (::geteuid() != 0)
            return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
    }
    static void unlock(const QString &folder)
    {
        if (::geteuid() != 0)
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        else
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    }
};

class DatabaseTest : public QObject {
    Q_OBJECT

    int m_cases = 0;
    QTemporaryDir m_dir;
    const QString m_password = QStringLiteral("pw'中文;x");

    QString newFile(const QString &name)
    {
        const QString path = m_dir.path() + QLatin1Char('/') + name;
        db::Connection c;
        c.create(path, m_password);
        c.executeScript(QStringLiteral("create table t(id integer, name text collate nocase, amount real, day text);"));
        return path;
    }

private slots:
    void boundValuesRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("apostrophe") << QStringLiteral("O'Brien's ' or '1'='1");
        QTest::newRow("chinese") << QStringLiteral("工资收入（十二月）");
        QTest::newRow("quote and semicolon") << QStringLiteral("a\"; drop table t; --");
        QTest::newRow("empty") << QString(QLatin1String(""));
    }
    void boundValuesRoundTrip()
    {
        QFETCH(QString, text);
        const QString path = newFile(QStringLiteral("rt%1.db").arg(QTest::currentDataTag()).replace(' ', '_'));
        db::Connection c;
        c.open(path, m_password);
        QCOMPARE(c.execute(QStringLiteral("insert into t(id,name,amount) values(?,?,?)"), {1, text, 12.5}), 1);
        const db::Recordset rs = c.query(QStringLiteral("select name, amount from t where name=?"), {text});
        QCOMPARE(rs.RecordCount(), 1);
        QCOMPARE(rs.value(0, QStringLiteral("NAME")).toString(), text);
        QCOMPARE(rs.value(0, 1).toDouble(), 12.5);
        QVERIFY(c.hasTable(QStringLiteral("t")));
    }

    void refusesWrongPasswordAndForeignFiles()
    {
        const QString path = newFile(QStringLiteral("keyed.db"));
        db::pool::closeFile(path);
        db::Connection c;
        try {
            c.open(path, QStringLiteral("wrong"));
            QFAIL("a wrong password must be refused");
        } catch (const db::Error &e) {
            QCOMPARE(e.description(), QStringLiteral("该文件不是帐套文件，或帐套的数据库密码不符，或帐套文件已损坏。\r\nfile is encrypted or is not a database"));
        }
        QVERIFY(!c.isOpen());

        const QString text = m_dir.path() + QStringLiteral("/notes.txt");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        try {
            c.open(text, m_password);
            QFAIL("a file that is no database must be refused");
        } catch (const db::Error &e) {
            QCOMPARE(e.description(), QStringLiteral("该文件不是帐套文件，或帐套的数据库密码不符，或帐套文件已损坏。\r\nfile is encrypted or is not a database"));
        }
        try {
            c.open(m_dir.path() + QStringLiteral("/missing.db"), m_password);
            QFAIL("a missing file must be refused");
        } catch (const db::Error &e) {
            QCOMPARE(e.description(), QStringLiteral("找不到帐套文件，或无法打开它（文件可能已被移走、改名或删除）。\r\nunable to open database file"));
        }
        QVERIFY(!QFile::exists(m_dir.path() + QStringLiteral("/missing.db")));
    }

    void identifiersAndTextIgnoreCase()
    {
        const QString path = newFile(QStringLiteral("case.db"));
        db::Connection c;
        c.open(path, m_password);
        c.executeScript(QStringLiteral("create table inandout(num integer); create table Aid(tablename text collate nocase, maxid integer);"));
        c.execute(QStringLiteral("insert into INandOut(NUM) values(?)"), {7});
        QCOMPARE(c.scalar(QStringLiteral("select num from inandout")).toInt(), 7);
        c.execute(QStringLiteral("insert into AID(TableName, maxid) values(?,?)"), {QStringLiteral("inandout"), 3});
        QCOMPARE(c.scalar(QStringLiteral("select maxid from aid where tablename=?"), {QStringLiteral("INANDOUT")}).toInt(), 3);
        QVERIFY(c.hasTable(QStringLiteral("AID")));
        QVERIFY(c.hasTable(QStringLiteral("aid")));
        QVERIFY(!c.hasTable(QStringLiteral("sqlite_master")));
        c.execute(QStringLiteral("insert into t(name) values(?)"), {QStringLiteral("Alice")});
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from t where name=?"), {QStringLiteral("aLICE")}).toInt(), 1);
    }

    void jetFunctions_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("format day") << "format('2024-3-5','yyyy-mm-dd')" << QVariant(QStringLiteral("2024-03-05"));
        QTest::newRow("format day kept") << "format('2024-12-31','yyyy-mm-dd')" << QVariant(QStringLiteral("2024-12-31"));
        QTest::newRow("format amount") << "format(12.345,'0.00')" << QVariant(QStringLiteral("12.35"));
        QTest::newRow("format negative") << "format(-3,'0.00')" << QVariant(QStringLiteral("-3.00"));
        QTest::newRow("format null") << "format(null,'0.00')" << QVariant();
        QTest::newRow("iif true") << "iif(1=1,'a','b')" << QVariant(QStringLiteral("a"));
        QTest::newRow("iif null") << "iif(null,'a','b')" << QVariant(QStringLiteral("b"));
        QTest::newRow("iif is null") << "iif(null is null,'',5)" << QVariant(QStringLiteral(""));
        QTest::newRow("left") << "left('Bm_jz',4)" << QVariant(QStringLiteral("Bm_j"));
        QTest::newRow("left chinese") << "left('银行存款',2)" << QVariant(QStringLiteral("银行"));
        QTest::newRow("left in quotes kept") << "left('left(x)',5)" << QVariant(QStringLiteral("left("));
        QTest::newRow("left upper case") << "LEFT ('abc',2)" << QVariant(QStringLiteral("ab"));
        QTest::newRow("year") << "year('2023-07-09')" << QVariant(qlonglong(2023));
        QTest::newRow("month") << "month('2023-07-09')" << QVariant(qlonglong(7));
        QTest::newRow("month null") << "month(null)" << QVariant();
    }
    void jetFunctions()
    {
        QFETCH(QString, expr);
        QFETCH(QVariant, expected);
        const QString path = newFile(QStringLiteral("fn.db"));
        db::Connection c;
        c.open(path, m_password);
        const QVariant got = c.scalar(QStringLiteral("select ") + expr);
        if (!expected.isValid())
            QVERIFY(got.isNull());
        else
            QCOMPARE(got.toString(), expected.toString());
        QFile::remove(path);
        db::pool::closeFile(path);
    }

    void leftJoinStillParses()
    {
        const QString path = newFile(QStringLiteral("join.db"));
        db::Connection c;
        c.open(path, m_password);
        c.executeScript(QStringLiteral("create table u(name text); insert into u values('Bm_jz'); insert into t(id,name) values(1,'x');"));
        const db::Recordset rs = c.query(QStringLiteral(
            "select a.name, b.id from u a left join t b on b.id=1 order by left(a.name,4)"));
        QCOMPARE(rs.RecordCount(), 1);
        QCOMPARE(rs.value(0, 1).toInt(), 1);
    }

    void transactionsRollBack()
    {
        const QString path = newFile(QStringLiteral("tx.db"));
        db::Connection c;
        c.open(path, m_password);
        c.beginTrans();
        QVERIFY(c.inTransaction());
        c.execute(QStringLiteral("insert into t(id) values(?)"), {1});
        c.rollbackTrans();
        QVERIFY(!c.inTransaction());
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from t")).toInt(), 0);
        try {
            c.execute(QStringLiteral("insert into nowhere values(?)"), {1});
            QFAIL("an unknown table must fail");
        } catch (const db::Error &e) {
            QCOMPARE(e.description(), QStringLiteral("帐套的数据库操作失败（帐套的结构可能与本程序不符）。\r\nno such table: nowhere"));
        }
    }

    void poolReusesOnlyCleanHandles()
    {
        const QString path = newFile(QStringLiteral("pool.db"));
        db::pool::closeFile(path);
        QCOMPARE(db::pool::idleCount(path), 0);
        {
            db::Connection a;
            a.open(path, m_password);
        }
        QCOMPARE(db::pool::idleCount(path), 1);
        {
            db::Connection b;
            b.open(path, m_password);
            QCOMPARE(db::pool::idleCount(path), 0);
            b.beginTrans();
            b.execute(QStringLiteral("insert into t(id) values(?)"), {5});
            // Closing with an open transaction rolls it back and drops the handle.
        }
        QCOMPARE(db::pool::idleCount(path), 0);
        db::Connection c;
        c.open(path, m_password);
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from t")).toInt(), 0);

        // A handle in use when its file's pool is closed is not returned.
        db::pool::closeFile(path);
        c.close();
        QCOMPARE(db::pool::idleCount(path), 0);

        // A pooled handle is keyed: another password does not reuse it.
        {
            db::Connection d;
            d.open(path, m_password);
        }
        QCOMPARE(db::pool::idleCount(path), 1);
        db::Connection e;
        QVERIFY_THROWS_EXCEPTION(db::Error, e.open(path, QStringLiteral("other")));
    }

    // A failed open with a wrong password must not let a handle keyed with
    // the right one, still in use at that moment, later serve that wrong
    // password from the pool.
    void wrongPasswordNeverGetsAPooledHandle()
    {
        const QString path = newFile(QStringLiteral("wrongpool.db"));
        db::pool::closeFile(path);
        auto inUse = std::make_unique<db::Connection>();
        inUse->open(path, m_password);
        db::Connection bad;
        QVERIFY_THROWS_EXCEPTION(db::Error, bad.open(path, QStringLiteral("wrong")));
        inUse.reset();
        db::Connection again;
        QVERIFY_THROWS_EXCEPTION(db::Error, again.open(path, QStringLiteral("wrong")));
        QVERIFY(!again.isOpen());
        // The right password still opens, and the idle handles stay usable.
        db::Connection good;
        good.open(path, m_password);
        QCOMPARE(good.scalar(QStringLiteral("select count(*) from t")).toInt(), 0);
        good.close();
        QCOMPARE(db::pool::idleCount(path), 1);
        QVERIFY_THROWS_EXCEPTION(db::Error, again.open(path, QStringLiteral("wrong")));
        // A failed open with a wrong password leaves the right one's idle handle alone.
        QCOMPARE(db::pool::idleCount(path), 1);
    }

    void createRefusesExistingFile()
    {
        const QString path = newFile(QStringLiteral("exists.db"));
        db::Connection c;
        QVERIFY_THROWS_EXCEPTION(db::Error, c.create(path, m_password));
    }

    // A text with a second statement is refused as a whole: running only the
    // first and dropping the rest would pass a lost write off as success.
    void secondStatementIsRefusedNotDropped()
    {
        const QString path = newFile(QStringLiteral("two.db"));
        db::Connection c;
        c.open(path, m_password);
        QVERIFY_THROWS_EXCEPTION(db::Error, c.execute(QStringLiteral("insert into t(id) values(1); insert into t(id) values(2)")));
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from t")).toInt(), 0);
        QVERIFY_THROWS_EXCEPTION(db::Error, c.query(QStringLiteral("select 1; delete from t")));
        // A closing semicolon, blanks or a comment after it are no statement.
        QCOMPARE(c.execute(QStringLiteral("insert into t(id) values(?);  \n -- done"), {3}), 1);
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from t;")).toInt(), 1);
    }

    // A handle taken from the pool waits for locks as long as the current
    // setting says, not as long as when it was first opened; each sleep of
    // the wait is told, and they add up to the setting.
    void pooledHandleFollowsTheBusyTimeout()
    {
        const QString path = newFile(QStringLiteral("busy.db"));
        const int before = db::busyTimeoutMs();
        int waited = 0;
        db::setBusyWaitObserver([&](int ms) { waited += ms; });
        // The sleeps of a read that finds the file locked by another connection.
        const auto waitOf = [&](db::Connection &c) {
            db::Connection holder;
            holder.open(path, m_password);
            holder.execute(QStringLiteral("begin exclusive"));
            waited = 0;
            bool failed = false;
            try {
                c.scalar(QStringLiteral("select count(*) from t"));
            } catch (const db::Error &) {
                failed = true;
            }
            holder.execute(QStringLiteral("rollback"));
            return failed ? waited : -1;
        };
        db::setBusyTimeoutMs(30);
        {
            db::Connection a;
            a.open(path, m_password);
            QCOMPARE(waitOf(a), 30);
        }
        // Handles opened with the old setting wait in the pool.
        QCOMPARE(db::pool::idleCount(path), 2);
        db::setBusyTimeoutMs(234);
        db::Connection b;
        b.open(path, m_password);
        const int now = waitOf(b);
        db::setBusyTimeoutMs(before);
        db::setBusyWaitObserver({});
        QCOMPARE(now, 234);
    }

    // The waits of one piece of work share one busy timeout: a wait takes
    // what the earlier ones left of it, and once they have spent it all a
    // statement that meets the lock fails at once. After the work each
    // statement waits the whole timeout again. An observer that begins the
    // shared wait at the first sleep it is told of counts that sleep.
    void waitsOfOneWorkShareTheTimeout()
    {
        const QString path = newFile(QStringLiteral("shared.db"));
        const int before = db::busyTimeoutMs();
        db::setBusyTimeoutMs(300);
        db::Connection reader;
        reader.open(path, m_password);
        db::Connection holder;
        holder.open(path, m_password);
        int slept = 0;
        int releaseAfter = -1; // the other connection lets go once this much is slept
        db::testing::setLockWaitSleep([&](int ms) {
            slept += ms;
            if (releaseAfter >= 0 && slept >= releaseAfter) {
                holder.execute(QStringLiteral("rollback"));
                releaseAfter = -1;
            }
        });
        const auto lockedRead = [&] {
            if (!holder.inTransaction())
                holder.execute(QStringLiteral("begin exclusive"));
            try {
                reader.scalar(QStringLiteral("select count(*) from t"));
            } catch (const db::Error &) {
                return false;
            }
            return true;
        };
        db::beginSharedWait();
        QVERIFY(db::sharedWaitActive());
        releaseAfter = 100; // a first wait that ends well within the timeout
        QVERIFY(lockedRead());
        QVERIFY2(slept >= 100 && slept < 150, qPrintable(QString::number(slept)));
        QVERIFY(!lockedRead()); // what is left
        QCOMPARE(slept, 300);
        QVERIFY(!lockedRead()); // nothing left: no sleep at all
        QCOMPARE(slept, 300);
        db::endSharedWait();
        QVERIFY(!db::sharedWaitActive());
        QVERIFY(!lockedRead());
        QCOMPARE(slept, 600);
        QVERIFY(!lockedRead());
        QCOMPARE(slept, 900);

        db::setBusyWaitObserver([](int) { db::beginSharedWait(); });
        slept = 0;
        QVERIFY(!lockedRead());
        QCOMPARE(slept, 300);
        QVERIFY(!lockedRead());
        QCOMPARE(slept, 300);
        db::endSharedWait();
        holder.execute(QStringLiteral("rollback"));
        db::setBusyWaitObserver({});
        db::testing::setLockWaitSleep({});
        db::setBusyTimeoutMs(before);
    }

    // A file replaced under its path (renamed over, as a restore does): an
    // open connection's next statement and the next open both reach the new
    // file; inside a transaction the connection stays with the old one.
    void aReplacedFileIsFollowed()
    {
        const QString path = newFile(QStringLiteral("live.db"));
        const QString other = newFile(QStringLiteral("restored.db"));
        {
            db::Connection w;
            w.open(other, m_password);
            w.execute(QStringLiteral("insert into t(id) values(?)"), {7});
        }
        db::pool::closeFile(other);
        db::Connection kept, inTransaction;
        kept.open(path, m_password);
        inTransaction.open(path, m_password);
        { db::Connection idle; idle.open(path, m_password); } // left idle in the pool
        QCOMPARE(db::pool::idleCount(path), 1);
        const db::FileIdentity before = db::FileIdentity::of(path);
        inTransaction.executeScript(QStringLiteral("BEGIN;"));
        QCOMPARE(inTransaction.scalar(QStringLiteral("select count(*) from t")).toInt(), 0);

        QVERIFY(QFile::rename(path, path + QStringLiteral(".old")));
        QVERIFY(QFile::rename(other, path));
        QVERIFY(!(db::FileIdentity::of(path) == before));

        QCOMPARE(inTransaction.scalar(QStringLiteral("select count(*) from t")).toInt(), 0);
        inTransaction.rollbackTrans();
        QCOMPARE(inTransaction.scalar(QStringLiteral("select count(*) from t")).toInt(), 1);
        QCOMPARE(kept.scalar(QStringLiteral("select max(id) from t")).toInt(), 7);
        kept.execute(QStringLiteral("insert into t(id) values(?)"), {8});
        db::Connection fresh;
        fresh.open(path, m_password);
        QCOMPARE(fresh.scalar(QStringLiteral("select count(*) from t")).toInt(), 2);
    }

    // What a failure says follows the engine's code: a file deleted under an
    // open handle is said to be gone, not read-only; a folder where no
    // journal can be made is said so, not that the file is missing; an
    // engine text naming a Chinese table still gets its cause; only a
    // trigger's refusal in Chinese is the set's own words.
    void causesFollowTheEngine_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("cause");
        QTest::newRow("file deleted") << QStringLiteral("deleted") << QStringLiteral("帐套文件已被移走或删除，无法写入。");
        QTest::newRow("no journal beside the set")
            << QStringLiteral("journal") << QStringLiteral("帐套文件所在的文件夹是只读的（或没有写入的权限），无法写入帐套。");
        QTest::newRow("unknown table with a Chinese name")
            << QStringLiteral("table") << QStringLiteral("帐套的数据库操作失败（帐套的结构可能与本程序不符）。");
        QTest::newRow("a trigger's own words") << QStringLiteral("trigger") << QStringLiteral("余额行被锁定");
        QTest::newRow("a trigger's English words")
            << QStringLiteral("english trigger") << QStringLiteral("数据重复或不符合帐套的约束，没有写入。");
    }
    void causesFollowTheEngine()
    {
        QFETCH(QString, failure);
        QFETCH(QString, cause);
        const QString folder = m_dir.path() + QStringLiteral("/cause-") + QString::number(++m_cases);
        QVERIFY(QDir().mkdir(folder));
        const QString path = newFile(folder.mid(m_dir.path().size() + 1) + QStringLiteral("/set.db"));
        db::Connection c;
        c.open(path, m_password);
        c.executeScript(QStringLiteral("create trigger t1 before insert on t when new.id=1 begin select "
                                       "raise(abort,'余额行被锁定'); end; create trigger t2 before insert on t "
                                       "when new.id=2 begin select raise(abort,'refused'); end;"));
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from t")).toInt(), 0);
        QString sql = QStringLiteral("insert into t(id) values(3)");
        if (failure == QLatin1String("deleted"))
            QVERIFY(QFile::remove(path));
        else if (failure == QLatin1String("journal")) {
            if (!FolderLock::lock(folder))
                QSKIP("This file system cannot make a folder unwritable for this user.");
        } else if (failure == QLatin1String("table"))
            sql = QStringLiteral("insert into qcjz_盘点(id) values(3)");
        else if (failure == QLatin1String("trigger"))
            sql = QStringLiteral("insert into t(id) values(1)");
        else
            sql = QStringLiteral("insert into t(id) values(2)");
        QString description, engineText;
        try {
            c.execute(sql);
        } catch (const db::Error &e) {
            description = e.description();
            engineText = e.engineText();
        }
        if (failure == QLatin1String("journal"))
            FolderLock::unlock(folder);
        QVERIFY2(description.startsWith(cause), qPrintable(description));
        QVERIFY(!engineText.isEmpty());
        QVERIFY(description.endsWith(engineText));
        if (failure == QLatin1String("table"))
            QVERIFY(engineText.contains(QStringLiteral("qcjz_盘点")));
        c.close();
        db::pool::closeFile(path);
    }

    void bindCountMismatchIsAnError()
    {
        const QString path = newFile(QStringLiteral("bind.db"));
        db::Connection c;
        c.open(path, m_password);
        QVERIFY_THROWS_EXCEPTION(db::Error, c.execute(QStringLiteral("insert into t(id,name) values(?,?)"), {1}));
    }
};

QTEST_GUILESS_MAIN(DatabaseTest)
#include "test_database.moc"
