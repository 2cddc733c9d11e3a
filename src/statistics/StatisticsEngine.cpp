#include "statistics/StatisticsEngine.h"

#include "platform/db/Cents.h"
#include "platform/db/Database.h"
#include "platform/db/ForwardReader.h"
#include "posting/PostingRules.h"
#include "startup/AccountSetSums.h"
#include "statistics/DayTexts.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <functional>

namespace stats {

namespace {

using posting::kBank;
using posting::kDepositWord;
using posting::kExpense;
using posting::kIncome;
using posting::kInvestment;
using posting::kInvestmentIncome;
using posting::kPayable;
using posting::kReceivable;
using posting::kWithdrawalWord;

// Every figure of the statistics is a sum of amounts each rounded to whole
// cents first, read as the record list reads them (a text an older writer
// left, "1.005元", by the number it begins with), so a parent's figure is the
// sum of its children's and every window shows the same figure as the record
// list. Every term is a whole number, so the sum is exact; a figure beyond
// whole cents' range is carried as the record list carries it (CentsTotal).
const QString kCentsSum = QStringLiteral("cents_sum(amount_cents(je))");

using Figure = db::CentsTotal;

// A figure in cents read back from a statement (0 for null).
Figure figureOf(const QVariant &cents) { return Figure::ofEngineCents(cents); }

// A figure as the "0.00" text.
QString fixedText(const Figure &figure) { return figure.fixedText(); }

QString spaces(int level) { return QString(4 * (level - 1), QLatin1Char(' ')); }

QVariant dayParam(const QDate &d) { return DayText(d); }

// The user's category tree, children in id order (top level by order1).
struct Tree {
    struct Node {
        qlonglong id = 0;
        qlonglong parent = 0;
        QString name;
        QString tag;
        qlonglong order = 0;
    };
    QHash<qlonglong, Node> nodes;
    QHash<qlonglong, QList<qlonglong>> children;

