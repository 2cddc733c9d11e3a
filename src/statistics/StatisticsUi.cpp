#include "statistics/StatisticsUi.h"

#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "shell/KeyToolbar.h"
#include "startup/Commands.h"
#include "startup/LoginState.h"

#include <QAction>
#include <QDateEdit>
#include <QHeaderView>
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

QDateEdit *MakeDatePicker(QWidget *parent, const QString &name, bool yearOnly)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(!yearOnly);
    picker->setDisplayFormat(yearOnly ? QStringLiteral("yyyy") : QStringLiteral("yyyy-MM-dd"));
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

db::Connection &SharedConnectionOrThrow()
{
    if (!SharedConnection || !SharedConnection->isOpen())
        throw db::Error(QStringLiteral("对象关闭时，不允许操作。"));
    return *SharedConnection;
}

qlonglong CurrentUserNumber() { return CurrentUserId.trimmed().toLongLong(); }

void ShowDatabaseError(const QString &description)
{
    ui::MsgBox(description, ui::Buttons::Ok, ui::Exclamation);
}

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

void ExportRowsToExcel(const QStringList &headers, const QList<QStringList> &rows, const QString &title)
{
    // The workbook layer is wired here once it is part of the program.
    Q_UNUSED(headers);
    Q_UNUSED(rows);
    Q_UNUSED(title);
    RunCommand(QStringLiteral("ExportRecordsetToExcel"), QStringLiteral("导出到EXCEL"));
}

void ShowCategoryReport(const QList<QStringList> &rows, const QDate &from, const QDate &to, QWidget *parent)
{
    // The report layer is wired here once it is part of the program.
    Q_UNUSED(rows);
    Q_UNUSED(from);
    Q_UNUSED(to);
    Q_UNUSED(parent);
    RunCommand(QStringLiteral("Drp_project"), QStringLiteral("打印"));
}

} // namespace stats
