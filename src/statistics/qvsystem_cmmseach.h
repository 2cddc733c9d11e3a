#pragma once
// The combined query: the bookkeeping window hands over its two statements
// (the query source, whose select list gives each field's expression, and
// the field source, whose column names are the fields offered and whose
// statement the conditions are added to) and its connection; the combined
// query dialog then runs over them and leaves its result here.
//
// The dialog is a replaceable function; the combined-query dialog f_find is
// installed from the start. With none installed, RunCombinedQuery answers
// "「按组合条件查询」功能尚未提供。" and gives no result.

#include "platform/db/Database.h"

#include <QString>
#include <functional>
#include <optional>

namespace qvsystem_cmmseach {

// A row set as the statements hand it on: the statement text, its bound
// values and the rows it returned. A default-made row set is not open (a
// closed recordset).
struct QueryRowSet {
    bool open = false;
    QString sql;
    db::Params params;
    db::Recordset rows;
};

// True when the object exists and is open; otherwise a warning box
// ("dll error!" and what is wrong) and false.
bool IsConnectionOpen(const db::Connection *conn);
bool IsRecordsetOpen(const QueryRowSet *rows);

// Keeps the row set whose statement gives the field expressions.
void SetQuerySource(const QueryRowSet &rows);
// Keeps the row set whose column names are the fields offered and whose
// statement the conditions are added to.
void SetQueryFieldSource(const QueryRowSet &rows);
// Keeps the connection in SearchConnection, only when it is open (otherwise
// the check's warning, and the previous one stays). The connection stays the
// caller's: a caller that closes it for good calls ForgetQueryConnection.
void SetQueryConnection(db::Connection *conn);
// Empties SearchConnection when it holds this connection, so a later run
// warns instead of touching a freed object.
void ForgetQueryConnection(const db::Connection *conn);
// The connection the combined query runs on, or nullptr (no warning).
db::Connection *SearchConnection();
// SearchConnection when it is open; otherwise nullptr after the check's warning.
db::Connection *QueryConnection();
// The kept row sets, or nullptr when none was handed over.
const QueryRowSet *QuerySource();
const QueryRowSet *QueryFieldSource();
// The dialog's caption prefix; nothing sets it, so it is always empty.
QString QueryCaption();
void SetQueryResult(const std::optional<QueryRowSet> &result);

// The last result of RunCombinedQuery, or nothing (cancelled, refused, or no
// dialog).
std::optional<QueryRowSet> QueryResult();

// When both kept row sets are open, runs the dialog over them and the kept
// connection and keeps its result for QueryResult. An error shows its
// description (stop icon, "组合查询") and leaves no result.
void RunCombinedQuery();

// Runs a final statement on the connection, read-only. When the database
// refuses it (or no connection is open): "所选条件错误！" (stop icon, "警告!"),
// the dialog's combine controls reset, and nothing. When the set could not
// answer it (another program holds it, the file is damaged or unreadable):
// "无法查询收支记录！" and why (stop icon, "组合查询"), said once for the
// command running, the controls as they were, and nothing.
std::optional<QueryRowSet> OpenReadOnlyRecordset(const QString &sql, const db::Params &params,
                                                 db::Connection *conn);
// What a refused statement shows and resets (OpenReadOnlyRecordset's failure).
void ShowStatementRefused();

// The dialog: gets the query source, the field source and the connection
// (nullptr when none is open); returns the result, or nothing.
using CombinedQueryDialog = std::function<std::optional<QueryRowSet>(
    const QueryRowSet &querySource, const QueryRowSet &fieldSource, db::Connection *conn)>;
// Installs the dialog (an empty function removes it).
void SetCombinedQueryDialog(CombinedQueryDialog dialog);
// The combined-query dialog f_find: one instance, made on the first run and
// loaded again by every run.
std::optional<QueryRowSet> ShowFindDialog(const QueryRowSet &querySource, const QueryRowSet &fieldSource,
                                          db::Connection *conn);

// Forgets the kept row sets, connection and result (the dialog stays).
void ClearCombinedQuery();

} // namespace qvsystem_cmmseach
