#include "BookkeepingFixture.h"
#include "bookkeeping/BookkeepingData.h"
#include "posting/PostingRules.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

using namespace fixture;
using bookkeeping::BookkeepingData;

// The bookkeeping window's database work: the tree, the record lists, banks,
// default banks and the day note, for one user at a time.
class BookkeepingDataTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<TwoUsers> m_books;
    db::Connection m_conn;

    QList<qlonglong> nums(const QList<bookkeeping::RecordRow> &rows)
    {
        QList<qlonglong> n;
        for (const auto &r : rows)
            n << r.num;
        return n;
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        m_books = std::make_unique<TwoUsers>(m_folder->accountSetPath());
        m_conn.open(m_folder->accountSetPath(), DatabasePassword());
    }
    void cleanup()
    {
        m_conn.close();
        m_books.reset();
        m_folder.reset();
    }

    void treeIsDepthFirstWithTheShapesOfEachKind()
    {
        const QList<bookkeeping::CategoryNode> tree = BookkeepingData(m_conn, 2).CategoryTree();
        // The top level by order1, each followed by its whole subtree.
        QStringList top;
        QHash<qlonglong, bookkeeping::CategoryNode> byId;
        for (const auto &n : tree) {
            byId.insert(n.id, n);
            if (n.level == 1)
                top << n.text;
            else
                QVERIFY2(byId.contains(n.parentId) && byId[n.parentId].level == n.level - 1, qPrintable(n.text));
        }
        QStringList expected;
        for (const auto &r :
             m_conn.query(QStringLiteral("select project_name from qcjz_base where sub_id>0 order by order1")).rows())
            expected << r.value(0).toString().trimmed();
        QCOMPARE(top, expected);
        // Tags: kind codes at the top, words below, the investment's id on its twin.
        const Node profit = m_books->a.leaves.value(QStringLiteral("profit"));
        const Node increase = m_books->a.leaves.value(QStringLiteral("increase"));
        QCOMPARE(byId[1].tag.toString(), QStringLiteral("tz"));
        QCOMPARE(byId[increase.id].tag.toString(), QStringLiteral("增加投资"));
        QCOMPARE(byId[profit.parentId].tag.toString(), QString::number(increase.parentId));
        QCOMPARE(byId[profit.parentId].text, QStringLiteral("A基金"));
        // A category made by hand has no tag.
        QVERIFY(byId[m_books->a.leaves.value(QStringLiteral("income")).id].tag.isNull());
        // Six levels, names trimmed, nothing deeper.
        QCOMPARE(byId[m_books->branch.last().id].level, 6);
        QCOMPARE(byId[m_books->branch.last().id].text, QStringLiteral("L6"));
        QVERIFY(!byId.contains(m_books->seventh.id));
    }

    void treeKeepsOtherUsersOut()
    {
        // A row of user 3 under a parent id that user 2 owns.
        Builder k(m_folder->accountSetPath());
        const Node stray = k.addCategory(3, m_books->a.leaves.value(QStringLiteral("income")), QStringLiteral("外人"));
        k.finish();
        for (const auto &n : BookkeepingData(m_conn, 2).CategoryTree()) {
            QVERIFY(n.id != stray.id);
            QVERIFY(!n.text.startsWith(QLatin1Char('B')));
        }
        QVERIFY(BookkeepingData(m_conn, 99).CategoryTree().isEmpty());
    }

    void dayListsShowTheUsersVisibleEntriesByNumber()
    {
        const Node income = m_books->a.leaves.value(QStringLiteral("income"));
        const Node expense = m_books->a.leaves.value(QStringLiteral("expense"));
        insertEntry(m_conn, {7, "2024-03-15", income, 100});
        insertEntry(m_conn, {5, "2024-03-15", expense, 30});
        insertEntry(m_conn, {6, "2024-03-15", expense, 1, "", "", "", 0});         // counter-entry
        insertEntry(m_conn, {8, "2024-03-15", expense, 2, "", "", "", 1});         // visible 1
        insertEntry(m_conn, {9, "2024-03-16", income, 3});                         // another day
        insertEntry(m_conn, {10, "2024-03-15", m_books->b.leaves.value(QStringLiteral("income")), 4, "", "", "",
                             QVariant(), 3}); // another user
        const QList<bookkeeping::RecordRow> rows = BookkeepingData(m_conn, 2).DayRecords(QDate(2024, 3, 15));
        QCOMPARE(nums(rows), (QList<qlonglong>{5, 7, 8}));
        QCOMPARE(rows[1].parent, QStringLiteral("A固定收入"));
        QCOMPARE(rows[1].leaf, QStringLiteral("工资"));
        QCOMPARE(rows[1].kind, QStringLiteral("收入"));
        QCOMPARE(rows[1].subId, income.id);
        QCOMPARE(rows[1].amount, 100.0);
    }

    void allEntriesOldestFirst()
    {
        const Node income = m_books->a.leaves.value(QStringLiteral("income"));
        insertEntry(m_conn, {3, "2024-01-02", income, 1});
        insertEntry(m_conn, {1, "2024-05-01", income, 2});
        insertEntry(m_conn, {2, "2023-12-31", income, 3});
        insertEntry(m_conn, {4, "2024-01-02", income, 4});
        QCOMPARE(nums(BookkeepingData(m_conn, 2).AllRecords()), (QList<qlonglong>{2, 3, 4, 1}));
    }

    void categoryListsGoNodeByNodeDepthFirst()
    {
        // 支出 > L2 > L3 > L4 > L5 > L6 > L7 > 叶8, with leaves beside.
        Builder k(m_folder->accountSetPath());
        const QList<Node> &br = m_books->branch;
        const Node leaf2 = k.addCategory(2, br[0], QStringLiteral("叶2")); // child of L2
        const Node leaf5 = k.addCategory(2, br[3], QStringLiteral("叶5")); // child of L5
        const Node leaf8 = k.addCategory(2, m_books->seventh, QStringLiteral("叶8"));
        k.finish();
        insertEntry(m_conn, {1, "2024-02-01", leaf5, 1});
        insertEntry(m_conn, {2, "2024-03-01", leaf2, 2});
        insertEntry(m_conn, {3, "2024-01-01", leaf2, 3});
        insertEntry(m_conn, {4, "2024-01-05", br[4], 4});          // posted to L6, parent L5
        insertEntry(m_conn, {5, "2024-01-01", m_books->seventh, 5}); // parent L6
        insertEntry(m_conn, {6, "2024-01-01", br[1], 6});          // posted to L3, parent L2
        insertEntry(m_conn, {7, "2024-01-01", leaf8, 7});          // parent L7
        insertEntry(m_conn, {8, "2024-01-01", leaf2, 8, "", "", "", 0}); // hidden
        BookkeepingData d(m_conn, 2);
        // L2's own level by date (same day by number), then L3, L4, L5, L6, L7.
        QCOMPARE(nums(d.CategoryRecords(br[0].id, false)), (QList<qlonglong>{3, 6, 2, 4, 1, 5, 7}));
        QCOMPARE(nums(d.CategoryRecords(br[1].id, false)), (QList<qlonglong>{4, 1, 5, 7}));
        // From the top level the fifth generation is L6: L7's entries are out of reach.
        QCOMPARE(nums(d.CategoryRecords(br[0].parentId, false)), (QList<qlonglong>{3, 6, 2, 4, 1, 5}));
        QCOMPARE(nums(d.CategoryRecords(leaf2.id, true)), (QList<qlonglong>{3, 2}));
        QCOMPARE(d.CategoryRecords(br[0].id, true).size(), 0); // nothing is posted to L2 itself
        QCOMPARE(BookkeepingData(m_conn, 3).CategoryRecords(br[0].id, false).size(), 0);
    }

    void banksAndDefaultBanks()
    {
        const QList<bookkeeping::BankItem> banks = BookkeepingData(m_conn, 2).Banks();
        QCOMPARE(banks.size(), 2);
        QCOMPARE(banks[0].name, QStringLiteral("A工商银行"));
        QCOMPARE(banks[0].id, m_books->a.banks[0].id);
        const Node income = m_books->a.leaves.value(QStringLiteral("income"));
        const Node expense = m_books->a.leaves.value(QStringLiteral("expense"));
        m_conn.execute(QStringLiteral("update project_IDtable set glyh='A工商银行' where sub_id=?"), {income.id});
        m_conn.execute(QStringLiteral("update project_IDtable set glyh='' where sub_id=?"), {expense.id});
        BookkeepingData d(m_conn, 2);
        QString bank = QStringLiteral("unchanged");
        QVERIFY(d.DefaultBank(income.id, &bank));
        QCOMPARE(bank, QStringLiteral("A工商银行"));
        bank = QStringLiteral("unchanged");
        QVERIFY(!d.DefaultBank(expense.id, &bank));
        QVERIFY(!d.DefaultBank(m_books->a.leaves.value(QStringLiteral("lend")).id, &bank));
        QCOMPARE(bank, QStringLiteral("unchanged"));
        QVERIFY(!BookkeepingData(m_conn, 3).DefaultBank(income.id, &bank));
    }

    void noteIsOneRowPerUserAndDay()
    {
        BookkeepingData a(m_conn, 2), b(m_conn, 3);
        const QDate day(2024, 3, 15);
        b.SaveNote(day, QStringLiteral("乙的记事"));
        a.SaveNote(day, QStringLiteral("  第一次 's note  "));
        QCOMPARE(a.LoadNote(day), QStringLiteral("第一次 's note"));
        a.SaveNote(day, QStringLiteral("第二次"));
        QCOMPARE(m_conn.scalar(QStringLiteral("select count(*) from usernote where userid=2")).toInt(), 1);
        QCOMPARE(m_conn.scalar(QStringLiteral("select bz from usernote where userid=2 and dt='2024-03-15'")).toString(),
                 QStringLiteral("第二次"));
        a.SaveNote(day, QString(QLatin1String("")));
        QCOMPARE(a.LoadNote(day), QString());
        QCOMPARE(m_conn.scalar(QStringLiteral("select count(*) from usernote where userid=2")).toInt(), 1);
        QCOMPARE(b.LoadNote(day), QStringLiteral("乙的记事"));
        QCOMPARE(a.LoadNote(day.addDays(1)), QString());
        m_conn.execute(QStringLiteral("update usernote set bz=null where userid=3"));
        QCOMPARE(b.LoadNote(day), QString());
    }

    // Long lists are ordered here rather than by the engine; they come in
    // the order the engine's statements give: node by node as the tree
    // shows them, each node's entries by date and same-day entries by
    // number, and a leaf's entries the same way. A subtree wider than one statement's ids, and dates or numbers
    // held otherwise than 'yyyy-mm-dd' texts and integers, included.
    void longListsComeInTheEnginesOrder()
    {
        const Node top = m_books->branch[0]; // L2
        QList<Node> nodes{top};
        {
            Builder k(m_folder->accountSetPath());
            for (int i = 0; i < 620; ++i) {
                // Three levels under L2: each new node under one made before.
                const Node &parent = nodes[i < 12 ? 0 : (i < 60 ? 1 + i % 12 : 13 + i % 47)];
                nodes << k.addCategory(2, parent, QStringLiteral("W%1").arg(i));
            }
        }
        QRandomGenerator rng(20261214);
        QList<qlonglong> numbers;
        for (qlonglong n = 1; n <= 1500; ++n)
            numbers << n * 7 + 3;
        std::shuffle(numbers.begin(), numbers.end(), rng);
        QList<qlonglong> listedNumbers; // of the entries that are listed (not hidden)
        m_conn.beginTrans();
        for (qlonglong num : numbers) {
            // A third of the entries on one category, as a meal category
            // used daily gathers them; many of its days have several.
            const Node &on = rng.bounded(3) == 0 ? nodes[5] : nodes[1 + rng.bounded(int(nodes.size()) - 1)];
            const QString day = QDate(2024, 1, 1).addDays(rng.bounded(40)).toString(QStringLiteral("yyyy-MM-dd"));
            const bool hidden = rng.bounded(10) == 0;
            insertEntry(m_conn, {num, day, on, double(rng.bounded(10000)) / 100, QStringLiteral(""), QString(),
                                 QString(), hidden ? QVariant(0) : QVariant()});
            if (!hidden)
                listedNumbers << num;
        }
        m_conn.commitTrans();

        const auto engineOrder = [this](const QString &where, const db::Params &params) {
            QList<qlonglong> n;
            db::Params all{2};
            all << params;
            for (const QVariantList &r :
                 m_conn
                     .query(QStringLiteral("select num from inandout where userid=? ") + where +
                                QStringLiteral(" and (ifvisible is null or ifvisible=1) order by cw_date, num"),
                            all)
                     .rows())
                n << r.value(0).toLongLong();
            return n;
        };
        const auto check = [&] {
            BookkeepingData d(m_conn, 2);
            QSet<qlonglong> under{top.id};
            QList<qlonglong> expected;
            for (const bookkeeping::CategoryNode &n : d.CategoryTree()) {
                if (n.id != top.id && !under.contains(n.parentId))
                    continue;
                under.insert(n.id);
                expected << engineOrder(QStringLiteral("and parentid=?"), {n.id});
            }
            QVERIFY(expected.size() > 1000);
            QCOMPARE(nums(d.CategoryRecords(top.id, false)), expected);
            QCOMPARE(nums(d.AllRecords()), engineOrder(QString(), {}));
            // Each category's own entries, as a leaf lists them.
            for (const Node &node : nodes) {
                QCOMPARE(nums(d.CategoryRecords(node.id, true)), engineOrder(QStringLiteral("and subid=?"), {node.id}));
                if (QTest::currentTestFailed())
                    return;
            }
        };
        check();
        // Odd values the engine orders its own way, each on a listed entry:
        // dates not written 'yyyy-mm-dd' (without leading zeros, or with
        // other separators: after all the others, or before them), a number
        // held as a text (after every integer) and one held as a real.
        // Each alone takes the list to the engine's order.
        const struct {
            const char *change, *undo;
        } odd[] = {
            {"update inandout set cw_date='2024-1-3' where num=?", "update inandout set cw_date='2024-01-09' where num=?"},
            {"update inandout set cw_date='2024/01/05' where num=?",
             "update inandout set cw_date='2024-01-05' where num=?"},
            {"update inandout set cw_date='2024.01.05' where num=?",
             "update inandout set cw_date='2024-01-05' where num=?"},
            {"update inandout set cw_date='2024 01 05' where num=?",
             "update inandout set cw_date='2024-01-05' where num=?"},
            {"update inandout set num='x', cw_date='2024-01-05' where num=?",
             "update inandout set num=? where num='x'"},
            {"update inandout set num=2.25, cw_date='2024-01-05' where num=?",
             "update inandout set num=? where num=2.25"},
        };
        for (int i = 0; i < int(std::size(odd)); ++i) {
            QCOMPARE(m_conn.execute(QString::fromLatin1(odd[i].change), {listedNumbers[i]}), 1);
            check();
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(m_conn.execute(QString::fromLatin1(odd[i].undo), {listedNumbers[i]}), 1);
        }
    }

    // The lists take the category names from the user's categories held
    // apart: the same rows and texts as the statement that joins them, an
    // entry on a category made after the names were read included.
    void listsGiveTheRowsOfTheJoinedStatement()
    {
        const Node income = m_books->a.leaves.value(QStringLiteral("income"));
        const Node expense = m_books->a.leaves.value(QStringLiteral("expense"));
        m_conn.execute(QStringLiteral("update project_IDtable set project_name=' 餐饮 ' where sub_id=?"), {expense.id});
        insertEntry(m_conn, {1, "2024-01-02", income, 10.25, QStringLiteral("备注"), QStringLiteral(" 银行 "), "+"});
        insertEntry(m_conn, {2, "2024-01-02", expense, 3});
        insertEntry(m_conn, {3, "2024-1-3", m_books->seventh, 4, QVariant()}); // a seventh-level category
        Node stray = income;
        stray.id = 99999; // no such category
        insertEntry(m_conn, {4, "2024-01-04", stray, 5});
        insertEntry(m_conn, {5, "2024-01-04", m_books->b.leaves.value(QStringLiteral("income")), 6}); // user 3's
        m_conn.execute(QStringLiteral("update inandout set userid=2 where num=5"));
        m_conn.execute(QStringLiteral("update inandout set je='7.5元' where num=2"));

        bookkeeping::CategoryNames names;
        BookkeepingData d(m_conn, 2, &names);
        d.CategoryTree();
        QVERIFY(names.contains(m_books->seventh.id));
        // A category made afterwards, and an entry on it.
        Builder k(m_folder->accountSetPath());
        const Node late = k.addCategory(2, income, QStringLiteral("奖金"));
        k.finish();
        insertEntry(m_conn, {6, "2024-01-05", late, 8});

        const auto texts = [](const bookkeeping::RecordRow &r) {
            return QStringList{QString::number(r.num), bookkeeping::DateText(r),   r.kind, r.parent,    r.leaf,
                               QString::number(r.amount),        r.remark, r.bank, r.direction,
                               QString::number(r.subId)};
        };
        QList<QStringList> listed;
        for (const auto &r : d.AllRecords())
            listed << texts(r);
        QList<QStringList> joined;
        for (const QVariantList &v :
             m_conn
                 .query(QStringLiteral("select a.num,a.cw_date,a.inorout,c.project_name,b.project_name,a.je,a.bz,"
                                       "a.glyh,a.glyh_dir,a.subid from inandout a, project_idtable b, "
                                       "project_idtable c where a.subid=b.sub_id and a.parentid=c.sub_id and "
                                       "b.userid=2 and c.userid=2 and a.userid=2 order by a.cw_date, a.num"),
                        {})
                 .rows()) {
            bookkeeping::RecordRow r;
            r.num = v[0].toLongLong();
            bookkeeping::SetDate(r, v[1].toString() == QLatin1String("2024-1-3") ? QStringLiteral("2024-01-03")
                                                                                   : v[1].toString());
            r.kind = v[2].toString();
            r.parent = v[3].toString();
            r.leaf = v[4].toString();
            r.amount = v[5].typeId() == QMetaType::QString ? posting::LeadingNumber(v[5].toString()) : v[5].toDouble();
            r.remark = v[6].toString();
            r.bank = v[7].toString();
            r.direction = v[8].toString();
            r.subId = v[9].toLongLong();
            joined << texts(r);
        }
        QCOMPARE(listed, joined);
        QCOMPARE(listed.size(), 4); // 1, 2, 3 and 6; not 4 (no category) nor 5 (another user's category)
        QCOMPARE(listed[1][4], QStringLiteral(" 餐饮 "));
        QCOMPARE(listed[1][5], QStringLiteral("7.5"));

        // A category without a name cannot be listed.
        m_conn.execute(QStringLiteral("update project_IDtable set project_name=null where sub_id=?"), {late.id});
        names.clear();
        QVERIFY_THROWS_EXCEPTION(db::Error, d.AllRecords());
    }

    // An entry whose category is gone (it makes the names be read again)
    // between entries of the same parent: it is left out, and the entries
    // around it keep their parent's name.
    void anEntryOfAGoneCategoryAmongItsSiblings()
    {
        const Node income = m_books->a.leaves.value(QStringLiteral("income"));
        Node gone = income;
        gone.id = 99999;
        insertEntry(m_conn, {1, "2024-01-02", income, 1});
        insertEntry(m_conn, {2, "2024-01-03", gone, 2});
        insertEntry(m_conn, {3, "2024-01-04", income, 3});
        const QString parentName =
            m_conn.scalar(QStringLiteral("select project_name from project_IDtable where sub_id=?"), {income.parentId})
                .toString();
        BookkeepingData d(m_conn, 2);
        for (const QList<bookkeeping::RecordRow> &rows : {d.AllRecords(), d.CategoryRecords(income.parentId, false)}) {
            QCOMPARE(nums(rows), (QList<qlonglong>{1, 3}));
            for (const auto &r : rows)
                QCOMPARE(r.parent, parentName);
        }
    }

    // On request the lists give directions, and banks with them, trimmed,
    // every one of them (more distinct texts than the reader keeps shared
    // included); otherwise as stored.
    void directionsTrimmedOnRequest()
    {
        const Node expense = m_books->a.leaves.value(QStringLiteral("expense"));
        QStringList stored, banks;
        for (int i = 0; i < 40; ++i) {
            stored << (i % 2 ? QStringLiteral(" %1 ").arg(i) : QStringLiteral("- "));
            banks << QStringLiteral(" 银行%1 ").arg(i);
        }
        m_conn.beginTrans();
        for (int i = 0; i < stored.size(); ++i)
            insertEntry(m_conn, {i + 1, "2024-02-01", expense, 1, QStringLiteral(""), banks[i], stored[i]});
        m_conn.commitTrans();
        const auto trimmedAll = [](QStringList texts) {
            for (QString &t : texts)
                t = t.trimmed();
            return texts;
        };
        for (const bool trimmed : {false, true}) {
            for (const bool trimBanks : {false, true}) {
                BookkeepingData d(m_conn, 2);
                d.SetDirectionsTrimmed(trimmed, trimBanks);
                QStringList listed, listedBanks;
                for (const auto &r : d.CategoryRecords(expense.id, true)) {
                    listed << r.direction;
                    listedBanks << r.bank;
                }
                QCOMPARE(listed, trimmed ? trimmedAll(stored) : stored);
                QCOMPARE(listedBanks, trimmed && trimBanks ? trimmedAll(banks) : banks);
            }
        }
    }

    void displayColumnsAreFoundByName()
    {
        const db::Recordset rs(
            {QStringLiteral("subid"), QStringLiteral("编号"), QStringLiteral("记录日期"), QStringLiteral("收入或支出"),
             QStringLiteral("父科目"), QStringLiteral("子科目"), QStringLiteral("金额"), QStringLiteral("备注"),
             QStringLiteral("关联银行"), QStringLiteral("关联方向")},
            {{12, 5, QStringLiteral("2024-01-02"), QStringLiteral("收入"), QStringLiteral("父"), QStringLiteral("子"),
              12.5, QVariant(), QStringLiteral("银行"), QStringLiteral("+")}});
        const auto rows = bookkeeping::RecordRowsFromDisplayColumns(rs);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].num, 5);
        QCOMPARE(rows[0].subId, 12LL);
        QVERIFY(rows[0].remark.isNull());
        QCOMPARE(rows[0].direction, QStringLiteral("+"));
        const db::Recordset missing({QStringLiteral("编号")}, {});
        QVERIFY_THROWS_EXCEPTION(db::Error, bookkeeping::RecordRowsFromDisplayColumns(missing));
    }
};

QTEST_GUILESS_MAIN(BookkeepingDataTest)
#include "test_bookkeeping_data.moc"
