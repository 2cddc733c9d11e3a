#include "balances/BalanceEngine.h"

#include "balances/AmountField.h"
#include "balances/BalanceTotals.h"
#include "platform/db/Database.h"
#include "posting/PostingRules.h"
#include "startup/Connections.h"
#include "startup/UserCommand.h"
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

// Thrown inside a transaction when a row the window showed is not stored as
// it showed it: storedName is the name its id carries now, empty when the row
// is gone.
struct NotAsShown {
    QString kind;
    QString name;
    QString storedName;
};

// Nothing written: the row the list showed is no longer stored under its id.
// The box says what was found; the words of a replaced set only when another
// file has come in the set's place since the window read it.
template <typename Outcome>
Outcome notAsShown(const NotAsShown &n, const std::optional<quint64> &replacementsAtRead)
{
    const bool replaced = replacementsAtRead && *replacementsAtRead != AccountSetReplacements();
    Outcome o = refused<Outcome>({replaced ? posting::SetReplacedText() : RowNotAsShownText(n.kind, n.name, n.storedName),
                                  ui::Icon::Warning, QString()});
    o.setReplaced = true;
    return o;
}

// A bank operation's failure: the task's own words, what could not be done
// and why.
BankOutcome failed(const QString &text)
{
    BankOutcome o;
    o.status = Status::Failed;
    o.messages << Message{TaskFailureText(text), ui::Icon::Warning, QString()};
    return o;
}

// The outcome of an error the database reported: a bank operation tells it
// as the task's failure, the opening amount says what could not be done and
// why.
void setFailed(BankOutcome &o, const QString &what, const std::exception &e) { o = failed(FailureText(what, e)); }
void setFailed(OpeningOutcome &o, const QString &what, const std::exception &e)
{
    o = OpeningOutcome{};
    o.status = Status::Failed;
    o.messages << Message{FailureText(what, e), ui::Exclamation, QString()};
}

const QString kCannotSaveOpening = QStringLiteral("无法保存期初金额！");
const QString kCannotAddBank = QStringLiteral("无法增加银行帐户！");
const QString kCannotRenameBank = QStringLiteral("无法修改银行帐户名称！");
const QString kCannotChangeBank = QStringLiteral("无法修改银行帐户！");
const QString kCannotDeleteBank = QStringLiteral("无法删除银行帐户！");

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

