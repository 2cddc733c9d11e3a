#include "balances/BalanceTotals.h"

#include "platform/db/Database.h"
#include "posting/PostingRules.h"

#include <cmath>

namespace balances {

namespace {
const QString kPayableId = QStringLiteral("5");
const QString kReceivableId = QStringLiteral("6");

QString twoDecimals(double amount)
{
    QString s = QString::number(amount, 'f', 2);
    if (s == QLatin1String("-0.00"))
        s = QStringLiteral("0.00");
    return s;
}
} // namespace

QString AmountCellText(const QVariant &amount)
{
    if (!amount.isValid() || amount.isNull())
        return QStringLiteral("0.00");
    return twoDecimals(amount.toDouble());
}

double CellNumber(const QString &text)
{
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    return posting::LeadingNumber(compact);
}

bool IsLockedBalanceId(const QString &id)
{
    static const QStringList locked = {QStringLiteral("1"), QStringLiteral("3"), kPayableId, kReceivableId, kTotalsId};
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
    return s.size() >= width ? s : QString(width - s.size(), QLatin1Char(' ')) + s;
}

AssetSums ComputeAssetSums(const QList<BalanceRow> &rows)
{
    AssetSums s;
    for (const BalanceRow &row : rows) {
        const QString id = row.id.trimmed();
        if (id == kTotalsId)
            continue;
        const double opening = CellNumber(row.opening);
        const double running = CellNumber(row.running);
        if (id == kPayableId) {
            s.planOpening -= opening;
            s.actualOpening -= opening;
            s.planClosing -= running;
            s.actualClosing -= running;
        } else if (id == kReceivableId) {
            s.planOpening += opening;
            s.planClosing += running;
        } else {
            s.planOpening += opening;
            s.actualOpening += opening;
            s.planClosing += running;
            s.actualClosing += running;
        }
    }
    return s;
}

TotalsCells OpeningWindowTotals(const AssetSums &sums)
{
    return {PaddedAmount(sums.planOpening, 8), PaddedAmount(sums.actualClosing, 8),
            QStringLiteral("盈亏:") + PaddedAmount(sums.actualClosing - sums.actualOpening, 10)};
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
        plan + PaddedAmount(s.planOpening, 8),
        actual + PaddedAmount(s.actualOpening, 8),
        in7 + QStringLiteral("-期末: "),
        plan + PaddedAmount(s.planClosing, 8),
        actual + PaddedAmount(s.actualClosing, 8),
        in7 + QStringLiteral("-盈亏:"),
        plan + PaddedAmount(s.planClosing - s.planOpening, 8),
        actual + PaddedAmount(s.actualClosing - s.actualOpening, 8),
    };
    return lines.join(QStringLiteral("\r\n"));
}

TotalsCells ReadOnlyTotals(const QList<BalanceRow> &rows)
{
    double opening = 0.0, running = 0.0;
    for (const BalanceRow &row : rows) {
        const QString id = row.id.trimmed();
        if (id == kTotalsId)
            continue;
        const double sign = id == kPayableId ? -1.0 : 1.0;
        opening += sign * CellNumber(row.opening);
        running += sign * CellNumber(row.running);
    }
    return {twoDecimals(opening), twoDecimals(running), QStringLiteral("差额:") + twoDecimals(running - opening)};
}

} // namespace balances
