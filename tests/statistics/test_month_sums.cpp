// The monthly sums table kept by the account set's own triggers: after a
// seeded random mix of postings (with bank links and odd amounts), changes,
// deletions through the posting engine, plain statements of a program that
// knows nothing of the table, the deletion of a user and the clearing of
// data, every group of the table equals the group summed from the entries,
// and the monthly table read through it equals the one summed from the
// entries alone.

#include "../posting/PostingFixture.h"
#include "TestSupport.h"
#include "platform/db/Cents.h"
#include "platform/db/Database.h"
#include "posting/PostingEngine.h"
#include "posting/PostingRules.h"
#include "shell/DataClearing.h"
#include "shell/UserAdmin.h"
#include "startup/AccountSetIndexes.h"
#include "startup/AccountSetSums.h"
#include "statistics/StatisticsEngine.h"

#include <QRandomGenerator>
#include <sqlcipher/sqlite3.h>
#include <QtTest>
#include <cmath>
#include <map>
#include <tuple>

namespace {

using Key = std::tuple<qlonglong, QString, QString, qlonglong>; // user, month, kind, category
struct Group {
    qlonglong cents = 0;
    qlonglong odd = 0;
    qlonglong n = 0;
    bool operator==(const Group &o) const { return cents == o.cents && odd == o.odd && n == o.n; }
};
using Groups = std::map<Key, Group>;

QString describe(const Groups &g)
{
    QStringList out;
    for (const auto &[k, v] : g)
        out << QStringLiteral("%1 %2 %3 %4: %5/%6/%7")
                   .arg(std::get<0>(k))
                   .arg(std::get<1>(k), std::get<2>(k))
                   .arg(std::get<3>(k))
                   .arg(v.cents)
                   .arg(v.odd)
                   .arg(v.n);
    return out.join(QLatin1Char('\n'));
}

// The groups as the table holds them.
Groups tableGroups(db::Connection &c)
{
    Groups g;
    const db::Recordset rs = c.query(
        QStringLiteral("select userid,ym,inorout,subid,cents,odd,n from %1").arg(MonthSumsTable()));
    for (const QVariantList &r : rs.rows())
        g[{r[0].toLongLong(), r[1].toString(), r[2].toString(), r[3].toLongLong()}] =
            Group{r[4].toLongLong(), r[5].toLongLong(), r[6].toLongLong()};
    return g;
}

// The groups summed here from every entry row: an amount in whole cents that
// the lists read to the cent (a whole number of at most 15 digits, a real of
// at most 13 digits before its point) is summed, any other (a text, a longer
// number) counted as odd.
Groups entryGroups(db::Connection &c)
{
    Groups g;
    const db::Recordset rs = c.query(QStringLiteral("select userid,cw_date,inorout,subid,je from inandout"));
    for (const QVariantList &r : rs.rows()) {
        if (r[0].isNull() || r[1].isNull())
            continue;
        Group &x = g[{r[0].toLongLong(), r[1].toString().left(7), r[2].toString(), r[3].toLongLong()}];
        ++x.n;
        if (r[4].isNull())
            continue;
        if (r[4].typeId() == QMetaType::QString) {
            ++x.odd;
            continue;
        }
        if (r[4].typeId() == QMetaType::LongLong && std::abs(r[4].toLongLong()) < 1000000000000000LL) {
            x.cents += r[4].toLongLong() * 100;
            continue;
        }
        const double hundredths = r[4].toDouble() * 100;
        if (r[4].typeId() == QMetaType::Double && std::abs(r[4].toDouble()) < 1e13 &&
            std::abs(hundredths - std::round(hundredths)) < 1e-6)
            x.cents += std::llround(hundredths);
        else
            ++x.odd;
    }
    return g;
}

// The monthly table summed from the entries alone: the table is dropped in a
// transaction that is rolled back.
stats::MonthTable tableFromEntries(db::Connection &c, qlonglong user, int from, int to)
{
    c.beginTrans();
    c.executeScript(QStringLiteral("DROP TABLE %1;").arg(MonthSumsTable()));
    const stats::MonthTable t = stats::StatisticsEngine(c, user).monthlySummary(from, to);
    c.rollbackTrans();
    return t;
}

struct UserBooks {
    fixture::Books books;
    QList<posting::ListItemTexts> items;
};

const QStringList kLeafKeys = {QStringLiteral("income"),   QStringLiteral("expense"),  QStringLiteral("lend"),
                               QStringLiteral("back"),     QStringLiteral("borrow"),   QStringLiteral("repay"),
                               QStringLiteral("increase"), QStringLiteral("decrease"), QStringLiteral("profit"),
                               QStringLiteral("loss"),     QStringLiteral("deposit"),  QStringLiteral("withdrawal")};

} // namespace

class MonthSumsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    std::map<qlonglong, UserBooks> m_users;
    QRandomGenerator m_random{20261214};

    QString amount()
    {
        // Mostly whole cents; now and then a third decimal, which the
        // statistics round per entry.
        const int cents = m_random.bounded(1, 500000);
        if (m_random.bounded(8) == 0)
            return QStringLiteral("%1.%2").arg(cents / 100).arg(m_random.bounded(1000), 3, 10, QLatin1Char('0'));
        return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    }
    QDate day() { return QDate(2021, 1, 1).addDays(m_random.bounded(3 * 365)); }

    void post(qlonglong user)
    {
        UserBooks &u = m_users[user];
        const fixture::Node leaf = u.books.leaves.value(kLeafKeys[m_random.bounded(kLeafKeys.size())]);
        const posting::PostingRule *rule = posting::FindPostingRule(leaf.kind, leaf.text, leaf.tag);
        const fixture::Bank *bank = nullptr;
        if (!leaf.text.contains(QStringLiteral("款")) && m_random.bounded(3) == 0)
            bank = &u.books.banks[m_random.bounded(u.books.banks.size())];
        posting::NewEntry e = fixture::entryFor(leaf, amount(), bank, rule && rule->moneySign > 0);
        e.date = day();
        const posting::Outcome o = posting::PostingEngine(QString::number(user)).AddEntry(e, fixture::yes);
        if (o.status == posting::Status::Ok)
            u.items << o.item;
    }
    void change(qlonglong user)
    {
        UserBooks &u = m_users[user];
        if (u.items.isEmpty())
            return;
        const int i = m_random.bounded(u.items.size());
        const fixture::Bank *bank =
            m_random.bounded(2) ? &u.books.banks[m_random.bounded(u.books.banks.size())] : nullptr;
        const posting::Outcome o = posting::PostingEngine(QString::number(user))
                                       .ChangeEntry(fixture::changeOf(u.items[i], amount(), bank, true), fixture::yes);
        if (o.status == posting::Status::Ok)
            u.items[i] = o.item;
    }
    void remove(qlonglong user)
    {
        UserBooks &u = m_users[user];
        if (u.items.isEmpty())
            return;
        const int i = m_random.bounded(u.items.size());
        posting::EntryRemoval r;
        r.listHasItems = r.itemSelected = true;
        r.item = u.items[i];
        const posting::Outcome o = posting::PostingEngine(QString::number(user)).DeleteEntry(r, fixture::yes);
        if (o.status == posting::Status::Ok)
            u.items.removeAt(i);
    }
    // What a program that knows nothing of the table may write.
    void plainStatement(db::Connection &c)
    {
        switch (m_random.bounded(4)) {
        case 0:
            c.execute(QStringLiteral("update inandout set cw_date=? where num=(select num from inandout order by "
                                     "random() limit 1)"),
                      {day().toString(QStringLiteral("yyyy-MM-dd"))});
            break;
        case 1:
            c.execute(QStringLiteral("update inandout set je=je+0.015 where num in (select num from inandout "
                                     "order by random() limit 3)"));
            break;
        case 2:
            c.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,userid) "
                                     "values(900000+?,?,'支出',0,null,?,3)"),
                      {m_random.bounded(100000), day().toString(QStringLiteral("yyyy-MM-dd")), 12.5});
            break;
        default:
            c.execute(QStringLiteral("update inandout set subid=subid+1, inorout='收入' where num=(select num "
                                     "from inandout order by random() limit 1)"));
            break;
        }
    }

    void compareEverything(const char *when)
    {
        db::Connection c;
        c.open(m_folder->accountSetPath(), DatabasePassword());
        QVERIFY(HasMonthSums(c));
        const Groups table = tableGroups(c);
        const Groups entries = entryGroups(c);
        QVERIFY2(table == entries, qPrintable(QStringLiteral("%1\ntable:\n%2\nentries:\n%3")
                                                  .arg(QLatin1String(when), describe(table), describe(entries))));
        for (qlonglong user : {2, 3, 4}) {
            const stats::MonthTable through = stats::StatisticsEngine(c, user).monthlySummary(2020, 2024);
            const stats::MonthTable direct = tableFromEntries(c, user, 2020, 2024);
            QCOMPARE(through.headers, direct.headers);
            QCOMPARE(through.rows, direct.rows);
        }
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        m_users.clear();
        {
            fixture::Builder b(m_folder->accountSetPath());
            for (qlonglong user : {2, 3, 4}) {
                b.addUser(user, QStringLiteral("用户%1").arg(user));
                m_users[user].books = b.addBooks(user, QStringLiteral("u%1").arg(user));
            }
        }
        m_folder->loginAs(QStringLiteral("2"), QStringLiteral("用户2"));
    }
    void cleanup()
    {
        m_users.clear();
        m_folder.reset();
    }

    void randomMixKeepsEveryMonthRight()
    {
        bool userDeleted = false;
        bool userCleared = false;
        bool allCleared = false;
        for (int step = 1; step <= 600; ++step) {
            const qlonglong user = userDeleted ? 2 + m_random.bounded(2) : 2 + m_random.bounded(3);
            const int pick = m_random.bounded(100);
            if (pick < 60) {
                post(user);
            } else if (pick < 78) {
                change(user);
            } else if (pick < 92) {
                remove(user);
            } else {
                db::Connection c;
                c.open(m_folder->accountSetPath(), DatabasePassword());
                plainStatement(c);
            }
            QString error;
            if (step == 200) {
                compareEverything("before clearing all entries");
                QVERIFY(ClearAllEntries(&error));
                for (auto &[id, u] : m_users)
                    u.items.clear();
                allCleared = true;
            } else if (step == 350) {
                compareEverything("before deleting a user");
                UserAdmin::DeleteUser(QStringLiteral("4"), QStringLiteral("用户4"));
                m_users[4].items.clear();
                userDeleted = true;
            } else if (step == 480) {
                compareEverything("before clearing a user's entries");
                QVERIFY(ClearUserEntries(QStringLiteral("3"), &error));
                m_users[3].items.clear();
                userCleared = true;
            } else if (step % 100 == 0) {
                compareEverything("after some steps");
            }
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(allCleared && userDeleted && userCleared);
        compareEverything("at the end");
        db::Connection c;
        c.open(m_folder->accountSetPath(), DatabasePassword());
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from %1 where userid=4").arg(MonthSumsTable())).toInt(), 0);
        QVERIFY(c.scalar(QStringLiteral("select count(*) from %1 where odd>0").arg(MonthSumsTable())).toInt() > 0);
    }

    // A set made by a build without the table, or one whose triggers were
    // dropped, gets it anew from its entries when it is opened.
    void builtWhenASetLacksIt_data()
    {
        QTest::addColumn<QString>("dropped");
        QTest::newRow("table and triggers") << "DROP TRIGGER inandout_month_sums_insert; DROP TRIGGER "
                                               "inandout_month_sums_delete; DROP TRIGGER "
                                               "inandout_month_sums_update; DROP TABLE inandout_month_sums;";
        QTest::newRow("one trigger") << "DROP TRIGGER inandout_month_sums_update;";
        QTest::newRow("a trigger of another making")
            << "DROP TRIGGER inandout_month_sums_insert; CREATE TRIGGER inandout_month_sums_insert AFTER INSERT ON "
               "inandout FOR EACH ROW BEGIN SELECT 1; END;";
    }
    void builtWhenASetLacksIt()
    {
        QFETCH(QString, dropped);
        for (int i = 0; i < 40; ++i)
            post(2 + i % 3);
        db::Connection c;
        c.open(m_folder->accountSetPath(), DatabasePassword());
        c.executeScript(dropped);
        // Written while the set has no (complete) table.
        c.execute(QStringLiteral("update inandout set je=je*2"));
        c.execute(QStringLiteral("delete from inandout where num=(select min(num) from inandout)"));
        QVERIFY(!HasMonthSums(c));
        EnsureAccountSetIndexes(c);
        QVERIFY(HasMonthSums(c));
        const Groups table = tableGroups(c);
        QVERIFY(!table.empty());
        QVERIFY(table == entryGroups(c));
    }

    // Amounts an older writer stored as text are odd in the table, whatever
    // number SQLite finds in them: the monthly table reads them from the
    // entries as the record list does, by the number each begins with
    // ("1D2元" is 100, as the old Val read it; SQLite reads 1).
    void textAmountsAreReadFromTheEntries()
    {
        db::Connection c;
        c.open(m_folder->accountSetPath(), DatabasePassword());
        const fixture::Node &leaf = m_users[2].books.leaves.value(QStringLiteral("expense"));
        qlonglong num = 800000;
        for (const QVariant &je : QVariantList{QStringLiteral("1D2元"), QStringLiteral("12.50元"), 0.5})
            c.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,userid) "
                                     "values(?,'2022-05-10','支出',?,?,?,2)"),
                      {++num, leaf.parentId, leaf.id, je});
        QVERIFY(HasMonthSums(c));
        QVERIFY(tableGroups(c) == entryGroups(c));
        QCOMPARE(c.scalar(QStringLiteral("select odd from %1 where userid=2 and ym='2022-05' and subid=?")
                              .arg(MonthSumsTable()),
                          {leaf.id})
                     .toInt(),
                 2);
        const stats::MonthTable t = stats::StatisticsEngine(c, 2).monthlySummary(2022, 2022);
        QCOMPARE(t.headers.value(1), QStringLiteral("支出"));
        QCOMPARE(t.rows.value(4).value(0), QStringLiteral("202205月"));
        QCOMPARE(t.rows.value(4).value(1), QStringLiteral("113.00"));
        QCOMPARE(t.rows, tableFromEntries(c, 2, 2022, 2022).rows);
    }

    // A number of more digits than the lists read (they read 15 significant
    // digits: 1234567890123456 is 1234567890123460.00 there) is odd in the
    // table, so the monthly table reads it from the entries and shows the
    // figure of the lists, through the table and without it alike.
    void longNumbersReadAsTheListsReadThem_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("figure"); // as the record list shows it
        QTest::addColumn<int>("odd");
        QTest::newRow("sixteen digits") << QVariant(1234567890123456.0) << "1234567890123460.00" << 1;
        QTest::newRow("sixteen digits, negative") << QVariant(-1234567890123456.0) << "-1234567890123460.00" << 1;
        QTest::newRow("sixteen digits with decimals") << QVariant(12345678901234.56) << "12345678901234.60" << 1;
        QTest::newRow("fifteen whole digits") << QVariant(999999999999999.0) << "999999999999999.00" << 1;
        QTest::newRow("seventeen digits") << QVariant(12345678901234567.0) << "12345678901234600.00" << 1;
        QTest::newRow("bound as a whole number") << QVariant(qlonglong(1234567890123456LL)) << "1234567890123460.00"
                                                 << 1;
        QTest::newRow("fourteen whole digits") << QVariant(99999999999999.0) << "99999999999999.00" << 1;
        QTest::newRow("thirteen whole digits") << QVariant(9999999999999.0) << "9999999999999.00" << 0;
        QTest::newRow("twelve digits and a quarter") << QVariant(999999999999.25) << "999999999999.25" << 0;
    }
    void longNumbersReadAsTheListsReadThem()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, figure);
        QFETCH(int, odd);
        // The lists' own reading of the stored amount.
        db::CentsTotal listed;
        listed.add(db::StoredAmount(stored));
        QCOMPARE(listed.fixedText(), figure);

        db::Connection c;
        c.open(m_folder->accountSetPath(), DatabasePassword());
        const fixture::Node &leaf = m_users[2].books.leaves.value(QStringLiteral("expense"));
        c.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,userid) "
                                 "values(820001,'2022-07-10','支出',?,?,?,2)"),
                  {leaf.parentId, leaf.id, stored});
        QVERIFY(HasMonthSums(c));
        QCOMPARE(c.scalar(QStringLiteral("select odd from %1 where userid=2 and ym='2022-07' and subid=?")
                              .arg(MonthSumsTable()),
                          {leaf.id})
                     .toInt(),
                 odd);
        QVERIFY(tableGroups(c) == entryGroups(c));
        const stats::MonthTable t = stats::StatisticsEngine(c, 2).monthlySummary(2022, 2022);
        QCOMPARE(t.rows.value(6).value(0), QStringLiteral("202207月"));
        QCOMPARE(t.rows.value(6).value(1), figure);
        QCOMPARE(t.rows, tableFromEntries(c, 2, 2022, 2022).rows);
    }

    // A set whose triggers an earlier build made (they counted a number of
    // sixteen digits whole, to the last digit) has its table made anew when
    // it is opened: the month then shows the lists' figure.
    void sumsOfAnEarlierBuildAreMadeAnew()
    {
        db::Connection c;
        c.open(m_folder->accountSetPath(), DatabasePassword());
        const QString whole = QStringLiteral(
            "typeof(new.je) in ('integer','real') and abs(new.je*100-round(new.je*100))<1e-6");
        c.executeScript(
            QStringLiteral(
                "DROP TRIGGER inandout_month_sums_insert;"
                "CREATE TRIGGER inandout_month_sums_insert AFTER INSERT ON inandout FOR EACH ROW BEGIN "
                "INSERT OR IGNORE INTO inandout_month_sums(userid,ym,inorout,subid,cents,odd,n) "
                "SELECT new.userid,substr(new.cw_date,1,7),ifnull(new.inorout,''),ifnull(new.subid,0),0,0,0 "
                "WHERE new.userid IS NOT NULL AND new.cw_date IS NOT NULL;"
                "UPDATE inandout_month_sums SET cents=cents+(case when %1 then cast(round(new.je*100) as integer) "
                "else 0 end),odd=odd+(case when new.je is null or (%1) then 0 else 1 end),n=n+1 "
                "WHERE userid=new.userid and ym=substr(new.cw_date,1,7) and inorout=ifnull(new.inorout,'') "
                "and subid=ifnull(new.subid,0); END;")
                .arg(whole));
        const fixture::Node &leaf = m_users[2].books.leaves.value(QStringLiteral("expense"));
        c.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,userid) "
                                 "values(830001,'2022-08-10','支出',?,?,1234567890123456.0,2)"),
                  {leaf.parentId, leaf.id});
        QVERIFY(!HasMonthSums(c));
        QCOMPARE(c.scalar(QStringLiteral("select cents from %1 where userid=2 and ym='2022-08'").arg(MonthSumsTable()))
                     .toLongLong(),
                 123456789012345600LL);
        EnsureAccountSetIndexes(c);
        QVERIFY(HasMonthSums(c));
        QVERIFY(tableGroups(c) == entryGroups(c));
        const stats::MonthTable t = stats::StatisticsEngine(c, 2).monthlySummary(2022, 2022);
        QCOMPARE(t.rows.value(7).value(1), QStringLiteral("1234567890123460.00"));
    }

    // Months with text amounts are summed from their entries in one grouped
    // statement, however many months they are, and give the figures of the
    // entries.
    void oddMonthsAreReadInOneStatement()
    {
        db::Connection c;
        c.open(m_folder->accountSetPath(), DatabasePassword());
        const fixture::Node &leaf = m_users[2].books.leaves.value(QStringLiteral("expense"));
        qlonglong num = 810000;
        for (const QString &day : {QStringLiteral("2022-02-10"), QStringLiteral("2022-05-10"),
                                   QStringLiteral("2022-09-10"), QStringLiteral("2022-11-10")})
            c.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,userid) "
                                     "values(?,?,'支出',?,?,'1.005元',2)"),
                      {++num, day, leaf.parentId, leaf.id});
        QVERIFY(HasMonthSums(c));
        int entryReads = 0;
        sqlite3_trace_v2(
            c.raw(), SQLITE_TRACE_STMT,
            [](unsigned, void *counter, void *, void *x) {
                const QString sql = QString::fromUtf8(static_cast<const char *>(x)).toLower();
                if (sql.contains(QLatin1String("amount_cents(")))
                    ++*static_cast<int *>(counter);
                return 0;
            },
            &entryReads);
        const stats::MonthTable t = stats::StatisticsEngine(c, 2).monthlySummary(2022, 2022);
        sqlite3_trace_v2(c.raw(), 0, nullptr, nullptr);
        QCOMPARE(entryReads, 1);
        QCOMPARE(t.rows, tableFromEntries(c, 2, 2022, 2022).rows);
    }

    // The engine's transaction covers the table: a posting that is rolled back
    // leaves no trace in it.
    void rolledBackWritesLeaveNoTrace()
    {
        for (int i = 0; i < 10; ++i)
            post(2);
        db::Connection c;
        c.open(m_folder->accountSetPath(), DatabasePassword());
        const Groups before = tableGroups(c);
        c.beginTrans();
        c.execute(QStringLiteral("delete from inandout where userid=2"));
        c.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,subid,je,userid) "
                                 "values(1,'2022-02-02','支出',5,1.25,2)"));
        QVERIFY(tableGroups(c) != before);
        c.rollbackTrans();
        QVERIFY(tableGroups(c) == before);
    }
};

QTEST_MAIN(MonthSumsTest)
#include "test_month_sums.moc"
