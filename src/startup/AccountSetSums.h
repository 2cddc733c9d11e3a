#pragma once
// The monthly sums of the entries: one row per user, month ('yyyy-mm'), kind
// and category with the sum of its amounts in cents, kept right by triggers
// on inandout that live in the account set itself, so every program that
// writes entries (this one, an earlier build that knows nothing of the table,
// any SQLite tool) keeps it right. The table and its triggers are only added:
// no column of an existing table changes, and an earlier build still reads the
// set.
//
// Amounts enter the sums as whole cents. An amount that is not a whole number
// of cents, has more digits than the lists read (they read 15 significant
// digits), or is stored as text, is counted in `odd` instead, so a reader
// can compute that group from the entries with the statistics' own reading
// and rounding.

#include <QString>

#include <functional>

namespace db {
class Connection;
}

// The table's name; its columns: userid, ym, inorout, subid, cents, odd, n
// (entries in the group).
QString MonthSumsTable();

// True when the set has the table and all of its triggers as this build makes
// them.
bool HasMonthSums(db::Connection &conn);

// Runs work in a transaction of its own, unless the connection is in one
// already (then the caller's transaction covers it); a failure rolls the own
// transaction back and is thrown on.
void WithinTransaction(db::Connection &conn, const std::function<void()> &work);

// Creates the table from the entries and its triggers when the set lacks
// either (a set made by an earlier build, or one whose triggers were
// dropped); does nothing when both are there. Throws db::Error.
void EnsureMonthSums(db::Connection &conn);
