// The three statistics summaries on the standard 100,000-entry account set:
// the summary by category and the daily summary for one year and the monthly
// table for ten years, through the statistics engine and as one SQL statement
// computing the same sums, stepped on a keyed raw handle. Each reports its
// median; the raw variant runs second and reports the engine's median over
// its own (ratio). The daily summary and the monthly table are then timed
// through their shown windows (1280 x 900, offscreen) from the button to the
// window laid out and painted, with the window's median over the raw one
// (ratio); then the monthly chart: thirty years of pies, and each switch of
// chart kind on ten and on thirty years. Last, the clearing of one user's
// entries (数据清空) on a fresh copy of the set, which the monthly sums'
// triggers follow row by row, beside the same delete on a copy without them.

#include "BenchSet.h"
#include "RawQuery.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "shell/DataClearing.h"
#include "startup/Connections.h"
#include "startup/DatabasePassword.h"
#include "statistics/F_showpicdata.h"
#include "statistics/F_tj.h"
#include "statistics/StatisticsEngine.h"

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QFile>
#include <QRadioButton>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <map>
#include <vector>

namespace {

std::map<QString, double> g_medians;

const QDate kYearFrom(2024, 1, 1);
const QDate kYearTo(2024, 12, 31);

// Sum of one column's amounts, each rounded to cents, when the condition
// holds (format() only for amounts not already in whole cents).
QString sumWhen(const QString &condition)
{
    return QStringLiteral("sum(case when not (%1) then null when abs(a.je*100-round(a.je*100))<1e-6 then a.je "
                          "else format(a.je,'0.00') end)")
        .arg(condition);
}

// The daily summary's sums in one statement: a column per figure, grouped by day.
QString dailySql(const QList<stats::BankAccount> &banks)
{
    QStringList cols = {QStringLiteral("a.cw_date"), sumWhen(QStringLiteral("a.inorout='支出'")),
                        sumWhen(QStringLiteral("a.inorout='收入'"))};
    for (const stats::BankAccount &b : banks) {
        cols << sumWhen(QStringLiteral("a.subid=%1").arg(b.depositId))
             << sumWhen(QStringLiteral("a.subid=%1").arg(b.withdrawalId));
    }
    for (const char *tag : {"借出", "归还我方", "借入", "归还对方"})
        cols << sumWhen(QStringLiteral("p.tag='%1'").arg(QString::fromUtf8(tag)));
    cols << sumWhen(QStringLiteral("a.inorout='投资' and p.tag='增加投资'"))
         << sumWhen(QStringLiteral("a.inorout='投资' and p.tag='减少投资'"))
         << sumWhen(QStringLiteral("a.inorout='投资收益' and p.tag='盈利'"))
         << sumWhen(QStringLiteral("a.inorout='投资收益' and p.tag='亏损'"));
    return QStringLiteral("select %1 from inandout a left join project_IDtable p on p.sub_id=a.subid and "
                          "p.userid=a.userid where a.userid=?1 and a.cw_date>=?2 and a.cw_date<=?3 "
                          "group by a.cw_date order by a.cw_date")
        .arg(cols.join(QLatin1Char(',')));
}

// The monthly table's sums in one statement: a column per figure, grouped by month.
QString monthlySql(const QList<stats::BankAccount> &banks)
{
    QStringList cols = {QStringLiteral("substr(a.cw_date,1,7)"), sumWhen(QStringLiteral("a.inorout='支出'")),
                        sumWhen(QStringLiteral("a.inorout='收入'"))};
    for (const stats::BankAccount &b : banks) {
        cols << sumWhen(QStringLiteral("a.subid=%1").arg(b.depositId))
             << sumWhen(QStringLiteral("a.subid=%1").arg(b.withdrawalId));
    }
    cols << sumWhen(QStringLiteral("a.inorout='投资'")) << sumWhen(QStringLiteral("a.inorout='投资收益'"))
         << sumWhen(QStringLiteral("a.inorout='应付帐款' and p.tag='借入'"))
         << sumWhen(QStringLiteral("a.inorout='应付帐款' and p.tag='归还对方'"))
         << sumWhen(QStringLiteral("a.inorout='应收帐款' and p.tag='借出'"))
         << sumWhen(QStringLiteral("a.inorout='应收帐款' and p.tag='归还我方'"));
    return QStringLiteral("select %1 from inandout a left join project_IDtable p on p.sub_id=a.subid and "
                          "p.userid=a.userid where a.userid=?1 and a.cw_date>=?2 and a.cw_date<=?3 "
                          "group by substr(a.cw_date,1,7)")
        .arg(cols.join(QLatin1Char(',')));
}

// The category totals the summary is made of: the period's sums by kind,
// parent and category, with the category's name.
const char *kCategorySql =
    "select a.inorout,a.parentid,a.subid,p.project_name,sum(a.je) from inandout a "
    "left join project_IDtable p on p.sub_id=a.subid and p.userid=a.userid "
    "where a.userid=?1 and a.cw_date>=?2 and a.cw_date<=?3 group by a.inorout,a.parentid,a.subid";

void report(benchmark::State &state, const QString &key, std::vector<double> &ms, int rows)
{
    if (rows <= 0) {
        state.SkipWithError("no rows");
        return;
    }
    const double m = rawq::median(ms);
    state.counters["median_ms"] = m;
    state.counters["rows"] = rows;
    g_medians[key] = m;
    const QString engine = QString(key).replace(QStringLiteral("/raw"), QStringLiteral("/engine"));
    if (key.endsWith(QStringLiteral("/raw")) && g_medians.count(engine))
        state.counters["ratio"] = g_medians[engine] / m;
    const QString raw = QString(key).replace(QStringLiteral("/window"), QStringLiteral("/raw"));
    if (key.endsWith(QStringLiteral("/window")) && g_medians.count(raw))
        state.counters["ratio"] = m / g_medians[raw];
}

void runEngine(benchmark::State &state, const QString &name, const std::function<int(stats::StatisticsEngine &)> &f)
{
    const benchset::Info info = benchset::standard();
    db::Connection conn;
    conn.open(info.path, DatabasePassword());
    stats::StatisticsEngine engine(conn, info.userIds.first());
    std::vector<double> ms;
    int rows = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        rows = f(engine);
        ms.push_back(rawq::msSince(t0));
    }
    report(state, name + QStringLiteral("/engine"), ms, rows);
}

