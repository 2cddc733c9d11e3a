// The bookkeeping window on the standard 100,000-entry, two-user set over
// ten years: opening (tree, day list, banks), a day's list, the list of a
// leaf and of a whole kind, all entries and the newest 100, each through the
// window's own code and as the same rows read raw through the SQLCipher C API
// on a keyed handle; then posting from the window against the posting engine
// alone. Every benchmark reports its median (median_ms) and, where it has a
// raw or engine counterpart, how many times that it takes (ratio).

#include "BenchSet.h"
#include "RawQuery.h"
#include "bookkeeping/BookkeepingData.h"
#include "bookkeeping/FrmDayAcount.h"
#include "bookkeeping/RecordListModel.h"
#include "platform/db/Database.h"
#include "platform/db/TopRows.h"
#include "platform/profile/ProgramFolder.h"
#include "platform/ui/MessageBox.h"
#include "posting/PostingEngine.h"
#include "startup/AccountSet.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"
#include "statistics/qvsystem_cmmseach.h"

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <vector>

namespace {

struct Context {
    QString path;
    int user = 2;
    QDate day;         // the user's busiest day
    qlonglong leaf = 0; // the user's leaf with the most entries
    qlonglong kind = 0; // the top-level category 支出
};

Context g;
std::map<std::string, double> g_medians;

void timed(benchmark::State &state, const std::string &name, const std::string &base, const std::function<int()> &body)
{
    rawq::timed(state, g_medians, name, base, body);
}

// ---------------------------------------------------------------- raw reads

const char *kRawRecords =
    "select a.num,a.cw_date,a.inorout,c.project_name,b.project_name,a.je,a.bz,a.glyh,a.glyh_dir,a.subid,a.parentid "
    "from inandout as a ,project_idtable as b ,project_idtable as  c "
    "where a.subid=b.sub_id and a.parentid=c.sub_id and b.userid=? and c.userid=? and a.userId=? ";
const char *kFilter = " and (a.ifvisible is null or a.ifvisible=1)  and (a.ifcomputer is null or a.ifcomputer=1) ";

std::string rawSql(const char *where, const char *order)
{
    return std::string(kRawRecords) + where + kFilter + order;
}

int rawTree(sqlite3 *h)
{
    return rawq::rows(h,
                      "select sub_id,parentid,project_name,tag,order1 from project_IDtable where userId=? order by rowid",
                      {g.user});
}

int rawDay(sqlite3 *h)
{
    return rawq::rows(h, rawSql("and a.cw_date=? ", " order by a.num").c_str(),
                      {g.user, g.user, g.user, bookkeeping::DayText(g.day)});
}

int rawBanks(sqlite3 *h) { return rawq::rows(h, "select id,mc from myyh where userId=?", {g.user}); }

// The entries under a node, node by node depth first, one statement a node.
int rawSubtree(sqlite3 *h, qlonglong node)
{
    int rows = rawq::rows(h, rawSql("and a.parentid=? ", " order by a.cw_date, a.num").c_str(),
                          {g.user, g.user, g.user, node});
    std::function<void(qlonglong, int)> visit = [&](qlonglong id, int generation) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(h, "select sub_id from project_IDtable where parentid=? and userId=?", -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, id);
        sqlite3_bind_int64(st, 2, g.user);
        std::vector<qlonglong> children;
        while (sqlite3_step(st) == SQLITE_ROW)
            children.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        for (qlonglong c : children) {
            rows += rawq::rows(h, rawSql("and a.parentid=? ", " order by a.cw_date, a.num").c_str(),
                               {g.user, g.user, g.user, c});
            if (generation < 4)
                visit(c, generation + 1);
        }
    };
    visit(node, 0);
    return rows;
}

int rawLeaf(sqlite3 *h)
{
    return rawq::rows(h, rawSql("and a.subid=? ", " order by a.cw_date, a.num").c_str(),
                      {g.user, g.user, g.user, g.leaf});
}

int rawAll(sqlite3 *h)
{
    return rawq::rows(h, rawSql("", " order by a.cw_date, a.num").c_str(), {g.user, g.user, g.user});
}

