/*
 * Builds and reads the balance window's widgets: a four-column tree of account rows (name,
 * opening, running, remark), a bold totals row, query toolbars and result grids. Each row keeps
 * its key under the user role of column 0, and ItemKey, FindItemByKey and ShownBalanceRows read it
 * back from there. Rows come from LoadBalanceRows through the window's own connection, which
 * OpenOwnConnection replaces and ReopenOwnConnection reports on failure. ShownBalanceRows turns
 * what the list shows back into rows so they can be compared with the stored set. Column widths
 * for the figures only grow to fit and are never narrowed.
 */
#include "balances/BalanceListView.h"

#include "balances/F_jz_sub.h"
#include "controls/OleColor.h"
#include "platform/db/Database.h"
#include "platform/ui/ItemViewFocus.h"
#include "platform/ui/MessageBox.h"
#include "shell/KeyToolbar.h"
#include "startup/Connections.h"
#include "startup/DialogOpening.h"
#include "startup/KeyFilters.h"
#include "startup/UserCommand.h"
#include "startup/yanlanFrm.h"

#include <QAction>
#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QFontMetrics>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>

namespace balances {

namespace {
constexpr int kKeyRole = Qt::UserRole;
// Each OLE colour is converted once and kept for later calls. The reference is used at once by
// callers to set a brush.
const QColor &colour(quint32 ole)
{
    static QHash<quint32, QColor> cache;
    auto it = cache.find(ole);
    if (it == cache.end())
        it = cache.insert(ole, controls::oleColorToQColor(ole));
    return *it;
}
constexpr quint32 kRowColour = 0xC000C0;
constexpr quint32 kRed = 0x0000FF;
constexpr quint32 kBlue = 0xFF0000;
constexpr quint32 kRemarkColour = 0xFF00FF;
constexpr quint32 kTotalsColour = 0x808000;
} // namespace

void OpenOwnConnection(ConnectionPtr &conn)
{
    // The old connection is released before the new one opens. If OpenClientConnection throws,
    // conn is left empty rather than still holding the old connection.
    conn.reset();
    conn = OpenClientConnection();
}

bool ReopenOwnConnection(ConnectionPtr &conn)
{
    // On a failed open, the failure is reported and false is returned; the caller's conn is then
    // empty.
    try {
        OpenOwnConnection(conn);
        return true;
    } catch (const db::Error &e) {
        ReportFailure(QStringLiteral("无法打开帐套文件！"), e);
        return false;
    }
}

// Only a Failed status is acted on. Each message becomes a failure of the command, in order, and
// true tells the caller to stop. Any other status returns false and leaves the messages for the
// caller to show.
bool SayFailedOutcome(UserCommand &command, posting::Status status, const QList<posting::Message> &messages)
{
    if (status != posting::Status::Failed)
        return false;
    for (const posting::Message &m : messages)
        command.failWithText(m.text, m.icon, m.title);
    return true;
}

QString CannotReadBalancesText() { return QStringLiteral("无法读取科目余额！"); }

void LoadBalanceItems(QTreeWidget *list, ConnectionPtr &conn)
{
    SetupBalanceColumns(list);
    FillBalanceItems(list, conn);
}

void FillBalanceItems(QTreeWidget *list, ConnectionPtr &conn)
{
    // An empty connection is raised as a db::Error, so callers handle it the same way as a failed
    // read.
    if (!conn)
        throw db::Error(QStringLiteral("连接未打开。"));
    const QList<BalanceRow> rows = LoadBalanceRows(*conn, CurrentUserId.toLongLong());
    // The list is cleared only after every row has been read, so a read that throws leaves the
    // previous rows shown.
    list->clear();
    for (const BalanceRow &row : rows)
        AddBalanceItem(list, row);
}

QToolBar *MakeQueryToolbar(QWidget *parent, bool withExport)
{
    // Refresh is always first and close always last; export sits between them only when withExport
    // is set.
    QList<QPair<QString, QString>> buttons = {{QStringLiteral("kfind"), QStringLiteral("刷新")}};
    if (withExport)
        buttons << qMakePair(QStringLiteral("kexcel"), QStringLiteral("导出"));
    buttons << qMakePair(QStringLiteral("kexit"), QStringLiteral("关闭"));
    QToolBar *bar = MakeKeyToolbar(parent, buttons);
    bar->setObjectName(QStringLiteral("Toolbar2"));
    bar->findChild<QAction *>(QStringLiteral("kfind"))->setToolTip(QStringLiteral("按当前选定的日期重新查询"));
    bar->findChild<QAction *>(QStringLiteral("kexit"))->setToolTip(QStringLiteral("关闭本窗口"));
    return bar;
}

void SetupBalanceColumns(QTreeWidget *list)
{
    list->clear();
    list->setColumnCount(4);
    list->setHeaderLabels({QStringLiteral("科目"), QStringLiteral("期初金额"), QStringLiteral("结存金额"),
                           QStringLiteral("备注")});
    list->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    list->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    list->setRootIsDecorated(false);
    list->header()->setStretchLastSection(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Column 0 is twenty characters wide, converted to twips and then to pixels. The figure
    // columns keep their default width until ShowFiguresWhole widens them.
    short chars = 20;
    list->setColumnWidth(0, CharsToTwips(chars) / kTwipsPerPixel);
}

QTreeWidgetItem *AddBalanceItem(QTreeWidget *list, const BalanceRow &row)
{
    auto *item = new QTreeWidgetItem(list, {row.name, row.opening, row.running, row.remark});
    item->setData(0, kKeyRole, row.key());
    item->setForeground(0, colour(kRowColour));
    item->setForeground(1, colour(kRed));
    item->setForeground(2, colour(kBlue));
    item->setForeground(3, colour(kRemarkColour));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString ItemKey(const QTreeWidgetItem *item) { return item ? item->data(0, kKeyRole).toString() : QString(); }

QTreeWidgetItem *FindItemByKey(QTreeWidget *list, const QString &key)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        // Both keys are trimmed, so padding on either side still matches; the first matching row
        // wins.
        if (ItemKey(list->topLevelItem(i)).trimmed() == key.trimmed())
            return list->topLevelItem(i);
    }
    return nullptr;
}

QList<BalanceRow> ShownBalanceRows(QTreeWidget *list)
{
    QList<BalanceRow> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *it = list->topLevelItem(i);
        // mid(1) drops the key's leading "k", giving the id the save structures use. A totals row,
        // if present, is read like any other row.
        rows << BalanceRow{ItemKey(it).mid(1).trimmed(), it->text(0), it->text(1), it->text(2), it->text(3)};
    }
    return rows;
}

