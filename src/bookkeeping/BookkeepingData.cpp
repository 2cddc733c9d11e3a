#include "bookkeeping/BookkeepingData.h"

#include "platform/db/Cents.h"
#include "platform/db/ForwardReader.h"

#include <QRegularExpression>
#include <QHash>
#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <vector>

namespace bookkeeping {

namespace {

// The head of every record list: the user's entries with their category
// and parent ids; the names come from the user's categories held apart.
const QString kRecordHead = QStringLiteral(
    "select a.num,a.cw_date,a.inorout,a.je,a.bz,a.glyh,a.glyh_dir,a.subid,a.parentid\r\n"
    "from inandout as a where a.userId=? ");

[[noreturn]] void nullUsed() { throw db::Error(QStringLiteral("无效使用 Null")); }

// The day of a stored date as 'yyyy-mm-dd' (a day stored otherwise is
// zero-padded so the list sorts by day; a text that is no day stays).
QString dayTextOf(const QString &stored)
{
    const QString s = stored.trimmed();
    if (s.size() == 10 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-'))
        return s;
    static const QRegularExpression re(QStringLiteral("^(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})"));
    const QRegularExpressionMatch m = re.match(s);
    if (!m.hasMatch())
        return s;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return d.isValid() ? DayText(d) : s;
}

QString textOf(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

QString requiredText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        nullUsed();
    return v.toString();
}

// One text per distinct value read, for the few values that repeat from row
// to row (kinds, banks, directions): the value of the row before is compared
// first, then the others kept; no text is hashed. Beyond kMaxKept distinct
// values a new one is no longer kept but read as it is.
class RepeatedTexts {
public:
    // With trim, each text is given trimmed.
    explicit RepeatedTexts(bool trim = false) : m_trim(trim) {}

    QString get(QByteArrayView utf8)
    {
        if (m_last < m_kept.size() && QByteArrayView(m_kept[m_last].utf8) == utf8)
            return m_kept[m_last].text;
        for (qsizetype i = 0; i < m_kept.size(); ++i) {
            if (QByteArrayView(m_kept[i].utf8) == utf8) {
                m_last = i;
                return m_kept[i].text;
            }
        }
        QString text = QString::fromUtf8(utf8);
        if (m_trim)
            text = text.trimmed();
        if (m_kept.size() < kMaxKept) {
            m_last = m_kept.size();
            m_kept.append(Kept{QByteArray(utf8.data(), utf8.size()), text});
        }
        return text;
    }

private:
    static constexpr qsizetype kMaxKept = 32;
    struct Kept {
        QByteArray utf8;
        QString text;
    };
    QList<Kept> m_kept;
    qsizetype m_last = 0;
    bool m_trim = false;
};

// Every category row of the user: (id, parent, name, tag, order1), grouped by
// parent in the order the database keeps them.
struct CategoryRows {
    struct Row {
        qlonglong id;
        qlonglong parentId;
        QVariant name;
        QVariant tag;
        QVariant order;
    };
    QList<Row> rows;
    QHash<qlonglong, QList<int>> children; // parent id -> row indexes

    CategoryRows(db::Connection &conn, qlonglong user)
    {
        const db::Recordset rs = conn.query(
            QStringLiteral("select sub_id,parentid,project_name,tag,order1 from project_IDtable "
                           "where userId=? order by rowid"),
            {user});
        rows.reserve(rs.RecordCount());
        for (const QVariantList &r : rs.rows()) {
            children[r.value(1).toLongLong()] << int(rows.size());
            rows << Row{r.value(0).toLongLong(), r.value(1).toLongLong(), r.value(2), r.value(3), r.value(4)};
        }
    }

    // The top level by order1 (rows without order1 first), equal keys in
    // the order the database keeps them.
    QList<int> topLevel() const
    {
        QList<int> top = children.value(0);
        std::stable_sort(top.begin(), top.end(), [this](int x, int y) {
            const QVariant &a = rows[x].order;
            const QVariant &b = rows[y].order;
            if (a.isNull() || b.isNull())
                return a.isNull() && !b.isNull();
            return a.toDouble() < b.toDouble();
        });
        return top;
    }
};

} // namespace

QString DayText(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

namespace {

// codeAt(i) gives the i-th character's code.
template <typename CodeAt> int dayNumberOf(qsizetype size, CodeAt codeAt)
{
    if (size != 10)
        return -1;
    int n = 0;
    for (int i = 0; i < 10; ++i) {
        const int c = codeAt(i);
        if (i == 4 || i == 7) {
            if (c != '-')
                return -1;
            continue;
        }
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

int DayNumber(QByteArrayView text)
{
    return dayNumberOf(text.size(), [text](int i) { return int(static_cast<unsigned char>(text[i])); });
}

int DayNumber(QStringView text)
{
    return dayNumberOf(text.size(), [text](int i) { return int(text[i].unicode()); });
}

void SetDate(RecordRow &row, const QString &text)
{
    row.day = DayNumber(QStringView(text));
    row.date = row.day >= 0 ? QString() : text;
}

QString DateText(const RecordRow &row)
{
    if (row.day < 0)
        return row.date;
    QString text(10, QLatin1Char('-'));
    QChar *c = text.data();
    int n = row.day;
    for (int i = 9; i >= 0; --i) {
        if (i == 4 || i == 7)
            continue;
        c[i] = QLatin1Char(char('0' + n % 10));
        n /= 10;
    }
    return text;
}

int CompareDates(const RecordRow &a, const RecordRow &b)
{
    if (a.day >= 0 && b.day >= 0)
        return a.day < b.day ? -1 : (a.day > b.day ? 1 : 0);
    return DateText(a).compare(DateText(b));
}

bool AmountCents(double amount, qint64 &cents)
{
    // Most stored amounts are a whole number of cents within a hair: those
    // need no decimal text to round.
    const double scaled = amount * 100.0;
    const double nearest = std::nearbyint(scaled);
    if (std::fabs(amount) < 1e11 && std::fabs(scaled - nearest) < 1e-6) {
        cents = qint64(nearest);
        return true;
    }
    return db::ToCents(amount, cents);
}

void SetAmount(RecordRow &row, double amount)
{
    row.amount = amount;
    row.cents = 0;
    row.centsExact = AmountCents(amount, row.cents);
}

QList<RecordRow> RecordRowsFromDisplayColumns(const db::Recordset &rs)
{
    static const QStringList names = {
        QStringLiteral("编号"), QStringLiteral("记录日期"), QStringLiteral("收入或支出"), QStringLiteral("父科目"),
        QStringLiteral("子科目"), QStringLiteral("金额"), QStringLiteral("备注"), QStringLiteral("关联银行"),
        QStringLiteral("关联方向"), QStringLiteral("subid")};
    QList<int> at;
    for (const QString &n : names) {
        const int i = rs.columnIndex(n);
        if (i < 0)
            throw db::Error(QStringLiteral("在对应所需名称或序数的集合中，未找到项目。"));
        at << i;
    }
    QList<RecordRow> out;
    out.reserve(rs.RecordCount());
    for (const QVariantList &r : rs.rows()) {
        RecordRow row;
        row.num = r.value(at[0]).toLongLong();
        SetDate(row, dayTextOf(requiredText(r.value(at[1]))));
        row.kind = requiredText(r.value(at[2]));
        row.parent = requiredText(r.value(at[3]));
        row.leaf = requiredText(r.value(at[4]));
        row.amount = db::StoredAmount(r.value(at[5]));
        row.remark = textOf(r.value(at[6]));
        row.bank = textOf(r.value(at[7]));
        row.direction = textOf(r.value(at[8]));
        row.subId = requiredText(r.value(at[9])).toLongLong();
        out << row;
    }
    return out;
}

BookkeepingData::BookkeepingData(db::Connection &conn, qlonglong userId, CategoryNames *names)
    : m_conn(conn), m_user(userId), m_names(names)
{
}

namespace {

void fillNames(const CategoryRows &all, CategoryNames &names)
{
    names.clear();
    names.reserve(all.rows.size());
    for (const CategoryRows::Row &r : all.rows)
        names.insert(r.id, r.name.isNull() ? std::nullopt : std::optional<QString>(r.name.toString()));
}

} // namespace

CategoryNames &BookkeepingData::names()
{
    CategoryNames &n = m_names ? *m_names : m_ownNames;
    if (n.isEmpty())
        reloadNames();
    return n;
}

void BookkeepingData::reloadNames()
{
    // One statement for all of the user's categories, whatever the list.
    CategoryNames &n = m_names ? *m_names : m_ownNames;
    n.clear();
    m_conn.queryEach(QStringLiteral("select sub_id,project_name from project_IDtable where userId=?"), {m_user},
                     [&n](const QVariantList &r) {
                         const QVariant &name = r.value(1);
                         n.insert(r.value(0).toLongLong(),
                                  name.isNull() ? std::nullopt : std::optional<QString>(name.toString()));
                         return true;
                     });
}

QList<CategoryNode> BookkeepingData::CategoryTree()
{
    const CategoryRows all(m_conn, m_user);
    fillNames(all, m_names ? *m_names : m_ownNames);
    QList<CategoryNode> out;
    out.reserve(all.rows.size());
    // Depth first: a node's whole subtree comes before its next sibling.
    std::function<void(int, int)> add = [&](int index, int level) {
        const CategoryRows::Row &r = all.rows[index];
        CategoryNode n;
        n.id = r.id;
        n.parentId = r.parentId;
        n.text = r.name.toString().trimmed();
        if (!r.tag.isNull())
            n.tag = level == 1 ? QVariant(r.tag.toString().trimmed()) : r.tag;
        n.level = level;
        out << n;
        if (level >= kMaxTreeLevel)
            return;
        for (int child : all.children.value(r.id))
            add(child, level + 1);
    };
    for (int top : all.topLevel())
        add(top, 1);
    return out;
}


bool BookkeepingData::records(const QString &where, const db::Params &params, const QString &order,
                              QList<RecordRow> &out, QList<OrderKey> *keys)
{
    bool orderable = true;
    db::Params all{m_user};
    all << params;
    // Every list has just read the names (one statement), so they are as
    // stored when the list is made.
    const CategoryNames &known = names();
    // The name of a category of the user; nullptr for an id the user has
    // no category of (the entry is not listed, as the join left it out).
    const auto nameOf = [&known](qlonglong id) -> const std::optional<QString> * {
        const auto it = known.constFind(id);
        return it == known.constEnd() ? nullptr : &it.value();
    };
    RepeatedTexts kinds, banks(m_trimBanks), directions(m_trimDirections);
    // Rows come mostly parent by parent: the parent of the row before is
    // looked up once.
    qlonglong lastParentId = 0;
    const std::optional<QString> *lastParent = nullptr;
    db::ForwardReader r(m_conn, kRecordHead + where + kListFilter + order, all);
    while (r.next()) {
        if (r.isNull(7) || r.isNull(8))
            continue;
        const qlonglong subId = r.integer(7);
        const qlonglong parentId = r.integer(8);
        const std::optional<QString> *leaf = nameOf(subId);
        if (!leaf)
            continue;
        if (!lastParent || parentId != lastParentId) {
            lastParent = nameOf(parentId);
            lastParentId = parentId;
        }
        const std::optional<QString> *parent = lastParent;
        if (!parent)
            continue;
        if (r.isNull(1) || r.isNull(2) || !*leaf || !*parent)
            nullUsed();
        // The storage classes are read before any value is (a read may
        // convert it).
        const bool typedForKey = keys && r.isInteger(0) && r.isText(1);
        RecordRow row;
        row.num = r.integer(0);
        row.subId = subId;
        const QByteArrayView day = r.utf8View(1);
        const int dayKey = DayNumber(day);
        if (dayKey >= 0)
            row.day = dayKey;
        else if (day.size() == 10 && day[4] == '-' && day[7] == '-')
            row.date = QString::fromUtf8(day);
        else
            SetDate(row, dayTextOf(r.text(1)));
        row.kind = kinds.get(r.utf8View(2));
        row.amount = r.amount(3);
        if (!r.isNull(4))
            row.remark = QString::fromUtf8(r.utf8View(4));
        if (!r.isNull(5))
            row.bank = banks.get(r.utf8View(5));
        if (!r.isNull(6))
            row.direction = directions.get(r.utf8View(6));
        row.parent = **parent;
        row.leaf = **leaf;
        if (keys) {
            keys->append(OrderKey{parentId, dayKey, row.num});
            orderable = orderable && typedForKey && dayKey >= 0;
        }
        out.append(std::move(row));
    }
    return orderable;
}

bool BookkeepingData::recordsOrderedInMemory(const QString &where, const db::Params &params,
                                             const QHash<qlonglong, int> *parentRank, QList<RecordRow> &out)
{
    // The engine's sort of a long list costs more than reading it; the
    // rows' keys are ordered here instead, the same way: dates written
    // 'yyyy-mm-dd' sort as their numbers, then the entry numbers.
    QList<RecordRow> rows;
    QList<OrderKey> keys;
    if (!records(where, params, QString(), rows, &keys))
        return false;
    const int n = int(rows.size());

    // The rows by the rank of their parent, kept in the order read within
    // one rank (a stable counting sort: the engine gives a parent's rows
    // together, so each rank's rows stay close in memory).
    std::vector<int> order(n);
    std::vector<int> rank(n, 0);
    if (parentRank) {
        int ranks = 0;
        qlonglong lastParent = 0;
        int lastRank = -1;
        for (int i = 0; i < n; ++i) {
            if (lastRank < 0 || keys[i].parent != lastParent) {
                lastParent = keys[i].parent;
                // A parent outside the ranks goes after all of them.
                lastRank = parentRank->value(lastParent, int(parentRank->size()));
            }
            rank[i] = lastRank;
            ranks = std::max(ranks, lastRank + 1);
        }
        std::vector<int> start(ranks + 1, 0);
        for (int r : rank)
            ++start[r + 1];
        for (int r = 0; r < ranks; ++r)
            start[r + 1] += start[r];
        for (int i = 0; i < n; ++i)
            order[start[rank[i]]++] = i;
    } else {
        std::iota(order.begin(), order.end(), 0);
    }

    // Within one parent, by date and number. The engine usually gives them
    // so already (its index holds them by date, and entries are numbered as
    // they are made); only a part that is not is sorted.
    const auto before = [&keys](int a, int b) {
        if (keys[a].day != keys[b].day)
            return keys[a].day < keys[b].day;
        return keys[a].num < keys[b].num;
    };
    bool unmoved = true;
    for (int from = 0; from < n;) {
        const int r = rank[order[from]];
        int to = from + 1;
        while (to < n && rank[order[to]] == r)
            ++to;
        if (!std::is_sorted(order.begin() + from, order.begin() + to, before))
            std::stable_sort(order.begin() + from, order.begin() + to, before);
        from = to;
    }
    for (int i = 0; i < n && unmoved; ++i)
        unmoved = order[i] == i;

    if (!unmoved && out.isEmpty()) {
        // Put in order where they are, cycle by cycle: a second list of tens
        // of thousands of rows would double the memory the list takes.
        for (int i = 0; i < n; ++i) {
            if (order[i] < 0 || order[i] == i)
                continue;
            RecordRow first = std::move(rows[i]);
            int to = i;
            for (;;) {
                const int from = order[to];
                order[to] = -1;
                if (from == i) {
                    rows[to] = std::move(first);
                    break;
                }
                rows[to] = std::move(rows[from]);
                to = from;
            }
        }
        unmoved = true;
    }
    if (unmoved) {
        if (out.isEmpty())
            out = std::move(rows);
        else
            out.append(std::move(rows));
        return true;
    }
    out.reserve(out.size() + n);
    for (int i : order)
        out.append(std::move(rows[i]));
    return true;
}

QList<RecordRow> BookkeepingData::DayRecords(const QDate &day)
{
    reloadNames();
    QList<RecordRow> out;
    records(QStringLiteral("and a.cw_date=? "), {DayText(day)}, QStringLiteral(" order by a.num"), out);
    return out;
}

QList<RecordRow> BookkeepingData::AllRecords()
{
    reloadNames();
    QList<RecordRow> out;
    if (!recordsOrderedInMemory(QString(), {}, nullptr, out))
        records(QString(), {}, QStringLiteral(" order by a.cw_date, a.num"), out);
    return out;
}

QList<RecordRow> BookkeepingData::CategoryRecords(qlonglong nodeId, bool isLeaf)
{
    QList<RecordRow> out;
    if (isLeaf) {
        reloadNames();
        // A meal category used daily has thousands of entries: ordered here
        // like a large subtree's, by the engine only when it must.
        const QString where = QStringLiteral("and a.subid=? ");
        if (!recordsOrderedInMemory(where, {nodeId}, nullptr, out))
            records(where, {nodeId}, QStringLiteral(" order by a.cw_date, a.num"), out);
        return out;
    }

    // The parents whose entries are listed, in the order they are visited:
    // the node, then depth first down to the fifth generation below it.
    const CategoryRows all(m_conn, m_user);
    fillNames(all, m_names ? *m_names : m_ownNames);
    QHash<qlonglong, int> position;
    QList<qlonglong> parents;
    std::function<void(qlonglong, int)> visit = [&](qlonglong id, int generation) {
        if (position.contains(id))
            return; // a cycle in the table must not loop
        position.insert(id, int(parents.size()));
        parents << id;
        if (generation >= 5)
            return;
        for (int child : all.children.value(id))
            visit(all.rows[child].id, generation + 1);
    };
    visit(nodeId, 0);

    // The entries of all the nodes in a few statements (the engine reads a
    // large subtree's entries in one pass over the table), then node by node
    // in the order visited, each node's by date and number.
    constexpr int kIdsPerStatement = 500;
    bool inMemory = true;
    for (int from = 0; inMemory && from < parents.size(); from += kIdsPerStatement) {
        const int n = std::min<int>(kIdsPerStatement, int(parents.size()) - from);
        QString marks;
        marks.reserve(2 * n);
        db::Params ids;
        ids.reserve(n);
        for (int i = 0; i < n; ++i) {
            marks += i ? QStringLiteral(",?") : QStringLiteral("?");
            ids << parents[from + i];
        }
        // Each statement takes the next nodes in the order visited, so the
        // parts follow one another in that order.
        inMemory = recordsOrderedInMemory(QStringLiteral("and a.parentid in (") + marks + QStringLiteral(") "), ids,
                                          &position, out);
    }
    if (inMemory)
        return out;

    // A date or number the engine orders otherwise: one statement a node,
    // each node's entries by date from the (parentid, userid) index.
    out.clear();
    for (qlonglong parent : parents)
        records(QStringLiteral("and a.parentid=? "), {parent}, QStringLiteral(" order by a.cw_date, a.num"), out);
    return out;
}

QList<BankItem> BookkeepingData::Banks()
{
    QList<BankItem> out;
    m_conn.queryEach(QStringLiteral("select id,mc from myyh where userId=?"), {m_user}, [&out](const QVariantList &r) {
        out << BankItem{r.value(0).toLongLong(), r.value(1).toString().trimmed()};
        return true;
    });
    return out;
}

bool BookkeepingData::DefaultBank(qlonglong categoryId, QString *bankName)
{
    const db::Recordset rs = m_conn.query(
        QStringLiteral("select glyh from  project_IDtable where userId=?  and iif(glyh is null,'',glyh) <>'' "
                       "and sub_id=? "),
        {m_user, categoryId});
    if (rs.RecordCount() == 0)
        return false;
    if (bankName)
        *bankName = rs.value(0, 0).toString();
    return true;
}

int BookkeepingData::SetDefaultBankByLegacyName(const QString &categoryName, const QString &bankName)
{
    return m_conn.execute(QStringLiteral("update project_IDtable set glyh=? where sub_project=? and userId=?"),
                          {bankName, categoryName, m_user});
}

QString BookkeepingData::LoadNote(const QDate &day)
{
    const db::Recordset rs =
        m_conn.query(QStringLiteral("select bz from usernote where userId=? and dt=?"), {m_user, DayText(day)});
    if (rs.RecordCount() == 0)
        return QString();
    return rs.value(0, 0).toString().trimmed();
}

void BookkeepingData::SaveNote(const QDate &day, const QString &text)
{
    const QString dt = DayText(day);
    const qlonglong count =
        m_conn.scalar(QStringLiteral("select count(*) from usernote where dt=? and userId=?"), {dt, m_user})
            .toLongLong();
    if (count <= 0)
        m_conn.execute(QStringLiteral("insert into usernote values(?,?,?)"), {m_user, dt, text});
    else
        m_conn.execute(QStringLiteral("update usernote set bz=? where userId=? and dt=?"), {text, m_user, dt});
}

} // namespace bookkeeping