int raw100(sqlite3 *h)
{
    // The newest 100 and the ties of the hundredth day, stepped as far as needed.
    return rawq::top100(h, rawSql("", " order by a.cw_date desc").c_str(), {g.user, g.user, g.user});
}

template <typename F> void withRaw(benchmark::State &state, const std::string &name, F f)
{
    sqlite3 *h = rawq::open(g.path);
    timed(state, name, std::string(), [&] { return f(h); });
    sqlite3_close(h);
}

// ---------------------------------------------------------------- ours

bookkeeping::BookkeepingData data(db::Connection &c) { return bookkeeping::BookkeepingData(c, g.user); }

template <typename F> void withData(benchmark::State &state, const std::string &name, const std::string &base, F f)
{
    db::Connection c;
    c.open(g.path, DatabasePassword());
    timed(state, name, base, [&] { return f(c); });
}

void BM_Raw_Opening(benchmark::State &s)
{
    withRaw(s, "raw_open", [](sqlite3 *h) { return rawTree(h) + rawDay(h) + rawBanks(h); });
}
void BM_Ours_Opening(benchmark::State &s)
{
    withData(s, "open", "raw_open", [](db::Connection &c) {
        bookkeeping::BookkeepingData d = data(c);
        return int(d.CategoryTree().size() + d.DayRecords(g.day).size() + d.Banks().size());
    });
}
void BM_Raw_Day(benchmark::State &s) { withRaw(s, "raw_day", rawDay); }
void BM_Ours_Day(benchmark::State &s)
{
    withData(s, "day", "raw_day", [](db::Connection &c) { return int(data(c).DayRecords(g.day).size()); });
}
void BM_Raw_Leaf(benchmark::State &s) { withRaw(s, "raw_leaf", rawLeaf); }
void BM_Ours_Leaf(benchmark::State &s)
{
    withData(s, "leaf", "raw_leaf", [](db::Connection &c) { return int(data(c).CategoryRecords(g.leaf, true).size()); });
}
void BM_Raw_Kind(benchmark::State &s) { withRaw(s, "raw_kind", [](sqlite3 *h) { return rawSubtree(h, g.kind); }); }
void BM_Ours_Kind(benchmark::State &s)
{
    withData(s, "kind", "raw_kind", [](db::Connection &c) { return int(data(c).CategoryRecords(g.kind, false).size()); });
}
void BM_Raw_All(benchmark::State &s) { withRaw(s, "raw_all", rawAll); }
void BM_Raw_Newest100(benchmark::State &s) { withRaw(s, "raw_100", raw100); }

// ---------------------------------------------------------------- the window

FrmDayAcount *g_window = nullptr;

template <typename T> T *control(const char *name) { return g_window->findChild<T *>(QLatin1String(name)); }

QTreeWidgetItem *node(qlonglong id)
{
    QTreeWidget *t = control<QTreeWidget>("Tvw_km");
    for (QTreeWidgetItemIterator it(t); *it; ++it)
        if ((*it)->data(0, FrmDayAcount::KeyRole).toString() == QStringLiteral("k%1").arg(id))
            return *it;
    return nullptr;
}

int listed() { return g_window->records().rowCount(); }

void BM_Window_Opening(benchmark::State &s)
{
    timed(s, "window_open", "raw_open", [] {
        FrmDayAcount w;
        return w.findChild<QTreeWidget *>(QStringLiteral("Tvw_km"))->topLevelItemCount();
    });
}
void BM_Window_Day(benchmark::State &s)
{
    QDateEdit *picker = control<QDateEdit>("DTPicker1");
    int flip = 0;
    timed(s, "window_day", "raw_day", [&] {
        picker->setDate(g.day.addDays(flip++ % 2)); // every change lists a day
        return listed();
    });
}
void BM_Window_Leaf(benchmark::State &s)
{
    control<QTreeWidget>("Tvw_km")->setCurrentItem(node(g.leaf));
    timed(s, "window_leaf", "raw_leaf", [] {
        control<QAction>("m_km_find")->trigger();
        return listed();
    });
}
void BM_Window_Kind(benchmark::State &s)
{
    control<QTreeWidget>("Tvw_km")->setCurrentItem(node(g.kind));
    timed(s, "window_kind", "raw_kind", [] {
        control<QAction>("m_km_find")->trigger();
        return listed();
    });
}
void BM_Window_All(benchmark::State &s)
{
    timed(s, "window_all", "raw_all", [] {
        g_window->Pall();
        return listed();
    });
}
void BM_Window_Newest100(benchmark::State &s)
{
    qvsystem_cmmseach::SetCombinedQueryDialog(
        [](const qvsystem_cmmseach::QueryRowSet &, const qvsystem_cmmseach::QueryRowSet &f, db::Connection *) {
            return std::optional<qvsystem_cmmseach::QueryRowSet>(f);
        });
    timed(s, "window_100", "raw_100", [] {
        control<QAction>("m_find_group")->trigger();
        return listed();
    });
    qvsystem_cmmseach::SetCombinedQueryDialog({});
}

