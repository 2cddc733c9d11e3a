/*
 * Keeps the bookkeeping list as RecordRow entries behind a flat Qt table model and builds each
 * cell's text when it is asked for. An amount shows either the exact text a posting or a change
 * gave, stored in m_amountTexts under the row's givenAmount key, or else the list's format.
 * setRows() replaces everything and empties that map. append(), insertSorted(), change() and
 * remove() wrap each edit in the matching model notifications. sortByDate() reorders the rows and
 * moves persistent indexes with them. Totals add each row's whole cents when it has them and its
 * double amount otherwise.
 */
#include "bookkeeping/RecordListModel.h"

#include "platform/db/Cents.h"
#include "posting/PostingRules.h"

#include <QThreadPool>
#include <QTimer>

#include <algorithm>

namespace bookkeeping {

namespace {

// From this many rows on, a list that is replaced is freed aside.
constexpr int kRowsFreedAside = 5000;

// The ninth caption, for the hidden category id, is empty; its KeyRole header is "ksubid" instead.
const char *const kCaptions[] = {"日期", "支出/收入", "父科目", "子科目", "金额", "备注", "关联银行", "关联方向", ""};

} // namespace

RecordListModel::RecordListModel(QObject *parent) : QAbstractTableModel(parent) {}

// Income counts +1 and expense -1. Investment income counts +1 only when the category is "盈利" and
// -1 otherwise. Every other kind counts 0 and is left out of the net total.
int RecordListModel::netSign(const QString &kind, const QString &leaf)
{
    if (kind == posting::kIncome)
        return 1;
    if (kind == posting::kExpense)
        return -1;
    if (kind == posting::kInvestmentIncome)
        return leaf == QStringLiteral("盈利") ? 1 : -1;
    return 0;
}

// A flat table: valid parents have no children.
int RecordListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int RecordListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString RecordListModel::text(int row, int column) const
{
    // at() needs an in-range row; data() and texts() check the range before calling.
    const RecordRow &e = m_rows.at(row);
    switch (column) {
    case Date:
        return DateText(e);
    case Kind:
        return e.kind;
    case Parent:
        return e.parent;
    case Leaf:
        return e.leaf;
    case Amount:
        // A text given for this row wins over the list's format; rows set by setRows() have key 0,
        // which is never stored, so they always fall through.
        if (!m_amountTexts.isEmpty()) {
            const auto given = m_amountTexts.constFind(e.givenAmount);
            if (given != m_amountTexts.constEnd())
                return given.value();
        }
        // General shows the plain decimal; Fixed shows the exact cents when the row has them and a
        // formatted double otherwise.
        if (m_format == AmountFormat::General)
            return posting::DecimalText(e.amount);
        // Past whole cents' range, the first 15 significant digits, as the
        // totals and the statistics show such an amount.
        return e.centsExact ? db::CentsFixedText(e.cents) : db::FormatCents(e.amount);
    case Remark:
        return e.remark;
    case Bank:
        return e.bank;
    case Direction:
        return e.direction;
    case LeafId:
        return QString::number(e.subId);
    default:
        return QString();
    }
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    // Only the row is checked; an unknown column falls to text()'s default and shows empty.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        if (index.column() == Amount)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    case KeyRole:
        // The key "k" and the row number is the same form that rowOf() parses back and texts()
        // returns.
        return index.column() == 0 ? QVariant(QStringLiteral("k") + QString::number(m_rows.at(index.row()).num))
                                   : QVariant();
    default:
        return {};
    }
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    const QString caption = QString::fromUtf8(kCaptions[section]);
    switch (role) {
    case Qt::DisplayRole:
        return caption;
    case Qt::DecorationRole:
        return m_headerIcons[section];
    case Qt::TextAlignmentRole:
        if (section == Amount)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    case KeyRole:
        return QStringLiteral("k") + (section == LeafId ? QStringLiteral("subid") : caption);
    default:
        return {};
    }
}

