#include "startup/AccountSetSums.h"

#include "platform/db/Database.h"

#include <QHash>
#include <QStringList>

namespace {

const char *const kTable = "inandout_month_sums";

// Grouping keys of an entry row r (new or old): entries without a user or a
// day are never read by user and period, so they are not kept. A missing
// kind or category groups as '' or 0.
QString keyValues(const QString &r)
{
    return QStringLiteral("%1.userid,substr(%1.cw_date,1,7),ifnull(%1.inorout,''),ifnull(%1.subid,0)").arg(r);
}
QString keyMatch(const QString &r)
{
    return QStringLiteral("userid=%1.userid and ym=substr(%1.cw_date,1,7) and inorout=ifnull(%1.inorout,'') "
                          "and subid=ifnull(%1.subid,0)")
        .arg(r);
}
// An amount in whole cents as the lists read it (to 15 significant
// digits), else 0 and counted as odd: a whole number of at most 15 digits is
// its own 15-digit text; a real of at most 13 digits before its point that
// lies within a millionth of a cent of a whole cent has cents of at most 15
// digits, all of which that reading keeps. A number of more digits
// (1234567890123456, which the lists read as 1234567890123460) is odd, and so
// is a text an older writer left ("1.005元"): the program reads both as the
// lists do, and the triggers call none of the program's functions, since any
// SQLite tool runs them. The bounds are compared, not taken through abs(),
// which fails on the lowest integer.
QString isWholeInteger(const QString &je)
{
    return QStringLiteral("typeof(%1)='integer' and %1>-1e15 and %1<1e15").arg(je);
}
QString isWholeReal(const QString &je)
{
    return QStringLiteral("typeof(%1)='real' and %1>-1e13 and %1<1e13 and abs(%1*100-round(%1*100))<1e-6").arg(je);
}
QString wholeCents(const QString &je)
{
    return QStringLiteral("(case when %1 then %3*100 when %2 then cast(round(%3*100) as integer) else 0 end)")
        .arg(isWholeInteger(je), isWholeReal(je), je);
}
QString oddCount(const QString &je)
{
    return QStringLiteral("(case when %1 is null or (%2) or (%3) then 0 else 1 end)")
        .arg(je, isWholeInteger(je), isWholeReal(je));
}

// Adds entry row r (new) to its group, or takes it (old) away; a group
// left without entries goes.
QString addRow(const QString &r)
{
    return QStringLiteral("INSERT OR IGNORE INTO %1(userid,ym,inorout,subid,cents,odd,n) "
                          "SELECT %2,0,0,0 WHERE %3.userid IS NOT NULL AND %3.cw_date IS NOT NULL;"
                          "UPDATE %1 SET cents=cents+%4,odd=odd+%5,n=n+1 WHERE %6;")
        .arg(QLatin1String(kTable), keyValues(r), r, wholeCents(r + QStringLiteral(".je")),
             oddCount(r + QStringLiteral(".je")), keyMatch(r));
}
QString removeRow(const QString &r)
{
    return QStringLiteral("UPDATE %1 SET cents=cents-%2,odd=odd-%3,n=n-1 WHERE %4;"
                          "DELETE FROM %1 WHERE %4 AND n<=0;")
        .arg(QLatin1String(kTable), wholeCents(r + QStringLiteral(".je")), oddCount(r + QStringLiteral(".je")),
             keyMatch(r));
}

struct TriggerDef {
    const char *name;
    const char *event;
    bool removesOld;
    bool addsNew;
};

// Only a change of a column the sums are made of moves an entry between
// groups or changes its amount.
const TriggerDef kTriggers[] = {
    {"inandout_month_sums_insert", "AFTER INSERT ON inandout", false, true},
    {"inandout_month_sums_delete", "AFTER DELETE ON inandout", true, false},
    {"inandout_month_sums_update", "AFTER UPDATE OF userid,cw_date,inorout,subid,je ON inandout", true, true},
};

QString createTrigger(const TriggerDef &t)
{
    QString body;
    if (t.removesOld)
        body += removeRow(QStringLiteral("old"));
    if (t.addsNew)
        body += addRow(QStringLiteral("new"));
    return QStringLiteral("CREATE TRIGGER %1 %2 FOR EACH ROW BEGIN %3 END;")
        .arg(QLatin1String(t.name), QLatin1String(t.event), body);
}

// The statements of the table and triggers of the sums that the set has, by
// lower-case name.
QHash<QString, QString> presentStatements(db::Connection &conn)
{
    db::Params names{QLatin1String(kTable)};
    for (const TriggerDef &t : kTriggers)
        names << QLatin1String(t.name);
    const QString marks = QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','));
    QHash<QString, QString> statements;
    for (const auto &row : conn.query(QStringLiteral("select name,sql from sqlite_master where type in "
                                                     "('table','trigger') and lower(name) in (%1)")
                                          .arg(marks),
                                      names)
                               .rows())
        statements.insert(row.value(0).toString().toLower(), row.value(1).toString().trimmed());
    return statements;
}

} // namespace

