#include "balances/F_jz_sub.h"

#include "balances/BalanceListView.h"
#include "balances/DetailList.h"
#include "platform/db/Database.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TextCellDelegate.h"
#include "shell/KeyToolbar.h"
#include "startup/Connections.h"
#include "startup/ExcelExport.h"
#include "startup/UserCommand.h"
#include "startup/yanlanFrm.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

F_jz_sub::F_jz_sub(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_jz_sub"));
    setWindowTitle(QStringLiteral("明细"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Lbl_KM = new QLabel(this);
    Lbl_KM->setObjectName(QStringLiteral("Lbl_KM"));
    Lbl_KM->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(15.75);
    f.setBold(true);
    f.setUnderline(true);
    Lbl_KM->setFont(f);
    Lbl_KM->setStyleSheet(QStringLiteral("color: rgb(192, 0, 192);"));

    DTP_from = new ui::DatePicker(this);
    DTP_from->setObjectName(QStringLiteral("DTP_from"));
    DTP_to = new ui::DatePicker(this);
    DTP_to->setObjectName(QStringLiteral("DTP_to"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_ArrowRight).pixmap(16, 16));

    Toolbar2 = balances::MakeQueryToolbar(this, true);
    connect(Toolbar2, &QToolBar::actionTriggered, this, [this](QAction *a) { Toolbar2_ButtonClick(a->objectName()); });

    m_rows = new balances::DetailModel(this);
    DataGrid1 = new QTableView(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row as high as the others: the view places rows without asking
    // for their contents, however many there are.
    DataGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DataGrid1->verticalHeader()->setDefaultSectionSize(18);
    DataGrid1->setWordWrap(false);
    DataGrid1->setModel(m_rows);
    ui::useTextCellDelegate(DataGrid1);

    auto *top = new QHBoxLayout;
    top->addWidget(DTP_from);
    top->addWidget(Image1);
    top->addWidget(DTP_to);
    top->addStretch(1);
    top->addWidget(Toolbar2);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Lbl_KM);
    layout->addLayout(top);
    layout->addWidget(line);
    layout->addWidget(DataGrid1, 1);
    setFixedSize(11400 / kTwipsPerPixel, 7200 / kTwipsPerPixel);
}

F_jz_sub::~F_jz_sub() = default;

void F_jz_sub::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_loaded)
        Form_Load();
}

void F_jz_sub::Form_Load()
{
    m_loaded = true;
    Lbl_KM->setText(Pproject_f_jz_sub);
    const QDate today = QDate::currentDate();
    DTP_from->setDate(QDate(today.year(), today.month(), 1));
    DTP_to->setDate(today);
    ShowDetailList();
}

// Rows that cannot be read leave the grid without rows under the list's
// headings, not the rows of the dates before, and one box says why.
void F_jz_sub::ShowDetailList()
{
    UserCommand command;
    Lbl_KM->setText(Pproject_f_jz_sub.trimmed());
    const QString name = Lbl_KM->text();
    m_query = balances::BuildDetailQuery(name, proId, CurrentUserId.toLongLong(), DTP_from->date(), DTP_to->date());
    try {
        // The list brings a connection of its own; it goes back once the
        // rows are read.
        ConnectionPtr conn = OpenClientConnection();
        balances::DetailRows rows = balances::ReadDetailRows(*conn, m_query);
        conn.reset();
        m_rows->setRows(std::move(rows));
    } catch (const db::Error &e) {
        m_rows->setRows(balances::NoDetailRows(m_query));
        command.fail(QStringLiteral("无法查询明细！"), e, ui::Icon::Warning);
    }
    if (m_query.cash)
        SetCashDetailColumns();
    else
        SetDetailColumns();
}

