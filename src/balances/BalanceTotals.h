#pragma once
// The balance rows of table qcjz as the balance lists show them, and the
// totals the lists compute from their shown cells.

#include "platform/db/Cents.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

namespace balances {

// The key of the totals row and its id (the key without "k").
inline const QString kTotalsKey = QStringLiteral("k_1");
inline const QString kTotalsId = QStringLiteral("_1");

// One row of a balance list, as its cells show it.
struct BalanceRow {
    QString id;      // the qcjz id as text; the list key is "k" + id
    QString name;    // project, trimmed
    QString opening; // 期初金额 cell
    QString running; // 结存金额 cell
    QString remark;  // 备注 cell
    QString key() const { return QStringLiteral("k") + id; }
};

// A stored amount of qcjz as its cell shows it: "0.00" when null or zero at
// two decimals (never "-0.00"), else the amount formatted "0.00". The amount
// is read as the posting engine reads it (db::StoredAmount): a text an older
// writer left, "100元", is the 100 it begins with, so the lists show the
// figure every balance moves from.
QString AmountCellText(const QVariant &amount);

// The number a shown cell or a typed amount reads as: blanks ignored, the
// leading number, 0 when the text does not begin with one.
double CellNumber(const QString &text);

// Ids 1, 3, 5 and 6 (投资, 投资收益, 应付帐款, 应收帐款) and the totals row
// never take an opening amount.
bool IsLockedBalanceId(const QString &id);

// The user's balance rows in the order the database returns them.
QList<BalanceRow> LoadBalanceRows(db::Connection &conn, qlonglong user);

// The amount formatted "0.00", padded on the left with blanks to width; a
// longer text is kept whole.
QString PaddedAmount(double amount, int width);

// The four sums of the opening-balance window: receivables count only in the
// plan sums, payables are subtracted. Each cell counts in the whole cents it
// shows (1000.005 as 1000.01), so the totals are the sum of the rows as
// shown, whether a cell holds an amount formatted "0.00" or a text.
struct AssetSums {
    db::CentsTotal planOpening;
    db::CentsTotal planClosing;
    db::CentsTotal actualOpening;
    db::CentsTotal actualClosing;
};
AssetSums ComputeAssetSums(const QList<BalanceRow> &rows);

// The three cells of a totals row (期初金额, 结存金额, 备注).
struct TotalsCells {
    QString opening;
    QString running;
    QString remark;
};

// The opening-balance window's totals row: plan opening, actual closing and
// "盈亏:" + the actual difference, padded to 8, 8 and 10 characters.
TotalsCells OpeningWindowTotals(const AssetSums &sums);
// The ten lines of its asset summary, joined by CR LF.
QString AssetSummaryText(const AssetSums &sums);

// The read-only list's totals row: both sums with receivables, payables
// subtracted, each cell in its whole cents, and "差额:" + the difference,
// unpadded.
TotalsCells ReadOnlyTotals(const QList<BalanceRow> &rows);

} // namespace balances