void runRaw(benchmark::State &state, const QString &name,
            const std::function<QByteArray(stats::StatisticsEngine &)> &makeSql, const QByteArray &from,
            const QByteArray &to)
{
    const benchset::Info info = benchset::standard();
    QByteArray sql;
    {
        db::Connection conn;
        conn.open(info.path, DatabasePassword());
        stats::StatisticsEngine engine(conn, info.userIds.first());
        sql = makeSql(engine);
    }
    sqlite3 *h = rawq::open(info.path);
    const QVariantList values{info.userIds.first(), from, to};
    std::vector<double> ms;
    int rows = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        rows = rawq::rows(h, sql.constData(), values);
        ms.push_back(rawq::msSince(t0));
    }
    sqlite3_close(h);
    report(state, name + QStringLiteral("/raw"), ms, rows);
}

void BM_CategorySummaryYear_Engine(benchmark::State &s)
{
    runEngine(s, QStringLiteral("category"),
              [](stats::StatisticsEngine &e) { return int(e.categorySummary(kYearFrom, kYearTo).size()); });
}
void BM_CategorySummaryYear_Raw(benchmark::State &s)
{
    runRaw(s, QStringLiteral("category"), [](stats::StatisticsEngine &) { return QByteArray(kCategorySql); },
           "2024-01-01", "2024-12-31");
}
void BM_DailySummaryYear_Engine(benchmark::State &s)
{
    runEngine(s, QStringLiteral("daily"),
              [](stats::StatisticsEngine &e) { return int(e.dailySummary(kYearFrom, kYearTo).rows.size()); });
}
void BM_DailySummaryYear_Raw(benchmark::State &s)
{
    runRaw(s, QStringLiteral("daily"), [](stats::StatisticsEngine &e) { return dailySql(e.banks()).toUtf8(); },
           "2024-01-01", "2024-12-31");
}
void BM_MonthlyTableTenYears_Engine(benchmark::State &s)
{
    runEngine(s, QStringLiteral("monthly"),
              [](stats::StatisticsEngine &e) { return int(e.monthlySummary(2015, 2024).rows.size()); });
}
void BM_MonthlyTableTenYears_Raw(benchmark::State &s)
{
    runRaw(s, QStringLiteral("monthly"),
           [](stats::StatisticsEngine &e) { return monthlySql(e.banks(QStringLiteral("project_name"))).toUtf8(); },
           "2015-01-01", "2024-12-31");
}

