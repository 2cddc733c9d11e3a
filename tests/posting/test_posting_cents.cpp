// The running balances move by each entry's amount in cents, as the record
// list and the statistics count it: amounts with a third decimal (the amount
// field takes three) and an older writer's four decimals. After saving,
// changing and deleting, every balance row is its amount before plus what the
// list shows for the entry, to the cent; saving and then deleting, or
// changing and changing back, leaves every balance exactly as it was.

#include "PostingFixture.h"
#include "UserTwoSet.h"
#include "TestSupport.h"
#include "platform/db/Cents.h"
#include "posting/PostingEngine.h"
#include "posting/PostingRules.h"

#include <QtTest>

using namespace fixture;
using posting::Status;

namespace {

// What the record list shows for a stored amount, in cents.
qint64 shownCents(double stored)
{
    qint64 c = 0;
    if (!db::ToCents(db::FormatCents(stored).toDouble(), c))
        qFatal("amount beyond cents");
    return c;
}

qint64 centsOf(double v)
{
    qint64 c = 0;
    if (!db::ToCents(v, c))
        qFatal("balance beyond cents");
    return c;
}

} // namespace

class PostingCentsTest : public QObject, private UserTwoSet {
    Q_OBJECT

private:

    // The balance rows a token names: cash, the two banks, the category rows.
    qlonglong rowOf(const QString &token) const
    {
        static const QMap<QString, qlonglong> fixed = {{QStringLiteral("cash"), 0}, {QStringLiteral("recv"), 6},
                                                       {QStringLiteral("pay"), 5},  {QStringLiteral("inv"), 1},
                                                       {QStringLiteral("gain"), 3}};
        if (token == QStringLiteral("bankA"))
            return m_books.banks[0].id;
        if (token == QStringLiteral("bankB"))
            return m_books.banks[1].id;
        return fixed.value(token, -1);
    }

    // "cash- recv+": the rows an entry moves and the sign of each move.
    QMap<qlonglong, int> movesOf(const QString &moves) const
    {
        QMap<qlonglong, int> m;
        for (const QString &move : moves.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            m[rowOf(move.chopped(1))] = move.endsWith(QLatin1Char('+')) ? 1 : -1;
        return m;
    }

    // Every row holds its amount before plus cents times its sign; the rows
    // not named have not moved at all.
    void checkBalances(const QString &step, const QMap<qlonglong, double> &before, const QMap<qlonglong, int> &moves,
                       qint64 cents)
    {
        const auto after = balances(m_read, 2);
        QCOMPARE(after.keys(), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const int sign = moves.value(it.key(), 0);
            if (sign == 0) {
                QVERIFY2(after.value(it.key()) == it.value(), qPrintable(step + QStringLiteral(": row %1 moved").arg(it.key())));
                continue;
            }
            const qint64 expected = centsOf(it.value()) + sign * cents;
            QVERIFY2(centsOf(after.value(it.key())) == expected,
                     qPrintable(QStringLiteral("%1: row %2 holds %3, the list says %4")
                                    .arg(step)
                                    .arg(it.key())
                                    .arg(after.value(it.key()), 0, 'g', 17)
                                    .arg(db::CentsFixedText(expected))));
        }
    }

    const Bank *bankOf(const QString &token) const
    {
        if (token == QStringLiteral("bankA"))
            return &m_books.banks[0];
        if (token == QStringLiteral("bankB"))
            return &m_books.banks[1];
        return nullptr;
    }

    // An entry that an older writer stored (amount with more decimals, as a
    // number or as text) with its list item as the window reads it back.
    posting::ListItemTexts storeOldEntry(const Node &leaf, const QVariant &je, qlonglong num)
    {
        m_read.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid,glyh,"
                                      "glyh_dir) values(?,'2024-03-15',?,?,?,?,'旧',2,'','')"),
                       {num, leaf.kind, leaf.parentId, leaf.id, je});
        posting::ListItemTexts item;
        item.key = QStringLiteral("k") + QString::number(num);
        item.date = QStringLiteral("2024-03-15");
        item.kind = leaf.kind;
        item.parent = leaf.parentText;
        item.leaf = leaf.text;
        item.amount = db::FormatCents(je.metaType().id() == QMetaType::QString ? posting::LeadingNumber(je.toString())
                                                                                : je.toDouble());
        item.remark = QStringLiteral("旧");
        item.leafId = QString::number(leaf.id);
        return item;
    }

