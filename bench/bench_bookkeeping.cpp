// The bookkeeping window on the standard 100,000-entry, two-user set over
// ten years: opening (tree, day list, banks), a day's list, the list of a
// leaf and of a whole kind, all entries and the newest 100, each through the
// window's own code and as the same rows read raw through the SQLCipher C API
// on a keyed handle; then posting from the window against the posting engine
// alone. The window is shown, and every window benchmark includes laying the
// window out and painting it. Every benchmark reports its median (median_ms)
// and, where it has a raw or engine counterpart, how many times that it takes
// (ratio). The lists of a leaf, of a kind and of all entries, and the
// postings, are timed in turn with their raw or engine counterparts, round
// after round (<name>_ms and <name>_ratio), so that a slow spell of the
// machine weighs on both alike.
//
// Besides: the first big list right after the login (the set's start-up
// check started behind the login window, as the program starts) against the
// later ones, the first opening of the window after the login (one warm
// pooled handle, as the login leaves it), a day listed right after all
// entries (the 50,000 rows cleared), and the peak memory that listing all
// entries adds to the open window.

#include "BenchSet.h"
#include "RawQuery.h"
#include "bookkeeping/BookkeepingData.h"
#include "bookkeeping/FrmDayAcount.h"
#include "bookkeeping/RecordListModel.h"
#include "platform/db/Database.h"
#include "platform/db/TopRows.h"
#include "platform/desktop/Heap.h"
#include "platform/profile/ProgramFolder.h"
#include "platform/ui/MessageBox.h"
#include "posting/PostingEngine.h"
#include "startup/AccountSet.h"
#include "startup/Connections.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"
#include "statistics/qvsystem_cmmseach.h"

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>

#include <chrono>
#include <malloc.h>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

struct Context {
    QString path;
    int user = 2;
    QDate day;         // the user's busiest day
    qlonglong leaf = 0; // the user's expense leaf with the most entries (posting goes there)
    qlonglong bigLeaf = 0; // the user's leaf with the most visible entries
    qlonglong kind = 0; // the top-level category 支出
};

Context g;
std::map<std::string, double> g_medians;

void timed(benchmark::State &state, const std::string &name, const std::string &base, const std::function<int()> &body)
{
    rawq::timed(state, g_medians, name, base, body);
}

// ---------------------------------------------------------------- raw reads

// The list statements as the window runs them: the category names come
// from the categories the window holds, read once with its tree.
const char *kRawRecords = "select a.num,a.cw_date,a.inorout,a.je,a.bz,a.glyh,a.glyh_dir,a.subid,a.parentid "
                          "from inandout as a where a.userId=? ";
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

// The days the day benchmarks list one after another: each listing a day
// not listed just before, spread over the ten years.
QDate dayOf(int i)
{
    static const QDate first(2015, 1, 1);
    return first.addDays((qint64(i) * 397) % 3650);
}

int rawDay(sqlite3 *h, const QDate &day)
{
    return rawq::rows(h, rawSql("and a.cw_date=? ", " order by a.num").c_str(), {g.user, bookkeeping::DayText(day)});
}

int rawDay(sqlite3 *h) { return rawDay(h, g.day); }

int rawBanks(sqlite3 *h) { return rawq::rows(h, "select id,mc from myyh where userId=?", {g.user}); }

// The node and its descendants down to the fifth generation, depth first,
// each node's children read from the category table as they are reached.
std::vector<qlonglong> rawSubtreeNodes(sqlite3 *h, qlonglong node)
{
    std::vector<qlonglong> nodes{node};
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
            nodes.push_back(c);
            if (generation < 4)
                visit(c, generation + 1);
        }
    };
    visit(node, 0);
    return nodes;
}

// The entries under a node, node by node depth first, one statement a node.
int rawSubtree(sqlite3 *h, qlonglong node)
{
    int rows = 0;
    for (qlonglong n : rawSubtreeNodes(h, node))
        rows += rawq::rows(h, rawSql("and a.parentid=? ", " order by a.cw_date, a.num").c_str(), {g.user, n});
    return rows;
}

// The same rows in one statement, as the window reads a large subtree
// (unordered: the window orders them itself).
int rawSubtreeOneStatement(sqlite3 *h, qlonglong node)
{
    std::string marks;
    QVariantList values{g.user};
    for (qlonglong n : rawSubtreeNodes(h, node)) {
        marks += marks.empty() ? "?" : ",?";
        values << n;
    }
    return rawq::rows(h, rawSql(("and a.parentid in (" + marks + ") ").c_str(), "").c_str(), values);
}