void WithinTransaction(db::Connection &conn, const std::function<void()> &work)
{
    const bool own = !conn.inTransaction();
    if (own)
        conn.beginTrans();
    try {
        work();
        if (own)
            conn.commitTrans();
    } catch (...) {
        if (own && conn.inTransaction())
            conn.rollbackTrans();
        throw;
    }
}

QString MonthSumsTable() { return QString::fromLatin1(kTable); }

bool HasMonthSums(db::Connection &conn)
{
    const QHash<QString, QString> statements = presentStatements(conn);
    if (!statements.contains(QLatin1String(kTable)))
        return false;
    // A trigger of another making (an earlier build's, which counted a text
    // amount as the number SQLite reads in it) keeps the sums otherwise.
    for (const TriggerDef &t : kTriggers) {
        QString wanted = createTrigger(t);
        wanted.chop(1); // the engine keeps the statement without its ';'
        if (statements.value(QLatin1String(t.name)) != wanted)
            return false;
    }
    return true;
}

void EnsureMonthSums(db::Connection &conn)
{
    if (HasMonthSums(conn))
        return;
    WithinTransaction(conn, [&conn] {
        // Whatever part is there is made anew, so the table and its triggers
        // always start from the same entries.
        for (const TriggerDef &t : kTriggers)
            conn.executeScript(QStringLiteral("DROP TRIGGER IF EXISTS %1;").arg(QLatin1String(t.name)));
        conn.executeScript(QStringLiteral("DROP TABLE IF EXISTS %1;").arg(QLatin1String(kTable)));
        conn.executeScript(QStringLiteral("CREATE TABLE %1 ("
                                          "userid INTEGER NOT NULL, ym TEXT NOT NULL, "
                                          "inorout TEXT COLLATE NOCASE NOT NULL, subid INTEGER NOT NULL, "
                                          "cents INTEGER NOT NULL, odd INTEGER NOT NULL, n INTEGER NOT NULL, "
                                          "PRIMARY KEY (userid, ym, inorout, subid)) WITHOUT ROWID;")
                               .arg(QLatin1String(kTable)));
        conn.executeScript(QStringLiteral("INSERT INTO %1(userid,ym,inorout,subid,cents,odd,n) "
                                          "SELECT userid,substr(cw_date,1,7),ifnull(inorout,'') COLLATE NOCASE,"
                                          "ifnull(subid,0),cents_sum(%2),sum(%3),count(*) FROM inandout "
                                          "WHERE userid IS NOT NULL AND cw_date IS NOT NULL "
                                          "GROUP BY 1,2,3,4;")
                               .arg(QLatin1String(kTable), wholeCents(QStringLiteral("je")),
                                    oddCount(QStringLiteral("je"))));
        for (const TriggerDef &t : kTriggers)
            conn.executeScript(createTrigger(t));
    });
}
