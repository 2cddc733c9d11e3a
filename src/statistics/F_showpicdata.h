#pragma once
// 月统计汇总图表: one row per month of a range of years with the month's
// sums by kind, bank and debt, a totals row, a chart of the month rows whose
// type the user picks, and Excel export.
//
// The chart shows the months in view: a year of bars, steps or lines, or as
// many pies as fit side by side; the scroll bar picks the first month in
// view. Only the months in view are drawn, so a long range opens and
// switches kind as fast as one year, and the legend and the value axis
// stay in sight wherever the chart is scrolled.

#include <QBrush>
#include <QColor>
#include <QList>
#include <QPen>
#include <QStringList>
#include <QWidget>

class QChartView;
class QGraphicsSimpleTextItem;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QToolBar;
class QTreeWidget;

namespace ui {
class DatePicker;
}

class F_showpicdata : public QWidget {
    Q_OBJECT
public:
    enum ChartType { Bar = 1, Line = 3, Step = 7, Pie = 14 };

    explicit F_showpicdata(QWidget *parent = nullptr);

    struct Computation {
        bool done = false;
        int fromYear = 0;
        int toYear = 0;
    };
    const Computation &lastComputation() const { return m_last; }

    void Toolbar2_ButtonClick(const QString &key);
    // Recomputes table and chart for the pickers' years; false when refused
    // (table and chart stay as they were) or failed (both emptied as
    // ClearFigures does, and one box says why).
    bool ShowMonthSum();
    void MonthSumToExcel();
    void setChartType(ChartType type);
    ChartType chartType() const { return m_chartType; }
    // Empties the table and the chart and forgets the computation: another
    // user has logged in, or a computation failed. 刷新 computes again.
    void ClearFigures();
    // How a series is drawn, the same in every kind of chart: its colour
    // from a fixed palette of clearly distinct colours, given in order; when
    // there are more series than colours, the colours come round again
    // hatched (bars, slices) or dashed (lines), round 1, 2, ...
    struct SeriesLook {
        QColor colour;
        int round = 0;
        QBrush brush() const;
        QPen pen(qreal width) const;
    };
    static SeriesLook seriesLook(int index);

    // The first month row in view and how many are in view.
    int firstMonthInView() const { return m_first; }
    int monthsInView() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showHeaders(const QStringList &headers);
    void readChartData();
    // Takes every series, axis and pie label off the chart.
    void emptyChart();
    void fillChart();
    void clampScroll();
    void placePieLabels();

    QGroupBox *Frame1 = nullptr;
    ui::DatePicker *DTP_from = nullptr;
    ui::DatePicker *DTP_to = nullptr;
    QToolBar *Toolbar2 = nullptr;
    QFrame *Line1 = nullptr;
    QTabWidget *SSTab1 = nullptr;
    QRadioButton *Opt_1 = nullptr;
    QRadioButton *Option2 = nullptr;
    QRadioButton *Option3 = nullptr;
    QRadioButton *Option4 = nullptr;
    QWidget *Picture1 = nullptr;
    QWidget *PicIn = nullptr;
    QChartView *MSChart1 = nullptr;
    QScrollBar *HS1 = nullptr;
    QTreeWidget *Lvw1 = nullptr;
    ChartType m_chartType = Bar;
    Computation m_last;

    // The chart's figures: the value columns' headers, the month labels and
    // the values by column and month row (a blank cell counts 0).
    QStringList m_kinds;
    QStringList m_months;
    QList<QList<double>> m_values;
    int m_first = 0;
    int m_shown = 0; // months in view when the chart was last filled
    QList<QGraphicsSimpleTextItem *> m_pieLabels;
};
