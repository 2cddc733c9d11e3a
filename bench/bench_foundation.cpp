// Costs of the database layer on one account set: opening through the pool
// against a fresh keyed open, drawing an id, and one posting-sized
// transaction through the layer against the same statements sent raw.
#include "TestSupport.h"

#include "platform/db/Database.h"
#include "startup/Connections.h"
#include "startup/DatabasePassword.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

namespace {

// A function-local static creates one temporary program folder on the first call and shares it
// with every benchmark in the run. Benchmarks that use OpenConnection or NextTableId call
// fixture() only so that the folder exists before they time anything.
TempProgramFolder &fixture()
{
    static TempProgramFolder f;
    return f;
}

void BM_OpenPooled(benchmark::State &state)
{
    // The scoped warm-up open pays the first-open cost outside the loop, so each iteration times a
    // repeat open of the same path.
    const QString path = fixture().accountSetPath();
    { db::Connection warm; warm.open(path, DatabasePassword()); }
    for (auto _ : state) {
        db::Connection c;
        c.open(path, DatabasePassword());
        benchmark::DoNotOptimize(c.raw());
    }
}
BENCHMARK(BM_OpenPooled)->Unit(benchmark::kMicrosecond);

// Baseline for BM_OpenPooled: every iteration opens a new keyed handle and closes it, so nothing
// is reused between iterations.
void BM_OpenKeyedFresh(benchmark::State &state)
{
    const QString path = fixture().accountSetPath();
    for (auto _ : state) {
        sqlite3 *h = db::openRawHandle(path, DatabasePassword());
        benchmark::DoNotOptimize(h);
        sqlite3_close(h);
    }
}
BENCHMARK(BM_OpenKeyedFresh)->Unit(benchmark::kMicrosecond);

void BM_NextTableId(benchmark::State &state)
{
    fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(NextTableId(QStringLiteral("inandout")));
}
BENCHMARK(BM_NextTableId)->Unit(benchmark::kMicrosecond);

// One posting: insert an entry, then take 12.5 from one qcjz row and add it to another, all in one
// transaction. num starts at 1000000 and is pre-incremented, so the inserts get 1000001, 1000002
// and so on. The raw benchmark starts at 5000000, which keeps the two runs from producing the same
// num in the shared folder.
void BM_PostingTransactionLayer(benchmark::State &state)
{
    fixture();
    int num = 1000000;
    for (auto _ : state) {
        ConnectionPtr c = OpenConnection();
        c->beginTrans();
        c->execute(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid,glyh,glyh_dir) "
                                  "values(?,?,?,?,?,?,?,?,?,?)"),
                   {++num, QStringLiteral("2026-12-14"), QStringLiteral("支出"), 7, 120, 12.5, QStringLiteral("午饭"), 1,
                    QString(), QString()});
        c->execute(QStringLiteral("update qcjz set jcje=jcje-(?) where id=? and userid=?"), {12.5, 0, 1});
        c->execute(QStringLiteral("update qcjz set jcje=jcje+(?) where project=? and userid=?"),
                   {12.5, QStringLiteral("投资"), 1});
        c->commitTrans();
    }
}
BENCHMARK(BM_PostingTransactionLayer)->Unit(benchmark::kMicrosecond);

// Prepares the statement, binds it through the callback and steps it once. Anything other than
// SQLITE_DONE aborts the process, so a failed write stops the run instead of being timed. The
// statement is finalized on each call, so every iteration prepares it fresh.
void step(sqlite3 *h, const char *sql, const std::function<void(sqlite3_stmt *)> &bind)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    bind(st);
    if (sqlite3_step(st) != SQLITE_DONE)
        std::abort();
    sqlite3_finalize(st);
}

void BM_PostingTransactionRaw(benchmark::State &state)
{
    sqlite3 *h = db::openRawHandle(fixture().accountSetPath(), DatabasePassword());
    // Waits up to 5000 ms on a lock held by another connection instead of failing at once with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(h, 5000);
    int num = 5000000;
    // The texts are converted to UTF-8 once, outside the loop. SQLITE_STATIC is sound here because
    // these byte arrays outlive every statement that binds them.
    const QByteArray day = "2026-12-14", kind = QStringLiteral("支出").toUtf8(), remark = QStringLiteral("午饭").toUtf8(),
                     invest = QStringLiteral("投资").toUtf8();
    for (auto _ : state) {
        // IMMEDIATE takes the write lock when the transaction begins, before the first statement.
        sqlite3_exec(h, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
        step(h,
             "insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid,glyh,glyh_dir) "
             "values(?,?,?,?,?,?,?,?,?,?)",
             [&](sqlite3_stmt *st) {
                 sqlite3_bind_int(st, 1, ++num);
                 sqlite3_bind_text(st, 2, day.constData(), day.size(), SQLITE_STATIC);
                 sqlite3_bind_text(st, 3, kind.constData(), kind.size(), SQLITE_STATIC);
                 sqlite3_bind_int(st, 4, 7);
                 sqlite3_bind_int(st, 5, 120);
                 sqlite3_bind_double(st, 6, 12.5);
                 sqlite3_bind_text(st, 7, remark.constData(), remark.size(), SQLITE_STATIC);
                 sqlite3_bind_int(st, 8, 1);
                 sqlite3_bind_text(st, 9, "", 0, SQLITE_STATIC);
                 sqlite3_bind_text(st, 10, "", 0, SQLITE_STATIC);
             });
        step(h, "update qcjz set jcje=jcje-(?) where id=? and userid=?", [](sqlite3_stmt *st) {
            sqlite3_bind_double(st, 1, 12.5);
            sqlite3_bind_int(st, 2, 0);
            sqlite3_bind_int(st, 3, 1);
        });
        step(h, "update qcjz set jcje=jcje+(?) where project=? and userid=?", [&](sqlite3_stmt *st) {
            sqlite3_bind_double(st, 1, 12.5);
            sqlite3_bind_text(st, 2, invest.constData(), invest.size(), SQLITE_STATIC);
            sqlite3_bind_int(st, 3, 1);
        });
        sqlite3_exec(h, "COMMIT;", nullptr, nullptr, nullptr);
    }
    sqlite3_close(h);
}
BENCHMARK(BM_PostingTransactionRaw)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // QCoreApplication is enough because nothing here creates widgets.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
