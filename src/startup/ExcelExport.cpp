#include "startup/ExcelExport.h"

#include "platform/db/ForwardReader.h"
#include "platform/ui/MessageBox.h"
#include "platform/workbook/Workbook.h"
#include "startup/Startup.h"
#include "startup/UserCommand.h"

#include <QDir>
#include <QRegularExpression>

namespace {

const QString kWarningTitle = QStringLiteral("警告！");

void warn(const QString &text) { ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Warning, kWarningTitle); }

// A workbook written but opened by no program: its path, so that the user
// can find it. Nothing is said once the program is ending: the user may end
// it while the desktop decides whether a program takes the workbook.
void warnNotOpened(const QString &path)
{
    if (ProgramEndRequested())
        return;
    warn(QStringLiteral("你好，EXCEL文件已生成：\r\n") + QDir::toNativeSeparators(path)
         + QStringLiteral("\r\n但没有找到可以打开它的程序。"));
}

// The number of rows the query gives, counted by the engine without reading
// them out.
qint64 countRows(db::Connection &connection, const QString &sql, const db::Params &params)
{
    static const QRegularExpression trailing(QStringLiteral("[\\s;]+$"));
    QString inner = sql;
    inner.remove(trailing);
    return connection.scalar(QStringLiteral("select count(*) from (") + inner + QStringLiteral("\n)"), params)
        .toLongLong();
}

} // namespace

ExcelExportResult WriteQueryToExcel(const QString &sql, db::Connection &connection, const QString &title,
                                    const db::Params &params, const workbook::ColumnKinds &kinds)
{
    ExcelExportResult r;
    try {
        const qint64 n = countRows(connection, sql, params);
        if (n < 1) {
            r.noRecords = true;
        } else if (n > workbook::kMaxRecords) {
            r.outcome.status = workbook::Status::TooManyRecords;
            r.outcome.records = n;
        } else {
            db::ForwardReader reader(connection, sql, params);
            workbook::ReaderRows rows(reader);
            r.outcome = workbook::writeNewWorkbook(reader.columns(), rows, title, kinds);
        }
    } catch (const db::Error &e) {
        r.outcome.status = workbook::Status::Failed;
        r.outcome.cause = e.description();
    }
    return r;
}

ExcelExportResult WriteRowsToExcel(const QStringList &columns, workbook::RowSource &source, qint64 count,
                                   const QString &title, const workbook::ColumnKinds &kinds)
{
    ExcelExportResult r;
    if (count < 1) {
        r.noRecords = true;
    } else if (count > workbook::kMaxRecords) {
        r.outcome.status = workbook::Status::TooManyRecords;
        r.outcome.records = count;
    } else {
        r.outcome = workbook::writeNewWorkbook(columns, source, title, kinds);
    }
    return r;
}

ExcelExportResult WriteRecordsetToExcel(const db::Recordset &recordset, const QString &title,
                                        const workbook::ColumnKinds &kinds)
{
    workbook::VariantRows rows(recordset.rows());
    return WriteRowsToExcel(recordset.columns(), rows, recordset.RecordCount(), title, kinds);
}

void FinishExcelExport(ExcelExportResult &result)
{
    if (result.noRecords) {
        ui::MsgBox(QStringLiteral("没有记录!"), ui::Buttons::Ok, ui::Icon::None, ui::programName());
        return;
    }
    workbook::Outcome &out = result.outcome;
    // The desktop may tell only later that no program took the workbook
    // (its opener still deciding when the export returned): the same box
    // then.
    workbook::openWorkbook(out, [path = out.path] { warnNotOpened(path); });
    switch (out.status) {
    case workbook::Status::Written:
    case workbook::Status::Opened:
        break;
    case workbook::Status::NotOpened:
        warnNotOpened(out.path);
        break;
    case workbook::Status::TooManyRecords:
        warn(QStringLiteral("你好，记录数超过EXCEL工作表的上限（1048575条），不能导出。"));
        break;
    case workbook::Status::Failed:
        // Said once for the command that exported.
        ReportFailureText(QStringLiteral("你好，导出到EXCEL失败。\r\n") + out.cause, ui::Icon::Warning, kWarningTitle);
        break;
    }
}

void ExportQueryToExcel(const QString &sql, db::Connection &connection, const QString &title,
                        const db::Params &params, const workbook::ColumnKinds &kinds)
{
    ExcelExportResult r;
    {
        // The count and the rows are read as one command: one wait for
        // another program's lock. The workbook is opened after it.
        const UserCommand command;
        r = WriteQueryToExcel(sql, connection, title, params, kinds);
    }
    FinishExcelExport(r);
}

void ExportRowsToExcel(const QStringList &columns, workbook::RowSource &source, qint64 count, const QString &title,
                       const workbook::ColumnKinds &kinds)
{
    ExcelExportResult r = WriteRowsToExcel(columns, source, count, title, kinds);
    FinishExcelExport(r);
}

void ExportRecordsetToExcel(const db::Recordset &recordset, const QString &title,
                            const workbook::ColumnKinds &kinds)
{
    ExcelExportResult r = WriteRecordsetToExcel(recordset, title, kinds);
    FinishExcelExport(r);
}
