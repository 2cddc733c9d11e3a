// Posting 10,000 entries, half of them linked to a bank, through the posting
// engine and as the same statements sent straight to SQLCipher on a keyed raw
// handle. Each posting is timed on its own; the counters give the median per
// posting (all, unlinked, linked).

#include "../tests/posting/PostingFixture.h"
#include "RawQuery.h"
#include "TestSupport.h"
#include "posting/PostingEngine.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <chrono>
#include <vector>

namespace {

constexpr int kPostings = 10000;

struct Setup {
    QString path;
    fixture::Books books;
};

Setup makeBooks(TempProgramFolder &folder, const QString &name)
{
    Setup s;
    s.path = folder.makeAccountSet(name);
    fixture::Builder b(s.path);
    b.addUser(2, QStringLiteral("甲"));
    s.books = b.addBooks(2, QStringLiteral("U"));
    return s;
}

void report(benchmark::State &state, const std::vector<double> &unlinked, const std::vector<double> &linked)
{
    std::vector<double> all = unlinked;
    all.insert(all.end(), linked.begin(), linked.end());
    state.counters["median_us"] = rawq::median(all);
    state.counters["median_unlinked_us"] = rawq::median(unlinked);
    state.counters["median_linked_us"] = rawq::median(linked);
}

TempProgramFolder *g_folder = nullptr;

void BM_EnginePosting(benchmark::State &state)
{
    const Setup s = makeBooks(*g_folder, QStringLiteral("data/engine%1.dll").arg(state.range(0)));
    AccountSetPath = s.path;
    AccountSetConnectionString = BuildConnectionString(s.path, DatabasePassword());
    posting::PostingEngine engine(QStringLiteral("2"));
    engine.setReopenSharedConnection(state.range(0) != 0);
    const fixture::Node income = s.books.leaves.value(QStringLiteral("income"));
    const fixture::Node expense = s.books.leaves.value(QStringLiteral("expense"));
    std::vector<double> unlinked, linked;
    int i = 0;
    for (auto _ : state) {
        const bool link = i++ % 2;
        const posting::NewEntry e = link ? fixture::entryFor(expense, QStringLiteral("12.5"), &s.books.banks[1])
                                         : fixture::entryFor(income, QStringLiteral("50"));
        const auto t0 = std::chrono::steady_clock::now();
        const posting::Outcome o = engine.AddEntry(e, fixture::yes);
        const auto t1 = std::chrono::steady_clock::now();
        if (o.status != posting::Status::Ok) {
            state.SkipWithError("posting failed");
            break;
        }
        (link ? linked : unlinked).push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    report(state, unlinked, linked);
    SharedConnection.reset();
    db::pool::closeFile(s.path);
}

// The same statements, bound the same way, on a raw handle.
class Raw {
public:
    explicit Raw(sqlite3 *h) : m_h(h) {}
    void exec(const char *sql)
    {
        if (sqlite3_exec(m_h, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_h));
    }
    // Prepares, binds (integers, doubles, texts) and steps one statement;
    // returns the first column of the first row when there is one.
    template <typename... Args>
    sqlite3_int64 run(const char *sql, Args... args)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_h, sql, -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_h));
        int idx = 0;
        (bind(st, ++idx, args), ...);
        sqlite3_int64 first = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            first = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_h));
        return first;
    }

private:
    static void bind(sqlite3_stmt *st, int i, sqlite3_int64 v) { sqlite3_bind_int64(st, i, v); }
    static void bind(sqlite3_stmt *st, int i, int v) { sqlite3_bind_int64(st, i, v); }
    static void bind(sqlite3_stmt *st, int i, double v) { sqlite3_bind_double(st, i, v); }
    static void bind(sqlite3_stmt *st, int i, const QByteArray &v)
    {
        sqlite3_bind_text(st, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    sqlite3 *m_h;
};

void BM_RawPosting(benchmark::State &state)
{
    const Setup s = makeBooks(*g_folder, QStringLiteral("data/raw.dll"));
    db::pool::closeFile(s.path);
    sqlite3 *h = db::openRawHandle(s.path, DatabasePassword());
    Raw raw(h);
    const fixture::Node income = s.books.leaves.value(QStringLiteral("income"));
    const fixture::Node expense = s.books.leaves.value(QStringLiteral("expense"));
    const fixture::Bank &bank = s.books.banks[1];
    const QByteArray counter = "inandout", day = "2024-03-15", remark = QStringLiteral("备注").toUtf8(),
                     empty = "", minus = "-", bankName = bank.name.toUtf8(), bankKind = QStringLiteral("银行存款").toUtf8(),
                     incomeKind = income.kind.toUtf8(), expenseKind = expense.kind.toUtf8(),
                     word = QStringLiteral("取款").toUtf8(),
                     systemRemark = QStringLiteral("出自支出科目【餐饮】").toUtf8();
    const sqlite3_int64 user = 2;
    std::vector<double> unlinked, linked;
    int i = 0;
    for (auto _ : state) {
        const bool link = i++ % 2;
        const auto t0 = std::chrono::steady_clock::now();
        const int count = link ? 2 : 1;
        raw.exec("BEGIN IMMEDIATE;");
        raw.run("update aid set maxid=maxid+? where tablename=?", count, counter);
        const sqlite3_int64 top = raw.run("select max(maxid) from Aid where tablename=?", counter);
        raw.exec("COMMIT;");
        const sqlite3_int64 num = top - count + 1;
        raw.exec("BEGIN IMMEDIATE;");
        if (!link) {
            const double amount = 50;
            raw.run("insert into InAndOut(num,cw_date,inorout,parentid,subid,je,bz,userid,glyh,glyh_dir) "
                    "values(?,?,?,?,?,?,?,?,?,?)",
                    num, day, incomeKind, sqlite3_int64(income.parentId), sqlite3_int64(income.id), amount, remark,
                    user, empty, empty);
            raw.run("update qcjz set jcje=jcje+(?) where id=0 and userId=?", amount, user);
        } else {
            const double amount = 12.5;
            raw.run("insert into InAndOut(num,cw_date,inorout,parentid,subid,je,bz,userid,glyh,glyh_dir) "
                    "values(?,?,?,?,?,?,?,?,?,?)",
                    num, day, expenseKind, sqlite3_int64(expense.parentId), sqlite3_int64(expense.id), amount,
                    remark, user, bankName, minus);
            raw.run("update qcjz set jcje=jcje+(?) where id=? and userId=?", -amount, sqlite3_int64(bank.id), user);
            const sqlite3_int64 child = raw.run(
                "select sub_id from project_IDtable where parentid=? and project_name=?", sqlite3_int64(bank.id), word);
            raw.run("insert into InAndOut(num,cw_date,inorout,parentid,subid,je,bz,userid,systembz,ifvisible,glJLID) "
                    "values(?,?,?,?,?,?,?,?,?,0,?)",
                    num + 1, day, bankKind, sqlite3_int64(bank.id), child, amount, remark, user, systemRemark, num);
        }
        raw.exec("COMMIT;");
        const auto t1 = std::chrono::steady_clock::now();
        (link ? linked : unlinked).push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    report(state, unlinked, linked);
    sqlite3_close(h);
}

} // namespace

// Argument 1: the engine reopens the shared connection around each save, as
// the bookkeeping window has it; 0: without.
BENCHMARK(BM_EnginePosting)->Arg(1)->Arg(0)->Iterations(kPostings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawPosting)->Iterations(kPostings)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TempProgramFolder folder;
    g_folder = &folder;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_folder = nullptr;
    return 0;
}