void RemoveTotalsRow(QTreeWidget *list) { ui::DeleteRowChoosingNone(FindItemByKey(list, kTotalsKey)); }

void AppendTotalsRow(QTreeWidget *list, const TotalsCells &cells)
{
    // The totals key lets RemoveTotalsRow and ShowFiguresWhole find this row again. Every one of
    // its four cells is bold and uses the totals colour.
    auto *item = new QTreeWidgetItem(list, {QStringLiteral("合计"), cells.opening, cells.running, cells.remark});
    item->setData(0, kKeyRole, kTotalsKey);
    QFont bold = list->font();
    bold.setBold(true);
    for (int c = 0; c < 4; ++c) {
        item->setFont(c, bold);
        item->setForeground(c, colour(kTotalsColour));
    }
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
}

int CellWidthHint(QAbstractItemView *view, const QModelIndex &index)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.widget = view;
    const int hint = view->itemDelegateForIndex(index)->sizeHint(option, index).width();
    // The text's own advance within the margins the cell painters leave: the
    // delegate's hint measures a bounding box, which a line of characters of
    // a fallback font (the Chinese ones) can exceed.
    QFont font = view->font();
    const QVariant cellFont = index.data(Qt::FontRole);
    if (cellFont.isValid())
        font = cellFont.value<QFont>();
    // For example, a focus margin of 2 gives 3 on each side; text that advances 80 pixels then
    // needs 86, which is used when the delegate's hint is smaller.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return qMax(hint, QFontMetrics(font).horizontalAdvance(index.data().toString()) + 2 * margin);
}

