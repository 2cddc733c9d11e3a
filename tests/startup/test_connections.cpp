/*
 * Tests the start-up database helpers against a temporary account set. These cover connection
 * opening, the busy pointer during lock waits, id drawing from the Aid counter table, reporting
 * when the shared or transaction connection fails to open, system log writes, host name and
 * address lookup through net::testing fakes, and error box layout. Tests change process-wide
 * settings such as the busy timeout, the wait observer, the pointer, the net fakes and
 * AccountSetConnectionString. cleanup restores the first four after each test.
 */
#include "TestSupport.h"

#include "platform/net/HostInfo.h"
#include "startup/AccountSet.h"
#include "startup/Connections.h"
#include "startup/DatabasePassword.h"
#include "startup/ErrorBox.h"

#include <QWidget>
#include "platform/ui/BusyPointer.h"
#include <QMutex>
#include <QThread>
#include <QtTest>

// Tests the start-up database helpers, each on its own temporary program folder.
class ConnectionsTest : public QObject {
    Q_OBJECT

    static int maxId(const QString &counter)
    {
        ConnectionPtr c = OpenConnection();
        // Reads the last id handed out for a counter, through its own connection with the name
        // bound as a parameter.
        return c->scalar(QStringLiteral("select maxid from Aid where tablename=?"), {counter}).toInt();
    }

private slots:
    void cleanup()
    {
        net::testing::reset();
        // Every setting a test may change goes back to its default: a 5000 ms busy timeout, no
        // wait observer, and the normal pointer.
        db::setBusyTimeoutMs(5000);
        db::setBusyWaitObserver({});
        ShowNormalPointer();
    }

    // A wait for another program's lock shows the busy pointer from its
    // first sleep, also where the work had not shown it, and puts it back
    // when the program next takes input; a pointer the work showed itself
    // stays until the work puts it back.
    void aWaitForTheLockShowsTheBusyPointer()
    {
        TempProgramFolder f;
        // At 40 ms, a read blocked by the exclusive lock gives up quickly and throws.
        db::setBusyTimeoutMs(40);
        ShowBusyPointerWhileWaiting();
        // The observer installed for waiting is kept, so the wrapper below calls it before
        // recording the pointer state.
        const db::BusyWaitObserver shows = db::busyWaitObserver();
        QVERIFY(shows);
        QList<bool> busy;
        db::setBusyWaitObserver([&](int ms) {
            shows(ms);
            busy << ui::isBusyPointer();
        });
        ConnectionPtr reader = OpenConnection();
        ConnectionPtr holder = OpenConnection();
        // The holder's exclusive lock makes the reader sleep until the timeout throws. Each
        // recorded sleep must have seen the busy pointer.
        const auto lockedRead = [&] {
            holder->execute(QStringLiteral("begin exclusive"));
            busy.clear();
            QVERIFY_THROWS_EXCEPTION(db::Error, reader->scalar(QStringLiteral("select count(*) from user1")));
            holder->execute(QStringLiteral("rollback"));
            QVERIFY(!busy.isEmpty());
            QVERIFY(!busy.contains(false));
        };
        lockedRead();
        QVERIFY(ui::isBusyPointer());
        // Taking input again, here by processing events, puts back a pointer that only the wait
        // showed.
        QCoreApplication::processEvents();
        QVERIFY(!ui::isBusyPointer());

        // With the busy pointer shown by the work itself, processing events leaves it, and only
        // ShowNormalPointer clears it.
        ShowBusyPointer();
        lockedRead();
        QCoreApplication::processEvents();
        QVERIFY(ui::isBusyPointer());
        ShowNormalPointer();
        QVERIFY(!ui::isBusyPointer());
    }

