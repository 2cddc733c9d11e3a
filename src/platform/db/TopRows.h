#pragma once
// "select top N … order by …" with the meaning the statements were written
// for: the first N rows in the statement's order, and after them every row
// that ties with the N-th on the whole order key. Reading stops at the first
// row past the ties, so a query over ten years reads little more than N rows.

#include "platform/db/Database.h"

namespace db {

// Runs the statement. Without a "top N" head it returns every row, as
// Connection::query does. Without an "order by" it returns the first N rows.
Recordset QueryTop(Connection &conn, const QString &sql, const Params &params = {});

// The pieces of a "select top N" statement (tests read them).
struct TopStatement {
    bool hasTop = false;
    int count = 0;
    QString sql;           // the statement without "top N", order keys added as trailing columns
    int orderKeyCount = 0; // how many trailing columns are order keys
};
TopStatement ParseTopStatement(const QString &sql);

} // namespace db
