/*
 * Builds cached benchmark account sets. make() names a file from the set's name, entry count, user
 * count and kVersion, and builds the file only when none exists. generate() creates a fresh
 * account set under a per-process part name, fills it through a raw SQLCipher handle in one
 * transaction, then renames it into place. Generator holds the prepared inserts, the seeded Random
 * and the running balance of each (user, row). Every addUser call must come before addEntries, and
 * finish last: entries pick from the Books that addUser appended, and finish writes back what they
 * accumulated. The copy without indexes is derived from the indexed file the same way.
 */
#include "BenchSet.h"

#include "../tests/posting/PostingFixture.h"

#include "platform/db/Database.h"
#include "posting/PostingRules.h"
#include "startup/AccountSet.h"
#include "startup/AccountSetIndexes.h"
#include "startup/DatabasePassword.h"

#include <sqlcipher/sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include <map>
#include <stdexcept>
#include <unistd.h>

namespace benchset {

namespace {

// Raised whenever the rows or tables written change, so that stale cached files are
// never reused.
constexpr int kVersion = 7;
// Both bounds are inclusive; addEntries counts the last day too.
const QDate kFirstDay(2015, 1, 1);
const QDate kLastDay(2024, 12, 31);

// ZF_BENCH_DATA_DIR is fixed at compile time; make() creates the folder before anything is written
// there.
QString dataFolder() { return QStringLiteral(ZF_BENCH_DATA_DIR); }

// Every failure in this file surfaces as this exception; place() is then never reached, so the
// target name is not written.
[[noreturn]] void fail(const QString &what) { throw std::runtime_error(what.toStdString()); }

// A small deterministic generator (splitmix64): the same set on every machine.
class Random {
public:
    // Generator passes a fixed seed, so each run draws the same sequence and a rebuilt set matches
    // a cached one.
    explicit Random(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        // The state only ever advances by the same step, so the n-th call returns the same value
        // on every run.
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must be positive; below(3) returns 0, 1 or 2.
    int below(int n) { return int(next() % quint64(n)); }
    // Inclusive at both ends: between(300, 20000) adds 300 to below(19701), giving 300..20000.
    int between(int low, int high) { return low + below(high - low + 1); }
    // True for p draws in a hundred: percent(10) holds when below(100) is 0..9.
    bool percent(int p) { return below(100) < p; }

private:
    quint64 m_state;
};

// One prepared statement on a raw handle; run() binds the values in order,
// steps once and resets.
class Statement {
public:
    // Preparing in the constructor makes a malformed statement throw before any row is inserted.
    Statement(sqlite3 *h, const char *sql) : m_h(h)
    {
        if (sqlite3_prepare_v2(h, sql, -1, &m_st, nullptr) != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(h)));
    }
    ~Statement() { sqlite3_finalize(m_st); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Values bind to ?1, ?2, ... in the order given. An invalid QVariant becomes NULL, Double
    // becomes a real, Int or LongLong becomes an integer, and any other type is bound as its
    // string form.
    void run(std::initializer_list<QVariant> values)
    {
        int i = 0;
        for (const QVariant &v : values) {
            ++i;
            if (!v.isValid()) {
                sqlite3_bind_null(m_st, i);
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(m_st, i, v.toDouble());
            } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
                sqlite3_bind_int64(m_st, i, v.toLongLong());
            } else {
                const QByteArray t = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, since t is destroyed at the end of
                // this branch.
                sqlite3_bind_text(m_st, i, t.constData(), t.size(), SQLITE_TRANSIENT);
            }
        }
        // The step's result is kept before the reset and unbinding, which prepare the statement
        // for its next run() with new values.
        const int rc = sqlite3_step(m_st);
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
        // SQLITE_ROW also counts as success, so a statement that yields rows is accepted after its
        // first step.
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            fail(QString::fromUtf8(sqlite3_errmsg(m_h)));
    }

private:
    sqlite3 *m_h;
    sqlite3_stmt *m_st = nullptr;
};

void exec(sqlite3 *h, const char *sql)
{
    char *err = nullptr;
    // Runs statements that return no rows. SQLite's message on the handle is used when err was not
    // filled.
    if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // The text is copied out before sqlite3_free releases err.
        const QString text = QString::fromUtf8(err ? err : sqlite3_errmsg(h));
        sqlite3_free(err);
        fail(text);
    }
}

using fixture::Bank;
using fixture::Node;

// One user's categories, grouped by the leaves an entry may be posted to.
struct Books {
    // The id that the categories, banks and entries are written under.
    qlonglong user = 0;
    Node breakfast, lunch, dinner; // the meals, posted to most days
    // The leaves that each kind of posting picks from at random; profit and loss hold one leaf per
    // investment.
    QList<Node> expense, income, lend, back, borrow, repay, increase, decrease, profit, loss;
    QList<Bank> banks;
};

// The row ids of the balance rows that entries move.
constexpr qlonglong kCashRow = 0;
// Each kind's balance row has the same id as its top-level category in top(); finish() writes
// these rows back to qcjz by id.
const std::map<QString, qlonglong> kCategoryRows = {
    {posting::kReceivable, 6}, {posting::kPayable, 5}, {posting::kInvestment, 1}, {posting::kInvestmentIncome, 3}};

class Generator {
public:
    explicit Generator(sqlite3 *h)
        : m_h(h),
          m_category(h, "insert into project_IDtable(sub_id,parentid,project_name,tag,userid) values(?,?,?,?,?)"),
          m_entry(h, "insert into InAndOut(num,cw_date,inorout,parentid,subid,je,bz,userid,glyh,glyh_dir) "
                     "values(?,?,?,?,?,?,?,?,?,?)"),
          m_counter(h, "insert into InAndOut(num,cw_date,inorout,parentid,subid,je,bz,userid,systembz,ifvisible,"
                       "glJLID) values(?,?,?,?,?,?,?,?,?,0,?)"),
          m_random(20150101)
    {
        // Category ids continue from the maxid the fresh set records for project_IDtable; finish()
        // writes the last id back.
        m_nextCategoryId = scalar("select maxid from Aid where tablename='project_IDtable'");
    }

