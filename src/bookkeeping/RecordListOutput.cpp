/*
 * Prints the record list or exports it to Excel by copying the first eight displayed columns of
 * every row into the scratch table inandout_excel, in one transaction, and reading them back in
 * rowid order. The print path builds a fixed landscape report layout and gives it the read rows as
 * data source. The export path writes a workbook from the same table. The two user commands run
 * the reading inside readAsCommand(), which reports any std::exception once. Export asks for
 * confirmation before touching the database.
 */
#include "bookkeeping/RecordListOutput.h"

#include "bookkeeping/RecordListModel.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/ui/MessageBox.h"
#include "startup/Connections.h"
#include "startup/ReportPreparation.h"
#include "startup/UserCommand.h"


namespace bookkeeping {

const QString kRecordListPrintSql = QStringLiteral(
    "select cw_date ,inorout,father_project  ,sub_project,je  ,bz ,glyh ,glyh_dir from inandout_excel order by rowid");
const QString kRecordListExportSql = QStringLiteral(
    "select cw_date  as 日期,inorout  as 收入或支出,father_project  as 父科目 ,sub_project as 子科目,je  as 金额,"
    "bz as 备注,glyh as 关联银行,glyh_dir as 关联方向 from inandout_excel order by rowid");

namespace {

// Columns 0 to 7 of the model, Date through Direction, match the eight inserted columns in order.
constexpr int kCopiedColumns = 8; // the ninth, hidden column holds the category id

// The workbook's columns: the fifth (金额) holds the amounts.
const workbook::ColumnKinds kExportKinds = {
    workbook::ColumnKind::General, workbook::ColumnKind::General, workbook::ColumnKind::General,
    workbook::ColumnKind::General, workbook::ColumnKind::Amount,  workbook::ColumnKind::General,
    workbook::ColumnKind::General, workbook::ColumnKind::General};

const QString kInsertSql = QStringLiteral("insert into inandout_excel(cw_date,inorout,father_project,sub_project,"
                                          "je,bz,glyh,glyh_dir) values(?,?,?,?,?,?,?,?)");

// Says the failure of a print or an export: once for the command that runs.
void showTaskFailure(const QString &description)
{
    ReportFailureText(QStringLiteral("本次任务执行失败！详细请参考：") + description, ui::Exclamation,
                      ui::programName());
}

// Reads the set for a print or an export as one command, which says its
// failure. Returns whether it read.
bool readAsCommand(const std::function<void()> &read)
{
    // The command object lives for the whole read and ends when the function returns, including
    // after a caught failure.
    const UserCommand command;
    try {
        read();
        return true;
    } catch (const std::exception &e) {
        showTaskFailure(FailureDescription(e));
        return false;
    }
}

} // namespace

void WithRecordListInScratch(db::Connection &connection, const RecordListModel &list,
                             const std::function<void(db::Connection &)> &read)
{
    // Emptying, filling and reading happen in one transaction that is committed only after read(),
    // so the copied rows remain in the table afterwards.
    connection.beginTrans();
    try {
        connection.execute(QStringLiteral("delete from inandout_excel"));
        // One parameter list is reused for every row, each cell overwritten before its insert.
        db::Params texts(kCopiedColumns);
        const int n = list.rowCount();
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < kCopiedColumns; ++c)
                texts[c] = list.text(i, c);
            connection.execute(kInsertSql, texts);
        }
        read(connection);
        connection.commitTrans();
    } catch (...) {
        // Rolls back only while a transaction is still open, then rethrows the original exception.
        if (connection.inTransaction())
            connection.rollbackTrans();
        throw;
    }
}

