// Posting 10,000 entries, half of them linked to a bank, through the posting
// engine and as the same statements sent straight to SQLCipher on a keyed raw
// handle. Each posting is timed on its own; the counters give the median per
// posting (all, unlinked, linked).
//
// And the first posting of a session: no idle keyed handle in the pool, the
// shared connection and the bookkeeping window's connection open, as after
// the login and the opening of 记账; through the engine, and through the
// shown window on a copy of the standard ten-year set.

#include "../tests/posting/PostingFixture.h"
#include "BenchSet.h"
#include "RawQuery.h"
#include "TestSupport.h"
#include "bookkeeping/FrmDayAcount.h"
#include "platform/ui/MessageBox.h"
#include "posting/PostingEngine.h"
#include "startup/Connections.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <chrono>
#include <memory>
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

// Each iteration is a new session: the pool is emptied, the shared
// connection and the window's connection are opened (their keys derived
// outside the timing), then two postings are timed: the session's first
// (median_first_ms) and the next (median_later_ms). Argument 1: the engine
// runs on the window's connection, as the bookkeeping window has it; 0: on
// connections of its own.
void BM_FirstPostingOfASession(benchmark::State &state)
{
    const Setup s = makeBooks(*g_folder, QStringLiteral("data/first%1.dll").arg(state.range(0)));
    AccountSetPath = s.path;
    AccountSetConnectionString = BuildConnectionString(s.path, DatabasePassword());
    const fixture::Node income = s.books.leaves.value(QStringLiteral("income"));
    const fixture::Node expense = s.books.leaves.value(QStringLiteral("expense"));
    std::vector<double> first, later;
    for (auto _ : state) {
        SharedConnection.reset();
        db::pool::closeAll();
        SharedConnection = OpenClientConnection();
        ConnectionPtr window = OpenClientConnection();
        posting::PostingEngine engine(QStringLiteral("2"));
        if (state.range(0))
            engine.setConnection(window.get());
        for (std::vector<double> *times : {&first, &later}) {
            const posting::NewEntry e = times == &first
                                            ? fixture::entryFor(income, QStringLiteral("50"))
                                            : fixture::entryFor(expense, QStringLiteral("12.5"), &s.books.banks[1]);
            const auto t0 = std::chrono::steady_clock::now();
            const posting::Outcome o = engine.AddEntry(e, fixture::yes);
            const auto t1 = std::chrono::steady_clock::now();
            if (o.status != posting::Status::Ok) {
                state.SkipWithError("posting failed");
                return;
            }
            times->push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        window.reset();
    }
    state.counters["median_first_ms"] = rawq::median(first);
    state.counters["median_later_ms"] = rawq::median(later);
    SharedConnection.reset();
    db::pool::closeFile(s.path);
}

// The same through the shown bookkeeping window, opened anew for each
// session on the standard set, its day listed: the toolbar's 确定增加 from
// the press to the new row painted, for the session's first posting and the
// next. The category is the expense most posted to.
void BM_Window_FirstPostingOfASession(benchmark::State &state)
{
    QTemporaryDir dir;
    const int user = 2;
    const QString path = rawq::logInToCopy(benchset::standard(true).path, dir.path(), user);
    if (path.isEmpty()) {
        state.SkipWithError("no standard set");
        return;
    }
    qlonglong leafId = 0;
    {
        db::Connection c;
        c.open(path, DatabasePassword());
        leafId = c.scalar(QStringLiteral("select subid from inandout where userid=? and inorout='支出' and "
                                         "glJLID is null group by subid order by count(*) desc limit 1"),
                          {user})
                     .toLongLong();
    }
    ui::testing::startRecording();
    std::vector<double> first, later;
    for (auto _ : state) {
        SharedConnection.reset();
        db::pool::closeAll();
        ReopenSharedConnection();
        auto w = std::make_unique<FrmDayAcount>();
        w->resize(1200, 800);
        w->show();
        QApplication::processEvents();
        auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("Tvw_km"));
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, FrmDayAcount::KeyRole).toString() == QStringLiteral("k%1").arg(leafId))
                tree->setCurrentItem(*it);
        auto *amount = w->findChild<QLineEdit *>(QStringLiteral("Txt_je"));
        auto *add = w->findChild<QAction *>(QStringLiteral("kadd"));
        auto *startNew = w->findChild<QAction *>(QStringLiteral("kclear"));
        auto *list = w->findChild<QAbstractItemView *>(QStringLiteral("Lvw_record"));
        const int rows = list->model()->rowCount();
        ui::testing::clearShown();
        for (std::vector<double> *times : {&first, &later}) {
            startNew->trigger(); // 开始增加: the posting selects its new row
            amount->setText(QStringLiteral("12.5"));
            const auto t0 = std::chrono::steady_clock::now();
            add->trigger();
            QApplication::processEvents();
            times->push_back(rawq::msSince(t0));
        }
        if (!ui::testing::shown().isEmpty() || list->model()->rowCount() != rows + 2) {
            state.SkipWithError("the window did not post");
            break;
        }
        w.reset();
    }
    state.counters["median_first_ms"] = rawq::median(first);
    state.counters["median_later_ms"] = rawq::median(later);
    SharedConnection.reset();
    db::pool::closeAll();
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
BENCHMARK(BM_FirstPostingOfASession)->Arg(1)->Arg(0)->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Window_FirstPostingOfASession)->Iterations(11)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TempProgramFolder folder;
    g_folder = &folder;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_folder = nullptr;
    return 0;
}
