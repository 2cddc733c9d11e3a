#include "bookkeeping/CategoryMaintenance.h"

#include "platform/ui/MessageBox.h"
#include "startup/Connections.h"
#include "startup/LoginState.h"
#include "startup/UserCommand.h"
#include "startup/yanlanFrm.h"

#include <QStringList>

namespace bookkeeping {

namespace {

const QString kBreak = QStringLiteral("\r\n");
const QString kWarnTitle = QStringLiteral("警告!");
const QString kHintTitle = QStringLiteral("温馨提示");
const QString kBankTop = QStringLiteral("银行存款");
const QString kReceivable = QStringLiteral("应收帐款");
const QString kPayable = QStringLiteral("应付帐款");
const QString kInvestmentTop = QStringLiteral("投资");
const QString kInvestmentIncomeTop = QStringLiteral("投资收益");
// The id of the top-level 投资 and 投资收益 in every user's tree.
constexpr qlonglong kInvestmentId = 1;
constexpr qlonglong kInvestmentIncomeId = 3;

QString secondLevelNotice()
{
    return QStringLiteral("--------------------\r\n【投资】\r\n【银行存款】\r\n【应收帐款】\r\n【应付帐款】\r\n\r\n\r\n"
                          "对上述科目只能增加或编辑二级科目,其中【银行存款】的二级科目在期初建账中设定,三级科目系统"
                          "自动生成!不可以人为增加三级科目!");
}

void info(const QString &text, const QString &title = QString())
{
    ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Information, title);
}

void exclaim(const QString &text, const QString &title = QString())
{
    ui::MsgBox(text, ui::Buttons::Ok, ui::Exclamation, title);
}

bool isAutomatic(const CategorySelection &s) { return s.hasParent && !s.tag.toString().trimmed().isEmpty(); }

// The kinds whose only changeable categories are the second-level ones.
bool isSecondLevelKind(const QString &kind)
{
    return kind == QLatin1String("yszk") || kind == QLatin1String("yfzk") || kind == QLatin1String("tz") ||
           kind == QLatin1String("yhck");
}

// A person or an investment: a node with children below its top-level one.
bool isSecondLevelOwner(const CategorySelection &s) { return s.hasChildren && s.key.trimmed() != s.topKey.trimmed(); }

void rollback(ConnectionPtr &conn)
{
    if (!conn)
        return;
    try {
        if (conn->inTransaction())
            conn->rollbackTrans();
    } catch (const std::exception &) {
        // The connection closes below; the engine drops what it has not committed.
    }
    conn->close();
    conn.reset();
}

QString nodeKey(qlonglong id) { return QStringLiteral("k") + QString::number(id); }

// Thrown inside a transaction when the category the window showed is not the
// one stored under its id.
struct NotAsShown {};

// Checks, inside the transaction, that the user's category id still stands
// under parentId with the name the window showed: after an older copy of the
// set was written over it in place, another program may have given the id to
// another category.
void requireAsShown(db::Connection &conn, qlonglong user, qlonglong id, qlonglong parentId, const QString &shownName)
{
    const db::Recordset rs = conn.query(
        QStringLiteral("select parentid,project_name from project_IDtable where sub_id=? and userid=?"), {id, user});
    if (rs.RecordCount() != 1 || rs.value(0, 0).toLongLong() != parentId ||
        rs.value(0, 1).toString().trimmed() != shownName.trimmed())
        throw NotAsShown{};
}

// Thrown inside a transaction when an in-use check that passed before the
// question fails under the write lock: another program has posted an entry
// to the category since.
struct InUseNow {};

// Thrown inside a transaction when a name check that passed before fails
// under the write lock: another program has given the name to a sibling
// since.
struct NameTakenNow {};

// Whether a category of the user other than exceptId already bears name
// under parentId; with twin (an investment: its twin under 投资收益 bears
// its name) also whether a child of 投资收益 other than exceptId's twin does.
bool siblingNamed(db::Connection &conn, qlonglong user, qlonglong parentId, const QString &name, qlonglong exceptId,
                  bool twin)
{
    const QVariant hit = conn.scalar(QStringLiteral("select 1 from project_IDtable where parentid=? and "
                                                    "project_name=? and userid=? and sub_id<>? limit 1"),
                                     {parentId, name, user, exceptId});
    if (hit.isValid() && !hit.isNull())
        return true;
    if (!twin)
        return false;
    const QVariant twinHit = conn.scalar(QStringLiteral("select 1 from project_IDtable where parentid=? and "
                                                        "project_name=? and userid=? and ifnull(tag,'')<>? limit 1"),
                                         {kInvestmentIncomeId, name, user, QString::number(exceptId)});
    return twinHit.isValid() && !twinHit.isNull();
}

// The refusals of a name a sibling bears.
QString siblingOfAddedText(const QString &typed)
{
    return QStringLiteral("抱歉！【") + typed + QStringLiteral("】科目在同一级别下已经存在!请您使用其他名称!");
}

QString siblingOfRenamedText(const QString &typed)
{
    return QStringLiteral("抱歉！【") + typed + QStringLiteral("】科目已经存在!请您使用其他名称!");
}

// No category bears this id: the sibling test of a new category excepts none.
constexpr qlonglong kNoCategory = -1;

QString inUseText(const QString &name, const QString &refused)
{
    return QStringLiteral("科目【") + name + QStringLiteral("】已经被日常收支信息使用,或被其他用户使用，") + refused;
}

QString noDeleteInUse(const QString &name) { return inUseText(name, QStringLiteral("您不可以删除它！")); }

QString noChildInUse(const QString &name)
{
    return inUseText(name, QStringLiteral("您不可再次在该科目下建立子科目！"));
}

// Whether an entry sits on the category itself (a category with entries
// takes no sub-category: its entries would no longer be on a lowest one).
bool hasOwnEntries(db::Connection &conn, qlonglong id, qlonglong user)
{
    const QVariant hit =
        conn.scalar(QStringLiteral("select 1 from inandout where subid=? and userid=? limit 1"), {id, user});
    return hit.isValid() && !hit.isNull();
}

CategoryChange categoryChangedChange()
{
    CategoryChange change;
    change.categoryChanged = true;
    return change;
}

} // namespace

