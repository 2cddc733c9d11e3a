#pragma once
// The fund check: the user's balance rows beside the counted amounts, the
// save that sets every differing running balance to the counted one with a
// history row, and the history query.

#include "posting/PostingEngine.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace db {
class Connection;
}

namespace balances {

// One grid row: the six cells as texts.
struct FundRow {
    QString project;  // 科目
    QString opening;  // 期初金额
    QString book;     // 结存金额 (the book balance)
    QString remark;   // 备注
    QString counted;  // 实际结存金额 (editable)
    QString note;     // 说明 (editable)
};

// The user's rows as the grid shows them when it loads: amounts "0.00"
// (empty when null), the counted amount equal to the book balance.
QList<FundRow> LoadFundRows(db::Connection &conn, qlonglong user);

// The check time as rq_time holds it: day, two blanks, time.
QString CheckTimeText(const QDateTime &at);

// A row whose book balance the set no longer holds as the grid showed it.
struct MovedBook {
    int row = 0;  // its index in the rows given
    QString book; // the balance the set holds, "0.00" (empty when the row is gone)
};

struct FundCheckOutcome {
    posting::Status status = posting::Status::Refused;
    QList<posting::Message> messages;
    int adjusted = 0; // rows whose balance changed
    QString checkTime;
    // Nothing was written: another program moved these balances since the
    // grid was read, and setting them to the counted amounts would drop its
    // movements.
    QList<MovedBook> movedBooks;
};

// The counts as typed, judged before anything is read: the refusal of the
// first count that is empty or does not read whole as an amount, or none.
std::optional<posting::Message> RefusedFundCounts(const QList<FundRow> &rows);

// Adjusts every row whose counted amount differs from its book balance (both
// read as numbers) in one transaction on a connection of its own: a history
// row, then the running balance and the remark "调整日期：" + the check time.
// Ends with "盘点完毕!", or, on an error (the set not opened included), rolls
// back with "保存失败！", what could not be done and why. A
// counted amount that is empty or does not read whole as an amount is
// refused before anything is written; so is the
// whole check when, inside the transaction, a row to adjust no longer holds
// the book balance shown.
FundCheckOutcome SaveFundCheck(const QList<FundRow> &rows, qlonglong user, const QDateTime &at);

struct HistoryQuery {
    QString sql;
    QVariantList params;
    // The statement's column names, in order: the headings of the grid, also
    // when nothing could be read.
    QStringList headings;
};
// The history rows of the user checked between the two days, both included.
HistoryQuery BuildHistoryQuery(qlonglong user, const QDate &from, const QDate &to);

} // namespace balances
