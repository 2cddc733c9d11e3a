/*
 * Implements the rules and database statements behind the older category dialog: reading a user's
 * category tree from project_IDtable, finding and setting a category's default bank, and the add,
 * rename and delete commands with their daily and monthly alert columns. Each command runs its
 * checks in a fixed order, stops at the first refusal and returns an outcome holding at most one
 * Notice; the dialog shows it and reads the tree again when treeChanged is set. A write that could
 * race with another program is judged a second time, inside a transaction for add and rename and
 * by the delete statement itself. Database errors propagate as db::Error, except inside rename's
 * transaction, where they become a notice.
 */
#include "legacy/LegacyCategories.h"

#include "posting/PostingRules.h"
#include "startup/Connections.h"

using posting::AmountValue;
using posting::IsAmountText;

namespace legacy {

namespace {

// The engine's result code of a constraint violation (primary code).
constexpr int kConstraintCode = 19;

// Every multi-line notice joins its lines with CR LF.
const QString kBr = QStringLiteral("\r\n");

// The non-question notices; the title stays empty unless one is given.
Notice info(const QString &text, const QString &title = QString()) { return {text, ui::Icon::Information, title}; }
Notice warning(const QString &text, const QString &title = QString()) { return {text, ui::Icon::Warning, title}; }

// The refusal CanEditCategory returns when the judged name appears in qcjz_base and is not on its
// allowed list; each empty entry becomes a blank line in the joined text.
QString systemCategoryMessage()
{
    return QStringList{
        QStringLiteral("【收入】、【支出】、【投资】、【投资收益】、【银行存款】、【现金】"),
        QStringLiteral("【应收帐款】"),
        QStringLiteral("【应付帐款】"),
        QString(),
        QString(),
        QStringLiteral("以上是系统科目，您无权将其删除或修改！"),
        QString(),
        QStringLiteral("系统只允许您在【收入】、【支出】、【应收帐款】、【应付帐款】、【投资】和【投资收益】父科目下建立、删除或编辑子科目."),
        QStringLiteral("--------------------"),
        QStringLiteral("【投资】"),
        QStringLiteral("【银行存款】"),
        QStringLiteral("【应收帐款】"),
        QStringLiteral("【应付帐款】"),
        QString(),
        QString(),
        QStringLiteral("对上述科目只能增加或编辑二级科目,其中【银行存款】的二级科目在期初建账中设定,三级科目系统自动生成!不可以人为增加三级科目!"),
    }.join(kBr);
}

// Add and rename pass the trimmed name; the comparison is exact and case-sensitive.
bool isReserved(const QString &name)
{
    return name == QStringLiteral("科目") || name == QStringLiteral("现金");
}

Notice reservedNotice()
{
    return info(QStringLiteral("科目名称修改失败！") + kBr + kBr + QStringLiteral("原因：")
                + QStringLiteral("【科目】和【现金】是系统保留字，您不可使用！！"));
}

Notice existsNotice(const QString &typed)
{
    return info(QStringLiteral("抱歉！【") + typed + QStringLiteral("】科目已经存在!请您使用其他名称!"));
}

// The refusal of a category the tree showed that another program has since
// renamed, moved or deleted.
Notice changedMeanwhileNotice(const QString &name)
{
    return warning(QStringLiteral("科目【") + name
                   + QStringLiteral("】已被其他程序修改或删除，科目树已重新读取，请核对后重新操作！"));
}

// Whether any category of the user bears the name, as a category or as a
// parent: names identify the categories of this tree.
bool nameTaken(db::Connection &conn, const QString &name, qlonglong user)
{
    // A name that appears only as some row's father_project also counts as taken, so a new
    // category can never share its name with an existing parent.
    return conn.scalar(QStringLiteral("select count(*) from project_IDtable where (father_project=? or "
                                      "sub_project=?) and userId=?"),
                       {name, name, user})
               .toLongLong()
           > 0;
}

// How storedAsShown finds the node's own name: as the tree read it (trimmed:
// an older writer may have stored blanks around it), or exactly as the
// statements that follow address the row.
enum class NameMatch { AsRead, Exact };

// Whether the set still holds the node under the parent the tree showed it
// under (a top-level category under no parent). The tree finds a node's
// children by the node's trimmed name.
bool storedAsShown(db::Connection &conn, const CategoryNode &node, qlonglong user, NameMatch match)
{
    // A node at level 0 or 1 is looked up under an empty father_project, which is built from an
    // empty literal so that the bound value is an empty string.
    const QString father = node.level <= 1 ? QString(QLatin1String("")) : node.parentText.trimmed();
    // With AsRead, a row stored as " Rent " matches node text "Rent", and the comparison ignores
    // letter case. Exact requires the stored name to equal the trimmed node text, which is the
    // value rename's update puts in its where clause.
    const QString name = match == NameMatch::AsRead ? QStringLiteral("trim(sub_project)=? collate nocase")
                                                    : QStringLiteral("sub_project=?");
    return conn.scalar(QStringLiteral("select count(*) from project_IDtable where father_project=? and ") + name
                           + QStringLiteral(" and userId=?"),
                       {father, node.text.trimmed(), user})
               .toLongLong()
           > 0;
}

// Rolls back the transaction open on conn, if any, keeping the error that
// ended it.
void rollBack(db::Connection &conn)
{
    // Without an open transaction there is nothing to undo. A failing rollback is swallowed, so
    // the caller's own error, whether rethrown or reported, is the one that surfaces.
    if (!conn.inTransaction())
        return;
    try {
        conn.rollbackTrans();
    } catch (const db::Error &) {
    }
}

} // namespace

namespace {
const QString kDuplicateKeyText = QStringLiteral("集合中的关键字不唯一。");
}

// Only the low byte of the code is compared, so an extended code still counts: 2067 is 0x813, and
// its low byte is 0x13, which is 19.
bool IsUniquenessViolation(const db::Error &e)
{
    // The engine reports every constraint (also a trigger's refusal) under one
    // code; only its text tells a key that already exists.
    if ((e.code() & 0xff) != kConstraintCode)
        return false;
    // The engine's own text is preferred, with the description as the fallback. The locally made
    // duplicate-key text and two phrasings of the engine both mean a key that already exists.
    const QString text = e.engineText().isEmpty() ? e.description() : e.engineText();
    return text == kDuplicateKeyText || text.startsWith(QLatin1String("UNIQUE constraint failed"))
        || text.contains(QLatin1String("is not unique"));
}

// Carries the same text and code that IsUniquenessViolation tests for.
db::Error DuplicateKeyError() { return db::Error(kDuplicateKeyText, kConstraintCode); }

// Only topText is trimmed; leafText is compared as given. Under the bank top category, a leaf
// equal to that name gives None, and otherwise the leaf's last two characters choose the
// direction. For example, "X存款" gives Get.
Direction PresetDirection(const QString &topText, const QString &leafText)
{
    const QString top = topText.trimmed();
    const QString &leaf = leafText;
    if (top == QStringLiteral("银行存款")) {
        if (leaf == QStringLiteral("银行存款"))
            return Direction::None;
        if (leaf.right(2) == QStringLiteral("存款"))
            return Direction::Get;
        if (leaf.right(2) == QStringLiteral("取款"))
            return Direction::Put;
        return Direction::None;
    }
    // The top categories are tested before the leaf lists. A leaf that is on a list but sits under
    // one of these tops therefore takes the top's direction.
    if (top == QStringLiteral("收入") || top == QStringLiteral("投资收益"))
        return Direction::Put;
    if (top == QStringLiteral("支出") || top == QStringLiteral("投资"))
        return Direction::Get;
    static const QStringList gets = {QStringLiteral("借出"), QStringLiteral("归还↓"), QStringLiteral("增加投资")};
    static const QStringList puts = {QStringLiteral("归还↑"), QStringLiteral("借入"), QStringLiteral("减少投资"),
                                     QStringLiteral("投资收益")};
    if (gets.contains(leaf))
        return Direction::Get;
    if (puts.contains(leaf))
        return Direction::Put;
    return Direction::None;
}

// m_user is userId read as a number; an id that is not a number gives 0, and every query then
// filters on user 0.
LegacyCategories::LegacyCategories(const QString &userId) : m_userId(userId), m_user(userId.toLongLong()) {}

void LegacyCategories::loadTree(db::Connection &conn, const std::function<void(const LoadedNode &)> &add) const
{
    // Children are looked up by the parent's trimmed name, because each node's text is trimmed
    // before it is passed on.
    const QString sql = QStringLiteral(
        "select father_project,sub_project from project_IDtable where father_project=? and userId=?");
    // Adds the children of one node, then descends into each of them.
    std::function<void(const QString &, const QString &, int)> children = [&](const QString &parentKey,
                                                                              const QString &parentName,
                                                                              int level) {
        QList<LoadedNode> added;
        // The rows of one parent are all passed to add before any of them is descended into, so
        // add always sees a parent before its children.
        for (const QVariantList &row : conn.query(sql, {parentName, m_user}).rows()) {
            const QString name = row.value(1).toString().trimmed();
            LoadedNode node;
            node.parentKey = parentKey;
            // A top-level node's key is "k" followed by its name. A deeper node's key is "k", then
            // the parent's name, then its own name. For example, "餐费" under "支出" gets the key
            // "k支出餐费".
            node.key = QStringLiteral("k") + (level == 1 ? QString() : parentName) + name;
            node.text = name;
            node.level = level;
            add(node);
            added << node;
        }
        // Nodes at level 6 are loaded, but their children are not, which matches add's refusal to
        // add below level 6.
        if (level >= 6)
            return;
        for (const LoadedNode &node : added)
            children(node.key, node.text, level + 1);
    };
    children(QStringLiteral("k0"), QString(), 1);
}

QStringList LegacyCategories::banks(db::Connection &conn) const
{
    QStringList names;
    // Bank names are trimmed, so the list shows them without the blanks they were stored with.
    for (const QVariantList &row : conn.query(QStringLiteral("select mc from myyh where userId=?"), {m_user}).rows())
        names << row.value(0).toString().trimmed();
    return names;
}

bool LegacyCategories::GetCategoryBank(db::Connection &conn, const QString &name, QString *bank) const
{
    // A null glyh is read as empty, so only a non-empty link counts. The row is found by
    // sub_project alone, under any parent, and the first row's value is returned. A null bank only
    // tests whether a link exists.
    const db::Recordset rs = conn.query(
        QStringLiteral("select glyh from project_IDtable where userId=? and iif(glyh is null,'',glyh)<>'' and "
                       "sub_project=?"),
        {m_user, name});
    if (rs.RecordCount() == 0)
        return false;
    if (bank)
        *bank = rs.value(0, 0).toString();
    return true;
}

bool LegacyCategories::SetCategoryBank(db::Connection &conn, const QString &name, const QString &bank) const
{
    // True when at least one row changed. Every row of the user with that sub_project gets the
    // bank.
    return conn.execute(QStringLiteral("update project_IDtable set glyh=? where sub_project=? and userId=?"),
                        {bank, name, m_user})
           > 0;
}

Notice LegacyCategories::ChangedMeanwhile(const QString &name) { return changedMeanwhileNotice(name); }

std::optional<Notice> LegacyCategories::CanEditCategory(db::Connection &conn, const CategoryNode &node) const
{
    if (!node.selected)
        return warning(QStringLiteral("请您选择上级科目！"));
    // Level 0 is refused before any read. The bank top category is refused for itself and for
    // every node below it.
    if (node.level == 0)
        return info(QStringLiteral("一级科目不可建立！不可删除！不可修改！") + kBr + kBr
                    + QStringLiteral("请您在【收入】和【支出】父科目下建立、删除或编辑子科目."));
    if (node.topText.trimmed() == QStringLiteral("银行存款"))
        return info(QStringLiteral("【银行存款】是系统保留科目，您不可对其进行编辑、删除或进行子科目的增加！") + kBr
                        + QStringLiteral("请您在  期初建帐 菜单下设置银行科目！"),
                    QStringLiteral("温馨提示！"));
    // At level 2 or deeper the parent's trimmed name is judged; otherwise the node's own text is
    // judged as read. For example, for "餐费" under "支出", if "支出" has rows in qcjz_base, the
    // system-category message is returned. The count is not filtered by user.
    const QString x = node.level >= 2 ? node.parentText.trimmed() : node.text;
    static const QStringList allowed = {QStringLiteral("投资"), QStringLiteral("投资收益"), QStringLiteral("应收帐款"),
                                        QStringLiteral("应付帐款")};
    // A read that fails is the command's failure (its one box), not a
    // refusal of the node.
    const qlonglong count =
        conn.scalar(QStringLiteral("select count(*) from qcjz_base where project=?"), {x}).toLongLong();
    if (count > 0 && !allowed.contains(x))
        return warning(systemCategoryMessage());
    return std::nullopt;
}

std::optional<Notice> LegacyCategories::checkAlerts(const AlertSettings &a) const
{
    // Only enabled alerts are checked, and a value made of blanks counts as missing. Missing
    // values are reported before malformed ones, and the day alert before the month alert.
    if (a.day && (a.dayMax.trimmed().isEmpty() || a.dayMin.trimmed().isEmpty()))
        return info(QStringLiteral("您已经选中【每日报警设置】选项,请您设定【最高值】及【最低值】！"));
    if (a.month && (a.monthMax.trimmed().isEmpty() || a.monthMin.trimmed().isEmpty()))
        return info(QStringLiteral("您已经选中【每月报警设置】选项,请您设定【最高值】及【最低值】！"));
    // An amount reaches the database only as a number; "5-3" is no amount.
    const bool dayBad = a.day && (!IsAmountText(a.dayMax) || !IsAmountText(a.dayMin));
    const bool monthBad = a.month && (!IsAmountText(a.monthMax) || !IsAmountText(a.monthMin));
    if (dayBad || monthBad)
        return info(QStringLiteral("金额只能填写数字（可带负号和一个小数点），请重新填写!"));
    return std::nullopt;
}

AddOutcome LegacyCategories::add(db::Connection &conn, const CategoryNode &parent, const QString &typedName,
                                 AlertSettings &a) const
{
    AddOutcome out;
    const QString n = typedName.trimmed();
    // t, the name as typed, appears only in messages; n, the trimmed name, is what is checked and
    // stored.
    const QString &t = typedName;
    if (auto refused = CanEditCategory(conn, parent)) {
        out.notice = refused;
        return out;
    }
    if (isReserved(n)) {
        out.notice = reservedNotice();
        return out;
    }
    if (parent.level >= 6) {
        out.notice = warning(QStringLiteral("您好！科目级别不能超过6级！"));
        return out;
    }
    // Default month messages are written back into the caller's settings before validation and
    // even when the month alert is off. They are built from the untrimmed typed name and the month
    // limits as typed. Day messages get no default.
    if (a.monthMaxMsg.isEmpty())
        a.monthMaxMsg = QStringLiteral("科目【") + t + QStringLiteral("】该月发生额已经超过") + a.monthMax;
    if (a.monthMinMsg.isEmpty())
        a.monthMinMsg = QStringLiteral("科目【") + t + QStringLiteral("】该月发生额小于") + a.monthMin;
    if (auto refused = checkAlerts(a)) {
        out.notice = refused;
        return out;
    }
    if (n.isEmpty()) {
        out.notice = warning(QStringLiteral("请您输入科目名称！"));
        return out;
    }
    // The trimmed name is compared with the parent's text, so a child can never carry its parent's
    // exact name.
    if (n == parent.text) {
        out.notice = warning(QStringLiteral("上级科目不能与子科目相同！"));
        return out;
    }
    // The name and the parent's entries, judged on what c reads.
    const auto refusal = [&](db::Connection &c) -> std::optional<Notice> {
        if (nameTaken(c, n, m_user))
            return existsNotice(t);
        if (c.query(QStringLiteral("select num from inandout where sub_project=? and userId=?"),
                    {parent.text.trimmed(), m_user})
                .RecordCount()
            > 0)
            return info(QStringLiteral("科目【") + parent.text
                            + QStringLiteral("】已经被日常收支信息使用,或被其他用户使用，您不可再次在该科目下建立子科目！"),
                        QStringLiteral("温馨提示"));
        return std::nullopt;
    };
    if (auto refused = refusal(conn)) {
        out.notice = refused;
        return out;
    }

    // Column names and parameters are appended in step. For example, with only the day alert on,
    // there are 9 parameters (father, name, 'y', two amounts, two messages, 'n', user) for 9
    // columns.
    const QString head = QStringLiteral("insert into project_IDtable(father_project,sub_project,");
    const QString y = QStringLiteral("y"), no = QStringLiteral("n");
    db::Params p{parent.text, n};
    QString columns;
    if (a.day && a.month) {
        columns = QStringLiteral("day_havemsg,day_max,day_min,day_max_msg,day_min_msg,month_havemsg,month_max,"
                                 "month_min,month_max_msg,month_min_msg,userid");
        p << y << AmountValue(a.dayMax) << AmountValue(a.dayMin) << a.dayMaxMsg << a.dayMinMsg << y
          << AmountValue(a.monthMax) << AmountValue(a.monthMin) << a.monthMaxMsg << a.monthMinMsg;
    } else if (a.day) {
        columns = QStringLiteral("day_havemsg,day_max,day_min,day_max_msg,day_min_msg,month_havemsg,userid");
        p << y << AmountValue(a.dayMax) << AmountValue(a.dayMin) << a.dayMaxMsg << a.dayMinMsg << no;
    } else if (a.month) {
        columns = QStringLiteral("day_havemsg,month_havemsg,month_max,month_min,month_max_msg,month_min_msg,userid");
        p << no << y << AmountValue(a.monthMax) << AmountValue(a.monthMin) << a.monthMaxMsg << a.monthMinMsg;
    } else {
        columns = QStringLiteral("day_havemsg,month_havemsg,userid");
        p << no << no;
    }
    p << m_user;
    // One placeholder per parameter, so the column list and the parameters must keep the same
    // order and count.
    QStringList marks;
    for (int i = 0; i < p.size(); ++i)
        marks << QStringLiteral("?");
    // Judged again under the write lock: another program may have taken the
    // name, posted to the parent or renamed it since the checks above.
    conn.beginTrans();
    try {
        // The child goes below the parent's trimmed name, where the tree
        // finds it.
        if (!storedAsShown(conn, parent, m_user, NameMatch::AsRead)) {
            // treeChanged makes the dialog read the tree again before it shows the refusal.
            rollBack(conn);
            out.notice = changedMeanwhileNotice(parent.text);
            out.treeChanged = true;
            return out;
        }
        if (auto refused = refusal(conn)) {
            rollBack(conn);
            out.notice = refused;
            return out;
        }
        conn.execute(head + columns + QStringLiteral(") values(") + marks.join(QLatin1Char(','))
                         + QStringLiteral(")"),
                     p);
        conn.commitTrans();
    } catch (const db::Error &) {
        // The transaction is rolled back and the original db::Error is rethrown to the caller.
        rollBack(conn);
        throw;
    }
    out.added = true;
    // The node shows the name as stored, so its key and text find the row again.
    out.key = QStringLiteral("k") + parent.text + n;
    out.text = n;
    out.level = parent.level + 1;
    return out;
}

RenameOutcome LegacyCategories::rename(db::Connection &conn, const CategoryNode &node, const QString &typedName,
                                       const AlertSettings &a, const Confirm &confirm) const
{
    RenameOutcome out;
    const QString n = typedName.trimmed();
    const QString &t = typedName;
    // Rename's order is reserved name, selection, the two fixed top names, alerts, empty name,
    // then the editable check. A new name must also be free and confirmed.
    if (isReserved(n)) {
        out.notice = reservedNotice();
        return out;
    }
    // The checks from here on read the selected category.
    if (!node.selected) {
        out.notice = warning(QStringLiteral("请您选择要修改的科目！"));
        return out;
    }
    const QString o = node.text.trimmed();
    if ((o == QStringLiteral("收入") && n != QStringLiteral("收入"))
        || (o == QStringLiteral("支出") && n != QStringLiteral("支出"))) {
        out.notice = warning(QStringLiteral("【收入】和【支出】是系统科目，您不可将其删除或修改！") + kBr + kBr
                             + QStringLiteral("但您可以在其下增加、删除或修改子科目。"));
        return out;
    }
    if (auto refused = checkAlerts(a)) {
        out.notice = refused;
        return out;
    }
    if (n.isEmpty()) {
        out.notice = warning(QStringLiteral("请您输入科目名称！"));
        return out;
    }
    if (auto refused = CanEditCategory(conn, node)) {
        out.notice = refused;
        return out;
    }
    // When the name is unchanged there is no question, so only the alert columns are rewritten.
    // Declining the question returns an outcome with no notice and renamed false.
    if (n != o) {
        if (nameTaken(conn, n, m_user)) {
            out.notice = existsNotice(t);
            return out;
        }
        const Notice question{QStringLiteral("科目【") + node.text + QStringLiteral("】将被修改为【") + t
                                  + QStringLiteral("】！") + kBr + QStringLiteral("是否继续？"),
                              ui::Icon::Question, QString()};
        if (!confirm(question))
            return out;
    }

    // Unlike add, rename trims the alert messages. The parameters hold the new name and the alert
    // values, and then the old name and the user for the where clause.
    QString sql = QStringLiteral("update project_IDtable set sub_project=?,");
    db::Params p{n};
    if (a.day) {
        sql += QStringLiteral("day_havemsg='y',day_max=?,day_min=?,day_max_msg=?,day_min_msg=?");
        p << AmountValue(a.dayMax) << AmountValue(a.dayMin) << a.dayMaxMsg.trimmed() << a.dayMinMsg.trimmed();
    } else {
        sql += QStringLiteral("day_havemsg='n'");
    }
    if (a.month) {
        sql += QStringLiteral(",month_havemsg='y',month_max=?,month_min=?,month_max_msg=?,month_min_msg=?");
        p << AmountValue(a.monthMax) << AmountValue(a.monthMin) << a.monthMaxMsg.trimmed()
          << a.monthMinMsg.trimmed();
    } else {
        sql += QStringLiteral(",month_havemsg='n'");
    }
    sql += QStringLiteral(" where sub_project=? and userId=?");
    p << o << m_user;

    // The caller's command holds the busy pointer, the wait and the box.
    ConnectionPtr tx;
    // The writes go through a separate transaction connection, not conn. Every path below resets
    // it before returning.
    OpenTransactionConnection(tx);
    if (!tx) {
        // The open has shown its own message; nothing was written.
        return out;
    }
    try {
        tx->beginTrans();
        // Judged again under the write lock: another program may have
        // renamed, moved or deleted the category, or taken the new name,
        // while the question was open. The update names the row exactly.
        if (!storedAsShown(*tx, node, m_user, NameMatch::Exact)) {
            rollBack(*tx);
            tx.reset();
            out.notice = changedMeanwhileNotice(o);
            out.treeChanged = true;
            return out;
        }
        if (n != o && nameTaken(*tx, n, m_user)) {
            rollBack(*tx);
            tx.reset();
            out.notice = existsNotice(t);
            return out;
        }
        // All four statements share one transaction. They rename the row, repoint its children's
        // father_project, and rewrite both name columns of INandOut. Any row of the user named o
        // is renamed, under whatever parent it sits.
        tx->execute(sql, p);
        tx->execute(QStringLiteral("update project_IDtable set father_project=? where father_project=? and userId=?"),
                    {n, o, m_user});
        tx->execute(QStringLiteral("update INandOut set father_project=? where father_project=? and userId=?"),
                    {n, o, m_user});
        tx->execute(QStringLiteral("update INandOut set sub_project=? where sub_project=? and userId=?"),
                    {n, o, m_user});
        tx->commitTrans();
    } catch (const db::Error &e) {
        rollBack(*tx);
        tx.reset();
        out.notice = warning(QStringLiteral("修改失败！") + kBr + QStringLiteral("错误信息：") + kBr + e.description());
        return out;
    }
    tx.reset();
    out.renamed = true;
    out.newText = n;
    out.notice = info(QStringLiteral("修改完毕！"), QStringLiteral("温馨提示"));
    return out;
}

DeleteOutcome LegacyCategories::remove(db::Connection &conn, const CategoryNode &node, const Confirm &confirm) const
{
    DeleteOutcome out;
    if (!node.selected) {
        out.notice = info(QStringLiteral("请您选择要删除的科目"));
        return out;
    }
    // Only a leaf can be deleted, and this is tested before any read.
    if (node.hasChildren) {
        out.notice = warning(QStringLiteral("您只能从最底层删除科目！"));
        return out;
    }
    // clearName stays set for every later outcome, refusals included. A level 0 node returns here
    // without a notice.
    out.clearName = true;
    if (node.level == 0)
        return out;
    const QString &l = node.text;
    if (node.level == 1) {
        out.notice = info(QStringLiteral("科目【") + l + QStringLiteral("】是系统保留科目，你不可以删除它！"));
        return out;
    }
    if (auto refused = CanEditCategory(conn, node)) {
        out.notice = refused;
        return out;
    }
    // Postings are matched by the category's text as the tree shows it, under any parent.
    const qlonglong used =
        conn.scalar(QStringLiteral("select count(*) from inandout where sub_project=? and userId=?"), {l, m_user})
            .toLongLong();
    const Notice usedNotice =
        info(QStringLiteral("科目【") + l + QStringLiteral("】已经发生相关记帐信息，您不可以删除该科目！"));
    if (used > 0) {
        out.notice = usedNotice;
        return out;
    }
    const Notice question{QStringLiteral("科目【") + l + QStringLiteral("】将被删除！") + kBr + kBr
                              + QStringLiteral("是否继续？"),
                          ui::Icon::Question, QStringLiteral("温馨提示")};
    if (!confirm(question))
        return out;
    // Judged again by the statement itself: another program may have posted
    // to the category while the question was open.
    const int deleted = conn.execute(
        QStringLiteral("delete from project_IDtable where father_project=? and sub_project=? and userId=? and not "
                       "exists (select 1 from inandout where sub_project=? and userId=?)"),
        {node.parentText, l, m_user, l, m_user});
    // When nothing was deleted, postings mean the category is in use, and the tree is left as it
    // is. Otherwise the row is gone from under that parent, so the tree is read again.
    if (deleted == 0) {
        if (conn.scalar(QStringLiteral("select count(*) from inandout where sub_project=? and userId=?"), {l, m_user})
                .toLongLong()
            > 0) {
            out.notice = usedNotice;
            return out;
        }
        // No row under that parent and name: another program renamed or
        // moved the category while the question was open.
        out.notice = changedMeanwhileNotice(l);
        out.treeChanged = true;
        return out;
    }
    out.deleted = true;
    out.notice = info(QStringLiteral("科目【") + l + QStringLiteral("】成功删除！"), QStringLiteral("温馨提示"));
    return out;
}

} // namespace legacy
