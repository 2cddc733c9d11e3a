#pragma once
// Category trees, banks and balances for posting tests, written straight into
// a fresh account set: users with their base rows, banks with their 存款 and
// 取款 children, persons under 应收帐款 and 应付帐款 with their automatic
// children, investments with their twins under 投资收益.

#include "platform/db/Database.h"
#include "posting/PostingEngine.h"
#include "startup/DatabasePassword.h"

#include <QMap>
#include <QString>

namespace fixture {

// One tree node as the window would read it.
struct Node {
    qlonglong id = 0;
    QString text;
    QString tag;
    qlonglong parentId = 0;
    QString parentText;
    QString kind; // name of the top-level ancestor
};

struct Bank {
    qlonglong id = 0;
    QString name;
    Node deposit;    // 存款
    Node withdrawal; // 取款
};

// One user's books: named leaves and banks.
struct Books {
    qlonglong user = 0;
    QMap<QString, Node> leaves;
    QList<Bank> banks;
};

class Builder {
public:
    explicit Builder(const QString &path)
    {
        m_conn.open(path, DatabasePassword());
        m_nextId = m_conn.scalar(QStringLiteral("select maxid from Aid where tablename='project_IDtable'")).toLongLong();
    }
    ~Builder() { finish(); }

    db::Connection &conn() { return m_conn; }

    // Writes the counter back so that ids drawn later never meet these.
    void finish()
    {
        if (m_conn.isOpen()) {
            m_conn.execute(QStringLiteral("update Aid set maxid=? where tablename='project_IDtable'"), {m_nextId});
            m_conn.close();
        }
    }

    qlonglong nextId() { return ++m_nextId; }

    // A user with his balance rows and top categories, as a new user gets them.
    void addUser(qlonglong id, const QString &name)
    {
        m_conn.execute(QStringLiteral("insert into user1(id,username1,password1) values(?,?,'x')"), {id, name});
        m_conn.execute(QStringLiteral("insert into qcjz(id,project,userid) select sub_id,project_name,? from "
                                      "qcjz_base where blnqcjz=1"),
                       {id});
        m_conn.execute(QStringLiteral("insert into project_IDtable(sub_id,parentid,project_name,tag,order1,userid) "
                                      "select sub_id,0,project_name,tag,order1,? from qcjz_base where sub_id>0"),
                       {id});
    }

    Node top(const QString &kind)
    {
        const QVariant id = m_conn.scalar(
            QStringLiteral("select sub_id from qcjz_base where project_name=?"), {kind});
        return Node{id.toLongLong(), kind, QString(), 0, QString(), kind};
    }

    Node addCategory(qlonglong user, const Node &parent, const QString &name, const QVariant &tag = QVariant())
    {
        Node n;
        n.id = nextId();
        n.text = name;
        n.tag = tag.toString();
        n.parentId = parent.id;
        n.parentText = parent.text;
        n.kind = parent.kind;
        m_conn.execute(QStringLiteral("insert into project_IDtable(sub_id,parentid,project_name,tag,userid) "
                                      "values(?,?,?,?,?)"),
                       {n.id, parent.id, name, tag, user});
        return n;
    }

    Bank addBank(qlonglong user, const QString &name, double opening)
    {
        Bank b;
        const Node node = addCategory(user, top(QStringLiteral("银行存款")), name);
        b.id = node.id;
        b.name = name;
        m_conn.execute(QStringLiteral("insert into myyh(id,mc,zh,bz,userid) values(?,?,'','',?)"), {b.id, name, user});
        m_conn.execute(QStringLiteral("insert into qcjz(id,project,qcje,jcje,userid) values(?,?,?,?,?)"),
                       {b.id, name, opening, opening, user});
        b.deposit = addCategory(user, node, QStringLiteral("存款"), QStringLiteral("存款"));
        b.withdrawal = addCategory(user, node, QStringLiteral("取款"), QStringLiteral("取款"));
        return b;
    }

    // A person or an investment with its two automatic children.
    QPair<Node, Node> addWithChildren(qlonglong user, const Node &topNode, const QString &name, const QString &first,
                                      const QString &second)
    {
        const Node node = addCategory(user, topNode, name);
        return {addCategory(user, node, first, first), addCategory(user, node, second, second)};
    }