void RecordListModel::setHeaderIcon(int column, const QIcon &icon)
{
    if (column < 0 || column >= ColumnCount)
        return;
    m_headerIcons[column] = icon;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

RecordRow RecordListModel::rowOf(const posting::ListItemTexts &t)
{
    RecordRow r;
    // "k42" gives 42 after the first character is dropped; text that does not parse gives 0.
    r.num = t.key.trimmed().mid(1).toLongLong();
    r.subId = t.leafId.trimmed().toLongLong();
    // The numeric amount comes from the leading number of the text; the text itself is kept by
    // setGivenAmount(), which insertAt() calls next.
    SetAmount(r, posting::LeadingNumber(t.amount));
    SetDate(r, t.date);
    r.kind = t.kind;
    r.parent = t.parent;
    r.leaf = t.leaf;
    r.remark = t.remark;
    r.bank = t.bank;
    r.direction = t.direction;
    return r;
}

void RecordListModel::setGivenAmount(RecordRow &row, const QString &text)
{
    // A row gets a fresh key once and keeps it, so a later change() overwrites its entry. Keys
    // start at 1, and removed keys are not reused.
    if (row.givenAmount == 0)
        row.givenAmount = ++m_lastAmountKey;
    // A null text is stored as an empty one, so the cell then shows empty instead of the formatted
    // amount.
    m_amountTexts.insert(row.givenAmount, text.isNull() ? QStringLiteral("") : text);
}

void RecordListModel::setRows(QList<RecordRow> rows, AmountFormat format)
{
    // Incoming rows carry no given texts. centsExact records whether AmountCents() turned the
    // amount into whole cents, which both the Fixed format and sum() rely on.
    for (RecordRow &r : rows) {
        r.givenAmount = 0;
        r.cents = 0;
        r.centsExact = AmountCents(r.amount, r.cents);
    }
    beginResetModel();
    // After the swap, rows holds the old list, which is freed below.
    m_rows.swap(rows);
    // The stored texts belong to the old rows' keys, so they go too, and the key counter restarts.
    m_amountTexts.clear();
    m_lastAmountKey = 0;
    m_format = format;
    endResetModel();
    // The old rows go after the views have let go of them; a long list is
    // freed on a worker thread, so that the new list shows without waiting
    // for tens of thousands of rows to be freed. Their texts are shared
    // only through atomically counted references. The worker starts once
    // the event loop runs again: a list cleared before the next is read
    // (as the window does) is not freed while that one is being read, when
    // both threads would take turns at the same heap.
    if (rows.size() >= kRowsFreedAside)
        QTimer::singleShot(0, this, [old = std::move(rows)]() mutable {
            // Assigning an empty list on the pool thread releases the old rows there.
            QThreadPool::globalInstance()->start([old = std::move(old)]() mutable { old = {}; });
        });
}

// Keeps the current amount format.
void RecordListModel::clear() { setRows({}, m_format); }

int RecordListModel::append(const posting::ListItemTexts &texts) { return insertAt(int(m_rows.size()), texts); }

int RecordListModel::insertSorted(const posting::ListItemTexts &texts, Qt::SortOrder order)
{
    RecordRow dated;
    SetDate(dated, texts.date);
    // For ascending order the new row lands after every row whose date is not later than its own.
    // With dates A, B, B, C, inserting B gives position 3. Descending order uses the reversed
    // comparison.
    const auto at = order == Qt::AscendingOrder
                        ? std::upper_bound(m_rows.cbegin(), m_rows.cend(), dated,
                                           [](const RecordRow &d, const RecordRow &r) { return CompareDates(d, r) < 0; })
                        : std::upper_bound(m_rows.cbegin(), m_rows.cend(), dated,
                                           [](const RecordRow &d, const RecordRow &r) { return CompareDates(r, d) < 0; });
    return insertAt(int(at - m_rows.cbegin()), texts);
}

int RecordListModel::insertAt(int at, const posting::ListItemTexts &texts)
{
    // The views are told before the row exists and again after it and its text are in place.
    beginInsertRows({}, at, at);
    m_rows.insert(at, rowOf(texts));
    setGivenAmount(m_rows[at], texts.amount);
    endInsertRows();
    return at;
}

// Kind, parents, category and category id stay; the whole row is repainted.
void RecordListModel::change(int row, const posting::ListItemTexts &t)
{
    if (row < 0 || row >= m_rows.size())
        return;
    RecordRow &r = m_rows[row];
    SetDate(r, t.date);
    SetAmount(r, posting::LeadingNumber(t.amount));
    setGivenAmount(r, t.amount);
    r.remark = t.remark;
    r.bank = t.bank;
    r.direction = t.direction;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void RecordListModel::remove(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    // Drops the row's given text first; key 0 matches nothing.
    m_amountTexts.remove(m_rows.at(row).givenAmount);
    m_rows.removeAt(row);
    endRemoveRows();
}

void RecordListModel::sortByDate(Qt::SortOrder order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Sorts a permutation of row numbers rather than the rows themselves, so the old and new
    // positions are both known for the persistent indexes.
    QList<int> order0(m_rows.size());
    for (int i = 0; i < order0.size(); ++i)
        order0[i] = i;
    const auto less = [this](int a, int b) { return CompareDates(m_rows.at(a), m_rows.at(b)) < 0; };
    if (order == Qt::AscendingOrder)
        std::stable_sort(order0.begin(), order0.end(), less);
    else
        std::stable_sort(order0.begin(), order0.end(), [&less](int a, int b) { return less(b, a); });
    QList<RecordRow> sorted;
    sorted.reserve(m_rows.size());
    // newPosition maps each old row number to its new position; for example, if order0 is {2, 0,
    // 1}, then old row 2 becomes row 0.
    QList<int> newPosition(m_rows.size());
    for (int i = 0; i < order0.size(); ++i) {
        sorted.append(std::move(m_rows[order0[i]]));
        newPosition[order0[i]] = i;
    }
    m_rows.swap(sorted);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &i : from)
        to << index(newPosition.value(i.row()), i.column());
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

posting::ListItemTexts RecordListModel::texts(int row) const
{
    posting::ListItemTexts t;
    if (row < 0 || row >= m_rows.size())
        return t;
    t.key = QStringLiteral("k") + QString::number(m_rows.at(row).num);
    // Uses the displayed texts, so the amount is exactly what the cell shows.
    t.date = text(row, Date);
    t.kind = text(row, Kind);
    t.parent = text(row, Parent);
    t.leaf = text(row, Leaf);
    t.amount = text(row, Amount);
    t.remark = text(row, Remark);
    t.bank = text(row, Bank);
    t.direction = text(row, Direction);
    t.leafId = text(row, LeafId);
    return t;
}

db::CentsTotal RecordListModel::sum(bool net) const
{
    db::CentsTotal total;
    for (const RecordRow &r : m_rows) {
        // With net false every row counts +1; rows whose sign is 0 are skipped.
        const int sign = net ? netSign(r.kind, r.leaf) : 1;
        if (sign == 0)
            continue;
        // Whole cents are added exactly; rows beyond that range add their double amount.
        if (r.centsExact)
            total.addCents(sign * r.cents);
        else
            total.add(sign * r.amount);
    }
    return total;
}

QString RecordListModel::plainTotalText() const { return sum(false).generalText(); }

QString RecordListModel::plainTotalFixed() const { return sum(false).fixedText(); }

QString RecordListModel::netTotalText() const { return sum(true).generalText(); }

} // namespace bookkeeping
