#include "statistics/F_showpicdata.h"

#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "startup/UserChange.h"
#include "startup/Connections.h"
#include "statistics/Cents.h"
#include "statistics/StatisticsEngine.h"
#include "statistics/StatisticsUi.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QValueAxis>

using namespace stats;

namespace {
constexpr int kMaxYears = 30;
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

    QFont small(QStringLiteral("宋体"), 9);
    const QList<QPair<QString, QString>> options = {{QStringLiteral("Opt_1"), QStringLiteral("柱形")},
                                                    {QStringLiteral("Option2"), QStringLiteral("梯形")},
                                                    {QStringLiteral("Option3"), QStringLiteral("线形")},
                                                    {QStringLiteral("Option4"), QStringLiteral("扇形")}};
    const ChartType types[] = {Bar, Step, Line, Pie};
    QRadioButton **buttons[] = {&Opt_1, &Option2, &Option3, &Option4};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QRadioButton(options[i].second, chartTab);
        b->setObjectName(options[i].first);
        b->setFont(small);
        b->setGeometry(Px(195 + 1542 * i), Px(585 - 435), Px(1335), qMax(Px(225) + 6, b->minimumSizeHint().height()));
        const ChartType type = types[i];
        connect(b, &QRadioButton::clicked, this, [this, type] { setChartType(type); });
        *buttons[i] = b;
    }
    Opt_1->setChecked(true);

    Picture1 = new QWidget(chartTab);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(Px(60), Px(885 - 435), Px(15105), Px(7095));
    PicIn = new QWidget(Picture1);
    PicIn->setObjectName(QStringLiteral("PicIn"));
    PicIn->setGeometry(Px(15), Px(30), Px(15105), Px(6900));
    MSChart1 = new QChartView(PicIn);
    MSChart1->setObjectName(QStringLiteral("MSChart1"));
    MSChart1->setGeometry(0, 0, Px(15105), Px(6900));
    MSChart1->setChart(new QChart);

    HS1 = new QScrollBar(Qt::Horizontal, chartTab);
    HS1->setObjectName(QStringLiteral("HS1"));
    HS1->setGeometry(Px(45), Px(7950 - 435), Px(15105), Px(435));
    HS1->setSingleStep(Px(150));
    HS1->setPageStep(Px(1500));
    HS1->setRange(0, 0);
    connect(HS1, &QScrollBar::valueChanged, this, [this](int v) { PicIn->move(-v, PicIn->y()); });

    Lvw1 = MakeReportList(tableTab, QStringLiteral("Lvw1"));
    Lvw1->setGeometry(Px(45), Px(0), Px(15120), Px(8625));
    chartTab->installEventFilter(this);
    tableTab->installEventFilter(this);

    const int year = QDate::currentDate().year();
    DTP_from->setDate(QDate(year, DTP_from->date().month(), 1));
    DTP_to->setDate(QDate(year, DTP_to->date().month(), 1));
    ShowMonthSum();
    connect(UserChange::instance(), &UserChange::userChanged, this, &F_showpicdata::ClearFigures);
}

