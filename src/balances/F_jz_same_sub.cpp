/*
 * Shows the user's balance rows, read over the window's own connection, in a fixed-size list with
 * a totals row appended, and opens the detail of the chosen row. The constructor builds the list
 * and toolbar, then loads at once through LoadBalanceList, which opens OwnConnection, fills the
 * rows, adds the totals and restores the column widths saved under kWindowName. done() later
 * releases that connection and stores the widths back under the same name.
 */
#include "balances/F_jz_same_sub.h"

#include "balances/BalanceListView.h"
#include "balances/BalanceTotals.h"
#include "platform/db/Database.h"
#include "platform/ui/ItemViewFocus.h"
#include "platform/ui/MessageBox.h"
#include "shell/KeyToolbar.h"
#include "startup/Connections.h"
#include "startup/UserCommand.h"
#include "startup/yanlanFrm.h"

#include <QAction>
#include <QToolBar>
#include <QTreeWidget>

namespace {
const QString kWindowName = QStringLiteral("F_jz_same_sub");
// Integer division: the gap between list and toolbar is 200 twips rounded down to whole pixels.
constexpr int kGapPixels = 200 / kTwipsPerPixel;
} // namespace

F_jz_same_sub::F_jz_same_sub(QWidget *parent) : QDialog(parent)
{
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("科目余额"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Lvw_record = new QTreeWidget(this);
    Lvw_record->setObjectName(QStringLiteral("Lvw_record"));
    // A row is chosen by the user's click or key on it (明细 acts on it);
    // the list getting the focus chooses none.
    ui::NoCurrentRowOnFocus(Lvw_record);
    Toolbar1 = MakeKeyToolbar(this, {{QStringLiteral("kadd"), QStringLiteral("增加")},
                                     {QStringLiteral("kdelete"), QStringLiteral("删除")},
                                     {QStringLiteral("kinit"), QStringLiteral("刷新")},
                                     {QStringLiteral("kmx"), QStringLiteral("明细")},
                                     {QStringLiteral("kexit"), QStringLiteral("关闭")}});
    // The add and delete keys are built but hidden, so the toolbar offers no change to the list.
    Toolbar1->findChild<QAction *>(QStringLiteral("kadd"))->setVisible(false);
    Toolbar1->findChild<QAction *>(QStringLiteral("kdelete"))->setVisible(false);
    Toolbar1->resize(3450 / kTwipsPerPixel, 630 / kTwipsPerPixel);
    connect(Toolbar1, &QToolBar::actionTriggered, this, [this](QAction *a) { Toolbar1_ButtonClick(a->objectName()); });
    resize(8775 / kTwipsPerPixel, 5145 / kTwipsPerPixel);
    // Locks the dialog at the size just set, so resizeEvent lays out only this one size.
    setFixedSize(size());
    LoadBalanceList();
}

F_jz_same_sub::~F_jz_same_sub() = default;

bool F_jz_same_sub::ReopenWindowConnection() { return balances::ReopenOwnConnection(OwnConnection); }

// A list that cannot be read shows its headings without rows (nor a totals
// row), and one box says why.
void F_jz_same_sub::LoadBalanceList()
{
    UserCommand command;
    balances::SetupBalanceColumns(Lvw_record);
    try {
        balances::OpenOwnConnection(OwnConnection);
        balances::LoadBalanceItems(Lvw_record, OwnConnection);
        ShowBalanceTotals(true);
        GridHelper()->getGridWidth(kWindowName, Lvw_record, true);
        balances::ShowFiguresWhole(Lvw_record);
    } catch (const db::Error &e) {
        Lvw_record->clear();
        command.fail(balances::CannotReadBalancesText(), e);
        return;
    }
    // Reached only after a full load; the failure path returns before it with the list cleared.
    balances::ClearListSelection(Lvw_record);
}

void F_jz_same_sub::ShowBalanceTotals(bool firstBuild)
{
    // On a rebuild the old totals row is removed first, so only one totals row stays at the end.
    if (!firstBuild)
        balances::RemoveTotalsRow(Lvw_record);
    balances::AppendTotalsRow(Lvw_record, balances::ReadOnlyTotals(balances::ShownBalanceRows(Lvw_record)));
    balances::ShowFiguresWhole(Lvw_record);
}

void F_jz_same_sub::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // qMax keeps the height from going negative; e.g. height 300, toolbar 40, gap 13 gives a list
    // 247 high and the toolbar at 260.
    const int listHeight = qMax(0, height() - Toolbar1->height() - kGapPixels);
    Lvw_record->setGeometry(0, 0, width(), listHeight);
    Toolbar1->move(width() - Toolbar1->width(), listHeight + kGapPixels);
}

void F_jz_same_sub::Toolbar1_ButtonClick(const QString &key)
{
    if (key == QLatin1String("kexit"))
        close();
    else if (key == QLatin1String("kmx"))
        balances::ShowDetailOfSelectedRow(Lvw_record, this);
}

void F_jz_same_sub::done(int result)
{
    // done() may run more than once; the flag makes the connection release and width save happen
    // only on the first call.
    if (!m_unloaded) {
        m_unloaded = true;
        OwnConnection.reset();
        GridHelper()->setGridWidth(kWindowName, Lvw_record);
    }
    QDialog::done(result);
}
