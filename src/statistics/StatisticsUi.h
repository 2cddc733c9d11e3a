#pragma once
// What the three statistics windows share: sizes in twips, the toolbar, the
// date pickers, the report-view lists, the shared connection, and the
// hand-over of a list to a workbook or a printed report.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QToolBar;
class QTreeWidget;
class QWidget;

namespace ui {
class DatePicker;
}

namespace db {
class Connection;
class Error;
}

namespace stats {

// Pixels of a size in twips (15 twips a pixel).
int Px(double twips);
double Twips(int pixels);

struct ToolButton {
    QString key;
    QString caption;
    QString tip;
};
// A text toolbar of actions named by their keys.
QToolBar *MakeToolbar(QWidget *parent, const QString &name, const QList<ToolButton> &buttons);

// A date picker (today) with a calendar popup; yearOnly shows the year alone,
// with step buttons instead of the calendar.
ui::DatePicker *MakeDatePicker(QWidget *parent, const QString &name, bool yearOnly = false);

// A report-view list: columns, no tree decoration, rows in the order added.
QTreeWidget *MakeReportList(QWidget *parent, const QString &name);

// Widens the columns of a list or grid whose cells' texts would not show
// whole: each column becomes as wide as its widest text needs (as the view's
// delegate sizes the cell: the cell's font, its picture, the style's
// margins), never narrower than it is. A column in userTextColumns (a remark
// the user typed) grows no wider than maxUserTextWidth; what it cuts shows
// in the cell's tooltip. Only the longest texts of a column are measured, so
// long lists stay quick.
void WidenColumnsToTexts(QAbstractItemView *view, const QList<int> &userTextColumns = {}, int maxUserTextWidth = 0);

// The shared connection, opened again when an earlier failure left it
// closed. Called inside a UserCommand: when it cannot be opened, the
// command's one box has said why (ReportFailure) and db::Error is thrown.
db::Connection &SharedConnectionOrThrow();
// The logged-in user's id as a number (0 when none).
qlonglong CurrentUserNumber();

// A report-view list's column captions and the texts of its rows, in order.
void ListContents(const QTreeWidget *list, QStringList &headers, QList<QStringList> &rows);

// The list's rows, as texts, to a new workbook with the headers as first row
// and the title in the page header (an in-memory result handed to the
// workbook layer). The columns whose positions are in amountColumns hold
// amounts: their number texts are written as numbers in the format "0.00".
void ExportRowsToExcel(const QStringList &headers, const QList<QStringList> &rows, const QString &title,
                       const QList<int> &amountColumns);

// The summary by category (科目, 金额 per row) as the report Drp_project in
// the modal print preview titled 收支汇总表, portrait, with the period below
// the title; a failure shows "本次任务执行失败！详细请参考：" and its reason.
void ShowCategoryReport(const QList<QStringList> &rows, const QDate &from, const QDate &to, QWidget *parent);

} // namespace stats