    void setOpening(qlonglong user, qlonglong id, double amount)
    {
        m_conn.execute(QStringLiteral("update qcjz set qcje=?, jcje=? where id=? and userid=?"),
                       {amount, amount, id, user});
    }

    // A full set of books: leaves of every kind and two banks.
    Books addBooks(qlonglong user, const QString &prefix)
    {
        Books k;
        k.user = user;
        const Node income = top(QStringLiteral("收入"));
        const Node fixedIncome = addCategory(user, income, prefix + QStringLiteral("固定收入"));
        k.leaves[QStringLiteral("income")] = addCategory(user, fixedIncome, QStringLiteral("工资"));
        const Node daily = addCategory(user, top(QStringLiteral("支出")), QStringLiteral("日常"));
        k.leaves[QStringLiteral("expense")] = addCategory(user, daily, QStringLiteral("餐饮"));
        auto recv = addWithChildren(user, top(QStringLiteral("应收帐款")), prefix + QStringLiteral("张三"),
                                    QStringLiteral("借出"), QStringLiteral("归还我方"));
        k.leaves[QStringLiteral("lend")] = recv.first;
        k.leaves[QStringLiteral("back")] = recv.second;
        auto pay = addWithChildren(user, top(QStringLiteral("应付帐款")), prefix + QStringLiteral("李四"),
                                   QStringLiteral("借入"), QStringLiteral("归还对方"));
        k.leaves[QStringLiteral("borrow")] = pay.first;
        k.leaves[QStringLiteral("repay")] = pay.second;
        auto inv = addWithChildren(user, top(QStringLiteral("投资")), prefix + QStringLiteral("基金"),
                                   QStringLiteral("增加投资"), QStringLiteral("减少投资"));
        k.leaves[QStringLiteral("increase")] = inv.first;
        k.leaves[QStringLiteral("decrease")] = inv.second;
        const Node twin = addCategory(user, top(QStringLiteral("投资收益")), prefix + QStringLiteral("基金"),
                                      QString::number(inv.first.parentId));
        k.leaves[QStringLiteral("profit")] = addCategory(user, twin, QStringLiteral("盈利"), QStringLiteral("盈利"));
        k.leaves[QStringLiteral("loss")] = addCategory(user, twin, QStringLiteral("亏损"), QStringLiteral("亏损"));
        k.banks << addBank(user, prefix + QStringLiteral("工商银行"), 1000.0);
        k.banks << addBank(user, prefix + QStringLiteral("建设银行"), 250.5);
        k.leaves[QStringLiteral("deposit")] = k.banks[0].deposit;
        k.leaves[QStringLiteral("withdrawal")] = k.banks[0].withdrawal;
        setOpening(user, 0, 300.0);
        return k;
    }

private:
    db::Connection m_conn;
    qlonglong m_nextId = 0;
};

// A fresh set's user 2 ("甲") with a full set of books.
inline Books userTwoBooks(const QString &path, const QString &prefix = QStringLiteral("U2"))
{
    Builder b(path);
    b.addUser(2, QStringLiteral("甲"));
    return b.addBooks(2, prefix);
}

// The engine's refusal of a category that is no longer the user's.
inline QString categoryGoneText(const QString &leaf)
{
    return QStringLiteral("科目【") + leaf +
           QStringLiteral("】已经不存在（可能已被其他用户删除或帐套已恢复），请刷新科目树后重新记帐！");
}

// The entry panel for a leaf.
inline posting::NewEntry entryFor(const Node &leaf, const QString &amount, const Bank *bank = nullptr,
                                  bool deposit = false)
{
    posting::NewEntry e;
    e.amountText = amount;
    e.categorySelected = true;
    e.kind = leaf.kind;
    e.leafId = leaf.id;
    e.leafText = leaf.text;
    e.leafTag = leaf.tag;
    e.parentId = leaf.parentId;
    e.parentText = leaf.parentText;
    e.date = QDate(2024, 3, 15);
    e.remark = QStringLiteral("备注");
    if (bank) {
        e.linked = true;
        e.bankName = bank->name;
        e.bankId = bank->id;
        e.deposit = deposit;
    }
    return e;
}

inline bool yes(const posting::Question &) { return true; }
inline bool no(const posting::Question &) { return false; }

} // namespace fixture

