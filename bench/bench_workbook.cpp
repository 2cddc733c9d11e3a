// Exporting and printing a user's whole record list (100,000 rows of eight
// text columns in the scratch table, as the bookkeeping window fills it):
// - through ExportQueryToExcel (count, forward read, workbook layer; the
//   desktop's opener recorded, not started), its fifth column (金额) an
//   amount column as the record list exports it, against the same rows read
//   raw through the SQLCipher C API and written by libxlsxwriter directly
//   with the same formats, widths and page codes, the amounts as numbers in
//   the format "0.00" (ratio = ours / raw);
// - printed to PDF through the report layer.
// Each case reports the peak resident memory it adds (peak_MB): the export
// holds no copy of the rows, printing at most one (rows_MB is what one copy
// read into a result costs).

#include "BenchSet.h"
#include "RawQuery.h"
#include "TestSupport.h"

#include "platform/db/Database.h"
#include "platform/desktop/Desktop.h"
#include "platform/report/Output.h"
#include "platform/workbook/Workbook.h"
#include "startup/DatabasePassword.h"
#include "startup/ExcelExport.h"
#include "startup/ReportPreparation.h"

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>
#include <xlsxwriter.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>


#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <vector>

namespace {

// The aliases become the header row in both exports, and the column order puts je (金额) at index 4.
// The raw export prepares this same text, so header names and starting widths come from the same
// aliases.
const char *kExportSql = "select cw_date  as 日期,inorout  as 收入或支出,father_project  as 父科目 ,sub_project as 子科目,"
                         "je  as 金额,bz as 备注,glyh as 关联银行,glyh_dir as 关联方向 from inandout_excel";
// The same eight columns without aliases, so the names match the field names listReport binds.
const char *kPrintSql = "select cw_date ,inorout,father_project  ,sub_project,je  ,bz ,glyh ,glyh_dir from inandout_excel";

// Kinds are named for the first five columns only; the fifth marks 金额 as an amount.
const workbook::ColumnKinds kKinds = {workbook::ColumnKind::General, workbook::ColumnKind::General,
                                      workbook::ColumnKind::General, workbook::ColumnKind::General,
                                      workbook::ColumnKind::Amount};
// Zero-based index of je in kExportSql. rawExport writes this column as a number with the "0.00"
// format and every other column as a string.
constexpr int kAmountColumn = 4;

// State shared by every case. The temporary directory holds both the copied set and the output
// folder, and Qt removes it when the static Setup is destroyed at exit.
struct Setup {
    QTemporaryDir dir;
    QString path;
    QString out;
    int rows = 0;
};

// A copy of the one-user set whose scratch table holds the user's whole list
// in date order, as texts, the amounts formatted "0.00".
Setup &setup()
{
    static Setup s;
    // An empty path means the setup has not been built yet. main calls setup() before running the
    // benchmarks, so no case times this work.
    if (s.path.isEmpty()) {
        const benchset::Info info = benchset::make(QStringLiteral("one-user-100k"), 100000, 1);
        s.path = s.dir.filePath(QStringLiteral("set.dll"));
        // Works on a copy inside the temporary directory, so rewriting the scratch table below
        // leaves info.path as it was.
        QFile::copy(info.path, s.path);
        s.out = s.dir.filePath(QStringLiteral("out"));
        QDir().mkpath(s.out);
        db::Connection c;
        c.open(s.path, DatabasePassword());
        c.execute(QStringLiteral("delete from inandout_excel"));
        // The three parameters are the same user. Category names come from joining parentid and
        // subid to project_IDtable. Null bz, glyh and glyh_dir become empty strings, so in the raw
        // export only the other columns can reach the blank-cell branch.
        c.execute(QStringLiteral(
                      "insert into inandout_excel(cw_date,inorout,father_project,sub_project,je,bz,glyh,glyh_dir) "
                      "select a.cw_date,a.inorout,b.project_name,c.project_name,format(a.je,'0.00'),"
                      "ifnull(a.bz,''),ifnull(a.glyh,''),ifnull(a.glyh_dir,'') "
                      "from inandout a, project_IDtable b, project_IDtable c "
                      "where a.parentid=b.sub_id and a.subid=c.sub_id and b.userid=? and c.userid=? and a.userid=? "
                      "and (a.ifvisible is null or a.ifvisible=1) and (a.ifcomputer is null or a.ifcomputer=1) "
                      "order by a.cw_date, a.num"),
                  {info.userIds[0], info.userIds[0], info.userIds[0]});
        // Counted once after the insert and reported as every case's rows counter.
        s.rows = c.scalar(QStringLiteral("select count(*) from inandout_excel")).toInt();
        // The export writes into s.out, which clearOutput empties and BM_ExportQueryToExcel checks
        // is not empty.
        workbook::setOutputFolder(s.out);
        desktop::testing::startRecording();
    }
    return s;
}

// Removes files only, since QDir::Files lists no subfolders. It is handed to runWithPeak together
// with each body.
void clearOutput()
{
    for (const QString &f : QDir(setup().out).entryList(QDir::Files))
        QFile::remove(QDir(setup().out).filePath(f));
}

// Per-run seconds of the two export cases. BM_RawXlsxwriter is registered first, so by default its
// times exist when the export case computes its ratio; main prints both medians again at the end.
std::vector<double> g_ours, g_raw;

// Runs body once per benchmark iteration through runWithPeak. times is null for the cases that
// take no part in the ratio.
template <typename Body>
void measured(benchmark::State &state, std::vector<double> *times, Body body)
{
    double peak = 0;
    for (auto _ : state) {
        // peak is passed by reference, and its value after the loop becomes peak_MB.
        const double seconds = rawq::runWithPeak(state, clearOutput, body, peak);
        if (times)
            times->push_back(seconds);
    }
    state.counters["rows"] = setup().rows;
    state.counters["peak_MB"] = peak;
}

void BM_ExportQueryToExcel(benchmark::State &state)
{
    // Opened outside the measured body, so opening the connection is not timed.
    db::Connection c;
    c.open(setup().path, DatabasePassword());
    measured(state, &g_ours, [&] {
        ExportQueryToExcel(QString::fromUtf8(kExportSql), c, QString(), {}, kKinds);
        // A shown message or an empty output folder means the export failed, and timing that run
        // would be meaningless, so the run stops.
        if (!ui::testing::shown().isEmpty() || QDir(setup().out).isEmpty())
            std::abort(); // the export must have succeeded silently
    });
    // For example, an export median of 2.4 s against a raw median of 1.6 s gives a ratio of 1.5.
    if (!g_raw.empty())
        state.counters["ratio"] = rawq::median(g_ours) / rawq::median(g_raw);
}

// The same cells, formats, widths and page codes written straight from the
// engine's rows.
void rawExport(sqlite3 *h, const char *file)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, kExportSql, -1, &st, nullptr) != SQLITE_OK)
        std::abort();
    lxw_workbook_options options = {};
    // In constant-memory mode libxlsxwriter writes rows out as it goes, so rows must be written in
    // ascending order, as the loop below does. Its temporary files go into the output folder.
    options.constant_memory = LXW_TRUE;
    const QByteArray tmp = QFile::encodeName(setup().out);
    // The options field is a plain char pointer. tmp lives until the function returns, which is
    // after workbook_close.
    options.tmpdir = const_cast<char *>(tmp.constData());
    lxw_workbook *wb = workbook_new_opt(file, &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "sheet1");
    lxw_format *head = workbook_add_format(wb);
    format_set_font_name(head, "黑体");
    format_set_bold(head);
    format_set_border(head, LXW_BORDER_THIN);
    lxw_format *body = workbook_add_format(wb);
    format_set_border(body, LXW_BORDER_THIN);
    lxw_format *amount = workbook_add_format(wb);
    format_set_border(amount, LXW_BORDER_THIN);
    format_set_num_format(amount, "0.00");
    const int f = sqlite3_column_count(st);
    std::vector<int> widths(f, 0);
    // Display width: UTF-8 continuation bytes are skipped, a lead byte of 0xE0 or above counts 2,
    // and any other byte counts 1. For example, "金额" counts 4 and "12.50" counts 5.
    auto width = [](const unsigned char *s) {
        int w = 0;
        for (; *s; ++s) {
            if ((*s & 0xC0) == 0x80)
                continue;
            w += *s >= 0xE0 ? 2 : 1; // three- and four-byte characters here are CJK
        }
        return w;
    };
    for (int c = 0; c < f; ++c) {
        widths[c] = width(reinterpret_cast<const unsigned char *>(sqlite3_column_name(st, c)));
        worksheet_write_string(ws, 0, lxw_col_t(c), sqlite3_column_name(st, c), head);
    }
    lxw_row_t r = 0;
    // The header occupies row 0 and r is incremented first, so data starts at row 1 and rows stay
    // in ascending order.
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++r;
        for (int c = 0; c < f; ++c) {
            const unsigned char *t = sqlite3_column_text(st, c);
            // A null value gets a bordered blank cell and leaves the column width unchanged.
            if (!t) {
                worksheet_write_blank(ws, r, lxw_col_t(c), body);
                continue;
            }
            widths[c] = std::max(widths[c], width(t));
            // The width comes from the stored text, but the cell holds the strtod value under the
            // "0.00" format.
            if (c == kAmountColumn)
                worksheet_write_number(ws, r, lxw_col_t(c), std::strtod(reinterpret_cast<const char *>(t), nullptr),
                                       amount);
            else
                worksheet_write_string(ws, r, lxw_col_t(c), reinterpret_cast<const char *>(t), body);
        }
    }
    sqlite3_finalize(st);
    // Widest text plus 2, capped at Excel's column width limit of 255. For example, a header width
    // of 4 and a longest amount of "123456.78" (9) give 11.
    for (int c = 0; c < f; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::min(widths[c] + 2, 255), nullptr);
    worksheet_set_header(ws, workbook::centreHeader(QString()).toUtf8().constData());
    worksheet_set_footer(ws, workbook::footerCodes().toUtf8().constData());
    // The workbook is written out at close, so a write failure only shows up here.
    if (workbook_close(wb) != LXW_NO_ERROR)
        std::abort();
}

