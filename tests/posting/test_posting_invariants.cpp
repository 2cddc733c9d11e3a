// A seeded random run of saves, changes and deletes on two users. After every
// step each running balance equals its opening balance plus what the remaining
// entry rows say, recomputed here from the meaning of the categories and each
// entry counted in cents as the record list shows it, to the cent; no
// counter-entry is orphaned; the other user's rows never move. Deleting
// everything returns every balance to its opening amount.

#include "PostingFixture.h"
#include "TestSupport.h"
#include "platform/db/Cents.h"
#include "posting/PostingEngine.h"

#include <QtTest>
#include <random>

using namespace fixture;
using posting::Status;

namespace {

// Money into cash (or the linked bank) per automatic word or kind.
int moneyDirection(const QString &kind, const QString &word)
{
    static const QMap<QString, int> byWord = {
        {QStringLiteral("借出"), -1},     {QStringLiteral("归还我方"), 1}, {QStringLiteral("借入"), 1},
        {QStringLiteral("归还对方"), -1}, {QStringLiteral("增加投资"), -1}, {QStringLiteral("减少投资"), 1},
        {QStringLiteral("盈利"), 1},      {QStringLiteral("亏损"), -1},     {QStringLiteral("存款"), -1},
        {QStringLiteral("取款"), 1},
    };
    if (kind == QStringLiteral("收入"))
        return 1;
    if (kind == QStringLiteral("支出"))
        return -1;
    return byWord.value(word);
}

// The balance row an automatic word moves, and how.
QPair<qlonglong, int> categoryMove(const QString &word)
{
    static const QMap<QString, QPair<qlonglong, int>> moves = {
        {QStringLiteral("借出"), {6, 1}},     {QStringLiteral("归还我方"), {6, -1}},
        {QStringLiteral("借入"), {5, 1}},     {QStringLiteral("归还对方"), {5, -1}},
        {QStringLiteral("增加投资"), {1, 1}}, {QStringLiteral("减少投资"), {1, -1}},
        {QStringLiteral("盈利"), {3, 1}},     {QStringLiteral("亏损"), {3, -1}},
    };
    return moves.value(word, {-1, 0});
}

} // namespace

class PostingInvariantsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    QList<Books> m_books;
    db::Connection m_read;

    // Recomputes every balance of the user from the inandout rows and checks
    // the stored ones against it; checks the counter-entries.
    void checkUser(qlonglong user, const QString &step)
    {
        QMap<qlonglong, QString> names;
        const db::Recordset tree =
            m_read.query(QStringLiteral("select sub_id,project_name from project_IDtable where userid=?"), {user});
        for (const auto &row : tree.rows())
            names[row.value(0).toLongLong()] = row.value(1).toString();

        QMap<qlonglong, qint64> computed; // cents
        QMap<qlonglong, QPair<QString, double>> linkedEntries; // num -> bank name, amount
        QList<QVariantList> counters;
        const db::Recordset rows = m_read.query(
            QStringLiteral("select num,inorout,parentid,subid,je,glyh,glJLID from inandout where userid=?"), {user});
        for (const auto &row : rows.rows()) {
            const QString kind = row.value(1).toString();
            const qlonglong parent = row.value(2).toLongLong();
            const QString word = names.value(row.value(3).toLongLong());
            // The entry as the record list shows it: its amount to cents.
            qint64 je = 0;
            QVERIFY(db::ToCents(row.value(4).toDouble(), je));
            if (!row.value(6).isNull()) {
                // A counter-entry moves its bank: in through 存款, out through 取款.
                computed[parent] += word == QStringLiteral("存款") ? je : -je;
                counters << row;
                continue;
            }
            const QString bank = row.value(5).toString();
            if (bank.isEmpty())
                computed[0] += moneyDirection(kind, word) * je;
            else
                linkedEntries[row.value(0).toLongLong()] = {bank, row.value(4).toDouble()};
            if (kind == QStringLiteral("银行存款")) {
                computed[parent] += word == QStringLiteral("存款") ? je : -je;
            } else {
                const auto move = categoryMove(word);
                if (move.second != 0)
                    computed[move.first] += move.second * je;
            }
        }

        const db::Recordset qcjz = m_read.query(QStringLiteral("select id,qcje,jcje from qcjz where userid=?"), {user});
        for (const auto &row : qcjz.rows()) {
            const qlonglong id = row.value(0).toLongLong();
            qint64 opening = 0, held = 0;
            QVERIFY(db::ToCents(row.value(1).toDouble(), opening));
            QVERIFY(db::ToCents(row.value(2).toDouble(), held));
            const qint64 expected = opening + computed.value(id);
            if (held != expected)
                QFAIL(qPrintable(QStringLiteral("%1: user %2 row %3 holds %4, entries say %5")
                                     .arg(step)
                                     .arg(user)
                                     .arg(id)
                                     .arg(row.value(2).toDouble(), 0, 'g', 17)
                                     .arg(db::CentsFixedText(expected))));
        }

        // Every counter-entry belongs to a linked entry of the same user, in
        // that entry's bank and with its amount; every linked entry has one.
        QSet<qlonglong> seen;
        for (const auto &row : counters) {
            const qlonglong owner = row.value(6).toLongLong();
            QVERIFY2(linkedEntries.contains(owner), qPrintable(step + QStringLiteral(": orphaned counter-entry")));
            QVERIFY2(!seen.contains(owner), qPrintable(step + QStringLiteral(": two counter-entries")));
            seen.insert(owner);
            QCOMPARE(names.value(row.value(2).toLongLong()), linkedEntries[owner].first);
            QCOMPARE(row.value(4).toDouble(), linkedEntries[owner].second);
        }
        QCOMPARE(seen.size(), linkedEntries.size());
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        {
            Builder b(m_folder->accountSetPath());
            b.addUser(2, QStringLiteral("甲"));
            b.addUser(3, QStringLiteral("乙"));
            m_books << b.addBooks(2, QStringLiteral("U2")) << b.addBooks(3, QStringLiteral("U3"));
            // Opening amounts on every balance row, so that "opening plus
            // entries" is tested, not "zero plus entries".
            b.conn().execute(QStringLiteral("update qcjz set qcje=id*10.25+userid, jcje=id*10.25+userid"));
        }
        m_read.open(m_folder->accountSetPath(), DatabasePassword());
    }

    void cleanup()
    {
        m_read.close();
        m_books.clear();
        m_folder.reset();
    }

    void randomSequenceKeepsBalances()
    {
        std::mt19937 rng(20240315);
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        auto amountText = [&] {
            const int cents = pick(60000) - 5000;
            QString t = QString::number(cents / 100.0, 'f', 2);
            if (pick(10) == 0)
                t = QString::number(cents / 100.0 + (pick(2) ? 0.004 : 0.005), 'f', 3); // more decimals than the list shows
            return t;
        };
        const QStringList leafKeys = m_books[0].leaves.keys();
        QList<QMap<qlonglong, posting::ListItemTexts>> live(2);
        int adds = 0, changes = 0, deletes = 0;

        for (int step = 0; step < 420; ++step) {
            const int u = pick(2);
            const Books &books = m_books[u];
            const qlonglong user = books.user;
            const qlonglong other = m_books[1 - u].user;
            const auto otherBalances = balances(m_read, other);
            const QStringList otherRows = entryRows(m_read, other);
            const posting::PostingEngine engine(QString::number(user));
            const int op = live[u].isEmpty() ? 0 : pick(20);
            const QString label = QStringLiteral("step %1").arg(step);

            if (op < 9) {
                const Node leaf = books.leaves.value(leafKeys[pick(leafKeys.size())]);
                const Bank *bank = pick(2) ? &books.banks[pick(2)] : nullptr;
                const bool deposit = moneyDirection(leaf.kind, leaf.kind == QStringLiteral("银行存款") ? leaf.text : leaf.tag) > 0;
                posting::NewEntry e = entryFor(leaf, amountText(), bank, deposit);
                e.date = QDate(2024, 1, 1).addDays(pick(365));
                const posting::Outcome o = engine.AddEntry(e, yes);
                QVERIFY2(o.status == Status::Ok, qPrintable(label + o.messages.value(0).text));
                live[u][o.entryNumber] = o.item;
                ++adds;
            } else if (op < 15) {
                const qlonglong num = live[u].keys()[pick(live[u].size())];
                posting::EntryChange c;
                c.listHasItems = c.itemSelected = true;
                c.item = live[u][num];
                if (pick(2))
                    c.item.amount = db::FormatCents(posting::LeadingNumber(c.item.amount)); // list reloaded
                c.amountText = amountText();
                c.remark = QStringLiteral("改%1").arg(step);
                if (const int b = pick(3); b < 2) {
                    c.linked = true;
                    c.bankName = books.banks[b].name;
                    c.bankId = books.banks[b].id;
                    c.deposit = pick(2);
                }
                const posting::Outcome o = engine.ChangeEntry(c, yes);
                QVERIFY2(o.status == Status::Ok, qPrintable(label + o.messages.value(0).text));
                live[u][num] = o.item;
                ++changes;
            } else {
                const qlonglong num = live[u].keys()[pick(live[u].size())];
                const posting::Outcome o = engine.DeleteEntry({true, true, live[u][num]}, yes);
                QVERIFY2(o.status == Status::Ok, qPrintable(label + o.messages.value(0).text));
                live[u].remove(num);
                ++deletes;
            }
            checkUser(user, label);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(balances(m_read, other), otherBalances);
            QCOMPARE(entryRows(m_read, other), otherRows);
        }
        QVERIFY(adds > 100 && changes > 50 && deletes > 30);

        // Deleting everything returns every balance to its opening amount.
        for (int u = 0; u < 2; ++u) {
            const posting::PostingEngine engine(QString::number(m_books[u].user));
            for (const auto &item : live[u]) {
                const posting::Outcome o = engine.DeleteEntry({true, true, item}, yes);
                QCOMPARE(int(o.status), int(Status::Ok));
            }
        }
        QCOMPARE(m_read.scalar(QStringLiteral("select count(*) from inandout")).toInt(), 0);
        const db::Recordset rows = m_read.query(QStringLiteral("select id,userid,qcje,jcje from qcjz"));
        for (const auto &row : rows.rows())
            QVERIFY2(row.value(2).toDouble() == row.value(3).toDouble(),
                     qPrintable(QStringLiteral("row %1 of user %2").arg(row.value(0).toLongLong()).arg(row.value(1).toLongLong())));
    }
};

QTEST_MAIN(PostingInvariantsTest)
#include "test_posting_invariants.moc"
