// Printing and exporting the bookkeeping window's record list when it lists
// all 100,000 entries of a one-user set: the export through the scratch table
// to a workbook (the desktop's opener recorded), and the report read back
// from the scratch table written as a PDF file. Each case reports its median
// (median_s) and the peak resident memory it adds (peak_MB) beyond the window
// with its list.

#include "BenchSet.h"
#include "RawQuery.h"
#include "bookkeeping/FrmDayAcount.h"
#include "bookkeeping/RecordListModel.h"
#include "bookkeeping/RecordListOutput.h"
#include "platform/db/Database.h"
#include "platform/desktop/Desktop.h"
#include "platform/profile/ProgramFolder.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/ui/MessageBox.h"
#include "platform/workbook/Workbook.h"
#include "startup/AccountSet.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

FrmDayAcount *g_window = nullptr;
db::Connection *g_conn = nullptr;
QString g_out;

const bookkeeping::RecordListModel &list() { return g_window->records(); }

void clearOutput()
{
    for (const QString &f : QDir(g_out).entryList(QDir::Files))
        QFile::remove(QDir(g_out).filePath(f));
}

template <typename Body> void measured(benchmark::State &state, Body body)
{
    std::vector<double> times;
    double peak = 0;
    for (auto _ : state)
        times.push_back(rawq::runWithPeak(state, clearOutput, body, peak));
    state.counters["rows"] = list().rowCount();
    state.counters["median_s"] = rawq::median(times);
    state.counters["peak_MB"] = peak;
}

void BM_ExportRecordList(benchmark::State &s)
{
    measured(s, [] {
        desktop::testing::requests().clear();
        bookkeeping::ExportRecordListToExcel(*g_conn, list());
        if (desktop::testing::requests().size() != 1)
            std::abort();
    });
}

void BM_PrintRecordListToPdf(benchmark::State &s)
{
    measured(s, [] {
        auto r = bookkeeping::PrepareRecordListReport(*g_conn, list());
        if (!report::writePdf(*r, g_out + QStringLiteral("/list.pdf")))
            std::abort();
    });
}

BENCHMARK(BM_ExportRecordList)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_PrintRecordListToPdf)->Unit(benchmark::kSecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const benchset::Info info = benchset::make(QStringLiteral("one-user-100k"), 100000, 1);
    QTemporaryDir dir;
    const QString path = rawq::logInToCopy(info.path, dir.path(), info.userIds[0]);
    if (path.isEmpty())
        return 1;
    g_out = dir.path() + QStringLiteral("/out");
    QDir().mkpath(g_out);
    ui::testing::startRecording(); // the export's question answers Yes
    workbook::setOutputFolder(g_out);
    desktop::testing::startRecording();
    db::Connection conn;
    conn.open(path, DatabasePassword());
    g_conn = &conn;
    FrmDayAcount window;
    window.resize(1200, 800);
    g_window = &window;
    window.findChild<QAction *>(QStringLiteral("m_all"))->trigger();
    benchmark::RunSpecifiedBenchmarks();
    g_window = nullptr;
    benchmark::Shutdown();
    return 0;
}
