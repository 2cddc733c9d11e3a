/*
 * Shows one row per day of a date range with that day's sums by column, as computed by
 * StatisticsEngine::dailySummary. Beside the list, a pane shows the selected row's figures one
 * line per column. A double click opens a grid of that day's entries, a dragged handle moves the
 * border between list and pane, and the list can go to Excel. showColumns must run before rows are
 * added, because the pane's lines carry the list columns' keys and Lvw_record_Click matches them
 * by KeyRole. m_last keeps the user and dates of the last successful computation; the day grid and
 * the export read it instead of the pickers.
 */
#include "statistics/F_tj.h"

#include "platform/db/Database.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/FrameFit.h"
#include "startup/UserChange.h"
#include "startup/Connections.h"
#include "startup/LoginState.h"
#include "startup/UserCommand.h"
#include "statistics/Cents.h"
#include "statistics/DayTexts.h"
#include "statistics/StatisticsEngine.h"
#include "statistics/StatisticsUi.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>

using namespace stats;

namespace {

// Red marks the totals row's label and every figure the pane takes from a row; blue marks the owed
// columns of day rows, the totals row's figures and the weekday.
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// The pane line of a list column: its text in column 科目.
QString paneText(const QString &key, const QString &caption)
{
    // Only the six debt columns get an account-style text; any other key falls back to its list
    // caption, so bank and kind columns read as in the list header.
    static const QHash<QString, QString> texts = {
        {QStringLiteral("k借出"), QStringLiteral("应收帐款->借出")},
        {QStringLiteral("k归还我方"), QStringLiteral("应收帐款->已收")},
        {QStringLiteral("k欠我方"), QStringLiteral("应收帐款->未收")},
        {QStringLiteral("k借入"), QStringLiteral("应付帐款->借入")},
        {QStringLiteral("k归还对方"), QStringLiteral("应付帐款->已付")},
        {QStringLiteral("k欠对方"), QStringLiteral("应付帐款->未付")},
    };
    return texts.value(key, caption);
}

} // namespace

