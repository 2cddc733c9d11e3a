#include "statistics/F_showpicdata.h"

#include "platform/db/Database.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/MessageBox.h"
#include "startup/UserChange.h"
#include "startup/Connections.h"
#include "startup/UserCommand.h"
#include "statistics/Cents.h"
#include "statistics/StatisticsEngine.h"
#include "statistics/StatisticsUi.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QGroupBox>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QLegendMarker>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <iterator>

using namespace stats;

namespace {
constexpr int kMaxYears = 30;
// The legend's room beside the chart, the value axis's room, the least
// width of a month's bars or points (room for its label), and the width of a
// pie's cell.
constexpr int kLegendRoom = 160;
constexpr int kAxisRoom = 70;
constexpr int kMonthCell = 84;
constexpr int kPieCell = 150;

// Fifteen colours told apart at a glance on the chart's white (each two at
// least 20 apart by CIEDE2000), in the order the series take them.
const QColor kSeriesColours[] = {
    {230, 25, 75},  {60, 180, 75},  {67, 99, 216},  {245, 130, 49}, {145, 30, 180},
    {70, 153, 144}, {240, 50, 230}, {154, 99, 36},  {0, 0, 117},    {128, 128, 0},
    {66, 212, 244}, {128, 0, 0},    {169, 169, 169}, {0, 0, 0},     {255, 225, 25}};
constexpr int kSeriesColourCount = int(std::size(kSeriesColours));
} // namespace

F_showpicdata::SeriesLook F_showpicdata::seriesLook(int index)
{
    const int round = index / kSeriesColourCount;
    return {kSeriesColours[index % kSeriesColourCount], round};
}

QBrush F_showpicdata::SeriesLook::brush() const
{
    static const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::BDiagPattern, Qt::FDiagPattern, Qt::CrossPattern,
                                            Qt::DiagCrossPattern};
    return QBrush(colour, styles[round % int(std::size(styles))]);
}

QPen F_showpicdata::SeriesLook::pen(qreal width) const
{
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine};
    return QPen(QBrush(colour), width, styles[round % int(std::size(styles))]);
}