    void addUser(qlonglong user, const QString &passwordHash)
    {
        // Gives the user a login, every menu right, and the opening-balance rows and top-level
        // categories copied from qcjz_base; then it builds the category tree, banks and opening
        // balances.
        const QString name = QStringLiteral("成员%1").arg(user);
        Statement(m_h, "insert into user1(id,username1,password1) values(?,?,?)").run({user, name, passwordHash});
        Statement(m_h, "insert into user_power(username1,power) select ?,m_name from menu_bak").run({name});
        Statement(m_h, "insert into qcjz(id,project,userid) select sub_id,project_name,? from qcjz_base "
                       "where blnqcjz=1")
            .run({user});
        Statement(m_h, "insert into project_IDtable(sub_id,parentid,project_name,tag,order1,userid) "
                       "select sub_id,0,project_name,tag,order1,? from qcjz_base where sub_id>0")
            .run({user});
        Books k;
        k.user = user;
        // The meals hang two levels down; the rest of 支出 six levels counted
        // from the top-level category down to the leaves.
        const Node food = addCategory(k, top(posting::kExpense), QStringLiteral("餐饮"));
        k.breakfast = addCategory(k, food, QStringLiteral("早餐"));
        k.lunch = addCategory(k, food, QStringLiteral("午餐"));
        k.dinner = addCategory(k, food, QStringLiteral("晚餐"));
        // {6,3,2,2,2} gives 6*3*2*2*2 = 144 expense leaves five levels below 支出; income's
        // {3,2,2,2,2} gives 48.
        addTree(k, top(posting::kExpense), {6, 3, 2, 2, 2}, QStringLiteral("支出"), k.expense);
        addTree(k, top(posting::kIncome), {3, 2, 2, 2, 2}, QStringLiteral("收入"), k.income);
        for (int i = 1; i <= 4; ++i) {
            // Each of the four borrowers gets two children tagged with their own names; those
            // leaves feed the Lend and Back postings.
            const auto p = addWithChildren(k, top(posting::kReceivable), QStringLiteral("借款人%1").arg(i),
                                           QStringLiteral("借出"), QStringLiteral("归还我方"));
            k.lend << p.first;
            k.back << p.second;
        }
        for (int i = 1; i <= 3; ++i) {
            const auto p = addWithChildren(k, top(posting::kPayable), QStringLiteral("出借人%1").arg(i),
                                           QStringLiteral("借入"), QStringLiteral("归还对方"));
            k.borrow << p.first;
            k.repay << p.second;
        }
        const QStringList investments = {QStringLiteral("基金"), QStringLiteral("股票"), QStringLiteral("理财")};
        for (const QString &inv : investments) {
            const auto p = addWithChildren(k, top(posting::kInvestment), inv, QStringLiteral("增加投资"),
                                           QStringLiteral("减少投资"));
            k.increase << p.first;
            k.decrease << p.second;
            // The twin under 投资收益 names the investment by its id in its tag.
            const Node twin = addCategory(k, top(posting::kInvestmentIncome), inv, QString::number(p.first.parentId));
            k.profit << addCategory(k, twin, QStringLiteral("盈利"), QStringLiteral("盈利"));
            k.loss << addCategory(k, twin, QStringLiteral("亏损"), QStringLiteral("亏损"));
        }
        const QStringList banks = {QStringLiteral("工商银行"), QStringLiteral("建设银行"), QStringLiteral("招商银行")};
        // Opening amounts by bank index. Each is written as both qcje and jcje and seeded into
        // m_balance, so later movements start from it.
        const double openings[] = {10000.0, 5000.5, 2000.0};
        Statement myyh(m_h, "insert into myyh(id,mc,zh,bz,userid) values(?,?,'','',?)");
        Statement qcjz(m_h, "insert into qcjz(id,project,qcje,jcje,userid) values(?,?,?,?,?)");
        for (int i = 0; i < banks.size(); ++i) {
            Bank b;
            const Node node = addCategory(k, top(posting::kBank), banks[i]);
            b.id = node.id;
            b.name = banks[i];
            myyh.run({b.id, b.name, user});
            qcjz.run({b.id, b.name, openings[i], openings[i], user});
            b.deposit = addCategory(k, node, posting::kDepositWord, posting::kDepositWord);
            b.withdrawal = addCategory(k, node, posting::kWithdrawalWord, posting::kWithdrawalWord);
            k.banks << b;
            // Keyed by the bank's category id, which is also its myyh and qcjz id.
            m_balance[{user, b.id}] = openings[i];
        }
        // Cash uses row id 0 (kCashRow). It starts at 3000, and its balance entry is seeded to
        // match.
        Statement(m_h, "update qcjz set qcje=?, jcje=? where id=0 and userid=?").run({3000.0, 3000.0, user});
        m_balance[{user, kCashRow}] = 3000.0;
        // The category rows start at zero, so finish() writes them even when no entry moved them.
        for (const auto &[kind, row] : kCategoryRows)
            m_balance[{user, row}] = 0.0;
        // m_books keeps the order of addUser calls, which addEntries uses to deal entries to users
        // in turn.
        m_books << k;
    }