QString SystemCategoryNotice()
{
    return QStringLiteral("【收入】、【支出】、【投资】、【投资收益】、【银行存款】、【现金】\r\n【应收帐款】\r\n【应付帐款】"
                          "\r\n\r\n\r\n以上是系统科目，您无权将其删除或修改！\r\n\r\n系统只允许您在【收入】、【支出】、"
                          "【应收帐款】、【应付帐款】、【投资】和【投资收益】父科目下建立、删除或编辑子科目.\r\n") +
           secondLevelNotice();
}

CategoryMaintenance::CategoryMaintenance(db::Connection &windowConn, db::Connection &sharedConn, qlonglong userId)
    : m_window(windowConn), m_shared(sharedConn), m_user(userId)
{
}

CategoryChange CategoryMaintenance::AddCategory(const CategorySelection &parent, const QString &typed)
{
    std::optional<UserCommand> command;
    return AddCategory(parent, typed, command);
}

CategoryChange CategoryMaintenance::Rename(qlonglong parentId, qlonglong id, const QString &currentName,
                                           const QString &typed)
{
    std::optional<UserCommand> command;
    return Rename(parentId, id, currentName, typed, command);
}

CategoryChange CategoryMaintenance::Delete(const CategorySelection &s)
{
    std::optional<UserCommand> command;
    return Delete(s, command);
}

// ---------------------------------------------------------------- guards

