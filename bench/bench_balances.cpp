// The balance windows' database work on the standard ten-year, two-user set,
// each against the same rows fetched raw through the SQLCipher C API on a
// keyed handle:
// - the balance list with both totals rows;
// - the detail list of cash and of a bank over one month and over a year,
//   read into the window's compact rows;
// - the detail window 明细 of cash and of the busiest bank over the whole ten
//   years, shown (the list read, laid out and painted) against its
//   statement stepped raw on the same warm pooled handle, the two
//   interleaved round by round;
// - a fund-check save that adjusts every row of a user with ten banks,
//   against its statements sent raw in one transaction.
// Each pair reports the medians (ms) and the ratio ours / raw.

#include "BenchSet.h"
#include "RawQuery.h"
#include "balances/BalanceTotals.h"
#include "balances/DetailList.h"
#include "balances/DetailQuery.h"
#include "balances/F_jz_sub.h"
#include "balances/FundCheck.h"
#include "platform/db/Database.h"
#include "platform/ui/DatePicker.h"
#include "startup/Connections.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QTableView>
#include <chrono>
#include <cmath>
#include <map>
#include <vector>

namespace {

std::map<std::string, double> g_raw;

template <typename Work>
double timed(Work work)
{
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return rawq::msSince(t0);
}

// Records the median; the "ours" variant (run after its raw twin) reports the
// ratio.
void report(benchmark::State &state, const std::string &name, bool raw, const std::vector<double> &ms, int rows)
{
    const double m = rawq::median(ms);
    state.counters["median_ms"] = m;
    state.counters["rows"] = rows;
    if (raw)
        g_raw[name] = m;
    else if (g_raw.count(name))
        state.counters["ratio"] = m / g_raw[name];
}

struct Standard {
    benchset::Info info = benchset::standard(true);
    int user() const { return info.userIds.first(); }
};

const Standard &standard()
{
    static const Standard s;
    return s;
}

// ------------------------------------------------------------ balance list

// The raw twin: the rows, their "0.00" cells and the sums of both windows.
void BM_BalanceList_Raw(benchmark::State &state)
{
    sqlite3 *h = rawq::open(standard().info.path);
    std::vector<double> ms;
    int rows = 0;
    for (auto _ : state) {
        ms.push_back(timed([&] {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(h, "select id,project,qcje,jcje,bz from qcjz where userId=?", -1, &st, nullptr);
            sqlite3_bind_int(st, 1, standard().user());
            double sums[6] = {0, 0, 0, 0, 0, 0};
            char cell[64];
            rows = 0;
            while (sqlite3_step(st) == SQLITE_ROW) {
                const int id = sqlite3_column_int(st, 0);
                benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
                benchmark::DoNotOptimize(sqlite3_column_text(st, 4));
                const double q = std::round(sqlite3_column_double(st, 2) * 100) / 100;
                const double j = std::round(sqlite3_column_double(st, 3) * 100) / 100;
                snprintf(cell, sizeof cell, "%.2f", q);
                snprintf(cell, sizeof cell, "%.2f", j);
                const double sign = id == 5 ? -1.0 : 1.0;
                sums[0] += sign * q;
                sums[1] += sign * j;
                if (id != 6) {
                    sums[2] += sign * q;
                    sums[3] += sign * j;
                }
                ++rows;
            }
            sqlite3_finalize(st);
            benchmark::DoNotOptimize(sums);
        }));
    }
    sqlite3_close(h);
    report(state, "balance list", true, ms, rows);
}

void BM_BalanceList_Ours(benchmark::State &state)
{
    db::Connection conn;
    conn.open(standard().info.path, DatabasePassword());
    std::vector<double> ms;
    int rows = 0;
    for (auto _ : state) {
        ms.push_back(timed([&] {
            const QList<balances::BalanceRow> list = balances::LoadBalanceRows(conn, standard().user());
            const balances::TotalsCells opening =
                balances::OpeningWindowTotals(balances::ComputeAssetSums(list));
            const balances::TotalsCells readOnly = balances::ReadOnlyTotals(list);
            benchmark::DoNotOptimize(opening.remark.size() + readOnly.remark.size());
            rows = list.size();
        }));
    }
    report(state, "balance list", false, ms, rows);
}

// ------------------------------------------------------------- detail list

struct DetailCase {
    const char *name;
    bool bank;
    QDate from, to;
};

// The user's first bank: its name and id.
const QPair<QString, QString> &firstBank()
{
    static const QPair<QString, QString> bank = [] {
        db::Connection conn;
        conn.open(standard().info.path, DatabasePassword());
        const db::Recordset rs = conn.query(QStringLiteral("select mc,id from myyh where userid=? order by id"),
                                            {standard().user()});
        return qMakePair(rs.value(0, 0).toString(), rs.value(0, 1).toString());
    }();
    return bank;
}

balances::DetailQuery detailQuery(const DetailCase &c)
{
    if (c.bank)
        return balances::BuildDetailQuery(firstBank().first, firstBank().second, standard().user(), c.from, c.to);
    return balances::BuildDetailQuery(QStringLiteral("现金"), QStringLiteral("0"), standard().user(), c.from, c.to);
}

const DetailCase kCases[] = {
    {"cash/month", false, QDate(2024, 12, 1), QDate(2024, 12, 31)},
    {"cash/year", false, QDate(2024, 1, 1), QDate(2024, 12, 31)},
    {"bank/month", true, QDate(2024, 12, 1), QDate(2024, 12, 31)},
    {"bank/year", true, QDate(2024, 1, 1), QDate(2024, 12, 31)},
};

void BM_Detail_Raw(benchmark::State &state)
{
    const DetailCase &c = kCases[state.range(0)];
    const balances::DetailQuery q = detailQuery(c);
    sqlite3 *h = rawq::open(standard().info.path);
    std::vector<double> ms;
    int rows = 0;
    for (auto _ : state)
        ms.push_back(timed([&] { rows = rawq::rows(h, q.sql.toUtf8().constData(), q.params); }));
    sqlite3_close(h);
    state.SetLabel(c.name);
    report(state, c.name, true, ms, rows);
}

void BM_Detail_Ours(benchmark::State &state)
{
    const DetailCase &c = kCases[state.range(0)];
    db::Connection conn;
    conn.open(standard().info.path, DatabasePassword());
    std::vector<double> ms;
    int rows = 0;
    for (auto _ : state) {
        ms.push_back(timed([&] {
            const balances::DetailQuery q = detailQuery(c);
            rows = int(balances::ReadDetailRows(conn, q).rows.size());
        }));
    }
    state.SetLabel(c.name);
    report(state, c.name, false, ms, rows);
}

// ------------------------------------------------------ the detail window

// The bank whose 存款 and 取款 hold most of the user's entries: its name and id.
const QPair<QString, QString> &busiestBank()
{
    static const QPair<QString, QString> bank = [] {
        db::Connection conn;
        conn.open(standard().info.path, DatabasePassword());
        const db::Recordset rs = conn.query(
            QStringLiteral("select y.mc,y.id from myyh y, project_idtable b, inandout a where y.userid=? "
                           "and b.parentid=y.id and b.userid=y.userid and a.subid=b.sub_id and a.userid=y.userid "
                           "group by y.id,y.mc order by count(*) desc limit 1"),
            {standard().user()});
        return qMakePair(rs.value(0, 0).toString(), rs.value(0, 1).toString());
    }();
    return bank;
}

// Ten years of cash (0) or of the busiest bank (1), from 刷新 to the list
// laid out and painted, each round after the same rows stepped raw on the
// handle the window then takes from the pool (raw_ms) and read into compact
// rows there without the window (read_ms).
void BM_DetailWindow(benchmark::State &state)
{
    const bool bank = state.range(0) == 1;
    AccountSetPath = standard().info.path;
    AccountSetConnectionString = BuildConnectionString(standard().info.path, DatabasePassword());
    CurrentUserId = QString::number(standard().user());
    const QString name = bank ? busiestBank().first : QStringLiteral("现金");
    const QString id = bank ? busiestBank().second : QStringLiteral("0");
    const QDate from(2015, 1, 1), to(2024, 12, 31);
    const balances::DetailQuery q = balances::BuildDetailQuery(name, id, standard().user(), from, to);
    const QByteArray sql = q.sql.toUtf8();

    F_jz_sub w;
    w.proId = id;
    w.Pproject_f_jz_sub = name;
    w.show();
    w.DTP_from->setDate(from);
    w.DTP_to->setDate(to);
    QAction *refresh = w.findChild<QAction *>(QStringLiteral("kfind"));
    QCoreApplication::processEvents();

    std::vector<double> raw, read, ours;
    int rawRows = 0, rows = 0;
    for (auto _ : state) {
        {
            ConnectionPtr warm = OpenClientConnection();
            raw.push_back(timed([&] { rawRows = rawq::rows(warm->raw(), sql.constData(), q.params); }));
            read.push_back(timed([&] { benchmark::DoNotOptimize(balances::ReadDetailRows(*warm, q).rows.size()); }));
        }
        // 刷新, then the events it left: the view's delayed layout and the
        // painting of what changed.
        ours.push_back(timed([&] {
            refresh->trigger();
            QCoreApplication::processEvents();
            rows = w.DataGrid1->model()->rowCount();
        }));
        if (rows != rawRows) {
            state.SkipWithError("the window lists other rows than the statement");
            return;
        }
    }
    state.SetLabel(bank ? "bank/ten years" : "cash/ten years");
    state.counters["raw_ms"] = rawq::median(raw);
    state.counters["read_ms"] = rawq::median(read);
    state.counters["median_ms"] = rawq::median(ours);
    state.counters["ratio"] = rawq::median(ours) / rawq::median(raw);
    state.counters["rows"] = rows;
}

// ------------------------------------------------------------- fund check

// A copy of a small set whose first user has ten banks; every save moves each
// of the user's rows by one.
struct FundSet {
    QString path;
    int user = 2;
    FundSet()
    {
        const benchset::Info small = benchset::make(QStringLiteral("fundcheck"), 1000, 1);
        path = small.path + QStringLiteral(".tenbanks.dll");
        QFile::remove(path);
        QFile::copy(small.path, path);
        db::Connection c;
        c.open(path, DatabasePassword());
        const int banks = c.scalar(QStringLiteral("select count(*) from myyh where userid=?"), {user}).toInt();
        for (int i = banks; i < 10; ++i)
            c.execute(QStringLiteral("insert into qcjz(id,project,qcje,jcje,userid) values(?,?,100,100,?)"),
                      {90000 + i, QStringLiteral("添加银行%1").arg(i), user});
    }
    // The save opens its own connection on the login state's set: another
    // benchmark may have pointed it at another set since.
    void use() const
    {
        AccountSetPath = path;
        AccountSetConnectionString = BuildConnectionString(path, DatabasePassword());
    }
};

const FundSet &fundSet()
{
    static const FundSet s;
    return s;
}

QList<balances::FundRow> movedRows(db::Connection &conn)
{
    QList<balances::FundRow> rows = balances::LoadFundRows(conn, fundSet().user);
    for (balances::FundRow &r : rows)
        r.counted = QString::number(balances::CellNumber(r.book) + 1.0, 'f', 2);
    return rows;
}

void BM_FundCheckSave_Raw(benchmark::State &state)
{
    db::Connection reader;
    reader.open(fundSet().path, DatabasePassword());
    sqlite3 *h = rawq::open(fundSet().path);
    std::vector<double> ms;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QList<balances::FundRow> list = movedRows(reader);
        const QByteArray time = balances::CheckTimeText(QDateTime::currentDateTime()).toUtf8();
        const QByteArray remark = QStringLiteral("调整日期：").toUtf8() + time;
        state.ResumeTiming();
        ms.push_back(timed([&] {
            sqlite3_exec(h, "begin", nullptr, nullptr, nullptr);
            for (const balances::FundRow &r : list) {
                const QByteArray project = r.project.toUtf8();
                sqlite3_stmt *ins = nullptr;
                sqlite3_prepare_v2(h,
                                   "insert into qcjz_盘点(project,qcje,jcje,jcje_new,bz,userid,rq_time,new_bz) "
                                   "values(?,?,?,?,?,?,?,?)",
                                   -1, &ins, nullptr);
                sqlite3_bind_text(ins, 1, project.constData(), project.size(), SQLITE_STATIC);
                sqlite3_bind_double(ins, 2, r.opening.toDouble());
                sqlite3_bind_double(ins, 3, r.book.toDouble());
                sqlite3_bind_double(ins, 4, r.counted.toDouble());
                sqlite3_bind_text(ins, 5, "", 0, SQLITE_STATIC);
                sqlite3_bind_int(ins, 6, fundSet().user);
                sqlite3_bind_text(ins, 7, time.constData(), time.size(), SQLITE_STATIC);
                sqlite3_bind_text(ins, 8, "", 0, SQLITE_STATIC);
                sqlite3_step(ins);
                sqlite3_finalize(ins);
                sqlite3_stmt *up = nullptr;
                sqlite3_prepare_v2(h, "update qcjz set jcje=?, bz=? where project=? and userId=?", -1, &up, nullptr);
                sqlite3_bind_double(up, 1, r.counted.toDouble());
                sqlite3_bind_text(up, 2, remark.constData(), remark.size(), SQLITE_STATIC);
                sqlite3_bind_text(up, 3, project.constData(), project.size(), SQLITE_STATIC);
                sqlite3_bind_int(up, 4, fundSet().user);
                sqlite3_step(up);
                sqlite3_finalize(up);
            }
            sqlite3_exec(h, "commit", nullptr, nullptr, nullptr);
        }));
        rows = list.size();
    }
    sqlite3_close(h);
    report(state, "fund check save", true, ms, rows);
}

void BM_FundCheckSave_Ours(benchmark::State &state)
{
    fundSet().use();
    db::Connection reader;
    reader.open(fundSet().path, DatabasePassword());
    std::vector<double> ms;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QList<balances::FundRow> list = movedRows(reader);
        state.ResumeTiming();
        balances::FundCheckOutcome o;
        ms.push_back(timed([&] { o = balances::SaveFundCheck(list, fundSet().user, QDateTime::currentDateTime()); }));
        if (o.adjusted != list.size()) {
            state.SkipWithError("not every row was adjusted");
            return;
        }
        rows = o.adjusted;
    }
    report(state, "fund check save", false, ms, rows);
}

BENCHMARK(BM_BalanceList_Raw)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BalanceList_Ours)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Detail_Raw)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Detail_Ours)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DetailWindow)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_FundCheckSave_Raw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FundCheckSave_Ours)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Made (or found) before anything is timed.
    standard();
    firstBank();
    busiestBank();
    fundSet();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
