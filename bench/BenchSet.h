#pragma once
// Account sets for benchmarks: a family's ten years of books, made once into
// <build>/bench-data/ and reused by every benchmark program.

#include <QList>
#include <QString>

namespace benchset {

struct Info {
    QString path;
    QList<int> userIds;
    int entries = 0; // entries the users posted (their hidden counter-entries not counted)
};

// The 100,000-entry, 2-user account set over ten years (2015-01-01..2024-12-31),
// a household's mix: nine in ten entries are spending (some 45,000 a user
// under 支出), the meals most of all (午餐 about 7,500 a user); a six-level
// category tree, banks, linked entries with counter-entries, receivables,
// payables, investments with twins, balances consistent with the entries. Made once into <build>/bench-data/ and reused by every benchmark
// program; withIndexes=false gives a copy without the lists' indexes (and
// without planner statistics, as an older set has them), for comparisons.
Info standard(bool withIndexes = true);

// A set of the same shape with the given number of entries and users (user
// ids 2, 3, ...), cached under name. The rows are exactly those that posting
// the same entries one by one through the posting engine leaves.
Info make(const QString &name, int entries, int users, bool withIndexes = true);

} // namespace benchset