bool CategoryMaintenance::CanAddSubCategory(const CategorySelection &s)
{
    if (!s.selected) {
        exclaim(QStringLiteral("请您选择上级科目！"));
        return false;
    }
    if (s.topTag.trimmed() == QLatin1String("yhck")) {
        exclaim(SystemCategoryNotice());
        return false;
    }
    try {
        const qlonglong count =
            m_window.scalar(QStringLiteral("select count(*) from qcjz_base where project_name=?"), {s.text})
                .toLongLong();
        if (count > 0 && s.text == kBankTop) {
            exclaim(SystemCategoryNotice());
            return false;
        }
    } catch (const std::exception &e) {
        ReportFailure(QStringLiteral("无法增加科目！"), e, ui::Exclamation);
        return false;
    }
    return true;
}

bool CategoryMaintenance::CanDeleteCategory(const CategorySelection &s)
{
    if (!s.selected) {
        exclaim(QStringLiteral("请您选择上级科目！"));
        return false;
    }
    return IsNotBankDepositKind(s);
}

bool CategoryMaintenance::IsNotBankDepositKind(const CategorySelection &s)
{
    if (s.topText == kBankTop) {
        info(QStringLiteral("【银行存款】是系统保留科目，您不可对其进行编辑、删除或进行子科目的增加！\r\n"
                            "请您在  期初建帐 菜单下进行银行科目的相关操作！"),
             QStringLiteral("温馨提示！"));
        return false;
    }
    return true;
}

bool CategoryMaintenance::inUse(db::Connection &conn, qlonglong id)
{
    // Entries on the category or below it, and for an investment those on
    // its twin's 盈利 and 亏损 (the delete removes those categories too).
    const QVariant hit = conn.scalar(
        QStringLiteral("select 1 from inandout where userid=? and (parentid=? or subid=? or parentid in "
                       "(select sub_id from project_IDtable where tag=? and userid=?)) limit 1"),
        {m_user, id, id, QString::number(id), m_user});
    return hit.isValid() && !hit.isNull();
}

// ---------------------------------------------------------------- add

bool CategoryMaintenance::MayAddUnder(const CategorySelection &s)
{
    if (!CanAddSubCategory(s))
        return false;
    if (isAutomatic(s)) {
        info(QStringLiteral("不可以在系统自动生成的科目下追加子科目!"), kWarnTitle);
        return false;
    }
    if (s.level >= 6) {
        exclaim(QStringLiteral("您好！科目级别不能超过6级！"));
        return false;
    }
    try {
        if (hasOwnEntries(m_window, s.id, m_user)) {
            info(noChildInUse(s.text), kHintTitle);
            return false;
        }
    } catch (const std::exception &e) {
        ReportFailure(QStringLiteral("无法增加科目！"), e, ui::Exclamation);
        return false;
    }
    if (isSecondLevelKind(s.topTag)) {
        if (s.topKey.trimmed() != s.key.trimmed()) {
            info(secondLevelNotice(), kWarnTitle);
            return false;
        }
    } else if (s.topTag == QLatin1String("tzsy")) {
        info(QStringLiteral("当【投资】科目增加后,系统自动生成【投资收益】的子科目,不可人为添加子科目!"), kWarnTitle);
        return false;
    }
    return true;
}