F_showpicdata::F_showpicdata(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_showpicdata"));
    setWindowTitle(QStringLiteral("月统计汇总图表"));
    setFont(QFont(QStringLiteral("宋体"), 10));
    resize(Px(11400), Px(7905));

    Frame1 = new QGroupBox(QStringLiteral("年份"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(Px(2415), Px(15), Px(3720), Px(720));
    auto *row = new QHBoxLayout(Frame1);
    auto *from = new QLabel(QStringLiteral("从"), Frame1);
    auto *to = new QLabel(QStringLiteral("到"), Frame1);
    for (int i = 0; i < 2; ++i) {
        QLabel *l = i ? to : from;
        l->setObjectName(QStringLiteral("Label1"));
        l->setProperty("index", i);
    }
    DTP_from = MakeDatePicker(Frame1, QStringLiteral("DTP_from"), true);
    DTP_to = MakeDatePicker(Frame1, QStringLiteral("DTP_to"), true);
    row->addWidget(from);
    row->addWidget(DTP_from);
    row->addWidget(to);
    row->addWidget(DTP_to);
    // The frame is as tall as its row needs with the title above it; the
    // line and the tabs below move down as far as it grew.
    Frame1->ensurePolished();
    Frame1->resize(Frame1->size().expandedTo(Frame1->minimumSizeHint()));
    const int grown = Frame1->height() - Px(720);

    Toolbar2 = MakeToolbar(this, QStringLiteral("Toolbar2"),
                           {{QStringLiteral("kfind"), QStringLiteral("刷新"), QStringLiteral("按当前选定的日期重新查询")},
                            {QStringLiteral("ToExcel"), QStringLiteral("导出到EXCEL"), QString()},
                            {QStringLiteral("kexit"), QStringLiteral("关闭"), QStringLiteral("关闭本窗口")}});
    Toolbar2->setGeometry(Px(6225), Px(120), Px(5115), Px(570));
    connect(Toolbar2, &QToolBar::actionTriggered, this,
            [this](QAction *a) { Toolbar2_ButtonClick(a->objectName()); });

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setStyleSheet(QStringLiteral("color: rgb(128,128,128);"));
    Line1->setGeometry(0, Px(850) + grown, Px(15210), 2);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(0, Px(915) + grown, Px(15210), Px(9735));
    auto *chartTab = new QWidget;
    auto *tableTab = new QWidget;
    SSTab1->addTab(chartTab, QStringLiteral("图形"));
    SSTab1->addTab(tableTab, QStringLiteral("表格"));

    // The chart tab: the option buttons in a row, the chart filling the
    // page below them, the scroll bar along the bottom.
    QFont small(QStringLiteral("宋体"), 9);
    const QList<QPair<QString, QString>> options = {{QStringLiteral("Opt_1"), QStringLiteral("柱形")},
                                                    {QStringLiteral("Option2"), QStringLiteral("梯形")},
                                                    {QStringLiteral("Option3"), QStringLiteral("线形")},
                                                    {QStringLiteral("Option4"), QStringLiteral("扇形")}};
    const ChartType types[] = {Bar, Step, Line, Pie};
    QRadioButton **buttons[] = {&Opt_1, &Option2, &Option3, &Option4};
    auto *chartColumn = new QVBoxLayout(chartTab);
    chartColumn->setContentsMargins(Px(60), Px(150), Px(60), Px(60));
    chartColumn->setSpacing(Px(60));
    auto *optionRow = new QHBoxLayout;
    optionRow->setSpacing(Px(1542 - 1335));
    for (int i = 0; i < 4; ++i) {
        auto *b = new QRadioButton(options[i].second, chartTab);
        b->setObjectName(options[i].first);
        b->setFont(small);
        b->setMinimumWidth(Px(1335));
        const ChartType type = types[i];
        connect(b, &QRadioButton::clicked, this, [this, type] { setChartType(type); });
        optionRow->addWidget(b);
        *buttons[i] = b;
    }
    optionRow->addStretch();
    chartColumn->addLayout(optionRow);
    Opt_1->setChecked(true);

    Picture1 = new QWidget(chartTab);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    chartColumn->addWidget(Picture1, 1);
    PicIn = new QWidget(Picture1);
    PicIn->setObjectName(QStringLiteral("PicIn"));
    auto *clip = new QVBoxLayout(Picture1);
    clip->setContentsMargins(0, 0, 0, 0);
    clip->addWidget(PicIn);
    // The view's own chart is kept for the window's life and refilled.
    MSChart1 = new QChartView(PicIn);
    MSChart1->setObjectName(QStringLiteral("MSChart1"));
    auto *panel = new QVBoxLayout(PicIn);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(MSChart1);
    QChart *chart = MSChart1->chart();
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setVisible(true);
    connect(chart, &QChart::plotAreaChanged, this, [this] { placePieLabels(); });
    // The number of months in view follows the chart's width; the month last
    // in view stays in view. The chart is refilled once its new size is set.
    connect(
        chart, &QGraphicsWidget::geometryChanged, this,
        [this] {
            if (m_months.isEmpty() || monthsInView() == m_shown)
                return;
            m_first = m_first + m_shown - monthsInView();
            clampScroll();
            fillChart();
        },
        Qt::QueuedConnection);

    HS1 = new QScrollBar(Qt::Horizontal, chartTab);
    HS1->setObjectName(QStringLiteral("HS1"));
    HS1->setSingleStep(1);
    HS1->setRange(0, 0);
    chartColumn->addWidget(HS1);
    connect(HS1, &QScrollBar::valueChanged, this, [this](int v) {
        if (v == m_first)
            return;
        m_first = v;
        fillChart();
    });

    Lvw1 = MakeReportList(tableTab, QStringLiteral("Lvw1"));
    Lvw1->setGeometry(Px(45), Px(0), Px(15120), Px(8625));

    const int year = QDate::currentDate().year();
    DTP_from->setDate(QDate(year, DTP_from->date().month(), 1));
    DTP_to->setDate(QDate(year, DTP_to->date().month(), 1));
    // The table stands with its columns even when the set cannot be read now.
    showHeaders(EmptyMonthTable().headers);
    ShowMonthSum();
    connect(UserChange::instance(), &UserChange::userChanged, this, &F_showpicdata::ClearFigures);
}

void F_showpicdata::ClearFigures()
{
    // The headers named the user's banks; the chart is drawn from the table.
    showHeaders(EmptyMonthTable().headers);
    m_last = Computation();
    readChartData();
    m_first = 0;
    clampScroll();
    fillChart();
}

void F_showpicdata::Toolbar2_ButtonClick(const QString &key)
{
    if (key == QLatin1String("kfind"))
        ShowMonthSum();
    else if (key == QLatin1String("ToExcel"))
        MonthSumToExcel();
    else if (key == QLatin1String("kexit"))
        close();
}

bool F_showpicdata::ShowMonthSum()
{
    const int s = DTP_from->date().year();
    const int e = DTP_to->date().year();
    if (s > e) {
        ui::MsgBox(QStringLiteral("结束年份必须大于起始年份"), ui::Buttons::Ok, ui::Icon::Information,
                   QStringLiteral("警告!"));
        return false;
    }
    if (e - s + 1 > kMaxYears) {
        ui::MsgBox(QStringLiteral("年份范围不能超过30年！"), ui::Buttons::Ok, ui::Icon::Information,
                   QStringLiteral("警告!"));
        return false;
    }
    UserCommand command;
    MonthTable t;
    try {
        // Each computation reads on a connection of its own.
        ConnectionPtr conn = OpenClientConnection();
        t = StatisticsEngine(*conn, CurrentUserNumber()).monthlySummary(s, e);
    } catch (const std::exception &err) {
        // No month of other years stays, in the table or the chart.
        ClearFigures();
        return command.fail(QStringLiteral("无法统计每月的收支！"), err);
    }
    m_last = Computation{true, s, e};

    showHeaders(t.headers);
    QList<QTreeWidgetItem *> items;
    for (int r = 0; r < t.rows.size(); ++r) {
        auto *item = new QTreeWidgetItem(t.rows[r]);
        for (int c = 1; c < t.headers.size(); ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        if (r == t.rows.size() - 1) {
            item->setForeground(0, QColor(255, 0, 0));
            for (int c = 1; c < t.headers.size(); ++c)
                item->setForeground(c, QColor(0, 0, 255));
        }
        items << item;
    }
    Lvw1->addTopLevelItems(items);
    WidenColumnsToTexts(Lvw1);
    readChartData();
    // The first view ends with the last month that has an entry.
    int last = -1;
    for (int r = 0; r < m_months.size(); ++r) {
        for (int c = 1; c < t.headers.size() && last < r; ++c)
            if (!t.rows[r][c].trimmed().isEmpty())
                last = r;
    }
    m_first = last < 0 ? 0 : last - monthsInView() + 1;
    clampScroll();
    fillChart();
    return true;
}

int F_showpicdata::monthsInView() const
{
    // Beside the legend: a year of bars, steps or lines, fewer where the
    // month labels would not fit; pies about 150 pixels apart.
    const int room = MSChart1->width() - kLegendRoom;
    if (m_chartType != Pie)
        return qBound(3, (room - kAxisRoom) / kMonthCell, 12);
    return qMax(1, room / kPieCell);
}

void F_showpicdata::clampScroll()
{
    // The scroll bar's value is the first month row in view.
    const int n = monthsInView();
    const int last = qMax(0, int(m_months.size()) - n);
    m_first = qBound(0, m_first, last);
    const QSignalBlocker quiet(HS1);
    HS1->setRange(0, last);
    HS1->setPageStep(n);
    HS1->setValue(m_first);
}

void F_showpicdata::setChartType(ChartType type)
{
    // The month last in view stays in view.
    const int end = m_first + (m_shown ? m_shown : monthsInView());
    m_chartType = type;
    m_first = end - monthsInView();
    clampScroll();
    fillChart();
}

// The table's columns with no row: those of this user's banks of this
// moment after a computation, those without banks before one.
void F_showpicdata::showHeaders(const QStringList &headers)
{
    Lvw1->clear();
    Lvw1->setColumnCount(headers.size());
    Lvw1->setHeaderLabels(headers);
    Lvw1->setColumnWidth(0, Px(1200));
    for (int c = 1; c < headers.size(); ++c) {
        Lvw1->setColumnWidth(c, Px(1500));
        Lvw1->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void F_showpicdata::readChartData()
{
    // The chart takes the list's month rows (not the totals row); a blank
    // cell counts 0.
    const int columns = Lvw1->columnCount();
    const int monthRows = qMax(0, Lvw1->topLevelItemCount() - 1);
    m_kinds.clear();
    m_months.clear();
    m_values.clear();
    for (int c = 1; c < columns; ++c) {
        m_kinds << Lvw1->headerItem()->text(c);
        m_values.append(QList<double>());
    }
    for (int r = 0; r < monthRows; ++r) {
        const QTreeWidgetItem *item = Lvw1->topLevelItem(r);
        m_months << item->text(0);
        for (int c = 1; c < columns; ++c)
            m_values[c - 1] << LeadingValue(item->text(c));
    }
}

void F_showpicdata::emptyChart()
{
    QChart *chart = MSChart1->chart();
    qDeleteAll(m_pieLabels);
    m_pieLabels.clear();
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        // The chart takes a removed axis's line, grid and labels off the
        // screen only when it deletes them, later, from the event loop the
        // command was started in: a box of the command (a failure said)
        // would stand over them. Hidden first, they are gone at the next
        // paint, the one that comes while the box is up.
        axis->hide();
        chart->removeAxis(axis);
        delete axis;
    }
}

void F_showpicdata::fillChart()
{
    emptyChart();
    m_shown = monthsInView();
    // No figures (none computed, or the computation failed): no series, no
    // axis, no month label; nothing of figures before stays in sight.
    if (m_months.isEmpty())
        return;
    QChart *chart = MSChart1->chart();
    const int from = m_first;
    const int to = qMin(int(m_months.size()), m_first + m_shown);
    const QStringList labels = m_months.mid(from, qMax(0, to - from));

    if (m_chartType == Pie) {
        for (int r = from; r < to; ++r) {
            auto *pie = new QPieSeries;
            pie->setName(m_months[r]);
            for (int c = 0; c < m_kinds.size(); ++c) {
                QPieSlice *slice = pie->append(m_kinds[c], qMax(0.0, m_values[c][r]));
                slice->setBrush(seriesLook(c).brush());
                slice->setPen(QPen(Qt::white, 1));
            }
            // A slice's tooltip names the month, the kind and its figure (a
            // negative one shows as an empty slice).
            connect(pie, &QPieSeries::hovered, this, [this, r](QPieSlice *slice, bool state) {
                if (!state) {
                    QToolTip::hideText();
                    return;
                }
                const int c = int(m_kinds.indexOf(slice->label()));
                const double value = c < 0 ? slice->value() : m_values[c][r];
                QToolTip::showText(QCursor::pos(),
                                   QStringLiteral("%1 %2：%3").arg(m_months[r], slice->label(), CentsText(value)));
            });
            chart->addSeries(pie);
            // One legend for all: the kinds of the first pie.
            if (r > from) {
                for (QLegendMarker *marker : chart->legend()->markers(pie))
                    marker->setVisible(false);
            }
            auto *label = new QGraphicsSimpleTextItem(m_months[r], chart);
            label->setFont(font());
            m_pieLabels << label;
        }
        placePieLabels();
        return;
    }

    auto *axisX = new QBarCategoryAxis;
    axisX->append(labels);
    auto *axisY = new QValueAxis;
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    // The value axis covers every month of the range, so it holds still
    // while the chart is scrolled, with round ticks.
    double low = 0, high = 0;
    for (const QList<double> &col : std::as_const(m_values)) {
        for (double v : col) {
            low = qMin(low, v);
            high = qMax(high, v);
        }
    }
    axisY->setRange(low, high > low ? high : low + 1);
    axisY->applyNiceNumbers();
    axisY->setLabelFormat(axisY->max() - axisY->min() >= 10 ? QStringLiteral("%.0f") : QStringLiteral("%.2f"));
    if (m_chartType == Bar) {
        auto *bars = new QBarSeries;
        for (int c = 0; c < m_kinds.size(); ++c) {
            auto *set = new QBarSet(m_kinds[c]);
            set->setBrush(seriesLook(c).brush());
            set->setBorderColor(seriesLook(c).colour);
            for (int r = from; r < to; ++r)
                set->append(m_values[c][r]);
            bars->append(set);
        }
        chart->addSeries(bars);
        bars->attachAxis(axisX);
        bars->attachAxis(axisY);
        return;
    }
    for (int c = 0; c < m_kinds.size(); ++c) {
        auto *line = new QLineSeries;
        line->setName(m_kinds[c]);
        line->setPen(seriesLook(c).pen(2));
        for (int r = from; r < to; ++r) {
            const double x = r - from;
            if (m_chartType == Step) {
                line->append(x - 0.5, m_values[c][r]);
                line->append(x + 0.5, m_values[c][r]);
            } else {
                line->append(x, m_values[c][r]);
            }
        }
        chart->addSeries(line);
        line->attachAxis(axisX);
        line->attachAxis(axisY);
    }
}

void F_showpicdata::placePieLabels()
{
    // Each pie in its own cell of the plot area with its month centred below
    // it: the pie as large as the cell allows once the label's own height is
    // kept free under it (a month's 月 may come from a fallback font taller
    // than the window's), pie and label centred together in the area.
    // Where the area has no room for both, the months hide rather than
    // cover the pies.
    QChart *chart = MSChart1->chart();
    const QRectF area = chart->plotArea();
    const int n = m_pieLabels.size();
    if (!n || area.isEmpty())
        return;
    const QList<QAbstractSeries *> pies = chart->series();
    const double cell = area.width() / n;
    double labelHeight = 0;
    for (const QGraphicsSimpleTextItem *label : std::as_const(m_pieLabels))
        labelHeight = qMax(labelHeight, label->boundingRect().height());
    constexpr double gap = 4;
    double diameter = qMin(cell * 0.85, area.height() - labelHeight - gap);
    const bool labelled = diameter >= 10;
    if (!labelled)
        diameter = qMin(cell, area.height()) * 0.85;
    const double block = labelled ? diameter + gap + labelHeight : diameter;
    const double top = area.top() + (area.height() - block) / 2;
    const double side = qMin(area.width(), area.height());
    for (int i = 0; i < n && i < pies.size(); ++i) {
        auto *pie = static_cast<QPieSeries *>(pies[i]);
        const double cx = (i + 0.5) / n;
        pie->setHorizontalPosition(cx);
        pie->setVerticalPosition((top + diameter / 2 - area.top()) / area.height());
        pie->setPieSize(qMin(1.0, diameter / side));
        QGraphicsSimpleTextItem *label = m_pieLabels[i];
        label->setVisible(labelled);
        label->setPos(area.left() + cx * area.width() - label->boundingRect().width() / 2, top + diameter + gap);
    }
}

void F_showpicdata::MonthSumToExcel()
{
    QStringList headers;
    QList<QStringList> rows;
    ListContents(Lvw1, headers, rows);
    const QString title = QStringLiteral("记账年份：从 %1 到 %2").arg(m_last.fromYear).arg(m_last.toYear);
    // Every column after the month holds amounts.
    QList<int> amounts;
    for (int c = 1; c < headers.size(); ++c)
        amounts << c;
    ExportRowsToExcel(headers, rows, title, amounts);
}

void F_showpicdata::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Line1->resize(width(), Line1->height());
    // The tabs fill the window, so the chart and the table use its width.
    SSTab1->resize(width(), qMax(0, height() - SSTab1->y()));
    Lvw1->resize(qMax(0, SSTab1->width() - Lvw1->x() - Px(90)),
                 qMax(0, SSTab1->height() - Lvw1->y() - SSTab1->tabBar()->height()));
}
