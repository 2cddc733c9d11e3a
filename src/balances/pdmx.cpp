/*
 * Builds the fund-check history dialog: a red-titled box with two date pickers, a query toolbar
 * and a read-only grid, and lists the history at once for the first of the current month to today.
 * ShowHistory builds the query from the pickers and the current user, fills the grid through the
 * connection SharedConnectionReopened returns, then sets column widths by heading and widens the
 * amount columns. Toolbar keys either rerun that query or close the dialog.
 */
#include "balances/pdmx.h"

#include "balances/BalanceListView.h"
#include "balances/FundCheck.h"
#include "platform/db/Database.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/MessageBox.h"
#include "shell/KeyToolbar.h"
#include "startup/LoginState.h"
#include "startup/UserCommand.h"
#include "startup/yanlanFrm.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

pdmx::pdmx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("pdmx"));
    setWindowTitle(QStringLiteral("【科目资金盘点历史】查看"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    Frame1 = new QGroupBox(QStringLiteral("盘点日期"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    f.setBold(true);
    Frame1->setFont(f);
    Frame1->setStyleSheet(QStringLiteral("QGroupBox { color: #FF0000; }"));
    auto *range = new QHBoxLayout(Frame1);
    // One label and picker per end of the range; each picker is stored in the member its object
    // name matches, so both members are set before the dates are given below.
    for (auto [name, caption] : {std::pair{QStringLiteral("DTp_from"), QStringLiteral("从")},
                                 std::pair{QStringLiteral("DTP_to"), QStringLiteral("到")}}) {
        auto *l = new QLabel(caption, Frame1);
        l->setStyleSheet(QStringLiteral("color: grey;"));
        auto *d = new ui::DatePicker(Frame1);
        d->setObjectName(name);
        range->addWidget(l);
        range->addWidget(d);
        (name == QLatin1String("DTp_from") ? DTp_from : DTP_to) = d;
    }
    Toolbar2 = balances::MakeQueryToolbar(this, false);
    // Actions are routed by object name, so the toolbar's keys alone choose between querying and
    // closing.
    connect(Toolbar2, &QToolBar::actionTriggered, this, [this](QAction *a) { Toolbar2_ButtonClick(a->objectName()); });
    DataGrid1 = new QTableWidget(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *top = new QHBoxLayout;
    top->addWidget(Frame1);
    top->addStretch(1);
    top->addWidget(Toolbar2, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DataGrid1, 1);
    // The size is given in twips and turned into pixels through kTwipsPerPixel, like the column
    // widths set through SetGridColumnTwips.
    resize(11000 / kTwipsPerPixel, 6000 / kTwipsPerPixel);

    // The range starts as the current month so far: on the 15th of a month, from its 1st to its
    // 15th.
    const QDate today = QDate::currentDate();
    DTp_from->setDate(QDate(today.year(), today.month(), 1));
    DTP_to->setDate(today);
    ShowHistory();
}

pdmx::~pdmx() = default;

// History that cannot be read leaves the grid without rows under its
// headings, not the rows of the dates before, and one box says why.
void pdmx::ShowHistory()
{
    UserCommand command;
    const balances::HistoryQuery q =
        balances::BuildHistoryQuery(CurrentUserId.toLongLong(), DTp_from->date(), DTP_to->date());
    try {
        balances::FillGrid(DataGrid1, balances::SharedConnectionReopened().query(q.sql, q.params));
    } catch (const db::Error &e) {
        balances::ShowGridHeadings(DataGrid1, q.headings);
        command.fail(QStringLiteral("无法读取盘点历史！"), e);
    }
    const QList<QPair<QString, int>> widths = {{QStringLiteral("科目"), 1700},     {QStringLiteral("帐簿余额"), 1300},
                                               {QStringLiteral("实际余额"), 1300}, {QStringLiteral("盘盈"), 1000},
                                               {QStringLiteral("盘亏"), 1000},     {QStringLiteral("盘点日期"), 2600},
                                               {QStringLiteral("备注"), 1500}};
    for (const auto &[heading, twips] : widths)
        balances::SetGridColumnTwips(DataGrid1, heading, twips);
    // The amounts show whole.
    for (const QString &heading : {QStringLiteral("帐簿余额"), QStringLiteral("实际余额"), QStringLiteral("盘盈"),
                                   QStringLiteral("盘亏")}) {
        const int c = balances::GridColumn(DataGrid1, heading);
        // A negative index means the grid has no such heading, and that column is skipped.
        if (c >= 0)
            balances::WidenColumnsToContents(DataGrid1, {c});
    }
}

void pdmx::Toolbar2_ButtonClick(const QString &key)
{
    // Only "kfind" queries; every other key closes the dialog.
    if (key == QLatin1String("kfind"))
        ShowHistory();
    else
        close();
}
