/*
 * Builds two users' books for the statistics tests, with every entry posted through the posting
 * engine so that its counter-entries are the engine's own. Books first creates the users,
 * categories and banks with a fixture::Builder, keeping their Node and Bank handles in WangMing
 * and ZhaoLi so tests can name them. It then logs in as user 2 and posts each entry with postOn. A
 * Books either owns a temporary program folder or works in one the caller keeps, and open gives a
 * new connection on that folder's account set.
 */
#pragma once
// Two users' books posted through the posting engine (real counter-entries),
// for the statistics tests.
//
// 王明 (user 2): 收入>薪水; 支出>饮食>早餐, 支出>房租; banks 招行 and
// 交通 银行; 应收帐款>小王; 应付帐款>老李; 投资>债券 with its twin under
// 投资收益. 赵丽 (user 3): 收入>工资, 支出>餐饮, bank 工行, 应收帐款>小张.

#include "../posting/PostingFixture.h"
#include "TestSupport.h"
#include "posting/PostingEngine.h"
#include "startup/LoginState.h"

#include <QDate>
#include <memory>

namespace statfix {

using fixture::Bank;
using fixture::Node;

// Handles of user 2's categories and banks, filled by Books::build; each counterpart (小王, 老李, 债券
// and its twin) comes with the two leaves posted under it.
struct WangMing {
    Node salary, breakfast, food, rent;
    Bank zhaohang, jiaotong;
    Node person, lend, back;      // 小王
    Node creditor, borrow, repay; // 老李
    Node bond, add, reduce;       // 债券
    Node twin, gain, loss;        // its twin under 投资收益
};

struct ZhaoLi {
    Node wage, meal;
    Bank bank;
    Node person, lend, back;
};

// Builds the entry with fixture::entryFor, passing bank and deposit through, replaces its date and
// posts it as the given user with fixture::yes handed to AddEntry. Any status but Ok ends the
// whole test run with qFatal, so no test ever checks figures from half-posted books.
inline void postOn(qlonglong user, const Node &leaf, const QString &amount, const QDate &day,
                   const Bank *bank = nullptr, bool deposit = false)
{
    posting::NewEntry e = fixture::entryFor(leaf, amount, bank, deposit);
    e.date = day;
    const posting::Outcome o = posting::PostingEngine(QString::number(user)).AddEntry(e, fixture::yes);
    if (o.status != posting::Status::Ok)
        qFatal("could not post %s on %s", qPrintable(amount), qPrintable(leaf.text));
}

// owned is set only by the default constructor; otherwise folder points at the caller's folder,
// which must outlive this Books.
class Books {
public:
    // In a program folder of its own.
    Books() : owned(std::make_unique<TempProgramFolder>()), folder(owned.get()) { build(); }
    // In the account set of a program folder the caller keeps.
    explicit Books(TempProgramFolder &in) : folder(&in) { build(); }

    // Each call opens its own connection with DatabasePassword and hands it back by value; the
    // caller decides when to close it.
    db::Connection open() const
    {
        db::Connection c;
        c.open(folder->accountSetPath(), DatabasePassword());
        return c;
    }

