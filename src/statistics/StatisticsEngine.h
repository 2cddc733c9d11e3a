#pragma once
// The figures of the statistics windows, computed from one user's entries
// with a few grouped queries; the tree walks, differences and totals are done
// in memory. Nothing is written to the account set.
//
// Every method throws db::Error when a statement fails; the windows then show
// their tables empty and say in one box what could not be done and why.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Connection;
}

namespace stats {

// One row of the summary by category.
struct SummaryRow {
    QString key;    // "k" + category id
    QString text;   // the name, four spaces per level below the top
    QString amount; // the amount text with the same spaces; empty when none
    bool leaf = false;
    int level = 1;  // 1 to 6
    bool coloured = true; // false: a kind without categories (default colour)
};

// The colour of a level (1 to 6) as red, green, blue.
struct Rgb {
    int r, g, b;
};
Rgb LevelColour(int level);

// One entry of a category's detail, or the closing total row (date empty,
// category "合计", amount null when the category has no entry). The amount
// is the stored one as the lists read it (a number); amountText is the
// figure as the detail shows it ("0.00"; empty when there is no amount):
// the total's is the sum in whole cents, as the summary's row shows it,
// which a double of its value would lose past 15 digits.
struct DetailRow {
    QString date;
    QString category;
    QVariant amount;
    QString remark;
    QString systemRemark;
    QString amountText;
};

// A bank with its two sub-categories (0 when missing).
struct BankAccount {
    qlonglong id = 0;
    QString name; // trimmed
    qlonglong depositId = 0;
    qlonglong withdrawalId = 0;
};

// The daily summary: columns (keys and captions, 日期 first, 星期 last) and
// rows of cell texts. The last row is the totals row.
struct DayTable {
    QStringList keys;
    QStringList captions;
    QList<QStringList> rows;
    QStringList rowKeys; // "k1", "k2", ..., "K合计"
    int bankCount = 0;
};

// One entry of a day, with its category's parent and its category.
struct DayEntry {
    QString date;
    QString kind;
    QString parent;
    QString leaf;
    double amount = 0;
    QString remark;
    QString systemRemark;
};

// The monthly table: headers (月份 first), month rows then the totals row
// (text "合计"); a blank value cell is a single space.
struct MonthTable {
    QStringList headers;
    QList<QStringList> rows;
    int monthRows = 0;
};

class StatisticsEngine {
public:
    StatisticsEngine(db::Connection &conn, qlonglong userId);

    // The six sections of the summary by category over [from, to].
    QList<SummaryRow> categorySummary(const QDate &from, const QDate &to) const;
    // The entries of one category of the user over [from, to], by date and
    // number, then the total row.
    QList<DetailRow> categoryDetail(qlonglong categoryId, const QDate &from, const QDate &to) const;

    // The user's banks by id, each with its 存款 and 取款 sub-categories
    // found by their word in the given column ("tag" or "project_name").
    QList<BankAccount> banks(const QString &wordColumn = QStringLiteral("tag")) const;
    // One row per day with entries in [from, to], then the totals row.
    DayTable dailySummary(const QDate &from, const QDate &to) const;
    // Every entry of the user on that day, counter-entries included.
    QList<DayEntry> dayEntries(const QDate &day) const;

    // One row per month of the years, then the totals row.
    MonthTable monthlySummary(int fromYear, int toYear) const;

private:
    db::Connection &m_conn;
    qlonglong m_user;
};

// The tables' columns before anything is read: those of every user, without
// the columns of banks. A window shows them empty until it computes (when it
// opens, after a change of user, or when the set could not be read).
DayTable EmptyDayTable();
MonthTable EmptyMonthTable();

// The month label: the year, the month in two digits and "月".
QString MonthLabel(int year, int month);

} // namespace stats