    // Posts count entries, spread evenly over the ten years and over the
    // users. Each user's first entries go once through every kind of
    // posting; after them the kinds come at random in a household's mix.
    void addEntries(int count)
    {
        // Days counted inclusively: 2015-01-01..2024-12-31 is 3,653 days.
        const qint64 days = kFirstDay.daysTo(kLastDay) + 1;
        // Entry numbers continue from the set's counter, and each counter-entry also consumes one;
        // the last number is written back after the loop.
        qlonglong num = scalar("select maxid from Aid where tablename='inandout'");
        // make() rejects fewer than one user, so the modulo below always has a divisor.
        const int users = int(m_books.size());
        for (int i = 0; i < count; ++i) {
            Books &k = m_books[i % users];
            // Entry i falls on day i*days/count, computed in 64 bits and rounded down, so dates
            // never decrease with i. 100,000 entries over 3,653 days put about 27 on each day.
            const QString day = kFirstDay.addDays(qint64(i) * days / count).toString(QStringLiteral("yyyy-MM-dd"));
            // i / users is the entry's index within its user, so each user's first 15 entries take
            // the kinds in enum order. When count is at least 15 per user, every kind is posted at
            // least once.
            post(k, day, num, i / users < kKindCount ? Kind(i / users) : randomKind());
        }
        Statement(m_h, "update Aid set maxid=? where tablename='inandout'").run({num});
    }

