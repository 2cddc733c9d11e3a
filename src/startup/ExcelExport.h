#pragma once
// Exports rows to a new formatted Excel workbook (see platform/workbook) and
// opens it with the desktop's program. Both run inside the caller's busy
// pointer and report their own outcome in a message box:
// - no rows: "没有记录!" and nothing is written;
// - more records than a sheet holds: refused before anything is written;
// - any other failure: its real cause, and no file is left behind;
// - a workbook the desktop cannot open: its path, so the user can find it;
//   also when the desktop tells so only after the export has returned (the
//   box then comes from the event loop); none once the program is ending
//   (the user may end it while the desktop decides).

#include "platform/db/Database.h"
#include "platform/workbook/Workbook.h"

#include <QString>

// Runs the query (its values bound) on the connection and exports its rows
// as they are read, without holding them. The kinds say which columns hold
// amounts (written as numbers in the format "0.00").
void ExportQueryToExcel(const QString &sql, db::Connection &connection, const QString &title,
                        const db::Params &params = {}, const workbook::ColumnKinds &kinds = {});
// Exports the rows of a result the caller holds; the caller keeps it.
void ExportRecordsetToExcel(const db::Recordset &recordset, const QString &title,
                            const workbook::ColumnKinds &kinds = {});
// Exports count rows of a caller's own source, in its order.
void ExportRowsToExcel(const QStringList &columns, workbook::RowSource &source, qint64 count, const QString &title,
                       const workbook::ColumnKinds &kinds = {});

// The two halves of both exports, for callers whose reading must end (a
// transaction committed) before any box shows or any program opens: the
// first writes the workbook and shows nothing, the second opens a written
// workbook and tells the outcome in the boxes above.
struct ExcelExportResult {
    bool noRecords = false;
    workbook::Outcome outcome;
};
ExcelExportResult WriteQueryToExcel(const QString &sql, db::Connection &connection, const QString &title,
                                    const db::Params &params = {}, const workbook::ColumnKinds &kinds = {});
ExcelExportResult WriteRecordsetToExcel(const db::Recordset &recordset, const QString &title,
                                        const workbook::ColumnKinds &kinds = {});
// Rows a caller holds in a form of its own: count of them, read from source
// in order.
ExcelExportResult WriteRowsToExcel(const QStringList &columns, workbook::RowSource &source, qint64 count,
                                   const QString &title, const workbook::ColumnKinds &kinds = {});
void FinishExcelExport(ExcelExportResult &result);