namespace fixture {

// Running balances of a user, by row id.
inline QMap<qlonglong, double> balances(db::Connection &c, qlonglong user)
{
    QMap<qlonglong, double> m;
    const db::Recordset rs = c.query(QStringLiteral("select id,jcje from qcjz where userid=?"), {user});
    for (const auto &row : rs.rows())
        m[row.value(0).toLongLong()] = row.value(1).toDouble();
    return m;
}

// The rows of a reading as text, one line a row.
inline QStringList rowTexts(const db::Recordset &rs)
{
    QStringList rows;
    for (const auto &row : rs.rows()) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Every row of inandout of a user as text, ordered by number (to see that
// nothing moved).
inline QStringList entryRows(db::Connection &c, qlonglong user)
{
    return rowTexts(c.query(QStringLiteral("select * from inandout where userid=? order by num"), {user}));
}

// An entry as an older writer wrote it, with plain statements under any
// number it chose, and, when linked to a bank, its hidden counter-entry in
// the bank's 存款 (deposit) or 取款 child, numbered counterNum and pointing
// back by glJLID; no balance moves and no counter advances. Returns the list
// item that shows the entry.
inline posting::ListItemTexts writeOlderEntry(db::Connection &c, qlonglong user, qlonglong num, const Node &leaf,
                                              double amount, const QString &day, const QString &remark,
                                              const Bank *bank = nullptr, bool deposit = false,
                                              qlonglong counterNum = 0)
{
    const QString direction = bank ? QString(deposit ? QStringLiteral("+") : QStringLiteral("-")) : QString();
    const QString bankName = bank ? bank->name : QString();
    c.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid,glyh,glyh_dir) "
                             "values(?,?,?,?,?,?,?,?,?,?)"),
              {num, day, leaf.kind, leaf.parentId, leaf.id, amount, remark, user, bankName, direction});
    if (bank)
        c.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid,systembz,"
                                 "ifvisible,glJLID) values(?,?,'银行存款',?,?,?,?,?,'',0,?)"),
                  {counterNum, day, bank->id, deposit ? bank->deposit.id : bank->withdrawal.id, amount, remark, user,
                   num});
    return posting::ListItemTexts{QStringLiteral("k%1").arg(num),
                                  day,
                                  leaf.kind,
                                  leaf.parentText,
                                  leaf.text,
                                  QString::number(amount, 'f', 2),
                                  remark,
                                  bankName,
                                  direction,
                                  QString::number(leaf.id)};
}

inline qlonglong counterValue(db::Connection &c)
{
    return c.scalar(QStringLiteral("select maxid from Aid where tablename='inandout'")).toLongLong();
}

} // namespace fixture

namespace fixture {

// Saves an entry on a leaf of the books (the direction preset from the rule,
// as the window presets it) and returns its list item; a failure aborts.
inline posting::ListItemTexts post(const posting::PostingEngine &engine, const Books &books, const QString &leafKey,
                                   const QString &amount, const Bank *bank = nullptr)
{
    const Node node = books.leaves.value(leafKey);
    const posting::PostingRule *rule = posting::FindPostingRule(node.kind, node.text, node.tag);
    const posting::Outcome o = engine.AddEntry(entryFor(node, amount, bank, rule && rule->moneySign > 0), yes);
    if (o.status != posting::Status::Ok)
        qFatal("could not post");
    return o.item;
}

// A change of a listed entry to a new amount and bank link.
inline posting::EntryChange changeOf(const posting::ListItemTexts &item, const QString &amount,
                                     const Bank *bank = nullptr, bool deposit = false)
{
    posting::EntryChange c;
    c.listHasItems = c.itemSelected = true;
    c.item = item;
    c.amountText = amount;
    c.remark = QStringLiteral("新备注");
    if (bank) {
        c.linked = true;
        c.bankName = bank->name;
        c.bankId = bank->id;
        c.deposit = deposit;
    }
    return c;
}

} // namespace fixture
