#pragma once
// Saving, deleting and changing one bookkeeping entry with all its balance
// movements and its hidden bank counter-entry, each in one transaction.
//
// The bookkeeping window reads its controls into the request structures,
// calls the engine with a way to ask Yes/No questions, and then applies the
// outcome: it updates the record list and its total as the outcome says and
// shows the outcome's messages, in order. The engine shows no box itself,
// except those that the shared connection procedures show on their own
// failure (opening the posting connection, reopening the shared connection).

#include "platform/ui/MessageBox.h"
#include "posting/PostingRules.h"
#include "startup/UserCommand.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace posting {

// A message box to show: OK button, this icon, this title (empty = the
// program's file name).
struct Message {
    QString text;
    ui::Icon icon = ui::Icon::Information;
    QString title;
};

// A Yes/No question to ask.
struct Question {
    QString text;
    ui::Icon icon = ui::Icon::Question;
    QString title;
};

// Answers a question: true for Yes.
using AskFunction = std::function<bool(const Question &)>;
// Asks through ui::MsgBox (Yes/No buttons).
bool AskWithMessageBox(const Question &q);
// Shows the messages through ui::MsgBox, in order.
void ShowMessages(const QList<Message> &messages);
// A command refused because the set no longer holds what its window showed:
// the messages before the last (notices) are shown, then readAgain reads the
// window's lists again and the last message, the refusal (fallback when there
// is none), is the command's one box (RefuseAfterReadingAgain).
void ShowRefusalAfterReadingAgain(const QList<Message> &messages, const Message &fallback,
                                  const std::function<void()> &readAgain, QWidget *parent = nullptr);
struct Outcome;
// Ends the posting's command (its work on the set is done), then shows the
// outcome's messages in order under the normal pointer; a failure the
// command has said already in a box is not said again.
void ShowOutcomeMessages(const Outcome &outcome, std::optional<UserCommand> &command);

// The texts of one record-list item: key "k" + number, the date as its text,
// then the columns 支出/收入, 父科目, 子科目, 金额, 备注, 关联银行, 关联方向
// and the hidden category id.
struct ListItemTexts {
    QString key;
    QString date;
    QString kind;
    QString parent;
    QString leaf;
    QString amount;
    QString remark;
    QString bank;
    QString direction;
    QString leafId;
};

// What the entry panel holds when "确定增加" is pressed.
struct NewEntry {
    QString amountText;             // Txt_je, as typed
    bool categorySelected = false;  // Tvw_current_km has a node and Tvw_km a selected node
    QString kind;                   // text of Tvw_current_km's first node
    qlonglong leafId = 0;           // selected node's id (its key without "k")
    QString leafText;               // selected node's text
    QString leafTag;                // selected node's Tag
    bool leafHasChildren = false;
    bool leafIsTopLevel = false;    // the selected node has no parent
    qlonglong parentId = 0;         // parent node's id
    QString parentText;             // parent node's text
    QDate date;                     // DTPicker1
    QString remark;                 // Txt_bz, untrimmed
    bool linked = false;            // Chk_yh checked
    QString bankName;               // Cmb_yh's text
    qlonglong bankId = -1;          // item data of Cmb_yh's selected item; -1 for none
    bool deposit = false;           // Opt_put selected ("存")
};

// A change of the selected entry: the list item and the entry panel.
struct EntryChange {
    bool listHasItems = false;
    bool itemSelected = false;
    ListItemTexts item;             // the selected item as the list shows it
    QString amountText;             // Txt_je
    QString remark;                 // Txt_bz
    bool linked = false;            // Chk_yh
    QString bankName;               // Cmb_yh's text
    qlonglong bankId = -1;
    bool deposit = false;           // Opt_put
    // The amount the list holds for the item, unrounded, as the set gave it
    // or as it was saved; without it the item's 金额 text is compared with
    // the stored amount in whole cents.
    std::optional<double> listedAmount;
};

struct EntryRemoval {
    bool listHasItems = false;
    bool itemSelected = false;
    ListItemTexts item;
    std::optional<double> listedAmount; // as in EntryChange
};

