#include "startup/AccountSetIndexes.h"

#include "platform/db/Database.h"

namespace {

struct IndexDef {
    const char *name;
    const char *table;
    const char *columns;
};

// project_IDtable(sub_id, userid): the lists join every entry to its
// category by both columns; without it the engine scans the user's
// categories for each entry.
// inandout(userid, cw_date, inorout, je, glJLID): per-user, per-day sums read
// the index alone.
const IndexDef kAdded[] = {
    {"project_IDtable_sub_user", "project_IDtable", "sub_id, userid"},
    {"inandout_user_day_sums", "inandout", "userid, cw_date, inorout, je, glJLID"},
};

} // namespace

QStringList AddedIndexNames()
{
    QStringList names;
    for (const IndexDef &d : kAdded)
        names << QString::fromLatin1(d.name);
    return names;
}

void EnsureAccountSetIndexes(db::Connection &conn)
{
    const QStringList present = [&] {
        QStringList n;
        for (const auto &row : conn.query(QStringLiteral("select name from sqlite_master where type='index'")).rows())
            n << row.value(0).toString().toLower();
        return n;
    }();
    QStringList missing;
    for (const IndexDef &d : kAdded)
        if (!present.contains(QString::fromLatin1(d.name).toLower()))
            missing << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3);")
                           .arg(QLatin1String(d.name), QLatin1String(d.table), QLatin1String(d.columns));
    const bool hasStatistics =
        conn.scalar(QStringLiteral("select count(*) from sqlite_master where name='sqlite_stat1'")).toInt() > 0;
    if (missing.isEmpty() && hasStatistics)
        return;
    const bool own = !conn.inTransaction();
    if (own)
        conn.beginTrans();
    try {
        for (const QString &sql : missing)
            conn.executeScript(sql);
        conn.executeScript(QStringLiteral("ANALYZE;"));
        if (own)
            conn.commitTrans();
    } catch (...) {
        if (own)
            conn.rollbackTrans();
        throw;
    }
}
