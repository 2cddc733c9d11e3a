#pragma once
// Bulk reading of one statement into the caller's own rows: each row is
// stepped from the engine and its columns are read in place, as integers,
// reals or UTF-8 bytes, without a QVariant per value. Meant for long lists
// that keep their rows in a compact form of their own.
//
// The reader keeps the statement open on the connection's handle: it must be
// destroyed before the connection closes, and the connection runs no other
// statement meanwhile.

#include "platform/db/Database.h"

#include <QByteArrayView>
#include <QStringList>

struct sqlite3_stmt;

namespace db {

class RowReader {
public:
    // Prepares the statement and binds the values. Throws db::Error with the
    // engine's text when the statement is refused.
    RowReader(Connection &connection, const QString &sql, const Params &params = {});
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    const QStringList &columns() const { return m_columns; }

    // Moves to the next row; false at the end. Throws db::Error when the
    // engine fails while reading.
    bool next();

    // The current row's columns (after next() returned true; column within
    // columns()). Nothing is checked: these run once per cell of long lists.
    // Ask isNull and isNumber before reading a column's text: reading it as
    // text may convert the engine's value.
    bool isNull(int column) const;
    // True when the engine holds an integer or a real in the column.
    bool isNumber(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    // The column's text as the engine holds it, UTF-8, valid until the next
    // call of next(). A null has no data at all (data() is nullptr), an
    // empty text has, so one call tells them apart.
    QByteArrayView utf8(int column) const;

private:
    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QStringList m_columns;
};

} // namespace db
