// The combined query's database work on the standard 100,000-entry, two-user
// set over ten years: the query source and the field source (the newest 100
// of the user, ties included), the first field's value list, and the final
// statement narrowed by 收入或支出 等于 支出, 并且 金额 大于 100, 或者 备注 包含
// 午饭; then the same for conditions that match nothing, which read every
// entry of the user. Each is timed through our code and as the same
// statements and values sent raw to SQLCipher on a keyed handle; every
// benchmark reports its median (median_ms) and ours the ratio to raw.

#include "../tests/statistics/CombinedQueryFixture.h"
#include "BenchSet.h"
#include "RawQuery.h"
#include "statistics/CombinedQueryEngine.h"

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <QApplication>

#include <functional>
#include <map>
#include <vector>

namespace {

using namespace qvsystem_cmmseach;

QString g_path;
const int g_user = 2;
std::map<std::string, double> g_medians;

void timed(benchmark::State &state, const std::string &name, const std::string &base, const std::function<int()> &body)
{
    rawq::timed(state, g_medians, name, base, body);
}

// ---------------------------------------------------------------- raw

const char *kFrom = " from inandout as a ,project_idtable as b ,project_idtable as  c "
                    "where a.subid=b.sub_id and a.parentid=c.sub_id and b.userid=? and c.userid=? and a.userId=? "
                    " and (a.ifvisible is null or a.ifvisible=1)  and (a.ifcomputer is null or a.ifcomputer=1) ";
const char *kSourceList =
    "select a.num,a.cw_date,a.inorout,c.project_name,b.project_name,a.je,a.bz,a.glyh,a.glyh_dir,a.userid,a.subid";
const char *kFieldList = "select a.num as 编号,a.cw_date as 记录日期,a.inorout as 收入或支出,c.project_name as 父科目,"
                         "b.project_name as 子科目,a.je as 金额,a.bz as 备注,a.glyh as 关联银行,a.glyh_dir as 关联方向,"
                         "a.userid,a.subid";

// Steps the statement: the first 100 rows and those on the day of the
// hundredth (column 1), every column read.
int rawNewest(sqlite3 *h, const std::string &sql, const QVariantList &values)
{
    return rawq::top100(h, sql.c_str(), values);
}

// Both statements, then the final one with its conditions; connector joins
// the remark's condition. Returns the final statement's rows.
int rawQuery(sqlite3 *h, const char *connector, const QString &remark)
{
    const std::string order = " order by a.cw_date desc";
    const QVariantList users{g_user, g_user, g_user};
    benchmark::DoNotOptimize(rawNewest(h, std::string(kSourceList) + kFrom + order, users));
    benchmark::DoNotOptimize(rawNewest(h, std::string(kFieldList) + kFrom + order, users));
    const std::string where =
        std::string(" and ((a.inorout = ?) and (a.je > ?) ") + connector + " (a.bz like ? escape '\\')) ";
    QVariantList values = users;
    values.push_back(QStringLiteral("支出"));
    values.push_back(100.0);
    values.push_back(QStringLiteral("%") + remark + QStringLiteral("%"));
    return rawNewest(h, std::string(kFieldList) + kFrom + where + order, values);
}

// ---------------------------------------------------------------- ours

// What QueryByConditions has the database do: both statements, the first
// field's values and the final statement.
int ours(db::Connection &c, Connector last, const QString &remark)
{
    const QueryRowSet source = fixture::querySource(c, g_user);
    const QueryRowSet fields = fixture::fieldSource(c, g_user);
    CombinedQueryEngine e;
    e.load(source, fields);
    benchmark::DoNotOptimize(e.valuesOf(e.offeredFields().value(0)));
    e.addCondition(QStringLiteral("收入或支出"), QStringLiteral("等于"), QStringLiteral("支出"), Connector::None);
    e.addCondition(QStringLiteral("金额"), QStringLiteral("大于"), QStringLiteral("100"), Connector::And);
    e.addCondition(QStringLiteral("备注"), QStringLiteral("包含"), remark, last);
    const std::optional<Statement> st = e.statement();
    const std::optional<QueryRowSet> result = OpenReadOnlyRecordset(st->sql, st->params, &c);
    return result ? result->rows.RecordCount() : -1;
}

void BM_Raw_CombinedQuery(benchmark::State &s)
{
    sqlite3 *h = rawq::open(g_path);
    timed(s, "raw", std::string(), [&] { return rawQuery(h, "or", QStringLiteral("午饭")); });
    sqlite3_close(h);
}
void BM_Ours_CombinedQuery(benchmark::State &s)
{
    db::Connection c;
    c.open(g_path, DatabasePassword());
    timed(s, "ours", "raw", [&] { return ours(c, Connector::Or, QStringLiteral("午饭")); });
}
void BM_Raw_CombinedQueryNoMatch(benchmark::State &s)
{
    sqlite3 *h = rawq::open(g_path);
    timed(s, "raw_none", std::string(), [&] { return rawQuery(h, "and", QStringLiteral("没有这样的备注")); });
    sqlite3_close(h);
}
void BM_Ours_CombinedQueryNoMatch(benchmark::State &s)
{
    db::Connection c;
    c.open(g_path, DatabasePassword());
    timed(s, "ours_none", "raw_none", [&] { return ours(c, Connector::And, QStringLiteral("没有这样的备注")); });
}

BENCHMARK(BM_Raw_CombinedQuery)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Ours_CombinedQuery)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Raw_CombinedQueryNoMatch)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_Ours_CombinedQueryNoMatch)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ui::testing::startRecording();
    g_path = benchset::standard(true).path;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
