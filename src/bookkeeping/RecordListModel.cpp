#include "bookkeeping/RecordListModel.h"

#include "platform/db/Cents.h"
#include "posting/PostingRules.h"

#include <algorithm>
#include <cmath>

namespace bookkeeping {

namespace {

const char *const kCaptions[] = {"日期", "支出/收入", "父科目", "子科目", "金额", "备注", "关联银行", "关联方向", ""};

// Whole cents of an amount as db::ToCents rounds it. Most stored amounts
// are a whole number of cents within a hair: those need no decimal text.
bool centsOf(double amount, qint64 &cents)
{
    const double scaled = amount * 100.0;
    const double nearest = std::nearbyint(scaled);
    if (std::fabs(amount) < 1e11 && std::fabs(scaled - nearest) < 1e-6) {
        cents = qint64(nearest);
        return true;
    }
    return db::ToCents(amount, cents);
}

} // namespace

RecordListModel::RecordListModel(QObject *parent) : QAbstractTableModel(parent) {}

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

int RecordListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int RecordListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString RecordListModel::text(int row, int column) const
{
    const Row &r = m_rows.at(row);
    const RecordRow &e = r.record;
    switch (column) {
    case Date:
        return e.date;
    case Kind:
        return e.kind;
    case Parent:
        return e.parent;
    case Leaf:
        return e.leaf;
    case Amount:
        if (!r.amountText.isNull())
            return r.amountText;
        if (m_format == AmountFormat::General)
            return posting::DecimalText(e.amount);
        return r.exact ? db::CentsFixedText(r.cents) : QString::number(posting::RoundCents(e.amount), 'f', 2);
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
        return index.column() == 0 ? QVariant(QStringLiteral("k") + QString::number(m_rows.at(index.row()).record.num))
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

RecordListModel::Row RecordListModel::rowOf(RecordRow r)
{
    Row row;
    row.exact = centsOf(r.amount, row.cents);
    row.record = std::move(r);
    return row;
}

RecordListModel::Row RecordListModel::rowOf(const posting::ListItemTexts &t)
{
    RecordRow r;
    r.num = t.key.trimmed().mid(1).toLongLong();
    r.subId = t.leafId.trimmed().toLongLong();
    r.amount = posting::LeadingNumber(t.amount);
    r.date = t.date;
    r.kind = t.kind;
    r.parent = t.parent;
    r.leaf = t.leaf;
    r.remark = t.remark;
    r.bank = t.bank;
    r.direction = t.direction;
    Row row = rowOf(std::move(r));
    row.amountText = t.amount.isNull() ? QStringLiteral("") : t.amount;
    return row;
}

void RecordListModel::setRows(QList<RecordRow> rows, AmountFormat format)
{
    QList<Row> fresh;
    fresh.reserve(rows.size());
    for (RecordRow &r : rows)
        fresh.append(rowOf(std::move(r)));
    rows.clear();
    beginResetModel();
    m_rows.swap(fresh);
    m_format = format;
    endResetModel();
    // The old rows go after the views have let go of them.
}

void RecordListModel::clear()
{
    QList<Row> old;
    beginResetModel();
    m_rows.swap(old);
    endResetModel();
}

int RecordListModel::append(const posting::ListItemTexts &texts)
{
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append(rowOf(texts));
    endInsertRows();
    return at;
}

void RecordListModel::change(int row, const posting::ListItemTexts &t)
{
    if (row < 0 || row >= m_rows.size())
        return;
    Row &r = m_rows[row];
    r.record.date = t.date;
    r.record.amount = posting::LeadingNumber(t.amount);
    r.exact = centsOf(r.record.amount, r.cents);
    r.amountText = t.amount.isNull() ? QStringLiteral("") : t.amount;
    r.record.remark = t.remark;
    r.record.bank = t.bank;
    r.record.direction = t.direction;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void RecordListModel::remove(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void RecordListModel::sortByDate(Qt::SortOrder order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<int> order0(m_rows.size());
    for (int i = 0; i < order0.size(); ++i)
        order0[i] = i;
    const auto less = [this](int a, int b) { return m_rows.at(a).record.date.compare(m_rows.at(b).record.date) < 0; };
    if (order == Qt::AscendingOrder)
        std::stable_sort(order0.begin(), order0.end(), less);
    else
        std::stable_sort(order0.begin(), order0.end(), [&less](int a, int b) { return less(b, a); });
    QList<Row> sorted;
    sorted.reserve(m_rows.size());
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
    t.key = QStringLiteral("k") + QString::number(m_rows.at(row).record.num);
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

RecordListModel::Sum RecordListModel::sum(bool net) const
{
    Sum s;
    for (const Row &r : m_rows) {
        const int sign = net ? netSign(r.record.kind, r.record.leaf) : 1;
        if (sign == 0)
            continue;
        if (s.exact && r.exact) {
            s.cents += sign * r.cents;
            continue;
        }
        if (s.exact) {
            s.exact = false;
            s.value = db::CentsValue(s.cents);
        }
        s.value += sign * posting::RoundCents(r.record.amount);
    }
    return s;
}

QString RecordListModel::plainTotalText() const
{
    const Sum s = sum(false);
    return s.exact ? db::CentsGeneralText(s.cents) : db::GeneralDecimalText(s.value);
}

QString RecordListModel::plainTotalFixed() const
{
    const Sum s = sum(false);
    return s.exact ? db::CentsFixedText(s.cents) : db::FormatCents(s.value);
}

QString RecordListModel::netTotalText() const
{
    const Sum s = sum(true);
    return s.exact ? db::CentsGeneralText(s.cents) : db::GeneralDecimalText(s.value);
}

} // namespace bookkeeping