// Checks, inside the transaction, that the user's bank id still carries the
// name the list showed: after an older copy of the set was written over it in
// place, another program may have given the id to another bank or category.
void requireBankAsShown(db::Connection &c, qlonglong id, qlonglong user, const QString &shownName)
{
    const db::Recordset rs = c.query(QStringLiteral("select mc from myyh where id=? and userId=?"), {id, user});
    const QString stored = rs.RecordCount() == 1 ? rs.value(0, 0).toString().trimmed() : QString();
    if (stored != shownName.trimmed())
        throw NotAsShown{QStringLiteral("银行"), shownName.trimmed(), stored};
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

bool countAbove0(db::Connection &c, const QString &sql, const db::Params &params)
{
    return c.scalar(sql, params).toLongLong() > 0;
}

// Why a new bank may not take the name, judged on what c reads.
std::optional<Message> additionRefusal(db::Connection &c, qlonglong user, const QString &name)
{
    if (countAbove0(c, QStringLiteral("select count(*) as sl from myyh where mc=? and userId=?"), {name, user}))
        return info(QStringLiteral("您好! 银行【") + name + QStringLiteral("】已经存在！"));
    if (countAbove0(c, QStringLiteral("select count(*) as sl from qcjz where project=? and userId=?"), {name, user}))
        return info(QStringLiteral("您好! 【") + name + QStringLiteral("】为系统保留科目，您不可以将其设置为银行！"));
    if (countAbove0(c, QStringLiteral("select count(*) as sl from project_IDtable where project_name=? and userId=?"),
                    {name, user}))
        return info(QStringLiteral("您好！增加失败！") + kBreak + QStringLiteral("原因：") + kBreak
                    + QStringLiteral("存在与银行【") + name + QStringLiteral("】名称相同的收支科目！请您检查。"));
    return std::nullopt;
}

// Why bank id may not be renamed to name, judged on what c reads.
std::optional<Message> renameRefusal(db::Connection &c, qlonglong user, qlonglong id, const QString &name)
{
    if (countAbove0(c, QStringLiteral("select count(*) as sl from myyh where mc=? and userId=?"), {name, user}))
        return info(QStringLiteral("您好! 银行【") + name + QStringLiteral("】已经存在！"));
    if (countAbove0(c, QStringLiteral("select count(*) as sl from project_IDtable where project_name=? and parentid<>4 "
                                      "and userId=?"),
                    {name, user}))
        return info(QStringLiteral("您好！本次修改不成功！") + kBreak + QStringLiteral("原因：") + kBreak
                    + QStringLiteral("存在与银行【") + name + QStringLiteral("】名称相同的收支科目！请您检查。"));
    if (countAbove0(c, QStringLiteral("select count(*) as sl from qcjz where id<>? and project=? and userId=?"),
                    {id, name, user}))
        return info(QStringLiteral("您好! 本次修改不成功！") + kBreak + QStringLiteral("原因：") + kBreak
                    + QStringLiteral("【") + name + QStringLiteral("】为系统保留科目，您不可以将其设置为银行！"));
    return std::nullopt;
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
// error rolls everything back and becomes the failure outcome (what could not
// be done, and why), a row not as shown the refusal that says what was found.
template <typename Outcome, typename Work>
bool inTransaction(Work work, Outcome &failure, const QString &what,
                   const std::optional<quint64> &replacementsAtRead)
{
    // A connection that cannot be opened (another program holding the set
    // past the busy timeout, say) is this task's failure, told once in the
    // task's own box.
    ConnectionPtr trans;
    try {
        trans = OpenConnection();
    } catch (const db::Error &e) {
        setFailed(failure, what, e);
        return false;
    }
    RunBeforeTransactionHook();
    try {
        trans->beginTrans();
        work(*trans);
        trans->commitTrans();
        return true;
    } catch (const NotAsShown &n) {
        rollBack(*trans);
        failure = notAsShown<Outcome>(n, replacementsAtRead);
        return false;
    } catch (const RefusedInside &r) {
        rollBack(*trans);
        failure = refused<Outcome>(r.message);
        return false;
    } catch (const db::Error &e) {
        rollBack(*trans);
        setFailed(failure, what, e);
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

QString RowNotAsShownText(const QString &kind, const QString &name, const QString &storedName)
{
    const QString found = storedName.isEmpty()
                              ? QStringLiteral("已被其他程序删除")
                              : QStringLiteral("已被其他程序改名为【") + storedName + QStringLiteral("】");
    return kind + QStringLiteral("【") + name + QStringLiteral("】") + found
           + QStringLiteral("，银行资料和科目余额已重新读取，请核对后重新操作！");
}

std::optional<Message> RefusedOpeningInput(const OpeningSave &save)
{
    if (!save.rowSelected)
        return Message{QStringLiteral("请您在左边了列表中选择一种科目！"), ui::Exclamation, QStringLiteral("温馨提示")};
    if (IsLockedBalanceId(save.id))
        return info(QStringLiteral("只有现金和银行存款类科目可以设置期初金额!"), QStringLiteral("警告"));
    if (save.amountText.trimmed().isEmpty())
        return Message{QStringLiteral("请您输入期初金额！"), ui::Exclamation, QString()};
    if (CellNumber(save.shownOpening) != CellNumber(save.shownRunning))
        return info(OpeningLockedText());
    // The figure stored is the figure shown: a text that does not read
    // whole as an amount within 金额's limits is refused.
    if (!ReadAmountText(save.amountText).ok)
        return Message{AmountRefusalText(), ui::Exclamation, QString()};
    return std::nullopt;
}

std::optional<Message> RefusedBankInput(BankOperation operation, const BankFields &input)
{
    const BankFields f = trimmed(input);
    BankOutcome o;
    if (operation != BankOperation::Delete && refusedName(f.name, o))
        return o.messages.value(0);
    if (!f.bankSelected && operation == BankOperation::Delete)
        return info(QStringLiteral("请您选择要删除的银行！"));
    if (!f.bankSelected && operation == BankOperation::Change)
        return info(QStringLiteral("请您选择要修改的银行！"));
    return std::nullopt;
}

BalanceEngine::BalanceEngine(db::Connection &conn, qlonglong user) : m_conn(conn), m_user(user) {}

OpeningOutcome BalanceEngine::SaveOpeningAmount(const OpeningSave &save) const
{
    if (const std::optional<Message> refusal = RefusedOpeningInput(save))
        return refused<OpeningOutcome>(*refusal);
    const AmountReading amount = ReadAmountText(save.amountText);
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
            if (rs.RecordCount() == 0) {
                // Renamed or gone: the name the id carries now, if any.
                const QVariant now = c.scalar(QStringLiteral("select trim(project) from qcjz where id=? and userId=?"),
                                              {key[0], m_user});
                throw NotAsShown{QStringLiteral("科目"), save.name.trimmed(),
                                 now.isValid() && !now.isNull() ? now.toString() : QString()};
            }
            for (const QVariantList &r : rs.rows()) {
                if (posting::CentsDelta(db::StoredAmount(r.value(0)), db::StoredAmount(r.value(1))) != 0.0) {
                    stored = r;
                    throw RefusedInside{info(OpeningLockedText())};
                }
            }
            c.execute(QStringLiteral("update qcjz set qcje=?, jcje=?, bz=?") + row,
                      db::Params{amount.value, amount.value, save.remark} + key);
        },
        o, kCannotSaveOpening, save.replacementsAtRead);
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
    if (const std::optional<Message> refusal = RefusedBankInput(BankOperation::Add, f))
        return refused<BankOutcome>(*refusal);
    BankOutcome o;
    QStringList ids;
    try {
        if (const std::optional<Message> refusal = additionRefusal(m_conn, m_user, f.name))
            return refused<BankOutcome>(*refusal);
    } catch (const db::Error &e) {
        return failed(FailureText(kCannotAddBank, e));
    }
    // All three ids before the transaction writes: the counter has its own
    // transaction, which would wait on ours.
    QString idError;
    ids = NextTableIds(kIdCounter, 3, &idError);
    if (ids.size() != 3) {
        QString why = QStringLiteral("无法取得新的编号。");
        if (!idError.isEmpty())
            why += kBreak + idError;
        return failed(kCannotAddBank + kBreak + why);
    }
    const qlonglong id = ids[0].toLongLong();
    const bool ok = inTransaction(
        [&](db::Connection &c) {
            // Judged again under the write lock: another program may have
            // added the name since the checks above.
            if (const std::optional<Message> refusal = additionRefusal(c, m_user, f.name))
                throw RefusedInside{*refusal};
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
        o, kCannotAddBank, f.replacementsAtRead);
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

BankCheck BalanceEngine::CheckBankDeletion(const BankFields &input) const
{
    const BankFields f = trimmed(input);
    if (const std::optional<Message> refusal = RefusedBankInput(BankOperation::Delete, f))
        return {refused<BankOutcome>(*refusal), std::nullopt};
    try {
        if (bankInUse(m_conn, f.selectedId.toLongLong(), m_user))
            return {refused<BankOutcome>(bankInUseMessage(f.selectedName)), std::nullopt};
    } catch (const db::Error &e) {
        return {failed(FailureText(kCannotDeleteBank, e)), std::nullopt};
    }
    return {std::nullopt, Question{QStringLiteral("银行【") + f.selectedName + QStringLiteral("】将被删除! ") + kBreak
                                       + kBreak + QStringLiteral("是否继续？"),
                                   ui::Icon::Question, QString()}};
}

BankOutcome BalanceEngine::WriteBankDeletion(const BankFields &input) const
{
    const BankFields f = trimmed(input);
    const qlonglong id = f.selectedId.toLongLong();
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
        o, kCannotDeleteBank, f.replacementsAtRead);
    if (!ok)
        return o;
    o.status = Status::Ok;
    o.id = f.selectedId;
    o.name = f.selectedName;
    o.refreshDayAccount = true;
    return o;
}

BankCheck BalanceEngine::CheckBankChange(const BankFields &input) const
{
    const BankFields f = trimmed(input);
    if (const std::optional<Message> refusal = RefusedBankInput(BankOperation::Change, f))
        return {refused<BankOutcome>(*refusal), std::nullopt};
    // Account number and remark only: nothing to judge or ask first.
    if (f.name == f.selectedName)
        return {};
    const qlonglong id = f.selectedId.toLongLong();
    try {
        if (const std::optional<Message> refusal = renameRefusal(m_conn, m_user, id, f.name))
            return {refused<BankOutcome>(*refusal), std::nullopt};
    } catch (const db::Error &e) {
        return {failed(FailureText(kCannotRenameBank, e)), std::nullopt};
    }
    return {std::nullopt, Question{QStringLiteral("【") + f.selectedName + QStringLiteral("】将被修改成【") + f.name
                                       + QStringLiteral("】") + kBreak + QStringLiteral("是否继续？"),
                                   ui::Icon::Question, QString()}};
}

BankOutcome BalanceEngine::WriteBankChange(const BankFields &input) const
{
    const BankFields f = trimmed(input);
    BankOutcome o;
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
            o, kCannotChangeBank, f.replacementsAtRead);
        if (ok)
            o.status = Status::Ok;
        return o;
    }
    const bool ok = inTransaction(
        [&](db::Connection &c) {
            requireBankAsShown(c, id, m_user, f.selectedName);
            // Judged again under the write lock: another program may have
            // taken the new name while the question was open.
            if (const std::optional<Message> refusal = renameRefusal(c, m_user, id, f.name))
                throw RefusedInside{*refusal};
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
        o, kCannotRenameBank, f.replacementsAtRead);
    if (!ok)
        return o;
    o.status = Status::Ok;
    o.refreshDayAccount = true;
    o.messages << info(QStringLiteral("修改完毕！"));
    return o;
}

namespace {
// A bank operation that asks between its checks and its write.
template <typename Check, typename Write>
BankOutcome askedBetween(Check check, const AskFunction &ask, Write write)
{
    const BankCheck c = check();
    if (c.end)
        return *c.end;
    if (c.question && !ask(*c.question))
        return BankOutcome{};
    return write();
}
} // namespace

BankOutcome BalanceEngine::DeleteBank(const BankFields &fields, const AskFunction &ask) const
{
    return askedBetween([&] { return CheckBankDeletion(fields); }, ask, [&] { return WriteBankDeletion(fields); });
}

BankOutcome BalanceEngine::ChangeBank(const BankFields &fields, const AskFunction &ask) const
{
    return askedBetween([&] { return CheckBankChange(fields); }, ask, [&] { return WriteBankChange(fields); });
}

} // namespace balances
