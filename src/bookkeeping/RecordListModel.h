#pragma once
// The rows of the bookkeeping window's record list: compact entries (ids,
// the amount and its whole cents, shared texts) behind a table model. The
// texts of a row are made when the view paints it; totals add the cents
// kept with each row.
//
// Columns: 日期, 支出/收入, 父科目, 子科目, 金额, 备注, 关联银行, 关联方向 and the
// category id (hidden by the window).

#include "bookkeeping/BookkeepingData.h"
#include "platform/db/Cents.h"
#include "posting/PostingEngine.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>

namespace bookkeeping {

class RecordListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Date, Kind, Parent, Leaf, Amount, Remark, Bank, Direction, LeafId, ColumnCount };
    // How a list shows the amounts it read: "12.50" or "12.5".
    enum class AmountFormat { Fixed, General };
    // The role of column 0 that holds a row's key ("k" and the number); of a
    // header section, "k" and its caption ("ksubid" for the category id).
    static constexpr int KeyRole = Qt::UserRole;

    explicit RecordListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The picture a column's header shows (none by default).
    void setHeaderIcon(int column, const QIcon &icon);

    // Replaces every row; the amounts show in the given format.
    void setRows(QList<RecordRow> rows, AmountFormat format);
    void clear();
    // Adds a row at the end with the texts a posting returned (its amount
    // text as given); returns its position.
    int append(const posting::ListItemTexts &texts);
    // Adds such a row where a list sorted by sortByDate(order) keeps it:
    // after the rows of its date and those before it in that order (where
    // appending and sorting again would put it); returns its position.
    int insertSorted(const posting::ListItemTexts &texts, Qt::SortOrder order);
    // Takes the date, amount, remark, bank and direction of a change.
    void change(int row, const posting::ListItemTexts &texts);
    void remove(int row);

    // Sorts by the date text, equal dates keeping their order; selections
    // and current rows of the views follow their rows.
    void sortByDate(Qt::SortOrder order);

    const RecordRow &record(int row) const { return m_rows.at(row); }
    // The text a cell shows.
    QString text(int row, int column) const;
    // A row's texts as the posting engine takes them.
    posting::ListItemTexts texts(int row) const;

    // Totals of the rows, in whole cents: every amount, and the net total
    // (income and profit up, expense and loss down, other kinds not at all).
    QString plainTotalText() const;   // "12.5"
    QString plainTotalFixed() const;  // "12.50"
    QString netTotalText() const;     // "12.5"
    // How an entry of this kind (and category name) counts in the net total:
    // 1, -1 or 0.
    static int netSign(const QString &kind, const QString &leaf);

private:
    static RecordRow rowOf(const posting::ListItemTexts &t);
    int insertAt(int at, const posting::ListItemTexts &texts);
    // The sum of the rows' amounts, each times sign(row) (-1, 0 or 1).
    db::CentsTotal sum(bool net) const;

    QList<RecordRow> m_rows;
    // The amount texts of the rows a posting or a change gave, by the row's
    // key (RecordRow::givenAmount), not by its number, which two entries of
    // an older writer's set can share: they show as given, not in the
    // list's format.
    QHash<int, QString> m_amountTexts;
    int m_lastAmountKey = 0;
    void setGivenAmount(RecordRow &row, const QString &text);
    AmountFormat m_format = AmountFormat::Fixed;
    QIcon m_headerIcons[ColumnCount];
};

} // namespace bookkeeping
