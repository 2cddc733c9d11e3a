#pragma once
// The indexes that the record lists and the summaries need, beyond those the
// tables were first made with. A fresh account set gets them with planner
// statistics; an older set gets them the first time this program opens it.
// Only indexes and the monthly sums table with its triggers
// (AccountSetSums.h) are ever added, never a column of an existing table, so a
// set stays readable by every earlier build of the program.

#include <QStringList>

namespace db {
class Connection;
}

// Names of the added indexes (benchmarks drop them to compare).
QStringList AddedIndexNames();

// Adds the monthly sums when the set lacks them, then creates every added
// index that the set lacks (CREATE INDEX IF NOT EXISTS)
// and, when indexes were added or the set has no statistics yet, gathers the
// planner statistics (ANALYZE). Throws db::Error.
void EnsureAccountSetIndexes(db::Connection &conn);
