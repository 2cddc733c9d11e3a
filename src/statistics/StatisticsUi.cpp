#include "statistics/StatisticsUi.h"

#include "platform/db/Database.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/MessageBox.h"
#include "shell/KeyToolbar.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "startup/ExcelExport.h"
#include "startup/ReportPreparation.h"
#include "startup/Connections.h"
#include "startup/LoginState.h"
#include "startup/UserCommand.h"

#include <QAbstractItemView>
#include <QAction>
#include <QHeaderView>
#include <QSet>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <cmath>

namespace stats {

int Px(double twips) { return static_cast<int>(std::lround(twips / 15.0)); }
double Twips(int pixels) { return pixels * 15.0; }

QToolBar *MakeToolbar(QWidget *parent, const QString &name, const QList<ToolButton> &buttons)
{
    QList<QPair<QString, QString>> keys;
    for (const ToolButton &b : buttons)
        keys.append({b.key, b.caption});
    QToolBar *bar = MakeKeyToolbar(parent, keys);
    bar->setObjectName(name);
    for (const ToolButton &b : buttons) {
        if (QAction *a = bar->findChild<QAction *>(b.key))
            a->setToolTip(b.tip.isEmpty() ? b.caption : b.tip);
    }
    return bar;
}

ui::DatePicker *MakeDatePicker(QWidget *parent, const QString &name, bool yearOnly)
{
    auto *picker = new ui::DatePicker(parent);
    picker->setObjectName(name);
    if (yearOnly) {
        picker->setCalendarPopup(false);
        picker->setDisplayFormat(QStringLiteral("yyyy"));
    }
    picker->setDate(QDate::currentDate());
    return picker;
}

QTreeWidget *MakeReportList(QWidget *parent, const QString &name)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setSortingEnabled(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setStretchLastSection(false);
    return list;
}

namespace {

// A rough width of a text in halves of a CJK character: enough to tell
// which texts of a column may be its widest.
int roughWidth(const QString &text)
{
    int w = 0;
    for (const QChar c : text)
        w += c.unicode() < 0x2E80 ? 1 : 2;
    return w;
}

// Below this many cells every cell is measured; above it, only the texts
// that may be a column's widest.
constexpr int kMeasureEveryCell = 2000;

} // namespace

void WidenColumnsToTexts(QAbstractItemView *view, const QList<int> &userTextColumns, int maxUserTextWidth)
{
    QAbstractItemModel *model = view->model();
    QHeaderView *header = nullptr;
    int gridLine = 0;
    if (auto *tree = qobject_cast<QTreeView *>(view)) {
        header = tree->header();
    } else if (auto *table = qobject_cast<QTableView *>(view)) {
        header = table->horizontalHeader();
        gridLine = table->showGrid() ? 1 : 0;
    }
    if (!model || !header)
        return;
    view->ensurePolished();
    // The option the view gives its delegate, as QAbstractItemView sets it up.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.widget = view;
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.decorationAlignment = Qt::AlignCenter;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = view->textElideMode();
    option.features = QStyleOptionViewItem::None;

    const int rows = model->rowCount();
    const int columns = model->columnCount();
    const bool everyCell = qint64(rows) * columns <= kMeasureEveryCell;
    for (int c = 0; c < columns; ++c) {
        if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
            continue;
        int widest = 0;
        if (!everyCell) {
            for (int r = 0; r < rows; ++r)
                widest = qMax(widest, roughWidth(model->index(r, c).data().toString()));
        }
        const bool userText = userTextColumns.contains(c);
        int need = 0;
        QSet<QString> measured;
        for (int r = 0; r < rows; ++r) {
            const QModelIndex index = model->index(r, c);
            if (!everyCell) {
                // Digits are equally wide: the longest texts are the widest.
                const QString text = index.data().toString();
                if (roughWidth(text) + 1 < widest || measured.contains(text))
                    continue;
                measured.insert(text);
            }
            QAbstractItemDelegate *delegate = view->itemDelegateForIndex(index);
            // The style lays a cell's text out a pixel short of its size
            // hint: one pixel more, and a table's grid line.
            const int w = delegate->sizeHint(option, index).width() + 1 + gridLine;
            if (userText && w > maxUserTextWidth)
                model->setData(index, index.data().toString(), Qt::ToolTipRole);
            need = qMax(need, w);
        }
        if (userText)
            need = qMin(need, qMax(maxUserTextWidth, header->sectionSize(c)));
        if (need > header->sectionSize(c))
            header->resizeSection(c, need);
    }
}

db::Connection &SharedConnectionOrThrow()
{
    // A connection lost to an earlier failure (the set's file could not be
    // opened again, say) is opened again now. When that fails too, the
    // opening has told why, with its true cause, in the running command's
    // one box; what is thrown only ends the command's work (its box is
    // said).
    if ((!SharedConnection || !SharedConnection->isOpen()) && !ReopenSharedConnection())
        throw db::Error(QStringLiteral("无法打开帐套文件！"));
    return *SharedConnection;
}

qlonglong CurrentUserNumber() { return CurrentUserId.trimmed().toLongLong(); }

void ListContents(const QTreeWidget *list, QStringList &headers, QList<QStringList> &rows)
{
    headers.clear();
    rows.clear();
    for (int c = 0; c < list->columnCount(); ++c)
        headers << list->headerItem()->text(c);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        rows << cells;
    }
}