    // A connection opened while the start-up check still has the set's
    // handle (a login typed faster than the check runs, with another program
    // holding the set meanwhile) waits for the check: that wait shows the
    // busy pointer from its start too, and puts it back when the program
    // next takes input.
    void aWaitForTheStartUpCheckShowsTheBusyPointer()
    {
        TempProgramFolder f;
        QString path, password;
        // The check is started with the path and password parsed from the current connection
        // string.
        QVERIFY(ParseConnectionString(AccountSetConnectionString, &path, &password));
        // The check waits this long for the other program, well within the
        // longest a connection waits for the check.
        db::setBusyTimeoutMs(800);
        ShowBusyPointerWhileWaiting();
        {
            // Two idle handles: one for the other program, one for the check.
            ConnectionPtr first = OpenConnection();
            ConnectionPtr second = OpenConnection();
        }
        ConnectionPtr otherProgram = OpenConnection();
        // The exclusive lock held here makes the check wait on its own thread.
        otherProgram->execute(QStringLiteral("begin exclusive"));
        // The check's own waits, on its thread, show nothing: the user is
        // not waiting for them.
        const db::BusyWaitObserver shows = db::busyWaitObserver();
        QMutex seen;
        QList<bool> busyOffThread;
        db::setBusyWaitObserver([&](int ms) {
            shows(ms);
            // Only waits off the GUI thread are recorded, so the check's waits can be told apart
            // from the login's.
            if (QThread::currentThread() != qApp->thread()) {
                const QMutexLocker lock(&seen);
                busyOffThread << ui::isBusyPointer();
            }
        });
        StartAccountSetCheck(path, password);
        // Polls until the check has waited at least once, proving it now holds the set's handle.
        QTRY_VERIFY([&] {
            const QMutexLocker lock(&seen);
            return !busyOffThread.isEmpty();
        }());
        {
            const QMutexLocker lock(&seen);
            QVERIFY(!busyOffThread.contains(true));
        }
        QVERIFY(!ui::isBusyPointer());

        // The login must wait for the check, and the busy pointer is already showing when the open
        // returns.
        ConnectionPtr login = OpenConnection();
        QVERIFY(ui::isBusyPointer());
        // Rolling back frees the check, and then the login's read, which finds at least one user.
        otherProgram->execute(QStringLiteral("rollback"));
        QVERIFY(login->scalar(QStringLiteral("select count(*) from user1")).toInt() > 0);
        QCoreApplication::processEvents();
        QVERIFY(!ui::isBusyPointer());
    }

    void idsAreConsecutive()
    {
        TempProgramFolder f;
        const QString a = NextTableId(QStringLiteral("inandout"));
        const QString b = NextTableId(QStringLiteral("inandout"));
        // The counters continue from the seeded Aid rows, so project_IDtable starts at 101.
        // NextTableIds draws the next three in one call, and maxid then holds the last one, 104.
        QCOMPARE(a, QStringLiteral("1"));
        QCOMPARE(b, QStringLiteral("2"));
        QCOMPARE(NextTableId(QStringLiteral("project_IDtable")), QStringLiteral("101"));
        // The counter name compares without letter case.
        QCOMPARE(NextTableId(QStringLiteral("INANDOUT")), QStringLiteral("3"));
        QCOMPARE(NextTableIds(QStringLiteral("project_IDtable"), 3),
                 QStringList({QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("104")}));
        QCOMPARE(maxId(QStringLiteral("project_IDtable")), 104);
    }

    void idsAreNeverHandedOutAgainAfterARollback()
    {
        TempProgramFolder f;
        const QString drawn = NextTableId(QStringLiteral("inandout"));
        ConnectionPtr tx;
        // The transaction connection is separate from the draw, so rolling back its insert cannot
        // return the id: the next draw is drawn+1.
        OpenTransactionConnection(tx);
        QVERIFY(tx);
        tx->beginTrans();
        tx->execute(QStringLiteral("insert into inandout(num, userid) values(?, 1)"), {drawn.toInt()});
        tx->rollbackTrans();
        tx.reset();
        QCOMPARE(NextTableId(QStringLiteral("inandout")), QString::number(drawn.toInt() + 1));
    }

    void unknownCounterGivesEmptyTextAndLeavesAidAlone()
    {
        TempProgramFolder f;
        ConnectionPtr c = OpenConnection();
        // Snapshots every counter as "name=maxid" to show that an unknown name changes no row.
        const QStringList before = [&] {
            QStringList s;
            for (const auto &r : c->query(QStringLiteral("select tablename, maxid from Aid order by tablename")).rows())
                s << r[0].toString() + QLatin1Char('=') + r[1].toString();
            return s;
        }();
        c.reset();
        // An unknown counter yields an empty string or an empty list, and shows no message.
        QCOMPARE(NextTableId(QStringLiteral("nosuchcounter")), QString());
        QVERIFY(NextTableIds(QStringLiteral("nosuchcounter"), 2).isEmpty());
        c = OpenConnection();
        QStringList after;
        for (const auto &r : c->query(QStringLiteral("select tablename, maxid from Aid order by tablename")).rows())
            after << r[0].toString() + QLatin1Char('=') + r[1].toString();
        QCOMPARE(after, before);
        QVERIFY(ui::testing::shown().isEmpty());
    }

