/*
 * Runs statements straight through the SQLCipher C API for benchmark baselines and gathers
 * measurements around them. Statements are prepared, bound and stepped with every column read.
 * Timings are reduced to medians kept in a caller's map, so a later benchmark can report its ratio
 * to an earlier one. Peak resident memory is read and reset through /proc/self, and logInToCopy
 * points the login state at a writable copy of a set.
 */
#include "RawQuery.h"

#include "platform/db/Database.h"
#include "platform/profile/ProgramFolder.h"
#include "startup/AccountSet.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>

#include <malloc.h>

#include <algorithm>
#include <fstream>

namespace rawq {

sqlite3 *open(const QString &path) { return db::openRawHandle(path, DatabasePassword()); }

void bind(sqlite3_stmt *st, const QVariantList &values, std::vector<QByteArray> &keep)
{
    // SQLITE_STATIC binds without copying, so each text's bytes must stay alive in keep until the
    // statement is finalized.
    keep.reserve(keep.size() + values.size());
    int i = 1;
    for (const QVariant &v : values) {
        const int type = v.typeId();
        if (type == QMetaType::QString || type == QMetaType::QByteArray) {
            keep.push_back(type == QMetaType::QString ? v.toString().toUtf8() : v.toByteArray());
            sqlite3_bind_text(st, i, keep.back().constData(), int(keep.back().size()), SQLITE_STATIC);
        } else if (type == QMetaType::Double) {
            sqlite3_bind_double(st, i, v.toDouble());
        } else {
            // Null, bool and invalid values also take this branch; an invalid QVariant binds as 0,
            // not NULL.
            sqlite3_bind_int64(st, i, v.toLongLong());
        }
        ++i;
    }
}

namespace {

// Steps st until done or, with limit, past the ties of the hundredth row's
// date; reads every column of every row taken. Finalizes st.
int step(sqlite3_stmt *st, bool limit)
{
    int rows = 0;
    QByteArray last;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (limit) {
            // Column 1 is taken as the row's date and compared as bytes.
            const QByteArray day(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            // After 100 rows, the first row whose date differs from the hundredth's stops the
            // loop. If rows 100..103 share the hundredth's date, 103 rows are counted.
            if (rows >= 100 && day != last)
                break;
            if (rows == 99)
                last = day;
        }
        // Converting every cell makes reading it part of the timing, and DoNotOptimize keeps the
        // result from being discarded.
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

int run(sqlite3 *h, const char *sql, const QVariantList &values, bool limit)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK)
        return -1;
    // keep outlives step(), which finalizes st, as the static text bindings require.
    std::vector<QByteArray> keep;
    bind(st, values, keep);
    return step(st, limit);
}

} // namespace

int rows(sqlite3 *h, const char *sql, const QVariantList &values) { return run(h, sql, values, false); }

int top100(sqlite3 *h, const char *sql, const QVariantList &values) { return run(h, sql, values, true); }

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    // Works on the copy. With an even count it returns the upper middle: {1,2,3,4} gives 3.
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

double msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void timed(benchmark::State &state, std::map<std::string, double> &medians, const std::string &name,
           const std::string &base, const std::function<int()> &body)
{
    std::vector<double> ms;
    int rows = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        rows = body();
        ms.push_back(msSince(t0));
    }
    const double m = median(ms);
    medians[name] = m;
    state.counters["median_ms"] = m;
    state.counters["rows"] = rows;
    // A ratio appears only when the base benchmark has already run in this process.
    if (!base.empty() && medians.count(base))
        state.counters["ratio"] = m / medians[base];
}

void interleaved(benchmark::State &state, std::map<std::string, double> &medians, const std::vector<Turn> &turns)
{
    std::vector<std::vector<double>> ms(turns.size());
    int rows = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < turns.size(); ++i) {
            // prepare runs untimed, both for Google Benchmark's clock and for ms.
            if (turns[i].prepare) {
                state.PauseTiming();
                turns[i].prepare();
                state.ResumeTiming();
            }
            const auto t0 = std::chrono::steady_clock::now();
            const int n = turns[i].body();
            ms[i].push_back(msSince(t0));
            if (i == 0)
                rows = n;
        }
    }
    for (size_t i = 0; i < turns.size(); ++i) {
        const double m = median(ms[i]);
        medians[turns[i].name] = m;
        state.counters[turns[i].name + "_ms"] = m;
        // The ratio is skipped when the first body's median is 0, to avoid dividing by zero.
        if (i > 0 && medians[turns[0].name] > 0)
            state.counters[turns[i].name + "_ratio"] = m / medians[turns[0].name];
    }
    state.counters["rows"] = rows;
}

long statusKb(const char *key)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::string k = key;
    while (std::getline(f, line))
        if (line.compare(0, k.size(), k) == 0)
            return std::stol(line.substr(k.size() + 1));
    return 0;
}

// Writing 5 to clear_refs makes the kernel restart VmHWM from the current resident size.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

long startPeak()
{
    // Freed heap is returned first, so memory freed earlier does not count toward the new
    // baseline.
    malloc_trim(0);
    const long before = statusKb("VmRSS:");
    resetPeak();
    return before;
}

double peakMbAbove(long before) { return (statusKb("VmHWM:") - before) / 1024.0; }

double runWithPeak(benchmark::State &state, const std::function<void()> &prepare, const std::function<void()> &body,
                   double &peakMb)
{
    state.PauseTiming();
    prepare();
    const long before = startPeak();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    body();
    const auto t1 = std::chrono::steady_clock::now();
    state.PauseTiming();
    // Taken with timing paused and only ever raised, so peakMb ends as the largest peak over all
    // iterations.
    peakMb = std::max(peakMb, peakMbAbove(before));
    state.ResumeTiming();
    return std::chrono::duration<double>(t1 - t0).count();
}

QString logInToCopy(const QString &set, const QString &dir, int user)
{
    profile::setProgramFolder(dir);
    const QString path = dir + QStringLiteral("/books.dll");
    // QFile::copy fails when path exists. The program folder has then already changed, but the
    // login state has not.
    if (!QFile::copy(set, path))
        return QString();
    // The copy keeps the source's permissions; this makes it writable by its owner.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    AccountSetPath = path;
    AccountSetConnectionString = BuildConnectionString(path, DatabasePassword());
    CurrentUserId = QString::number(user);
    CurrentUserName = QStringLiteral("bench");
    return path;
}

} // namespace rawq