int rawLeaf(sqlite3 *h)
{
    return rawq::rows(h, rawSql("and a.subid=? ", " order by a.cw_date, a.num").c_str(),
                      {g.user, g.bigLeaf});
}

int rawAll(sqlite3 *h)
{
    return rawq::rows(h, rawSql("", " order by a.cw_date, a.num").c_str(), {g.user});
}

int raw100(sqlite3 *h)
{
    // The newest 100 and the ties of the hundredth day, stepped as far as needed.
    // The combined query reads the names by joining the category table.
    const std::string sql = std::string("select a.num,a.cw_date,a.inorout,c.project_name,b.project_name,a.je,a.bz,"
                                        "a.glyh,a.glyh_dir,a.userid,a.subid from inandout as a ,project_idtable as b ,"
                                        "project_idtable as  c where a.subid=b.sub_id and a.parentid=c.sub_id and "
                                        "b.userid=? and c.userid=? and a.userId=? ") +
                            kFilter + " order by a.cw_date desc";
    return rawq::top100(h, sql.c_str(), {g.user, g.user, g.user});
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
// A day's list, another day each time.
void BM_Raw_Day(benchmark::State &s)
{
    int next = 0;
    withRaw(s, "raw_day", [&](sqlite3 *h) { return rawDay(h, dayOf(next++)); });
}
void BM_Ours_Day(benchmark::State &s)
{
    int next = 0;
    withData(s, "day", "raw_day", [&](db::Connection &c) { return int(data(c).DayRecords(dayOf(next++)).size()); });
}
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

// Lets the shown window lay itself out and paint what changed, as the
// screen does before the user sees the result.
void settle(QWidget *) { QApplication::processEvents(); }

int listed()
{
    settle(g_window);
    return g_window->records().rowCount();
}

void listKind()
{
    control<QTreeWidget>("Tvw_km")->setCurrentItem(node(g.kind));
    control<QAction>("m_km_find")->trigger();
}

// The first big list after the login: the window's first list of a whole
// kind, its handle's cache and the heap still cold.
void BM_Window_FirstBigList(benchmark::State &s)
{
    timed(s, "window_kind_first", "raw_kind", [] {
        listKind();
        return listed();
    });
}

// The same statements on a handle opened just now: the engine's page cache
// as cold as the window's first list finds it.
void BM_Raw_FirstKind(benchmark::State &s)
{
    sqlite3 *h = rawq::open(g.path);
    timed(s, "raw_kind_first", std::string(), [&] { return rawSubtree(h, g.kind); });
    sqlite3_close(h);
}

void BM_Window_FirstOpening(benchmark::State &s)
{
    std::vector<double> ms;
    int nodes = 0;
    for (auto _ : s) {
        s.PauseTiming();
        // As the login leaves it: one keyed handle, idle in the pool.
        db::pool::closeFile(g.path);
        {
            db::Connection login;
            login.open(g.path, DatabasePassword());
        }
        s.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        auto w = std::make_unique<FrmDayAcount>();
        w->resize(1200, 800);
        w->show();
        settle(w.get());
        ms.push_back(rawq::msSince(t0));
        nodes = w->findChild<QTreeWidget *>(QStringLiteral("Tvw_km"))->topLevelItemCount();
        s.PauseTiming();
        w.reset();
        s.ResumeTiming();
    }
    const double m = rawq::median(ms);
    g_medians["window_open_first"] = m;
    s.counters["median_ms"] = m;
    s.counters["rows"] = nodes;
    s.counters["idle_handles_after"] = db::pool::idleCount(g.path);
    if (g_medians.count("raw_open"))
        s.counters["ratio"] = m / g_medians["raw_open"];
}
void BM_Window_Opening(benchmark::State &s)
{
    timed(s, "window_open", "raw_open", [] {
        FrmDayAcount w;
        w.resize(1200, 800);
        w.show();
        settle(&w);
        return w.findChild<QTreeWidget *>(QStringLiteral("Tvw_km"))->topLevelItemCount();
    });
}
void BM_Window_Day(benchmark::State &s)
{
    QDateEdit *picker = control<QDateEdit>("DTPicker1");
    int next = 0;
    timed(s, "window_day", "raw_day", [&] {
        picker->setDate(dayOf(next++)); // every change lists a day
        return listed();
    });
}
// A whole date typed over the date field as a user types it, Ctrl+A and then
// its ten keys: the window lists each day the digits make as they make it
// (a year, its month, the day's first digit, the day), so one typed date
// costs a few day lists.
void sendKey(QWidget *w, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(w, &release);
}
void BM_Window_TypedDate(benchmark::State &s)
{
    QDateEdit *picker = control<QDateEdit>("DTPicker1");
    int next = 0;
    timed(s, "window_typed_date", "raw_day", [&] {
        sendKey(picker, Qt::Key_A, Qt::ControlModifier, QString());
        for (const QChar c : dayOf(next++).toString(QStringLiteral("yyyy-MM-dd")))
            sendKey(picker, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_Minus, Qt::NoModifier, QString(c));
        return listed();
    });
}
// A date typed that makes no date, 31 April of one of the ten years: the
// window lists each day the digits make until the last digit, which takes
// the field back to the day it showed before the typing, listed again.
void BM_Window_TypedNoDate(benchmark::State &s)
{
    QDateEdit *picker = control<QDateEdit>("DTPicker1");
    int next = 0;
    timed(s, "window_typed_no_date", "raw_day", [&] {
        picker->setDate(dayOf(next++));
        sendKey(picker, Qt::Key_A, Qt::ControlModifier, QString());
        const QString typed = QString::number(dayOf(next++).year()) + QStringLiteral("-04-31");
        for (const QChar c : typed)
            sendKey(picker, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_Minus, Qt::NoModifier, QString(c));
        return listed();
    });
}
// A date typed over a refused one: a month 13 of one of the ten years, which
// takes the field back to the day it showed, then the whole date meant,
// listed as its digits make days.
void BM_Window_TypedAfterRefused(benchmark::State &s)
{
    QDateEdit *picker = control<QDateEdit>("DTPicker1");
    int next = 0;
    timed(s, "window_typed_after_refused", "raw_day", [&] {
        sendKey(picker, Qt::Key_A, Qt::ControlModifier, QString());
        const QDate meant = dayOf(next++);
        const QString typed = QString::number(meant.year()) + QStringLiteral("-13")
            + meant.toString(QStringLiteral("yyyy-MM-dd"));
        for (const QChar c : typed)
            sendKey(picker, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_Minus, Qt::NoModifier, QString(c));
        return listed();
    });
}
// The lists of the largest leaf, of the kind 支出 and of all entries, each
// timed in turn with the same rows read raw (the statements the lists were
// first made of) and, for the leaf and the kind, through the data layer alone
// on a connection of its own, round after round.
void BM_Leaf(benchmark::State &s)
{
    sqlite3 *h = rawq::open(g.path);
    db::Connection c;
    c.open(g.path, DatabasePassword());
    control<QTreeWidget>("Tvw_km")->setCurrentItem(node(g.bigLeaf));
    rawq::interleaved(s, g_medians,
                      {{"raw_leaf", [&] { return rawLeaf(h); }},
                       {"leaf", [&] { return int(data(c).CategoryRecords(g.bigLeaf, true).size()); }},
                       {"window_leaf", [] {
                            control<QAction>("m_km_find")->trigger();
                            return listed();
                        }}});
    sqlite3_close(h);
}
void BM_Kind(benchmark::State &s)
{
    sqlite3 *h = rawq::open(g.path);
    db::Connection c;
    c.open(g.path, DatabasePassword());
    rawq::interleaved(s, g_medians,
                      {{"raw_kind", [&] { return rawSubtree(h, g.kind); }},
                       {"raw_kind_one", [&] { return rawSubtreeOneStatement(h, g.kind); }},
                       {"kind", [&] { return int(data(c).CategoryRecords(g.kind, false).size()); }},
                       {"window_kind", [] {
                            listKind();
                            return listed();
                        }}});
    sqlite3_close(h);
    if (g_medians.count("window_kind_first"))
        s.counters["first_vs_later"] = g_medians["window_kind_first"] / g_medians["window_kind"];
}
void BM_All(benchmark::State &s)
{
    sqlite3 *h = rawq::open(g.path);
    rawq::interleaved(s, g_medians,
                      {{"raw_all", [&] { return rawAll(h); }},
                       {"window_all", [] {
                            control<QAction>("m_all")->trigger();
                            return listed();
                        }}});
    sqlite3_close(h);
}
// A day listed right after all entries: the 50,000 rows the list held go.
void BM_Window_DayAfterAll(benchmark::State &s)
{
    QDateEdit *picker = control<QDateEdit>("DTPicker1");
    std::vector<double> ms;
    int rows = 0;
    int next = 100;
    for (auto _ : s) {
        s.PauseTiming();
        control<QAction>("m_all")->trigger();
        listed();
        s.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        picker->setDate(dayOf(next++));
        rows = listed();
        ms.push_back(rawq::msSince(t0));
    }
    const double m = rawq::median(ms);
    g_medians["window_day_after_all"] = m;
    s.counters["median_ms"] = m;
    s.counters["rows"] = rows;
    if (g_medians.count("raw_day"))
        s.counters["ratio"] = m / g_medians["raw_day"];
}
// Clearing a list of all entries (50,000 rows) shown in a list view laid
// out with uniform row heights, as the window's list is, down to the empty
// list painted.
void BM_List_Clear50k(benchmark::State &s)
{
    db::Connection c;
    c.open(g.path, DatabasePassword());
    const QList<bookkeeping::RecordRow> all = data(c).AllRecords();
    bookkeeping::RecordListModel model;
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setRootIsDecorated(false);
    view.setModel(&model);
    view.resize(900, 600);
    view.show();
    std::vector<double> ms;
    for (auto _ : s) {
        s.PauseTiming();
        model.setRows(all, bookkeeping::RecordListModel::AmountFormat::Fixed);
        view.selectionModel()->setCurrentIndex(model.index(100, 0), QItemSelectionModel::ClearAndSelect);
        QApplication::processEvents();
        view.repaint();
        s.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        model.clear();
        QApplication::processEvents();
        view.repaint();
        ms.push_back(rawq::msSince(t0));
    }
    s.counters["median_ms"] = rawq::median(ms);
    s.counters["rows"] = all.size();
}

// The memory listing all entries adds at its peak to the open window (with
// a day listed).
void BM_Window_AllPeakMemory(benchmark::State &s)
{
    QDateEdit *picker = control<QDateEdit>("DTPicker1");
    std::vector<double> times;
    double peak = 0;
    for (auto _ : s) {
        times.push_back(rawq::runWithPeak(
            s,
            [&] {
                picker->setDate(g.day.addDays(2));
                listed();
            },
            [] {
                control<QAction>("m_all")->trigger();
                listed();
            },
            peak));
    }
    s.counters["median_ms"] = rawq::median(times) * 1000;
    s.counters["peak_MB"] = peak;
    s.counters["rows"] = g_window->records().rowCount();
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

// Posting through the engine alone and from the shown window, down to the
// new row shown, in turn round after round. Each round posts on another day,
// the window showing that day's list as it stands, as a user posts into a
// day (BM_Posting); or every round on the busiest day, whose list grows by
// two rows a round past what the window shows, so that its scroll bar
// changes with every posting (BM_PostingIntoOneGrowingDay).
void postInTurn(benchmark::State &s, bool anotherDayEachRound)
{
    posting::PostingEngine engine(QString::number(g.user));
    QDateEdit *picker = control<QDateEdit>("DTPicker1");
    QTreeWidget *tree = control<QTreeWidget>("Tvw_km");
    QLineEdit *amount = control<QLineEdit>("Txt_je");
    QAction *add = control<QAction>("kadd");
    posting::NewEntry entry = g_entry;
    int next = 200;
    const auto showDay = [&] {
        picker->setDate(entry.date);
        tree->setCurrentItem(node(entry.leafId));
        listed();
    };
    showDay();
    std::vector<double> handler; // the button's handler alone, before the screen is painted
    rawq::interleaved(
        s, g_medians,
        {{"engine_post",
          [&] {
              return engine.AddEntry(entry, [](const posting::Question &) { return true; }).status ==
                             posting::Status::Ok
                         ? 1
                         : -1;
          },
          [&] {
              if (anotherDayEachRound)
                  entry.date = dayOf(next++);
          }},
         {"window_post",
          [&] {
              const auto t0 = std::chrono::steady_clock::now();
              amount->setText(entry.amountText);
              add->trigger();
              handler.push_back(rawq::msSince(t0));
              settle(g_window);
              return ui::testing::shown().isEmpty() ? 1 : -1;
          },
          [&] {
              if (anotherDayEachRound)
                  showDay();
          }}});
    s.counters["window_over_engine_ms"] = g_medians["window_post"] - g_medians["engine_post"];
    s.counters["handler_ms"] = rawq::median(handler);
}
void BM_Posting(benchmark::State &s) { postInTurn(s, true); }
void BM_PostingIntoOneGrowingDay(benchmark::State &s) { postInTurn(s, false); }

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
    // The list of a leaf: the leaf with the most visible entries of any kind.
    g.bigLeaf = c.scalar(QStringLiteral("select subid from inandout where userid=? and (ifvisible is null or "
                                        "ifvisible=1) group by subid order by count(*) desc limit 1"),
                         {g.user})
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

// The login as a user makes it, right after the start: the pool empty, the
// set's check started behind the login window, then the user's password
// checked against the stored hash on a pooled connection.
void logInAsAUser()
{
    db::pool::closeFile(g.path);
    StartAccountSetCheck(g.path, DatabasePassword());
    ConnectionPtr conn = OpenClientConnection();
    const QString hash =
        conn->scalar(QStringLiteral("select password1 from user1 where id=?"), {g.user}).toString();
    if (!VerifyUserPassword(hash, QStringLiteral("1")))
        qFatal("the bench user's password is not 1");
}

// Three seconds in the event loop, the program idle.
void pauseThreeSeconds()
{
    QEventLoop pause;
    QTimer::singleShot(3000, &pause, &QEventLoop::quit);
    pause.exec();
}

// The first big list after a login followed by the pause a user makes
// before asking for it (three seconds: the main window read, the
// bookkeeping window opened, a category chosen), against the later lists of
// the same window. Run last: it logs in anew, into a window of its own.
//
// The machine itself runs the first work after an idle spell slower: the
// same raw statements on a handle whose pages are all in memory, first after
// such a pause and then again, give that share (raw_first_vs_later).
void BM_Window_FirstBigListAfterPause(benchmark::State &s)
{
    std::vector<double> later;
    double first = 0;
    int rows = 0;
    {
        sqlite3 *h = rawq::open(g.path);
        rawSubtree(h, g.kind);
        pauseThreeSeconds();
        std::vector<double> raw;
        for (int i = 0; i < 6; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            rawSubtree(h, g.kind);
            raw.push_back(rawq::msSince(t0));
        }
        sqlite3_close(h);
        s.counters["raw_first_vs_later"] = raw[0] / rawq::median({raw.begin() + 1, raw.end()});
    }
    for (auto _ : s) {
        s.PauseTiming();
        db::pool::closeFile(g.path);
        logInAsAUser();
        pauseThreeSeconds();
        FrmDayAcount w;
        w.resize(1200, 800);
        w.show();
        settle(&w);
        FrmDayAcount *main = g_window;
        g_window = &w;
        s.ResumeTiming();
        for (int i = 0; i < 6; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            listKind();
            rows = listed();
            const double ms = rawq::msSince(t0);
            if (i == 0)
                first = ms;
            else
                later.push_back(ms);
        }
        s.PauseTiming();
        g_window = main;
        s.ResumeTiming();
    }
    s.counters["first_ms"] = first;
    s.counters["later_median_ms"] = rawq::median(later);
    s.counters["first_vs_later"] = first / rawq::median(later);
    s.counters["rows"] = rows;
}

BENCHMARK(BM_Window_FirstBigList)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Raw_FirstKind)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Raw_Opening)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Ours_Opening)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Window_FirstOpening)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_Window_Opening)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_Raw_Day)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Ours_Day)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Window_Day)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Window_TypedDate)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Window_TypedNoDate)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Window_TypedAfterRefused)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Leaf)->Unit(benchmark::kMillisecond)->Iterations(41);
BENCHMARK(BM_Kind)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_All)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_Window_DayAfterAll)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_List_Clear50k)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_Window_AllPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Raw_Newest100)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Window_Newest100)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Posting)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_PostingIntoOneGrowingDay)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_Window_FirstBigListAfterPause)->Unit(benchmark::kMillisecond)->Iterations(1);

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
    // The program's heap as it starts, its login window shown: what was
    // taken to make and copy the benchmark set stays out of it.
    malloc_trim(0);
    desktop::KeepHeapForLongLists();
    logInAsAUser();
    FrmDayAcount window;
    window.resize(1200, 800);
    window.show();
    settle(&window);
    g_window = &window;
    benchmark::RunSpecifiedBenchmarks();
    g_window = nullptr;
    benchmark::Shutdown();
    return 0;
}
