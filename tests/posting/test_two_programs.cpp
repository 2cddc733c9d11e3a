// Two programs on one account set: the second waits for the first instead of
// failing, names the lock when it waits too long, backups taken while the
// other posts are whole, a restore by the other is followed, and a program
// that ends with its shared connection open ends cleanly.

#include "PostingFixture.h"
#include "TestSupport.h"
#include "startup/AccountSet.h"
#include "startup/AccountSetFiles.h"
#include "startup/Connections.h"
#include "startup/LoginState.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

using namespace fixture;

namespace {

// The balances that the user's entries give, recomputed from the openings and
// the posting rules; and whether every linked entry has its one counter-entry.
QMap<qlonglong, double> recomputedBalances(db::Connection &c, qlonglong user)
{
    QMap<qlonglong, double> m;
    QMap<QString, qlonglong> rowOf;
    for (const auto &row : c.query(QStringLiteral("select id,project,qcje from qcjz where userid=?"), {user}).rows()) {
        m[row.value(0).toLongLong()] = row.value(2).toDouble();
        rowOf[row.value(1).toString().trimmed()] = row.value(0).toLongLong();
    }
    const db::Recordset rs = c.query(
        QStringLiteral("select a.inorout,a.je,a.glyh,b.project_name,b.tag,p.project_name,"
                       "(select count(*) from inandout k where k.glJLID=a.num and k.je=a.je) "
                       "from inandout a left join project_IDtable b on b.sub_id=a.subid and b.userid=a.userid "
                       "left join project_IDtable p on p.sub_id=a.parentid and p.userid=a.userid "
                       "where a.userid=? and a.glJLID is null"),
        {user});
    for (const auto &row : rs.rows()) {
        const double je = row.value(1).toDouble();
        const QString bank = row.value(2).toString().trimmed();
        const posting::PostingRule *rule =
            posting::FindPostingRule(row.value(0).toString(), row.value(3).toString(), row.value(4).toString());
        if (!rule || row.value(6).toInt() != (bank.isEmpty() ? 0 : 1))
            return {}; // an entry no rule covers, or a counter-entry missing or doubled
        if (rule->categorySign != 0 && rule->categoryFirst())
            m[rule->categoryByIdOnSave ? 3 : rowOf.value(rule->categoryRow)] += rule->categorySign * je;
        m[bank.isEmpty() ? 0 : rowOf.value(bank)] += rule->moneySign * je;
        if (rule->categoryIsOwnBank)
            m[rowOf.value(row.value(5).toString().trimmed())] += rule->categorySign * je;
    }
    return m;
}

bool balancesAgree(db::Connection &c, qlonglong user)
{
    const QMap<qlonglong, double> stored = balances(c, user);
    const QMap<qlonglong, double> expected = recomputedBalances(c, user);
    if (stored.keys() != expected.keys())
        return false;
    for (auto it = stored.begin(); it != stored.end(); ++it)
        if (qAbs(it.value() - expected.value(it.key())) > 1e-6)
            return false;
    return true;
}

int visibleEntries(db::Connection &c)
{
    return c.scalar(QStringLiteral("select count(*) from inandout where glJLID is null")).toInt();
}

// Waits for the other program to print a line starting with prefix.
bool awaitLine(QProcess &p, const QByteArray &prefix)
{
    while (true) {
        while (p.canReadLine())
            if (p.readLine().startsWith(prefix))
                return true;
        if (!p.waitForReadyRead(30000))
            return false;
    }
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestTwoPrograms : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        {
            Builder b(m_folder->accountSetPath());
            b.addUser(2, QStringLiteral("甲"));
            m_books = b.addBooks(2, QStringLiteral("U"));
        }
        db::pool::closeAll();
        db::setBusyTimeoutMs(5000);
    }
    void cleanup()
    {
        db::setBusyTimeoutMs(5000);
        m_folder.reset();
    }

