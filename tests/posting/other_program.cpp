// A second program on the same account set, started by the tests:
//   hold <path> <ms> <leafId> <parentId>
//       takes the write lock (BEGIN EXCLUSIVE), posts an income of 10 into
//       cash for user 2 inside it, prints "locked", keeps the lock until a
//       line arrives on its input or ms have passed, commits, prints
//       "committed".
//   post <path> <user> <incomeLeafId> <expenseLeafId> <bankId>
//       posts through the posting engine (income, then an expense linked to
//       the bank, and so on, 10 ms apart), prints "posting" after the first,
//       and stops when its input ends; prints "posted <n>". (Without any
//       pause a writer in rollback-journal mode can keep readers out for
//       longer than their busy timeout; no person posts that fast.)
//   post-one <path> <user> <leafId> <amount> <remark>
//       posts one unlinked entry on the leaf through the posting engine;
//       prints "posted <number>".
//   restore <backup> <live>
//       copies the backup over the live set; prints "restored".
//   copy-wait <source> <target>
//       copies source over target; half-way it prints "half" and waits for a
//       line on its input (or its end) before it goes on; prints "copied".
//   delete-category <path> <user> <id>
//       deletes the user's category and the categories below it in one
//       transaction, as the category command does; prints "deleted".
//   exit-open <path>
//       opens the shared connection on the set and returns from main with
//       it still open.

#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "posting/PostingEngine.h"
#include "startup/AccountSetFiles.h"
#include "startup/Connections.h"
#include "startup/DatabasePassword.h"
#include "startup/LoginState.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace {

void say(const char *text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

void exec(sqlite3 *h, const QString &sql)
{
    if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(h));
        std::exit(2);
    }
}

// True when a line (or the end) arrived on the input within ms.
bool inputWithin(int ms)
{
    pollfd p{0, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

int hold(const QStringList &a)
{
    sqlite3 *h = db::openRawHandle(a[0], DatabasePassword());
    exec(h, QStringLiteral("BEGIN EXCLUSIVE;"));
    exec(h, QStringLiteral("update Aid set maxid=maxid+1 where tablename='inandout';"));
    exec(h, QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid,glyh,glyh_dir) "
                           "select maxid,'2024-03-15','收入',%1,%2,10,'',2,'','' from Aid where tablename='inandout';")
                .arg(a[3].toLongLong())
                .arg(a[2].toLongLong()));
    exec(h, QStringLiteral("update qcjz set jcje=jcje+10 where id=0 and userid=2;"));
    say("locked");
    inputWithin(a[1].toInt());
    exec(h, QStringLiteral("COMMIT;"));
    sqlite3_close(h);
    say("committed");
    return 0;
}

posting::NewEntry panelFor(db::Connection &c, qlonglong user, qlonglong leafId)
{
    posting::NewEntry e;
    const db::Recordset leaf = c.query(
        QStringLiteral("select project_name,tag,parentid from project_IDtable where sub_id=? and userid=?"),
        {leafId, user});
    e.categorySelected = true;
    e.leafId = leafId;
    e.leafText = leaf.value(0, 0).toString();
    e.leafTag = leaf.value(0, 1).toString();
    e.parentId = leaf.value(0, 2).toLongLong();
    e.parentText = c.scalar(QStringLiteral("select project_name from project_IDtable where sub_id=? and userid=?"),
                            {e.parentId, user})
                       .toString();
    qlonglong top = e.parentId;
    while (true) {
        const QVariant up =
            c.scalar(QStringLiteral("select parentid from project_IDtable where sub_id=? and userid=?"), {top, user});
        if (!up.isValid() || up.toLongLong() == 0)
            break;
        top = up.toLongLong();
    }
    e.kind = c.scalar(QStringLiteral("select project_name from project_IDtable where sub_id=? and userid=?"),
                      {top, user})
                 .toString();
    e.date = QDate(2024, 3, 15);
    return e;
}