    const QList<qlonglong> &childrenOf(qlonglong id) const
    {
        static const QList<qlonglong> none;
        auto it = children.constFind(id);
        return it == children.constEnd() ? none : it.value();
    }
    bool hasChildren(qlonglong id) const { return !childrenOf(id).isEmpty(); }
};

Tree loadTree(db::Connection &conn, qlonglong user)
{
    Tree t;
    const db::Recordset rs = conn.query(
        QStringLiteral("select sub_id,parentid,project_name,tag,order1 from project_IDtable where userid=? "
                       "order by sub_id"),
        {user});
    for (const QVariantList &r : rs.rows()) {
        Tree::Node n;
        n.id = r.value(0).toLongLong();
        n.parent = r.value(1).toLongLong();
        n.name = r.value(2).toString();
        n.tag = r.value(3).toString();
        n.order = r.value(4).toLongLong();
        if (t.nodes.contains(n.id))
            continue;
        t.nodes.insert(n.id, n);
        t.children[n.parent].append(n.id);
    }
    QList<qlonglong> &top = t.children[0];
    std::stable_sort(top.begin(), top.end(), [&t](qlonglong a, qlonglong b) {
        return t.nodes.value(a).order < t.nodes.value(b).order;
    });
    return t;
}

// Sums of the period's entries grouped by kind, parent and category.
struct Sums {
    struct Group {
        QString kind;
        qlonglong parent = 0;
        qlonglong sub = 0;
        Figure cents;
    };
    QList<Group> groups;
    QHash<qlonglong, Figure> bySub;
    QHash<qlonglong, Figure> byParent;
};

Sums loadSums(db::Connection &conn, qlonglong user, const QDate &from, const QDate &to)
{
    Sums s;
    const db::Recordset rs = conn.query(
        QStringLiteral("select inorout,parentid,subid,") + kCentsSum +
            QStringLiteral(" from inandout where userid=? and cw_date>=? and cw_date<=? "
                           "group by inorout,parentid,subid"),
        {user, dayParam(from), dayParam(to)});
    for (const QVariantList &r : rs.rows()) {
        Sums::Group g{r.value(0).toString(), r.value(1).toLongLong(), r.value(2).toLongLong(),
                      figureOf(r.value(3))};
        s.groups << g;
        s.bySub[g.sub] += g.cents;
        s.byParent[g.parent] += g.cents;
    }
    return s;
}

// The sums of one user's entries by month, kind and category, each amount
// rounded to cents, in cents. A group counts towards the columns of its
// kind, of its category, or both.
struct MonthGroup {
    QString ym; // yyyy-MM
    QString kind;
    qlonglong sub = 0;
    Figure cents;
    bool forKind = true;
    bool forCategory = true;
};

// The groups of the entries from day from to day to; given months
// ('yyyy-mm'), of those months alone.
void appendEntryGroups(QList<MonthGroup> &out, db::Connection &conn, qlonglong user, const QString &from,
                       const QString &to, const QStringList &months = {})
{
    db::Params params{user, from, to};
    QString only;
    if (!months.isEmpty()) {
        QStringList marks;
        for (const QString &ym : months) {
            marks << QStringLiteral("?");
            params << ym;
        }
        only = QStringLiteral(" and substr(cw_date,1,7) in (%1)").arg(marks.join(QLatin1Char(',')));
    }
    const db::Recordset rs = conn.query(
        QStringLiteral("select substr(cw_date,1,7),inorout,subid,") + kCentsSum +
            QStringLiteral(" from inandout where userid=? and cw_date>=? and cw_date<=?") + only +
            QStringLiteral(" group by substr(cw_date,1,7),inorout,subid"),
        params);
    for (const QVariantList &r : rs.rows())
        out << MonthGroup{r.value(0).toString(), r.value(1).toString(), r.value(2).toLongLong(),
                          figureOf(r.value(3)), true, true};
}

// From the monthly sums table where the set has it: each month's total per
// kind, and the groups of the given categories (those with a column of their
// own), both in whole cents as the table holds them; a month with an amount
// that is not a whole number of cents is summed from its entries, with the
// rounding of the statistics. So is a month whose sums left whole cents'
// range (a group the engine could only keep as a real, or a kind's total
// past the range): its figure is then the one its entries give, as the
// record list adds them. Without the table every group is summed from the
// entries.
QList<MonthGroup> monthGroups(db::Connection &conn, qlonglong user, int fromYear, int toYear,
                              const QList<qlonglong> &categories)
{
    const QString first = QStringLiteral("%1-01").arg(fromYear, 4, 10, QLatin1Char('0'));
    const QString last = QStringLiteral("%1-12").arg(toYear, 4, 10, QLatin1Char('0'));
    QList<MonthGroup> out;
    if (!HasMonthSums(conn)) {
        appendEntryGroups(out, conn, user, first + QStringLiteral("-01"), last + QStringLiteral("-31"));
        return out;
    }
    QSet<QString> oddMonths;
    // The kinds' totals follow the table's key order, so they need no sort.
    // Rows are read as they are stepped, without a row of values each.
    {
        db::ForwardReader kinds(
            conn,
            QStringLiteral("select ym,inorout,cents_sum(cents),sum(odd)+sum(typeof(cents)<>'integer') from %1 "
                           "where userid=? and ym>=? and ym<=? group by ym,inorout")
                .arg(MonthSumsTable()),
            {user, first, last});
        while (kinds.next()) {
            const QString ym = kinds.text(0);
            if (kinds.number(3) != 0 || !kinds.isInteger(2))
                oddMonths.insert(ym);
            else
                out << MonthGroup{ym, kinds.text(1), 0, Figure::ofCents(kinds.integer(2)), true, false};
        }
    }
    if (!categories.isEmpty()) {
        QStringList marks;
        db::Params params{user, first, last};
        for (qlonglong id : categories) {
            marks << QStringLiteral("?");
            params << id;
        }
        db::ForwardReader rs(conn,
                             QStringLiteral("select ym,inorout,subid,cents from %1 where userid=? and ym>=? and "
                                            "ym<=? and odd=0 and subid in (%2)")
                                 .arg(MonthSumsTable(), marks.join(QLatin1Char(','))),
                             params);
        while (rs.next())
            out << MonthGroup{rs.text(0), rs.text(1), qlonglong(rs.number(2)), figureOf(rs.value(3)), false, true};
    }
    if (oddMonths.isEmpty())
        return out;
    out.erase(std::remove_if(out.begin(), out.end(), [&](const MonthGroup &g) { return oddMonths.contains(g.ym); }),
              out.end());
    // Every odd month in one grouped statement.
    QStringList months(oddMonths.begin(), oddMonths.end());
    months.sort();
    appendEntryGroups(out, conn, user, months.first() + QStringLiteral("-01"), months.last() + QStringLiteral("-31"),
                      months);
    return out;
}

// One fixed kind of the summary by category.
struct Kind {
    qlonglong id;
    QString name;
    QString first;
    QString second;
};

void addKindSection(QList<SummaryRow> &out, const Tree &tree, const Sums &sums, const Kind &k)
{
    SummaryRow top;
    top.key = QStringLiteral("k%1").arg(k.id);
    top.text = k.name;
    const QList<qlonglong> &persons = tree.childrenOf(k.id);
    if (persons.isEmpty()) {
        top.coloured = false;
        out << top;
        return;
    }
    const QSet<qlonglong> personSet(persons.begin(), persons.end());
    // A sub-kind category: named by the word, directly below a child of the kind.
    auto namedBelow = [&](qlonglong sub, const QString &word) {
        const auto it = tree.nodes.constFind(sub);
        return it != tree.nodes.constEnd() && it->name == word && personSet.contains(it->parent);
    };
    // The kind row finds the first word by tag alone (the bank kind by name
    // below a bank), the second by tag below a child of the kind.
    auto firstOfKind = [&](qlonglong sub) {
        if (k.id == 4)
            return namedBelow(sub, k.first);
        const auto it = tree.nodes.constFind(sub);
        return it != tree.nodes.constEnd() && it->tag == k.first;
    };
    auto secondOfKind = [&](qlonglong sub) {
        if (k.id == 4)
            return namedBelow(sub, k.second);
        const auto it = tree.nodes.constFind(sub);
        return it != tree.nodes.constEnd() && it->tag == k.second && personSet.contains(it->parent);
    };
    Figure t1, t2;
    for (const Sums::Group &g : sums.groups) {
        if (g.kind != k.name)
            continue;
        if (firstOfKind(g.sub))
            t1 += g.cents;
        if (secondOfKind(g.sub))
            t2 += g.cents;
    }
    top.amount = fixedText(t1 - t2);
    out << top;

    for (qlonglong c : persons) {
        SummaryRow row;
        row.key = QStringLiteral("k%1").arg(c);
        row.text = spaces(2) + tree.nodes.value(c).name;
        row.level = 2;
        row.leaf = !tree.hasChildren(c);
        Figure p1, p2;
        for (const Sums::Group &g : sums.groups) {
            if (g.kind != k.name || g.parent != c)
                continue;
            if (namedBelow(g.sub, k.first))
                p1 += g.cents;
            if (namedBelow(g.sub, k.second))
                p2 += g.cents;
        }
        row.amount = spaces(2) + fixedText(p1 - p2);
        out << row;
        for (qlonglong gId : tree.childrenOf(c)) {
            SummaryRow leaf;
            leaf.key = QStringLiteral("k%1").arg(gId);
            leaf.text = spaces(3) + tree.nodes.value(gId).name;
            leaf.level = 3;
            leaf.leaf = true;
            Figure t;
            for (const Sums::Group &g : sums.groups) {
                if (g.kind == k.name && g.sub == gId)
                    t += g.cents;
            }
            leaf.amount = spaces(3) + fixedText(t);
            out << leaf;
        }
    }
}

// A category's total in the ordinary section, in cents: a leaf by its own
// entries, a parent by the entries whose parent is it or lies up to five
// levels below it.
Figure ordinaryTotal(const Tree &tree, const Sums &sums, qlonglong id, bool hasChildren)
{
    if (!hasChildren)
        return sums.bySub.value(id);
    Figure total = sums.byParent.value(id);
    std::function<void(qlonglong, int)> walk = [&](qlonglong parent, int depth) {
        if (depth > 5)
            return;
        for (qlonglong c : tree.childrenOf(parent)) {
            total += sums.byParent.value(c);
            walk(c, depth + 1);
        }
    };
    walk(id, 1);
    return total;
}

void addOrdinaryRows(QList<SummaryRow> &out, const Tree &tree, const Sums &sums, qlonglong id, int level)
{
    const bool hasChildren = level < 6 && tree.hasChildren(id);
    SummaryRow row;
    row.key = QStringLiteral("k%1").arg(id);
    row.text = spaces(level) + tree.nodes.value(id).name;
    row.level = level;
    row.leaf = !hasChildren;
    row.amount = spaces(level) + fixedText(ordinaryTotal(tree, sums, id, hasChildren));
    out << row;
    if (level < 6) {
        for (qlonglong c : tree.childrenOf(id))
            addOrdinaryRows(out, tree, sums, c, level + 1);
    }
}

const Kind kBankSection{4, kBank, kDepositWord, kWithdrawalWord};
const Kind kReceivableSection{6, kReceivable, QStringLiteral("借出"), QStringLiteral("归还我方")};
const Kind kPayableSection{5, kPayable, QStringLiteral("借入"), QStringLiteral("归还对方")};
const Kind kInvestmentSection{1, kInvestment, QStringLiteral("增加投资"), QStringLiteral("减少投资")};
const Kind kIncomeSection{3, kInvestmentIncome, QStringLiteral("盈利"), QStringLiteral("亏损")};

} // namespace

Rgb LevelColour(int level)
{
    static const Rgb colours[] = {{255, 128, 128}, {255, 0, 255}, {128, 0, 128},
                                  {0, 0, 192},     {0, 0, 255},   {128, 128, 255}};
    return colours[std::clamp(level, 1, 6) - 1];
}

QString MonthLabel(int year, int month)
{
    return QStringLiteral("%1%2月").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

StatisticsEngine::StatisticsEngine(db::Connection &conn, qlonglong userId) : m_conn(conn), m_user(userId) {}

QList<SummaryRow> StatisticsEngine::categorySummary(const QDate &from, const QDate &to) const
{
    const Tree tree = loadTree(m_conn, m_user);
    const Sums sums = loadSums(m_conn, m_user, from, to);
    QList<SummaryRow> out;
    addKindSection(out, tree, sums, kBankSection);
    addKindSection(out, tree, sums, kReceivableSection);
    addKindSection(out, tree, sums, kPayableSection);
    for (qlonglong id : tree.childrenOf(0)) {
        const Tree::Node &n = tree.nodes[id];
        if (n.name == kBank || id == 1 || id == 3 || id == 5 || id == 6)
            continue;
        addOrdinaryRows(out, tree, sums, id, 1);
    }
    addKindSection(out, tree, sums, kInvestmentSection);
    addKindSection(out, tree, sums, kIncomeSection);
    return out;
}

QList<DetailRow> StatisticsEngine::categoryDetail(qlonglong categoryId, const QDate &from, const QDate &to) const
{
    // The category row is the user's own: top-level ids are shared by every
    // user, so joining by id alone would repeat each entry once per user.
    const db::Recordset rs = m_conn.query(
        QStringLiteral("select a.cw_date,b.project_name,a.je,a.bz,a.systembz from inandout as a "
                       "join project_IDtable as b on a.subid=b.sub_id and b.userid=a.userid "
                       "where a.userid=? and a.subid=? and a.cw_date>=? and a.cw_date<=? "
                       "order by a.cw_date,a.num"),
        {m_user, categoryId, dayParam(from), dayParam(to)});
    QList<DetailRow> out;
    // The total of the amounts as the rows show them, each to cents.
    db::CentsTotal total;
    bool any = false;
    for (const QVariantList &r : rs.rows()) {
        const QVariant stored = r.value(2);
        DetailRow d{r.value(0).toString(), r.value(1).toString(),
                    stored.isNull() ? QVariant() : QVariant(db::StoredAmount(stored)), r.value(3).toString(),
                    r.value(4).toString(), QString()};
        if (!d.amount.isNull()) {
            total.add(d.amount.toDouble());
            d.amountText = db::FormatCents(d.amount.toDouble());
            any = true;
        }
        out << d;
    }
    out << DetailRow{QString(), QStringLiteral("合计"), any ? QVariant(total.value()) : QVariant(), QString(),
                     QString(), any ? total.fixedText() : QString()};
    return out;
}

QList<BankAccount> StatisticsEngine::banks(const QString &wordColumn) const
{
    const QString column = wordColumn == QLatin1String("project_name") ? QStringLiteral("project_name")
                                                                       : QStringLiteral("tag");
    const db::Recordset rs = m_conn.query(
        QStringLiteral("select a.id,a.mc,b.sub_id,b.%1 from myyh as a left join project_IDtable as b "
                       "on b.parentid=a.id and b.userid=a.userid where a.userid=? order by a.id,b.sub_id")
            .arg(column),
        {m_user});
    QList<BankAccount> out;
    for (const QVariantList &r : rs.rows()) {
        const qlonglong id = r.value(0).toLongLong();
        if (out.isEmpty() || out.last().id != id) {
            BankAccount b;
            b.id = id;
            b.name = r.value(1).toString().trimmed();
            out << b;
        }
        BankAccount &b = out.last();
        const QString word = r.value(3).toString();
        if (word == kDepositWord && !b.depositId)
            b.depositId = r.value(2).toLongLong();
        else if (word == kWithdrawalWord && !b.withdrawalId)
            b.withdrawalId = r.value(2).toLongLong();
    }
    return out;
}

namespace {

// The day table's columns: 日期, 支出 and 收入, two for each bank, then the
// debts, the investments and the weekday.
DayTable dayColumns(const QList<BankAccount> &bankList)
{
    DayTable t;
    t.bankCount = bankList.size();
    t.keys << QStringLiteral("k日期") << QStringLiteral("k支出") << QStringLiteral("k收入");
    t.captions << QStringLiteral("日期") << kExpense << kIncome;
    for (const BankAccount &b : bankList) {
        for (const QString &w : {kDepositWord, kWithdrawalWord}) {
            const QString caption = b.name + QStringLiteral("【") + w + QStringLiteral("】");
            t.keys << QStringLiteral("k") + caption;
            t.captions << caption;
        }
    }
    const QStringList tail = {QStringLiteral("借出"),   QStringLiteral("归还我方"), QStringLiteral("欠我方"),
                              QStringLiteral("借入"),   QStringLiteral("归还对方"), QStringLiteral("欠对方"),
                              kInvestment,              kInvestmentIncome,          QStringLiteral("星期")};
    for (const QString &c : tail) {
        t.keys << QStringLiteral("k") + c;
        t.captions << c;
    }
    return t;
}

// Where each figure stands among the month table's value columns (月份 not
// counted): 支出 and 收入, two for each bank (存款, 取款), then the
// investments and the debts. The headers and the sums both place their
// columns by it.
struct MonthColumns {
    explicit MonthColumns(int banks) : banks(banks) {}
    int banks;

    static constexpr int expense = 0;
    static constexpr int income = 1;
    int deposit(int bank) const { return 2 + 2 * bank; }
    int withdrawal(int bank) const { return deposit(bank) + 1; }
    int investment() const { return deposit(banks); }
    int investmentIncome() const { return investment() + 1; }
    int borrowed() const { return investment() + 2; }
    int repaidByMe() const { return investment() + 3; }
    int lent() const { return investment() + 4; }
    int repaidToMe() const { return investment() + 5; }
    int count() const { return repaidToMe() + 1; }
};

// The month table's headers: 月份, then the value columns' captions.
// bankColumn gets, for each bank sub-category, the index of its column among
// the value columns.
QStringList monthHeaders(const QList<BankAccount> &bankList, QHash<qlonglong, int> *bankColumn)
{
    const MonthColumns columns(int(bankList.size()));
    QStringList values(columns.count());
    values[MonthColumns::expense] = kExpense;
    values[MonthColumns::income] = kIncome;
    for (int i = 0; i < bankList.size(); ++i) {
        const BankAccount &b = bankList[i];
        values[columns.deposit(i)] = b.name + kDepositWord;
        values[columns.withdrawal(i)] = b.name + kWithdrawalWord;
        if (bankColumn && b.depositId)
            bankColumn->insert(b.depositId, columns.deposit(i));
        if (bankColumn && b.withdrawalId)
            bankColumn->insert(b.withdrawalId, columns.withdrawal(i));
    }
    values[columns.investment()] = kInvestment;
    values[columns.investmentIncome()] = kInvestmentIncome;
    values[columns.borrowed()] = QStringLiteral("借入款");
    values[columns.repaidByMe()] = QStringLiteral("归还对方");
    values[columns.lent()] = QStringLiteral("借出款");
    values[columns.repaidToMe()] = QStringLiteral("归还我方");
    return QStringList{QStringLiteral("月份")} + values;
}

} // namespace

DayTable EmptyDayTable() { return dayColumns({}); }

MonthTable EmptyMonthTable()
{
    MonthTable t;
    t.headers = monthHeaders({}, nullptr);
    return t;
}

DayTable StatisticsEngine::dailySummary(const QDate &from, const QDate &to) const
{
    const QList<BankAccount> bankList = banks();
    DayTable t = dayColumns(bankList);

    // Where each category's sums go: the bank columns by sub-category id,
    // the debt and investment words by tag.
    QHash<qlonglong, int> bankColumn; // sub_id -> index among bank columns
    for (int i = 0; i < bankList.size(); ++i) {
        if (bankList[i].depositId)
            bankColumn.insert(bankList[i].depositId, 2 * i);
        if (bankList[i].withdrawalId)
            bankColumn.insert(bankList[i].withdrawalId, 2 * i + 1);
    }
    QHash<qlonglong, QString> tags;
    {
        const db::Recordset rs = m_conn.query(
            QStringLiteral("select sub_id,tag from project_IDtable where userid=? and tag in "
                           "(?,?,?,?,?,?,?,?)"),
            {m_user, QStringLiteral("借出"), QStringLiteral("归还我方"), QStringLiteral("借入"),
             QStringLiteral("归还对方"), QStringLiteral("增加投资"), QStringLiteral("减少投资"),
             QStringLiteral("盈利"), QStringLiteral("亏损")});
        for (const QVariantList &r : rs.rows())
            tags.insert(r.value(0).toLongLong(), r.value(1).toString());
    }

    // Rows are read as they are stepped, without a row of values each.
    db::ForwardReader rs(m_conn,
                         QStringLiteral("select cw_date,inorout,subid,") + kCentsSum +
                             QStringLiteral(" from inandout where userid=? and cw_date>=? and cw_date<=? "
                                            "group by cw_date,inorout,subid order by cw_date"),
                         {m_user, dayParam(from), dayParam(to)});

    // Per day: the sums that exist (a missing one stays absent).
    enum Slot { Expense, Income, Lend, Back, Borrow, Repay, Add, Reduce, Gain, Loss, SlotCount };
    struct Day {
        QString date;
        QHash<int, Figure> val;
        QHash<int, Figure> bankSums;
    };
    QList<Day> days;
    QByteArray lastDate;
    while (rs.next()) {
        const QByteArray date = rs.utf8(0);
        if (days.isEmpty() || date != lastDate) {
            days.append(Day{QString::fromUtf8(date), {}, {}});
            lastDate = date;
        }
        Day &d = days.last();
        const QString kind = rs.text(1);
        const qlonglong sub = rs.isNull(2) ? 0 : qlonglong(rs.number(2));
        const Figure sum = figureOf(rs.value(3));
        if (kind == kExpense)
            d.val[Expense] += sum;
        else if (kind == kIncome)
            d.val[Income] += sum;
        if (auto it = bankColumn.constFind(sub); it != bankColumn.constEnd())
            d.bankSums[it.value()] += sum;
        const QString tag = tags.value(sub);
        if (tag.isEmpty())
            continue;
        if (tag == QStringLiteral("借出"))
            d.val[Lend] += sum;
        else if (tag == QStringLiteral("归还我方"))
            d.val[Back] += sum;
        else if (tag == QStringLiteral("借入"))
            d.val[Borrow] += sum;
        else if (tag == QStringLiteral("归还对方"))
            d.val[Repay] += sum;
        else if (kind == kInvestment && tag == QStringLiteral("增加投资"))
            d.val[Add] += sum;
        else if (kind == kInvestment && tag == QStringLiteral("减少投资"))
            d.val[Reduce] += sum;
        else if (kind == kInvestmentIncome && tag == QStringLiteral("盈利"))
            d.val[Gain] += sum;
        else if (kind == kInvestmentIncome && tag == QStringLiteral("亏损"))
            d.val[Loss] += sum;
    }

    const int columnCount = t.keys.size();
    // A day's cells (the weekday aside); a sum the day lacks shows as
    // "0.00", a present one as plain number text.
    QVector<Figure> totals(columnCount);
    int j = 0;
    for (const Day &d : days) {
        QStringList cells;
        cells << d.date;
        // Each cell's cents go to its column's total as the cell is added.
        auto sum = [&](const QHash<int, Figure> &h, int slot) {
            auto it = h.constFind(slot);
            if (it == h.constEnd()) {
                cells << QStringLiteral("0.00");
                return;
            }
            totals[cells.size()] += it.value();
            cells << it.value().generalText();
        };
        auto diff = [&](int a, int b) {
            const Figure v = d.val.value(a) - d.val.value(b);
            totals[cells.size()] += v;
            cells << v.generalText();
        };
        sum(d.val, Expense);
        sum(d.val, Income);
        for (int i = 0; i < 2 * bankList.size(); ++i)
            sum(d.bankSums, i);
        sum(d.val, Lend);
        sum(d.val, Back);
        diff(Lend, Back);
        sum(d.val, Borrow);
        sum(d.val, Repay);
        diff(Borrow, Repay);
        diff(Add, Reduce);
        diff(Gain, Loss);
        cells << WeekdayName(QDate::fromString(d.date, QStringLiteral("yyyy-MM-dd")));
        t.rows << cells;
        t.rowKeys << QStringLiteral("k%1").arg(++j);
    }
    QStringList total;
    total << QStringLiteral("合计");
    for (int c = 1; c < columnCount - 1; ++c)
        total << fixedText(totals[c]);
    total << QString();
    t.rows << total;
    t.rowKeys << QStringLiteral("K合计");
    return t;
}

QList<DayEntry> StatisticsEngine::dayEntries(const QDate &day) const
{
    const db::Recordset rs = m_conn.query(
        QStringLiteral("select a.cw_date,a.inorout,b.project_name,c.project_name,a.je,a.bz,a.systembz "
                       "from inandout as a "
                       "left join project_IDtable as b on a.parentid=b.sub_id and b.userid=a.userid "
                       "join project_IDtable as c on a.subid=c.sub_id and c.userid=a.userid "
                       "where a.userid=? and a.cw_date=? order by a.num"),
        {m_user, dayParam(day)});
    QList<DayEntry> out;
    for (const QVariantList &r : rs.rows()) {
        out << DayEntry{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString(),
                        db::StoredAmount(r.value(4)), r.value(5).toString(), r.value(6).toString()};
    }
    return out;
}

MonthTable StatisticsEngine::monthlySummary(int fromYear, int toYear) const
{
    const QList<BankAccount> bankList = banks(QStringLiteral("project_name"));
    MonthTable t;
    QHash<qlonglong, int> bankColumn; // sub_id -> value column index
    t.headers = monthHeaders(bankList, &bankColumn);
    const MonthColumns columns(int(bankList.size()));
    const int valueCount = columns.count();

    // A user without any entry gets no month row.
    const bool anyEntry =
        m_conn.scalar(QStringLiteral("select 1 from inandout where userid=? limit 1"), {m_user}).isValid();

    QHash<qlonglong, QString> tags;
    {
        const db::Recordset rs = m_conn.query(
            QStringLiteral("select sub_id,tag from project_IDtable where userid=? and tag in (?,?,?,?)"),
            {m_user, QStringLiteral("借入"), QStringLiteral("归还对方"), QStringLiteral("借出"),
             QStringLiteral("归还我方")});
        for (const QVariantList &r : rs.rows())
            tags.insert(r.value(0).toLongLong(), r.value(1).toString());
    }

    // (month index from the first month, value column) -> sum
    const int months = (toYear - fromYear + 1) * 12;
    QVector<QHash<int, Figure>> sums(qMax(0, months));
    if (anyEntry && months > 0) {
        QList<qlonglong> ownColumns = bankColumn.keys();
        ownColumns << tags.keys();
        for (const MonthGroup &g : monthGroups(m_conn, m_user, fromYear, toYear, ownColumns)) {
            const int m = (g.ym.left(4).toInt() - fromYear) * 12 + g.ym.mid(5, 2).toInt() - 1;
            if (m < 0 || m >= months)
                continue;
            QHash<int, Figure> &h = sums[m];
            if (g.forKind) {
                if (g.kind == kExpense)
                    h[MonthColumns::expense] += g.cents;
                else if (g.kind == kIncome)
                    h[MonthColumns::income] += g.cents;
                else if (g.kind == kInvestment)
                    h[columns.investment()] += g.cents;
                else if (g.kind == kInvestmentIncome)
                    h[columns.investmentIncome()] += g.cents;
            }
            if (!g.forCategory)
                continue;
            if (auto it = bankColumn.constFind(g.sub); it != bankColumn.constEnd())
                h[it.value()] += g.cents;
            const QString tag = tags.value(g.sub);
            if (g.kind == kPayable && tag == QStringLiteral("借入"))
                h[columns.borrowed()] += g.cents;
            else if (g.kind == kPayable && tag == QStringLiteral("归还对方"))
                h[columns.repaidByMe()] += g.cents;
            else if (g.kind == kReceivable && tag == QStringLiteral("借出"))
                h[columns.lent()] += g.cents;
            else if (g.kind == kReceivable && tag == QStringLiteral("归还我方"))
                h[columns.repaidToMe()] += g.cents;
        }
    }

    QVector<Figure> totals(valueCount);
    if (anyEntry) {
        for (int m = 0; m < months; ++m) {
            QStringList cells;
            cells << MonthLabel(fromYear + m / 12, m % 12 + 1);
            for (int c = 0; c < valueCount; ++c) {
                auto it = sums[m].constFind(c);
                if (it == sums[m].constEnd()) {
                    cells << QStringLiteral(" ");
                } else {
                    totals[c] += it.value();
                    cells << fixedText(it.value());
                }
            }
            t.rows << cells;
        }
    }
    t.monthRows = t.rows.size();
    QStringList total;
    total << QStringLiteral("合计");
    for (int c = 0; c < valueCount; ++c)
        total << fixedText(totals[c]);
    t.rows << total;
    return t;
}

} // namespace stats
