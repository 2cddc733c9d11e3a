// The engine's quick check of the 100,000-entry account set, as start-up runs
// it on the default set: a handle whose page cache is cold (the program has
// just started), the file in the system's cache. It decides whether start-up
// may check the set before the login window shows (under 0.3 s) or must
// leave the check to the background.
#include "BenchSet.h"
#include "RawQuery.h"

#include "platform/db/Database.h"
#include "startup/AccountSet.h"
#include "startup/DatabasePassword.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

std::map<std::string, double> g_medians;

// The check alone, on a handle opened afresh (its key derivation not timed).
void BM_QuickCheckColdHandle(benchmark::State &state)
{
    const benchset::Info set = benchset::standard();
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        db::pool::closeFile(set.path);
        db::Connection c;
        c.open(set.path, DatabasePassword());
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const db::Recordset rs = c.query(QStringLiteral("PRAGMA quick_check"));
        ms.push_back(rawq::msSince(t0));
        if (rs.value(0, 0).toString() != QLatin1String("ok"))
            state.SkipWithError("the benchmark set fails its check");
    }
    g_medians["check"] = rawq::median(ms);
    state.counters["median_ms"] = g_medians["check"];
}
BENCHMARK(BM_QuickCheckColdHandle)->Unit(benchmark::kMillisecond)->Iterations(15);

// What start-up adds: the start-up check through the program's own call,
// including the open of a fresh keyed handle (the pool was emptied).
void BM_StartupCheckWithOpen(benchmark::State &state)
{
    const benchset::Info set = benchset::standard();
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        db::pool::closeFile(set.path);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const QString damage = QuickCheckAccountSet(set.path, DatabasePassword());
        ms.push_back(rawq::msSince(t0));
        if (!damage.isEmpty())
            state.SkipWithError("the benchmark set fails its check");
    }
    state.counters["median_ms"] = rawq::median(ms);
    state.counters["vs_check_alone"] = g_medians["check"] > 0 ? rawq::median(ms) / g_medians["check"] : 0;
}
BENCHMARK(BM_StartupCheckWithOpen)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