void BM_RawXlsxwriter(benchmark::State &state)
{
    // The handle is opened before timing and closed after all runs.
    sqlite3 *h = db::openRawHandle(setup().path, DatabasePassword());
    const QByteArray file = QFile::encodeName(QDir(setup().out).filePath(QStringLiteral("raw.xlsx")));
    measured(state, &g_raw, [&] { rawExport(h, file.constData()); });
    sqlite3_close(h);
}

// What one copy of the rows, read into a result, costs in memory.
void BM_ReadRowsOnce(benchmark::State &state)
{
    db::Connection c;
    c.open(setup().path, DatabasePassword());
    measured(state, nullptr, [&] {
        // The whole result is read into one Recordset. DoNotOptimize keeps the count, and with it
        // the read, from being dropped.
        db::Recordset rs = c.query(QString::fromUtf8(kPrintSql));
        benchmark::DoNotOptimize(rs.RecordCount());
    });
}

// Built afresh in each run. The detail fields are bound by column name to kPrintSql; only field 4
// (je) is right-aligned with the "0.00" format.
report::Report listReport()
{
    report::Report r(QStringLiteral("Drp_qx1"), QStringLiteral("收支存明细"));
    r.addSection(QStringLiteral("Section4"), 0);
    report::Section &head = r.addSection(QStringLiteral("Section2"), 1185);
    head.addLabel(QStringLiteral("lbl_szcmx"), QStringLiteral("收支存明细"), 5100, 0, 2835, 570);
    head.addLabel(QStringLiteral("lbl_date"), QStringLiteral("%d"), 11925, 375, 1440, 285);
    report::Section &detail = r.addSection(QStringLiteral("Section1"), 360);
    const char *columns[] = {"cw_date", "inorout", "father_project", "sub_project", "je", "bz", "glyh", "glyh_dir"};
    const int lefts[] = {60, 1335, 2730, 3840, 5610, 6750, 12060, 14430};
    const int widths[] = {1215, 1320, 1005, 1695, 1080, 5250, 2220, 615};
    // columns, lefts and widths must stay the same length of eight.
    for (int i = 0; i < 8; ++i)
        detail.addField(QString::fromLatin1(columns[i]), QString::fromLatin1(columns[i]), lefts[i], 45, widths[i], 270,
                        i == 4 ? report::Align::Right : report::Align::Left,
                        i == 4 ? QStringLiteral("0.00") : QString());
    detail.addLine(QStringLiteral("LineR"), 15, 340, 15060, 0);
    // Nine vertical lines, one more than the eight columns.
    for (int left : {10, 1290, 2685, 3780, 5565, 6720, 12030, 14355, 15060})
        detail.addLine(QStringLiteral("V%1").arg(left), left, 0, 0, 340);
    report::Section &foot = r.addSection(QStringLiteral("Section3"), 270);
    foot.addLabel(QStringLiteral("pages"), QStringLiteral("共 %P 页 第 %p 页"), 10575, 15, 3000, 255);
    r.addSection(QStringLiteral("Section5"), 0);
    return r;
}