private slots:
    void init()
    {
        openSet([](const QString &path) {
            Builder b(path);
            b.addUser(2, QStringLiteral("甲"));
            const Books books = b.addBooks(2, QStringLiteral("U2"));
            // Openings with a third decimal, as the balance windows take
            // them (the typed text read as a double).
            const db::Recordset ids = b.conn().query(QStringLiteral("select id from qcjz where userid=2"));
            for (const auto &row : ids.rows()) {
                const double opening = QStringLiteral("%1.103").arg(row.value(0).toLongLong() * 7).toDouble();
                b.setOpening(2, row.value(0).toLongLong(), opening);
            }
            return books;
        });
    }

    void cleanup()
    {
        closeSet();
    }

    void savedChangedDeleted_data()
    {
        QTest::addColumn<QString>("leaf");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("moves");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("changedTo");
        QTest::newRow("half cent income") << "income" << "" << "cash+" << "0.005" << "0.015";
        QTest::newRow("half cent expense to bank") << "expense" << "bankB" << "bankB-" << "0.005" << "-0.005";
        QTest::newRow("1.005 lent") << "lend" << "" << "cash- recv+" << "1.005" << "1.004";
        QTest::newRow("2.675 borrowed into bank") << "borrow" << "bankA" << "bankA+ pay+" << "2.675" << "2.665";
        QTest::newRow("-0.005 invested") << "increase" << "" << "cash- inv+" << "-0.005" << "0.005";
        QTest::newRow("loss of 1.015") << "loss" << "bankB" << "bankB- gain-" << "1.015" << "100.125";
        QTest::newRow("deposit 0.125 from cash") << "deposit" << "" << "cash- bankA+" << "0.125" << "0.135";
        QTest::newRow("transfer 2.675") << "withdrawal" << "bankB" << "bankA- bankB+" << "2.675" << "123456.785";
    }

    void savedChangedDeleted()
    {
        QFETCH(QString, leaf);
        QFETCH(QString, bank);
        QFETCH(QString, moves);
        QFETCH(QString, amount);
        QFETCH(QString, changedTo);
        const QMap<qlonglong, int> rows = movesOf(moves);
        const Bank *linked = bankOf(bank);
        const auto opening = balances(m_read, 2);

        // Two saves of the same amount move each row by twice what the list
        // shows (two 0.005 entries are 0.02, not 0.01).
        const posting::ListItemTexts first = post(m_engine, m_books, leaf, amount, linked);
        checkBalances(QStringLiteral("save"), opening, rows, shownCents(amount.toDouble()));
        const posting::ListItemTexts second = post(m_engine, m_books, leaf, amount, linked);
        checkBalances(QStringLiteral("second save"), opening, rows, 2 * shownCents(amount.toDouble()));
        QCOMPARE(m_read.scalar(QStringLiteral("select je from inandout where num=?"), {first.key.mid(1)}).toDouble(),
                 amount.toDouble());

        const auto saved = balances(m_read, 2);
        posting::Outcome o =
            m_engine.ChangeEntry(changeOf(second, changedTo, linked, rows.value(rowOf(bank), 0) > 0), yes);
        QCOMPARE(int(o.status), int(Status::Ok));
        checkBalances(QStringLiteral("change"), saved, rows,
                      shownCents(changedTo.toDouble()) - shownCents(amount.toDouble()));
        // Changed back, every balance is as it was.
        o = m_engine.ChangeEntry(changeOf(o.item, amount, linked, rows.value(rowOf(bank), 0) > 0), yes);
        QCOMPARE(int(o.status), int(Status::Ok));
        QCOMPARE(balances(m_read, 2), saved);

        posting::EntryRemoval r;
        r.listHasItems = r.itemSelected = true;
        r.item = o.item;
        QCOMPARE(int(m_engine.DeleteEntry(r, yes).status), int(Status::Ok));
        checkBalances(QStringLiteral("delete"), opening, rows, shownCents(amount.toDouble()));
        r.item = first;
        QCOMPARE(int(m_engine.DeleteEntry(r, yes).status), int(Status::Ok));
        // Saved and deleted: every balance exactly as before.
        QCOMPARE(balances(m_read, 2), opening);
    }

    // An older writer stored more decimals (as a number or as text): the
    // list shows it to cents, and changing or deleting it moves the balances
    // by what the list shows.
    void olderWritersAmounts_data()
    {
        QTest::addColumn<QVariant>("je");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("four decimals") << QVariant(7.4449) << qint64(744);
        QTest::newRow("four decimals, half cent") << QVariant(0.0050) << qint64(1);
        QTest::newRow("negative four decimals") << QVariant(-2.6751) << qint64(-268);
        QTest::newRow("text of five decimals") << QVariant(QStringLiteral("3.14159")) << qint64(314);
    }

    void olderWritersAmounts()
    {
        QFETCH(QVariant, je);
        QFETCH(qint64, cents);
        const Node leaf = m_books.leaves.value(QStringLiteral("lend"));
        const QMap<qlonglong, int> rows = movesOf(QStringLiteral("cash- recv+"));
        const posting::ListItemTexts changed = storeOldEntry(leaf, je, 900001);
        const posting::ListItemTexts deleted = storeOldEntry(leaf, je, 900002);
        QCOMPARE(shownCents(posting::LeadingNumber(changed.amount)), cents);

        auto before = balances(m_read, 2);
        const posting::Outcome o = m_engine.ChangeEntry(changeOf(changed, QStringLiteral("10")), yes);
        QCOMPARE(int(o.status), int(Status::Ok));
        checkBalances(QStringLiteral("change"), before, rows, 1000 - cents);

        before = balances(m_read, 2);
        posting::EntryRemoval r;
        r.listHasItems = r.itemSelected = true;
        r.item = deleted;
        QCOMPARE(int(m_engine.DeleteEntry(r, yes).status), int(Status::Ok));
        checkBalances(QStringLiteral("delete"), before, rows, -cents);
    }
};

QTEST_MAIN(PostingCentsTest)
#include "test_posting_cents.moc"
