/*
 * Reads the detail statement's rows into compact DetailRow records and shows them through a grid
 * model and a workbook row source. ReadDetailRows maps each column alias to a DetailField and
 * stores each text as an index into one shared texts vector through TextIndex. When a column
 * repeats the previous row's bytes, that row's index is reused. Amounts are stored as whole cents,
 * or as the double's bits when they do not fit. DetailModel and DetailWorkbookRows only read a
 * finished DetailRows; the export must call next() before reading each row's cells.
 */
#include "balances/DetailList.h"

#include "platform/db/Cents.h"
#include "platform/db/ForwardReader.h"

#include <QHash>
#include <bit>
#include <cmath>

namespace balances {

namespace {

DetailField fieldOf(const QString &alias)
{
    static const QHash<QString, DetailField> fields = {
        {QStringLiteral("发生日期"), DetailField::Day},      {QStringLiteral("科目"), DetailField::Category},
        {QStringLiteral("金额"), DetailField::Amount},       {QStringLiteral("备注"), DetailField::Remark},
        {QStringLiteral("关联银行"), DetailField::Bank},     {QStringLiteral("关联方向"), DetailField::Direction},
        {QStringLiteral("系统说明"), DetailField::SystemRemark}};
    // An alias is trimmed before the look-up, and any alias not in the table becomes Other.
    return fields.value(alias.trimmed(), DetailField::Other);
}

// The row's text slot of a field (every field but the amount has one).
int slotOf(DetailField f) { return f < DetailField::Amount ? int(f) : int(f) - 1; }

// Gives each distinct text of a read one index into the list's texts: days,
// categories, banks and directions repeat on most rows, so most cells cost a
// comparison with the column's text on the row before, or a look-up, and no
// string.
class TextIndex {
public:
    explicit TextIndex(QVector<QString> &texts) : m_texts(texts) {}
    quint32 index(QByteArrayView bytes)
    {
        // fromRawData wraps the bytes without copying them for the look-up; only a text seen for
        // the first time is copied, as the hash key.
        const QByteArray probe = QByteArray::fromRawData(bytes.data(), bytes.size());
        const auto it = m_index.constFind(probe);
        if (it != m_index.cend())
            return *it;
        // The new index is the current size: texts starts with its null entry, so the first text
        // read gets 1.
        const auto i = quint32(m_texts.size());
        m_texts.append(QString::fromUtf8(bytes));
        m_index.insert(bytes.toByteArray(), i);
        return i;
    }

private:
    // A reference to the list's texts: the index must not outlive the DetailRows it fills.
    QVector<QString> &m_texts;
    QHash<QByteArray, quint32> m_index;
};

// A column's text on the row before and its index.
struct LastText {
    QByteArray bytes;
    quint32 index = 0;
    // Stays false until the column's first non-null text, so a first value is never matched
    // against empty bytes.
    bool valid = false;
};

} // namespace

double DetailRow::amountValue() const
{
    switch (amountKind) {
    case Cents:
        return db::CentsValue(amount);
    case Wide:
        // A Wide amount holds the double's bits unchanged, so casting them back gives the exact
        // value read.
        return std::bit_cast<double>(amount);
    case NoAmount:
        break;
    }
    return 0.0;
}

QString DetailRow::amountText() const
{
    switch (amountKind) {
    case Cents:
        return db::CentsFixedText(amount);
    case Wide:
        return db::FormatCents(std::bit_cast<double>(amount));
    case NoAmount:
        break;
    }
    return QString();
}

const QString &DetailRows::text(const DetailRow &row, int column) const
{
    // The column's field picks the row's slot, and the slot holds the text index; index 0 gives
    // the empty QString that stands for null.
    return texts[row.texts[slotOf(fields[column])]];
}

bool DetailRows::isNull(const DetailRow &row, int column) const
{
    // An amount is null when the row has none; a text is null when its slot still holds index 0.
    return fields[column] == DetailField::Amount ? row.amountKind == DetailRow::NoAmount
                                                 : row.texts[slotOf(fields[column])] == 0;
}

namespace {
DetailRows withColumns(const QStringList &columns)
{
    DetailRows out;
    out.columns = columns;
    // fields runs parallel to columns, one DetailField per alias, and every lookup by column index
    // relies on that.
    for (const QString &c : out.columns)
        out.fields << fieldOf(c);
    return out;
}
} // namespace

// Only the query's headings, so a failed read still shows the grid's columns.
DetailRows NoDetailRows(const DetailQuery &query) { return withColumns(query.headings); }

DetailRows ReadDetailRows(db::Connection &connection, const DetailQuery &query)
{
    db::ForwardReader reader(connection, query.sql, query.params);
    DetailRows out = withColumns(reader.columns());
    const int n = int(out.columns.size());
    TextIndex index(out.texts);
    QVector<LastText> last(n);
    while (reader.next()) {
        DetailRow row;
        for (int c = 0; c < n; ++c) {
            const DetailField f = out.fields[c];
            if (f != DetailField::Amount) {
                const QByteArrayView bytes = reader.utf8View(c);
                // A null data pointer is an SQL null: the slot stays 0 and the column's last text
                // is kept for the next row.
                if (!bytes.data())
                    continue; // null
                LastText &l = last[c];
                // When the bytes match the column on the row before, its index is reused without a
                // hash look-up.
                if (!l.valid || bytes != QByteArrayView(l.bytes)) {
                    l.index = index.index(bytes);
                    l.bytes.resize(bytes.size()); // keeps its capacity
                    // The bytes are copied into the buffer so the next row compares against them.
                    std::copy(bytes.begin(), bytes.end(), l.bytes.begin());
                    l.valid = true;
                }
                row.texts[slotOf(f)] = l.index;
                continue;
            }
            // A null amount leaves the row's kind as NoAmount, which isNull and amountText treat
            // as no amount.
            if (reader.isNull(c))
                continue;
            // A text an older writer left ("1.005元") reads as every list reads it.
            const double v = reader.amount(c);
            qint64 cents = 0;
            // An amount that whole cents cannot hold is kept as the double's bits (Wide), and
            // amountValue and amountText still read it.
            if (db::AmountCents(v, cents)) {
                row.amount = cents;
                row.amountKind = DetailRow::Cents;
            } else {
                row.amount = std::bit_cast<qint64>(v);
                row.amountKind = DetailRow::Wide;
            }
        }
        out.rows.append(row);
    }
    // Drops the spare capacity left by appending, since the rows are not added to again.
    out.rows.squeeze();
    return out;
}

// ------------------------------------------------------------------ model

void DetailModel::setRows(DetailRows rows)
{
    // The reset tells attached views to read every row and column again after the swap.
    beginResetModel();
    m_detail = std::move(rows);
    endResetModel();
}

void DetailModel::clear() { setRows(DetailRows()); }

int DetailModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : int(m_detail.rows.size());
}

int DetailModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_detail.columns.size());
}

QString DetailModel::cellText(int row, int column) const
{
    const DetailRow &r = m_detail.rows[row];
    return m_detail.fields[column] == DetailField::Amount ? r.amountText() : m_detail.text(r, column);
}

QVariant DetailModel::data(const QModelIndex &index, int role) const
{
    // An index past the rows or columns held gives no data.
    if (!index.isValid() || index.row() >= m_detail.rows.size() || index.column() >= m_detail.columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return cellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && m_detail.fields[index.column()] == DetailField::Amount)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant DetailModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < m_detail.columns.size())
        return m_detail.columns[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DetailModel::flags(const QModelIndex &index) const
{
    // No ItemIsEditable flag, so the grid is read-only.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// ---------------------------------------------------------------- export

workbook::CellKind DetailWorkbookRows::kind(int column) const
{
    // m_pos starts at -1, so it is valid only after next() has returned true.
    if (m_detail.isNull(m_detail.rows[m_pos], column))
        return workbook::CellKind::Empty;
    return m_detail.fields[column] == DetailField::Amount ? workbook::CellKind::Number : workbook::CellKind::Text;
}

QByteArray DetailWorkbookRows::text(int column) const
{
    const DetailRow &r = m_detail.rows[m_pos];
    return m_detail.fields[column] == DetailField::Amount ? r.amountText().toUtf8()
                                                          : m_detail.text(r, column).toUtf8();
}

double DetailWorkbookRows::number(int column) const
{
    Q_UNUSED(column);
    // Asked only of amount columns, the ones kind reports as Number, so the column is not needed.
    return m_detail.rows[m_pos].amountValue();
}

} // namespace balances
