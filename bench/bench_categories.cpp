// The category commands on the standard 100,000-entry, two-user set: adding
// a person under 应收帐款 (three rows, ids drawn before the transaction) and
// deleting it again (the in-use test over the user's entries, then four
// deletes). Each reports its median (median_ms); the goal is under 100 ms.

#include "BenchSet.h"
#include "RawQuery.h"
#include "bookkeeping/CategoryMaintenance.h"
#include "platform/db/Database.h"
#include "platform/profile/ProgramFolder.h"
#include "platform/ui/MessageBox.h"
#include "startup/AccountSet.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <vector>

namespace {

// Set once in main to the path of the logged-in copy before any benchmark runs;
// BM_AddAndDeletePerson opens its own connection on it. An empty path means the copy failed, and
// main exits with 1.
QString g_path;
// The same user is passed to rawq::logInToCopy and to CategoryMaintenance, so the login and the
// category commands both work on this user.
constexpr int kUser = 2;
constexpr qlonglong kReceivable = 6;

// Selection of the top-level category: level 1, with children, and key and topKey both "k6", built
// as "k" followed by kReceivable.
bookkeeping::CategorySelection receivable()
{
    bookkeeping::CategorySelection s;
    s.selected = true;
    s.id = kReceivable;
    s.key = s.topKey = QStringLiteral("k6");
    s.text = s.topText = QStringLiteral("应收帐款");
    s.topTag = QStringLiteral("yszk");
    s.level = 1;
    s.hasChildren = true;
    return s;
}

// Starts from receivable() so the top fields still describe the parent, then turns it into its
// level-2 child: key is "k" plus the id (id 123 gives "k123"), parentId is kReceivable, and the
// tag is cleared.
bookkeeping::CategorySelection person(qlonglong id, const QString &name)
{
    bookkeeping::CategorySelection s = receivable();
    s.id = id;
    s.key = QStringLiteral("k%1").arg(id);
    s.text = name;
    s.tag = QVariant();
    s.hasParent = true;
    s.parentId = kReceivable;
    s.level = 2;
    return s;
}

// Each iteration adds a person and then deletes it again, so every add and delete runs against a
// set of the same size; the two steps are timed separately.
void BM_AddAndDeletePerson(benchmark::State &state)
{
    db::Connection conn;
    conn.open(g_path, DatabasePassword());
    bookkeeping::CategoryMaintenance m(conn, conn, kUser);
    std::vector<double> adds, deletes;
    int n = 0;
    for (auto _ : state) {
        // The counter makes each name unique: 测速1, then 测速2, and so on.
        const QString name = QStringLiteral("测速%1").arg(++n);
        auto t0 = std::chrono::steady_clock::now();
        const bookkeeping::CategoryChange added = m.AddCategory(receivable(), name);
        adds.push_back(rawq::msSince(t0));
        if (!added.done) {
            state.SkipWithError("add failed");
            break;
        }
        // Recovers the new id by dropping the leading "k" from the first added key, so "k123"
        // gives 123.
        const qlonglong id = added.added.first().key.mid(1).toLongLong();
        // A Yes is queued before Delete, so any question it puts through the message-box layer is
        // answered without input.
        ui::testing::queueAnswer(ui::Answer::Yes);
        t0 = std::chrono::steady_clock::now();
        const bookkeeping::CategoryChange gone = m.Delete(person(id, name));
        deletes.push_back(rawq::msSince(t0));
        if (!gone.done) {
            state.SkipWithError("delete failed");
            break;
        }
    }
    if (!adds.empty()) {
        state.counters["add_median_ms"] = rawq::median(adds);
        state.counters["delete_median_ms"] = rawq::median(deletes);
    }
}

} // namespace

// A fixed 30 iterations gives each median 30 samples.
BENCHMARK(BM_AddAndDeletePerson)->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char **argv)
{
    // The offscreen platform lets QApplication start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    // dir lives until main returns, so the copy at g_path stays in place for the whole benchmark
    // run.
    g_path = rawq::logInToCopy(benchset::standard(true).path, dir.path(), kUser);
    if (g_path.isEmpty())
        return 1;
    ui::testing::startRecording();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