    // Writes the running balances and the category counter.
    void finish()
    {
        // Every tracked balance, whether cash, bank or category row, becomes its qcjz row's jcje.
        Statement jcje(m_h, "update qcjz set jcje=? where id=? and userid=?");
        for (const auto &[key, value] : m_balance)
            jcje.run({value, key.second, key.first});
        Statement(m_h, "update Aid set maxid=? where tablename='project_IDtable'").run({m_nextCategoryId});
        // The user counter ends as the largest user id added, and at least 1.
        qlonglong lastUser = 1;
        for (const Books &k : m_books)
            lastUser = qMax(lastUser, k.user);
        Statement(m_h, "update Aid set maxid=? where tablename='user1'").run({lastUser});
    }

private:
    qlonglong scalar(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_h, sql, -1, &st, nullptr) != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(m_h)));
        qlonglong v = 0;
        if (sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    }

    Node top(const QString &kind)
    {
        // Fixed ids of the seven top-level categories. at() throws for a kind outside this map.
        static const std::map<QString, qlonglong> ids = {{posting::kIncome, 2},     {posting::kExpense, 7},
                                                         {posting::kBank, 4},       {posting::kReceivable, 6},
                                                         {posting::kPayable, 5},    {posting::kInvestment, 1},
                                                         {posting::kInvestmentIncome, 3}};
        return Node{ids.at(kind), kind, QString(), 0, QString(), kind};
    }

    Node addCategory(const Books &k, const Node &parent, const QString &name, const QString &tag = QString())
    {
        Node n;
        // Pre-increment: the first category gets the counter's starting value plus one.
        n.id = ++m_nextCategoryId;
        n.text = name;
        n.tag = tag;
        n.parentId = parent.id;
        n.parentText = parent.text;
        // Every descendant inherits its top-level category's kind, which later selects the posting
        // rule.
        n.kind = parent.kind;
        // A null tag is stored as NULL, while an empty non-null tag is stored as text.
        m_category.run({n.id, parent.id, name, tag.isNull() ? QVariant() : QVariant(tag), k.user});
        return n;
    }

    QPair<Node, Node> addWithChildren(const Books &k, const Node &topNode, const QString &name, const QString &first,
                                      const QString &second)
    {
        const Node node = addCategory(k, topNode, name);
        // A braced initialiser evaluates left to right, so first always gets the smaller id. Both
        // children are tagged with their own names.
        return {addCategory(k, node, first, first), addCategory(k, node, second, second)};
    }

    void addTree(const Books &k, const Node &parent, QList<int> branching, const QString &word, QList<Node> &leaves)
    {
        // A node reached with no counts left is a leaf and joins the output list.
        if (branching.isEmpty()) {
            leaves << parent;
            return;
        }
        static const QString levels[] = {QStringLiteral("类"), QStringLiteral("组"), QStringLiteral("项"),
                                         QStringLiteral("目"), QStringLiteral("细目")};
        // Depth from the remaining counts: five left gives level 0, one left gives level 4.
        // branching may hold at most five counts.
        const int level = 5 - branching.size();
        // Removing the first count from this by-value copy means each recursion receives the list
        // one level shorter.
        const int n = branching.takeFirst();
        for (int i = 0; i < n; ++i) {
            const Node child =
                addCategory(k, parent, word + levels[level] + QString::number(++m_nameCounter));
            addTree(k, child, branching, word, leaves);
        }
    }

    // nodes must not be empty.
    const Node &pick(const QList<Node> &nodes) { return nodes[m_random.below(nodes.size())]; }

    // The kinds of posting, and how many of a thousand entries are of each:
    // nine in ten are spending, a third of them the day's meals, so that
    // 午餐 gathers several thousand entries over ten years and 支出 some
    // 45,000 of a user's 50,000.
    enum Kind { Lunch, Dinner, Breakfast, Expense, Income, Deposit, Withdrawal, Lend, Back, Borrow, Repay,
                Increase, Decrease, Profit, Loss, kKindCount };
    // The weights add up to 1000, so randomKind's final fallback is never reached. Lunch's 150 per
    // mille of 50,000 entries is 7,500.
    static constexpr int kPerMille[kKindCount] = {150, 100, 80, 570, 45, 13, 12, 4, 4, 3, 3, 6, 4, 3, 3};

    Kind randomKind()
    {
        // Walks the cumulative weights: r = 260 passes Lunch (150) leaving 110, passes Dinner
        // (100) leaving 10, and stops at Breakfast because 10 < 80.
        int r = m_random.below(1000);
        for (int kind = 0; kind < kKindCount; ++kind) {
            if (r < kPerMille[kind])
                return Kind(kind);
            r -= kPerMille[kind];
        }
        return Expense;
    }

    // One entry with its balance movements, in the order the posting engine
    // makes them, so the running balances come out bit for bit the same.
    void post(Books &k, const QString &day, qlonglong &num, Kind kind)
    {
        // Two of the ten remarks are empty, so about a fifth of entries have no remark.
        static const QStringList remarks = {QString(QLatin1String("")), QString(QLatin1String("")),
                                            QStringLiteral("超市"), QStringLiteral("网购"), QStringLiteral("早餐"),
                                            QStringLiteral("加油"), QStringLiteral("水电"), QStringLiteral("话费"),
                                            QStringLiteral("红包"), QStringLiteral("奖金")};
        Node leaf;
        // Defaults for the kinds the switch leaves alone: a link to a bank half the time, and
        // amounts of 100.00..5000.00.
        int linkPercent = 50;
        int lowCents = 10000, highCents = 500000;
        const Bank *ownBank = nullptr;
        switch (kind) {
        case Lunch:
        case Dinner:
        case Breakfast:
            leaf = kind == Lunch ? k.lunch : kind == Dinner ? k.dinner : k.breakfast;
            linkPercent = 10;
            lowCents = 300;
            highCents = 20000;
            break;
        case Expense:
            leaf = pick(k.expense);
            linkPercent = 25;
            lowCents = 100;
            highCents = 50000;
            break;
        case Income:
            leaf = pick(k.income);
            linkPercent = 40;
            lowCents = 10000;
            highCents = 2000000;
            break;
        case Deposit:
        case Withdrawal:
            // ownBank stays null for every kind except Deposit and Withdrawal.
            ownBank = &k.banks[m_random.below(k.banks.size())];
            leaf = kind == Deposit ? ownBank->deposit : ownBank->withdrawal;
            linkPercent = 30;
            break;
        case Lend:
            leaf = pick(k.lend);
            break;
        case Back:
            leaf = pick(k.back);
            break;
        case Borrow:
            leaf = pick(k.borrow);
            break;
        case Repay:
            leaf = pick(k.repay);
            break;
        case Increase:
            leaf = pick(k.increase);
            break;
        case Decrease:
            leaf = pick(k.decrease);
            break;
        case Profit:
        case Loss:
            leaf = pick(kind == Profit ? k.profit : k.loss);
            lowCents = 100;
            highCents = 100000;
            break;
        case kKindCount:
            fail(QStringLiteral("no such kind of posting"));
        }
        // The rule is looked up by kind, text and tag, so the tags given in addUser decide which
        // rule applies.
        const posting::PostingRule *rule = posting::FindPostingRule(leaf.kind, leaf.text, leaf.tag);
        if (!rule)
            fail(QStringLiteral("no posting rule for ") + leaf.text);
        const Bank *link = nullptr;
        // With a link, the money moves through that bank and a hidden counter-entry is written;
        // without one, it moves through cash.
        if (m_random.percent(linkPercent)) {
            link = &k.banks[m_random.below(k.banks.size())];
            if (link == ownBank) // a transfer goes to another bank
                link = &k.banks[(m_random.below(k.banks.size() - 1) + 1 + (link - k.banks.data())) % k.banks.size()];
        }
        // Drawn in whole cents and then divided, so 12345 becomes 123.45.
        const int cents = m_random.between(lowCents, highCents);
        const double amount = cents / 100.0;
        const QString remark = remarks[m_random.below(remarks.size())];
        // A direction is written only with a link, following the rule's money sign.
        const QString direction =
            link ? (rule->moneySign > 0 ? QStringLiteral("+") : QStringLiteral("-")) : QString(QLatin1String(""));

        // The counter-entry, if any, takes the next number and points back to this one through
        // glJLID.
        const qlonglong entry = ++num;
        m_entry.run({entry, day, leaf.kind, leaf.parentId, leaf.id, amount, remark, k.user,
                     link ? link->name : QString(QLatin1String("")), direction});
        const double category = rule->categorySign * amount;
        // When the rule says so, the category row moves before the money. categoryByIdOnSave sends
        // the movement to row 3 instead of the kind's row.
        if (rule->categorySign != 0 && rule->categoryFirst())
            move(k.user, rule->categoryByIdOnSave ? 3 : kCategoryRows.at(rule->categoryRow), category);
        if (link) {
            move(k.user, link->id, rule->moneySign * amount);
            // The rule's counterWord chooses whether the counter-entry goes under the linked
            // bank's deposit or withdrawal child.
            const Node &child = rule->counterWord == posting::kDepositWord ? link->deposit : link->withdrawal;
            m_counter.run({++num, day, posting::kBank, link->id, child.id, amount, remark, k.user,
                           rule->saveSystemRemark(leaf.text, leaf.parentText.trimmed()), entry});
        } else {
            move(k.user, kCashRow, rule->moneySign * amount);
        }
        // ownBank is non-null only for Deposit and Withdrawal entries.
        if (rule->categoryIsOwnBank)
            move(k.user, ownBank->id, category);
    }

    // As the posting engine moves a balance: by whole cents, in decimal.
    void move(qlonglong user, qlonglong row, double amount)
    {
        // operator[] creates a missing balance at 0.0, so a row that addUser did not seed starts
        // from zero.
        double &v = m_balance[{user, row}];
        v = posting::MovedBalance(v, posting::RoundCents(amount));
    }

    sqlite3 *m_h;
    Statement m_category;
    Statement m_entry;
    Statement m_counter;
    Random m_random;
    qlonglong m_nextCategoryId = 0;
    int m_nameCounter = 0;
    QList<Books> m_books;
    // Keyed by (user id, qcjz row id).
    std::map<std::pair<qlonglong, qlonglong>, double> m_balance;
};

