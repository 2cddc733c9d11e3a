// The record list of a category and the ten-year monthly sums, as plain SQL on
// a keyed raw handle, on the standard 100,000-entry set with the added indexes
// and on a copy without them (and without planner statistics, as an older
// set is). Each variant reports its median; the variant without indexes
// runs second and reports how many times slower it is (ratio).

#include "BenchSet.h"
#include "RawQuery.h"

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <QString>
#include <chrono>
#include <map>
#include <vector>

namespace {

// A category's records over the ten years (the entries posted to its
// sub-categories), with the names of their parent and leaf category.
const char *kCategoryList =
    "select a.num,a.cw_date,a.inorout,b.project_name,c.project_name,a.je,a.bz,a.glyh,a.glyh_dir,a.subid "
    "from (inandout a inner join project_IDtable b on a.parentid=b.sub_id and a.userid=b.userid) "
    "inner join project_IDtable c on a.subid=c.sub_id and a.userid=c.userid "
    "where a.userid=? and a.parentid=(select min(parentid) from project_IDtable where userid=? and project_name "
    "like ?) order by a.cw_date,a.num";

// Every expense of the ten years, listed the same way (a third of the user's
// entries: far more rows than a category holds).
const char *kKindList =
    "select a.num,a.cw_date,a.inorout,b.project_name,c.project_name,a.je,a.bz,a.glyh,a.glyh_dir,a.subid "
    "from (inandout a inner join project_IDtable b on a.parentid=b.sub_id and a.userid=b.userid) "
    "inner join project_IDtable c on a.subid=c.sub_id and a.userid=c.userid "
    "where a.userid=? and a.inorout=? and a.glJLID is null and a.cw_date>=? and a.cw_date<=? "
    "order by a.cw_date,a.num";

// Income and expense per month over the ten years.
const char *kMonthlySums =
    "select substr(cw_date,1,7),inorout,sum(je) from inandout "
    "where userid=? and cw_date>=? and cw_date<=? and glJLID is null and inorout in(?,?) "
    "group by substr(cw_date,1,7),inorout";

struct Query {
    const char *sql;
    bool userTwice = false;        // the user id is bound first and second
    std::vector<QByteArray> texts; // bound after the user id
};

std::map<QString, double> g_medians;

// The values bound to the query's parameters for user.
QVariantList bindings(const Query &q, int user)
{
    QVariantList values{user};
    if (q.userTwice)
        values << user;
    for (const QByteArray &t : q.texts)
        values << t;
    return values;
}

void measure(benchmark::State &state, const QString &name, const Query &q, bool withIndexes)
{
    const benchset::Info info = benchset::standard(withIndexes);
    sqlite3 *h = rawq::open(info.path);
    const QVariantList values = bindings(q, info.userIds.first());
    std::vector<double> ms;
    int rows = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        rows = rawq::rows(h, q.sql, values);
        ms.push_back(rawq::msSince(t0));
    }
    sqlite3_close(h);
    if (rows <= 0) {
        state.SkipWithError("the query returned no rows");
        return;
    }
    const double m = rawq::median(ms);
    state.counters["median_ms"] = m;
    state.counters["rows"] = rows;
    const QString key = name + (withIndexes ? QStringLiteral("/with") : QStringLiteral("/without"));
    g_medians[key] = m;
    if (!withIndexes && g_medians.count(name + QStringLiteral("/with")))
        state.counters["ratio"] = m / g_medians[name + QStringLiteral("/with")];
}

// The category is the parent of the user's first six-level expense leaves.
const Query &categoryList()
{
    static const Query q{kCategoryList, true, {QByteArray("支出细目%")}};
    return q;
}

const Query &kindList()
{
    static const Query q{kKindList, false, {QByteArray("支出"), QByteArray("2015-01-01"), QByteArray("2024-12-31")}};
    return q;
}

const Query &monthlySums()
{
    static const Query q{kMonthlySums, false,
                         {QByteArray("2015-01-01"), QByteArray("2024-12-31"), QByteArray("收入"), QByteArray("支出")}};
    return q;
}

void BM_CategoryList_WithIndexes(benchmark::State &s) { measure(s, QStringLiteral("list"), categoryList(), true); }
void BM_CategoryList_WithoutIndexes(benchmark::State &s) { measure(s, QStringLiteral("list"), categoryList(), false); }
void BM_KindList_WithIndexes(benchmark::State &s) { measure(s, QStringLiteral("kind"), kindList(), true); }
void BM_KindList_WithoutIndexes(benchmark::State &s) { measure(s, QStringLiteral("kind"), kindList(), false); }
void BM_MonthlySums_WithIndexes(benchmark::State &s) { measure(s, QStringLiteral("sums"), monthlySums(), true); }
void BM_MonthlySums_WithoutIndexes(benchmark::State &s) { measure(s, QStringLiteral("sums"), monthlySums(), false); }

BENCHMARK(BM_CategoryList_WithIndexes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CategoryList_WithoutIndexes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_KindList_WithIndexes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_KindList_WithoutIndexes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MonthlySums_WithIndexes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MonthlySums_WithoutIndexes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    // Made (or found) before anything is timed.
    benchset::standard(true);
    benchset::standard(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
