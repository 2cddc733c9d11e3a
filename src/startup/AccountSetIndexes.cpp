#include "startup/AccountSetIndexes.h"

#include "platform/db/Database.h"
#include "startup/AccountSetSums.h"

namespace {

struct IndexDef {
    const char *name;
    const char *table;
    const char *columns;
};

// project_IDtable(sub_id, userid): the lists join every entry to its
// category by both columns; without it the engine may scan the user's
// categories for each entry.
// inandout(userid, cw_date, inorout, je, glJLID): per-user, per-day sums are
// read from the index alone.
// inandout(subid, userid, cw_date) and inandout(parentid, userid, cw_date): a
// category's records and sums, found without walking the user's ten years.
const IndexDef kAdded[] = {
    {"project_IDtable_sub_user", "project_IDtable", "sub_id, userid"},
    {"inandout_user_day_sums", "inandout", "userid, cw_date, inorout, je, glJLID"},
    {"inandout_sub_user_day", "inandout", "subid, userid, cw_date"},
    {"inandout_parent_user_day", "inandout", "parentid, userid, cw_date"},
};

// Planner statistics as ANALYZE gathers them on a family's ten years of books
// (100,000 entries, two users), one figure corrected. A set gets these figures rather than those of
// its own rows: gathered on a fresh, empty set they would describe empty
// tables and mislead the planner once the books grow.
struct Statistic {
    const char *table;
    const char *index;
    const char *figures;
};

const Statistic kStatistics[] = {
    {"inandout", "inandout_num", "130000 1"},
    {"inandout", "inandout_user_date", "130000 65000 18"},
    // Most entries have no glJLID: "glJLID is null" must not look selective
    // (ANALYZE's average over the distinct values would say 5 rows).
    {"inandout", "inandout_link", "130000 40000"},
    {"inandout", "inandout_user_day_sums", "130000 65000 18 4 2 2"},
    {"inandout", "inandout_sub_user_day", "130000 300 300 2"},
    {"inandout", "inandout_parent_user_day", "130000 600 600 2"},
    {"project_IDtable", "project_IDtable_sub_user", "850 2 1"},
    {"project_IDtable", "project_IDtable_id", "850 2"},
    {"project_IDtable", "project_IDtable_user", "850 285 3"},
    {"qcjz", "qcjz_user", "20 7 1"},
};

QStringList lowerNames(db::Connection &conn, const QString &sql)
{
    QStringList names;
    for (const auto &row : conn.query(sql).rows())
        names << row.value(0).toString().toLower();
    return names;
}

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
    EnsureMonthSums(conn);
    const QStringList present =
        lowerNames(conn, QStringLiteral("select name from sqlite_master where type='index'"));
    QStringList missing;
    for (const IndexDef &d : kAdded)
        if (!present.contains(QString::fromLatin1(d.name).toLower()))
            missing << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3);")
                           .arg(QLatin1String(d.name), QLatin1String(d.table), QLatin1String(d.columns));
    const bool hasStatistics =
        conn.scalar(QStringLiteral("select count(*) from sqlite_master where name='sqlite_stat1'")).toInt() > 0;
    QStringList described;
    if (hasStatistics)
        described = lowerNames(conn, QStringLiteral("select idx from sqlite_stat1 where idx is not null"));
    bool statisticsComplete = hasStatistics;
    for (const Statistic &s : kStatistics)
        statisticsComplete = statisticsComplete && described.contains(QString::fromLatin1(s.index).toLower());
    if (missing.isEmpty() && statisticsComplete)
        return;

    WithinTransaction(conn, [&] {
        for (const QString &sql : missing)
            conn.executeScript(sql);
        // ANALYZE of the small counter table makes the statistics table.
        if (!hasStatistics)
            conn.executeScript(QStringLiteral("ANALYZE Aid;"));
        for (const Statistic &s : kStatistics) {
            const QString table = QString::fromLatin1(s.table);
            conn.execute(QStringLiteral("delete from sqlite_stat1 where tbl=? and idx=?"),
                         {table, QString::fromLatin1(s.index)});
            conn.execute(QStringLiteral("insert into sqlite_stat1(tbl,idx,stat) values(?,?,?)"),
                         {table, QString::fromLatin1(s.index), QString::fromLatin1(s.figures)});
        }
    });
}
