// Two entries under one number, as an older writer or a set merged by hand
// leaves them: deleting or changing the one the list shows, the first of the
// two or the second, touches that entry and its own counter-entry only, and
// moves the balances by that entry alone; when the shown row is both of
// them, or neither, or its counter-entry cannot be told from the other's,
// nothing is written.

#include "PostingFixture.h"
#include "UserTwoSet.h"
#include "TestSupport.h"
#include "posting/PostingEngine.h"

#include <QtTest>

using namespace fixture;
using posting::Status;

namespace {

// One of the two entries: a leaf of the books, the amount, the bank it is
// linked to (0 for bank A, 1 for bank B, -1 for none), the day, the remark.
struct Written {
    QString leaf;
    double amount = 0;
    int bank = -1;
    QString day;
    QString remark;
};

const qlonglong kNumber = 50;

} // namespace

Q_DECLARE_METATYPE(Written)

class PostingSameNumberTest : public QObject, private UserTwoSet {
    Q_OBJECT

    // How an entry of a leaf moves its money (cash or the linked bank), and
    // the category row it moves, as it was posted.
    struct Effect {
        int money = 0;
        qlonglong row = -1;
        int rowSign = 0;
    };
    static Effect effectOf(const QString &leaf)
    {
        if (leaf == QLatin1String("income"))
            return {1};
        if (leaf == QLatin1String("lend"))
            return {-1, 6, 1}; // 应收帐款 grows
        return {-1}; // 交通, an expense
    }

    const Bank *bankOf(int i) const { return i < 0 ? nullptr : &m_books.banks[i]; }

    // Writes the entry under kNumber (its counter-entry numbered counter)
    // and moves the balances as its posting moved them; returns its list
    // item.
    posting::ListItemTexts write(const Written &w, qlonglong counter)
    {
        const Effect e = effectOf(w.leaf);
        const Bank *bank = bankOf(w.bank);
        const posting::ListItemTexts item = writeOlderEntry(
            m_read, 2, kNumber, m_books.leaves.value(w.leaf), w.amount, w.day, w.remark, bank, e.money > 0, counter);
        m_read.execute(QStringLiteral("update qcjz set jcje=jcje+? where id=? and userid=2"),
                       {e.money * w.amount, bank ? bank->id : 0});
        if (e.row >= 0)
            m_read.execute(QStringLiteral("update qcjz set jcje=jcje+? where id=? and userid=2"),
                           {e.rowSign * w.amount, e.row});
        m_read.execute(QStringLiteral("update Aid set maxid=max(maxid,?) where tablename='inandout'"), {counter});
        return item;
    }

    // The rows of inandout that the condition names, as text.
    QStringList rowText(const QString &where, const db::Params &params)
    {
        return rowTexts(
            m_read.query(QStringLiteral("select * from inandout where %1 order by rowid").arg(where), params));
    }

    // Everything a refused operation must leave as it was.
    QStringList state()
    {
        QStringList s = entryRows(m_read, 2);
        const auto b = balances(m_read, 2);
        for (auto it = b.begin(); it != b.end(); ++it)
            s << QStringLiteral("%1=%2").arg(it.key()).arg(it.value(), 0, 'g', 17);
        s << QString::number(counterValue(m_read));
        return s;
    }

    qlonglong balanceRow(const QString &name) const
    {
        if (name == QLatin1String("cash"))
            return 0;
        if (name == QLatin1String("A"))
            return bankA().id;
        if (name == QLatin1String("B"))
            return bankB().id;
        return name.toLongLong();
    }

private slots:
    void init()
    {
        openSet([](const QString &path) {
            Builder b(path);
            b.addUser(2, QStringLiteral("甲"));
            Books books = b.addBooks(2, QStringLiteral("U2"));
            const Node expense = books.leaves.value(QStringLiteral("expense"));
            const Node daily{expense.parentId, expense.parentText, QString(), 0, QString(), expense.kind};
            books.leaves[QStringLiteral("transport")] = b.addCategory(2, daily, QStringLiteral("交通"));
            return books;
        });
    }

    void cleanup() { closeSet(); }