CategoryChange CategoryMaintenance::AddCategory(const CategorySelection &parent, const QString &typed,
                                                std::optional<UserCommand> &command)
{
    CategoryChange change;
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        info(QStringLiteral("请输入科目名称!"), kWarnTitle);
        return change;
    }
    if (GridHelper()->inValideProject(name))
        return change;
    // Automatic children only under the top-level 应收帐款, 应付帐款 and 投资.
    const QString parentName = parent.text.trimmed();
    QStringList words;
    bool twin = false;
    if (!parent.hasParent) {
        if (parentName == kReceivable)
            words = {QStringLiteral("借出"), QStringLiteral("归还我方")};
        else if (parentName == kPayable)
            words = {QStringLiteral("借入"), QStringLiteral("归还对方")};
        else if (parentName == kInvestmentTop) {
            words = {QStringLiteral("增加投资"), QStringLiteral("减少投资")};
            twin = true;
        }
    }

    // The name judged: from the sibling test to the commit, one command.
    command.emplace();
    try {
        if (siblingNamed(m_shared, m_user, parent.id, name, kNoCategory, twin)) {
            info(siblingOfAddedText(typed));
            return change;
        }
    } catch (const std::exception &e) {
        command->fail(QStringLiteral("无法增加科目！"), e, ui::Exclamation);
        return change;
    }
    const QString failed = QStringLiteral("操作失败! 原因如下:\r\n\r\n");
    const int count = 1 + int(words.size()) + (twin ? 3 : 0);
    QString idError;
    const QStringList ids = NextTableIds(QStringLiteral("project_IDtable"), count, &idError);
    if (ids.size() != count) {
        command->failWithText(failed + (idError.isEmpty() ? QStringLiteral("无法取得新科目的编号。") : idError),
                              ui::Exclamation);
        return change;
    }

    struct Row {
        qlonglong parentId;
        qlonglong id;
        QString name;
        QVariant tag;
        QString parentKey;
    };
    QList<Row> rows;
    int next = 0;
    const qlonglong newId = ids[next++].toLongLong();
    rows << Row{parent.id, newId, name, QVariant(), nodeKey(parent.id)};
    for (const QString &w : words)
        rows << Row{newId, ids[next++].toLongLong(), w, w, nodeKey(newId)};
    if (twin) {
        const qlonglong twinId = ids[next++].toLongLong();
        rows << Row{kInvestmentIncomeId, twinId, name, QString::number(newId), nodeKey(kInvestmentIncomeId)};
        for (const QString &w : {QStringLiteral("盈利"), QStringLiteral("亏损")})
            rows << Row{twinId, ids[next++].toLongLong(), w, w, nodeKey(twinId)};
    }

    ConnectionPtr conn;
    try {
        conn = OpenConnection();
        conn->beginTrans();
        requireAsShown(*conn, m_user, parent.id, parent.parentId, parentName);
        // Again under the write lock: another program may have posted to
        // the parent while the dialog was open.
        if (hasOwnEntries(*conn, parent.id, m_user))
            throw InUseNow{};
        // And the name: another program may have given it to a sibling
        // since the test above.
        if (siblingNamed(*conn, m_user, parent.id, name, kNoCategory, twin))
            throw NameTakenNow{};
        for (const Row &r : rows) {
            if (r.tag.isNull())
                conn->execute(QStringLiteral("insert into project_IDtable(parentid,sub_id,project_name,day_havemsg,"
                                             "month_havemsg,userid) values(?,?,?,'n','n',?)"),
                              {r.parentId, r.id, r.name, m_user});
            else
                conn->execute(QStringLiteral("insert into project_IDtable(parentid,sub_id,project_name,day_havemsg,"
                                             "month_havemsg,userid,tag) values(?,?,?,'n','n',?,?)"),
                              {r.parentId, r.id, r.name, m_user, r.tag});
        }
        conn->commitTrans();
        conn->close();
    } catch (const NotAsShown &) {
        rollback(conn);
        return categoryChangedChange();
    } catch (const InUseNow &) {
        rollback(conn);
        info(noChildInUse(parent.text), kHintTitle);
        return change;
    } catch (const NameTakenNow &) {
        rollback(conn);
        info(siblingOfAddedText(typed));
        return change;
    } catch (const std::exception &e) {
        rollback(conn);
        command->failWithText(failed + FailureDescription(e), ui::Exclamation);
        return change;
    }
    for (const Row &r : rows)
        change.added << NewCategoryNode{r.parentKey, nodeKey(r.id), r.name, r.tag};
    change.done = true;
    // Written: the box waits for the user after the command.
    command.reset();
    info(QStringLiteral("OK! "));
    return change;
}

// ---------------------------------------------------------------- rename

