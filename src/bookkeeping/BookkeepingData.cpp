#include "bookkeeping/BookkeepingData.h"

#include <QHash>
#include <algorithm>

namespace bookkeeping {

namespace {

// The head of every record list: the entry, its category (b) and its parent
// category (c), all three the user's.
const QString kRecordHead = QStringLiteral(
    "select a.num,a.cw_date,a.inorout,c.project_name as parentProject,b.project_name,a.je,a.bz,a.glyh,"
    "a.glyh_dir,a.subid,a.parentid\r\n"
    "from inandout as a ,project_idtable as b ,project_idtable as  c\r\n"
    "where a.subid=b.sub_id and a.parentid=c.sub_id and b.userid=? and c.userid=? and a.userId=? ");

RecordRow recordOf(const QVariantList &r)
{
    RecordRow row;
    row.num = r.value(0).toLongLong();
    row.date = r.value(1);
    row.kind = r.value(2);
    row.parent = r.value(3);
    row.leaf = r.value(4);
    row.amount = r.value(5);
    row.remark = r.value(6);
    row.bank = r.value(7);
    row.direction = r.value(8);
    row.subId = r.value(9);
    return row;
}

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
        QVariantList ordered;
        for (int i : at)
            ordered << r.value(i);
        out << recordOf(ordered);
    }
    return out;
}

BookkeepingData::BookkeepingData(db::Connection &conn, qlonglong userId) : m_conn(conn), m_user(userId) {}

QList<CategoryNode> BookkeepingData::CategoryTree()
{
    const CategoryRows all(m_conn, m_user);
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

QList<RecordRow> BookkeepingData::records(const QString &where, const db::Params &params, const QString &order)
{
    db::Params all{m_user, m_user, m_user};
    all << params;
    QList<RecordRow> out;
    m_conn.queryEach(kRecordHead + where + kListFilter + order, all, [&out](const QVariantList &r) {
        out << recordOf(r);
        return true;
    });
    return out;
}

QList<RecordRow> BookkeepingData::DayRecords(const QDate &day)
{
    return records(QStringLiteral("and a.cw_date=? "), {DayText(day)}, QStringLiteral(" order by a.num"));
}

QList<RecordRow> BookkeepingData::AllRecords()
{
    return records(QString(), {}, QStringLiteral(" order by a.cw_date, a.num"));
}

QList<RecordRow> BookkeepingData::CategoryRecords(qlonglong nodeId, bool isLeaf)
{
    if (isLeaf)
        return records(QStringLiteral("and a.subid=? "), {nodeId}, QStringLiteral(" order by a.cw_date, a.num"));

    // The parents whose entries are listed, in the order they are visited:
    // the node, then depth first down to the fifth generation below it.
    const CategoryRows all(m_conn, m_user);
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

    // One statement a node, in the order visited; each node's entries come
    // by date from the (userid, parentid) side of the index.
    QList<RecordRow> out;
    for (qlonglong parent : parents)
        out << records(QStringLiteral("and a.parentid=? "), {parent}, QStringLiteral(" order by a.cw_date, a.num"));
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
