#pragma once
// The detail list of one balance row: the user's entries behind the row
// between two days, both included, in date order.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace balances {

struct DetailQuery {
    QString sql;
    QVariantList params;
    bool cash = false; // the cash variant has no 关联银行 and 关联方向 columns
    // The statement's column names, in order: the grid's headings, also when
    // nothing could be read.
    QStringList headings;
};

// The statement for the row of that name (the row's text) and id (its key
// without "k"). 投资, 投资收益, 应收帐款 and 应付帐款 select by the entry's
// top-level category; 现金 every entry linked to no bank that is no
// counter-entry; any other name is a bank, whose 存款 and 取款 entries (the
// counter-entries included) are listed. The range compares the stored day
// text, so the (userid, cw_date) index serves.
DetailQuery BuildDetailQuery(const QString &name, const QString &rowId, qlonglong user, const QDate &from,
                             const QDate &to);

} // namespace balances