void ShowFiguresWhole(QTreeWidget *list)
{
    // widen only ever enlarges a column, so a column the user dragged wider keeps its width.
    const auto widen = [list](int c, int width) {
        if (width > list->columnWidth(c))
            list->setColumnWidth(c, width);
    };
    // Only the opening and running columns are fitted, and every row is measured, the totals row
    // included.
    for (int c : {1, 2}) {
        int width = 0;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            width = qMax(width, CellWidthHint(list, list->indexFromItem(list->topLevelItem(i), c)));
        widen(c, width);
    }
    // The remark column holds the user's remarks and one figure: the totals.
    if (QTreeWidgetItem *totals = FindItemByKey(list, kTotalsKey))
        widen(3, CellWidthHint(list, list->indexFromItem(totals, 3)));
}

QTreeWidgetItem *SelectedItem(QTreeWidget *list)
{
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    // The list allows a single selection, so the first selected item is the selected row.
    return selected.isEmpty() ? nullptr : selected.first();
}

void ClearListSelection(QTreeWidget *list)
{
    list->clearSelection();
    // NoUpdate clears the current item without selecting anything, so no row keeps the focus after
    // the selection is cleared.
    list->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
}

void ShowDetailOfSelectedRow(QTreeWidget *list, QWidget *parent)
{
    QTreeWidgetItem *item = SelectedItem(list);
    if (!item) {
        ui::MsgBox(QStringLiteral("请您选择科目"), ui::Buttons::Ok, ui::Icon::Information, QString(), parent);
        return;
    }
    const QString id = ItemKey(item).mid(1);
    // The totals row has no detail, so nothing opens for it.
    if (id == kTotalsId)
        return;
    // The row's entries are read as the window opens, one command: a window
    // whose entries cannot be read is not shown.
    const QString name = item->text(0);
    // proId and the name are set before Form_Load, which runs last in the setup.
    RunDialogLoadedAsOneCommand<F_jz_sub>(
        {},
        [&](F_jz_sub &detail) {
            detail.proId = id;
            detail.Pproject_f_jz_sub = name;
            detail.Form_Load();
        },
        parent);
}

void ShowGridHeadings(QTableWidget *grid, const QStringList &headings)
{
    grid->clear();
    grid->setRowCount(0);
    grid->setColumnCount(int(headings.size()));
    grid->setHorizontalHeaderLabels(headings);
}

void FillGrid(QTableWidget *grid, const db::Recordset &rs)
{
    ShowGridHeadings(grid, rs.columns());
    grid->setRowCount(rs.RecordCount());
    for (int r = 0; r < rs.RecordCount(); ++r) {
        for (int c = 0; c < rs.columnCount(); ++c) {
            const QVariant v = rs.value(r, c);
            // Null values show as empty text. The flags leave out editing, so every cell is
            // read-only.
            auto *cell = new QTableWidgetItem(v.isNull() ? QString() : v.toString());
            cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            grid->setItem(r, c, cell);
        }
    }
}

int GridColumn(const QTableWidget *grid, const QString &heading)
{
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (grid->horizontalHeaderItem(c) && grid->horizontalHeaderItem(c)->text() == heading)
            return c;
    }
    // -1 means no heading matched; SetGridColumnTwips then leaves the grid unchanged.
    return -1;
}

void SetGridColumnTwips(QTableWidget *grid, const QString &heading, int twips)
{
    const int c = GridColumn(grid, heading);
    if (c >= 0)
        grid->setColumnWidth(c, twips / kTwipsPerPixel);
}

} // namespace balances