    void idsDrawnFirstDoNotWaitOnAnOpenTransaction()
    {
        TempProgramFolder f;
        // At 200 ms, the draw attempted inside the open write transaction below fails quickly.
        db::setBusyTimeoutMs(200);
        // Drawn first: the transaction then writes with ids in hand.
        const QStringList ids = NextTableIds(QStringLiteral("inandout"), 2);
        QCOMPARE(ids.size(), 2);
        ConnectionPtr tx;
        OpenTransactionConnection(tx);
        tx->beginTrans();
        tx->execute(QStringLiteral("insert into inandout(num, userid) values(?, 1)"), {ids[0].toInt()});
        tx->execute(QStringLiteral("insert into inandout(num, userid, glJLID) values(?, 1, ?)"), {ids[1].toInt(), ids[0].toInt()});
        // A second connection reading meanwhile is not blocked either.
        ConnectionPtr reader = OpenClientConnection();
        // The reader does not wait on the open transaction. It sees none of its rows before the
        // commit and both after.
        QCOMPARE(reader->scalar(QStringLiteral("select count(*) from inandout")).toInt(), 0);
        tx->commitTrans();
        QCOMPARE(reader->scalar(QStringLiteral("select count(*) from inandout")).toInt(), 2);

        // Drawing in the middle of an open write transaction cannot succeed
        // (one writer at a time): it fails after the busy timeout and says so
        // by its empty result, without handing out an id.
        tx->beginTrans();
        tx->execute(QStringLiteral("update qcjz set jcje=jcje+1 where id=0"));
        QCOMPARE(NextTableId(QStringLiteral("inandout")), QString());
        tx->rollbackTrans();
        // The failed draw used no id, so the next one follows the two drawn before: 3.
        QCOMPARE(NextTableId(QStringLiteral("inandout")), QStringLiteral("3"));
    }

    void sharedConnectionReopens()
    {
        TempProgramFolder f;
        // This test never reopened the shared connection, so none exists at its start.
        QVERIFY(!SharedConnection);
        QVERIFY(ReopenSharedConnection());
        QVERIFY(SharedConnection && SharedConnection->isOpen());
        db::Connection *first = SharedConnection.get();
        QVERIFY(ReopenSharedConnection());
        QVERIFY(SharedConnection.get() != first || SharedConnection->isOpen());

        // With the connection string pointing at a missing file, reopening fails, clears
        // SharedConnection, and warns with the database error on the last line.
        AccountSetConnectionString = BuildConnectionString(f.path(QStringLiteral("gone.dll")), DatabasePassword());
        QVERIFY(!ReopenSharedConnection());
        QVERIFY(!SharedConnection);
        QCOMPARE(shownTexts(), QStringList({QStringLiteral("无法打开帐套文件！\r\n找不到帐套文件，或无法打开它（文件可能已被移走、改名或删除）。\r\nunable to open database file")}));
        QCOMPARE(shownMessages().first().icon, ui::Icon::Warning);
    }

    void transactionConnectionReportsFailure()
    {
        TempProgramFolder f;
        // A wrong password leaves the pointer null and shows one information box titled with the
        // program name. The box never echoes the password.
        AccountSetConnectionString = BuildConnectionString(f.accountSetPath(), QStringLiteral("wrong"));
        ConnectionPtr tx;
        OpenTransactionConnection(tx);
        QVERIFY(!tx);
        QCOMPARE(shownMessages().size(), 1);
        QCOMPARE(shownMessages().first().text, QStringLiteral("无法打开帐套文件！\r\n该文件不是帐套文件，或帐套的数据库密码不符，或帐套文件已损坏。\r\nfile is encrypted or is not a database"));
        QCOMPARE(shownMessages().first().icon, ui::Icon::Information);
        QCOMPARE(shownMessages().first().title, ui::programName());
        QVERIFY(!shownMessages().first().text.contains(QStringLiteral("wrong")));
    }

    void systemLogFallbacks()
    {
        TempProgramFolder f;
        // With an empty user argument, the row takes CurrentUserName. The address and computer
        // name, not yet set, are logged as "未知".
        CurrentUserName = QStringLiteral("超级用户");
        ConnectionPtr none;
        WriteSystemLog(QStringLiteral("删除用户"), QStringLiteral("[张三 ]被超级用户删除"), QString(), none);
        QVERIFY(!none);
        LocalIpAddress = QStringLiteral("192.168.0.5");
        LocalHostName = QStringLiteral("home-pc");
        ConnectionPtr given = OpenClientConnection();
        // A non-empty user argument replaces CurrentUserName. Address and computer name come from
        // LocalIpAddress and LocalHostName. Each call leaves the connection it was given null.
        WriteSystemLog(QStringLiteral("用户"), QStringLiteral("[李四 ]被超级用户修改为[王五]"), QStringLiteral("其他"), given);
        QVERIFY(!given);
        ConnectionPtr c = OpenConnection();
        const db::Recordset rs = c->query(QStringLiteral(
            "select ipaddress, username, module_name, operation, computer_name from System_log order by rowid"));
        QCOMPARE(rs.RecordCount(), 2);
        QCOMPARE(rs.rows()[0], QVariantList({QStringLiteral("未知"), QStringLiteral("超级用户"), QStringLiteral("删除用户"),
                                             QStringLiteral("[张三 ]被超级用户删除"), QStringLiteral("未知")}));
        QCOMPARE(rs.rows()[1], QVariantList({QStringLiteral("192.168.0.5"), QStringLiteral("其他"), QStringLiteral("用户"),
                                             QStringLiteral("[李四 ]被超级用户修改为[王五]"), QStringLiteral("home-pc")}));
    }

