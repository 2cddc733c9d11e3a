#pragma once
// The bookkeeping window's reading and writing, apart from the widgets: the
// category tree, the record lists, the user's banks, a category's default
// bank and the day note. Values in, rows out; every value is bound.
//
// Days are stored as 'yyyy-mm-dd' text and compared as bound text, so the
// (userid, cw_date) index serves the day lists.

#include "platform/db/Database.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace bookkeeping {

// The filter every record list appends: hidden bank counter-entries
// (ifvisible 0) never show.
inline const QString kListFilter = QStringLiteral(
    " and (a.ifvisible is null or a.ifvisible=1)  and (a.ifcomputer is null or a.ifcomputer=1)  ");

// The deepest level of the category tree.
constexpr int kMaxTreeLevel = 6;

// One category of the tree, in the order the tree shows it: depth first,
// the top level by order1, the children of one parent in the order the
// database keeps them.
struct CategoryNode {
    qlonglong id = 0;
    qlonglong parentId = 0;
    QString text;  // the name, trimmed
    QVariant tag;  // trimmed at the top level, as stored below it; null for none
    int level = 1; // 1 for a top-level category
};

// One listed entry, compact: its texts as the list shows them (a null
// remark, bank or direction as a null text), the amount as stored. Texts
// that repeat from row to row (kinds, banks, directions, category names)
// share one copy; a day written 'yyyy-mm-dd' is held as its number, its text
// made only when it is shown (SetDate, DateText).
struct RecordRow {
    qlonglong num = 0;
    qlonglong subId = 0;
    double amount = 0;
    qint64 cents = 0;        // the amount in whole cents, set by the list that shows the row
    bool centsExact = true;  // false for an amount beyond the cents' range
    int day = -1;  // yyyymmdd of a date written 'yyyy-mm-dd'; -1 when date holds the text
    int givenAmount = 0; // the list's key of the amount text a posting gave this row; 0 for none
    QString date;  // the listed text of any other date
    QString kind; // inorout
    QString parent; // name of the parent category
    QString leaf;   // name of the entry's category
    QString remark;
    QString bank;
    QString direction;
};

} // namespace bookkeeping

// Rows move in memory as they are: a long list grows without copying them.
Q_DECLARE_TYPEINFO(bookkeeping::RecordRow, Q_RELOCATABLE_TYPE);

namespace bookkeeping {

// The number yyyymmdd of a date written 'yyyy-mm-dd' (ten characters, the
// dashes in place, digits elsewhere); -1 for any other text. Such texts sort
// as their numbers do.
int DayNumber(QByteArrayView text);
int DayNumber(QStringView text);
// Sets the row's date as the list shows it (see RecordRow).
void SetDate(RecordRow &row, const QString &text);
// The row's date as the list shows it.
QString DateText(const RecordRow &row);
// How the rows' dates compare as texts: negative, zero or positive.
int CompareDates(const RecordRow &a, const RecordRow &b);

// The whole cents of an amount, rounded as db::ToCents rounds it; false
// (and cents untouched) beyond their range.
bool AmountCents(double amount, qint64 &cents);
// Sets the row's amount and its cents.
void SetAmount(RecordRow &row, double amount);

// The names of a user's categories by id, as stored (untrimmed; no value
// for a null name), every level; the record lists take their category names
// from it instead of joining the category table twice.
using CategoryNames = QHash<qlonglong, std::optional<QString>>;

// One bank of the user: its id and its name, trimmed.
struct BankItem {
    qlonglong id = 0;
    QString name;
};

// The record rows of a result whose columns carry the display names 编号,
// 记录日期, 收入或支出, 父科目, 子科目, 金额, 备注, 关联银行, 关联方向 and subid
// (found without regard to case). A missing column throws db::Error.
QList<RecordRow> RecordRowsFromDisplayColumns(const db::Recordset &rs);

class BookkeepingData {
public:
    // conn stays the caller's and must outlive this object. names, when
    // given, are the names the caller keeps (filled by CategoryTree and by
    // each record list); without it the object keeps its own.
    BookkeepingData(db::Connection &conn, qlonglong userId, CategoryNames *names = nullptr);

    // The user's categories down to the sixth level, depth first (and the
    // names of all of them, every level, into the names given).
    QList<CategoryNode> CategoryTree();

    // The record lists throw db::Error "无效使用 Null" for an entry without
    // a date or a kind, or on a category without a name (as the lists did
    // when they read the joined names). Each list reads the category names
    // afresh (one statement) into the names given: it shows them as stored
    // when it is made, renames by other programs included.
    //
    // The visible entries of one day, same-day entries by number.
    QList<RecordRow> DayRecords(const QDate &day);
    // Every visible entry of the user, oldest first, same-day entries by number.
    QList<RecordRow> AllRecords();
    // The visible entries under a category: for a leaf, those posted to it;
    // for a node with children, those whose parent category is the node or
    // one of its descendants down to the fifth generation. Node by node,
    // depth first as the tree shows them, each node's entries by date and
    // same-day entries by number.
    QList<RecordRow> CategoryRecords(qlonglong nodeId, bool isLeaf);

    // The lists that follow give each direction, and with banks each bank,
    // trimmed (as some of the window's lists show them) rather than as
    // stored.
    void SetDirectionsTrimmed(bool trimmed, bool banks = false)
    {
        m_trimDirections = trimmed;
        m_trimBanks = trimmed && banks;
    }

    // The user's banks, in the order the database keeps them.
    QList<BankItem> Banks();
    // The default bank of the user's category; false when it has none.
    bool DefaultBank(qlonglong categoryId, QString *bankName);
    // Sets the default bank of the user's categories whose legacy name
    // (sub_project) is categoryName; returns how many changed.
    int SetDefaultBankByLegacyName(const QString &categoryName, const QString &bankName);

    // The day's note, trimmed; empty when there is none.
    QString LoadNote(const QDate &day);
    // Keeps the text, untrimmed, as the note of the day: one row per user
    // and day, inserted the first time and updated afterwards.
    void SaveNote(const QDate &day, const QString &text);

private:
    // Where an entry falls in a list ordered by parent, date and number.
    struct OrderKey {
        qlonglong parent = 0;
        int day = 0; // yyyymmdd
        qlonglong num = 0;
    };
    // Appends the rows the statement returns to out. With keys, also
    // appends each row's key and returns false when some row's date or
    // number is not held as the engine orders it the same way in memory (a
    // 'yyyy-mm-dd' text and an integer): such a list must be ordered by the
    // engine.
    bool records(const QString &where, const db::Params &params, const QString &order, QList<RecordRow> &out,
                 QList<OrderKey> *keys = nullptr);
    // Reads the rows of where, unordered, and orders them as "order by
    // a.cw_date, a.num" would, after the rank of their parent in parentRank
    // when given. False (and out untouched) when the engine must order them.
    bool recordsOrderedInMemory(const QString &where, const db::Params &params,
                                const QHash<qlonglong, int> *parentRank, QList<RecordRow> &out);
    CategoryNames &names();
    // Reads the names of all of the user's categories into the names kept.
    void reloadNames();

    db::Connection &m_conn;
    qlonglong m_user;
    CategoryNames *m_names = nullptr;
    CategoryNames m_ownNames;
    bool m_trimDirections = false;
    bool m_trimBanks = false;
};

QString DayText(const QDate &day);

} // namespace bookkeeping
