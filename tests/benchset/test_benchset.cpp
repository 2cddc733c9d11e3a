// The benchmark account-set generator writes exactly the rows that posting
// the same entries one by one through the posting engine leaves: entries,
// counter-entries, counters and running balances.

#include "BenchSet.h"
#include "../posting/PostingFixture.h"
#include "TestSupport.h"
#include "posting/PostingEngine.h"
#include "startup/AccountSetIndexes.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"

#include <QFile>
#include <QSet>
#include <QtTest>

namespace {

// A visible entry read back as the entry panel would have held it.
posting::NewEntry panelOf(db::Connection &c, const QVariantList &row)
{
    // Rebuilds the entry-panel state from an inandout row whose columns come in the order num,
    // cw_date, inorout, parentid, subid, je, bz, userid, glyh, glyh_dir, as the query in
    // rowsAgreeWithThePostingEngine selects them.
    posting::NewEntry e;
    const qlonglong user = row.value(7).toLongLong();
    // The amount goes back as text with two decimals, so a stored 12.5 becomes "12.50".
    e.amountText = QString::number(row.value(5).toDouble(), 'f', 2);
    e.categorySelected = true;
    e.kind = row.value(2).toString();
    e.leafId = row.value(4).toLongLong();
    e.parentId = row.value(3).toLongLong();
    // Leaf and parent names are looked up with the row's own userid, because sub_id is matched
    // together with userid here.
    const db::Recordset leaf = c.query(
        QStringLiteral("select project_name,tag from project_IDtable where sub_id=? and userid=?"), {e.leafId, user});
    e.leafText = leaf.value(0, 0).toString();
    e.leafTag = leaf.value(0, 1).toString();
    e.parentText = c.scalar(QStringLiteral("select project_name from project_IDtable where sub_id=? and userid=?"),
                            {e.parentId, user})
                       .toString();
    e.date = QDate::fromString(row.value(1).toString(), QStringLiteral("yyyy-MM-dd"));
    e.remark = row.value(6).toString();
    e.bankName = row.value(8).toString();
    // An entry counts as linked only when it names a bank; the bank's id is looked up from myyh
    // only in that case.
    e.linked = !e.bankName.isEmpty();
    if (e.linked)
        e.bankId =
            c.scalar(QStringLiteral("select id from myyh where mc=? and userid=?"), {e.bankName, user}).toLongLong();
    // Only a glyh_dir of "+" marks a deposit; an empty or any other value leaves deposit false.
    e.deposit = row.value(9).toString() == QStringLiteral("+");
    return e;
}

// Lists the names of all indexes in the open set, including those SQLite creates on its own.
QStringList indexNames(db::Connection &c)
{
    QStringList names;
    for (const auto &row : c.query(QStringLiteral("select name from sqlite_master where type='index'")).rows())
        names << row.value(0).toString();
    return names;
}

} // namespace

class TestBenchSet : public QObject {
    Q_OBJECT

private slots:
    // Builds a set, strips its entries from a copy, reposts them one by one through PostingEngine,
    // then compares both sets row for row.
    void rowsAgreeWithThePostingEngine()
    {
        TempProgramFolder folder;
        // 300 entries over 2 users, which get the ids 2 and 3.
        const benchset::Info info = benchset::make(QStringLiteral("engine-check"), 300, 2);
        QCOMPARE(info.userIds, (QList<int>{2, 3}));
        QCOMPARE(info.entries, 300);

        // The same books with no entries and the balances at their openings.
        const QString replay = folder.path(QStringLiteral("data/replay.dll"));
        QVERIFY(QFile::copy(info.path, replay));
        // Owner read and write are set on the copy before it is opened and changed.
        QFile(replay).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QList<posting::NewEntry> panels;
        QList<qlonglong> owners;
        {
            db::Connection c;
            c.open(replay, DatabasePassword());
            // Only visible entries (glJLID null) are read, in num order. The engine must write the
            // counter-entries itself, so they are not replayed.
            const db::Recordset rs = c.query(QStringLiteral(
                "select num,cw_date,inorout,parentid,subid,je,bz,userid,glyh,glyh_dir from inandout "
                "where glJLID is null order by num"));
            QCOMPARE(rs.RecordCount(), 300);
            for (const auto &row : rs.rows()) {
                panels << panelOf(c, row);
                owners << row.value(7).toLongLong();
            }
            // Empties the entries, puts every balance back at its opening amount and resets the
            // inandout counter, so the engine numbers entries from the same start as the
            // generator.
            c.execute(QStringLiteral("delete from inandout"));
            c.execute(QStringLiteral("update qcjz set jcje=qcje"));
            c.execute(QStringLiteral("update Aid set maxid=0 where tablename='inandout'"));
        }
        // Pooled handles on the replay copy are closed before the engines reach it through
        // AccountSetConnectionString.
        db::pool::closeAll();

        AccountSetConnectionString = BuildConnectionString(replay, DatabasePassword());
        QSet<const posting::PostingRule *> rulesSeen;
        int linked = 0;
        for (int i = 0; i < panels.size(); ++i) {
            // One engine per entry, built for that entry's owner, because the users' entries are
            // interleaved in num order.
            posting::PostingEngine engine(QString::number(owners[i]));
            engine.setReopenSharedConnection(false);
            const posting::NewEntry &e = panels[i];
            // The rule each entry maps to is collected, so the test can later check that all rules
            // were used.
            rulesSeen << posting::FindPostingRule(e.kind, e.leafText, e.leafTag);
            linked += e.linked;
            const posting::Outcome o = engine.AddEntry(e, fixture::yes);
            QCOMPARE(int(o.status), int(posting::Status::Ok));
        }
        // Every kind of posting, linked and not, took part.
        QCOMPARE(rulesSeen.size(), int(posting::PostingRules().size()));
        // Between 41 and 259 of the 300 entries are linked, so both linked and unlinked postings
        // take part in large numbers.
        QVERIFY(linked > 40 && linked < 260);

        db::Connection made, posted;
        made.open(info.path, DatabasePassword());
        posted.open(replay, DatabasePassword());
        for (int user : info.userIds) {
            QCOMPARE(fixture::entryRows(made, user), fixture::entryRows(posted, user));
            QCOMPARE(fixture::balances(made, user), fixture::balances(posted, user));
        }
        // The counter must also match, so the generator leaves the same next number that posting
        // does.
        QCOMPARE(fixture::counterValue(made), fixture::counterValue(posted));
    }

