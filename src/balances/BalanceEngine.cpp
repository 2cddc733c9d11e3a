#include "balances/BalanceEngine.h"

#include "balances/AmountField.h"
#include "balances/BalanceTotals.h"
#include "platform/db/Database.h"
#include "posting/PostingRules.h"
#include "startup/Connections.h"
#include "startup/yanlanFrm.h"

namespace balances {

namespace {
const QString kBreak = QStringLiteral("\r\n");
// The tests' hook (testing::beforeTransaction).
std::function<void()> g_beforeTransaction;
const QString kIdCounter = QStringLiteral("project_IDtable");
const QString kDeposit = QStringLiteral("存款");
const QString kWithdrawal = QStringLiteral("取款");
constexpr qlonglong kBankParent = 4;

Message info(const QString &text, const QString &title = QString()) { return {text, ui::Icon::Information, title}; }

template <typename Outcome>
Outcome refused(const Message &m)
{
    Outcome o;
    o.status = Status::Refused;
    o.messages << m;
    return o;
}

// Nothing written: the row the list showed is no longer stored under its id.
template <typename Outcome>
Outcome setReplaced()
{
    Outcome o = refused<Outcome>({posting::SetReplacedText(), ui::Icon::Warning, QString()});
    o.setReplaced = true;
    return o;
}

BankOutcome failed(const QString &description)
{
    BankOutcome o;
    o.status = Status::Failed;
    o.messages << Message{TaskFailureText(description), ui::Icon::Warning, QString()};
    return o;
}

// The outcome of an error the database reported: a bank operation tells it
// as the task's failure, the opening amount shows the description alone.
void setFailed(BankOutcome &o, const QString &description) { o = failed(description); }
void setFailed(OpeningOutcome &o, const QString &description)
{
    o = OpeningOutcome{};
    o.status = Status::Failed;
    o.messages << Message{description, ui::Exclamation, QString()};
}

// An empty name, then the reserved-word check of the category dialogs.
bool refusedName(const QString &name, BankOutcome &o)
{
    if (name.isEmpty())
        o = refused<BankOutcome>(info(QStringLiteral("请您输入银行名称！")));
    else if (yanlanFrm::ReservedCategoryNames().contains(name))
        o = refused<BankOutcome>(info(yanlanFrm::reservedNameMessage(), ui::programName()));
    else
        return false;
    return true;
}

BankFields trimmed(const BankFields &f)
{
    BankFields t = f;
    t.name = f.name.trimmed();
    t.accountNumber = f.accountNumber.trimmed();
    t.remark = f.remark.trimmed();
    t.selectedId = f.selectedId.trimmed();
    t.selectedName = f.selectedName.trimmed();
    return t;
}

// Thrown inside a transaction when the selected bank is not the one stored
// under its id.
struct NotAsShown {};

// Checks, inside the transaction, that the user's bank id still carries the
// name the list showed: after an older copy of the set was written over it in
// place, another program may have given the id to another bank or category.
void requireBankAsShown(db::Connection &c, qlonglong id, qlonglong user, const QString &shownName)
{
    const db::Recordset rs = c.query(QStringLiteral("select mc from myyh where id=? and userId=?"), {id, user});
    if (rs.RecordCount() != 1 || rs.value(0, 0).toString().trimmed() != shownName.trimmed())
        throw NotAsShown{};
}

// Thrown inside a transaction to refuse with the message an earlier check
// gave: what that check found has come true since (another program wrote).
struct RefusedInside {
    Message message;
};

// Whether any of the user's entries sits in the bank: its own entries and
// the hidden counter-entries of entries linked to it.
bool bankInUse(db::Connection &c, qlonglong id, qlonglong user)
{
    return c.scalar(QStringLiteral("select count(*) as sl from Inandout where parentid=? and userId=?"), {id, user})
               .toLongLong() > 0;
}

Message bankInUseMessage(const QString &name)
{
    return info(QStringLiteral("您好! 银行【") + name + QStringLiteral("】已经发生存取款业务！您不可直接删除该银行！"));
}

void rollBack(db::Connection &trans)
{
    try {
        if (trans.inTransaction())
            trans.rollbackTrans();
    } catch (const db::Error &) {
    }
}

// Runs the statements in one transaction on a connection of their own; any
// error rolls everything back and becomes the failure outcome, a row not as
// shown the refusal that says the set was replaced.
template <typename Outcome, typename Work>
bool inTransaction(Work work, Outcome &failure)
{
    // A connection that cannot be opened (another program holding the set
    // past the busy timeout, say) is this task's failure, told once in the
    // task's own box.
    ConnectionPtr trans;
    try {
        trans = OpenConnection();
    } catch (const db::Error &e) {
        setFailed(failure, e.description());
        return false;
    }
    RunBeforeTransactionHook();
    try {
        trans->beginTrans();
        work(*trans);
        trans->commitTrans();
        return true;
    } catch (const NotAsShown &) {
        rollBack(*trans);
        failure = setReplaced<Outcome>();
        return false;
    } catch (const RefusedInside &r) {
        rollBack(*trans);
        failure = refused<Outcome>(r.message);
        return false;
    } catch (const db::Error &e) {
        rollBack(*trans);
        setFailed(failure, e.description());
        return false;
    }
}
} // namespace

void testing::beforeTransaction(std::function<void()> hook) { g_beforeTransaction = std::move(hook); }

void RunBeforeTransactionHook()
{
    if (g_beforeTransaction)
        g_beforeTransaction();
}

QString TaskFailureText(const QString &description)
{
    return QStringLiteral("本次任务执行失败！请参考：") + kBreak + description;
}

BalanceEngine::BalanceEngine(db::Connection &conn, qlonglong user) : m_conn(conn), m_user(user) {}

bool BalanceEngine::countAbove0(const QString &sql, const QVariantList &params) const
{
    return m_conn.scalar(sql, params).toLongLong() > 0;
}

OpeningOutcome BalanceEngine::SaveOpeningAmount(const OpeningSave &save) const
{
    if (!save.rowSelected)
        return refused<OpeningOutcome>(
            {QStringLiteral("请您在左边了列表中选择一种科目！"), ui::Exclamation, QStringLiteral("温馨提示")});
    if (IsLockedBalanceId(save.id))
        return refused<OpeningOutcome>(
            info(QStringLiteral("只有现金和银行存款类科目可以设置期初金额!"), QStringLiteral("警告")));
    if (save.amountText.trimmed().isEmpty())
        return refused<OpeningOutcome>({QStringLiteral("请您输入期初金额！"), ui::Exclamation, QString()});
    if (CellNumber(save.shownOpening) != CellNumber(save.shownRunning))
        return refused<OpeningOutcome>(info(OpeningLockedText()));
    // The figure stored is the figure shown: a text that does not read
    // whole as an amount within 金额's limits is refused.
    const AmountReading amount = ReadAmountText(save.amountText);
    if (!amount.ok)
        return refused<OpeningOutcome>({AmountRefusalText(), ui::Exclamation, QString()});
    // By id, user and the name the row showed: after an older copy of the
    // set was written over it in place, another program may have given the
    // id to another row, which is left alone.
    const QString row = QStringLiteral(" where id=? and userId=? and trim(project)=?");
    const db::Params key{save.id.trimmed().toLongLong(), m_user, save.name.trimmed()};
    QVariantList stored;
    OpeningOutcome o;
    const bool ok = inTransaction(
        [&](db::Connection &c) {
            // The rule is judged again on what the set holds, under the write
            // lock: another program may have posted to the row since the
            // list was read, and setting both amounts would drop its movement.
            const db::Recordset rs = c.query(QStringLiteral("select qcje,jcje from qcjz") + row, key);
            if (rs.RecordCount() == 0)
                throw NotAsShown{};
            for (const QVariantList &r : rs.rows()) {
                if (posting::CentsDelta(db::StoredAmount(r.value(0)), db::StoredAmount(r.value(1))) != 0.0) {
                    stored = r;
                    throw RefusedInside{info(OpeningLockedText())};
                }
            }
            c.execute(QStringLiteral("update qcjz set qcje=?, jcje=?, bz=?") + row,
                      db::Params{amount.value, amount.value, save.remark} + key);
        },
        o);
    if (!ok) {
        if (!stored.isEmpty()) {
            o.storedDiffers = true;
            o.storedOpening = AmountCellText(stored.value(0));
            o.storedRunning = AmountCellText(stored.value(1));
        }
        return o;
    }
    o.status = Status::Ok;
    o.amount = amount.value;
    o.amountText = amount.text;
    return o;
}

QString OpeningLockedText()
{
    return QStringLiteral("您好，只有在期初金额和结存金额相等的情况下才可以调整期初金额！");
}

BankOutcome BalanceEngine::AddBank(const BankFields &input) const
{
    const BankFields f = trimmed(input);
    BankOutcome o;
    if (refusedName(f.name, o))
        return o;
    QStringList ids;
    try {
        if (countAbove0(QStringLiteral("select count(*) as sl from myyh where mc=? and userId=?"), {f.name, m_user}))
            return refused<BankOutcome>(info(QStringLiteral("您好! 银行【") + f.name + QStringLiteral("】已经存在！")));
        if (countAbove0(QStringLiteral("select count(*) as sl from qcjz where project=? and userId=?"), {f.name, m_user}))
            return refused<BankOutcome>(info(QStringLiteral("您好! 【") + f.name
                                             + QStringLiteral("】为系统保留科目，您不可以将其设置为银行！")));
        if (countAbove0(QStringLiteral("select count(*) as sl from project_IDtable where project_name=? and userId=?"),
                        {f.name, m_user}))
            return refused<BankOutcome>(info(QStringLiteral("您好！增加失败！") + kBreak + QStringLiteral("原因：") + kBreak
                                             + QStringLiteral("存在与银行【") + f.name
                                             + QStringLiteral("】名称相同的收支科目！请您检查。")));
    } catch (const db::Error &e) {
        return failed(e.description());
    }
    // All three ids before the transaction writes: the counter has its own
    // transaction, which would wait on ours.
    ids = NextTableIds(kIdCounter, 3);
    if (ids.size() != 3)
        return failed(QStringLiteral("无法取得新的编号。"));
    const qlonglong id = ids[0].toLongLong();
    const bool ok = inTransaction(
        [&](db::Connection &c) {
            c.execute(QStringLiteral("insert into myyh(id,mc,zh,bz,userid) values(?,?,?,?,?)"),
                      {id, f.name, f.accountNumber, f.remark, m_user});
            c.execute(QStringLiteral("insert into qcjz(id,project,userid) values(?,?,?)"), {id, f.name, m_user});
            c.execute(QStringLiteral("insert into project_IDtable(parentid,sub_id,project_name,userid) values(?,?,?,?)"),
                      {kBankParent, id, f.name, m_user});
            const QString child = QStringLiteral(
                "insert into project_IDtable(parentid,sub_id,project_name,userid,tag) values(?,?,?,?,?)");
            c.execute(child, {id, ids[1].toLongLong(), kDeposit, m_user, kDeposit});
            c.execute(child, {id, ids[2].toLongLong(), kWithdrawal, m_user, kWithdrawal});
        },
        o);
    if (!ok)
        return o;
    o.status = Status::Ok;
    o.id = ids[0];
    o.name = f.name;
    o.accountNumber = f.accountNumber;
    o.remark = f.remark;
    o.refreshDayAccount = true;
    o.clearFields = true;
    return o;
}

BankOutcome BalanceEngine::DeleteBank(const BankFields &input, const AskFunction &ask) const
{
    const BankFields f = trimmed(input);
    if (!f.bankSelected)
        return refused<BankOutcome>(info(QStringLiteral("请您选择要删除的银行！")));
    const qlonglong id = f.selectedId.toLongLong();
    try {
        if (bankInUse(m_conn, id, m_user))
            return refused<BankOutcome>(bankInUseMessage(f.selectedName));
    } catch (const db::Error &e) {
        return failed(e.description());
    }
    if (!ask({QStringLiteral("银行【") + f.selectedName + QStringLiteral("】将被删除! ") + kBreak + kBreak
                  + QStringLiteral("是否继续？"),
              ui::Icon::Question, QString()}))
        return BankOutcome{};
    BankOutcome o;
    const bool ok = inTransaction(
        [&](db::Connection &c) {
            requireBankAsShown(c, id, m_user, f.selectedName);
            // Again under the write lock: another program may have posted to
            // the bank while the question was open, and its entries would be
            // left in a bank that no longer exists.
            if (bankInUse(c, id, m_user))
                throw RefusedInside{bankInUseMessage(f.selectedName)};
            c.execute(QStringLiteral("delete from myyh where id=? and userId=?"), {id, m_user});
            c.execute(QStringLiteral("delete from qcjz where id=? and userId=?"), {id, m_user});
            c.execute(QStringLiteral("delete from project_IDtable where sub_id=? and userId=?"), {id, m_user});
            c.execute(QStringLiteral("delete from project_IDtable where parentid=? and userId=?"), {id, m_user});
            // Categories that preset the bank would name a missing bank.
            c.execute(QStringLiteral("update project_IDtable set glyh=null where glyh=? and userId=?"),
                      {f.selectedName, m_user});
        },
        o);
    if (!ok)
        return o;
    o.status = Status::Ok;
    o.id = f.selectedId;
    o.name = f.selectedName;
    o.refreshDayAccount = true;
    return o;
}

BankOutcome BalanceEngine::ChangeBank(const BankFields &input, const AskFunction &ask) const
{
    const BankFields f = trimmed(input);
    BankOutcome o;
    if (refusedName(f.name, o))
        return o;
    if (!f.bankSelected)
        return refused<BankOutcome>(info(QStringLiteral("请您选择要修改的银行！")));
    const qlonglong id = f.selectedId.toLongLong();
    o.id = f.selectedId;
    o.name = f.name;
    o.accountNumber = f.accountNumber;
    o.remark = f.remark;
    if (f.name == f.selectedName) {
        // Account number and remark only: one statement, nothing else moves.
        const bool ok = inTransaction(
            [&](db::Connection &c) {
                requireBankAsShown(c, id, m_user, f.selectedName);
                c.execute(QStringLiteral("update myyh set zh=?, bz=? where id=? and userId=?"),
                          {f.accountNumber, f.remark, id, m_user});
            },
            o);
        if (ok)
            o.status = Status::Ok;
        return o;
    }
    try {
        if (countAbove0(QStringLiteral("select count(*) as sl from myyh where mc=? and userId=?"), {f.name, m_user}))
            return refused<BankOutcome>(info(QStringLiteral("您好! 银行【") + f.name + QStringLiteral("】已经存在！")));
        if (countAbove0(QStringLiteral("select count(*) as sl from project_IDtable where project_name=? and parentid<>4 "
                                       "and userId=?"),
                        {f.name, m_user}))
            return refused<BankOutcome>(info(QStringLiteral("您好！本次修改不成功！") + kBreak + QStringLiteral("原因：") + kBreak
                                             + QStringLiteral("存在与银行【") + f.name
                                             + QStringLiteral("】名称相同的收支科目！请您检查。")));
        if (countAbove0(QStringLiteral("select count(*) as sl from qcjz where id<>? and project=? and userId=?"),
                        {id, f.name, m_user}))
            return refused<BankOutcome>(info(QStringLiteral("您好! 本次修改不成功！") + kBreak + QStringLiteral("原因：") + kBreak
                                             + QStringLiteral("【") + f.name
                                             + QStringLiteral("】为系统保留科目，您不可以将其设置为银行！")));
    } catch (const db::Error &e) {
        return failed(e.description());
    }
    if (!ask({QStringLiteral("【") + f.selectedName + QStringLiteral("】将被修改成【") + f.name + QStringLiteral("】") + kBreak
                  + QStringLiteral("是否继续？"),
              ui::Icon::Question, QString()}))
        return BankOutcome{};
    const bool ok = inTransaction(
        [&](db::Connection &c) {
            requireBankAsShown(c, id, m_user, f.selectedName);
            c.execute(QStringLiteral("update myyh set mc=?, zh=?, bz=? where id=? and userId=?"),
                      {f.name, f.accountNumber, f.remark, id, m_user});
            c.execute(QStringLiteral("update qcjz set project=? where id=? and userId=?"), {f.name, id, m_user});
            c.execute(QStringLiteral("update project_IDtable set project_name=? where sub_id=? and userId=?"),
                      {f.name, id, m_user});
            c.execute(QStringLiteral("update inandout set glyh=? where glyh=? and userId=?"),
                      {f.name, f.selectedName, m_user});
            c.execute(QStringLiteral("update project_IDtable set glyh=? where glyh=? and userId=?"),
                      {f.name, f.selectedName, m_user});
        },
        o);
    if (!ok)
        return o;
    o.status = Status::Ok;
    o.refreshDayAccount = true;
    o.messages << info(QStringLiteral("修改完毕！"));
    return o;
}

} // namespace balances
