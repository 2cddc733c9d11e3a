/*
 * Implements the checked forward-only reader. The constructor prepares and binds through
 * prepareReading, which also collects the column names; next() steps the statement one row at a
 * time and finalizes it as soon as the end or an error is reached, so a finished reader holds no
 * statement. Every accessor first passes requireRow, which refuses a call with no current row or a
 * column out of range, and then reads the engine's value of the current row in place.
 */
#include "platform/db/ForwardReader.h"

#include "platform/db/Cents.h"

#include <sqlcipher/sqlite3.h>

namespace db {

sqlite3_stmt *detail::prepareReading(Connection &connection, const QString &sql, const Params &params,
                                     QStringList &columns)
{
    if (!connection.isOpen())
        throw Error(QStringLiteral("对象关闭时，不允许操作。"));
    sqlite3_stmt *stmt = prepareBound(connection.raw(), sql, params);
    // A null statement gives no columns; next() then reports the end at once because m_stmt is
    // null.
    const int n = stmt ? sqlite3_column_count(stmt) : 0;
    columns.reserve(n);
    for (int c = 0; c < n; ++c)
        columns << QString::fromUtf8(sqlite3_column_name(stmt, c));
    return stmt;
}

ForwardReader::ForwardReader(Connection &connection, const QString &sql, const Params &params)
    : m_handle(connection.raw())
{
    m_stmt = detail::prepareReading(connection, sql, params, m_columns);
}

ForwardReader::~ForwardReader() { close(); }

void ForwardReader::close()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    // Clearing the row flag makes every accessor throw after close, rather than read from a
    // finalized statement.
    m_onRow = false;
}

bool ForwardReader::next()
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_onRow = true;
        ++m_rowsRead;
        return true;
    }
    m_onRow = false;
    if (rc == SQLITE_DONE) {
        close();
        return false;
    }
    // The error is built from the handle before the statement is finalized, so it carries the
    // failed step's text. The reader is closed before the throw, so a caller that catches it finds
    // a reader at its end.
    const Error error = detail::stepError(m_handle, rc);
    close();
    throw error;
}

void ForwardReader::requireRow(int column) const
{
    // After the end, after close, or before the first next(), m_onRow is false.
    if (!m_onRow)
        throw Error(QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前的记录已被删除，所需的操作要求一个当前的记录。"));
    if (column < 0 || column >= m_columns.size())
        throw Error(QStringLiteral("在对应所需名称或序数的集合中，未找到项目。"));
}

QVariant ForwardReader::value(int column) const
{
    requireRow(column);
    return detail::columnVariant(m_stmt, column);
}

bool ForwardReader::isNull(int column) const
{
    requireRow(column);
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

bool ForwardReader::isNumber(int column) const
{
    requireRow(column);
    const int t = sqlite3_column_type(m_stmt, column);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

bool ForwardReader::isInteger(int column) const
{
    requireRow(column);
    return sqlite3_column_type(m_stmt, column) == SQLITE_INTEGER;
}

bool ForwardReader::isText(int column) const
{
    requireRow(column);
    return sqlite3_column_type(m_stmt, column) == SQLITE_TEXT;
}

double ForwardReader::number(int column) const
{
    requireRow(column);
    return sqlite3_column_double(m_stmt, column);
}

double ForwardReader::amount(int column) const
{
    requireRow(column);
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, column);
    case SQLITE_NULL:
        return 0.0;
    // A blob falls here too and is read through its bytes.
    default:
        return LeadingNumber(QString::fromUtf8(utf8View(column)));
    }
}

QByteArray ForwardReader::utf8(int column) const { return utf8View(column).toByteArray(); }

QString ForwardReader::text(int column) const { return QString::fromUtf8(utf8(column)); }

qint64 ForwardReader::integer(int column) const
{
    requireRow(column);
    return sqlite3_column_int64(m_stmt, column);
}

QByteArrayView ForwardReader::utf8View(int column) const
{
    requireRow(column);
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // Text is asked for before the byte count, so the count is that of the UTF-8 form. A null
    // gives a view with no data.
    return t ? QByteArrayView(t, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
}

} // namespace db
