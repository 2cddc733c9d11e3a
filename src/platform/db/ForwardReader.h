#pragma once
// A forward-only, read-only cursor over one statement: each row is read from
// the engine when next() is called and only the current row is held, so a
// large result never sits in memory as a whole.
//
// The reader keeps the statement open on the connection's handle: it must be
// closed (or destroyed) before the connection closes, and the connection runs
// no other statement that changes the rows being read meanwhile.

#include "platform/db/Database.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3_stmt;

namespace db {

class ForwardReader {
public:
    // Prepares the statement and binds the values. Throws db::Error with the
    // engine's text when the statement is refused.
    ForwardReader(Connection &connection, const QString &sql, const Params &params = {});
    ~ForwardReader();
    ForwardReader(const ForwardReader &) = delete;
    ForwardReader &operator=(const ForwardReader &) = delete;

    const QStringList &columns() const { return m_columns; }
    int columnCount() const { return m_columns.size(); }

    // Moves to the next row; false at the end. Throws db::Error when the
    // engine fails while reading.
    bool next();
    // Number of rows read so far.
    qint64 rowsRead() const { return m_rowsRead; }

    // Values of the current row (valid after next() returned true).
    QVariant value(int column) const;
    bool isNull(int column) const;
    // True when the engine holds a number (integer or real) in the column.
    bool isNumber(int column) const;
    // True when the engine holds an integer, or a text, in the column (as
    // stored: no conversion).
    bool isInteger(int column) const;
    bool isText(int column) const;
    double number(int column) const;
    // The column read as a stored amount (db::StoredAmount): a number as it
    // is, a text by the number it begins with, null as 0.
    double amount(int column) const;
    // The column's text as UTF-8 bytes, without conversion (numbers as the
    // engine writes them).
    QByteArray utf8(int column) const;
    QString text(int column) const;
    // The column as a 64-bit integer (0 for null), and its text as UTF-8
    // bytes that stay valid only until the next call on this reader: for
    // long lists that keep rows of their own, without a copy per value.
    qint64 integer(int column) const;
    QByteArrayView utf8View(int column) const;

    // Finalizes the statement; the reader then reports the end.
    void close();

private:
    void requireRow(int column) const;
    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QStringList m_columns;
    qint64 m_rowsRead = 0;
    bool m_onRow = false;
};

namespace detail {
// Prepares one statement with the program's rewriting rules and binds the
// values; the caller finalizes it. Throws db::Error.
sqlite3_stmt *prepareBound(sqlite3 *handle, const QString &sql, const Params &params);
// prepareBound on an open connection's handle, with the statement's column
// names. Throws db::Error, also when the connection is closed.
sqlite3_stmt *prepareReading(Connection &connection, const QString &sql, const Params &params,
                             QStringList &columns);
// One column of the current row as the program's value types.
QVariant columnVariant(sqlite3_stmt *stmt, int column);
// The error of a failed step, as every statement of the db layer reports it.
Error stepError(sqlite3 *handle, int rc);
} // namespace detail

} // namespace db
