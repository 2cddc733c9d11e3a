// What the engine checks again inside its transaction: a category deleted
// after the early check refuses a saving or a change; an entry stored
// otherwise than the list item the user confirmed is neither deleted nor
// changed; what the list shows of an older writer's entry (a third decimal,
// a day written with slashes) is that entry.

#include "PostingFixture.h"
#include "UserTwoSet.h"
#include "TestSupport.h"
#include "posting/PostingEngine.h"

#include <QtTest>

using namespace fixture;
using posting::Status;

class PostingStaleTest : public QObject, private UserTwoSet {
    Q_OBJECT

private:

    // What the set holds of user 2 that a refused operation must leave alone.
    QStringList state()
    {
        QStringList s = entryRows(m_read, 2);
        const auto b = balances(m_read, 2);
        for (auto it = b.begin(); it != b.end(); ++it)
            s << QStringLiteral("%1=%2").arg(it.key()).arg(it.value(), 0, 'g', 17);
        return s;
    }

private slots:
    void init()
    {
        openSet();
    }

    void cleanup()
    {
        posting::testing::beforeTransaction({});
        closeSet();
    }

    // Another program deletes the category after the engine's early check
    // and before its transaction: the check inside the transaction refuses
    // the saving or the change, and no entry or balance moves.
    void aCategoryDeletedBetweenTheChecksRefuses_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("linked");
        QTest::newRow("saving") << false << false;
        QTest::newRow("saving, linked") << false << true;
        QTest::newRow("change") << true << false;
        QTest::newRow("change, linked") << true << true;
    }
    void aCategoryDeletedBetweenTheChecksRefuses()
    {
        QFETCH(bool, change);
        QFETCH(bool, linked);
        const Node leaf = m_books.leaves.value(QStringLiteral("lend"));
        const Bank *bank = linked ? &bankA() : nullptr;
        posting::ListItemTexts listed;
        if (change)
            listed = post(m_engine, m_books, QStringLiteral("lend"), QStringLiteral("40"), bank);
        const QStringList before = state();
        int calls = 0;
        posting::testing::beforeTransaction([&] {
            ++calls;
            m_read.execute(QStringLiteral("delete from project_IDtable where sub_id=? and userid=2"), {leaf.id});
        });
        const posting::Outcome o = change ? m_engine.ChangeEntry(changeOf(listed, QStringLiteral("45"), bank), yes)
                                          : m_engine.AddEntry(entryFor(leaf, QStringLiteral("40"), bank), yes);
        QCOMPARE(calls, 1);
        QCOMPARE(int(o.status), int(Status::Refused));
        QVERIFY(o.categoriesGone);
        QVERIFY(!o.entryChanged);
        QCOMPARE(o.messages.size(), 1);
        QCOMPARE(o.messages[0].text, categoryGoneText(leaf.text));
        QCOMPARE(int(o.messages[0].icon), int(ui::Icon::Warning));
        QVERIFY(o.item.key.isEmpty());
        QCOMPARE(o.totalDelta, 0.0);
        QCOMPARE(state(), before);
        QVERIFY(!m_read.inTransaction());
    }

    // The stored entry differs from the list item in one detail by the time
    // the transaction begins (another program changed it, or gave its number
    // to another entry): neither a delete nor a change acts on it. Before a
    // change draws its number the same check refuses it at once.
    void anEntryStoredOtherwiseIsLeftAlone_data()
    {
        QTest::addColumn<QString>("set"); // what the other wrote over the entry
        QTest::addColumn<bool>("listed"); // the list's unrounded amount is given
        QTest::newRow("day") << "cw_date='2024-03-16'" << true;
        QTest::newRow("amount") << "je=je+0.01" << false;
        QTest::newRow("amount beyond the cents") << "je=je+0.001" << true;
        QTest::newRow("remark") << "bz='午饭'" << true;
        QTest::newRow("bank") << "glyh=(select mc from myyh where mc like '%建设银行')" << true;
        QTest::newRow("direction") << "glyh_dir='+'" << true;
        QTest::newRow("category") << "subid=(select sub_id from project_IDtable where project_name='归还我方')"
                                  << true;
        QTest::newRow("kind") << "inorout='支出'" << true;
    }
    void anEntryStoredOtherwiseIsLeftAlone()
    {
        QFETCH(QString, set);
        QFETCH(bool, listed);
        // A loan of 50.25 out of bank A.
        const posting::ListItemTexts item =
            post(m_engine, m_books, QStringLiteral("lend"), QStringLiteral("50.25"), &bankA());
        QCOMPARE(item.direction, QStringLiteral("-"));
        const qlonglong num = item.key.mid(1).toLongLong();
        const QString edit = QStringLiteral("update inandout set ") + set + QStringLiteral(" where num=?");
        const std::optional<double> amount = listed ? std::optional<double>(50.25) : std::nullopt;
        const QStringList untouched = state();

        for (const QString op : {QStringLiteral("delete"), QStringLiteral("change"), QStringLiteral("early change")}) {
            // The edit lands after the question (and a change's early
            // check), or before the change is asked for at all.
            if (op == QLatin1String("early change"))
                QCOMPARE(m_read.execute(edit, {num}), 1);
            else
                posting::testing::beforeTransaction([&] { m_read.execute(edit, {num}); });
            const qlonglong counter = counterValue(m_read);
            posting::EntryChange c = changeOf(item, QStringLiteral("70"), &bankA());
            c.listedAmount = amount;
            const posting::Outcome o = op == QLatin1String("delete")
                                           ? m_engine.DeleteEntry({true, true, item, amount}, yes)
                                           : m_engine.ChangeEntry(c, yes);
            posting::testing::beforeTransaction({});
            QVERIFY2(o.status == Status::Refused, qPrintable(op + QLatin1Char(' ') + o.messages.value(0).text));
            QVERIFY(o.entryChanged);
            QVERIFY(!o.categoriesGone);
            QCOMPARE(o.messages.size(), 1);
            QCOMPARE(o.messages[0].text, posting::EntryChangedText());
            QCOMPARE(int(o.messages[0].icon), int(ui::Icon::Warning));
            QVERIFY(!o.removeItem);
            QCOMPARE(o.totalDelta, 0.0);
            // An early refusal draws no number.
            if (op == QLatin1String("early change"))
                QCOMPARE(counterValue(m_read), counter);
            // With the other's edit undone, the set is as it was: the
            // entry, its counter-entry and every balance.
            m_read.execute(QStringLiteral("update inandout set cw_date=?, je=50.25, bz=?, glyh=?, glyh_dir='-', "
                                          "subid=?, inorout=? where num=?"),
                           {item.date, item.remark, bankA().name, item.leafId.toLongLong(), item.kind, num});
            QCOMPARE(state(), untouched);
        }
        // As the list shows it, the entry is deleted with all it moved.
        const posting::Outcome d = m_engine.DeleteEntry({true, true, item, amount}, yes);
        QCOMPARE(int(d.status), int(Status::Ok));
        QCOMPARE(m_read.scalar(QStringLiteral("select count(*) from inandout")).toInt(), 0);
    }

    // An older writer's entry: 12.348 shown as 12.35 after a reload, a day
    // stored as 2024/3/15 shown as 2024-03-15. It is the entry the list
    // shows, whether the list's unrounded amount is given or not, and a
    // delete returns every balance.
    void whatTheListShowsOfAnOlderWritersEntryIsTheEntry_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("change");
        QTest::newRow("delete, amount as the list holds it") << true << false;
        QTest::newRow("delete, amount as the list shows it") << false << false;
        QTest::newRow("change, amount as the list holds it") << true << true;
        QTest::newRow("change, amount as the list shows it") << false << true;
    }
    void whatTheListShowsOfAnOlderWritersEntryIsTheEntry()
    {
        QFETCH(bool, listed);
        QFETCH(bool, change);
        const auto start = balances(m_read, 2);
        posting::ListItemTexts item = post(m_engine, m_books, QStringLiteral("income"), QStringLiteral("12.348"));
        const qlonglong num = item.key.mid(1).toLongLong();
        m_read.execute(QStringLiteral("update inandout set cw_date='2024/3/15' where num=?"), {num});
        item.amount = QStringLiteral("12.35");
        item.date = QStringLiteral("2024-03-15");
        const std::optional<double> amount = listed ? std::optional<double>(12.348) : std::nullopt;
        if (change) {
            posting::EntryChange c = changeOf(item, QStringLiteral("20"));
            c.listedAmount = amount;
            const posting::Outcome o = m_engine.ChangeEntry(c, yes);
            QCOMPARE(int(o.status), int(Status::Ok));
            QCOMPARE(o.item.date, QStringLiteral("2024/3/15"));
            item = o.item;
            item.amount = QStringLiteral("20.00");
        }
        const posting::Outcome d =
            m_engine.DeleteEntry({true, true, item, change ? std::optional<double>(20.0) : amount}, yes);
        QCOMPARE(int(d.status), int(Status::Ok));
        QCOMPARE(balances(m_read, 2), start);
        QCOMPARE(m_read.scalar(QStringLiteral("select count(*) from inandout")).toInt(), 0);
    }

    // An older writer's amount stored as text with a unit after it, as a
    // text or as bytes: the list reads it by the number it begins with, and
    // so does the delete, which returns every balance.
    void anOlderWritersTextAmountIsTheEntry_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("text") << QVariant(QStringLiteral("12.348元"));
        QTest::newRow("bytes") << QVariant(QByteArray("12.348元"));
    }
    void anOlderWritersTextAmountIsTheEntry()
    {
        QFETCH(QVariant, stored);
        const auto start = balances(m_read, 2);
        posting::ListItemTexts item = post(m_engine, m_books, QStringLiteral("income"), QStringLiteral("12.348"));
        const qlonglong num = item.key.mid(1).toLongLong();
        m_read.execute(QStringLiteral("update inandout set je=? where num=?"), {stored, num});
        item.amount = QStringLiteral("12.35");
        const posting::Outcome d = m_engine.DeleteEntry({true, true, item, std::optional<double>(12.348)}, yes);
        QCOMPARE(int(d.status), int(Status::Ok));
        QCOMPARE(balances(m_read, 2), start);
        QCOMPARE(m_read.scalar(QStringLiteral("select count(*) from inandout")).toInt(), 0);
    }
};

QTEST_MAIN(PostingStaleTest)
#include "test_posting_stale.moc"
