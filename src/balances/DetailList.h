#pragma once
// The rows of the detail list, kept compact for ten years of entries, and the
// table model the detail window's grid shows them through.
//
// A row keeps its texts as indexes into the list's texts (a day, a category
// name, a bank or a direction that repeats is held once) and its amount in
// whole cents; the amount's text is made when a row is painted or exported.

#include "balances/DetailQuery.h"
#include "platform/workbook/Workbook.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

namespace db {
class Connection;
}

namespace balances {

// What a column of the detail statement holds, known by its alias.
enum class DetailField : quint8 { Day, Category, Amount, Remark, Bank, Direction, SystemRemark, Other };

// One entry: 40 bytes, whatever its texts.
struct DetailRow {
    enum AmountKind : quint8 { NoAmount, Cents, Wide };
    // Whole cents; for a Wide amount (beyond whole cents' range) the
    // double's bits.
    qint64 amount = 0;
    // The texts by field (Day .. SystemRemark, without Amount; Other
    // columns, which no variant has, share the last slot), as indexes into
    // the list's texts; 0 for a null.
    quint32 texts[7] = {};
    AmountKind amountKind = NoAmount;

    double amountValue() const;
    // The amount in the format "0.00"; empty when the entry has none.
    QString amountText() const;
};

struct DetailRows {
    QStringList columns;          // the statement's aliases, in order
    QVector<DetailField> fields;  // what each column holds
    QVector<DetailRow> rows;      // in the statement's order
    // Each distinct text once; texts[0] stands for a null.
    QVector<QString> texts = {QString()};
    int column(const QString &heading) const { return int(columns.indexOf(heading)); }
    // The text of a row's column (not the amount's).
    const QString &text(const DetailRow &row, int column) const;
    bool isNull(const DetailRow &row, int column) const;
};

// No rows under the query's headings: what the grid shows when the rows
// could not be read.
DetailRows NoDetailRows(const DetailQuery &query);

// Runs the query on the connection and reads its rows straight into compact
// rows. Throws db::Error.
DetailRows ReadDetailRows(db::Connection &connection, const DetailQuery &query);

// The rows as a read-only table: one column per alias, its heading the alias,
// the amount right-aligned in the format "0.00".
class DetailModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(DetailRows rows);
    void clear();
    const DetailRows &detail() const { return m_detail; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The cell's text as shown.
    QString cellText(int row, int column) const;

private:
    DetailRows m_detail;
};

// The rows in their order as workbook rows: texts as text, nulls as empty
// cells, the amount as a number.
class DetailWorkbookRows : public workbook::RowSource {
public:
    explicit DetailWorkbookRows(const DetailRows &detail) : m_detail(detail) {}
    bool next() override { return ++m_pos < m_detail.rows.size(); }
    workbook::CellKind kind(int column) const override;
    QByteArray text(int column) const override;
    double number(int column) const override;

private:
    const DetailRows &m_detail;
    qsizetype m_pos = -1;
};

} // namespace balances

Q_DECLARE_TYPEINFO(balances::DetailRow, Q_PRIMITIVE_TYPE);
