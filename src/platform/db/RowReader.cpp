/*
 * Implements the unchecked bulk reader. prepareReading prepares, binds and names the columns, and
 * next() steps the statement, finalizing it at the end or on an error. The accessors read the
 * current row directly with no check of row or column, so the caller keeps within columns() and
 * calls them only after next() returned true.
 */
#include "platform/db/RowReader.h"

#include "platform/db/ForwardReader.h"

#include <sqlcipher/sqlite3.h>

namespace db {

RowReader::RowReader(Connection &connection, const QString &sql, const Params &params)
    : m_handle(connection.raw())
{
    m_stmt = detail::prepareReading(connection, sql, params, m_columns);
}

RowReader::~RowReader()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

bool RowReader::next()
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // The message is read before finalizing; at the end it stays empty and unused.
    const QString text = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(m_handle));
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    // This error carries the engine's text and code as they are, without the description that
    // stepError adds.
    if (rc != SQLITE_DONE)
        throw Error(text, rc);
    return false;
}

bool RowReader::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

bool RowReader::isNumber(int column) const
{
    const int t = sqlite3_column_type(m_stmt, column);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

qint64 RowReader::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

double RowReader::real(int column) const { return sqlite3_column_double(m_stmt, column); }

QByteArrayView RowReader::utf8(int column) const
{
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return t ? QByteArrayView(t, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
}

} // namespace db