void F_showpicdata::ClearFigures()
{
    // The headers name the user's banks; the chart is drawn from the table.
    Lvw1->clear();
    Lvw1->setColumnCount(0);
    m_last = Computation();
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
    ShowBusyPointer();
    MonthTable t;
    try {
        // Each computation reads on a connection of its own.
        ConnectionPtr conn = OpenClientConnection();
        t = StatisticsEngine(*conn, CurrentUserNumber()).monthlySummary(s, e);
    } catch (const db::Error &err) {
        ShowNormalPointer();
        ShowDatabaseError(err.description());
        return false;
    }
    m_last = Computation{true, s, e};

    const int panel = static_cast<int>((e - s + 1) * 1.2 * Picture1->width());
    PicIn->resize(panel, PicIn->height());
    MSChart1->resize(panel, MSChart1->height());
    clampScroll();

    Lvw1->clear();
    Lvw1->setColumnCount(t.headers.size());
    Lvw1->setHeaderLabels(t.headers);
    Lvw1->setColumnWidth(0, Px(1200));
    for (int c = 1; c < t.headers.size(); ++c) {
        Lvw1->setColumnWidth(c, Px(1500));
        Lvw1->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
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
    fillChart();
    ShowNormalPointer();
    return true;
}

void F_showpicdata::clampScroll()
{
    // The scroll bar runs the panel from its left edge to its right edge.
    const int overshoot = qMax(0, PicIn->width() - Picture1->width());
    HS1->setRange(0, overshoot);
    HS1->setValue(qBound(0, HS1->value(), overshoot));
    PicIn->move(-HS1->value(), PicIn->y());
}

void F_showpicdata::setChartType(ChartType type)
{
    m_chartType = type;
    fillChart();
}

void F_showpicdata::fillChart()
{
    // The chart takes the list's month rows (not the totals row); a blank
    // cell counts 0.
    const int columns = Lvw1->columnCount();
    const int monthRows = qMax(0, Lvw1->topLevelItemCount() - 1);
    QStringList labels;
    QList<QList<double>> values; // [column][row]
    for (int c = 1; c < columns; ++c)
        values.append(QList<double>());
    for (int r = 0; r < monthRows; ++r) {
        const QTreeWidgetItem *item = Lvw1->topLevelItem(r);
        labels << item->text(0);
        for (int c = 1; c < columns; ++c)
            values[c - 1] << LeadingValue(item->text(c));
    }

    auto *chart = new QChart;
    chart->legend()->setVisible(true);
    if (m_chartType == Pie) {
        for (int r = 0; r < monthRows; ++r) {
            auto *pie = new QPieSeries;
            pie->setName(labels[r]);
            for (int c = 1; c < columns; ++c)
                pie->append(Lvw1->headerItem()->text(c), values[c - 1][r]);
            pie->setPieSize(qMin(0.9, 1.0 / monthRows));
            pie->setHorizontalPosition((r + 0.5) / monthRows);
            chart->addSeries(pie);
        }
    } else {
        auto *axisX = new QBarCategoryAxis;
        axisX->append(labels);
        auto *axisY = new QValueAxis;
        chart->addAxis(axisX, Qt::AlignBottom);
        chart->addAxis(axisY, Qt::AlignLeft);
        double low = 0, high = 0;
        for (const QList<double> &col : values) {
            for (double v : col) {
                low = qMin(low, v);
                high = qMax(high, v);
            }
        }
        axisY->setRange(low, high > low ? high : low + 1);
        if (m_chartType == Bar) {
            auto *bars = new QBarSeries;
            for (int c = 1; c < columns; ++c) {
                auto *set = new QBarSet(Lvw1->headerItem()->text(c));
                for (double v : values[c - 1])
                    set->append(v);
                bars->append(set);
            }
            chart->addSeries(bars);
            bars->attachAxis(axisX);
            bars->attachAxis(axisY);
        } else {
            for (int c = 1; c < columns; ++c) {
                auto *line = new QLineSeries;
                line->setName(Lvw1->headerItem()->text(c));
                const QList<double> &col = values[c - 1];
                for (int r = 0; r < col.size(); ++r) {
                    if (m_chartType == Step) {
                        line->append(r - 0.5, col[r]);
                        line->append(r + 0.5, col[r]);
                    } else {
                        line->append(r, col[r]);
                    }
                }
                chart->addSeries(line);
                line->attachAxis(axisX);
                line->attachAxis(axisY);
            }
        }
    }
    QChart *old = MSChart1->chart();
    MSChart1->setChart(chart);
    delete old;
}

void F_showpicdata::MonthSumToExcel()
{
    ShowBusyPointer();
    QStringList headers;
    QList<QStringList> rows;
    ListContents(Lvw1, headers, rows);
    const QString title = QStringLiteral("记账年份：从 %1 到 %2").arg(m_last.fromYear).arg(m_last.toYear);
    // Every column after the month holds amounts.
    QList<int> amounts;
    for (int c = 1; c < headers.size(); ++c)
        amounts << c;
    ExportRowsToExcel(headers, rows, title, amounts);
    ShowNormalPointer();
}

void F_showpicdata::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Line1->resize(width(), Line1->height());
    SSTab1->resize(width(), qMax(0, height() - SSTab1->y()));
}

bool F_showpicdata::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == SSTab1->widget(0))
            fitChartPage();
        else if (watched == SSTab1->widget(1))
            fitTablePage();
    }
    return QWidget::eventFilter(watched, event);
}

void F_showpicdata::fitChartPage()
{
    // The chart type options on top, the scroll bar at the foot, the chart's
    // frame between them; the panel in it keeps its width (the scroll bar
    // runs it) and takes the frame's height.
    const QWidget *page = SSTab1->widget(0);
    HS1->setGeometry(HS1->x(), qMax(0, page->height() - HS1->height()), qMax(0, page->width() - 2 * HS1->x()),
                     HS1->height());
    const int top = Opt_1->geometry().bottom() + 2;
    Picture1->setGeometry(Picture1->x(), top, qMax(0, page->width() - 2 * Picture1->x()),
                          qMax(0, HS1->y() - top - 1));
    PicIn->resize(PicIn->width(), qMax(0, Picture1->height() - PicIn->y()));
    MSChart1->resize(MSChart1->width(), PicIn->height());
    clampScroll();
}

void F_showpicdata::fitTablePage()
{
    const QWidget *page = SSTab1->widget(1);
    Lvw1->setGeometry(Lvw1->x(), Lvw1->y(), qMax(0, page->width() - Lvw1->x()), qMax(0, page->height() - Lvw1->y()));
}