void ExportRowsToExcel(const QStringList &headers, const QList<QStringList> &rows, const QString &title,
                       const QList<int> &amountColumns)
{
    workbook::ColumnKinds kinds(headers.size(), workbook::ColumnKind::General);
    for (int c : amountColumns) {
        if (c >= 0 && c < kinds.size())
            kinds[c] = workbook::ColumnKind::Amount;
    }
    // The rows go as an in-memory result, so two users exporting at once
    // never share rows.
    QVector<QVariantList> records;
    records.reserve(rows.size());
    for (const QStringList &r : rows) {
        QVariantList record;
        for (const QString &cell : r)
            record << cell;
        records << record;
    }
    const db::Recordset recordset(headers, records);
    // The command's work is writing the workbook, under the busy pointer;
    // whether the desktop's program opens it is told after the work, under
    // the normal pointer, and is no failure of the set.
    ExcelExportResult written;
    {
        UserCommand command;
        written = WriteRecordsetToExcel(recordset, title, kinds);
    }
    FinishExcelExport(written);
}

namespace {

QFont reportFont(double points, bool bold)
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QString paperDay(const QDate &d)
{
    return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
}

// Drp_project: title, period and a ruled two-column table of 科目 and 金额,
// page numbers at the foot.
void buildCategoryReport(report::Report &r, const QDate &from, const QDate &to)
{
    r.width = 10770;
    r.addSection(report::kReportHeader, 0);
    report::Section &head = r.addSection(report::kPageHeader, 1520);
    head.addLabel(QStringLiteral("Label1"), QStringLiteral("收支汇总表"), 3975, 60, 2835, 555).font =
        reportFont(26.25, true);
    head.addLine(QStringLiteral("Line1"), 2955, 675, 4740, 0);
    head.addLabel(QStringLiteral("Lbl_from"), paperDay(from), 3225, 735, 2010, 285);
    head.addLabel(QStringLiteral("Label4"), QStringLiteral(" -"), 5295, 750, 240, 210);
    head.addLabel(QStringLiteral("Lbl_to"), paperDay(to), 5655, 735, 1590, 285);
    head.addLine(QStringLiteral("Line2"), 10, 1080, 10715, 0);
    head.addLabel(QStringLiteral("Label2"), QStringLiteral("科目"), 2400, 1185, 690, 270).font = reportFont(12, true);
    head.addLabel(QStringLiteral("Label3"), QStringLiteral("金额"), 7650, 1185, 780, 300).font = reportFont(12, true);
    head.addLine(QStringLiteral("Line3"), 15, 1515, 10710, 0);
    head.addLine(QStringLiteral("Line4"), 10, 1080, 0, 435);
    head.addLine(QStringLiteral("Line5"), 5565, 1080, 0, 435);
    head.addLine(QStringLiteral("Line10"), 10715, 1080, 0, 440);
    report::Section &detail = r.addSection(report::kDetail, 345);
    detail.addField(QStringLiteral("Text1"), QStringLiteral("科目"), 75, 30, 5445, 255);
    detail.addField(QStringLiteral("Text2"), QStringLiteral("金额"), 5670, 30, 4935, 255);
    detail.addLine(QStringLiteral("Line6"), 10, 0, 0, 340);
    detail.addLine(QStringLiteral("Line9"), 5565, 0, 0, 340);
    detail.addLine(QStringLiteral("Line8"), 10715, 0, 0, 340);
    detail.addLine(QStringLiteral("Line7"), 10, 340, 10715, 5);
    report::Section &foot = r.addSection(report::kPageFooter, 255);
    foot.addLabel(QStringLiteral("Label12"), QStringLiteral("共"), 7200, 0, 300, 255);
    foot.addLabel(QStringLiteral("Label10"), QStringLiteral("%P"), 7575, 0, 390, 255);
    foot.addLabel(QStringLiteral("Label13"), QStringLiteral("页"), 8010, 0, 300, 255);
    foot.addLabel(QStringLiteral("Label11"), QStringLiteral("第"), 8835, 0, 255, 255);
    foot.addLabel(QStringLiteral("Label9"), QStringLiteral("%p"), 9135, 0, 420, 255);
    foot.addLabel(QStringLiteral("Label14"), QStringLiteral("页"), 9645, 0, 330, 255);
    r.addSection(report::kReportFooter, 0);
}

} // namespace

void ShowCategoryReport(const QList<QStringList> &rows, const QDate &from, const QDate &to, QWidget *parent)
{
    report::Report r(QStringLiteral("Drp_project"), QStringLiteral("收支汇总表"));
    buildCategoryReport(r, from, to);
    // Portrait for this job only; no printer setting is changed.
    r.orientation = QPageLayout::Portrait;
    QVector<QVariantList> records;
    for (const QStringList &row : rows)
        records << QVariantList{row.value(0), row.value(1)};
    r.setDataSource(std::make_shared<report::RecordsetSource>(
        db::Recordset({QStringLiteral("科目"), QStringLiteral("金额")}, records)));
    FitReportToPage(r);
    QString error;
    if (!report::preview(r, parent, &error)) {
        ui::MsgBox(QStringLiteral("本次任务执行失败！详细请参考：") + error, ui::Buttons::Ok, ui::Exclamation);
    }
}

} // namespace stats
