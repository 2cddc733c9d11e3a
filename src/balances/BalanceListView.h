#pragma once
// The balance list as both balance windows show it (columns, rows, colours,
// the totals row), the detail button they share, and filling a read-only
// grid from a result.

#include "balances/BalanceTotals.h"
#include "posting/PostingEngine.h"
#include "startup/LoginState.h"

#include <QList>
#include <QString>
#include <initializer_list>

class QAbstractItemView;
class QModelIndex;
class QTableWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class UserCommand;

namespace db {
class Recordset;
}

namespace balances {

// Closes conn and opens a new client connection into it; on an error it
// says that the set could not be opened, and why (ReportFailure: once for the
// command that runs), and returns false.
bool ReopenOwnConnection(ConnectionPtr &conn);
// The same, throwing db::Error: for a window that opens its connection to
// read a list, whose failure to read says it.
void OpenOwnConnection(ConnectionPtr &conn);
// The shared connection, opened again when an earlier failure left it
// closed. When it cannot be opened, the opening has said why, with its true
// cause, through the running command's one box, and db::Error is thrown to
// end the command's work.
db::Connection &SharedConnectionReopened();
// An engine's outcome that failed is the command's one failure: its box is
// said now, before the lists are read again, so that a list that cannot be
// read after it shows no second box. True when it failed; the messages of
// any other outcome are the caller's to show.
bool SayFailedOutcome(UserCommand &command, posting::Status status, const QList<posting::Message> &messages);
// The words of a balance list that could not be read.
QString CannotReadBalancesText();
// Sets up the balance columns and adds the user's rows from conn (throws
// db::Error, also when conn is not open).
void LoadBalanceItems(QTreeWidget *list, ConnectionPtr &conn);
// Replaces the list's rows by the user's rows as conn holds them now, in one
// statement; the columns and their widths stay (throws db::Error, also when
// conn is not open, and then leaves the rows as they were).
void FillBalanceItems(QTreeWidget *list, ConnectionPtr &conn);

// The four columns 科目, 期初金额, 结存金额 (right-aligned), 备注; 科目 20
// characters wide.
void SetupBalanceColumns(QTreeWidget *list);
// Appends a balance row: key "k" + id, the name in the row colour, the
// amounts in red and blue, the remark in magenta.
QTreeWidgetItem *AddBalanceItem(QTreeWidget *list, const BalanceRow &row);
// An item's list key ("k…").
QString ItemKey(const QTreeWidgetItem *item);
QTreeWidgetItem *FindItemByKey(QTreeWidget *list, const QString &key);
// The rows as their cells now show them (the totals row included).
QList<BalanceRow> ShownBalanceRows(QTreeWidget *list);
// Removes the totals row "k_1" when present; when it was selected, no other
// row becomes selected in its place.
void RemoveTotalsRow(QTreeWidget *list);
// Appends the totals row "合计", bold in its colour.
void AppendTotalsRow(QTreeWidget *list, const TotalsCells &cells);
// The width a cell's text needs to show whole, as the view's delegate
// measures it.
int CellWidthHint(QAbstractItemView *view, const QModelIndex &index);
// Widens the amount columns to their widest figure and the remark column to
// the totals row's figure, so that no figure the list shows is cut; a column
// wide enough already keeps its width.
void ShowFiguresWhole(QTreeWidget *list);
// Widens the columns to their contents; a column wide enough keeps its
// width. For tree and table views alike.
template <typename View> void WidenColumnsToContents(View *view, std::initializer_list<int> columns)
{
    for (int c : columns) {
        const int width = view->columnWidth(c);
        view->resizeColumnToContents(c);
        if (view->columnWidth(c) < width)
            view->setColumnWidth(c, width);
    }
}
// The selected item, or nullptr.
QTreeWidgetItem *SelectedItem(QTreeWidget *list);
// Leaves the list without a current or selected row.
void ClearListSelection(QTreeWidget *list);

// The button 明细 of both balance windows: with no row selected it says so;
// on the totals row it does nothing; else it shows the detail window of the
// row modally.
void ShowDetailOfSelectedRow(QTreeWidget *list, QWidget *parent);

// Fills a read-only grid with a result: one column per field, headed by its
// name.
void FillGrid(QTableWidget *grid, const db::Recordset &rs);
// Leaves a grid without rows under these headings.
void ShowGridHeadings(QTableWidget *grid, const QStringList &headings);
// The toolbar "Toolbar2" of the query windows: 刷新 ("kfind"), optionally
// 导出 ("kexcel"), and 关闭 ("kexit").
QToolBar *MakeQueryToolbar(QWidget *parent, bool withExport);
// Sets the width (twips) of the grid column with that heading, when present.
void SetGridColumnTwips(QTableWidget *grid, const QString &heading, int twips);
int GridColumn(const QTableWidget *grid, const QString &heading);

} // namespace balances
