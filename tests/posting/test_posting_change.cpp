// Changing and deleting a posted entry: the five cases of a change, the
// questions, and reversals that follow the stored entry.

#include "PostingFixture.h"
#include "UserTwoSet.h"
#include "TestSupport.h"
#include "posting/PostingEngine.h"

#include <QtTest>

using namespace fixture;
using posting::Status;

// Each test posts through the shared engine and snapshots user 2's balances. It then calls
// ChangeEntry or DeleteEntry and compares balances, the stored rows and the returned Outcome.
class PostingChangeTest : public QObject, private UserTwoSet {
    Q_OBJECT

private:

    // Forwards to fixture::post with this test's engine and books. A null bank posts the entry
    // unlinked.
    posting::ListItemTexts post(const QString &leaf, const QString &amount, const Bank *bank = nullptr)
    {
        return fixture::post(m_engine, m_books, leaf, amount, bank);
    }

    // The balance moves since before, by row id; rows not named must not move.
    void checkMoves(const QMap<qlonglong, double> &before, const QMap<qlonglong, double> &moves)
    {
        // Only the rows present in before are checked. A row that exists only after the call goes
        // unseen.
        const auto after = balances(m_read, 2);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const double expected = it.value() + moves.value(it.key(), 0.0);
            // The 1e-9 tolerance absorbs double drift. For example, bank A at 500 with a move of
            // -100 must read 400 within 1e-9.
            if (qAbs(after.value(it.key()) - expected) > 1e-9)
                QFAIL(qPrintable(QStringLiteral("row %1 is %2, expected %3")
                                     .arg(it.key())
                                     .arg(after.value(it.key()), 0, 'g', 17)
                                     .arg(expected, 0, 'g', 17)));
        }
    }

    // The counter-entry is the inandout row whose glJLID holds the entry's num. The tests read its
    // columns by position: 0 num, 1 date, 2 parentid, 3 subid, 4 je, 5 bz, 6 systembz, 7
    // ifvisible.
    db::Recordset counterOf(qlonglong num)
    {
        return m_read.query(QStringLiteral("select num,cw_date,parentid,subid,je,bz,systembz,ifvisible "
                                           "from inandout where glJLID=?"),
                            {num});
    }

