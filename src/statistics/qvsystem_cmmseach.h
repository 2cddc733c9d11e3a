#pragma once
// The combined query: the bookkeeping window hands over its two statements
// (the query source, whose select list gives each field's expression, and
// the field source, whose column names are the fields offered and whose
// statement the conditions are added to) and its connection; the combined
// query dialog then runs over them and leaves its result here.
//
// The dialog itself is a replaceable function: until one is installed,
// RunCombinedQuery answers "「按组合条件查询」功能尚未提供。" and gives no result.

#include "platform/db/Database.h"

#include <QString>
#include <functional>
#include <optional>

namespace qvsystem_cmmseach {

// A row set as the statements hand it on: the statement text, its bound
// values and the rows it returned. A default-made row set is not open.
struct QueryRowSet {
    bool open = false;
    QString sql;
    db::Params params;
    db::Recordset rows;
};

// Keeps the row set whose statement gives the field expressions.
void SetQuerySource(const QueryRowSet &rows);
// Keeps the row set whose column names are the fields offered and whose
// statement the conditions are added to.
void SetQueryFieldSource(const QueryRowSet &rows);
// Keeps the connection in SearchConnection, only when it is open. The
// connection stays the caller's; it must outlive the query.
void SetQueryConnection(db::Connection *conn);
// The connection the combined query runs on, or nullptr.
db::Connection *SearchConnection();

// The last result of RunCombinedQuery, or nothing (cancelled, refused, or no
// dialog).
std::optional<QueryRowSet> QueryResult();

// When both kept row sets are open, runs the dialog over them and the kept
// connection and keeps its result for QueryResult.
void RunCombinedQuery();

// The dialog: gets the query source, the field source and the connection
// (nullptr when none is open); returns the result, or nothing.
using CombinedQueryDialog = std::function<std::optional<QueryRowSet>(
    const QueryRowSet &querySource, const QueryRowSet &fieldSource, db::Connection *conn)>;
// Installs the dialog (an empty function removes it).
void SetCombinedQueryDialog(CombinedQueryDialog dialog);

// Forgets the kept row sets, connection and result (the dialog stays).
void ClearCombinedQuery();

} // namespace qvsystem_cmmseach