F_tj::F_tj(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_tj"));
    setWindowTitle(QStringLiteral("每日统计汇总"));
    resize(Px(11400), Px(7860));

    Frame1 = new QGroupBox(QStringLiteral("日期"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    QFont ff(QStringLiteral("宋体"), 14);
    ff.setBold(true);
    Frame1->setFont(ff);
    Frame1->setStyleSheet(QStringLiteral("QGroupBox { color: rgb(255,0,0); }"));
    Frame1->setGeometry(Px(45), Px(45), Px(4335), Px(690));
    Label1 = new QLabel(QStringLiteral("从"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(Px(150), Px(330), Px(225), Px(195));
    Label2 = new QLabel(QStringLiteral("到"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(Px(2280), Px(315), Px(285), Px(240));
    for (QLabel *l : {Label1, Label2})
        l->setStyleSheet(QStringLiteral("color: rgb(128,128,128);"));
    DTp_from = MakeDatePicker(Frame1, QStringLiteral("DTp_from"));
    DTp_from->setGeometry(Px(495), Px(300), Px(1725), Px(285));
    DTP_to = MakeDatePicker(Frame1, QStringLiteral("DTP_to"));
    DTP_to->setGeometry(Px(2565), Px(285), Px(1695), Px(285));
    // The pickers keep their places unless the title or their own size
    // needs more room; the lists start below the frame.
    ui::fitGroupBox(Frame1);
    // The lists' top is at least Px(750), else Px(15) below the frame after fitGroupBox may have
    // grown it; resizeEvent places both lists from this value.
    m_listsTop = qMax(Px(750), Frame1->geometry().bottom() + 1 + Px(15));
    // A change of either date hides the day's entries; the list waits for 开始查询.
    connect(DTp_from, &ui::DatePicker::dateChanged, this, [this] { hideDayDetail(); });
    connect(DTP_to, &ui::DatePicker::dateChanged, this, [this] { hideDayDetail(); });

    Toolbar2 = MakeToolbar(this, QStringLiteral("Toolbar2"),
                           {{QStringLiteral("kfind"), QStringLiteral("开始查询"), QStringLiteral("按当前选定的日期重新查询")},
                            {QStringLiteral("Kexcel"), QStringLiteral("导出EXCEL"),
                             QStringLiteral("将当前查询信息导出到EXCEL中")},
                            {QStringLiteral("kexit"), QStringLiteral("关闭"), QStringLiteral("关闭本窗口")}});
    Toolbar2->setGeometry(Px(7260), Px(45), Px(4560), Px(570));
    // Each action is dispatched by its objectName, so the keys given to MakeToolbar must match
    // those tested in Toolbar2_ButtonClick, case included ("Kexcel").
    connect(Toolbar2, &QToolBar::actionTriggered, this,
            [this](QAction *a) { Toolbar2_ButtonClick(a->objectName()); });

    QFont lf(QStringLiteral("宋体"), 10);
    Lvw_record = MakeReportList(this, QStringLiteral("Lvw_record"));
    Lvw_record->setFont(lf);
    Lvw_record->setToolTip(QStringLiteral("双击显示明细"));
    Lvw_record->setGeometry(0, Px(750), Px(7965), Px(7080));
    connect(Lvw_record, &QTreeWidget::itemClicked, this, [this] { Lvw_record_Click(); });
    connect(Lvw_record, &QTreeWidget::itemDoubleClicked, this, [this] { Lvw_record_DblClick(); });

    // Img_move is the drag handle between list and pane; the event filter on it drives the drag,
    // and Pic_move is the grey bar that follows the mouse until release.
    Img_move = new QLabel(this);
    Img_move->setObjectName(QStringLiteral("Img_move"));
    Img_move->setCursor(Qt::SizeHorCursor);
    Img_move->setGeometry(Px(7950), Px(780), Px(90), Px(7080));
    Img_move->installEventFilter(this);

    Pic_move = new QFrame(this);
    Pic_move->setObjectName(QStringLiteral("Pic_move"));
    Pic_move->setStyleSheet(QStringLiteral("background: rgb(128,128,128);"));
    Pic_move->setGeometry(Px(7995), Px(810), Px(60), Px(7080));
    Pic_move->hide();

    Lvw_mx = MakeReportList(this, QStringLiteral("Lvw_mx"));
    Lvw_mx->setFont(lf);
    Lvw_mx->setGeometry(Px(8040), Px(750), Px(3900), Px(7080));
    Lvw_mx->setColumnCount(2);
    Lvw_mx->setHeaderLabels({QStringLiteral("科目"), QStringLiteral("金额")});
    Lvw_mx->headerItem()->setData(0, KeyRole, QStringLiteral("k0"));
    Lvw_mx->headerItem()->setData(1, KeyRole, QStringLiteral("k金额"));
    Lvw_mx->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    Lvw_mx->setColumnWidth(0, Px(2000));

    // The day's entries grid starts hidden; a double click shows it, and a date change, a single
    // click, a new query or ClearFigures hides it.
    DataGrid1 = new QTableWidget(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setFont(QFont(QStringLiteral("宋体"), 9));
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setGeometry(Px(225), Px(1995), Px(7710), Px(2025));
    DataGrid1->hide();

    const QDate today = QDate::currentDate();
    // The default range runs from the first of the current month to today, and the constructor
    // computes it at once.
    DTp_from->setDate(QDate(today.year(), today.month(), 1));
    DTP_to->setDate(today);
    // The table stands with its columns even when the set cannot be read now.
    showColumns(EmptyDayTable());
    ShowDayTotals();
    connect(UserChange::instance(), &UserChange::userChanged, this, &F_tj::ClearFigures);
}

// Resets to the bank-less columns of EmptyDayTable, and resets m_last to a default Computation, so
// no earlier user's dates or user number remain.
void F_tj::ClearFigures()
{
    hideDayDetail();
    DataGrid1->clear();
    DataGrid1->setRowCount(0);
    showColumns(EmptyDayTable());
    m_last = Computation();
}

void F_tj::hideDayDetail() { DataGrid1->hide(); }

void F_tj::Toolbar2_ButtonClick(const QString &key)
{
    if (key == QLatin1String("kexit")) {
        close();
    } else if (key == QLatin1String("kfind")) {
        hideDayDetail();
        ShowDayTotals();
    } else if (key == QLatin1String("Kexcel")) {
        ExportDaysToExcel();
    }
}

bool F_tj::ShowDayTotals()
{
    UserCommand command;
    DayTable t;
    const QDate from = DTp_from->date();
    const QDate to = DTP_to->date();
    const qlonglong user = CurrentUserNumber();
    try {
        // Any exception from the connection or the engine lands in the catch, and nothing below
        // runs.
        t = StatisticsEngine(SharedConnectionOrThrow(), user).dailySummary(from, to);
    } catch (const std::exception &e) {
        // No figure of an earlier period stays under the new dates: neither
        // in the list nor in the pane.
        ClearFigures();
        return command.fail(QStringLiteral("无法统计每日的收支！"), e);
    }
    // m_last changes only on success, so a failed query leaves no user or dates behind once
    // ClearFigures has run.
    m_last = Computation{true, user, from, to};
    showColumns(t);

    // These two column indexes colour the debt columns of ordinary day rows.
    const int owedToMe = t.keys.indexOf(QStringLiteral("k欠我方"));
    const int owedByMe = t.keys.indexOf(QStringLiteral("k欠对方"));
    QList<QTreeWidgetItem *> items;
    for (int r = 0; r < t.rows.size(); ++r) {
        auto *item = new QTreeWidgetItem(t.rows[r]);
        item->setData(0, KeyRole, t.rowKeys[r]);
        // The engine marks the totals row by its row key K合计, not by its text.
        const bool totals = t.rowKeys[r] == QStringLiteral("K合计");
        for (int c = 1; c < t.keys.size(); ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        if (totals) {
            item->setForeground(0, kRed);
            // In the totals row every figure column except the last is blue; the day cell is red.
            for (int c = 1; c < t.keys.size() - 1; ++c)
                item->setForeground(c, kBlue);
        } else {
            item->setForeground(owedToMe, kBlue);
            item->setForeground(owedByMe, kBlue);
        }
        items << item;
    }
    Lvw_record->addTopLevelItems(items);
    // Every figure shows whole, the totals row's too.
    WidenColumnsToTexts(Lvw_record);
    // Selecting the first row and calling the click handler fills the pane at once, without
    // waiting for the user's click.
    Lvw_record->setCurrentItem(Lvw_record->topLevelItem(0));
    Lvw_record_Click();
    // After a fill the pane shows its numbers with two decimals.
    for (int i = 0; i < Lvw_mx->topLevelItemCount(); ++i) {
        QTreeWidgetItem *line = Lvw_mx->topLevelItem(i);
        bool number = false;
        const double v = QLocale::c().toDouble(line->text(1).trimmed(), &number);
        if (number)
            line->setText(1, CentsText(v));
    }
    WidenColumnsToTexts(Lvw_mx);
    return true;
}

// The list's columns and the pane's lines of the table, with no row: those
// of this user's banks of this moment after a computation, those without
// banks before one.
void F_tj::showColumns(const DayTable &t)
{
    // Clearing also drops every row, so callers add rows only after this call.
    Lvw_record->clear();
    Lvw_record->setColumnCount(t.captions.size());
    Lvw_record->setHeaderLabels(t.captions);
    for (int c = 0; c < t.keys.size(); ++c) {
        Lvw_record->headerItem()->setData(c, KeyRole, t.keys[c]);
        // Column 0 holds the day and is left-aligned; every other column holds a figure and is
        // right-aligned.
        Lvw_record->headerItem()->setTextAlignment(c, (c ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        // A bank's caption ("中国银行【存款】") shows whole.
        Lvw_record->setColumnWidth(c, qMax(Lvw_record->columnWidth(c), Lvw_record->header()->sectionSizeHint(c)));
    }
    Lvw_mx->clear();
    // The pane gets one line per column except the day, keyed like the column, so Lvw_record_Click
    // can find it through its key.
    for (int c = 1; c < t.keys.size(); ++c) {
        auto *line = new QTreeWidgetItem({paneText(t.keys[c], t.captions[c]), QString()});
        line->setData(0, KeyRole, t.keys[c]);
        line->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        Lvw_mx->addTopLevelItem(line);
    }
}

void F_tj::Lvw_record_Click()
{
    hideDayDetail();
    QTreeWidgetItem *row = Lvw_record->currentItem();
    if (!row)
        return;
    // Pane lines indexed by key; a column with no matching line is skipped below.
    QHash<QString, QTreeWidgetItem *> lines;
    for (int i = 0; i < Lvw_mx->topLevelItemCount(); ++i)
        lines.insert(Lvw_mx->topLevelItem(i)->data(0, KeyRole).toString(), Lvw_mx->topLevelItem(i));
    const int columns = Lvw_record->columnCount();
    // Copies figures from the day column's right neighbour up to the column before the last; the
    // weekday line is filled separately below.
    for (int c = 1; c < columns - 1; ++c) {
        if (QTreeWidgetItem *line = lines.value(Lvw_record->headerItem()->data(c, KeyRole).toString())) {
            line->setText(1, row->text(c));
            line->setForeground(1, kRed);
        }
    }
    // The weekday comes from the row's date text read as yyyy-MM-dd; the totals row has no date,
    // so its weekday is blanked.
    if (QTreeWidgetItem *week = lines.value(QStringLiteral("k星期"))) {
        if (row->text(0) != QStringLiteral("合计")) {
            week->setText(1, WeekdayName(QDate::fromString(row->text(0), QStringLiteral("yyyy-MM-dd"))));
            QFont bold = week->font(1);
            bold.setBold(true);
            week->setFont(1, bold);
            week->setForeground(1, kBlue);
            week->setForeground(0, kRed);
        } else {
            week->setText(1, QString());
        }
    }
    WidenColumnsToTexts(Lvw_mx);
}

void F_tj::Lvw_record_DblClick()
{
    QTreeWidgetItem *row = Lvw_record->currentItem();
    if (!row)
        return;
    // The totals row has no single day to list, so the grid only hides.
    if (row->data(0, KeyRole).toString() == QStringLiteral("K合计")) {
        hideDayDetail();
        return;
    }
    UserCommand command;
    QList<DayEntry> entries;
    try {
        // Uses the user of the last computation, not the current one, so the entries match the
        // listed figures.
        entries = StatisticsEngine(SharedConnectionOrThrow(), m_last.userId)
                      .dayEntries(QDate::fromString(row->text(0), QStringLiteral("yyyy-MM-dd")));
    } catch (const std::exception &e) {
        // The grid of another day stays hidden.
        hideDayDetail();
        command.fail(QStringLiteral("无法查询该日的收支记录！"), e);
        return;
    }
    DataGrid1->clear();
    // Seven columns; the amount sits at index 4, which is right-aligned below.
    DataGrid1->setColumnCount(7);
    DataGrid1->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("收支存取"), QStringLiteral("父科目"),
                                          QStringLiteral("子科目"), QStringLiteral("金额"), QStringLiteral("备注"),
                                          QStringLiteral("系统说明")});
    DataGrid1->setRowCount(entries.size());
    for (int r = 0; r < entries.size(); ++r) {
        const DayEntry &e = entries[r];
        const QStringList cells = {e.date, e.kind, e.parent, e.leaf, CentsText(e.amount), e.remark, e.systemRemark};
        for (int c = 0; c < cells.size(); ++c) {
            auto *cell = new QTableWidgetItem(cells[c]);
            if (c == 4)
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DataGrid1->setItem(r, c, cell);
        }
    }
    // The designed widths, each column widened as far as its texts need
    // (the system's remark, an amount of many digits); the user's remark
    // grows to at most the width of the other remark columns.
    for (int c = 0; c < DataGrid1->columnCount(); ++c)
        DataGrid1->setColumnWidth(c, DataGrid1->horizontalHeader()->defaultSectionSize());
    DataGrid1->setColumnWidth(4, Px(855));
    DataGrid1->setColumnWidth(3, Px(1130));
    DataGrid1->setColumnWidth(2, Px(1300));
    WidenColumnsToTexts(DataGrid1, {5}, Px(3000));

    // Below the row, or above it when the grid would leave the window.
    const QRect rowRect = Lvw_record->visualItemRect(row);
    // visualItemRect is in viewport coordinates; mapping to the list adds the header's height,
    // giving the row's top within the list.
    const int rowTop = Lvw_record->viewport()->mapTo(Lvw_record, rowRect.topLeft()).y();
    int ownTop = 0;
    // Inside an MDI subwindow, the subwindow's own y joins the test below.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        ownTop = sub->y();
    const int gridHeight = Px(2025);
    int top;
    // For example, with height() 500, list y 50, row top 300, ownTop 0 and gridHeight 135:
    // 50+300+270 = 620 > 500, so the grid goes above at 350−135 = 215; otherwise it goes Px(30)
    // below the row's bottom.
    if (Lvw_record->y() + rowTop + ownTop + 2 * gridHeight > height())
        top = Lvw_record->y() + rowTop - gridHeight;
    else
        top = Lvw_record->y() + rowTop + rowRect.height() + Px(30);
    // The grid sits Px(20) right of the list's left edge and is Px(10) wider than the list.
    DataGrid1->setGeometry(Lvw_record->x() + Px(20), top, Lvw_record->width() + Px(10), gridHeight);
    DataGrid1->show();
    DataGrid1->raise();
}

void F_tj::ExportDaysToExcel()
{
    QStringList headers;
    QList<QStringList> rows;
    ListContents(Lvw_record, headers, rows);
    // The title takes the dates of the last computation, which match the exported rows even if the
    // pickers have changed since.
    const QString title = QStringLiteral("日期：从 ") + DayText(m_last.from) + QStringLiteral(" 到 ") + DayText(m_last.to);
    // Every column between the day and its weekday holds amounts.
    QList<int> amounts;
    // Every column after the day whose key is not k星期 is treated as an amount column by the
    // export.
    for (int c = 1; c < Lvw_record->columnCount(); ++c) {
        if (Lvw_record->headerItem()->data(c, KeyRole).toString() != QStringLiteral("k星期"))
            amounts << c;
    }
    ExportRowsToExcel(headers, rows, title, amounts);
}

// Clamps position, in the units of Twips(width()), to between 1500 and the form width minus 1500,
// and writes the clamped value back to the caller. For a width of 9000, position 8000 becomes
// 7500; the list is then 7460 wide and the pane starts at 7500 with width 9000−7660 = 1340.
void F_tj::PlaceSplitter(float &position)
{
    const double formWidth = Twips(width());
    if (position > formWidth - 1500)
        position = static_cast<float>(formWidth - 1500);
    if (position < 1500)
        position = 1500;
    const double listWidth = position - 40;
    Lvw_record->resize(Px(listWidth), Lvw_record->height());
    Img_move->move(Lvw_record->x() + Px(listWidth + 5), Img_move->y());
    Lvw_mx->setGeometry(Px(position), Lvw_mx->y(), Px(formWidth - (listWidth + 200)), Lvw_mx->height());
}

void F_tj::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The toolbar stays flush right; below a width of 5000 the lists keep their geometry.
    const double w = Twips(width());
    Toolbar2->move(qMax(0, width() - Toolbar2->width()), Toolbar2->y());
    if (w < 5000)
        return;
    const int top = m_listsTop;
    const int h = qMax(0, height() - top);
    // The pane is Px(3900) wide at the right edge and the list fills the rest, so a resize
    // discards any dragged border position; the handle is centred on the list's right edge.
    Lvw_mx->setGeometry(Px(w - 4000), top, Px(3900), h);
    Lvw_record->setGeometry(0, top, Px(w - 4040), h);
    Img_move->setGeometry(Lvw_record->width() - Img_move->width() / 2, top, Img_move->width(), h);
}

bool F_tj::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Img_move)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Pressing the handle shows the grey bar over it at half its width and starts the drag.
        Pic_move->setGeometry(Img_move->x(), Img_move->y(), Img_move->width() / 2,
                              qMax(0, Img_move->height() - Px(20)));
        Pic_move->show();
        Pic_move->raise();
        m_splitterMoving = true;
        return true;
    case QEvent::MouseMove:
        if (m_splitterMoving) {
            // The mouse's x within the handle plus the handle's x gives the form x. For w 9000, x
            // 8000 exceeds 7900 and jumps to 7600; an x below 500 jumps to 1500.
            const double x = Twips(Img_move->x()) + Twips(static_cast<QMouseEvent *>(event)->position().toPoint().x());
            const double w = Twips(width());
            double left = x;
            if (x < 500)
                left = 1500;
            else if (x > w - 1100)
                left = w - 1400;
            Pic_move->move(Px(left), Pic_move->y());
        }
        // Handle moves are consumed even when no drag is under way.
        return true;
    case QEvent::MouseButtonRelease:
        if (m_splitterMoving) {
            // The bar's x is the new border; PlaceSplitter clamps it again before the lists move.
            float position = static_cast<float>(Twips(Pic_move->x()));
            PlaceSplitter(position);
            Pic_move->hide();
            m_splitterMoving = false;
        }
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}