struct RawHandle {
    sqlite3 *h;
    // Holds a raw handle for one scope and closes it on exit, including when a failure throws.
    explicit RawHandle(const QString &path) : h(db::openRawHandle(path, DatabasePassword())) {}
    ~RawHandle() { sqlite3_close_v2(h); }
};

QString partFile(const QString &target)
{
    // The process id in the name keeps programs that build the same set at once from writing one
    // file.
    return target + QStringLiteral(".%1.part").arg(::getpid());
}

// Moves a finished file into place; another program may have made the same
// file meanwhile, which is as good.
void place(const QString &part, const QString &target)
{
    // The pool's connection to part is closed first, so the file moves with no handle open on it.
    db::pool::closeFile(part);
    // When rename fails, the part is removed, and it is an error only if no other program has
    // placed the target meanwhile.
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(part);
        if (!QFileInfo::exists(target))
            fail(QStringLiteral("cannot write ") + target);
    }
}

void generate(const QString &target, int entries, int users)
{
    const QString part = partFile(target);
    QFile::remove(part);
    // The application creates the schema and base rows; the bench rows are then written over a raw
    // handle.
    CreateFreshAccountSet(part, DatabasePassword());
    db::pool::closeFile(part);
    {
        RawHandle raw(part);
        // synchronous=OFF and a single transaction speed up the bulk insert. An interrupted build
        // leaves only a part file behind.
        exec(raw.h, "PRAGMA synchronous=OFF;");
        exec(raw.h, "BEGIN;");
        Generator g(raw.h);
        const QString hash = HashUserPassword(QStringLiteral("1"));
        for (int u = 0; u < users; ++u)
            g.addUser(2 + u, hash);
        g.addEntries(entries);
        g.finish();
        exec(raw.h, "COMMIT;");
    }
    // The raw handle closed at the block's end, so the file is complete before it is renamed.
    place(part, target);
}