void BM_PrintListToPdf(benchmark::State &state)
{
    db::Connection c;
    c.open(setup().path, DatabasePassword());
    const QString pdf = QDir(setup().out).filePath(QStringLiteral("list.pdf"));
    int pages = 0;
    measured(state, nullptr, [&] {
        report::Report r = listReport();
        // The query runs inside the measured body, so its read time and its one copy of the rows
        // count toward this case.
        r.setDataSource(std::make_shared<report::RecordsetSource>(c.query(QString::fromUtf8(kPrintSql))));
        SetDefaultPrinterOrientation(2);
        FitReportToPage(r);
        if (!report::writePdf(r, pdf))
            std::abort();
        // Pagination runs inside the timing as well. pages keeps the count from the last run.
        pages = report::paginate(r, QPageLayout::Landscape).pages;
    });
    state.counters["pages"] = pages;
}

} // namespace

// With Iterations(1), each repetition is a single run, so five repetitions give five timings for
// the medians.
BENCHMARK(BM_RawXlsxwriter)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_ExportQueryToExcel)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_ReadRowsOnce)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_PrintListToPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

int main(int argc, char **argv)
{
    // Must be set before QApplication is constructed, so the program runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TempProgramFolder folder(false);
    benchmark::Initialize(&argc, argv);
    // Builds the shared setup before any case runs, so no timing includes it.
    setup();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Printed only when both export cases ran, since a filter may skip either one.
    if (!g_ours.empty() && !g_raw.empty())
        std::fprintf(stderr, "export medians: ours %.3f s, raw %.3f s, ratio %.2f\n", rawq::median(g_ours),
                     rawq::median(g_raw), rawq::median(g_ours) / rawq::median(g_raw));
    return 0;
}
