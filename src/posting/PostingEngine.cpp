#include "posting/PostingEngine.h"

#include "platform/db/Database.h"
#include "posting/AmountLimits.h"
#include "startup/Connections.h"
#include "startup/DatabasePassword.h"
#include "startup/KeyFilters.h"
#include "startup/UserCommand.h"

#include <QRegularExpression>
#include <optional>
#include <utility>

namespace posting {

namespace {

// Messages break their lines with a carriage return and a line feed.
const QString kBreak = QStringLiteral("\r\n");
const QString kWarmTitle = QStringLiteral("温馨提示");
const QString kDeposit = QStringLiteral("+");
const QString kWithdrawal = QStringLiteral("-");

Message info(const QString &text, const QString &title = QString())
{
    return {text, ui::Icon::Information, title};
}

Message warning(const QString &text, const QString &title = QString())
{
    return {text, ui::Icon::Warning, title};
}

// The shared connection could not be opened again (another program holds
// the set, say): its box has said why, and nothing has been written. The
// posting ends there, so one failure shows one box.
Outcome failedAndSaid()
{
    Outcome o;
    o.status = Status::Failed;
    return o;
}

// An error before the transaction begins: nothing has been written.
Message beforeTransactionFailure(const QString &description)
{
    return warning(description);
}

// No entry number could be drawn: the database's cause ("database is
// locked" when another program held it beyond the busy timeout) is named.
Message noNumberFailure(const QString &cause)
{
    QString text = QStringLiteral("无法取得新的记录编号！");
    if (!cause.isEmpty())
        text += kBreak + QStringLiteral("详细错误：") + cause;
    return beforeTransactionFailure(text);
}

// An error inside the transaction: everything was rolled back.
Message insideTransactionFailure(const QString &description)
{
    return warning(QStringLiteral("本次任务执行失败(可能是数据重复)！详细错误：") + kBreak + description);
}

Outcome refused(const Message &m)
{
    Outcome o;
    o.status = Status::Refused;
    o.messages << m;
    return o;
}

QString dayText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The balance statements. Every amount arrives signed: the row moves by it,
// rounded to cents as the record list and the statistics count it, so the
// balances always agree with the sums of the lists, and taking an entry back
// moves its rows back exactly.
class Balances {
public:
    Balances(db::Connection &conn, qlonglong user) : m_conn(conn), m_user(user) {}

    void cash(double amount) { move(QStringLiteral("id=0"), {}, amount); }
    void byId(qlonglong id, double amount) { move(QStringLiteral("id=?"), {id}, amount); }
    void byName(const QString &project, double amount) { move(QStringLiteral("project=?"), {project}, amount); }
    // The counter-entries of one entry, by rowid (confirmedEntry found them).
    void deleteCounterEntries(const QList<qlonglong> &rowids)
    {
        for (const qlonglong rowid : rowids)
            m_conn.execute(QStringLiteral("delete from inandout where rowid=?"), {rowid});
    }
    // A counter-entry repeats its entry's amount and remark; its day, bank
    // and system remark stay as they were.
    void setCounterAmountAndRemark(const QList<qlonglong> &rowids, double amount, const QString &remark)
    {
        for (const qlonglong rowid : rowids)
            m_conn.execute(QStringLiteral("update inandout set je=?, bz=? where rowid=?"), {amount, remark, rowid});
    }
    // Inserts the hidden counter-entry of entry in the bank's 存款 or 取款
    // sub-category; throws when the bank has no such sub-category.
    void insertCounterEntry(qlonglong num, const QString &day, qlonglong bankId, const QString &word, double amount,
                            const QString &remark, const QString &systemRemark, qlonglong entry,
                            QList<Message> &messages)
    {
        const QString child = BankSubCategoryId(m_conn, bankId, word);
        if (child.isEmpty()) {
            messages << info(QStringLiteral("数据处理错误!银行信息不存在!"), QStringLiteral("警告!"));
            throw db::Error(QStringLiteral("银行【%1】没有【%2】子科目，无法写入银行关联记录。")
                                .arg(QString::number(bankId), word));
        }
        m_conn.execute(QStringLiteral("insert into InAndOut(num,cw_date,inorout,parentid,subid,je,bz,userid,"
                                      "systembz,ifvisible,glJLID) values(?,?,?,?,?,?,?,?,?,0,?)"),
                       {num, day, kBank, bankId, child.toLongLong(), amount, remark, m_user, systemRemark, entry});
    }

private:
    // The rows the condition names move by the amount in whole cents, added
    // to each balance in decimal (MovedBalance) inside the transaction.
    void move(const QString &where, db::Params params, double amount)
    {
        const double cents = RoundCents(amount);
        params << m_user;
        const db::Recordset rs =
            m_conn.query(QStringLiteral("select rowid,jcje from qcjz where %1 and userId=?").arg(where), params);
        for (const auto &row : rs.rows())
            m_conn.execute(QStringLiteral("update qcjz set jcje=? where rowid=?"),
                           {MovedBalance(db::StoredAmount(row.value(1)), cents), row.value(0)});
    }