// A copy of source without the added indexes and without planner statistics.
void copyWithoutIndexes(const QString &source, const QString &target)
{
    const QString part = partFile(target);
    QFile::remove(part);
    if (!QFile::copy(source, part))
        fail(QStringLiteral("cannot copy ") + source);
    {
        RawHandle raw(part);
        for (const QString &name : AddedIndexNames())
            exec(raw.h, QStringLiteral("DROP INDEX IF EXISTS %1;").arg(name).toUtf8().constData());
        // Dropping sqlite_stat1 removes the planner statistics, and VACUUM then rewrites the file
        // without the freed pages.
        exec(raw.h, "DROP TABLE IF EXISTS sqlite_stat1;");
        exec(raw.h, "VACUUM;");
    }
    place(part, target);
}

} // namespace

Info make(const QString &name, int entries, int users, bool withIndexes)
{
    // Zero entries are allowed, but a set needs at least one user.
    if (entries < 0 || users < 1)
        fail(QStringLiteral("a set needs at least one user"));
    QDir().mkpath(dataFolder());
    // For example standard-100000x2-v7: changing any of these values gives a new file instead of
    // reusing an old one.
    const QString base = QStringLiteral("%1/%2-%3x%4-v%5").arg(dataFolder(), name).arg(entries).arg(users).arg(kVersion);
    const QString indexed = base + QStringLiteral(".dll");
    // The indexed set is made first even when only the unindexed copy is wanted, since that copy
    // is derived from it.
    if (!QFileInfo::exists(indexed))
        generate(indexed, entries, users);
    Info info;
    info.path = indexed;
    if (!withIndexes) {
        info.path = base + QStringLiteral("-noindex.dll");
        if (!QFileInfo::exists(info.path))
            copyWithoutIndexes(indexed, info.path);
    }
    for (int u = 0; u < users; ++u)
        info.userIds << 2 + u;
    info.entries = entries;
    return info;
}

// Two users, ids 2 and 3.
Info standard(bool withIndexes) { return make(QStringLiteral("standard"), 100000, 2, withIndexes); }

} // namespace benchset
