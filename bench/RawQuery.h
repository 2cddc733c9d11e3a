#pragma once
// Helpers the benchmark programs share: statements stepped raw through the
// SQLCipher C API on a keyed handle, medians of timings, the peak resident
// memory of the process, and a logged-in copy of an account set.

#include <QString>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rawq {

// A raw SQLCipher handle on the account set at path, keyed with the
// account sets' password. Close it with sqlite3_close.
sqlite3 *open(const QString &path);

// Binds values to ?1, ?2, ...: a QString or a QByteArray as UTF-8 text, a
// double as a real, anything else as a 64-bit integer. The texts are kept in
// keep, which must outlive the statement's steps.
void bind(sqlite3_stmt *st, const QVariantList &values, std::vector<QByteArray> &keep);

// Prepares sql, binds values and steps every row, reading every column.
// Returns the number of rows, or -1 when the statement does not prepare.
int rows(sqlite3 *h, const char *sql, const QVariantList &values);

// As rows(), but stops after the first 100 rows and those on the same date
// (column 1) as the hundredth: the newest 100 with their ties, when the
// statement is ordered by date.
int top100(sqlite3 *h, const char *sql, const QVariantList &values);

// The median of the timings (0 when there are none).
double median(std::vector<double> v);

// Milliseconds since t0.
double msSince(std::chrono::steady_clock::time_point t0);

// Times body per iteration; keeps the median under name in medians, reports
// it (median_ms), the rows body last returned (rows) and the ratio to the
// median kept under base (when given and measured already).
void timed(benchmark::State &state, std::map<std::string, double> &medians, const std::string &name,
           const std::string &base, const std::function<int()> &body);

// One of the bodies that interleaved() takes turns with: a name, what it
// times (returning the rows it read), and what it needs done before, untimed.
struct Turn {
    std::string name;
    std::function<int()> body;
    std::function<void()> prepare = {};
};

// Times the bodies in turn, one after the other in every iteration, so that
// a slow spell of the machine weighs on all of them alike; keeps each one's
// median under its name in medians and reports it (<name>_ms), the rows the
// first body last returned (rows), and the ratio of each later body's median
// to the first one's (<name>_ratio).
void interleaved(benchmark::State &state, std::map<std::string, double> &medians, const std::vector<Turn> &turns);

// A line of /proc/self/status, in kB (VmRSS:, VmHWM: ...); 0 when missing.
long statusKb(const char *key);

// Starts a new peak of resident memory at the present size.
void resetPeak();

// Gives freed heap back to the system, then starts a new peak at the present
// resident size and returns that size (kB).
long startPeak();

// How far the peak resident memory rose above before (kB, from startPeak), in MB.
double peakMbAbove(long before);

// One iteration's run of body: prepare is called and a new peak started
// with the timing paused; returns the seconds body took and raises peakMb to
// the memory body added at its peak (MB).
double runWithPeak(benchmark::State &state, const std::function<void()> &prepare, const std::function<void()> &body,
                   double &peakMb);

// Makes dir the program folder, copies the account set at set there as
// books.dll, writable, and logs user in to the copy as "bench". Returns the
// copy's path; empty when the set could not be copied.
QString logInToCopy(const QString &set, const QString &dir, int user);

} // namespace rawq