bool CategoryMaintenance::MayRename(const CategorySelection &s)
{
    if (!s.selected) {
        exclaim(QStringLiteral("请您选择您要修改的科目！"));
        return false;
    }
    if (isAutomatic(s)) {
        info(QStringLiteral("不可以修改系统自动生成的科目!"), kWarnTitle);
        return false;
    }
    if (isSecondLevelKind(s.topTag)) {
        if (!isSecondLevelOwner(s)) {
            info(QStringLiteral("不能修改系统自动生成的科目!"), kWarnTitle);
            return false;
        }
        if (s.topText == kBankTop) {
            info(QStringLiteral("请到[期初建账]中修改银行名称!"), kWarnTitle);
            return false;
        }
    } else if (s.topTag == QLatin1String("tzsy")) {
        info(QStringLiteral("[投资收益]来源于[投资]科目,不可以修改!"), kWarnTitle);
        return false;
    } else if (s.key == s.topKey) {
        info(QStringLiteral("【收入】、【支出】、【投资收益】, 【投资】、【应收帐款】、【应付帐款】 是系统保留科目，"
                            "您不可以修改它！\r\n但您可以增加、删除或编辑其下属科目。"),
             kHintTitle);
        return false;
    }
    return true;
}

CategoryChange CategoryMaintenance::Rename(qlonglong parentId, qlonglong id, const QString &currentName,
                                           const QString &typed, std::optional<UserCommand> &command)
{
    CategoryChange change;
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        exclaim(QStringLiteral("请您输入科目名称！"));
        return change;
    }
    if (GridHelper()->inValideProject(name))
        return change;
    const bool investment = parentId == kInvestmentId;
    const bool newName = name != currentName.trimmed();
    if (newName) {
        // The sibling test reads the set; the question waits for the user
        // after it, outside any command. The category itself is no
        // sibling: a change of letter case alone passes.
        command.emplace();
        try {
            if (siblingNamed(m_shared, m_user, parentId, name, id, investment)) {
                info(siblingOfRenamedText(typed));
                return change;
            }
        } catch (const std::exception &e) {
            command->fail(QStringLiteral("无法修改科目名称！"), e, ui::Exclamation);
            return change;
        }
        command.reset();
        if (ui::MsgBox(QStringLiteral("科目【") + currentName + QStringLiteral("】将被修改为【") + name +
                           QStringLiteral("】！") + kBreak + QStringLiteral("是否继续？"),
                       ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
            return change;
    }
    command.emplace();
    ConnectionPtr conn;
    OpenTransactionConnection(conn); // says its own failure through the command
    if (!conn)
        return change;
    try {
        conn->beginTrans();
        requireAsShown(*conn, m_user, id, parentId, currentName);
        // Again under the write lock: another program may have given the
        // name to a sibling while the question was open.
        if (newName && siblingNamed(*conn, m_user, parentId, name, id, investment))
            throw NameTakenNow{};
        conn->execute(QStringLiteral("update project_IDtable set project_name=?,day_havemsg='n',month_havemsg='n' "
                                     "where sub_id=? and userid=?"),
                      {name, id, m_user});
        if (investment)
            conn->execute(QStringLiteral("update project_IDtable set project_name=? where tag=? and userid=?"),
                          {name, QString::number(id), m_user});
        conn->commitTrans();
        conn->close();
    } catch (const NotAsShown &) {
        rollback(conn);
        return categoryChangedChange();
    } catch (const NameTakenNow &) {
        rollback(conn);
        info(siblingOfRenamedText(typed));
        return change;
    } catch (const std::exception &e) {
        rollback(conn);
        command->failWithText(QStringLiteral("修改失败！") + kBreak + QStringLiteral("错误信息：") + kBreak +
                                  FailureDescription(e),
                              ui::Icon::Information);
        return change;
    }
    change.done = true;
    change.renamedText = name;
    change.clearList = true;
    change.rebuildTree = investment;
    command.reset();
    info(QStringLiteral("修改完毕！"));
    return change;
}

// ---------------------------------------------------------------- delete

CategoryChange CategoryMaintenance::Delete(const CategorySelection &s, std::optional<UserCommand> &command)
{
    CategoryChange change;
    if (!s.selected) {
        info(QStringLiteral("请您选择要删除的科目"));
        return change;
    }
    if (!s.hasParent) {
        info(QStringLiteral("不可以删除和修改系统科目！\r\n\r\n请您在【收入】、【支出】、【应收帐款】、【应付帐款】父科目"
                            "下建立、删除或编辑子科目."));
        return change;
    }
    if (isAutomatic(s)) {
        info(QStringLiteral("不可以删除系统自动生成的科目!"), kWarnTitle);
        return change;
    }
    const QString top = s.topText.trimmed();
    if (top == kBankTop) {
        exclaim(SystemCategoryNotice());
        return change;
    }
    // The in-use test reads the set; the question waits for the user after
    // it, outside any command.
    command.emplace();
    // The check connection stays open from the in-use test to the end.
    ConnectionPtr check;
    try {
        check = OpenClientConnection();
        if (inUse(*check, s.id)) {
            command.reset();
            info(noDeleteInUse(s.text), kHintTitle);
            return change;
        }
    } catch (const std::exception &e) {
        command->fail(QStringLiteral("无法删除科目！"), e, ui::Exclamation);
        return change;
    }
    command.reset();
    const bool secondLevelTop = s.topText == kReceivable || s.topText == kPayable ||
                                s.topText == kInvestmentTop || s.topText == kBankTop;
    if (!secondLevelTop) {
        if (s.topText == kInvestmentIncomeTop) {
            info(QStringLiteral("[投资收益]来源于[投资]科目,不可以删除!"), kWarnTitle);
            return change;
        }
        if (s.hasChildren) {
            exclaim(QStringLiteral("您只能从最底层删除科目！"));
            return change;
        }
    } else if (!isSecondLevelOwner(s)) {
        info(QStringLiteral("不能删除系统自动生成的科目!"), kWarnTitle);
        return change;
    }
    const QString kept = s.text;
    if (!CanDeleteCategory(s))
        return change;
    if (ui::MsgBox(QStringLiteral("科目【") + kept + QStringLiteral("】将被删除！\r\n\r\n是否继续？"), ui::Buttons::YesNo,
                   ui::Icon::Question, kHintTitle) != ui::Answer::Yes)
        return change;
    // Answered: the transaction and what the window does after it are one
    // command.
    command.emplace();
    ConnectionPtr conn;
    try {
        conn = OpenConnection();
        conn->beginTrans();
        requireAsShown(*conn, m_user, s.id, s.parentId, kept);
        // Again under the write lock: another program may have posted to
        // the category while the question was open, and its entry would be
        // left on a category that no longer exists.
        if (inUse(*conn, s.id))
            throw InUseNow{};
        const QString tag = QString::number(s.id);
        conn->execute(QStringLiteral("delete from project_IDtable where sub_id=? and userid=?"), {s.id, m_user});
        conn->execute(QStringLiteral("delete from project_IDtable where parentid=? and userid=?"), {s.id, m_user});
        // The twin's children, then the twin: found by its tag among the user's rows.
        conn->execute(QStringLiteral("delete from project_IDtable where parentid in (select sub_id from "
                                     "project_IDtable where tag=? and userid=?) and userid=?"),
                      {tag, m_user, m_user});
        conn->execute(QStringLiteral("delete from project_IDtable where tag=? and userid=?"), {tag, m_user});
        conn->commitTrans();
        conn->close();
    } catch (const NotAsShown &) {
        rollback(conn);
        check->close();
        return categoryChangedChange();
    } catch (const InUseNow &) {
        rollback(conn);
        check->close();
        info(noDeleteInUse(kept), kHintTitle);
        return change;
    } catch (const std::exception &e) {
        rollback(conn);
        command->fail(QStringLiteral("无法删除科目！"), e, ui::Icon::Information, kWarnTitle);
        return change;
    }
    change.done = true;
    change.removeSelected = true;
    change.rebuildTree = top == kInvestmentTop;
    change.runTreeClick = true;
    check->close();
    command.reset();
    info(QStringLiteral("科目【") + kept + QStringLiteral("】成功删除!"), kHintTitle);
    return change;
}

} // namespace bookkeeping