    db::Connection &m_conn;
    qlonglong m_user;
};

// An entry as it is stored, with what its categories say of it.
struct StoredEntry {
    qlonglong rowid = 0; // the row itself: its number need not be unique
    QString day;
    QString kind;
    qlonglong parentId = 0;
    qlonglong subId = 0;
    double amount = 0.0;
    QString remark;
    QString bank;      // trimmed; empty when not linked
    QString direction; // trimmed
    QString leafText;  // the leaf's name, trimmed
    QString leafTag;   // the leaf's tag as stored
    QString ownBank;   // the parent's name, trimmed (the own bank of 银行存款)
};

QVariant categoryField(db::Connection &conn, qlonglong id, qlonglong user, const QString &column)
{
    return conn.scalar(QStringLiteral("select %1 from project_IDtable where sub_id=? and userId=?").arg(column),
                       {id, user});
}

// Reads the entries (not counter-entries) stored under a number for their
// owner, inside the transaction; none when another program has deleted the
// entry since the window listed it. The set does not
// keep numbers unique: an older writer, or a set merged by hand, can hold
// two entries under one number. A category row that is gone falls back to
// what the list showed.
QList<StoredEntry> readStoredEntries(db::Connection &conn, qlonglong num, qlonglong user, const ListItemTexts &shown)
{
    const db::Recordset rs = conn.query(
        QStringLiteral("select rowid,cw_date,inorout,parentid,subid,je,bz,glyh,glyh_dir from inandout "
                       "where num=? and userId=? and glJLID is null order by rowid"),
        {num, user});
    QList<StoredEntry> entries;
    for (const auto &row : rs.rows()) {
        StoredEntry e;
        e.rowid = row.value(0).toLongLong();
        e.day = row.value(1).toString();
        e.kind = row.value(2).toString().trimmed();
        e.parentId = row.value(3).toLongLong();
        e.subId = row.value(4).toLongLong();
        e.amount = db::StoredAmount(row.value(5));
        e.remark = row.value(6).toString();
        e.bank = row.value(7).toString().trimmed();
        e.direction = row.value(8).toString().trimmed();

        const db::Recordset leaf =
            conn.query(QStringLiteral("select project_name,tag from project_IDtable where sub_id=? and userId=?"),
                       {e.subId, user});
        if (leaf.RecordCount() > 0) {
            e.leafText = leaf.value(0, 0).toString().trimmed();
            e.leafTag = leaf.value(0, 1).toString();
        } else {
            e.leafText = shown.leaf.trimmed();
            e.leafTag = e.leafText;
        }
        const QVariant parent = categoryField(conn, e.parentId, user, QStringLiteral("project_name"));
        e.ownBank = parent.isValid() ? parent.toString().trimmed() : shown.parent.trimmed();
        entries << e;
    }
    return entries;
}

// Why a posting is refused inside its transaction.
enum class Stale {
    No,
    CategoryGone, // the entry's category is no longer the user's
    EntryChanged, // the stored entry is not the one the list showed
    SameEntries,  // the number names more than one entry the list item shows
    CounterUnknown, // which counter-entry is the confirmed entry's cannot be told
};

// A posting stopped inside its transaction for a reason the user can act on:
// the transaction is rolled back and this message shown instead of the
// failure text.
class Refusal : public std::runtime_error {
public:
    Refusal(Message m, Stale why) : std::runtime_error("refused"), message(std::move(m)), why(why) {}
    Message message;
    Stale why;
};

// Whether leaf and parent are still the user's categories on the path the
// window showed: the leaf hangs below the parent, and the parent's top-level
// ancestor is named kind. Another program may have deleted them, or restored
// an older copy of the set, since the window read its tree.
bool categoryPathStored(db::Connection &conn, qlonglong user, const QString &kind, qlonglong leafId,
                        qlonglong parentId)
{
    const QVariant leafParent = categoryField(conn, leafId, user, QStringLiteral("parentid"));
    if (!leafParent.isValid() || leafParent.isNull() || leafParent.toLongLong() != parentId || parentId == 0)
        return false;
    qlonglong id = parentId;
    // A tree has at most six levels; the bound only guards against a loop.
    for (int level = 0; level < 16; ++level) {
        const db::Recordset rs = conn.query(
            QStringLiteral("select parentid,project_name from project_IDtable where sub_id=? and userId=?"), {id, user});
        if (rs.RecordCount() == 0)
            return false;
        const qlonglong up = rs.value(0, 0).toLongLong();
        if (up == 0)
            return rs.value(0, 1).toString().trimmed() == kind.trimmed();
        id = up;
    }
    return false;
}

Message categoryGone(const QString &leafText)
{
    return warning(QStringLiteral("科目【") + leafText.trimmed() +
                   QStringLiteral("】已经不存在（可能已被其他用户删除或帐套已恢复），请刷新科目树后重新记帐！"));
}

Message refusalFor(Stale why, const QString &leafText, qlonglong num)
{
    switch (why) {
    case Stale::CategoryGone:
        return categoryGone(leafText);
    case Stale::SameEntries:
        return warning(QStringLiteral("帐套中编号为【%1】的记帐信息不止一条，其中有多条与您选择的记录完全相同，"
                                      "无法确定是哪一条，没有进行任何修改！")
                           .arg(num));
    case Stale::CounterUnknown:
        return warning(QStringLiteral("帐套中编号为【%1】的记帐信息不止一条，无法确定哪一条银行关联记录属于您选择的记录，"
                                      "没有进行任何修改！")
                           .arg(num));
    default:
        return warning(EntryChangedText());
    }
}

// The outcome of a posting that did not commit: refused for a stale reason
// the user can act on, else failed.
void setNotCommitted(Outcome &o, Stale why)
{
    o.status = why != Stale::No ? Status::Refused : Status::Failed;
    o.categoriesGone = why == Stale::CategoryGone;
    o.entryChanged = why == Stale::EntryChanged;
}

// The day of a date text: 'yyyy-mm-dd', or as an older writer stored it
// ('2024/1/5'); the lists show every day 'yyyy-mm-dd'.
QDate dayOf(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    return m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QDate();
}

bool sameDay(const QString &stored, const QString &shown)
{
    if (stored.trimmed() == shown.trimmed())
        return true;
    const QDate day = dayOf(stored);
    return day.isValid() && day == dayOf(shown);
}

// Whether the stored entry is the one the user confirmed: the list item's
// day, kind, category, amount, remark, bank and direction. The amount is
// compared as the list holds it when it is given (exactly: both were read
// from, or written as, the same stored number), else as its text shows it,
// in whole cents. With categoryMustStand the entry's category must still be
// the user's on its stored path; a list item whose own category is gone is
// reported so as well.
Stale staleness(db::Connection &conn, qlonglong user, const StoredEntry &s, const ListItemTexts &item,
                const std::optional<double> &listedAmount, bool categoryMustStand)
{
    const QString shownLeafId = item.leafId.trimmed();
    const bool sameCategory =
        s.kind == item.kind.trimmed() && (shownLeafId.isEmpty() || shownLeafId.toLongLong() == s.subId);
    if (categoryMustStand) {
        if (!sameCategory) {
            if (shownLeafId.isEmpty())
                return Stale::CategoryGone;
            const qlonglong leafId = shownLeafId.toLongLong();
            const QVariant parent = categoryField(conn, leafId, user, QStringLiteral("parentid"));
            const bool shownStands = parent.isValid() && !parent.isNull() &&
                                     categoryPathStored(conn, user, item.kind, leafId, parent.toLongLong());
            return shownStands ? Stale::EntryChanged : Stale::CategoryGone;
        }
        if (!categoryPathStored(conn, user, s.kind, s.subId, s.parentId))
            return Stale::CategoryGone;
    }
    if (!sameCategory)
        return Stale::EntryChanged;
    const bool sameAmount = listedAmount ? *listedAmount == s.amount
                                         : RoundCents(s.amount) == RoundCents(LeadingNumber(item.amount));
    if (!sameAmount || !sameDay(s.day, item.date) || s.remark != item.remark || s.bank != item.bank.trimmed() ||
        s.direction != item.direction.trimmed())
        return Stale::EntryChanged;
    return Stale::No;
}

// The stored entry the user confirmed and its own counter-entries, by rowid.
struct Confirmed {
    StoredEntry entry;
    QList<qlonglong> counters;
};

// Whether a counter-entry belongs to an entry by what ties the two: the
// entry's linked bank is the counter-entry's parent, on the same day and for
// the same amount in whole cents (the owner is the same by the reading).
bool counterTiesTo(db::Connection &conn, qlonglong user, const db::Recordset &counters, int row,
                   const StoredEntry &e)
{
    if (e.bank.isEmpty())
        return false;
    const QVariant bank =
        categoryField(conn, counters.value(row, 2).toLongLong(), user, QStringLiteral("project_name"));
    return bank.isValid() && bank.toString().trimmed() == e.bank &&
           sameDay(counters.value(row, 1).toString(), e.day) &&
           RoundCents(db::StoredAmount(counters.value(row, 3))) == RoundCents(e.amount);
}

// Finds, among the entries stored under the list item's number, the one the
// item shows (staleness), and the counter-entries that point back to it.
// Under a number that names one entry, every counter-entry pointing back to
// the number is its own. Under a number that names several, a counter-entry
// is the confirmed entry's when it ties to it (counterTiesTo) and to no other
// one; a tie to both, or a linked entry without a tie while a counter-entry
// ties to none, cannot be told apart. A number that names no entry any more
// (another program deleted it) is an entry changed under the window, as an
// entry stored otherwise than shown is.
Stale confirmedEntry(db::Connection &conn, qlonglong user, qlonglong num, const ListItemTexts &item,
                     const std::optional<double> &listedAmount, bool categoryMustStand, Confirmed *out)
{
    const QList<StoredEntry> stored = readStoredEntries(conn, num, user, item);
    const StoredEntry *match = nullptr;
    Stale why = Stale::EntryChanged;
    for (const StoredEntry &s : stored) {
        const Stale w = staleness(conn, user, s, item, listedAmount, categoryMustStand);
        if (w == Stale::No) {
            if (match)
                return Stale::SameEntries;
            match = &s;
        } else if (w == Stale::CategoryGone) {
            why = w;
        }
    }
    if (!match)
        return why;
    out->entry = *match;
    out->counters.clear();

    const db::Recordset counters =
        conn.query(QStringLiteral("select rowid,cw_date,parentid,je from inandout where glJLID=? and userId=? "
                                  "order by rowid"),
                   {num, user});
    bool untied = false;
    for (int row = 0; row < counters.RecordCount(); ++row) {
        const qlonglong rowid = counters.value(row, 0).toLongLong();
        if (stored.size() == 1) {
            out->counters << rowid;
            continue;
        }
        const bool ours = counterTiesTo(conn, user, counters, row, *match);
        bool others = false;
        for (const StoredEntry &s : stored)
            others = others || (s.rowid != match->rowid && counterTiesTo(conn, user, counters, row, s));
        if (ours && others)
            return Stale::CounterUnknown;
        if (ours)
            out->counters << rowid;
        untied = untied || (!ours && !others);
    }
    if (!match->bank.isEmpty() && out->counters.isEmpty() && untied)
        return Stale::CounterUnknown;
    return Stale::No;
}

// The tests' hook, run right before each transaction (testing::beforeTransaction).
std::function<void()> g_beforeTransaction;

// The caller's connection when it can take the engine's work: open, with no
// transaction of its own open.
db::Connection *usable(db::Connection *lent)
{
    return lent && lent->isOpen() && !lent->inTransaction() ? lent : nullptr;
}

// A lent connection goes back to its owner with no transaction open: one that
// a failed rollback left open is rolled back again, else closed and opened
// afresh on the set.
void giveBack(db::Connection *lent)
{
    if (!lent || !lent->inTransaction())
        return;
    try {
        lent->rollbackTrans();
    } catch (const db::Error &) {
    }
    if (!lent->inTransaction())
        return;
    const QString path = lent->path();
    lent->close();
    QString setPath, password;
    if (!ParseConnectionString(AccountSetConnectionString, &setPath, &password))
        return;
    try {
        lent->open(path, password);
    } catch (const db::Error &) {
        // Left closed: the owner's next statement reports it.
    }
}

// Reads on the lent connection when it can take them, else on a client
// connection of its own. Throws db::Error.
template <typename Work>
auto onConnection(db::Connection *lent, Work work)
{
    if (db::Connection *conn = usable(lent))
        return work(*conn);
    ConnectionPtr own = OpenClientConnection();
    return work(*own);
}

// The same test before any number is drawn: a category already gone costs no
// number. A failure to read here is left to the transaction, which reads
// again and reports it.
bool categoryPathGoneBeforehand(db::Connection *lent, qlonglong user, const QString &kind, qlonglong leafId,
                                qlonglong parentId)
{
    try {
        return onConnection(lent, [&](db::Connection &conn) {
            return !categoryPathStored(conn, user, kind, leafId, parentId);
        });
    } catch (const db::Error &) {
        return false;
    }
}

// Numbers of the entry counter, drawn and committed in a transaction of their
// own before the posting's transaction begins.
QStringList drawNumbers(db::Connection *lent, int count, QString *error)
{
    db::Connection *conn = usable(lent);
    if (!conn)
        return NextTableIds(QStringLiteral("inandout"), count, error);
    const QStringList ids = NextTableIds(*conn, QStringLiteral("inandout"), count, error);
    giveBack(conn);
    return ids;
}

bool parseEntryNumber(const QString &key, qlonglong *num)
{
    bool ok = false;
    *num = key.mid(1).trimmed().toLongLong(&ok);
    return ok && *num > 0;
}

// Runs work inside one transaction on the lent connection when it can take
// it, else on a posting connection of its own, and commits. On an error the
// transaction is rolled back and the failure is appended to messages; a
// Refusal appends its own message and tells why. Returns whether the work was
// committed.
bool runTransaction(db::Connection *lent, const std::function<void(db::Connection &)> &work,
                    QList<Message> &messages, Stale *refused = nullptr)
{
    if (g_beforeTransaction)
        g_beforeTransaction();
    ConnectionPtr own;
    db::Connection *conn = usable(lent);
    if (!conn) {
        OpenTransactionConnection(own); // shows its own box when it fails
        if (!own)
            return false;
        conn = own.get();
    }
    const auto rollBack = [&] {
        try {
            conn->rollbackTrans();
        } catch (const db::Error &) {
        }
        if (own)
            own.reset();
        else
            giveBack(conn);
    };
    try {
        conn->beginTrans();
        work(*conn);
        conn->commitTrans();
    } catch (const Refusal &r) {
        rollBack();
        messages << r.message;
        if (refused)
            *refused = r.why;
        return false;
    } catch (const std::exception &e) {
        const QString description =
            dynamic_cast<const db::Error *>(&e) ? static_cast<const db::Error &>(e).description()
                                                 : QString::fromLocal8Bit(e.what());
        rollBack();
        messages << insideTransactionFailure(description);
        return false;
    }
    return true;
}

const QString kAmountFormatMessage = QStringLiteral("金额只能填写数字（可带负号和一个小数点），请重新填写!");

// An amount beyond the amount field's limits: it would not fit the sums and
// lists. It can reach the engine past the field's key filter (an older
// entry's amount put into the field on selection, or any other caller).
Message amountBeyondLimits()
{
    return info(QStringLiteral("金额超出范围，没有保存！") + kBreak + kBreak +
                    AmountLimitsText(kAmountLength, kAmountDecimals),
                QStringLiteral("提示!"));
}

// The refusal of an amount text, as 金额 shows it, that no entry may take:
// an empty field (no amount, never 0), a text that is no amount, an amount
// beyond the field's limits. None when the text is an amount to save.
std::optional<Message> amountRefusal(const QString &amountText)
{
    if (amountText.trimmed().isEmpty())
        return info(QStringLiteral("请填写金额!"), QStringLiteral("提示!"));
    if (!IsAmountText(amountText))
        return info(kAmountFormatMessage, QStringLiteral("提示!"));
    if (!AmountWithinLimits(amountText))
        return amountBeyondLimits();
    return std::nullopt;
}

} // namespace

// ---------------------------------------------------------------- helpers

bool AskWithMessageBox(const Question &q)
{
    return ui::MsgBox(q.text, ui::Buttons::YesNo, q.icon, q.title) == ui::Answer::Yes;
}

void ShowMessages(const QList<Message> &messages)
{
    for (const Message &m : messages)
        ui::MsgBox(m.text, ui::Buttons::Ok, m.icon, m.title);
}

void ShowRefusalAfterReadingAgain(const QList<Message> &messages, const Message &fallback,
                                  const std::function<void()> &readAgain, QWidget *parent)
{
    for (qsizetype i = 0; i + 1 < messages.size(); ++i)
        ui::MsgBox(messages[i].text, ui::Buttons::Ok, messages[i].icon, messages[i].title, parent);
    const Message refusal = messages.isEmpty() ? fallback : messages.constLast();
    RefuseAfterReadingAgain(refusal.text, refusal.icon, refusal.title, readAgain, parent);
}

void ShowOutcomeMessages(const Outcome &outcome, std::optional<UserCommand> &command)
{
    const bool failureSaid = command && command->failed();
    command.reset();
    for (qsizetype i = 0; i < outcome.messages.size(); ++i) {
        const Message &m = outcome.messages.at(i);
        // A failed posting ends with its failure: none when a box of the
        // command (the shared connection's, say) has said one already.
        const bool failure = outcome.status == Status::Failed && i == outcome.messages.size() - 1;
        if (failure && failureSaid)
            continue;
        if (failure)
            ReportFailureText(m.text, m.icon, m.title);
        else
            ui::MsgBox(m.text, ui::Buttons::Ok, m.icon, m.title);
    }
}

QString BankSubCategoryId(db::Connection &conn, qlonglong bankId, const QString &word)
{
    // A bank's id is drawn from the one id space of categories and banks, so
    // it identifies the bank's node without the user.
    const QVariant id = conn.scalar(
        QStringLiteral("select sub_id from project_IDtable where parentid=? and project_name=?"), {bankId, word});
    if (!id.isValid() || id.isNull())
        return QString();
    return QString::number(id.toLongLong());
}

QString EntryChangedText()
{
    return QStringLiteral("该记帐信息已被其他程序修改或删除，科目树和记录列表已重新读取，请核对后重新操作！");
}

QString CategoryChangedText()
{
    return QStringLiteral("该科目已被其他程序修改或删除，科目树和记录列表已重新读取，请核对后重新操作！");
}

QString SetReplacedText()
{
    return QStringLiteral("帐套文件已被替换（可能已被其他用户恢复），科目树和记录列表已重新读取，请核对后重新操作！");
}

void testing::beforeTransaction(std::function<void()> hook) { g_beforeTransaction = std::move(hook); }

QString RecordDetailsText(const ListItemTexts &item)
{
    return QStringLiteral("日期:") + item.date + kBreak + QStringLiteral("支出/收入:") + item.kind + kBreak +
           QStringLiteral("父科目:") + item.parent + kBreak + QStringLiteral("子科目:") + item.leaf + kBreak +
           QStringLiteral("金额:") + item.amount + kBreak + QStringLiteral("备注:") + item.remark + kBreak +
           QStringLiteral("关联银行:") + item.bank;
}

// ---------------------------------------------------------------- engine

PostingEngine::PostingEngine(QString userId) : m_user(userId.trimmed().toLongLong()) {}

PostingEngine::PostingEngine() : PostingEngine(CurrentUserId) {}

Outcome PostingEngine::AddEntry(const NewEntry &e, const AskFunction &ask) const
{
    std::optional<UserCommand> command;
    return AddEntry(e, ask, command);
}

Outcome PostingEngine::AddEntry(const NewEntry &e, const AskFunction &ask, std::optional<UserCommand> &command) const
{
    // Input checks, in their order; the first that fails ends the save.
    if (const auto refusal = amountRefusal(e.amountText))
        return refused(*refusal);
    if (!e.categorySelected)
        return refused(info(QStringLiteral("请您选择收支科目！")));
    if (e.leafHasChildren)
        return refused(warning(QStringLiteral("请选择最底层科目！")));
    const QString bankName = e.bankName.trimmed();
    if (e.linked && (bankName.isEmpty() || e.bankId < 0))
        return refused(info(QStringLiteral("您已经选择银行关联方式，请您选择关联银行！"), kWarmTitle));
    if (e.leafIsTopLevel) {
        if (e.leafText.trimmed() == kBank)
            return refused(info(QStringLiteral("您好！请您建立银行帐户，否则不可进行银行存取款业务的处理！")));
        return refused(
            warning(QStringLiteral("您好，请您为 科目【") + e.leafText + QStringLiteral("】建立子科目，否则不可记帐！")));
    }
    const PostingRule *rule = FindPostingRule(e.kind, e.leafText, e.leafTag);
    if (!rule)
        return refused(warning(QStringLiteral("您好，科目【") + e.leafText + QStringLiteral("】不是【") + e.kind +
                               QStringLiteral("】下可以记帐的科目，不可记帐！")));
    const QString ownBank = e.parentText.trimmed();
    if (e.kind == kBank && e.linked) {
        // A transfer between two banks, named in the direction money moves.
        const QString text = (e.leafText.endsWith(kDepositWord)
                                  ? QStringLiteral("从银行【") + e.bankName + QStringLiteral("】到【") + ownBank
                                  : QStringLiteral("从银行【") + ownBank + QStringLiteral("】到【") + e.bankName) +
                             QStringLiteral("】将发生转帐任务！") + kBreak + kBreak + QStringLiteral("是否转帐？");
        if (!ask(Question{text, ui::Icon::Question, QString()}))
            return Outcome{};
    }

    // From the first read of the set to the end of the posting: the busy
    // pointer, and one wait for another program holding the set.
    command.emplace();
    if (categoryPathGoneBeforehand(m_conn, m_user, e.kind, e.leafId, e.parentId)) {
        Outcome gone = refused(categoryGone(e.leafText));
        gone.categoriesGone = true;
        return gone;
    }

    if (m_reopenShared && !ReopenSharedConnection())
        return failedAndSaid();
    Outcome o;
    // Every number is drawn before the posting transaction writes.
    QString idError;
    const QStringList ids = drawNumbers(m_conn, e.linked ? 2 : 1, &idError);
    if (ids.isEmpty()) {
        o.status = Status::Failed;
        o.messages << noNumberFailure(idError);
        return o;
    }
    const qlonglong num = ids.first().toLongLong();
    const double amount = AmountValue(e.amountText);
    const QString day = dayText(e.date);
    const QString glyh = e.linked ? bankName : QString(QLatin1String(""));
    const QString direction = e.linked ? (e.deposit ? kDeposit : kWithdrawal) : QString(QLatin1String(""));

    Stale gone = Stale::No;
    const bool committed = runTransaction(
        m_conn,
        [&](db::Connection &conn) {
            // Checked again under the write lock: nothing can remove the
            // categories between this read and the commit.
            if (!categoryPathStored(conn, m_user, e.kind, e.leafId, e.parentId))
                throw Refusal(categoryGone(e.leafText), Stale::CategoryGone);
            Balances b(conn, m_user);
            conn.execute(QStringLiteral("insert into InAndOut(num,cw_date,inorout,parentid,subid,je,bz,userid,glyh,"
                                        "glyh_dir) values(?,?,?,?,?,?,?,?,?,?)"),
                         {num, day, e.kind, e.parentId, e.leafId, amount, e.remark, m_user, glyh, direction});
            const double category = rule->categorySign * amount;
            if (rule->categorySign != 0 && rule->categoryFirst()) {
                if (rule->categoryByIdOnSave)
                    b.byId(3, category);
                else
                    b.byName(rule->categoryRow, category);
            }
            if (e.linked) {
                b.byId(e.bankId, rule->moneySign * amount);
                b.insertCounterEntry(ids.at(1).toLongLong(), day, e.bankId, rule->counterWord, amount, e.remark,
                                     rule->saveSystemRemark(e.leafText, ownBank), num, o.messages);
            } else {
                b.cash(rule->moneySign * amount);
            }
            if (rule->categoryIsOwnBank)
                b.byName(ownBank, category);
        },
        o.messages, &gone);
    if (!committed) {
        setNotCommitted(o, gone);
        return o;
    }

    o.status = Status::Ok;
    o.entryNumber = num;
    o.item = ListItemTexts{QStringLiteral("k") + QString::number(num),
                           day,
                           e.kind,
                           e.parentText,
                           e.leafText,
                           e.amountText,
                           e.remark,
                           e.linked ? bankName : QString(),
                           e.linked ? direction : QString(),
                           QString::number(e.leafId)};
    o.totalDelta = RoundCents(amount);
    o.clearAmountAndRemark = true;
    if (m_reopenShared)
        ReopenSharedConnection();
    return o;
}

Outcome PostingEngine::DeleteEntry(const EntryRemoval &r, const AskFunction &ask) const
{
    std::optional<UserCommand> command;
    return DeleteEntry(r, ask, command);
}

Outcome PostingEngine::DeleteEntry(const EntryRemoval &r, const AskFunction &ask, std::optional<UserCommand> &command) const
{
    if (!r.listHasItems)
        return Outcome{};
    if (!r.itemSelected)
        return refused(warning(QStringLiteral("请您 选择要删除的记帐信息！")));

    Outcome o;
    o.recordDetails = RecordDetailsText(r.item);
    qlonglong num = 0;
    if (!parseEntryNumber(r.item.key, &num)) {
        o.status = Status::Failed;
        o.messages << beforeTransactionFailure(QStringLiteral("记帐信息的编号无效：") + r.item.key);
        return o;
    }
    if (!ask(Question{o.recordDetails + kBreak + kBreak + QStringLiteral("该信息将被删除！是否继续？"),
                      ui::Icon::Question, QString()}))
        return o;

    // From the first read of the set to the end of the posting: the busy
    // pointer, and one wait for another program holding the set.
    command.emplace();
    Stale stale = Stale::No;
    const bool committed = runTransaction(
        m_conn,
        [&](db::Connection &conn) {
            // Only the entry the user confirmed is deleted, with its own
            // counter-entry: the number alone may name another entry by now
            // (another program, an older copy of the set put in its place),
            // or name two. The reversal follows the stored entry.
            Confirmed found;
            if (const Stale why = confirmedEntry(conn, m_user, num, r.item, r.listedAmount, false, &found);
                why != Stale::No)
                throw Refusal(refusalFor(why, r.item.leaf, num), why);
            const StoredEntry &s = found.entry;
            Balances b(conn, m_user);
            conn.execute(QStringLiteral("delete from inandout where rowid=?"), {s.rowid});
            const PostingRule *rule = FindPostingRule(s.kind, s.leafText, s.leafTag);
            if (rule) {
                const double category = -rule->categorySign * s.amount;
                if (rule->categorySign != 0 && rule->categoryFirst())
                    b.byName(rule->categoryRow, category);
                if (!s.bank.isEmpty())
                    b.byName(s.bank, -rule->moneySign * s.amount);
                else
                    b.cash(-rule->moneySign * s.amount);
                b.deleteCounterEntries(found.counters);
                if (rule->categoryIsOwnBank)
                    b.byName(s.ownBank, category);
            } else {
                // An entry that no rule covers moved no balance; its
                // counter-entry, if any, still goes with it.
                b.deleteCounterEntries(found.counters);
            }
        },
        o.messages, &stale);
    if (!committed) {
        setNotCommitted(o, stale);
        return o;
    }
    o.status = Status::Ok;
    o.entryNumber = num;
    o.totalDelta = -RoundCents(LeadingNumber(r.item.amount));
    o.removeItem = true;
    o.messages << info(QStringLiteral("已成功删除！"));
    return o;
}

Outcome PostingEngine::ChangeEntry(const EntryChange &c, const AskFunction &ask) const
{
    std::optional<UserCommand> command;
    return ChangeEntry(c, ask, command);
}

Outcome PostingEngine::ChangeEntry(const EntryChange &c, const AskFunction &ask, std::optional<UserCommand> &command) const
{
    if (!c.listHasItems)
        return Outcome{};
    if (!c.itemSelected)
        return refused(info(QStringLiteral("请您选择您要修改的记帐信息")));
    const QString newBank = c.bankName.trimmed();
    if (c.linked && (newBank.isEmpty() || c.bankId < 0))
        return refused(info(QStringLiteral("您已经选择银行关联方式，请您选择关联银行！"), kWarmTitle));
    // The new amount is the one 金额 shows, checked as 确定增加 checks it
    // before anything is asked or read: an empty field is no amount, not 0.
    if (const auto refusal = amountRefusal(c.amountText))
        return refused(*refusal);
    const QString shownOldBank = c.item.bank.trimmed();
    if (!shownOldBank.isEmpty() && !c.linked) {
        const QString text = QStringLiteral("当前记帐信息已经关联到银行【") + shownOldBank +
                             QStringLiteral("】！您确实要取消本次记帐信息与银行【") + shownOldBank +
                             QStringLiteral("】之间的关联吗？");
        if (!ask(Question{text, ui::Icon::Question, QString()}))
            return Outcome{};
    }
    if (c.linked && newBank != shownOldBank) {
        const QString text = QStringLiteral("原始关联银行：") + shownOldBank + kBreak + kBreak +
                             QStringLiteral("变更后的关联银行：") + c.bankName + kBreak + kBreak +
                             QStringLiteral("关联银行被将被改变！") + kBreak + QStringLiteral("    是否继续？");
        if (!ask(Question{text, ui::Icon::Question, kWarmTitle}))
            return Outcome{};
    }
    if (!ask(Question{QStringLiteral("你所进行的有关修改将被保存在数据库中！是否继续？"), ui::Icon::Question,
                      kWarmTitle}))
        return Outcome{};
    // From the first read of the set to the end of the posting: the busy
    // pointer, and one wait for another program holding the set.
    command.emplace();
    if (m_reopenShared && !ReopenSharedConnection())
        return failedAndSaid();
    // The list's kind and sub-category choose the change; one that no rule
    // covers is left as it is, without a message.
    if (!FindPostingRule(c.item.kind.trimmed(), c.item.leaf.trimmed(), c.item.leaf.trimmed()))
        return Outcome{};

    Outcome o;
    qlonglong num = 0;
    if (!parseEntryNumber(c.item.key, &num)) {
        o.status = Status::Failed;
        o.messages << beforeTransactionFailure(QStringLiteral("记帐信息的编号无效：") + c.item.key);
        return o;
    }
    // The stored entry must still be the one the list shows, on a category
    // that is still the user's; else the change is refused before a number
    // is drawn, and again inside the transaction.
    const auto staleChange = [&](db::Connection &conn) {
        Confirmed found;
        return confirmedEntry(conn, m_user, num, c.item, c.listedAmount, true, &found);
    };
    const auto refuse = [&](Stale why) {
        setNotCommitted(o, why);
        o.messages << refusalFor(why, c.item.leaf, num);
        return o;
    };
    try {
        if (const Stale why = onConnection(m_conn, staleChange); why != Stale::No)
            return refuse(why);
    } catch (const db::Error &) {
        // A failed read: left to the transaction, which reads again and
        // reports it.
    }
    // The number of a counter-entry that the change may write, drawn before
    // the transaction whether or not it is needed.
    QString idError;
    const QStringList ids = drawNumbers(m_conn, 1, &idError);
    if (ids.isEmpty()) {
        o.status = Status::Failed;
        o.messages << noNumberFailure(idError);
        return o;
    }
    const qlonglong newId = ids.first().toLongLong();
    const double newAmount = AmountValue(c.amountText);
    const QString linkText = c.linked ? newBank : QString(QLatin1String(""));
    const QString direction = c.linked ? (c.deposit ? kDeposit : kWithdrawal) : QString(QLatin1String(""));
    QString storedDay;
    Stale stale = Stale::No;

    const bool committed = runTransaction(
        m_conn,
        [&](db::Connection &conn) {
            Confirmed found;
            if (const Stale why = confirmedEntry(conn, m_user, num, c.item, c.listedAmount, true, &found);
                why != Stale::No)
                throw Refusal(refusalFor(why, c.item.leaf, num), why);
            const StoredEntry &s = found.entry;
            const PostingRule *rule = FindPostingRule(s.kind, s.leafText, s.leafTag);
            if (!rule)
                throw db::Error(QStringLiteral("记帐信息的科目【") + s.leafText + QStringLiteral("】无法识别。"));
            storedDay = s.day;
            Balances b(conn, m_user);
            conn.execute(QStringLiteral("update inandout set je=?, bz=?, glyh=?, glyh_dir=? where rowid=?"),
                         {newAmount, c.remark, linkText, direction, s.rowid});
            const double oldAmount = s.amount;
            // Each amount counts rounded to cents, as the list shows it.
            const double difference = CentsDelta(newAmount, oldAmount);
            const int own = rule->moneySign;
            const bool linkedBefore = !s.bank.isEmpty();
            const QString systemRemark = rule->changeSystemRemark(s.leafText, s.ownBank);
            auto insertCounter = [&] {
                b.insertCounterEntry(newId, s.day, c.bankId, rule->counterWord, newAmount, c.remark, systemRemark,
                                     num, o.messages);
            };
            if (linkedBefore && c.linked && newBank != s.bank) { // the bank changed
                b.deleteCounterEntries(found.counters);
                b.byName(s.bank, -own * oldAmount);
                insertCounter();
                b.byId(c.bankId, own * newAmount);
            } else if (linkedBefore && c.linked) { // the same bank
                b.byName(s.bank, own * difference);
                b.setCounterAmountAndRemark(found.counters, newAmount, c.remark);
            } else if (linkedBefore) { // the link removed
                b.cash(own * newAmount);
                b.byName(s.bank, -own * oldAmount);
                b.deleteCounterEntries(found.counters);
            } else if (c.linked) { // a link added
                b.byId(c.bankId, own * newAmount);
                b.cash(-own * oldAmount);
                insertCounter();
            } else {
                b.cash(own * difference);
            }
            if (rule->categoryIsOwnBank)
                b.byName(s.ownBank, rule->categorySign * difference);
            else if (rule->categorySign != 0)
                b.byName(rule->categoryRow, rule->categorySign * difference);
        },
        o.messages, &stale);
    if (!committed) {
        setNotCommitted(o, stale);
        return o;
    }
    o.status = Status::Ok;
    o.entryNumber = num;
    o.totalDelta = CentsDelta(newAmount, LeadingNumber(c.item.amount));
    o.item = c.item;
    o.item.date = storedDay;
    o.item.amount = c.amountText;
    o.item.remark = c.remark;
    o.item.bank = linkText;
    o.item.direction = direction;
    if (m_reopenShared)
        ReopenSharedConnection();
    o.messages << info(QStringLiteral("修改成功！"));
    return o;
}

} // namespace posting
