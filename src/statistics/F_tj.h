#pragma once
// 每日统计汇总: one row per day of a period with the day's sums by kind, by
// bank and by debt, a totals row, the selected row on its side in a pane,
// the entries of a day in a grid, a splitter and Excel export.

#include <QDate>
#include <QWidget>

class QFrame;
class QGroupBox;
class QLabel;
class QTableWidget;
class QToolBar;
class QTreeWidget;

namespace ui {
class DatePicker;
}
namespace stats {
struct DayTable;
}

class F_tj : public QWidget {
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole;

    explicit F_tj(QWidget *parent = nullptr);

    struct Computation {
        bool done = false;
        qlonglong userId = 0;
        QDate from;
        QDate to;
    };
    const Computation &lastComputation() const { return m_last; }

    void Toolbar2_ButtonClick(const QString &key);
    // Rebuilds columns, pane lines and rows for the pickers' period and the
    // current user; false on an error, which leaves list and pane as
    // ClearFigures does and says in one box why.
    bool ShowDayTotals();
    // Shows the selected row in the pane (the list's click).
    void Lvw_record_Click();
    // The entries of the selected day in the grid (the list's double-click).
    void Lvw_record_DblClick();
    void ExportDaysToExcel();
    // Empties the list (its columns too: they name the user's banks), the
    // pane's figures and the day's entries, and forgets the computation:
    // another user has logged in, or a computation failed. 开始查询 computes
    // again.
    void ClearFigures();
    // Places the split between list and pane; position in twips from the
    // form's left edge, clamped in place.
    void PlaceSplitter(float &position);
    bool SplitterMoving() const { return m_splitterMoving; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hideDayDetail();
    void showColumns(const stats::DayTable &t);

    QGroupBox *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    ui::DatePicker *DTp_from = nullptr;
    ui::DatePicker *DTP_to = nullptr;
    QToolBar *Toolbar2 = nullptr;
    QTreeWidget *Lvw_record = nullptr;
    QLabel *Img_move = nullptr;
    QFrame *Pic_move = nullptr;
    QTreeWidget *Lvw_mx = nullptr;
    QTableWidget *DataGrid1 = nullptr;
    bool m_splitterMoving = false;
    // Where the two lists start: below the date frame.
    int m_listsTop = 0;
    Computation m_last;
};