    std::unique_ptr<TempProgramFolder> owned;
    TempProgramFolder *folder = nullptr;
    WangMing w;
    ZhaoLi z;

private:
    void build()
    {
        {
            // The Builder lives only in this inner scope, so it is gone before the login and the
            // posting below begin.
            fixture::Builder b(folder->accountSetPath());
            b.addUser(2, QStringLiteral("王明"));
            b.addUser(3, QStringLiteral("赵丽"));
            const Node income = b.top(QStringLiteral("收入"));
            const Node expense = b.top(QStringLiteral("支出"));
            w.salary = b.addCategory(2, income, QStringLiteral("薪水"));
            w.food = b.addCategory(2, expense, QStringLiteral("饮食"));
            w.breakfast = b.addCategory(2, w.food, QStringLiteral("早餐"));
            w.rent = b.addCategory(2, expense, QStringLiteral("房租"));
            w.zhaohang = b.addBank(2, QStringLiteral("招行"), 5000);
            w.jiaotong = b.addBank(2, QStringLiteral("交通 银行"), 0);
            w.person = b.addCategory(2, b.top(QStringLiteral("应收帐款")), QStringLiteral("小王"));
            w.lend = b.addCategory(2, w.person, QStringLiteral("借出"), QStringLiteral("借出"));
            w.back = b.addCategory(2, w.person, QStringLiteral("归还我方"), QStringLiteral("归还我方"));
            w.creditor = b.addCategory(2, b.top(QStringLiteral("应付帐款")), QStringLiteral("老李"));
            w.borrow = b.addCategory(2, w.creditor, QStringLiteral("借入"), QStringLiteral("借入"));
            w.repay = b.addCategory(2, w.creditor, QStringLiteral("归还对方"), QStringLiteral("归还对方"));
            w.bond = b.addCategory(2, b.top(QStringLiteral("投资")), QStringLiteral("债券"));
            w.add = b.addCategory(2, w.bond, QStringLiteral("增加投资"), QStringLiteral("增加投资"));
            w.reduce = b.addCategory(2, w.bond, QStringLiteral("减少投资"), QStringLiteral("减少投资"));
            // The twin under 投资收益 carries the bond's id as text in its last argument; that is what
            // ties it to 债券.
            w.twin = b.addCategory(2, b.top(QStringLiteral("投资收益")), QStringLiteral("债券"),
                                   QString::number(w.bond.id));
            w.gain = b.addCategory(2, w.twin, QStringLiteral("盈利"), QStringLiteral("盈利"));
            w.loss = b.addCategory(2, w.twin, QStringLiteral("亏损"), QStringLiteral("亏损"));

            z.wage = b.addCategory(3, income, QStringLiteral("工资"));
            z.meal = b.addCategory(3, expense, QStringLiteral("餐饮"));
            z.bank = b.addBank(3, QStringLiteral("工行"), 100);
            z.person = b.addCategory(3, b.top(QStringLiteral("应收帐款")), QStringLiteral("小张"));
            z.lend = b.addCategory(3, z.person, QStringLiteral("借出"), QStringLiteral("借出"));
            z.back = b.addCategory(3, z.person, QStringLiteral("归还我方"), QStringLiteral("归还我方"));
        }
        folder->loginAs(QStringLiteral("2"), QStringLiteral("王明"));
        // Every post but the last of user 2 falls in November 2023; the breakfast of 2023-10-20
        // lies outside it, so a November period must leave out its 7.
        const QDate d1(2023, 11, 1), d3(2023, 11, 3), d8(2023, 11, 8), d15(2023, 11, 15);
        postOn(2, w.salary, QStringLiteral("8000"), d1);
        // Two equal posts of 2.346 on the same day add up to 4.692, a sum with three decimals.
        postOn(2, w.breakfast, QStringLiteral("2.346"), d1);
        postOn(2, w.breakfast, QStringLiteral("2.346"), d1);
        // Rent is paid from 招行 (deposit false), while the 归还我方 of 300 below goes into 招行 (deposit
        // true).
        postOn(2, w.rent, QStringLiteral("1500"), d3, &w.zhaohang, false);
        postOn(2, w.lend, QStringLiteral("800"), d3);
        postOn(2, w.back, QStringLiteral("300"), d3, &w.zhaohang, true);
        postOn(2, w.borrow, QStringLiteral("1000"), d8);
        postOn(2, w.repay, QStringLiteral("400"), d8);
        postOn(2, w.add, QStringLiteral("600"), d8);
        postOn(2, w.reduce, QStringLiteral("150"), d8);
        postOn(2, w.gain, QStringLiteral("35.5"), d8);
        postOn(2, w.loss, QStringLiteral("10.25"), d8);
        // This posts straight on the deposit leaf of 交通 银行, whose opening figure was 0.
        postOn(2, w.jiaotong.deposit, QStringLiteral("200"), d15);
        postOn(2, w.breakfast, QStringLiteral("7"), QDate(2023, 10, 20));

        // 赵丽's four entries share the November dates with 王明's, so a result that mixes the users
        // shows up as wrong totals.
        postOn(3, z.wage, QStringLiteral("3000"), d1);
        postOn(3, z.meal, QStringLiteral("50"), d3, &z.bank, false);
        postOn(3, z.lend, QStringLiteral("90"), d8);
        postOn(3, z.meal, QStringLiteral("12.5"), d15);
    }
};

} // namespace statfix