enum class Status {
    Ok,       // done and committed
    Refused,  // a check or a question stopped it; nothing written
    Failed,   // an error; nothing written (rolled back)
};

struct Outcome {
    Status status = Status::Refused;
    // Show these after applying the list changes, in order.
    QList<Message> messages;
    // Saving: the new entry's number; delete and change: the entry's number.
    qlonglong entryNumber = 0;
    // Saving: the item to append and select; change: the new texts of the
    // selected item (same key).
    ListItemTexts item;
    // How far the list total Lbl_sum moves; apply with AdjustedTotalText.
    double totalDelta = 0.0;
    // Saving: clear Txt_je and Txt_bz.
    bool clearAmountAndRemark = false;
    // Deleting: remove the selected item.
    bool removeItem = false;
    // Saving and changing: the category (or the entry's category) is no
    // longer in the set; the window rebuilds its tree.
    bool categoriesGone = false;
    // Deleting and changing: the stored entry is no longer the one the list
    // item shows (another program changed it, or put an older copy of the set
    // in its place and gave its number to another entry). Nothing was
    // written; the window reads its tree, banks and list again, then shows
    // the messages (EntryChangedText).
    bool entryChanged = false;
    // Deleting: the description kept in the window's RecordDetails (set
    // whenever a selected item was read, also when the answer is No).
    QString recordDetails;
};

class PostingEngine {
public:
    // userId: the owner of the entries (decimal text, as CurrentUserId).
    explicit PostingEngine(QString userId);
    // For the logged-in user.
    PostingEngine();

    Outcome AddEntry(const NewEntry &entry, const AskFunction &ask) const;
    Outcome DeleteEntry(const EntryRemoval &removal, const AskFunction &ask) const;
    Outcome ChangeEntry(const EntryChange &change, const AskFunction &ask) const;
    // The same as a part of the user's command: the engine begins command
    // where its work on the set begins (after the checks and the questions)
    // and leaves it running, so that what the caller does with the outcome
    // (the list read again, the boxes) shares its wait and its one failure
    // box. Left empty when the posting stopped before reading the set.
    Outcome AddEntry(const NewEntry &entry, const AskFunction &ask, std::optional<UserCommand> &command) const;
    Outcome DeleteEntry(const EntryRemoval &removal, const AskFunction &ask,
                        std::optional<UserCommand> &command) const;
    Outcome ChangeEntry(const EntryChange &change, const AskFunction &ask, std::optional<UserCommand> &command) const;

    // Whether the engine reopens the shared connection around saving and
    // changing (the windows rely on it; benchmarks may turn it off).
    void setReopenSharedConnection(bool on) { m_reopenShared = on; }

    // A connection the caller holds open on the set (the bookkeeping
    // window's own): the engine reads, draws its numbers (in a transaction of
    // their own, committed first) and runs its transaction on it whenever no
    // transaction is open on it, and gives it back with none open. A new
    // keyed handle costs a key derivation; this one is already keyed. It must
    // outlive the calls. Without one, or while it has a transaction open,
    // the engine opens connections of its own.
    void setConnection(db::Connection *conn) { m_conn = conn; }

private:
    qlonglong m_user;
    bool m_reopenShared = true;
    db::Connection *m_conn = nullptr;
};

// The `sub_id` of a bank's "存款" or "取款" sub-category as text, or the empty
// text when the bank has none.
QString BankSubCategoryId(db::Connection &conn, qlonglong bankId, const QString &word);

// The description of a list item, as the delete confirmation and the details
// box show it.
QString RecordDetailsText(const ListItemTexts &item);

// What a window says after it found the set changed under it and read its
// tree and list again. An entry it listed is no longer stored as shown
// (another program changed or deleted it):
QString EntryChangedText();
// a category it showed is no longer stored as shown:
QString CategoryChangedText();
// another file was put in the set's place (a restore by another program):
QString SetReplacedText();

namespace testing {
// Runs hook after the checks that come before a saving, deleting or
// changing transaction and right before the transaction begins (tests
// change the set there, as another program could); an empty function
// removes it.
void beforeTransaction(std::function<void()> hook);
} // namespace testing

} // namespace posting