namespace {
// The widths by heading; the amount column's alignment and format "0.00"
// are the model's.
void layoutColumns(QTableView *grid, const balances::DetailModel *model, const QList<QPair<QString, int>> &widths)
{
    for (const auto &[heading, twips] : widths) {
        const int c = model->detail().column(heading);
        if (c >= 0)
            grid->setColumnWidth(c, twips / kTwipsPerPixel);
    }
    // A table paints a cell one pixel narrower than its column: the grid line.
    const int gridLine = grid->showGrid() ? 1 : 0;
    // The amount column widens to its widest figure: the largest amount or
    // the most negative one, whichever text is longer.
    const balances::DetailRows &detail = model->detail();
    const int amountColumn = int(detail.fields.indexOf(balances::DetailField::Amount));
    if (amountColumn < 0 || detail.rows.isEmpty())
        return;
    qsizetype highest = 0, lowest = 0;
    for (qsizetype r = 1; r < detail.rows.size(); ++r) {
        const double v = detail.rows[r].amountValue();
        if (v > detail.rows[highest].amountValue())
            highest = r;
        if (v < detail.rows[lowest].amountValue())
            lowest = r;
    }
    int width = grid->columnWidth(amountColumn);
    for (qsizetype r : {highest, lowest})
        width = qMax(width, balances::CellWidthHint(grid, model->index(int(r), amountColumn)) + gridLine);
    grid->setColumnWidth(amountColumn, width);
    // The linked bank's column widens to its longest name (a bank name holds
    // at most 50 bytes): the names of most characters are measured.
    const int bankColumn = model->detail().column(QStringLiteral("关联银行"));
    if (bankColumn < 0)
        return;
    qsizetype longest = 0;
    QList<int> candidates;
    for (qsizetype r = 0; r < detail.rows.size(); ++r) {
        const qsizetype n = model->index(int(r), bankColumn).data().toString().size();
        if (n > longest) {
            longest = n;
            candidates.clear();
        }
        if (n == longest && n > 0 && candidates.size() < 8)
            candidates << int(r);
    }
    int bankWidth = grid->columnWidth(bankColumn);
    for (int r : candidates)
        bankWidth = qMax(bankWidth, balances::CellWidthHint(grid, model->index(r, bankColumn)) + gridLine);
    grid->setColumnWidth(bankColumn, bankWidth);
}
} // namespace

void F_jz_sub::SetDetailColumns()
{
    layoutColumns(DataGrid1, m_rows, {{QStringLiteral("发生日期"), 1200},
                              {QStringLiteral("科目"), 1500},
                              {QStringLiteral("金额"), 1300},
                              {QStringLiteral("备注"), 2000},
                              {QStringLiteral("关联银行"), 1900},
                              {QStringLiteral("关联方向"), 1200},
                              {QStringLiteral("系统说明"), 2500}});
}

void F_jz_sub::SetCashDetailColumns()
{
    layoutColumns(DataGrid1, m_rows, {{QStringLiteral("发生日期"), 1200},
                              {QStringLiteral("科目"), 1500},
                              {QStringLiteral("金额"), 1500},
                              {QStringLiteral("备注"), 4000},
                              {QStringLiteral("系统说明"), 2500}});
}

void F_jz_sub::Toolbar2_ButtonClick(const QString &key)
{
    if (key == QLatin1String("kfind"))
        ShowDetailList();
    else if (key == QLatin1String("kexcel"))
        exportToExcel();
    else if (key == QLatin1String("kexit"))
        close();
}

void F_jz_sub::exportToExcel()
{
    // The rows the grid shows, in their order.
    const balances::DetailRows &detail = m_rows->detail();
    balances::DetailWorkbookRows source(detail);
    // The third column (金额) holds the amounts.
    const workbook::ColumnKinds kinds = {workbook::ColumnKind::General, workbook::ColumnKind::General,
                                         workbook::ColumnKind::Amount};
    // The workbook is written under the busy pointer; what the desktop's
    // program does with it is told after, under the normal pointer.
    ExcelExportResult written;
    {
        UserCommand command;
        written = WriteRowsToExcel(detail.columns, source, detail.rows.size(), QString(), kinds);
    }
    FinishExcelExport(written);
}

void F_jz_sub::done(int result)
{
    if (!m_unloaded) {
        m_unloaded = true;
        m_rows->clear();
        Pproject_f_jz_sub.clear();
    }
    QDialog::done(result);
}