private slots:
    // Each test starts from a freshly opened set, so snapshots never carry over between tests.
    void init()
    {
        openSet();
    }

    void cleanup()
    {
        closeSet();
    }

    // Linked income of 100 in bank A becomes 120 in bank B. Bank A loses the old 100, bank B gains
    // 120, and totalDelta is 120 - 100 = 20.
    void bankChanged()
    {
        const auto item = post(QStringLiteral("income"), QStringLiteral("100"), &bankA());
        // The key's first character is dropped to give the entry number.
        const qlonglong num = item.key.mid(1).toLongLong();
        const qlonglong oldCounter = counterOf(num).value(0, 0).toLongLong();
        const auto before = balances(m_read, 2);
        const posting::Outcome o = m_engine.ChangeEntry(changeOf(item, QStringLiteral("120"), &bankB(), true), yes);
        QCOMPARE(int(o.status), int(Status::Ok));
        checkMoves(before, {{bankA().id, -100.0}, {bankB().id, 120.0}});
        const db::Recordset c = counterOf(num);
        QCOMPARE(c.RecordCount(), 1);
        // The counter-entry is written anew. Its number is above the old one and equals the
        // counter's current value, so it was the last number drawn.
        QVERIFY(c.value(0, 0).toLongLong() > oldCounter);
        QCOMPARE(c.value(0, 0).toLongLong(), counterValue(m_read));
        QCOMPARE(c.value(0, 1).toString(), QStringLiteral("2024-03-15"));
        QCOMPARE(c.value(0, 2).toLongLong(), bankB().id);
        // Income lands on bank B's 存款 leaf.
        QCOMPARE(c.value(0, 3).toLongLong(), bankB().deposit.id);
        QCOMPARE(c.value(0, 4).toDouble(), 120.0);
        QCOMPARE(c.value(0, 5).toString(), QStringLiteral("新备注"));
        QCOMPARE(c.value(0, 6).toString(), QStringLiteral("来自收入科目【工资】"));
        // An ifvisible of 0 keeps the counter-entry out of the list.
        QCOMPARE(c.value(0, 7).toInt(), 0);
        const db::Recordset e = m_read.query(
            QStringLiteral("select je,bz,glyh,glyh_dir from inandout where num=?"), {num});
        QCOMPARE(e.value(0, 0).toDouble(), 120.0);
        QCOMPARE(e.value(0, 1).toString(), QStringLiteral("新备注"));
        QCOMPARE(e.value(0, 2).toString(), bankB().name);
        // With the deposit choice true, glyh_dir is "+". sameBank shows "-" for false.
        QCOMPARE(e.value(0, 3).toString(), QStringLiteral("+"));
        QCOMPARE(o.item.bank, bankB().name);
        QCOMPARE(o.item.direction, QStringLiteral("+"));
        QCOMPARE(o.item.amount, QStringLiteral("120"));
        QCOMPARE(o.item.key, item.key);
        QCOMPARE(o.totalDelta, 20.0);
        QCOMPARE(o.messages.size(), 1);
        QCOMPARE(o.messages[0].text, QStringLiteral("修改成功！"));
    }

    // Linked income of 100 stays in bank A and becomes 120. Only bank A moves, by +20, and the
    // counter-entry is updated in place as a single row.
    void sameBank()
    {
        const auto item = post(QStringLiteral("income"), QStringLiteral("100"), &bankA());
        const qlonglong num = item.key.mid(1).toLongLong();
        const auto before = balances(m_read, 2);
        // The direction flipped: only glyh_dir follows it.
        const posting::Outcome o = m_engine.ChangeEntry(changeOf(item, QStringLiteral("120"), &bankA(), false), yes);
        QCOMPARE(int(o.status), int(Status::Ok));
        // Cash must not move, because linked income goes to the bank and not to cash.
        checkMoves(before, {{bankA().id, 20.0}});
        const db::Recordset c = counterOf(num);
        QCOMPARE(c.RecordCount(), 1);
        QCOMPARE(c.value(0, 4).toDouble(), 120.0);
        QCOMPARE(c.value(0, 5).toString(), QStringLiteral("新备注"));
        QCOMPARE(c.value(0, 6).toString(), QStringLiteral("来自收入科目【工资】"));
        QCOMPARE(m_read.scalar(QStringLiteral("select glyh_dir from inandout where num=?"), {num}).toString(),
                 QStringLiteral("-"));
    }

    // A linked expense of 100 loses its bank. Two questions come in order: first the unlink, then
    // the save.
    void linkRemoved()
    {
        const auto item = post(QStringLiteral("expense"), QStringLiteral("100"), &bankA());
        const qlonglong num = item.key.mid(1).toLongLong();
        const auto before = balances(m_read, 2);
        QList<posting::Question> asked;
        const posting::Outcome o = m_engine.ChangeEntry(changeOf(item, QStringLiteral("120")),
                                                        [&](const posting::Question &q) {
                                                            asked << q;
                                                            return true;
                                                        });
        QCOMPARE(int(o.status), int(Status::Ok));
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0].text, QStringLiteral("当前记帐信息已经关联到银行【U2工商银行】！您确实要取消本次记帐信息与银行"
                                               "【U2工商银行】之间的关联吗？"));
        QCOMPARE(int(asked[0].icon), int(ui::Icon::Question));
        QVERIFY(asked[0].title.isEmpty());
        QCOMPARE(asked[1].text, QStringLiteral("你所进行的有关修改将被保存在数据库中！是否继续？"));
        QCOMPARE(asked[1].title, QStringLiteral("温馨提示"));
        // Bank A gets back the 100 that was taken, and cash now pays the 120.
        checkMoves(before, {{0, -120.0}, {bankA().id, 100.0}});
        // The counter-entry is deleted and glyh is cleared, so the list item shows no bank or
        // direction.
        QCOMPARE(counterOf(num).RecordCount(), 0);
        QCOMPARE(m_read.scalar(QStringLiteral("select glyh from inandout where num=?"), {num}).toString(), QString());
        QCOMPARE(o.item.bank, QString());
        QCOMPARE(o.item.direction, QString());
    }

    // An unlinked expense of 100 gains bank B with 120.456. The first question shows an empty
    // original bank.
    void linkAdded()
    {
        const auto item = post(QStringLiteral("expense"), QStringLiteral("100"));
        const qlonglong num = item.key.mid(1).toLongLong();
        const auto before = balances(m_read, 2);
        QList<posting::Question> asked;
        const posting::Outcome o = m_engine.ChangeEntry(changeOf(item, QStringLiteral("120.456"), &bankB(), false),
                                                        [&](const posting::Question &q) {
                                                            asked << q;
                                                            return true;
                                                        });
        QCOMPARE(int(o.status), int(Status::Ok));
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0].text, QStringLiteral("原始关联银行：\r\n\r\n变更后的关联银行：U2建设银行\r\n\r\n关联银行被将被改变！\r\n"
                                               "    是否继续？"));
        QCOMPARE(asked[0].title, QStringLiteral("温馨提示"));
        QCOMPARE(int(asked[0].icon), int(ui::Icon::Question));
        QCOMPARE(int(asked[1].icon), int(ui::Icon::Question));
        // The bank moves by the amount as the list shows it, in cents.
        checkMoves(before, {{0, 100.0}, {bankB().id, -120.46}});
        const db::Recordset c = counterOf(num);
        QCOMPARE(c.RecordCount(), 1);
        QCOMPARE(c.value(0, 2).toLongLong(), bankB().id);
        // An expense lands on bank B's 取款 leaf.
        QCOMPARE(c.value(0, 3).toLongLong(), bankB().withdrawal.id);
        // The counter-entry carries the amount as typed.
        QCOMPARE(c.value(0, 4).toDouble(), 120.456);
        QCOMPARE(c.value(0, 6).toString(), QStringLiteral("出自支出科目【餐饮】"));
        // totalDelta follows the cent amount: 120.46 - 100 = 20.46.
        QCOMPARE(o.totalDelta, 20.46);
    }

    // A change of an entry of each kind, its link kept, moved to the other
    // bank, removed, added or never there: the entry's counter-entry (hidden,
    // pointing back to it) repeats its amount and its remark on the entry's
    // day, in the linked bank's 存款 or 取款 by the kind; with the bank kept
    // it keeps its number and system remark, with a new bank it is written
    // anew with the change's system remark.
    void counterEntryRepeatsTheEntry_data()
    {
        QTest::addColumn<QString>("leaf");
        // 0 and 1 index m_books.banks. The header comment names -1.
        QTest::addColumn<int>("before"); // bank A 0, bank B 1, none -1
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("deposit"); // 存 chosen
        QTest::addColumn<QString>("amount");
        QTest::newRow("支出, bank kept, amount and remark") << "expense" << 0 << 0 << false << "120";
        QTest::newRow("支出, bank kept, remark only") << "expense" << 0 << 0 << false << "100";
        // Before and after are equal here, so this row takes the bank-kept path: the number and
        // the system remark are kept.
        QTest::newRow("支出, bank kept, direction turned") << "expense" << 0 << 0 << true << "120";
        QTest::newRow("收入, bank kept") << "income" << 1 << 1 << true << "80.5";
        QTest::newRow("借出, bank kept") << "lend" << 0 << 0 << false << "120";
        QTest::newRow("增加投资, bank kept") << "increase" << 1 << 1 << false << "99.99";
        QTest::newRow("transfer, bank kept") << "deposit" << 1 << 1 << false << "120";
        QTest::newRow("支出, other bank") << "expense" << 0 << 1 << false << "120";
        QTest::newRow("支出, link removed") << "expense" << 0 << -1 << false << "120";
        QTest::newRow("支出, link added") << "expense" << -1 << 1 << false << "120";
        QTest::newRow("支出, no link") << "expense" << -1 << -1 << false << "120";
    }

    void counterEntryRepeatsTheEntry()
    {
        QFETCH(QString, leaf);
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(bool, deposit);
        QFETCH(QString, amount);
        const Bank *oldBank = before < 0 ? nullptr : &m_books.banks[before];
        const Bank *newBank = after < 0 ? nullptr : &m_books.banks[after];
        const Node node = m_books.leaves.value(leaf);
        // The rule for the leaf's kind decides the original direction and which bank leaf the
        // counter-entry uses. A leaf with no rule fails the test here.
        const posting::PostingRule *rule = posting::FindPostingRule(node.kind, node.text, node.tag);
        QVERIFY(rule);
        // The original posting's deposit flag follows the rule's moneySign, so the entry starts in
        // its kind's normal direction.
        posting::NewEntry posted = entryFor(node, QStringLiteral("100"), oldBank, rule->moneySign > 0);
        posted.remark = QStringLiteral("50元车票");
        const posting::Outcome saved = m_engine.AddEntry(posted, yes);
        QCOMPARE(int(saved.status), int(Status::Ok));
        const qlonglong num = saved.entryNumber;
        // Read before the change so the kept number and system remark can be compared. It is empty
        // when the entry started unlinked.
        const db::Recordset old = counterOf(num);

        posting::EntryChange change = changeOf(saved.item, amount, newBank, deposit);
        change.remark = QStringLiteral("改过的车票");
        const posting::Outcome o = m_engine.ChangeEntry(change, yes);
        QCOMPARE(int(o.status), int(Status::Ok));

        // The entry itself is the one row with this num and no glJLID.
        const db::Recordset e = m_read.query(
            QStringLiteral("select je,bz,cw_date,glyh from inandout where num=? and glJLID is null"), {num});
        QCOMPARE(e.RecordCount(), 1);
        QCOMPARE(e.value(0, 0).toDouble(), amount.toDouble());
        QCOMPARE(e.value(0, 1).toString(), QStringLiteral("改过的车票"));
        QCOMPARE(e.value(0, 2).toString(), QStringLiteral("2024-03-15"));
        QCOMPARE(e.value(0, 3).toString(), newBank ? newBank->name : QString());
        const db::Recordset c = counterOf(num);
        // With no bank after the change, the counter-entry must be gone, even when one existed
        // before.
        if (!newBank) {
            QCOMPARE(c.RecordCount(), 0);
            return;
        }
        QCOMPARE(c.RecordCount(), 1);
        QCOMPARE(c.value(0, 1).toString(), e.value(0, 2).toString());
        QCOMPARE(c.value(0, 2).toLongLong(), newBank->id);
        // The rule's counterWord picks the deposit or the withdrawal leaf of the new bank.
        QCOMPARE(c.value(0, 3).toLongLong(),
                 rule->counterWord == posting::kDepositWord ? newBank->deposit.id : newBank->withdrawal.id);
        QCOMPARE(c.value(0, 4).toDouble(), amount.toDouble());
        QCOMPARE(c.value(0, 5).toString(), QStringLiteral("改过的车票"));
        QCOMPARE(c.value(0, 7).toInt(), 0);
        // The bank is kept: same number, same system remark as before the change.
        if (before == after) {
            QCOMPARE(old.RecordCount(), 1);
            QCOMPARE(c.value(0, 0).toLongLong(), old.value(0, 0).toLongLong());
            QCOMPARE(c.value(0, 6).toString(), old.value(0, 6).toString());
        } else {
            // A new bank: the counter-entry holds the counter's latest number and the rule's
            // change remark, built from the leaf and parent texts.
            QCOMPARE(c.value(0, 0).toLongLong(), counterValue(m_read));
            QCOMPARE(c.value(0, 6).toString(), rule->changeSystemRemark(node.text, node.parentText));
        }
    }

    void unlinkedAmountChange_data()
    {
        // row is the category balance row. -1 means no category row moves, and -2 stands for bank
        // A.
        QTest::addColumn<QString>("leaf");
        QTest::addColumn<qlonglong>("row");
        QTest::addColumn<double>("cash");
        QTest::addColumn<double>("category");
        // 100 changed to 150.
        QTest::newRow("loss") << "loss" << qlonglong(3) << -50.0 << -50.0;
        QTest::newRow("profit") << "profit" << qlonglong(3) << 50.0 << 50.0;
        QTest::newRow("increase") << "increase" << qlonglong(1) << -50.0 << 50.0;
        QTest::newRow("decrease") << "decrease" << qlonglong(1) << 50.0 << -50.0;
        QTest::newRow("borrow") << "borrow" << qlonglong(5) << 50.0 << 50.0;
        QTest::newRow("repay") << "repay" << qlonglong(5) << -50.0 << -50.0;
        QTest::newRow("lend") << "lend" << qlonglong(6) << -50.0 << 50.0;
        QTest::newRow("back") << "back" << qlonglong(6) << 50.0 << -50.0;
        QTest::newRow("income") << "income" << qlonglong(-1) << 50.0 << 0.0;
        QTest::newRow("expense") << "expense" << qlonglong(-1) << -50.0 << 0.0;
        QTest::newRow("bank deposit") << "deposit" << qlonglong(-2) << -50.0 << 50.0;
        QTest::newRow("bank withdrawal") << "withdrawal" << qlonglong(-2) << 50.0 << -50.0;
    }

    void unlinkedAmountChange()
    {
        QFETCH(QString, leaf);
        QFETCH(qlonglong, row);
        QFETCH(double, cash);
        QFETCH(double, category);
        const auto item = post(leaf, QStringLiteral("100"));
        const auto before = balances(m_read, 2);
        const qlonglong counter = counterValue(m_read);
        const posting::Outcome o = m_engine.ChangeEntry(changeOf(item, QStringLiteral("150")), yes);
        QCOMPARE(int(o.status), int(Status::Ok));
        QMap<qlonglong, double> moves{{0, cash}};
        // -2 is resolved to bank A's id, which is only known at run time.
        if (row == -2)
            moves[bankA().id] = category;
        else if (row >= 0)
            moves[row] = category;
        checkMoves(before, moves);
        // A number is drawn even though no counter-entry is written.
        QCOMPARE(counterValue(m_read), counter + 1);
        // Only the entry row exists, so no counter-entry was written.
        QCOMPARE(m_read.scalar(QStringLiteral("select count(*) from inandout")).toInt(), 1);
    }

    // An unlinked bank deposit or withdrawal is posted against bank A. Changing it to link bank B
    // sends its counter-entry to B's opposite leaf, with a system remark naming bank A.
    void bankEntryLinkedToOtherBank_data()
    {
        QTest::addColumn<QString>("leaf");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("remark");
        QTest::newRow("withdrawal") << "withdrawal" << "存款" << QStringLiteral("从银行【U2工商银行】转帐而来");
        QTest::newRow("deposit") << "deposit" << "取款" << QStringLiteral("转帐：将该资金转帐到【U2工商银行】");
    }

    void bankEntryLinkedToOtherBank()
    {
        QFETCH(QString, leaf);
        QFETCH(QString, word);
        QFETCH(QString, remark);
        const auto item = post(leaf, QStringLiteral("40"));
        const qlonglong num = item.key.mid(1).toLongLong();
        const auto before = balances(m_read, 2);
        const posting::Outcome o = m_engine.ChangeEntry(changeOf(item, QStringLiteral("40"), &bankB()), yes);
        QCOMPARE(int(o.status), int(Status::Ok));
        // sign is +1 when the counter-entry goes to 存款. For the withdrawal row, cash drops 40 and
        // bank B gains 40.
        const int sign = word == QStringLiteral("存款") ? 1 : -1;
        checkMoves(before, {{0, -sign * 40.0}, {bankB().id, sign * 40.0}});
        const db::Recordset c = counterOf(num);
        QCOMPARE(c.RecordCount(), 1);
        QCOMPARE(c.value(0, 3).toLongLong(), word == QStringLiteral("存款") ? bankB().deposit.id : bankB().withdrawal.id);
        QCOMPARE(c.value(0, 6).toString(), remark);
    }

    // Linking an unlinked increase to bank A gives the counter-entry a fixed system remark. The
    // Outcome is not checked.
    void investmentChangeRemark()
    {
        const auto item = post(QStringLiteral("increase"), QStringLiteral("10"));
        m_engine.ChangeEntry(changeOf(item, QStringLiteral("10"), &bankA()), yes);
        QCOMPARE(counterOf(item.key.mid(1).toLongLong()).value(0, 6).toString(),
                 QStringLiteral("您从银行取款，然后将取来的款用于您想要投资的项目"));
    }

    // The list shows 12.35 for a stored 12.348: the reversal takes what is
    // stored, so nothing is left behind.
    void reversalsUseStoredAmount()
    {
        const auto start = balances(m_read, 2);
        auto item = post(QStringLiteral("income"), QStringLiteral("12.348"));
        // Overwrites the item amount to mimic the list's rounding of 12.348.
        item.amount = QStringLiteral("12.35");
        const posting::Outcome c = m_engine.ChangeEntry(changeOf(item, QStringLiteral("20")), yes);
        QCOMPARE(int(c.status), int(Status::Ok));
        // totalDelta uses the shown 12.35 (20 - 12.35 = 7.65), but cash ends exactly 20 above
        // start. The stored 12.348 was therefore reversed.
        QCOMPARE(c.totalDelta, 20.0 - 12.35);
        checkMoves(start, {{0, 20.0}});
        item = c.item;
        // The shown "20.00" is passed to the delete, and balances still return exactly to start.
        item.amount = QStringLiteral("20.00");
        const posting::Outcome d = m_engine.DeleteEntry({true, true, item}, yes);
        QCOMPARE(int(d.status), int(Status::Ok));
        QCOMPARE(balances(m_read, 2), start);
    }

    // The list says unlinked 收入, the stored entry is a linked loan: the list
    // shows another entry than the one stored, and the delete is refused
    // rather than reversing either.
    void aListDisagreeingWithTheStoredLinkIsRefused()
    {
        // The stored entry is a lend linked to bank A. The item is then changed to look like
        // unlinked income.
        auto item = post(QStringLiteral("lend"), QStringLiteral("30"), &bankA());
        const auto posted = balances(m_read, 2);
        const QStringList rows = entryRows(m_read, 2);
        item.bank.clear();
        item.kind = QStringLiteral("收入");
        const posting::Outcome d = m_engine.DeleteEntry({true, true, item}, yes);
        QCOMPARE(int(d.status), int(Status::Refused));
        // entryChanged marks the mismatch between the list item and the stored entry. Balances and
        // rows stay as posted.
        QVERIFY(d.entryChanged);
        QCOMPARE(balances(m_read, 2), posted);
        QCOMPARE(entryRows(m_read, 2), rows);
    }

    // 123456.78 to 123456.79 must move cash by one cent within 1e-9. The Outcome is not checked.
    void oneCentChange()
    {
        const auto item = post(QStringLiteral("income"), QStringLiteral("123456.78"));
        const double cash = balances(m_read, 2).value(0);
        m_engine.ChangeEntry(changeOf(item, QStringLiteral("123456.79")), yes);
        QVERIFY(qAbs(balances(m_read, 2).value(0) - cash - 0.01) < 1e-9);
    }

    // An amount of 0 that 金额 shows (as leaving the field empty makes it)
    // is saved as shown: the entry holds 0 and cash moves back.
    void aZeroShownIsSavedAsZero()
    {
        const auto item = post(QStringLiteral("income"), QStringLiteral("5"));
        const double cash = balances(m_read, 2).value(0);
        const posting::Outcome o = m_engine.ChangeEntry(changeOf(item, QStringLiteral("0.00")), yes);
        QCOMPARE(int(o.status), int(Status::Ok));
        // Cash returns exactly by the 5 that was posted.
        QCOMPARE(balances(m_read, 2).value(0), cash - 5.0);
        QCOMPARE(m_read.scalar(QStringLiteral("select je from inandout where num=?"), {item.key.mid(1).toLongLong()})
                     .toDouble(),
                 0.0);
        QCOMPARE(o.item.amount, QStringLiteral("0.00"));
    }

    // Declining a question or failing a guard changes nothing, and draws no
    // number.
    void guardsAndQuestions_data()
    {
        QTest::addColumn<QString>("what");
        // Questions are counted from 0. The answer is No only at that index, so row "not saved
        // after unlink" says yes to the unlink and no to the save.
        QTest::addColumn<int>("declineAt");   // which question is answered No; -1 none
        QTest::addColumn<QString>("message"); // the one box shown, if any
        QTest::newRow("empty list") << "empty" << -1 << QString();
        QTest::newRow("no selection") << "noselection" << -1 << QStringLiteral("请您选择您要修改的记帐信息");
        QTest::newRow("linked without bank") << "nobank" << -1
                                             << QStringLiteral("您已经选择银行关联方式，请您选择关联银行！");
        QTest::newRow("pasted amount") << "badamount" << -1
                                       << QStringLiteral("金额只能填写数字（可带负号和一个小数点），请重新填写!");
        QTest::newRow("empty amount") << "noamount" << -1 << QStringLiteral("请填写金额!");
        QTest::newRow("blank amount") << "blankamount" << -1 << QStringLiteral("请填写金额!");
        QTest::newRow("empty amount, link removed") << "noamount, unlink" << -1 << QStringLiteral("请填写金额!");
        // An unknown kind is refused without a box, after the questions (see
        // unknownKindAskedThenLeft).
        QTest::newRow("unknown kind") << "unknownkind" << -1 << QString();
        QTest::newRow("keep the link") << "unlink" << 0 << QString();
        // Moving to bank B makes the first question the bank-change notice, which is declined
        // here.
        QTest::newRow("keep the bank") << "otherbank" << 0 << QString();
        QTest::newRow("not saved") << "plain" << 0 << QString();
        QTest::newRow("not saved after unlink") << "unlink" << 1 << QString();
    }

    void guardsAndQuestions()
    {
        QFETCH(QString, what);
        QFETCH(int, declineAt);
        QFETCH(QString, message);
        const auto item = post(QStringLiteral("income"), QStringLiteral("100"), &bankA());
        // The base change would succeed: same bank A, 120, deposit. Each case alters one field.
        posting::EntryChange c = changeOf(item, QStringLiteral("120"), &bankA(), true);
        if (what == QStringLiteral("empty"))
            c.listHasItems = c.itemSelected = false;
        else if (what == QStringLiteral("noselection"))
            c.itemSelected = false;
        else if (what == QStringLiteral("nobank"))
            c.bankName.clear();
        else if (what == QStringLiteral("badamount"))
            c.amountText = QStringLiteral("1,200");
        else if (what == QStringLiteral("noamount"))
            c.amountText.clear();
        else if (what == QStringLiteral("blankamount"))
            c.amountText = QStringLiteral("   ");
        else if (what == QStringLiteral("noamount, unlink")) {
            c.amountText.clear();
            c.linked = false;
        }
        else if (what == QStringLiteral("unknownkind"))
            c.item.kind = QStringLiteral("其他");
        else if (what == QStringLiteral("unlink"))
            c.linked = false;
        else if (what == QStringLiteral("otherbank"))
            c = changeOf(item, QStringLiteral("120"), &bankB(), true);
        const auto before = balances(m_read, 2);
        const QStringList rows = entryRows(m_read, 2);
        const qlonglong counter = counterValue(m_read);
        int n = 0;
        // With declineAt -1 no index matches, so every answer is yes.
        const posting::Outcome o = m_engine.ChangeEntry(c, [&](const posting::Question &) { return n++ != declineAt; });
        QCOMPARE(int(o.status), int(Status::Refused));
        QCOMPARE(o.messages.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(o.messages[0].text, message);
            // Every guard's box has the information icon; the bank and the
            // amount guards are titled "温馨提示" and "提示!". A guard's box
            // comes before any question.
            QCOMPARE(int(o.messages[0].icon), int(ui::Icon::Information));
            // Only the nobank guard and the amount guards have titles. The selection guard's box
            // has none.
            const QString title = what == QStringLiteral("nobank") ? QStringLiteral("温馨提示")
                                  : what.contains(QStringLiteral("amount")) ? QStringLiteral("提示!")
                                                                            : QString();
            QCOMPARE(o.messages[0].title, title);
            QCOMPARE(n, 0);
        }
        QCOMPARE(balances(m_read, 2), before);
        QCOMPARE(entryRows(m_read, 2), rows);
        QCOMPARE(counterValue(m_read), counter);
    }

    // A kind that no change covers is found out only after the questions:
    // the user is asked, then nothing is written and no number is drawn.
    void unknownKindAskedThenLeft()
    {
        // The kind is altered after posting, so the stored entry is income while the item claims
        // 其他.
        auto item = post(QStringLiteral("income"), QStringLiteral("100"), &bankA());
        item.kind = QStringLiteral("其他");
        const auto before = balances(m_read, 2);
        const QStringList rows = entryRows(m_read, 2);
        const qlonglong counter = counterValue(m_read);
        QList<posting::Question> asked;
        const posting::Outcome o = m_engine.ChangeEntry(changeOf(item, QStringLiteral("120"), &bankB(), true),
                                                        [&](const posting::Question &q) {
                                                            asked << q;
                                                            return true;
                                                        });
        QCOMPARE(int(o.status), int(Status::Refused));
        QVERIFY(o.messages.isEmpty());
        // Both questions are asked, the bank change and then the save, before the kind is refused
        // with no box.
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[1].text, QStringLiteral("你所进行的有关修改将被保存在数据库中！是否继续？"));
        QCOMPARE(balances(m_read, 2), before);
        QCOMPARE(entryRows(m_read, 2), rows);
        QCOMPARE(counterValue(m_read), counter);
    }

    void deleteConfirmation()
    {
        const auto item = post(QStringLiteral("income"), QStringLiteral("100"), &bankA());
        const auto before = balances(m_read, 2);
        QList<posting::Question> asked;
        const posting::Outcome o = m_engine.DeleteEntry({true, true, item}, [&](const posting::Question &q) {
            asked << q;
            return false;
        });
        QCOMPARE(int(o.status), int(Status::Refused));
        // Built from the stored entry: date, kind, parent, leaf, amount, remark and linked bank.
        // The question appends the deletion prompt to it.
        const QString details = QStringLiteral("日期:2024-03-15\r\n支出/收入:收入\r\n父科目:U2固定收入\r\n子科目:工资\r\n"
                                               "金额:100\r\n备注:备注\r\n关联银行:U2工商银行");
        QCOMPARE(o.recordDetails, details);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, details + QStringLiteral("\r\n\r\n该信息将被删除！是否继续？"));
        QCOMPARE(int(asked[0].icon), int(ui::Icon::Question));
        QVERIFY(asked[0].title.isEmpty());
        QCOMPARE(balances(m_read, 2), before);
        // The count is 2 because the linked entry and its counter-entry both remain after the
        // declined delete.
        QCOMPARE(m_read.scalar(QStringLiteral("select count(*) from inandout")).toInt(), 2);

        // An empty list is refused with no box and no question.
        const posting::Outcome none = m_engine.DeleteEntry({false, false, {}}, yes);
        QCOMPARE(int(none.status), int(Status::Refused));
        QVERIFY(none.messages.isEmpty());
        // A list with no selection gets a single Warning box.
        const posting::Outcome unselected = m_engine.DeleteEntry({true, false, {}}, yes);
        QCOMPARE(unselected.messages.size(), 1);
        QCOMPARE(unselected.messages[0].text, QStringLiteral("请您 选择要删除的记帐信息！"));
        QCOMPARE(int(unselected.messages[0].icon), int(ui::Icon::Warning));
    }
};

QTEST_MAIN(PostingChangeTest)
#include "test_posting_change.moc"