    void systemLogFailureIsShown()
    {
        TempProgramFolder f;
        // A missing account set makes the log write show its failure, with the open error
        // appended.
        AccountSetConnectionString = BuildConnectionString(f.path(QStringLiteral("gone.dll")), DatabasePassword());
        ConnectionPtr none;
        WriteSystemLog(QStringLiteral("用户"), QStringLiteral("x"), QStringLiteral("u"), none);
        QCOMPARE(shownTexts(), QStringList({QStringLiteral("无法写入操作日志！\r\n找不到帐套文件，或无法打开它（文件可能已被移走、改名或删除）。\r\nunable to open database file")}));
    }

    void hostAddress()
    {
        TempProgramFolder f(false);
        // The fakes stand in for the system host name and the resolver. An empty name looks up the
        // local host name, and an unresolvable one falls back to the loopback text.
        net::testing::setHostNameSource([] { return QStringLiteral("box"); });
        net::testing::setResolver([](const QString &name) -> std::optional<QString> {
            if (name == QStringLiteral("box"))
                return QStringLiteral("10.0.0.7");
            return std::nullopt;
        });
        QCOMPARE(GetLocalHostName(), QStringLiteral("box"));
        QCOMPARE(GetHostIpAddress(QString()), QStringLiteral("10.0.0.7"));
        QCOMPARE(GetHostIpAddress(QStringLiteral("unknown")), QStringLiteral("127.0.0.1"));
        QVERIFY(shownTexts().isEmpty());

        // An empty host name yields an empty address and two messages: no host name could be got,
        // and one must be entered.
        net::testing::setHostNameSource([] { return QString(); });
        QCOMPARE(GetHostIpAddress(QString()), QString());
        QCOMPARE(shownTexts(), QStringList({QStringLiteral("无法获取主机名！"), QStringLiteral("请输入一个主机名！")}));
    }

    void errorBoxLayouts()
    {
        TempProgramFolder f(false);
        const QString prog = ui::programName();
        // The box restores the normal pointer before it shows.
        ShowBusyPointer();
        bool busyWhileShown = true;
        ui::testing::queueHandler([&](const ui::ShownMessage &) {
            busyWhileShown = ui::isBusyPointer();
            return ui::Answer::Ok;
        });
        ShowErrorBox(QStringLiteral("GetBinaryFileFromByte"), QString(), nullptr, QString(), true,
                     QStringLiteral("磁盘已满"));
        QVERIFY(!busyWhileShown);
        ShowErrorBox(QString(), QStringLiteral("数据库连接失败!"), nullptr, QString(), false);
        QWidget owner;
        owner.setWindowTitle(QStringLiteral("收支记帐"));
        ShowErrorBox(QStringLiteral("p"), QStringLiteral("m"), &owner, QStringLiteral("comm_oper"), false);
        const auto shown = shownMessages();
        QCOMPARE(shown.size(), 3);
        // Splitting at carriage returns shows that the text starts with one. The layout is
        // program, procedure, then a blank line before the error, and a call without a procedure
        // skips those lines. An owner window adds its title first, and the given name replaces the
        // program name.
        QCOMPARE(shown[0].text.split(QChar(13)),
                 QStringList({QString(), QStringLiteral("programe：") + prog,
                              QStringLiteral("过程或函数名：GetBinaryFileFromByte"), QString(),
                              QStringLiteral("错误信息：磁盘已满")}));
        QCOMPARE(shown[1].text.split(QChar(13)),
                 QStringList({QString(), QStringLiteral("programe：") + prog, QStringLiteral("数据库连接失败!")}));
        QCOMPARE(shown[2].text, QStringLiteral("\r窗体名：收支记帐\rprograme：comm_oper\r过程或函数名：p\rm"));
        // Every layout shares the same warning title, warning icon and single OK button.
        for (const auto &m : shown) {
            QCOMPARE(m.title, QStringLiteral("警告"));
            QCOMPARE(m.icon, ui::Icon::Warning);
            QCOMPARE(m.buttons, ui::Buttons::Ok);
        }
    }
};

QTEST_MAIN(ConnectionsTest)
#include "test_connections.moc"