    // The other program holds the write lock while this one opens afresh,
    // draws its numbers and posts: this one waits, and both postings land.
    void theSecondProgramWaitsAndBothPost()
    {
        const Node income = m_books.leaves.value(QStringLiteral("income"));
        QProcess other;
        other.start(QStringLiteral(ZF_OTHER_PROGRAM),
                    {QStringLiteral("hold"), m_folder->accountSetPath(), QStringLiteral("400"),
                     QString::number(income.id), QString::number(income.parentId)});
        QVERIFY(awaitLine(other, "locked"));

        posting::PostingEngine engine(QStringLiteral("2"));
        const Node expense = m_books.leaves.value(QStringLiteral("expense"));
        const posting::Outcome o = engine.AddEntry(entryFor(expense, QStringLiteral("12.5"), &m_books.banks[0]), yes);
        QCOMPARE(int(o.status), int(posting::Status::Ok));
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(other.exitCode(), 0);
        QVERIFY(other.readAll().contains("committed"));

        db::Connection c;
        c.open(m_folder->accountSetPath(), DatabasePassword());
        QCOMPARE(visibleEntries(c), 2);
        // Three numbers drawn in all, none twice.
        QCOMPARE(counterValue(c), 3);
        QCOMPARE(c.scalar(QStringLiteral("select count(distinct num) from inandout")).toInt(), 3);
        QVERIFY(balancesAgree(c, 2));
        QVERIFY(shownMessages().isEmpty());
    }

    // With a busy timeout shorter than the other program's hold, the failure
    // names the engine's cause, and nothing of this posting is written.
    void aWaitThatTimesOutNamesTheLock()
    {
        db::setBusyTimeoutMs(100);
        const Node income = m_books.leaves.value(QStringLiteral("income"));
        QProcess other;
        other.start(QStringLiteral(ZF_OTHER_PROGRAM),
                    {QStringLiteral("hold"), m_folder->accountSetPath(), QStringLiteral("20000"),
                     QString::number(income.id), QString::number(income.parentId)});
        QVERIFY(awaitLine(other, "locked"));

        posting::PostingEngine engine(QStringLiteral("2"));
        const posting::Outcome o = engine.AddEntry(entryFor(income, QStringLiteral("25")), yes);
        other.write("release\n");
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(other.exitCode(), 0);

        QCOMPARE(int(o.status), int(posting::Status::Failed));
        QCOMPARE(o.messages.size(), 1);
        QCOMPARE(o.messages[0].text, QStringLiteral("无法取得新的记录编号！\r\n详细错误：database is locked"));
        posting::ShowMessages(o.messages);
        QVERIFY(shownTexts().last().contains(QStringLiteral("database is locked")));

        db::setBusyTimeoutMs(5000);
        db::Connection c;
        c.open(m_folder->accountSetPath(), DatabasePassword());
        QCOMPARE(visibleEntries(c), 1); // only the other program's
        QCOMPARE(counterValue(c), 1);
        QVERIFY(balancesAgree(c, 2));
    }

