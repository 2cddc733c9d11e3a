/*
 * Shows the current user's category totals over a picked period in a tree list, and opens a detail
 * dialog for a lowest-level category. Refresh reads the totals through StatisticsEngine on the
 * shared connection and records the user, the name and the dates in m_last. The double-click, the
 * export and the print then follow m_last and the list's rows rather than the pickers. A user
 * change or a failed read calls ClearFigures, so no figures of another user or period remain. The
 * detail dialog reads its category's entries in its constructor and fills a read-only grid of five
 * columns.
 */
#include "statistics/F_count_all.h"

#include "platform/db/Database.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/MessageBox.h"
#include "startup/UserChange.h"
#include "startup/Connections.h"
#include "startup/DialogOpening.h"
#include "startup/LoginState.h"
#include "startup/UserCommand.h"
#include "statistics/Cents.h"
#include "statistics/DayTexts.h"
#include "statistics/StatisticsEngine.h"
#include "statistics/StatisticsUi.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>

using namespace stats;

F_count_all::F_count_all(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_count_all"));
    setWindowTitle(QStringLiteral("按科目统计汇总"));
    QFont f(QStringLiteral("宋体"), 9);
    f.setBold(true);
    setFont(f);
    resize(Px(11400), Px(7605));

    ListView1 = MakeReportList(this, QStringLiteral("ListView1"));
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("科目"), QStringLiteral("金额")});
    ListView1->headerItem()->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    ListView1->headerItem()->setIcon(1, style()->standardIcon(QStyle::SP_FileIcon));
    ListView1->setColumnWidth(0, Px(5000));
    ListView1->setColumnWidth(1, Px(3000));
    ListView1->setToolTip(QStringLiteral("双击左侧带有图标的科目即可显示详细情况"));
    // The clicked item is not passed on; ListView1_DblClick works on the current item, which the
    // double-click has just made current.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });

    Frame1 = new QGroupBox(QStringLiteral("记账日期"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setStyleSheet(QStringLiteral("QGroupBox { color: rgb(255,0,0); }"));
    Frame1->resize(Px(4860), Px(690));
    auto *row = new QHBoxLayout(Frame1);
    Label1 = new QLabel(QStringLiteral("从"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("到"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    for (QLabel *l : {Label1, Label2})
        l->setStyleSheet(QStringLiteral("color: rgb(128,128,128);"));
    DTp_from = MakeDatePicker(Frame1, QStringLiteral("DTp_from"));
    DTP_to = MakeDatePicker(Frame1, QStringLiteral("DTP_to"));
    row->addWidget(Label1);
    row->addWidget(DTp_from);
    row->addWidget(Label2);
    row->addWidget(DTP_to);
    // The frame is as tall as its row needs with the frame's title above
    // it; the list above gives way (see resizeEvent).
    Frame1->ensurePolished();
    Frame1->resize(Frame1->size().expandedTo(Frame1->minimumSizeHint()));

    Toolbar1 = MakeToolbar(this, QStringLiteral("Toolbar1"),
                           {{QStringLiteral("kfind"), QStringLiteral("刷新"), QStringLiteral("按当前选定的日期重新查询")},
                            {QStringLiteral("kexcel"), QStringLiteral("EXCEL"),
                             QStringLiteral("将查询结果导出到ＥＸＣＥＬ中")},
                            {QStringLiteral("kprint"), QStringLiteral("打印"), QStringLiteral("将汇总信息预览并打印出来")},
                            {QStringLiteral("kexit"), QStringLiteral("关闭"), QStringLiteral("关闭本窗口")}});
    Toolbar1->resize(Px(4650), Px(570));
    // The action's object name is passed as the key; Toolbar1_ButtonClick matches it against
    // kfind, kexcel, kprint and kexit and ignores any other.
    connect(Toolbar1, &QToolBar::actionTriggered, this,
            [this](QAction *a) { Toolbar1_ButtonClick(a->objectName()); });

    // The period starts on the first day of the current month.
    const QDate today = QDate::currentDate();
    DTp_from->setDate(QDate(today.year(), today.month(), 1));
    DTP_to->setDate(today);
    // Computing once here means the window opens filled; a failure leaves it empty under its
    // headings with the reason shown.
    Refresh();
    // From then on, a user change empties the list and m_last until 刷新 is pressed again.
    connect(UserChange::instance(), &UserChange::userChanged, this, &F_count_all::ClearFigures);
}

void F_count_all::ClearFigures()
{
    ListView1->clear();
    // A default Computation has done false and no user or dates, so nothing of the dropped figures
    // is followed afterwards.
    m_last = Computation();
}

bool F_count_all::Refresh()
{
    const QDate from = DTp_from->date();
    const QDate to = DTP_to->date();
    // Invalid picker dates stop the refresh before any query, and the list and m_last stay as they
    // were.
    if (!from.isValid() || !to.isValid()) {
        ui::MsgBox(QStringLiteral("日期选择有误！请选择正确的日期！"), ui::Buttons::Ok, ui::Exclamation);
        return false;
    }
    UserCommand command;
    QList<SummaryRow> rows;
    try {
        // The user number is read once, so the query and m_last name the same user even if the
        // login changes during the call.
        const qlonglong user = CurrentUserNumber();
        rows = StatisticsEngine(SharedConnectionOpened(), user).categorySummary(from, to);
        // m_last is set only after categorySummary returns, so a read that throws never records
        // the new period.
        m_last = Computation{true, user, CurrentUserName, from, to};
    } catch (const std::exception &e) {
        // No figure of an earlier period stays under the new dates.
        ClearFigures();
        return command.fail(QStringLiteral("无法统计各科目的收支！"), e);
    }
    // The old rows are cleared only after a successful read.
    ListView1->clear();
    const QIcon leafIcon = style()->standardIcon(QStyle::SP_FileIcon);
    QList<QTreeWidgetItem *> items;
    for (const SummaryRow &r : rows) {
        auto *item = new QTreeWidgetItem({r.text, r.amount});
        // Column 0 carries the key, the leaf flag and the level; the double-click reads KeyRole
        // and LeafRole back from here.
        item->setData(0, KeyRole, r.key);
        item->setData(0, LeafRole, r.leaf);
        item->setData(0, LevelRole, r.level);
        item->setTextAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
        // Only leaf rows get the icon, which matches the tooltip's 'categories with an icon can be
        // opened'.
        if (r.leaf)
            item->setIcon(0, leafIcon);
        // A coloured row takes its level's colour in both columns.
        if (r.coloured) {
            const Rgb c = LevelColour(r.level);
            item->setForeground(0, QColor(c.r, c.g, c.b));
            item->setForeground(1, QColor(c.r, c.g, c.b));
        }
        items << item;
    }
    // All rows go in as top-level items in one call, in the order categorySummary returned them.
    ListView1->addTopLevelItems(items);
    WidenColumnsToTexts(ListView1);
    return true;
}

void F_count_all::Toolbar1_ButtonClick(const QString &key)
{
    if (key == QLatin1String("kfind"))
        Refresh();
    else if (key == QLatin1String("kexcel"))
        kexcel();
    else if (key == QLatin1String("kprint"))
        kPrint();
    else if (key == QLatin1String("kexit"))
        close();
}

void F_count_all::ListView1_DblClick()
{
    if (ListView1->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem *item = ListView1->currentItem();
    if (!item)
        return;
    // A category above the lowest level has no detail, so an information box is shown instead of
    // opening one.
    if (!item->data(0, LeafRole).toBool()) {
        ui::MsgBox(QStringLiteral("您好，只有最底层的科目才可以显示详细信息（最左侧带有图标的科目）！"), ui::Buttons::Ok,
                   ui::Icon::Information);
        return;
    }
    // The key's first character is dropped and the rest is read as the category number: a key such
    // as x12 gives 12. Text that is not a number gives 0.
    const qlonglong id = item->data(0, KeyRole).toString().mid(1).toLongLong();
    // The category's entries are read as the window opens, one command: a
    // window whose entries cannot be read is not shown.
    RunDialogOpenedAsOneCommand<F_count_all_sub>({}, m_last.userId, m_last.userName, id, m_last.from, m_last.to,
                                                 this);
}

QList<QStringList> F_count_all::ListRows() const
{
    QList<QStringList> rows;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = ListView1->topLevelItem(i);
        const QString amount = item->text(1);
        rows << QStringList{item->text(0), LeadingValue(amount) != 0 ? amount : QString()};
    }
    return rows;
}

void F_count_all::kexcel()
{
    // Nothing is exported unless the answer is Yes.
    if (ui::MsgBox(QStringLiteral("当前查询信息将被导出到EXCEL中!\r\n\r\n是否继续？"), ui::Buttons::YesNo,
                   ui::Icon::Question) != ui::Answer::Yes)
        return;
    // The title is empty, and only column 1 is passed as an amount column.
    ExportRowsToExcel({QStringLiteral("科目"), QStringLiteral("金额")}, ListRows(), QString(), {1});
}

// The print uses m_last's dates, which differ from the pickers if these were changed without 刷新.
void F_count_all::kPrint() { ShowCategoryReport(ListRows(), m_last.from, m_last.to, this); }

void F_count_all::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    const int f = Frame1->height();
    // The list takes the full width and all the height above the frame, never below 0. With a
    // 600-pixel window and a 60-pixel frame, the list is 540 high.
    ListView1->setGeometry(0, 0, w, qMax(0, h - f));
    // The frame and the toolbar both sit directly under the list, at y 540 in that example, with
    // the toolbar pushed to the right edge.
    Frame1->move(0, ListView1->height());
    Toolbar1->move(qMax(0, w - Toolbar1->width()), ListView1->height());
}

// ---------------------------------------------------------------- detail

F_count_all_sub::F_count_all_sub(qlonglong userId, const QString &userName, qlonglong categoryId,
                                 const QDate &from, const QDate &to, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("F_count_all_sub"));
    setWindowTitle(QStringLiteral("详细"));
    // The dialog has a fixed size and only a close button in its title bar.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QApplication::windowIcon());
    setFixedSize(Px(11895), Px(6030));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont lf(QStringLiteral("宋体"), 15);
    lf.setBold(true);
    Label1->setFont(lf);
    Label1->setStyleSheet(QStringLiteral("color: rgb(255,0,0);"));
    Label1->setGeometry(0, 0, Px(9105), Px(600));
    Label1->setText(QStringLiteral("用户：【") + userName + QStringLiteral("】从") + DayText(from) +
                    QStringLiteral("到 ") + DayText(to));

    Cmd_exit = new QPushButton(QStringLiteral("关闭"), this);
    Cmd_exit->setObjectName(QStringLiteral("Cmd_exit"));
    // The button's left edge is 11895 − 1650 − 60 units, leaving a 60-unit margin at the dialog's
    // right.
    Cmd_exit->setGeometry(Px(11895 - 1650 - 60), 0, Px(1650), Px(600));
    // 关闭 rejects the dialog, the same as the title bar's close button.
    connect(Cmd_exit, &QPushButton::clicked, this, &QDialog::reject);
    // With auto-default off, the button does not become the default button when it gets focus.
    Cmd_exit->setAutoDefault(false);

    DataGrid1 = new QTableWidget(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setGeometry(0, Px(700), Px(11880), Px(5280));
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setColumnCount(5);
    DataGrid1->setHorizontalHeaderLabels({QStringLiteral("发生日期"), QStringLiteral("科目"), QStringLiteral("金额"),
                                          QStringLiteral("备注"), QStringLiteral("系统说明")});
    // These are designed units per column (date, category, amount, remark, system remark); Px
    // converts them below.
    const int widths[] = {1250, 1500, 1500, 3000, 4000};
    for (int c = 0; c < 5; ++c)
        DataGrid1->setColumnWidth(c, Px(widths[c]));

    UserCommand command;
    try {
        const QList<DetailRow> rows =
            StatisticsEngine(SharedConnectionOpened(), userId).categoryDetail(categoryId, from, to);
        // The row count is set before any cell is placed, so setItem always addresses an existing
        // row.
        DataGrid1->setRowCount(rows.size());
        for (int r = 0; r < rows.size(); ++r) {
            const DetailRow &d = rows[r];
            const QStringList cells = {d.date, d.category, d.amountText, d.remark, d.systemRemark};
            for (int c = 0; c < 5; ++c) {
                auto *cell = new QTableWidgetItem(cells[c]);
                // Only the amount column (index 2) is right-aligned, as figures are.
                if (c == 2)
                    cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                DataGrid1->setItem(r, c, cell);
            }
        }
        // The designed widths, widened where a figure or the system's remark
        // needs more; the user's remark keeps its width.
        WidenColumnsToTexts(DataGrid1, {3}, Px(widths[3]));
    } catch (const std::exception &e) {
        // The grid stays empty under its headings.
        DataGrid1->setRowCount(0);
        // The failure is reported through command.fail and is not rethrown from the constructor.
        command.fail(QStringLiteral("无法查询该科目的收支记录！"), e);
    }
}