    void shapeOfTheBooks()
    {
        TempProgramFolder folder;
        const benchset::Info info = benchset::make(QStringLiteral("engine-check"), 300, 2);
        db::Connection c;
        c.open(info.path, DatabasePassword());
        for (int user : info.userIds) {
            // The deepest leaf of 支出 lies six levels down from the top.
            int deepest = 0;
            const db::Recordset leaves = c.query(
                QStringLiteral("select a.sub_id from project_IDtable a where a.userid=? and not exists "
                               "(select 1 from project_IDtable b where b.parentid=a.sub_id and b.userid=a.userid)"),
                {user});
            for (const auto &row : leaves.rows()) {
                int depth = 1;
                QVariant id = row.value(0);
                while (true) {
                    const QVariant parent = c.scalar(
                        QStringLiteral("select parentid from project_IDtable where sub_id=? and userid=?"), {id, user});
                    if (!parent.isValid() || parent.toLongLong() == 0)
                        break;
                    id = parent;
                    ++depth;
                }
                deepest = qMax(deepest, depth);
            }
            QCOMPARE(deepest, 6);
            // Every linked entry has exactly one counter-entry and no other.
            QCOMPARE(c.scalar(QStringLiteral("select count(*) from inandout a where a.userid=? and a.glyh<>'' and "
                                             "(select count(*) from inandout b where b.glJLID=a.num)<>1"),
                              {user})
                         .toInt(),
                     0);
            QCOMPARE(c.scalar(QStringLiteral("select count(*) from inandout where userid=? and glJLID is not null"),
                              {user}),
                     c.scalar(QStringLiteral("select count(*) from inandout where userid=? and glyh<>''"), {user}));
        }
        // Dates start on the first day of 2015 and reach at least into December 2024. The string
        // comparison works because dates are stored as yyyy-MM-dd.
        QCOMPARE(c.scalar(QStringLiteral("select min(cw_date) from inandout")).toString(), QStringLiteral("2015-01-01"));
        QVERIFY(c.scalar(QStringLiteral("select max(cw_date) from inandout")).toString() >= QStringLiteral("2024-12"));
    }

    // A household's mix: nine in ten entries are spending, and the lunches
    // alone are the largest leaf by far, about one entry in seven.
    void mixOfAHousehold()
    {
        TempProgramFolder folder;
        const benchset::Info info = benchset::make(QStringLiteral("mix-check"), 6000, 2);
        db::Connection c;
        c.open(info.path, DatabasePassword());
        for (int user : info.userIds) {
            // 6000 entries split over 2 users gives exactly 3000 visible entries each.
            const double visible =
                c.scalar(QStringLiteral("select count(*) from inandout where userid=? and glJLID is null"), {user})
                    .toDouble();
            QCOMPARE(visible, 3000.0);
            const double spent = c.scalar(QStringLiteral("select count(*) from inandout where userid=? and "
                                                         "glJLID is null and inorout=?"),
                                          {user, QStringLiteral("支出")})
                                     .toDouble();
            QVERIFY2(spent / visible > 0.86 && spent / visible < 0.94, qPrintable(QString::number(spent)));
            // Two rows are fetched so the top leaf can be compared with the runner-up, which must
            // stay below 80% of the lunch count.
            const db::Recordset biggest = c.query(
                QStringLiteral("select b.project_name,count(*) from inandout a, project_IDtable b where "
                               "a.userid=? and a.glJLID is null and b.sub_id=a.subid and b.userid=a.userid "
                               "group by a.subid order by count(*) desc limit 2"),
                {user});
            QCOMPARE(biggest.value(0, 0).toString(), QStringLiteral("午餐"));
            const double lunches = biggest.value(0, 1).toDouble();
            QVERIFY2(lunches / visible > 0.12 && lunches / visible < 0.18, qPrintable(QString::number(lunches)));
            QVERIFY(biggest.value(1, 1).toDouble() < lunches * 0.8);
        }
    }

    void copyWithoutTheAddedIndexes()
    {
        TempProgramFolder folder;
        const benchset::Info with = benchset::make(QStringLiteral("engine-check"), 300, 2);
        // The same name and sizes with false as the fourth argument build a second set at another
        // path without the added indexes.
        const benchset::Info without = benchset::make(QStringLiteral("engine-check"), 300, 2, false);
        QVERIFY(with.path != without.path);
        db::Connection a, b;
        a.open(with.path, DatabasePassword());
        b.open(without.path, DatabasePassword());
        for (const QString &name : AddedIndexNames()) {
            QVERIFY(indexNames(a).contains(name));
            QVERIFY(!indexNames(b).contains(name));
        }
        // The set without the added indexes also has no sqlite_stat1 table.
        QCOMPARE(b.scalar(QStringLiteral("select count(*) from sqlite_master where name='sqlite_stat1'")).toInt(), 0);
        // Dropping the indexes leaves user 2's entries identical.
        QCOMPARE(fixture::entryRows(a, 2), fixture::entryRows(b, 2));
    }
};

QTEST_MAIN(TestBenchSet)
#include "test_benchset.moc"