// ---------------------------------------------------------------- the windows

// The window's work is done when it is laid out and painted: the posted
// layout requests and updates are handled, which paints what changed, and
// what was given up for later deletion is deleted, as the event loop does.
void settle(QWidget *)
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <typename W> struct Shown {
    W window;
    Shown()
    {
        window.resize(1280, 900);
        window.show();
        settle(&window);
    }
    template <typename T> T *child(const char *name) { return window.template findChild<T *>(QLatin1String(name)); }
    void press(const char *key)
    {
        child<QAction>(key)->trigger();
        settle(&window);
    }
};

void runWindow(benchmark::State &state, const QWidget &window, const QString &key, const std::function<int()> &body)
{
    state.counters["width"] = window.width();
    state.counters["height"] = window.height();
    std::vector<double> ms;
    int rows = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        rows = body();
        ms.push_back(rawq::msSince(t0));
    }
    // A window that met an error shows a message instead of its figures.
    report(state, key, ms, ui::testing::shown().isEmpty() ? rows : 0);
}

void BM_DailySummaryYear_Window(benchmark::State &s)
{
    Shown<F_tj> w;
    w.child<QDateEdit>("DTp_from")->setDate(kYearFrom);
    w.child<QDateEdit>("DTP_to")->setDate(kYearTo);
    runWindow(s, w.window, QStringLiteral("daily/window"), [&] {
        w.press("kfind");
        return 1;
    });
}

void setYears(Shown<F_showpicdata> &w, int from, int to)
{
    w.child<QDateEdit>("DTP_from")->setDate(QDate(from, 1, 1));
    w.child<QDateEdit>("DTP_to")->setDate(QDate(to, 1, 1));
}

void BM_MonthlyTableTenYears_Window(benchmark::State &s)
{
    Shown<F_showpicdata> w;
    setYears(w, 2015, 2024);
    runWindow(s, w.window, QStringLiteral("monthly/window"), [&] {
        w.press("kfind");
        return 1;
    });
}

const char *const kKindButtons[] = {"Opt_1", "Option2", "Option3", "Option4"};
const char *const kKindNames[] = {"bar", "step", "line", "pie"};

// 刷新 with the pie chart chosen, on thirty years.
void BM_PieThirtyYears_Window(benchmark::State &s)
{
    Shown<F_showpicdata> w;
    setYears(w, 1995, 2024);
    w.child<QRadioButton>("Option4")->click();
    settle(&w.window);
    runWindow(s, w.window, QStringLiteral("pie30/window"), [&] {
        w.press("kfind");
        return 1;
    });
}

