#include "balances/F_jz_pd.h"

#include "balances/AmountField.h"
#include "platform/ui/SelectOnFocus.h"
#include "balances/BalanceListView.h"
#include "balances/FundCheck.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "shell/KeyToolbar.h"
#include "startup/Connections.h"
#include "startup/UserCommand.h"
#include "startup/yanlanFrm.h"

#include <QAction>
#include <QDateTime>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
constexpr int kCountedColumn = 4;
constexpr int kNoteColumn = 5;
bool editable(int col) { return col == kCountedColumn || col == kNoteColumn; }
} // namespace

F_jz_pd::F_jz_pd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_jz_pd"));
    setWindowTitle(QStringLiteral("资金盘点"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    MSFlexGrid1 = new QTableWidget(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFlexGrid1->verticalHeader()->setDefaultSectionSize(20);
    Txt_write = new QLineEdit(this);
    Txt_write->setObjectName(QStringLiteral("Txt_write"));
    Txt_write->setFrame(false);
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(12);
    Txt_write->setFont(f);
    Txt_write->setGeometry(-1000, -1000, 10, 10); // outside the visible area until a click
    Txt_write->hide();
    // The editor opens on a cell with the cell's text selected: typing
    // replaces the amount shown.
    ui::SelectWholeTextOnFocus(Txt_write);
    Toolbar1 = MakeKeyToolbar(this, {{QStringLiteral("ksave"), QStringLiteral("更新帐簿余额")},
                                     {QStringLiteral("kexit"), QStringLiteral("关闭")}});
    Toolbar1->findChild<QAction *>(QStringLiteral("ksave"))->setToolTip(QStringLiteral("更新结存金额"));
    Toolbar1->findChild<QAction *>(QStringLiteral("kexit"))->setToolTip(QStringLiteral("关闭窗口"));
    connect(Toolbar1, &QToolBar::actionTriggered, this, [this](QAction *a) { Toolbar1_ButtonClick(a->objectName()); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MSFlexGrid1, 1);
    layout->addWidget(Toolbar1, 0, Qt::AlignRight);
    resize(12000 / kTwipsPerPixel, 6000 / kTwipsPerPixel);

    connect(MSFlexGrid1, &QTableWidget::cellClicked, this, &F_jz_pd::MSFlexGrid1_Click);
    connect(Txt_write, &QLineEdit::textChanged, this, &F_jz_pd::Txt_write_Change);
    connect(MSFlexGrid1->verticalScrollBar(), &QScrollBar::valueChanged, Txt_write, &QWidget::hide);
    connect(MSFlexGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, Txt_write, &QWidget::hide);
    Form_Load();
}

F_jz_pd::~F_jz_pd() = default;

void F_jz_pd::Form_Load()
{
    MSFlexGrid1->clear();
    MSFlexGrid1->setColumnCount(6);
    MSFlexGrid1->setHorizontalHeaderLabels({QStringLiteral("科目"), QStringLiteral("期初金额"), QStringLiteral("结存金额"),
                                            QStringLiteral("备注"), QStringLiteral("实际结存金额"), QStringLiteral("说明")});
    const int widths[] = {2500, 1300, 1300, 3000, 1850, 1600};
    for (int c = 0; c < 6; ++c)
        MSFlexGrid1->setColumnWidth(c, widths[c] / kTwipsPerPixel);
    MSFlexGrid1->setRowCount(0);
    m_editRow = m_editCol = -1;
    // Rows that cannot be read leave the grid without rows under its
    // headings, and one box says why.
    UserCommand command;
    try {
        showRows(loadRows());
    } catch (const db::Error &e) {
        command.fail(balances::CannotReadBalancesText(), e);
    }
    // The amounts show whole.
    balances::WidenColumnsToContents(MSFlexGrid1, {1, 2, 4});
}

// The user's rows as the set holds them now (throws db::Error).
QList<balances::FundRow> F_jz_pd::loadRows() const
{
    return balances::LoadFundRows(balances::SharedConnectionReopened(), CurrentUserId.toLongLong());
}

void F_jz_pd::showRows(const QList<balances::FundRow> &rows)
{
    MSFlexGrid1->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const balances::FundRow &row = rows[r];
        const QStringList cells = {row.project, row.opening, row.book, row.remark, row.counted, row.note};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            MSFlexGrid1->setItem(r, c, item);
        }
    }
}

// After a check that wrote nothing: every row as the set holds it now
// (another program may have moved several balances, or added or removed a
// row), with what the user typed kept by the row's name: a count typed over
// the balance shown, and the note. A count left as the balance showed
// follows the balance, so that it stays no adjustment. False, with the
// grid as typed (the counts are the user's, not figures read), when the set
// cannot be read: the command says why, unless the check has said its
// failure already.
bool F_jz_pd::showRowsAsStored(UserCommand &command, const QList<balances::FundRow> &typed)
{
    QList<balances::FundRow> rows;
    try {
        rows = loadRows();
    } catch (const db::Error &e) {
        command.fail(balances::CannotReadBalancesText(), e);
        return false;
    }
    QHash<QString, balances::FundRow> byName;
    for (const balances::FundRow &t : typed)
        byName.insert(t.project.trimmed(), t);
    for (balances::FundRow &row : rows) {
        const auto it = byName.constFind(row.project.trimmed());
        if (it == byName.constEnd())
            continue;
        if (it->counted != it->book)
            row.counted = it->counted;
        row.note = it->note;
    }
    Txt_write->hide();
    m_editRow = m_editCol = -1;
    MSFlexGrid1->setRowCount(0);
    showRows(rows);
    balances::WidenColumnsToContents(MSFlexGrid1, {1, 2, 4});
    return true;
}

QString F_jz_pd::cellText(int row, int col) const
{
    const QTableWidgetItem *item = MSFlexGrid1->item(row - 1, col);
    return item ? item->text() : QString();
}

void F_jz_pd::MSFlexGrid1_Click(int row, int col)
{
    if (MSFlexGrid1->rowCount() == 0 || !editable(col)) {
        Txt_write->hide();
        return;
    }
    const QRect cell = MSFlexGrid1->visualRect(MSFlexGrid1->model()->index(row, col));
    const QPoint topLeft = MSFlexGrid1->viewport()->mapTo(this, cell.topLeft());
    Txt_write->setStyleSheet(QStringLiteral("color: #FF0000;"));
    Txt_write->resize(qMax(1, cell.width() - 30 / kTwipsPerPixel), qMax(1, cell.height() - 26 / kTwipsPerPixel));
    {
        // Copying the cell's text must not write it back as a change.
        const QSignalBlocker block(Txt_write);
        Txt_write->setText(MSFlexGrid1->item(row, col) ? MSFlexGrid1->item(row, col)->text() : QString());
    }
    m_editRow = row;
    m_editCol = col;
    Txt_write->move(topLeft + QPoint(10 / kTwipsPerPixel, 5 / kTwipsPerPixel));
    Txt_write->show();
    Txt_write->raise();
    Txt_write->setFocus();
}

// What is typed goes to the cell the editor stands over, wherever the
// grid's current cell went since (the arrow keys in the grid move it and
// leave the editor where it is).
void F_jz_pd::Txt_write_Change(const QString &text)
{
    if (m_editRow < 0 || !editable(m_editCol))
        return;
    if (QTableWidgetItem *item = MSFlexGrid1->item(m_editRow, m_editCol))
        item->setText(text);
}

void F_jz_pd::Toolbar1_ButtonClick(const QString &key)
{
    if (key == QLatin1String("ksave"))
        save();
    else if (key == QLatin1String("kexit"))
        close();
}

void F_jz_pd::save()
{
    QList<balances::FundRow> rows;
    for (int r = 1; r <= MSFlexGrid1->rowCount(); ++r)
        rows << balances::FundRow{cellText(r, 0), cellText(r, 1), cellText(r, 2),
                                  cellText(r, 3), cellText(r, 4), cellText(r, 5)};
    const QDateTime at = QDateTime::currentDateTime();
    // The counts as typed are judged before the set is opened or waited for.
    if (const std::optional<posting::Message> refusal = balances::RefusedFundCounts(rows))
        return posting::ShowMessages({*refusal});
    balances::FundCheckOutcome o;
    bool failed = false;
    {
        UserCommand command;
        // A set this program cannot open now (another program holding it)
        // has been said in the command's box: the check stops there, with
        // nothing written and the grid as typed.
        if (!ReopenSharedConnection())
            return;
        o = balances::SaveFundCheck(rows, CurrentUserId.toLongLong(), at);
        failed = balances::SayFailedOutcome(command, o.status, o.messages);
        if (o.status == posting::Status::Ok) {
            // The other windows read the committed balances; the grid shows
            // them.
            ReopenSharedConnection();
            Txt_write->hide();
            Form_Load();
        } else if (!showRowsAsStored(command, rows)) {
            // The balances another program moved show as the set holds them;
            // the counted amounts stay as typed, to be checked against them.
            for (const balances::MovedBook &m : o.movedBooks) {
                if (QTableWidgetItem *book = MSFlexGrid1->item(m.row, 2))
                    book->setText(m.book);
            }
        }
    }
    // "盘点完毕!" (or the refusal) once the work is done, under the normal
    // pointer.
    if (!failed)
        posting::ShowMessages(o.messages);
}