// ---------------------------------------------------------------- posting

posting::NewEntry g_entry;

void BM_Engine_Posting(benchmark::State &s)
{
    posting::PostingEngine engine(QString::number(g.user));
    timed(s, "engine_post", std::string(), [&] {
        if (engine.AddEntry(g_entry, [](const posting::Question &) { return true; }).status != posting::Status::Ok)
            return -1;
        return 1;
    });
}
void BM_Window_Posting(benchmark::State &s)
{
    QTreeWidget *tree = control<QTreeWidget>("Tvw_km");
    tree->setCurrentItem(node(g_entry.leafId));
    QLineEdit *amount = control<QLineEdit>("Txt_je");
    QAction *add = control<QAction>("kadd");
    timed(s, "window_post", "engine_post", [&] {
        amount->setText(g_entry.amountText);
        add->trigger();
        return ui::testing::shown().isEmpty() ? 1 : -1;
    });
}

void findSubjects()
{
    db::Connection c;
    c.open(g.path, DatabasePassword());
    g.day = QDate::fromString(
        c.scalar(QStringLiteral("select cw_date from inandout where userid=? and glJLID is null group by cw_date "
                                "order by count(*) desc limit 1"),
                 {g.user})
            .toString(),
        QStringLiteral("yyyy-MM-dd"));
    g.leaf = c.scalar(QStringLiteral("select subid from inandout where userid=? and glJLID is null and inorout=? "
                                     "group by subid order by count(*) desc limit 1"),
                      {g.user, QStringLiteral("支出")})
                 .toLongLong();
    g.kind = c.scalar(QStringLiteral("select sub_id from project_IDtable where userid=? and parentid=0 and "
                                     "project_name=?"),
                      {g.user, QStringLiteral("支出")})
                 .toLongLong();
    const db::Recordset leaf = c.query(
        QStringLiteral("select a.parentid,b.project_name,a.project_name,a.tag from project_IDtable a, project_IDtable b "
                       "where a.sub_id=? and a.userid=? and b.sub_id=a.parentid and b.userid=a.userid"),
        {g.leaf, g.user});
    g_entry.amountText = QStringLiteral("12.5");
    g_entry.categorySelected = true;
    g_entry.kind = QStringLiteral("支出");
    g_entry.leafId = g.leaf;
    g_entry.parentId = leaf.value(0, 0).toLongLong();
    g_entry.parentText = leaf.value(0, 1).toString();
    g_entry.leafText = leaf.value(0, 2).toString();
    g_entry.date = g.day;
}

BENCHMARK(BM_Raw_Opening)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Ours_Opening)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Window_Opening)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_Raw_Day)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Ours_Day)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Window_Day)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Raw_Leaf)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Ours_Leaf)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Window_Leaf)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Raw_Kind)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Ours_Kind)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Window_Kind)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Raw_All)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Window_All)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Raw_Newest100)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Window_Newest100)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Engine_Posting)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_Window_Posting)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Postings change the set: the window works on a copy of the standard set.
    QTemporaryDir dir;
    g.path = rawq::logInToCopy(benchset::standard(true).path, dir.path(), g.user);
    if (g.path.isEmpty())
        return 1;
    ui::testing::startRecording();
    findSubjects();
    FrmDayAcount window;
    window.resize(1200, 800);
    g_window = &window;
    benchmark::RunSpecifiedBenchmarks();
    g_window = nullptr;
    benchmark::Shutdown();
    return 0;
}
