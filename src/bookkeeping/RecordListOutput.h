#pragma once
// Printing and Excel export of the bookkeeping window's record list. Both
// take exactly the rows the list shows, top to bottom, as the texts shown
// (its first eight columns; the hidden category id stays behind), copy them
// into the scratch table inandout_excel and read that table back.

#include "platform/db/Database.h"
#include "startup/ExcelExport.h"

#include <functional>
#include <memory>

class QWidget;

namespace report {
class Report;
}

namespace bookkeeping {

class RecordListModel;

// The statements that read the scratch table back, in the order its rows
// were written.
extern const QString kRecordListPrintSql;
extern const QString kRecordListExportSql;

// Empties inandout_excel, writes the list's rows into it (texts bound) and
// lets read() read it back, all in one transaction on the connection; the
// rows stay afterwards. read() must show no box and open nothing. A failure
// rolls the whole transaction back and is rethrown.
void WithRecordListInScratch(db::Connection &connection, const RecordListModel &list,
                             const std::function<void(db::Connection &)> &read);

// The report 收支存明细 (Drp_qx1), landscape, without a data source.
std::unique_ptr<report::Report> MakeRecordListReport();

// The list's rows read back from the scratch table, ready to print: the
// report with its data source, set landscape and fitted to the page.
std::unique_ptr<report::Report> PrepareRecordListReport(db::Connection &connection, const RecordListModel &list);

// The list's rows written to a new workbook (first half of the export; the
// caller finishes it with FinishExcelExport once nothing is open).
ExcelExportResult WriteRecordListWorkbook(db::Connection &connection, const RecordListModel &list);

// The window's two commands: a modal print preview, and after the user's Yes
// a workbook opened on the desktop. Every failure shows
// "本次任务执行失败！详细请参考：" and its description (exclamation icon).
void PrintRecordList(db::Connection &connection, const RecordListModel &list, QWidget *parent);
void ExportRecordListToExcel(db::Connection &connection, const RecordListModel &list);

} // namespace bookkeeping