    // Backups taken while the other program posts without pause are each one
    // committed state: they pass the integrity check and their balances are
    // those their entries give.
    void backupsWhileTheOtherPostsAreWhole()
    {
        QProcess other;
        other.start(QStringLiteral(ZF_OTHER_PROGRAM),
                    {QStringLiteral("post"), m_folder->accountSetPath(), QStringLiteral("2"),
                     QString::number(m_books.leaves.value(QStringLiteral("income")).id),
                     QString::number(m_books.leaves.value(QStringLiteral("expense")).id),
                     QString::number(m_books.banks[0].id)});
        QVERIFY(awaitLine(other, "posting"));
        QDir().mkpath(m_folder->path(QStringLiteral("backups")));
        QList<int> counts;
        for (int i = 0; i < 8; ++i) {
            const QString backup = m_folder->path(QStringLiteral("backups/b%1.dll").arg(i));
            CopyAccountSetFile(m_folder->accountSetPath(), backup, DatabasePassword());
            QString why;
            QVERIFY2(CheckAccountSetFile(backup, DatabasePassword(), &why), qPrintable(why));
            db::Connection c;
            c.open(backup, DatabasePassword());
            QVERIFY(balancesAgree(c, 2));
            counts << visibleEntries(c);
        }
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(60000));
        QCOMPARE(other.exitCode(), 0);
        const QByteArray out = other.readAll();
        const int posted = out.mid(out.indexOf("posted ") + 7).trimmed().toInt();
        QVERIFY(posted > 0);
        // The other program lost nothing: all its postings are in the set.
        db::Connection live;
        live.open(m_folder->accountSetPath(), DatabasePassword());
        QCOMPARE(visibleEntries(live), posted);
        QVERIFY(balancesAgree(live, 2));
        QVERIFY(counts.last() <= posted);
        QCOMPARE(QDir(m_folder->path(QStringLiteral("backups"))).entryList(QDir::Files | QDir::Hidden).size(), 8);
    }

    // This program keeps its shared connection and an idle pooled handle
    // while the other program restores an older backup over the set: the
    // next read and the next posting work on the restored set.
    void aRestoreByTheOtherProgramIsFollowed()
    {
        const QString backup = m_folder->path(QStringLiteral("backup.dll"));
        CopyAccountSetFile(m_folder->accountSetPath(), backup, DatabasePassword());
        posting::PostingEngine engine(QStringLiteral("2"));
        engine.setReopenSharedConnection(false);
        post(engine, m_books, QStringLiteral("income"), QStringLiteral("30"));
        QVERIFY(ReopenSharedConnection());
        OpenConnection().reset(); // leaves an idle handle in the pool
        QCOMPARE(SharedConnection->scalar(QStringLiteral("select count(*) from inandout")).toInt(), 1);

        QProcess other;
        other.start(QStringLiteral(ZF_OTHER_PROGRAM),
                    {QStringLiteral("restore"), backup, m_folder->accountSetPath()});
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(other.exitCode(), 0);

        QCOMPARE(SharedConnection->scalar(QStringLiteral("select count(*) from inandout")).toInt(), 0);
        SharedConnection->execute(QStringLiteral("insert into usernote(userid,dt,bz) values(2,'2024-03-15','x')"));
        post(engine, m_books, QStringLiteral("expense"), QStringLiteral("7"));
        SharedConnection.reset();
        db::pool::closeAll();
        db::Connection c;
        c.open(m_folder->accountSetPath(), DatabasePassword());
        QCOMPARE(visibleEntries(c), 1);
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from usernote")).toInt(), 1);
        QVERIFY(balancesAgree(c, 2));
        QVERIFY(shownMessages().isEmpty());
    }

    // A program that returns from main with its shared connection and pooled
    // handles open ends normally (with the sanitizers, any use of the freed
    // pool would end it with an error).
    void exitWithTheSharedConnectionOpenIsClean()
    {
        QProcess other;
        other.start(QStringLiteral(ZF_OTHER_PROGRAM), {QStringLiteral("exit-open"), m_folder->accountSetPath()});
        QVERIFY(other.waitForFinished(30000));
        const QByteArray err = other.readAllStandardError();
        QCOMPARE(other.exitStatus(), QProcess::NormalExit);
        QVERIFY2(other.exitCode() == 0, err.constData());
        QVERIFY(other.readAllStandardOutput().contains("open"));
        QVERIFY2(!err.contains("Sanitizer"), err.constData());
        // The set is left whole, with no journal behind.
        QVERIFY(!QFileInfo::exists(m_folder->accountSetPath() + QStringLiteral("-journal")));
        QVERIFY(CheckAccountSetFile(m_folder->accountSetPath(), DatabasePassword()));
    }

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    Books m_books;
};

QTEST_MAIN(TestTwoPrograms)
#include "test_two_programs.moc"