    // dupA and dupB under one number, dupA written first or second (its
    // counter-entry then comes before dupB's, or after it); the user deletes
    // or changes dupA (to 5 more, with a new remark, its link kept) as the
    // list shows it. Done: dupA alone is deleted or changed, with its
    // counter-entry; dupB and its counter-entry stay as they were; the
    // balances move by dupA alone, and once the rest is deleted every balance
    // is back at its opening. Refused: nothing in the set moves, the id
    // counter included.
    void onlyTheShownEntryIsTouched_data()
    {
        QTest::addColumn<Written>("a");
        QTest::addColumn<Written>("b");
        QTest::addColumn<QString>("shownAmount"); // empty: as dupA's
        QTest::addColumn<QString>("refusal");     // empty: done
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("second"); // dupA written after dupB
        // How far the balances move: "cash", bank "A" or "B", or a row by its
        // id (6, 应收帐款).
        QTest::addColumn<QVariantMap>("moves");

        const QString nov1 = QStringLiteral("2024-11-01"), nov2 = QStringLiteral("2024-11-02");
        const QString dupA = QStringLiteral("dupA"), dupB = QStringLiteral("dupB");
        const QString same = QStringLiteral("帐套中编号为【50】的记帐信息不止一条，其中有多条与您选择的记录完全相同，"
                                            "无法确定是哪一条，没有进行任何修改！");
        const QString counter = QStringLiteral("帐套中编号为【50】的记帐信息不止一条，"
                                               "无法确定哪一条银行关联记录属于您选择的记录，没有进行任何修改！");
        struct Case {
            const char *name;
            Written a, b;
            QString shownAmount, refusal;
            QVariantMap deleted, changed;
        };
        const QList<Case> cases = {
            {"cash only", {"transport", 10, -1, nov1, dupA}, {"income", 20, -1, nov2, dupB}, {}, {},
             {{"cash", 10.0}}, {{"cash", -5.0}}},
            {"both linked to one bank", {"transport", 10, 0, nov1, dupA}, {"income", 20, 0, nov2, dupB}, {}, {},
             {{"A", 10.0}}, {{"A", -5.0}}},
            {"linked to two banks on one day", {"transport", 10, 0, nov1, dupA}, {"transport", 10, 1, nov1, dupB},
             {}, {}, {{"A", 10.0}}, {{"A", -5.0}}},
            {"only the other linked", {"lend", 30, -1, nov1, dupA}, {"income", 20, 0, nov2, dupB}, {}, {},
             {{"cash", 30.0}, {"6", -30.0}}, {{"cash", -5.0}, {"6", 5.0}}},
            {"only the shown one linked", {"income", 20, 1, nov1, dupA}, {"transport", 10, -1, nov2, dupB}, {}, {},
             {{"B", -20.0}}, {{"B", 5.0}}},
            {"both as shown", {"transport", 10, -1, nov1, dupA}, {"transport", 10, -1, nov1, dupA}, {}, same, {}, {}},
            {"both as shown, linked", {"transport", 10, 0, nov1, dupA}, {"transport", 10, 0, nov1, dupA}, {}, same,
             {}, {}},
            {"counter-entries alike", {"transport", 10, 0, nov1, dupA}, {"transport", 10, 0, nov1, dupB}, {},
             counter, {}, {}},
            {"neither as shown", {"transport", 10, -1, nov1, dupA}, {"income", 20, -1, nov2, dupB},
             QStringLiteral("11.00"), posting::EntryChangedText(), {}, {}},
        };
        for (const Case &c : cases)
            for (const bool second : {false, true})
                for (const bool change : {false, true})
                    QTest::addRow("%s, %s, %s", c.name, change ? "保存修改" : "删除记录",
                                  second ? "the second written" : "the first written")
                        << c.a << c.b << c.shownAmount << c.refusal << change << second
                        << (change ? c.changed : c.deleted);
    }
    void onlyTheShownEntryIsTouched()
    {
        QFETCH(Written, a);
        QFETCH(Written, b);
        QFETCH(QString, shownAmount);
        QFETCH(QString, refusal);
        QFETCH(bool, change);
        QFETCH(bool, second);
        QFETCH(QVariantMap, moves);

        const auto opening = balances(m_read, 2);
        // dupA's counter-entry is numbered numA, dupB's numB.
        const qlonglong numA = second ? 52 : 51;
        const qlonglong numB = second ? 51 : 52;
        const QString firstRowid = QStringLiteral("select min(rowid) from inandout where num=?");
        const QString lastRowid = QStringLiteral("select max(rowid) from inandout where num=?");
        posting::ListItemTexts shown, other;
        if (second) {
            other = write(b, numB);
            shown = write(a, numA);
        } else {
            shown = write(a, numA);
            other = write(b, numB);
        }
        const qlonglong rowidA = m_read.scalar(second ? lastRowid : firstRowid, {kNumber}).toLongLong();
        const qlonglong rowidB = m_read.scalar(second ? firstRowid : lastRowid, {kNumber}).toLongLong();
        QVERIFY(rowidA != rowidB);
        QCOMPARE(m_read.scalar(QStringLiteral("select bz from inandout where rowid=?"), {rowidA}).toString(),
                 a.remark);
        const QStringList otherRows = rowText(QStringLiteral("rowid=? or num=?"), {rowidB, numB});
        QCOMPARE(otherRows.size(), b.bank >= 0 ? 2 : 1);
        if (!shownAmount.isEmpty())
            shown.amount = shownAmount;
        const std::optional<double> listed = shownAmount.isEmpty() ? std::optional<double>(a.amount) : std::nullopt;
        const QStringList before = state();
        const auto written = balances(m_read, 2);

        posting::EntryChange c =
            changeOf(shown, QString::number(a.amount + 5), bankOf(a.bank), effectOf(a.leaf).money > 0);
        c.listedAmount = listed;
        const posting::Outcome o =
            change ? m_engine.ChangeEntry(c, yes) : m_engine.DeleteEntry({true, true, shown, listed}, yes);

        if (!refusal.isEmpty()) {
            QCOMPARE(int(o.status), int(Status::Refused));
            QCOMPARE(o.messages.size(), 1);
            QCOMPARE(o.messages[0].text, refusal);
            QCOMPARE(int(o.messages[0].icon), int(ui::Icon::Warning));
            // Only a shown row the set no longer holds has the list read again.
            QCOMPARE(o.entryChanged, refusal == posting::EntryChangedText());
            QVERIFY(!o.removeItem);
            QCOMPARE(o.totalDelta, 0.0);
            QCOMPARE(state(), before);
            return;
        }
        QCOMPARE(int(o.status), int(Status::Ok));
        // dupB and its counter-entry as they were.
        QCOMPARE(rowText(QStringLiteral("rowid=? or num=?"), {rowidB, numB}), otherRows);
        // dupA and its counter-entry.
        const QStringList entryA = rowText(QStringLiteral("rowid=?"), {rowidA});
        const db::Recordset counterA =
            m_read.query(QStringLiteral("select je,bz from inandout where num=? and glJLID=?"), {numA, kNumber});
        if (change) {
            QCOMPARE(entryA.size(), 1);
            const db::Recordset e =
                m_read.query(QStringLiteral("select je,bz from inandout where rowid=?"), {rowidA});
            QCOMPARE(e.value(0, 0).toDouble(), a.amount + 5);
            QCOMPARE(e.value(0, 1).toString(), QStringLiteral("新备注"));
            QCOMPARE(counterA.RecordCount(), a.bank >= 0 ? 1 : 0);
            if (a.bank >= 0) {
                QCOMPARE(counterA.value(0, 0).toDouble(), a.amount + 5);
                QCOMPARE(counterA.value(0, 1).toString(), QStringLiteral("新备注"));
            }
        } else {
            QVERIFY(entryA.isEmpty());
            QCOMPARE(counterA.RecordCount(), 0);
        }
        QCOMPARE(m_read.scalar(QStringLiteral("select count(*) from inandout")).toInt(),
                 (change ? 1 + (a.bank >= 0) : 0) + 1 + (b.bank >= 0));
        // The balances moved by dupA alone.
        const auto after = balances(m_read, 2);
        for (auto it = written.cbegin(); it != written.cend(); ++it) {
            double by = 0;
            for (auto m = moves.cbegin(); m != moves.cend(); ++m)
                if (balanceRow(m.key()) == it.key())
                    by = m.value().toDouble();
            QVERIFY2(qAbs(after.value(it.key()) - (it.value() + by)) < 1e-9,
                     qPrintable(QStringLiteral("row %1 is %2, expected %3")
                                    .arg(it.key())
                                    .arg(after.value(it.key()))
                                    .arg(it.value() + by)));
        }

        // The rest deleted as the list shows it: every balance at its opening.
        if (change) {
            posting::ListItemTexts changed = o.item;
            changed.amount = QString::number(a.amount + 5, 'f', 2);
            QCOMPARE(int(m_engine.DeleteEntry({true, true, changed, std::nullopt}, yes).status), int(Status::Ok));
        }
        QCOMPARE(int(m_engine.DeleteEntry({true, true, other, b.amount}, yes).status), int(Status::Ok));
        QCOMPARE(m_read.scalar(QStringLiteral("select count(*) from inandout")).toInt(), 0);
        QCOMPARE(balances(m_read, 2), opening);
    }
};

QTEST_MAIN(PostingSameNumberTest)
#include "test_posting_same_number.moc"
