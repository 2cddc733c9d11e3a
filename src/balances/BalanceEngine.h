#pragma once
// The opening-balance window's database work: saving an opening amount and
// adding, changing and deleting a bank with its balance row and category
// nodes. The window reads its fields into the request structures, calls the
// engine with a way to ask Yes/No questions, applies the outcome to its
// lists and shows the outcome's messages in order.

#include "posting/PostingEngine.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace balances {

using posting::AskFunction;
using posting::Message;
using posting::Question;
using posting::Status;

// The selected row of the balance list and the amount fields.
struct OpeningSave {
    bool rowSelected = false;
    QString id;          // the row's key without "k"
    QString name;        // the row's text
    QString shownOpening;
    QString shownRunning;
    QString amountText;  // txt_qcje as typed
    QString remark;      // txt_bz
    // AccountSetReplacements() when the window read the row; none when
    // unknown (the row is then never taken for one of a replaced set).
    std::optional<quint64> replacementsAtRead;
};

struct OpeningOutcome {
    Status status = Status::Refused;
    QList<Message> messages;
    double amount = 0.0; // the value written
    QString amountText;  // the amount as read from the typed text
    // Nothing was written: the row's id no longer carries the name the list
    // showed (another program renamed or deleted the row, or the set was
    // replaced). The window reads its lists again.
    bool setReplaced = false;
    // Nothing was written: the set holds an opening amount and a running
    // balance that differ (another program has posted to the row since the
    // list was read). The row's two amount cells as the set holds them.
    bool storedDiffers = false;
    QString storedOpening;
    QString storedRunning;
};

// The bank fields and the selected bank of Lvw_yh.
struct BankFields {
    QString name;          // Txt_mc
    QString accountNumber; // Txt_zh
    QString remark;        // Txt_yhbz
    bool bankSelected = false;
    QString selectedId;    // the selected row's key without "k"
    QString selectedName;  // the selected row's text
    // AccountSetReplacements() when the window read the bank list; none
    // when unknown.
    std::optional<quint64> replacementsAtRead;
};

struct BankOutcome {
    Status status = Status::Refused;
    QList<Message> messages;
    // The bank as written: its id and trimmed fields.
    QString id;
    QString name;
    QString accountNumber;
    QString remark;
    // The name changed or a bank came or went: the bookkeeping window must
    // reload its tree, bank list and records.
    bool refreshDayAccount = false;
    // Add: empty the three fields.
    bool clearFields = false;
    // Nothing was written: the selected bank's id no longer carries the name
    // the list showed (another program renamed or deleted the bank, or an
    // older copy of the set was written over it and the id given to another
    // row). The window reads its lists again.
    bool setReplaced = false;
};

// What a bank's change or deletion finds on the set before the user is
// asked: the outcome it ends with (a refusal, or a failure to read), or the
// question to ask before the write (none: nothing to ask).
struct BankCheck {
    std::optional<BankOutcome> end;
    std::optional<Question> question;
};

// The refusal of an amount change while opening and running balance differ.
QString OpeningLockedText();

// The box a failing bank operation ends with.
QString TaskFailureText(const QString &description);

// What the user typed or chose, judged before anything is read: the refusal
// of an opening amount, or none.
std::optional<Message> RefusedOpeningInput(const OpeningSave &save);

enum class BankOperation { Add, Change, Delete };
// The same for a bank operation: an empty or reserved name, no bank chosen.
std::optional<Message> RefusedBankInput(BankOperation operation, const BankFields &fields);

// The refusal of a row the window showed that another program has since
// changed: the row of name is stored as storedName now (empty when it is
// gone). kind names the row: "科目" or "银行"; what the window read again
// follows.
QString RowNotAsShownText(const QString &kind, const QString &name, const QString &storedName);

namespace testing {
// Runs hook in the opening save, the fund check and the bank operations
// after their checks on what the window showed and once their transaction
// connection is open, right before the transaction begins: tests change the
// set there, as another program could between the window's reading and the
// write. An empty function removes it.
void beforeTransaction(std::function<void()> hook);
} // namespace testing

// Runs the tests' hook when one is set (every balance transaction calls it
// right before it begins).
void RunBeforeTransactionHook();

class BalanceEngine {
public:
    // conn: the window's own connection (checks and single statements);
    // user: the owner of the rows.
    BalanceEngine(db::Connection &conn, qlonglong user);

    OpeningOutcome SaveOpeningAmount(const OpeningSave &save) const;

    BankOutcome AddBank(const BankFields &fields) const;
    // Each of the two: its checks on the set, its question, its write.
    BankOutcome ChangeBank(const BankFields &fields, const AskFunction &ask) const;
    BankOutcome DeleteBank(const BankFields &fields, const AskFunction &ask) const;
    // The same in steps, for a window that asks between them under the
    // normal pointer: what the set holds judged first (no writing), then,
    // after a Yes, the write, which judges it again in its transaction.
    BankCheck CheckBankChange(const BankFields &fields) const;
    BankOutcome WriteBankChange(const BankFields &fields) const;
    BankCheck CheckBankDeletion(const BankFields &fields) const;
    BankOutcome WriteBankDeletion(const BankFields &fields) const;

private:
    db::Connection &m_conn;
    qlonglong m_user;
};

} // namespace balances
