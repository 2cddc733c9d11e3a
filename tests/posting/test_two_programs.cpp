// Two programs on one account set: the second waits for the first instead of
// failing, names the lock when it waits too long, backups taken while the
// other posts are whole, a restore by the other is followed, and a program
// that ends with its shared connection open ends cleanly.

#include "DamageFixture.h"
#include "OtherProgram.h"
#include "TestSupport.h"
#include "startup/AccountSet.h"
#include "startup/AccountSetFiles.h"
#include "startup/Connections.h"
#include "startup/LoginState.h"
#include "startup/Startup.h"
#include "platform/profile/Profile.h"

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

// What the set holds of user 2: the entry rows, the balances and the entry
// counter.
struct SetState {
    QStringList rows;
    QMap<qlonglong, double> balances;
    qlonglong counter = 0;
    bool operator==(const SetState &) const = default;
};

SetState stateOf(const QString &path)
{
    db::Connection c;
    c.open(path, DatabasePassword());
    return {entryRows(c, 2), balances(c, 2), counterValue(c)};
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
        m_books = userTwoBooks(m_folder->accountSetPath(), QStringLiteral("U"));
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
    // names the engine's cause in one box, and nothing of this posting is
    // written. The posting's first statement that needs the set (here the
    // shared connection opened again) meets the lock; the posting ends there.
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
        posting::ShowMessages(o.messages);
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("无法打开帐套文件！\r\n帐套正被其他程序使用，请稍后再试。\r\ndatabase is locked")});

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

    // The other program deletes a category (or the category above it, or a
    // bank) that this program's panel still names: the posting is refused,
    // nothing is written, and no number is drawn for it.
    void aPostingIntoACategoryTheOtherDeletedIsRefused_data()
    {
        QTest::addColumn<QString>("leaf");
        QTest::addColumn<QString>("deleted"); // "leaf", "parent"
        QTest::newRow("income leaf") << "income" << "leaf";
        QTest::newRow("income leaf's parent") << "income" << "parent";
        QTest::newRow("receivable child") << "lend" << "leaf";
        QTest::newRow("receivable person") << "lend" << "parent";
        QTest::newRow("bank's 存款") << "deposit" << "leaf";
        QTest::newRow("own bank") << "withdrawal" << "parent";
    }
    void aPostingIntoACategoryTheOtherDeletedIsRefused()
    {
        QFETCH(QString, leaf);
        QFETCH(QString, deleted);
        const Node node = m_books.leaves.value(leaf);
        QVERIFY(deleteCategory(deleted == QLatin1String("leaf") ? node.id : node.parentId));
        const SetState before = stateOf(m_folder->accountSetPath());

        const posting::Outcome o = engine().AddEntry(entryFor(node, QStringLiteral("77")), yes);
        QCOMPARE(int(o.status), int(posting::Status::Refused));
        QVERIFY(o.categoriesGone);
        QCOMPARE(o.messages.size(), 1);
        QCOMPARE(o.messages[0].text, categoryGoneText(node.text));
        QCOMPARE(int(o.messages[0].icon), int(ui::Icon::Warning));
        QVERIFY(stateOf(m_folder->accountSetPath()) == before);
    }

    // A linked posting names a bank the other program deleted: refused with
    // the bank's own message, nothing written.
    void aPostingLinkedToABankTheOtherDeletedIsRefused()
    {
        const Bank &bank = m_books.banks[1];
        {
            db::Connection c;
            c.open(m_folder->accountSetPath(), DatabasePassword());
            c.execute(QStringLiteral("delete from myyh where id=?"), {bank.id});
        }
        QVERIFY(deleteCategory(bank.id));
        const SetState before = stateOf(m_folder->accountSetPath());
        const posting::Outcome o = engine().AddEntry(
            entryFor(m_books.leaves.value(QStringLiteral("expense")), QStringLiteral("9"), &bank), yes);
        QCOMPARE(int(o.status), int(posting::Status::Failed));
        QVERIFY(!o.categoriesGone);
        QCOMPARE(o.messages.value(0).text, QStringLiteral("数据处理错误!银行信息不存在!"));
        const SetState after = stateOf(m_folder->accountSetPath());
        QCOMPARE(after.rows, before.rows);
        QCOMPARE(after.balances, before.balances);
    }

    // The other program restores a backup older than a category this program
    // made and still shows: postings into it are refused, also once a new
    // category has taken its id under another kind; an entry this program
    // still lists, whose number now belongs to another entry, cannot be
    // changed.
    void afterTheOtherRestoresAnOlderBackupTheGoneCategoryIsRefused()
    {
        const QString backup = m_folder->path(QStringLiteral("backup.dll"));
        CopyAccountSetFile(m_folder->accountSetPath(), backup, DatabasePassword());
        Node bonus;
        {
            Builder b(m_folder->accountSetPath());
            bonus = b.addCategory(2, b.top(QStringLiteral("收入")), QStringLiteral("奖金"));
        }
        const posting::PostingEngine engine = this->engine();
        const posting::Outcome first = engine.AddEntry(entryFor(bonus, QStringLiteral("55")), yes);
        QCOMPARE(int(first.status), int(posting::Status::Ok));
        QVERIFY(runOther({QStringLiteral("restore"), backup, m_folder->accountSetPath()}));
        const SetState restored = stateOf(m_folder->accountSetPath());
        QVERIFY(restored.rows.isEmpty());

        posting::Outcome o = engine.AddEntry(entryFor(bonus, QStringLiteral("77")), yes);
        QCOMPARE(int(o.status), int(posting::Status::Refused));
        QVERIFY(o.categoriesGone);
        QCOMPARE(o.messages.value(0).text, categoryGoneText(QStringLiteral("奖金")));

        // The restored counter is behind: the next category takes 奖金's id.
        Node medical;
        {
            Builder b(m_folder->accountSetPath());
            medical = b.addCategory(2, b.top(QStringLiteral("支出")), QStringLiteral("医疗"));
        }
        QCOMPARE(medical.id, bonus.id);
        o = engine.AddEntry(entryFor(bonus, QStringLiteral("77")), yes);
        QCOMPARE(int(o.status), int(posting::Status::Refused));
        QVERIFY(o.categoriesGone);
        QVERIFY(stateOf(m_folder->accountSetPath()) == restored);

        // The entry listed before the restore: its number now names another
        // entry (the counter is behind), which the change must not touch.
        const posting::ListItemTexts reused = post(engine, m_books, QStringLiteral("expense"), QStringLiteral("8"));
        QCOMPARE(reused.key, first.item.key);
        const SetState withReused = stateOf(m_folder->accountSetPath());
        o = engine.ChangeEntry(changeOf(first.item, QStringLiteral("60")), yes);
        QCOMPARE(int(o.status), int(posting::Status::Refused));
        QVERIFY(o.categoriesGone);
        QCOMPARE(o.messages.value(0).text, categoryGoneText(QStringLiteral("奖金")));
        QVERIFY(stateOf(m_folder->accountSetPath()) == withReused);
        db::Connection c;
        c.open(m_folder->accountSetPath(), DatabasePassword());
        QVERIFY(balancesAgree(c, 2));
    }

    // An older copy is written over the set in place (the same inode: no
    // replacement is seen), and the other program posts an entry that draws
    // the number of an entry this program still lists. Deleting or changing
    // the listed entry never acts on the other one: it is refused with the
    // replaced-set message and nothing moves, unless the stored entry is the
    // listed one to the last detail.
    void anEntryListedBeforeAnOlderCopyWasWrittenOverTheSetIsLeftAlone_data()
    {
        QTest::addColumn<QString>("other"); // the other's posting: leaf, amount, remark
        QTest::addColumn<bool>("same");     // it is what this program lists
        QTest::newRow("same category, other amount") << "expense 9 备注" << false;
        QTest::newRow("same amount, other remark") << "expense 12.5 午饭" << false;
        QTest::newRow("other category") << "income 12.5 备注" << false;
        QTest::newRow("the same entry") << "expense 12.5 备注" << true;
    }
    void anEntryListedBeforeAnOlderCopyWasWrittenOverTheSetIsLeftAlone()
    {
        QFETCH(QString, other);
        QFETCH(bool, same);
        const QStringList theirs = other.split(QLatin1Char(' '));
        const QString live = m_folder->accountSetPath();
        const QString backup = m_folder->path(QStringLiteral("backup.dll"));
        CopyAccountSetFile(live, backup, DatabasePassword());
        // This program holds a connection, as its bookkeeping window does,
        // and posts on it.
        db::Connection held;
        held.open(live, DatabasePassword());
        posting::PostingEngine engine = this->engine();
        engine.setConnection(&held);
        const posting::ListItemTexts listed = post(engine, m_books, QStringLiteral("expense"), QStringLiteral("12.5"));

        const db::FileIdentity file = db::FileIdentity::of(live);
        const quint64 replacements = db::pool::replacements(live);
        QVERIFY(copyInPlace(backup, live));
        QVERIFY(db::FileIdentity::of(live) == file);
        QCOMPARE(db::pool::replacements(live), replacements);
        QProcess p;
        p.start(QStringLiteral(ZF_OTHER_PROGRAM),
                {QStringLiteral("post-one"), live, QStringLiteral("2"),
                 QString::number(m_books.leaves.value(theirs[0]).id), theirs[1], theirs[2]});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput().trimmed(), "posted " + listed.key.mid(1).toUtf8());
        const SetState withTheOthers = stateOf(live);

        posting::EntryChange change = changeOf(listed, QStringLiteral("60"));
        change.listedAmount = 12.5;
        const posting::EntryRemoval removal{true, true, listed, 12.5};
        if (same) {
            // Nothing tells the two apart: the one entry of that number is
            // changed, then deleted, with all it moved.
            posting::Outcome o = engine.ChangeEntry(change, yes);
            QCOMPARE(int(o.status), int(posting::Status::Ok));
            o = engine.DeleteEntry({true, true, o.item, 60.0}, yes);
            QCOMPARE(int(o.status), int(posting::Status::Ok));
            db::Connection c;
            c.open(live, DatabasePassword());
            QCOMPARE(visibleEntries(c), 0);
            QVERIFY(balancesAgree(c, 2));
            return;
        }
        for (bool deleting : {true, false}) {
            const posting::Outcome o = deleting ? engine.DeleteEntry(removal, yes) : engine.ChangeEntry(change, yes);
            QCOMPARE(int(o.status), int(posting::Status::Refused));
            QVERIFY(o.entryChanged);
            QVERIFY(!o.categoriesGone);
            QVERIFY(!o.removeItem);
            QCOMPARE(o.messages.size(), 1);
            QCOMPARE(o.messages[0].text, posting::EntryChangedText());
            QCOMPARE(int(o.messages[0].icon), int(ui::Icon::Warning));
            // Not a row, a balance or the counter moved.
            QVERIFY(stateOf(live) == withTheOthers);
        }
        QVERIFY(!held.inTransaction());
    }

    // An entry whose category the other program removed (a set an older
    // version left with such an entry): changing it is refused, and nothing
    // moves.
    void aChangeOfAnEntryWhoseCategoryIsGoneIsRefused()
    {
        const posting::ListItemTexts item = post(engine(), m_books, QStringLiteral("income"), QStringLiteral("40"));
        QVERIFY(deleteCategory(m_books.leaves.value(QStringLiteral("income")).id));
        const SetState before = stateOf(m_folder->accountSetPath());
        const posting::Outcome o = engine().ChangeEntry(changeOf(item, QStringLiteral("45")), yes);
        QCOMPARE(int(o.status), int(posting::Status::Refused));
        QVERIFY(o.categoriesGone);
        QCOMPARE(o.messages.value(0).text, categoryGoneText(QStringLiteral("工资")));
        QVERIFY(stateOf(m_folder->accountSetPath()) == before);
    }

    // The other program is copying a backup over the set: its hidden copy
    // is neither removed nor taken over by this program. Once the other is
    // killed part-way, its copy is left without an owner and the next start
    // removes it; the set itself is untouched.
    void aRunningCopyIsKeptAndAKilledOnesFileGoesAtTheNextStart()
    {
        const QString backup = m_folder->path(QStringLiteral("backup.dll"));
        CopyAccountSetFile(m_folder->accountSetPath(), backup, DatabasePassword());
        post(engine(), m_books, QStringLiteral("income"), QStringLiteral("30"));
        db::pool::closeAll();
        const QByteArray live = bytesOf(m_folder->accountSetPath());
        const QString copying = CopyingFileOf(m_folder->accountSetPath());
        QCOMPARE(QFileInfo(copying).fileName(), QStringLiteral(".VarizeZeriz.dll.copying"));

        QProcess other;
        other.start(QStringLiteral(ZF_OTHER_PROGRAM), {QStringLiteral("copy-wait"), backup, m_folder->accountSetPath()});
        QVERIFY(awaitLine(other, "half"));
        QVERIFY(QFileInfo::exists(copying));
        const qint64 written = QFileInfo(copying).size();
        QVERIFY(written > 0);

        QVERIFY(!RemoveStaleCopy(m_folder->accountSetPath()));
        QVERIFY_THROWS_EXCEPTION(db::Error, CopyAccountSetFile(backup, m_folder->accountSetPath(), DatabasePassword()));
        QCOMPARE(QFileInfo(copying).size(), written);

        other.kill();
        QVERIFY(other.waitForFinished(30000));
        QVERIFY(QFileInfo::exists(copying));
        QCOMPARE(bytesOf(m_folder->accountSetPath()), live);

        // The next start, with the set as its default.
        QDir().mkpath(QFileInfo(DefaultAccountSetIni()).absolutePath());
        QVERIFY(profile::writeValue(DefaultAccountSetIni(), QStringLiteral("QvMorlanSoft"), QStringLiteral("Dfile"),
                                    m_folder->accountSetPath()));
        int launched = 0;
        SetLoginLauncher([&launched] { ++launched; });
        ResetProgramEnd();
        Main();
        SetLoginLauncher({});
        QCOMPARE(launched, 1);
        QVERIFY(!QFileInfo::exists(copying));
        QCOMPARE(bytesOf(m_folder->accountSetPath()), live);
        QVERIFY(shownMessages().isEmpty());
    }

    // A running copy that finishes after another program tried: its copy is
    // in place, and nothing is left beside it.
    void aRunningCopyFinishesAfterAnotherTried()
    {
        const QString backup = m_folder->path(QStringLiteral("backup.dll"));
        CopyAccountSetFile(m_folder->accountSetPath(), backup, DatabasePassword());
        post(engine(), m_books, QStringLiteral("income"), QStringLiteral("30"));
        db::pool::closeAll();
        QProcess other;
        other.start(QStringLiteral(ZF_OTHER_PROGRAM), {QStringLiteral("copy-wait"), backup, m_folder->accountSetPath()});
        QVERIFY(awaitLine(other, "half"));
        QVERIFY(!RemoveStaleCopy(m_folder->accountSetPath()));
        other.write("go on\n");
        QVERIFY(awaitLine(other, "copied"));
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(other.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(CopyingFileOf(m_folder->accountSetPath())));
        QCOMPARE(bytesOf(m_folder->accountSetPath()), bytesOf(backup));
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
    // This program's engine for user 2, the shared connection left alone.
    static posting::PostingEngine engine()
    {
        posting::PostingEngine e(QStringLiteral("2"));
        e.setReopenSharedConnection(false);
        return e;
    }
    // The other program deletes user 2's category id (and those below it).
    bool deleteCategory(qlonglong id) const
    {
        return runOther({QStringLiteral("delete-category"), m_folder->accountSetPath(), QStringLiteral("2"),
                         QString::number(id)});
    }

    std::unique_ptr<TempProgramFolder> m_folder;
    Books m_books;
};

QTEST_MAIN(TestTwoPrograms)
#include "test_two_programs.moc"
