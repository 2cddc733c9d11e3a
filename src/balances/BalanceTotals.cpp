/*
 * Turns the user's qcjz rows into the text cells the balance lists show, and computes the lists'
 * totals back from those cells. LoadBalanceRows formats each stored amount through AmountCellText;
 * the sums then read the shown cells again through CellNumber, so a total always matches the
 * figures in sight. Payable rows count negatively, and receivable rows are left out of the actual
 * sums. The db::CentsTotal accumulators hold each sum in whole cents, and PaddedAmount and the
 * summary text format them.
 */
#include "balances/BalanceTotals.h"

#include "platform/db/Cents.h"
#include "platform/db/Database.h"
#include "posting/PostingRules.h"

#include <cmath>

namespace balances {

namespace {
const QString kPayableId = QStringLiteral("5");
const QString kReceivableId = QStringLiteral("6");

// Rounded as every amount to two decimals is ("1.01" for 1.005; never "-0.00").
QString twoDecimals(double amount) { return db::FormatCents(amount); }

// a - b, in whole cents.
double difference(const db::CentsTotal &a, const db::CentsTotal &b)
{
    // The difference goes through a CentsTotal, so it is a whole-cent result in the same way as
    // the sums it is taken from: 1500.00 less 1000.00 gives 500.00 with no stray fraction.
    db::CentsTotal d = a;
    d.add(-b.value());
    return d.value();
}
} // namespace

QString AmountCellText(const QVariant &amount)
{
    // A missing or null amount shows "0.00" rather than an empty cell, so CellNumber reads it back
    // as 0.
    if (!amount.isValid() || amount.isNull())
        return QStringLiteral("0.00");
    return twoDecimals(db::StoredAmount(amount));
}

double CellNumber(const QString &text)
{
    QString compact = text;
    // Blanks go first, so a spaced text such as "1 000.50" becomes "1000.50", whose leading number
    // is 1000.5.
    compact.remove(QLatin1Char(' '));
    return posting::LeadingNumber(compact);
}

bool IsLockedBalanceId(const QString &id)
{
    static const QStringList locked = {QStringLiteral("1"), QStringLiteral("3"), kPayableId, kReceivableId, kTotalsId};
    // The id is trimmed before the look-up, so " 5" is locked like "5".
    return locked.contains(id.trimmed());
}

QList<BalanceRow> LoadBalanceRows(db::Connection &conn, qlonglong user)
{
    QList<BalanceRow> rows;
    const db::Recordset rs =
        conn.query(QStringLiteral("select id,project,qcje,jcje,bz from qcjz where userId=?"), {user});
    rows.reserve(rs.RecordCount());
    for (const QVariantList &r : rs.rows()) {
        BalanceRow row;
        row.id = r.value(0).toString();
        // The name is trimmed so that a later comparison with a selected row's trimmed text finds
        // it; a null remark becomes an empty cell.
        row.name = r.value(1).toString().trimmed();
        row.opening = AmountCellText(r.value(2));
        row.running = AmountCellText(r.value(3));
        row.remark = r.value(4).isNull() ? QString() : r.value(4).toString();
        rows << row;
    }
    return rows;
}

QString PaddedAmount(double amount, int width)
{
    const QString s = twoDecimals(amount);
    // 12.5 at width 8 is "12.50", five characters, so three blanks go before it; "123456.78" is
    // already nine characters and is kept whole.
    return s.size() >= width ? s : QString(width - s.size(), QLatin1Char(' ')) + s;
}

AssetSums ComputeAssetSums(const QList<BalanceRow> &rows)
{
    AssetSums s;
    for (const BalanceRow &row : rows) {
        const QString id = row.id.trimmed();
        // ShownBalanceRows includes the totals row, so it is skipped here or it would be counted
        // into itself.
        if (id == kTotalsId)
            continue;
        // Each total rounds the cell to its cents as it adds it.
        const double sign = id == kPayableId ? -1.0 : 1.0;
        // A payable row showing 200.00 adds -200 to all four sums; a receivable row showing 300.00
        // adds 300 to the two plan sums only.
        const double opening = sign * CellNumber(row.opening);
        const double running = sign * CellNumber(row.running);
        s.planOpening.add(opening);
        s.planClosing.add(running);
        if (id != kReceivableId) {
            s.actualOpening.add(opening);
            s.actualClosing.add(running);
        }
    }
    return s;
}

TotalsCells OpeningWindowTotals(const AssetSums &sums)
{
    return {PaddedAmount(sums.planOpening.value(), 8), PaddedAmount(sums.actualClosing.value(), 8),
            QStringLiteral("盈亏:") + PaddedAmount(difference(sums.actualClosing, sums.actualOpening), 10)};
}

QString AssetSummaryText(const AssetSums &s)
{
    const QString in7(7, QLatin1Char(' '));
    const QString in13(13, QLatin1Char(' '));
    const QString plan = in13 + QStringLiteral("--计划:");
    const QString actual = in13 + QStringLiteral("--实际:");
    const QStringList lines = {
        QStringLiteral("总资产:"),
        in7 + QStringLiteral("-期初: "),
        plan + PaddedAmount(s.planOpening.value(), 8),
        actual + PaddedAmount(s.actualOpening.value(), 8),
        in7 + QStringLiteral("-期末: "),
        plan + PaddedAmount(s.planClosing.value(), 8),
        actual + PaddedAmount(s.actualClosing.value(), 8),
        in7 + QStringLiteral("-盈亏:"),
        plan + PaddedAmount(difference(s.planClosing, s.planOpening), 8),
        actual + PaddedAmount(difference(s.actualClosing, s.actualOpening), 8),
    };
    // CR LF joins the lines for the plain-text summary box.
    return lines.join(QStringLiteral("\r\n"));
}

TotalsCells ReadOnlyTotals(const QList<BalanceRow> &rows)
{
    db::CentsTotal opening, running;
    for (const BalanceRow &row : rows) {
        const QString id = row.id.trimmed();
        if (id == kTotalsId)
            continue;
        const double sign = id == kPayableId ? -1.0 : 1.0;
        opening.add(sign * CellNumber(row.opening));
        running.add(sign * CellNumber(row.running));
    }
    // Unlike the opening window, receivables count here, and the cells are unpadded: a total of
    // 1000 shows as the CentsTotal's fixed text.
    return {opening.fixedText(), running.fixedText(),
            QStringLiteral("差额:") + twoDecimals(difference(running, opening))};
}

} // namespace balances
