#include "startup/ExcelExport.h"

#include "platform/db/ForwardReader.h"
#include "platform/ui/MessageBox.h"
#include "platform/workbook/Workbook.h"

#include <QDir>
#include <QRegularExpression>

namespace {

const QString kWarningTitle = QStringLiteral("警告！");

void warn(const QString &text) { ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Warning, kWarningTitle); }

void showNoRecords() { ui::MsgBox(QStringLiteral("没有记录!"), ui::Buttons::Ok, ui::Icon::None, ui::programName()); }

void showTooMany() { warn(QStringLiteral("你好，记录数超过EXCEL工作表的上限（1048575条），不能导出。")); }

void showFailure(const QString &cause) { warn(QStringLiteral("你好，导出到EXCEL失败。\r\n") + cause); }

void report(const workbook::Outcome &out)
{
    switch (out.status) {
    case workbook::Status::Opened:
        break;
    case workbook::Status::NotOpened:
        warn(QStringLiteral("你好，EXCEL文件已生成：\r\n") + QDir::toNativeSeparators(out.path)
             + QStringLiteral("\r\n但没有找到可以打开它的程序。"));
        break;
    case workbook::Status::TooManyRecords:
        showTooMany();
        break;
    case workbook::Status::Failed:
        showFailure(out.cause);
        break;
    }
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

void ExportQueryToExcel(const QString &sql, db::Connection &connection, const QString &title,
                        const db::Params &params)
{
    try {
        const qint64 n = countRows(connection, sql, params);
        if (n < 1) {
            showNoRecords();
            return;
        }
        if (n > workbook::kMaxRecords) {
            showTooMany();
            return;
        }
        db::ForwardReader reader(connection, sql, params);
        workbook::ReaderRows rows(reader);
        report(workbook::exportRows(reader.columns(), rows, title));
    } catch (const db::Error &e) {
        showFailure(e.description());
    }
}

void ExportRecordsetToExcel(const db::Recordset &recordset, const QString &title)
{
    if (recordset.RecordCount() < 1) {
        showNoRecords();
        return;
    }
    if (recordset.RecordCount() > workbook::kMaxRecords) {
        showTooMany();
        return;
    }
    workbook::VariantRows rows(recordset.rows());
    report(workbook::exportRows(recordset.columns(), rows, title));
}