std::unique_ptr<report::Report> MakeRecordListReport()
{
    using report::Align;
    auto r = std::make_unique<report::Report>(QStringLiteral("Drp_qx1"), QStringLiteral("收支存明细"));
    r->width = 15120;
    r->orientation = QPageLayout::Landscape;

    // The vertical rules of the heading cells and of each row.
    const int rules[] = {1290, 2685, 3780, 5565, 6720, 12030, 14355, 15060};

    report::Section &detail = r->addSection(report::kDetail, 360);
    const struct {
        const char *column;
        int left, width;
    } fields[] = {{"cw_date", 60, 1215},      {"inorout", 1335, 1320}, {"father_project", 2730, 1005},
                  {"sub_project", 3840, 1695}, {"je", 5610, 1080},      {"bz", 6750, 5250},
                  {"glyh", 12060, 2220},       {"glyh_dir", 14430, 615}};
    for (const auto &f : fields) {
        const QString column = QLatin1String(f.column);
        // Only the amount column is right-aligned with the "0.00" format; the others show their
        // text as read.
        const bool amount = column == QLatin1String("je");
        detail.addField(QStringLiteral("txt_") + column, column, f.left, 45, f.width, 270,
                        amount ? Align::Right : Align::Left, amount ? QStringLiteral("0.00") : QString());
    }
    detail.addLine(QStringLiteral("line_row"), 15, 340, 15060, 0);
    detail.addLine(QStringLiteral("line_d0"), 10, 0, 0, 340);
    for (int i = 0; i < 8; ++i)
        detail.addLine(QStringLiteral("line_d%1").arg(i + 1), rules[i], 0, 0, 340);

    report::Section &header = r->addSection(report::kPageHeader, 1185);
    report::Control &title = header.addLabel(QStringLiteral("lbl_szcmx"), QStringLiteral("收支存明细"), 5100, 0, 2835,
                                             570, Align::Center);
    title.font.setPointSizeF(16);
    title.font.setBold(true);
    header.addLabel(QStringLiteral("lbl_printed"), QStringLiteral("打印日期："), 10950, 375, 945, 285);
    header.addLabel(QStringLiteral("lbl_date"), QStringLiteral("%d"), 11925, 375, 1440, 285);
    const struct {
        const char *caption;
        int left, width;
    } headings[] = {{"日期", 375, 780},      {"收/支/存/取", 1320, 1305}, {"父科目", 2835, 795},
                    {"子科目", 4215, 795},   {"金额(元)", 5685, 960},     {"备注", 8850, 1230},
                    {"关联银行", 12525, 1140}, {"方向", 14400, 630}};
    int h = 0;
    for (const auto &t : headings)
        header.addLabel(QStringLiteral("lbl_h%1").arg(++h), QString::fromUtf8(t.caption), t.left, 855, t.width, 285);
    header.addLine(QStringLiteral("line_title"), 4230, 600, 4665, 0);
    header.addLine(QStringLiteral("line_top"), 15, 795, 15060, 0);
    header.addLine(QStringLiteral("line_bottom"), 15, 1180, 15060, 0);
    header.addLine(QStringLiteral("line_h0"), 15, 795, 0, 390);
    for (int i = 0; i < 8; ++i)
        header.addLine(QStringLiteral("line_h%1").arg(i + 1), rules[i], 795, 0, 390);

    report::Section &footer = r->addSection(report::kPageFooter, 270);
    footer.addLabel(QStringLiteral("lbl_total1"), QStringLiteral("共"), 10575, 15, 375, 255);
    footer.addLabel(QStringLiteral("lbl_pages"), QStringLiteral("%P"), 10950, 15, 435, 255, Align::Center);
    footer.addLabel(QStringLiteral("lbl_total2"), QStringLiteral("页"), 11385, 15, 375, 255);
    footer.addLabel(QStringLiteral("lbl_no1"), QStringLiteral("第"), 12210, 15, 300, 255);
    footer.addLabel(QStringLiteral("lbl_page"), QStringLiteral("%p"), 12510, 15, 510, 255, Align::Center);
    footer.addLabel(QStringLiteral("lbl_no2"), QStringLiteral("页"), 13020, 15, 375, 255);

    // Empty report header and footer sections of zero height.
    r->addSection(report::kReportHeader, 0);
    r->addSection(report::kReportFooter, 0);
    return r;
}

std::unique_ptr<report::Report> PrepareRecordListReport(db::Connection &connection, const RecordListModel &list)
{
    db::Recordset rows;
    WithRecordListInScratch(connection, list, [&rows](db::Connection &c) { rows = c.query(kRecordListPrintSql); });
    SetDefaultPrinterOrientation(2);
    auto r = MakeRecordListReport();
    // The read rows are moved into the data source, so the report owns them from here.
    r->setDataSource(std::make_shared<report::RecordsetSource>(std::move(rows)));
    FitReportToPage(*r);
    return r;
}

ExcelExportResult WriteRecordListWorkbook(db::Connection &connection, const RecordListModel &list)
{
    ExcelExportResult result;
    WithRecordListInScratch(connection, list, [&result](db::Connection &c) {
        result = WriteQueryToExcel(kRecordListExportSql, c, QString(), {}, kExportKinds);
    });
    return result;
}

void PrintRecordList(db::Connection &connection, const RecordListModel &list, QWidget *parent)
{
    // The reading of the set is the command; the preview is the user's own
    // dialog after it.
    std::unique_ptr<report::Report> r;
    // Only preparing the report runs as the command; a failed preview is reported afterwards with
    // the reason that preview() gave.
    if (!readAsCommand([&] { r = PrepareRecordListReport(connection, list); }))
        return;
    QString why;
    if (!report::preview(*r, parent, &why))
        showTaskFailure(why);
}

void ExportRecordListToExcel(db::Connection &connection, const RecordListModel &list)
{
    // Anything but Yes returns before the scratch table is touched.
    if (ui::MsgBox(QStringLiteral("当前查询信息将被导出到EXCEL中!\r\n\r\n是否继续？"), ui::Buttons::YesNo,
                   ui::Icon::Question, ui::programName())
        != ui::Answer::Yes)
        return;
    ExcelExportResult result;
    if (!readAsCommand([&] { result = WriteRecordListWorkbook(connection, list); }))
        return;
    // Finishing the export happens after the command has ended.
    FinishExcelExport(result);
}

} // namespace bookkeeping