// A switch to the kind range(1) from the one before it, on range(0) years.
void BM_ChartKindSwitch_Window(benchmark::State &s)
{
    const int years = int(s.range(0));
    const int kind = int(s.range(1));
    Shown<F_showpicdata> w;
    setYears(w, 2025 - years, 2024);
    w.press("kfind");
    const int before = (kind + 3) % 4;
    std::vector<double> ms;
    for (auto _ : s) {
        s.PauseTiming();
        w.child<QRadioButton>(kKindButtons[before])->click();
        settle(&w.window);
        s.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        w.child<QRadioButton>(kKindButtons[kind])->click();
        settle(&w.window);
        ms.push_back(rawq::msSince(t0));
    }
    s.counters["width"] = w.window.width();
    s.counters["height"] = w.window.height();
    report(s, QStringLiteral("switch%1/%2/window").arg(years).arg(QLatin1String(kKindNames[kind])), ms, 1);
}

// ---------------------------------------------------------------- clearing

QString g_set;      // the standard set
QString g_clearDir; // where the clearing works on copies

// A fresh logged-in copy of the standard set, the handles of the last one
// closed first.
QString freshCopy()
{
    const QString path = g_clearDir + QStringLiteral("/books.dll");
    db::pool::closeFile(path);
    QFile::remove(path);
    return rawq::logInToCopy(g_set, g_clearDir, 2);
}

void BM_ClearUserEntries_Program(benchmark::State &s)
{
    std::vector<double> ms;
    bool ok = true;
    for (auto _ : s) {
        s.PauseTiming();
        freshCopy();
        s.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        QString error;
        ok = ClearUserEntries(QStringLiteral("2"), &error) && ok;
        ms.push_back(rawq::msSince(t0));
    }
    report(s, QStringLiteral("clear/program"), ms, ok ? 1 : 0);
}

void BM_ClearUserEntries_RawWithoutSums(benchmark::State &s)
{
    std::vector<double> ms;
    int rows = 0;
    for (auto _ : s) {
        s.PauseTiming();
        const QString path = freshCopy();
        sqlite3 *h = rawq::open(path);
        for (const char *t : {"insert", "delete", "update"})
            sqlite3_exec(h, QStringLiteral("DROP TRIGGER inandout_month_sums_%1;").arg(QLatin1String(t)).toUtf8(),
                         nullptr, nullptr, nullptr);
        s.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        sqlite3_exec(h, "BEGIN; DELETE FROM inandout WHERE userid=2; UPDATE qcjz SET jcje=qcje WHERE userid=2; COMMIT;",
                     nullptr, nullptr, nullptr);
        rows = sqlite3_total_changes(h);
        ms.push_back(rawq::msSince(t0));
        sqlite3_close(h);
    }
    const QString program = QStringLiteral("clear/program");
    report(s, QStringLiteral("clear/raw"), ms, rows);
    if (g_medians.count(program))
        s.counters["ratio"] = g_medians[program] / rawq::median(ms);
}

BENCHMARK(BM_CategorySummaryYear_Engine)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CategorySummaryYear_Raw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DailySummaryYear_Engine)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DailySummaryYear_Raw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MonthlyTableTenYears_Engine)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MonthlyTableTenYears_Raw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DailySummaryYear_Window)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_MonthlyTableTenYears_Window)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_PieThirtyYears_Window)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_ChartKindSwitch_Window)
    ->ArgsProduct({{10, 30}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);
BENCHMARK(BM_ClearUserEntries_Program)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ClearUserEntries_RawWithoutSums)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Made (or found) before anything is timed.
    const benchset::Info info = benchset::standard(true);
    benchmark::Initialize(&argc, argv);
    // The windows read the logged-in user's books in a copy of the set.
    QTemporaryDir dir;
    if (rawq::logInToCopy(info.path, dir.path(), info.userIds.first()).isEmpty())
        return 1;
    QTemporaryDir clearDir;
    g_set = info.path;
    g_clearDir = clearDir.path();
    // A message box would wait for an answer; it is recorded instead.
    ui::testing::startRecording();
    // The daily summary reads on the shared connection.
    if (!ReopenSharedConnection())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