int post(const QStringList &a)
{
    AccountSetPath = a[0];
    AccountSetConnectionString = BuildConnectionString(a[0], DatabasePassword());
    const qlonglong user = a[1].toLongLong();
    posting::NewEntry income, expense;
    {
        db::Connection c;
        c.open(a[0], DatabasePassword());
        income = panelFor(c, user, a[2].toLongLong());
        expense = panelFor(c, user, a[3].toLongLong());
        expense.linked = true;
        expense.bankId = a[4].toLongLong();
        expense.bankName =
            c.scalar(QStringLiteral("select mc from myyh where id=? and userid=?"), {expense.bankId, user}).toString();
    }
    income.amountText = QStringLiteral("50");
    expense.amountText = QStringLiteral("12.5");
    posting::PostingEngine engine(QString::number(user));
    engine.setReopenSharedConnection(false);
    int posted = 0;
    while (posted < 5000 && !(posted > 0 && inputWithin(10))) {
        const posting::Outcome o = engine.AddEntry(posted % 2 ? expense : income, [](const posting::Question &) {
            return true;
        });
        if (o.status != posting::Status::Ok) {
            for (const posting::Message &m : o.messages)
                std::fprintf(stderr, "%s\n", m.text.toUtf8().constData());
            return 1;
        }
        if (++posted == 1)
            say("posting");
    }
    std::printf("posted %d\n", posted);
    return 0;
}

int postOne(const QStringList &a)
{
    AccountSetPath = a[0];
    AccountSetConnectionString = BuildConnectionString(a[0], DatabasePassword());
    const qlonglong user = a[1].toLongLong();
    posting::NewEntry e;
    {
        db::Connection c;
        c.open(a[0], DatabasePassword());
        e = panelFor(c, user, a[2].toLongLong());
    }
    e.amountText = a[3];
    e.remark = a[4];
    posting::PostingEngine engine(QString::number(user));
    engine.setReopenSharedConnection(false);
    const posting::Outcome o = engine.AddEntry(e, [](const posting::Question &) { return true; });
    if (o.status != posting::Status::Ok) {
        for (const posting::Message &m : o.messages)
            std::fprintf(stderr, "%s\n", m.text.toUtf8().constData());
        return 1;
    }
    std::printf("posted %lld\n", o.entryNumber);
    return 0;
}

int restore(const QStringList &a)
{
    try {
        CopyAccountSetFile(a[0], a[1], DatabasePassword());
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n", e.description().toUtf8().constData());
        return 1;
    }
    say("restored");
    return 0;
}

int copyWait(const QStringList &a)
{
    accountsetfiles::testing::onHalfCopied([] {
        say("half");
        inputWithin(60000);
    });
    try {
        CopyAccountSetFile(a[0], a[1], DatabasePassword());
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n", e.description().toUtf8().constData());
        return 1;
    }
    say("copied");
    return 0;
}

int deleteCategory(const QStringList &a)
{
    try {
        db::Connection c;
        c.open(a[0], DatabasePassword());
        c.beginTrans();
        c.execute(QStringLiteral("delete from project_IDtable where sub_id=? and userid=?"), {a[2].toLongLong(), a[1].toLongLong()});
        c.execute(QStringLiteral("delete from project_IDtable where parentid=? and userid=?"),
                  {a[2].toLongLong(), a[1].toLongLong()});
        c.commitTrans();
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n", e.description().toUtf8().constData());
        return 1;
    }
    say("deleted");
    return 0;
}

int exitOpen(const QStringList &a)
{
    AccountSetPath = a[0];
    AccountSetConnectionString = BuildConnectionString(a[0], DatabasePassword());
    SharedConnection = OpenClientConnection();
    // An idle pooled handle as well, as a running program has them.
    OpenConnection().reset();
    SharedConnection->scalar(QStringLiteral("select count(*) from inandout"));
    say("open");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A box would wait for a click nobody gives: they are recorded instead.
    ui::testing::startRecording();
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return 2;
    const QString mode = args.takeFirst();
    if (mode == QLatin1String("hold") && args.size() == 4)
        return hold(args);
    if (mode == QLatin1String("post") && args.size() == 5)
        return post(args);
    if (mode == QLatin1String("post-one") && args.size() == 5)
        return postOne(args);
    if (mode == QLatin1String("restore") && args.size() == 2)
        return restore(args);
    if (mode == QLatin1String("copy-wait") && args.size() == 2)
        return copyWait(args);
    if (mode == QLatin1String("delete-category") && args.size() == 3)
        return deleteCategory(args);
    if (mode == QLatin1String("exit-open") && args.size() == 1)
        return exitOpen(args);
    return 2;
}
