// The three statistics windows driven by their controls inside the main
// window: opening through the commands and toolbar keys, the lists they fill,
// the detail and day-detail views, the pane, the splitter, the chart, the
// refusals and a failing query.

#include "CutCells.h"
#include "StatisticsWindowFixture.h"

#include <QFile>
#include <QFrame>
#include <QMouseEvent>

#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSlice>
#include <QToolBar>
#include <QToolTip>
#include <QValueAxis>
#include <QtTest>
#include <array>
#include <cmath>

using namespace statwin;

namespace {
// The label of a month counted from January of year 0: 202311月.
QString monthLabel(int month)
{
    // The year is the whole count of twelves and the month is the remainder plus one, padded to
    // two digits. For example, 2023*12+10 = 24286 gives year 2023 and remainder 10, so the label
    // is "202311月". A remainder of 0 gives "01".
    return QStringLiteral("%1%2月").arg(month / 12).arg(month % 12 + 1, 2, 10, QLatin1Char('0'));
}

// The chart is looked up afresh at each call rather than kept, so callers always see the chart the
// view holds at that moment, even after 刷新 or a change of chart type.
QChart *monthlyChart(F_showpicdata *w) { return w->findChild<QChartView *>(QStringLiteral("MSChart1"))->chart(); }

// The month labels under the bars, steps or lines.
QStringList monthsShown(F_showpicdata *w)
{
    // value(0) gives null when the chart has no horizontal axis, and qobject_cast gives null for
    // any other kind of axis. So a pie chart, or a chart emptied by a failure, yields an empty
    // list rather than a crash.
    auto *axis = qobject_cast<QBarCategoryAxis *>(monthlyChart(w)->axes(Qt::Horizontal).value(0));
    return axis ? axis->categories() : QStringList();
}

// The monthly window computed for the years, once its chart is laid out.
F_showpicdata *openMonthly(Run &run, int from, int to)
{
    // The years go into the pickers as January 1 of each year. The test expects the monthly window
    // to read only the year from them.
    auto *w = run.open<F_showpicdata>(QStringLiteral("Bm_chart"), QStringLiteral("F_showpicdata"));
    setPeriod(w, QStringLiteral("DTP_from"), QStringLiteral("DTP_to"), QDate(from, 1, 1), QDate(to, 1, 1));
    press(w, QStringLiteral("kfind"));
    // The chart is laid out after the computation returns, so this waits (QTest::qWaitFor's
    // default five seconds) until the category axis holds exactly monthsInView labels. A timeout
    // only warns, so the caller's own checks report the failure.
    if (!QTest::qWaitFor([w] { return monthsShown(w).size() == w->monthsInView(); }))
        qWarning("the chart shows %d months, not %d", int(monthsShown(w).size()), w->monthsInView());
    return w;
}

// The colour difference CIEDE2000 of two sRGB colours (0 alike; above about
// 20 told apart at a glance).
double deltaE2000(const QColor &x, const QColor &y)
{
    // Converts an sRGB colour to CIELAB under the D65 white: undo the sRGB gamma, take XYZ by the
    // sRGB matrix, then scale X and Z by the white point so that white maps to 1 on each axis.
    auto lab = [](const QColor &c) {
        // The sRGB transfer curve is linear below 0.04045 and a 2.4 power above it. For example,
        // 0.5 maps to about 0.214.
        auto lin = [](double u) { return u <= 0.04045 ? u / 12.92 : std::pow((u + 0.055) / 1.055, 2.4); };
        const double r = lin(c.redF()), g = lin(c.greenF()), b = lin(c.blueF());
        const double X = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
        const double Y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
        const double Z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
        // f is the cube root above (6/29)^3 = 216/24389 and a straight line below it. This keeps
        // L* continuous near black. White gives f = 1, so L* = 116 - 16 = 100.
        auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
        return std::array<double, 3>{116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))};
    };
    const auto [L1, a1, b1] = lab(x);
    const auto [L2, a2, b2] = lab(y);
    const double deg = M_PI / 180;
    // Cb is the mean chroma of the two unmodified colours. G stretches a* by up to 1.5 for
    // near-grey pairs (Cb far below 25) and by almost nothing for vivid ones, since Cb^7 dominates
    // 25^7.
    const double Cb = (std::hypot(a1, b1) + std::hypot(a2, b2)) / 2;
    const double G = 0.5 * (1 - std::sqrt(std::pow(Cb, 7) / (std::pow(Cb, 7) + std::pow(25.0, 7))));
    const double a1p = (1 + G) * a1, a2p = (1 + G) * a2;
    const double C1p = std::hypot(a1p, b1), C2p = std::hypot(a2p, b2);
    auto hue = [](double b, double a) {
        const double h = std::atan2(b, a) * 180 / M_PI;
        return h < 0 ? h + 360 : h;
    };
    // A colour of zero chroma has no defined hue, so it takes 0 here. The next step leaves the hue
    // difference at 0 whenever either chroma is zero.
    const double h1p = C1p ? hue(b1, a1p) : 0, h2p = C2p ? hue(b2, a2p) : 0;
    double dhp = 0;
    if (C1p * C2p != 0) {
        // The hue difference is wrapped into [-180, 180]. For example, h1 = 350 and h2 = 10 give
        // 20 rather than -340.
        dhp = h2p - h1p;
        if (dhp > 180)
            dhp -= 360;
        else if (dhp < -180)
            dhp += 360;
    }
    const double dLp = L2 - L1, dCp = C2p - C1p;
    // The hue difference enters as a chord length, 2*sqrt(C1*C2)*sin(dh/2), so equal angles weigh
    // more between vivid colours than between dull ones.
    const double dHp = 2 * std::sqrt(C1p * C2p) * std::sin(dhp / 2 * deg);
    const double Lbp = (L1 + L2) / 2, Cbp = (C1p + C2p) / 2;
    // With one chroma zero, the mean hue is simply the sum, which equals the other colour's hue.
    // Otherwise the mean goes the short way round the circle. For example, 350 and 10 give (360 -
    // 360)/2 = 0, not 180.
    double hbp = h1p + h2p;
    if (C1p * C2p != 0)
        hbp = std::abs(h1p - h2p) <= 180 ? (h1p + h2p) / 2 : (h1p + h2p + (h1p + h2p < 360 ? 360 : -360)) / 2;
    // T weights the hue term by where the mean hue lies on the circle. It is the hue-dependent
    // factor used in Sh below.
    const double T = 1 - 0.17 * std::cos((hbp - 30) * deg) + 0.24 * std::cos(2 * hbp * deg) +
                     0.32 * std::cos((3 * hbp + 6) * deg) - 0.20 * std::cos((4 * hbp - 63) * deg);
    // dth is a bump peaking at 30 degrees when the mean hue is 275 (the blue region) and near zero
    // far from it. Together with Rc it sets the rotation term Rt.
    const double dth = 30 * std::exp(-std::pow((hbp - 275) / 25, 2));
    const double Rc = 2 * std::sqrt(std::pow(Cbp, 7) / (std::pow(Cbp, 7) + std::pow(25.0, 7)));
    // The lightness weight Sl is 1 at L* = 50 and grows towards black and white. Chroma and hue
    // weights grow with mean chroma.
    const double Sl = 1 + 0.015 * std::pow(Lbp - 50, 2) / std::sqrt(20 + std::pow(Lbp - 50, 2));
    const double Sc = 1 + 0.045 * Cbp, Sh = 1 + 0.015 * Cbp * T;
    const double Rt = -std::sin(2 * dth * deg) * Rc;
    // The result combines the weighted lightness, chroma and hue differences, plus the cross term
    // Rt that couples chroma and hue in the blue region. Identical colours give exactly 0.
    return std::sqrt(std::pow(dLp / Sl, 2) + std::pow(dCp / Sc, 2) + std::pow(dHp / Sh, 2) +
                     Rt * (dCp / Sc) * (dHp / Sh));
}
} // namespace

// Each private slot is a test case run by QtTest in declaration order. A slot named X_data feeds
// rows to slot X.
class StatisticsWindowsTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls cleanup after every test function. Clearing the queued modal handlers keeps a
    // handler left unconsumed by one test from answering a dialog in the next.
    void cleanup() { ui::testing::clearModalHandlers(); }

    // Each row pairs a menu command and a toolbar key with the object name and caption of the
    // child window that both must open.
    void commandAndToolbarKeyOpenOneWindow_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("toolbarKey");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("daily") << "Bm_everyday" << "k每日收支情况汇总" << "F_tj" << "每日统计汇总";
        QTest::newRow("by category") << "Bm_count" << "k按科目统计汇总" << "F_count_all" << "按科目统计汇总";
        QTest::newRow("monthly") << "Bm_chart" << "k图形显示每月收支情况" << "F_showpicdata" << "月统计汇总图表";
    }
    // Opens a window by its toolbar key, then issues the command and the key again. Both must
    // reuse the same window: same pointer, one MDI subwindow, and the list it had emptied still
    // empty.
    void commandAndToolbarKeyOpenOneWindow()
    {
        QFETCH(QString, command);
        QFETCH(QString, toolbarKey);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        Run run;
        QVERIFY(run.main);
        QVERIFY(!run.main->unwiredCommands().contains(command));
        run.main->Toolbar1_ButtonClick(toolbarKey);
        QWidget *w = run.main->childWindow(name);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), caption);
        // The child widget's parent is its MDI subwindow, and that subwindow must open maximized.
        QVERIFY(w->parentWidget()->isMaximized());
        QTreeWidget *list = w->findChild<QTreeWidget *>();
        const int rows = list->topLevelItemCount();
        list->clear(); // marks the window: a second opening must not rebuild it
        // Both the menu command and the toolbar key are tried on the already open window. Either
        // one reloading would refill the cleared list and break the count of 0 checked below.
        run.main->runMenuCommand(command);
        run.main->Toolbar1_ButtonClick(toolbarKey);
        QCOMPARE(run.main->childWindow(name), w);
        QCOMPARE(run.main->mdiArea()->subWindowList().size(), 1);
        QCOMPARE(list->topLevelItemCount(), 0);
        // This is checked after the reuse checks: it proves the first opening did fill the list,
        // so the empty list afterwards is due to the clear and not to an empty query.
        QVERIFY(rows > 0);
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
        // Closing removes the window and its tab; the next opening loads anew.
        press(w, QStringLiteral("kexit"));
        // Closing a window may only schedule its deletion. Flushing DeferredDelete events runs any
        // such deletion now, so the lookup below sees the window gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!run.main->childWindow(name));
    }

    void summaryByCategoryList()
    {
        Run run;
        auto *w = run.open<F_count_all>(QStringLiteral("Bm_count"), QStringLiteral("F_count_all"));
        QVERIFY(w);
        auto *list = w->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("科目"));
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("金额"));
        setPeriod(w, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFrom, kTo);
        press(w, QStringLiteral("kfind"));
        // The period kFrom..kTo (the detail label elsewhere shows it as 2023-11-01 to 2023-11-30)
        // gives 29 rows in these books: kind rows, parents and leaves.
        QCOMPARE(list->topLevelItemCount(), 29);
        const statfix::WangMing &m = run.books->w;
        QTreeWidgetItem *bank = list->topLevelItem(0);
        // rowTexts takes the first two columns. The bank kind row shows a negative amount and
        // carries key k4 in KeyRole; it has no icon, unlike a leaf.
        QCOMPARE(rowTexts(bank, 2), (QStringList{"银行存款", "-1000.00"}));
        QCOMPARE(bank->data(0, F_count_all::KeyRole).toString(), QStringLiteral("k4"));
        QVERIFY(bank->icon(0).isNull());
        QCOMPARE(bank->foreground(0).color(), QColor(255, 128, 128));
        QTreeWidgetItem *breakfast = rowWithKey(list, QStringLiteral("k%1").arg(m.breakfast.id));
        // Leaf rows are indented by eight spaces in both the name and the amount column. LeafRole
        // together with the icon is what marks a row as one whose detail may open.
        QCOMPARE(rowTexts(breakfast, 2), (QStringList{"        早餐", "        4.70"}));
        QVERIFY(breakfast->data(0, F_count_all::LeafRole).toBool());
        QVERIFY(!breakfast->icon(0).isNull());
        QCOMPARE(breakfast->foreground(1).color(), QColor(128, 0, 128));
        QCOMPARE(rowWithKey(list, QStringLiteral("k%1").arg(m.food.id))->foreground(0).color(), QColor(255, 0, 255));
        // 刷新 twice gives the same list.
        QStringList first;
        // Each row is flattened to "name=amount" so that two runs of 刷新 can be compared as whole
        // lists, order included.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            first << rowTexts(list->topLevelItem(i), 2).join('=');
        press(w, QStringLiteral("kfind"));
        QStringList second;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            second << rowTexts(list->topLevelItem(i), 2).join('=');
        QCOMPARE(second, first);
    }

    // Checks that the detail dialog uses the period and user of the last 刷新, not the pickers or
    // the user as they are when the row is double-clicked.
    void detailFollowsTheListsPeriod()
    {
        Run run;
        auto *w = run.open<F_count_all>(QStringLiteral("Bm_count"), QStringLiteral("F_count_all"));
        auto *list = w->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        setPeriod(w, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFrom, kTo);
        press(w, QStringLiteral("kfind"));
        // Pickers changed without 刷新, and another user logged in meanwhile.
        setPeriod(w, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), QDate(2023, 10, 1), QDate(2023, 10, 31));
        CurrentUserId = QStringLiteral("3");
        CurrentUserName = QStringLiteral("赵丽");

        QString label;
        QList<QStringList> grid;
        // The dialog is modal, so its exec would block the test. The queued handler runs inside
        // it, copies the label and every grid cell (absent items as empty strings), then lets the
        // dialog close.
        ui::testing::queueModalHandler([&](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("F_count_all_sub"));
            QCOMPARE(d->windowTitle(), QStringLiteral("详细"));
            label = d->findChild<QLabel *>(QStringLiteral("Label1"))->text();
            auto *g = d->findChild<QTableWidget *>(QStringLiteral("DataGrid1"));
            for (int r = 0; r < g->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < g->columnCount(); ++c)
                    cells << (g->item(r, c) ? g->item(r, c)->text() : QString());
                grid << cells;
            }
            QVERIFY(g->item(0, 2)->textAlignment() & Qt::AlignRight);
        });
        QTreeWidgetItem *breakfast = rowWithKey(list, QStringLiteral("k%1").arg(run.books->w.breakfast.id));
        list->setCurrentItem(breakfast);
        emit list->itemDoubleClicked(breakfast, 0);
        // Zero pending handlers proves the dialog was actually run and consumed the handler.
        QCOMPARE(ui::testing::pendingModalHandlers(), 0);
        QCOMPARE(label, QStringLiteral("用户：【王明】从2023-11-01到 2023-11-30"));
        // Two breakfast entries of 2.35 and a totals row: 2.35 + 2.35 = 4.70 in the amount column
        // of the 合计 row.
        QCOMPARE(grid.size(), 3);
        QCOMPARE(grid[0], (QStringList{"2023-11-01", "早餐", "2.35", "备注", ""}));
        QCOMPARE(grid[2], (QStringList{"", "合计", "4.70", "", ""}));
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
    }

    // A category whose entries add up to more digits than a double keeps
    // (another tool stored 12345678901234.5 beside a cent): its detail's
    // 合计 is the figure its row of the summary shows, to the cent.
    void aDetailTotalsAsTheSummaryRowShowsIt()
    {
        // Adds three spending entries to the rent category on 2023-11-25, numbered 70001 to 70003
        // by the pre-increment. The braces end the connection's lifetime before the window opens.
        Run run;
        const statfix::WangMing &m = run.books->w;
        {
            db::Connection c = run.shell.open();
            qlonglong num = 70000;
            for (const double amount : {12345678901234.5, 0.01, 0.01})
                c.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,userid) "
                                         "values(?,'2023-11-25','支出',?,?,?,2)"),
                          {++num, m.rent.parentId, m.rent.id, amount});
        }
        auto *w = run.open<F_count_all>(QStringLiteral("Bm_count"), QStringLiteral("F_count_all"));
        auto *list = w->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        setPeriod(w, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFrom, kTo);
        press(w, QStringLiteral("kfind"));
        QTreeWidgetItem *rent = rowWithKey(list, QStringLiteral("k%1").arg(m.rent.id));
        QVERIFY(rent);
        // 1500 posted by the books, and the three stored here.
        QCOMPARE(rent->text(1).trimmed(), QStringLiteral("12345678902734.52"));
        QString detailTotal;
        ui::testing::queueModalHandler([&](QDialog *d) {
            auto *g = d->findChild<QTableWidget *>(QStringLiteral("DataGrid1"));
            // The last grid row is the 合计 row, and column 2 is its amount.
            detailTotal = g->item(g->rowCount() - 1, 2)->text();
        });
        // A real mouse sequence on the row's first cell, scrolled into view first, so the
        // double-click goes through the view's own event handling rather than an emitted signal.
        list->scrollToItem(rent);
        const QPoint at = list->visualRect(list->indexFromItem(rent, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(ui::testing::pendingModalHandlers(), 0);
        // The detail's total must be exactly the text the summary row shows once trimmed of
        // padding.
        QCOMPARE(detailTotal, rent->text(1).trimmed());
    }

    void doubleClickOnAParentIsRefused_data()
    {
        QTest::addColumn<QString>("key");
        // k4 is the bank kind row seen in summaryByCategoryList. k7 is a row with children.
        // Neither is a leaf.
        QTest::newRow("kind row") << "k4";
        QTest::newRow("parent") << "k7";
    }
    void doubleClickOnAParentIsRefused()
    {
        QFETCH(QString, key);
        Run run;
        auto *w = run.open<F_count_all>(QStringLiteral("Bm_count"), QStringLiteral("F_count_all"));
        auto *list = w->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QTreeWidgetItem *row = rowWithKey(list, key);
        list->setCurrentItem(row);
        // The record of run modals is emptied just before the double-click, so any dialog found
        // afterwards can only come from it.
        ui::testing::modalsRun().clear();
        emit list->itemDoubleClicked(row, 0);
        QVERIFY(ui::testing::modalsRun().isEmpty());
        // The refusal is a single information box. No detail dialog is run.
        QCOMPARE(shownMessages().size(), 1);
        QCOMPARE(shownMessages()[0].text,
                 QStringLiteral("您好，只有最底层的科目才可以显示详细信息（最左侧带有图标的科目）！"));
        QCOMPARE(shownMessages()[0].icon, ui::Icon::Information);
    }

    void excelQuestionNoWritesNothing()
    {
        Run run;
        auto *w = run.open<F_count_all>(QStringLiteral("Bm_count"), QStringLiteral("F_count_all"));
        db::Connection c = run.shell.open();
        // A marker row is placed in the export table first. If the count stays 1 after the answer
        // No, the table was neither cleared nor written.
        c.execute(QStringLiteral("insert into inandout_excel(cw_date,inorout) values('保留','1')"));
        // The queued answer No is what the question box returns. The export must stop there.
        ui::testing::queueAnswer(ui::Answer::No);
        press(w, QStringLiteral("kexcel"));
        QCOMPARE(shownMessages().size(), 1);
        QCOMPARE(shownMessages()[0].text, QStringLiteral("当前查询信息将被导出到EXCEL中!\r\n\r\n是否继续？"));
        QCOMPARE(shownMessages()[0].buttons, ui::Buttons::YesNo);
        QCOMPARE(shownMessages()[0].icon, ui::Icon::Question);
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from inandout_excel")).toInt(), 1);
    }

    // A computation that fails (another program holds the set, or the set
    // has lost its entries table) after one that showed figures: the table
    // stands empty under its headings, as a window opened on a held set shows
    // it (the daily pane with its captions and no figure, the monthly chart
    // with no bar), and one box says what could not be done and why.
    void aFailedComputationLeavesTheTableEmpty_data()
    {
        // Six rows: each of the three windows with a set held by another program, and with a set
        // whose entries table is gone.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("held");
        const QString held = QStringLiteral("held set");
        const QString broken = QStringLiteral("no entries table");
        for (const bool isHeld : {true, false}) {
            const QString fault = isHeld ? held : broken;
            QTest::addRow("by category, %s", qPrintable(fault))
                << "Bm_count" << "F_count_all" << "ListView1" << "无法统计各科目的收支！" << isHeld;
            QTest::addRow("daily, %s", qPrintable(fault))
                << "Bm_everyday" << "F_tj" << "Lvw_record" << "无法统计每日的收支！" << isHeld;
            QTest::addRow("monthly, %s", qPrintable(fault))
                << "Bm_chart" << "F_showpicdata" << "Lvw1" << "无法统计每月的收支！" << isHeld;
        }
    }
    void aFailedComputationLeavesTheTableEmpty()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(QString, list);
        QFETCH(QString, what);
        QFETCH(bool, held);
        Run run;
        run.main->runMenuCommand(command);
        QWidget *w = run.main->childWindow(name);
        auto *l = w->findChild<QTreeWidget *>(list);
        auto *pane = w->findChild<QTreeWidget *>(QStringLiteral("Lvw_mx"));
        auto *chart = w->findChild<QChartView *>(QStringLiteral("MSChart1"));
        // Only the monthly window names its start picker DTP_from and takes whole years. The other
        // two use DTp_from and the November period kFrom..kTo.
        const bool monthly = name == QLatin1String("F_showpicdata");
        const QString from = monthly ? QStringLiteral("DTP_from") : QStringLiteral("DTp_from");
        // Figures of November 2023 (of 2023 in the monthly window) ...
        setPeriod(w, from, QStringLiteral("DTP_to"), monthly ? QDate(2023, 1, 1) : kFrom,
                  monthly ? QDate(2023, 1, 1) : kTo);
        // A first successful computation fills the list, the daily pane and the monthly chart. The
        // later failure must then be seen to empty them, not merely leave them unfilled.
        clickTool(w, QStringLiteral("kfind"));
        QVERIFY(l->topLevelItemCount() > 1);
        // Only the daily window has the pane Lvw_mx, and only the monthly one has the chart
        // MSChart1. The null lookups in the other windows skip these checks.
        if (pane)
            QVERIFY(paneLines(pane).contains(QStringLiteral("支出|4.70")));
        if (chart)
            QVERIFY(chartValues(chart->chart()) > 0);
        // ... then December (2024) while the set cannot be read.
        setPeriod(w, from, QStringLiteral("DTP_to"), monthly ? QDate(2024, 1, 1) : QDate(2023, 12, 1),
                  monthly ? QDate(2024, 1, 1) : QDate(2023, 12, 31));
        ui::testing::clearShown();
        // A HeldSet is constructed only for the held rows. The other rows break the entries table
        // instead, so exactly one fault is in force during the click.
        std::optional<HeldSet> otherProgram;
        if (held)
            otherProgram.emplace(run);
        else
            run.breakEntries();
        clickTool(w, QStringLiteral("kfind"));
        // The hold is released right after the click, so that later steps and cleanup can use the
        // set again.
        if (otherProgram)
            otherProgram->release();

        QCOMPARE(shownMessages().size(), 1);
        const QString text = shownMessages()[0].text;
        // The box's first line states what could not be done, and the cause follows after CR-LF.
        // The cause is kHeldCause for a held set, or the database's missing-table text for
        // inandout.
        QVERIFY2(text.startsWith(what + QStringLiteral("\r\n")), qPrintable(text));
        QVERIFY2(text.contains(held ? kHeldCause : QStringLiteral("no such table: inandout")), qPrintable(text));
        QCOMPARE(shownMessages()[0].icon, ui::Exclamation);
        QCOMPARE(shownMessages()[0].title, ui::programName());
        // After the failure the list keeps its empty-state headings, visible, with no rows. The
        // pane shows only its captions, the day grid is hidden, and the chart carries no value.
        QCOMPARE(headings(l), emptyHeadings(name));
        QVERIFY(!l->isHeaderHidden());
        QCOMPARE(l->topLevelItemCount(), 0);
        if (pane) {
            QCOMPARE(paneLines(pane), kEmptyPaneLines);
            QVERIFY(w->findChild<QTableWidget *>(QStringLiteral("DataGrid1"))->isHidden());
        }
        if (chart)
            QCOMPARE(chartValues(chart->chart()), 0);
        // The busy pointer set for the computation must be taken down on the failing path too.
        QVERIFY(!ui::isBusyPointer());
    }

    // A statistics window opened while another program holds the set: the
    // command waits for it once (the busy timeout, not once a statement),
    // one box says what could not be done and why, and the window opens
    // with its own empty table, its headers in place (the daily pane with
    // its captions and no figure); the toolbar button computes it once the
    // set is free.
    void aWindowOpenedWhileTheSetIsLockedShowsItsEmptyTable_data()
    {
        // One row per window, opened by its toolbar key while the set is locked.
        QTest::addColumn<QString>("toolbarKey");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("what");
        QTest::newRow("by category") << "k按科目统计汇总" << "F_count_all" << "ListView1" << "无法统计各科目的收支！";
        QTest::newRow("daily") << "k每日收支情况汇总" << "F_tj" << "Lvw_record" << "无法统计每日的收支！";
        QTest::newRow("monthly") << "k图形显示每月收支情况" << "F_showpicdata" << "Lvw1" << "无法统计每月的收支！";
    }
    void aWindowOpenedWhileTheSetIsLockedShowsItsEmptyTable()
    {
        QFETCH(QString, toolbarKey);
        QFETCH(QString, name);
        QFETCH(QString, list);
        QFETCH(QString, what);
        Run run;
        // A second connection takes an exclusive transaction, so the window's queries meet a lock
        // for the whole opening.
        db::Connection otherProgram = run.shell.open();
        otherProgram.execute(QStringLiteral("begin exclusive"));
        int slept = 0;
        // The lock-wait sleep is replaced by a counter, so the test does not really wait. Only the
        // requested milliseconds are summed. The empty function set afterwards ends the counting.
        db::testing::setLockWaitSleep([&](int ms) { slept += ms; });
        clickToolbar(run.main, toolbarKey);
        db::testing::setLockWaitSleep({});
        // The sum equals one busy timeout, so the whole opening waited through a single timeout
        // and not one per statement.
        QCOMPARE(slept, db::busyTimeoutMs());
        QCOMPARE(shownMessages().size(), 1);
        const QString text = shownMessages()[0].text;
        QVERIFY2(text.startsWith(heldBox(what)), qPrintable(text));
        QCOMPARE(shownMessages()[0].icon, ui::Exclamation);
        QWidget *w = run.main->childWindow(name);
        QVERIFY(w);
        auto *l = w->findChild<QTreeWidget *>(list);
        QCOMPARE(headings(l), emptyHeadings(name));
        QVERIFY(!l->isHeaderHidden());
        QCOMPARE(l->topLevelItemCount(), 0);
        if (auto *pane = w->findChild<QTreeWidget *>(QStringLiteral("Lvw_mx")))
            QCOMPARE(paneLines(pane), kEmptyPaneLines);
        QVERIFY(!ui::isBusyPointer());

        // Rolling back releases the lock. The window must then compute normally from its own kfind
        // tool, with no box and some rows.
        otherProgram.execute(QStringLiteral("rollback"));
        ui::testing::clearShown();
        if (name == QLatin1String("F_showpicdata"))
            setPeriod(w, QStringLiteral("DTP_from"), QStringLiteral("DTP_to"), QDate(2023, 1, 1), QDate(2023, 1, 1));
        else
            setPeriod(w, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFrom, kTo);
        clickTool(w, QStringLiteral("kfind"));
        QVERIFY2(shownMessages().isEmpty(), qPrintable(::shownTexts().join('|')));
        QVERIFY(l->topLevelItemCount() > 0);
    }

    // The entries behind a figure, asked for while another program holds
    // the set: the window 详细 reads them as it opens; one box says what
    // could not be done and why, and the window is not shown (an empty grid
    // would stand for entries not read). The summary under it stays as it
    // was. Asked again once the set is free, the window shows the entries.
    void aCategorysEntriesOnAHeldSet()
    {
        Run run;
        // openOnNovember returns the window already computed, presumably for November. The
        // breakfast row must exist in it before the held set is tried.
        auto *w = run.openOnNovember<F_count_all>(QStringLiteral("Bm_count"), QStringLiteral("F_count_all"));
        auto *list = w->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        QTreeWidgetItem *breakfast = rowWithKey(list, QStringLiteral("k%1").arg(run.books->w.breakfast.id));
        QVERIFY(breakfast);
        QStringList summary;
        // The summary is captured as "name|amount" lines, so it can be checked unchanged after the
        // failed detail.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            summary << list->topLevelItem(i)->text(0) + QLatin1Char('|') + list->topLevelItem(i)->text(1);
        // rows stays -1 and gridHeadings empty until the handler runs. The handler is queued once
        // and is expected to be consumed only by the second double-click.
        int rows = -1;
        QStringList gridHeadings;
        const auto look = [&](QDialog *d) {
            auto *g = d->findChild<QTableWidget *>(QStringLiteral("DataGrid1"));
            rows = g->rowCount();
            for (int c = 0; c < g->columnCount(); ++c)
                gridHeadings << g->horizontalHeaderItem(c)->text();
        };
        ui::testing::queueModalHandler(look);
        ui::testing::clearShown();
        ui::testing::modalsRun().clear();
        {
            // The hold lasts only for the first double-click and ends at the closing brace.
            HeldSet otherProgram(run);
            doubleClickRow(list, breakfast);
        }
        // The handler still pending and no modal recorded show that the dialog was never run on
        // the held set.
        QCOMPARE(ui::testing::pendingModalHandlers(), 1);
        QVERIFY(ui::testing::modalsRun().isEmpty());
        QCOMPARE(shownMessages().size(), 1);
        QVERIFY2(shownMessages()[0].text.startsWith(heldBox(QStringLiteral("无法查询该科目的收支记录！"))),
                 qPrintable(shownMessages()[0].text));
        QVERIFY(!ui::isBusyPointer());
        QStringList summaryAfter;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            summaryAfter << list->topLevelItem(i)->text(0) + QLatin1Char('|') + list->topLevelItem(i)->text(1);
        QCOMPARE(summaryAfter, summary);

        ui::testing::clearShown();
        // The row is looked up again rather than reused, so the second attempt works on whatever
        // the list holds now. This time the handler must be consumed, and F_count_all_sub must be
        // the only modal run.
        doubleClickRow(list, rowWithKey(list, QStringLiteral("k%1").arg(run.books->w.breakfast.id)));
        QCOMPARE(ui::testing::pendingModalHandlers(), 0);
        QCOMPARE(ui::testing::modalsRun(), QStringList{QStringLiteral("F_count_all_sub")});
        QVERIFY(rows > 0);
        QCOMPARE(gridHeadings, (QStringList{"发生日期", "科目", "金额", "备注", "系统说明"}));
        QVERIFY(shownMessages().isEmpty());
    }

    void aDaysEntriesOnAHeldSet()
    {
        Run run;
        // The daily window, computed presumably for November. Double-clicking a day row shows its
        // entries in DataGrid1 inside the window rather than in a dialog.
        auto *w = run.openOnNovember<F_tj>(QStringLiteral("Bm_everyday"), QStringLiteral("F_tj"));
        auto *list = w->findChild<QTreeWidget *>(QStringLiteral("Lvw_record"));
        auto *grid = w->findChild<QTableWidget *>(QStringLiteral("DataGrid1"));
        // A day's entries shown, then another day's asked for.
        doubleClickRow(list, list->topLevelItem(0));
        QVERIFY(!grid->isHidden());
        ui::testing::clearShown();
        {
            HeldSet otherProgram(run);
            doubleClickRow(list, list->topLevelItem(1));
        }
        QCOMPARE(shownMessages().size(), 1);
        QVERIFY2(shownMessages()[0].text.startsWith(heldBox(QStringLiteral("无法查询该日的收支记录！"))),
                 qPrintable(shownMessages()[0].text));
        QVERIFY(grid->isHidden());
        QVERIFY(!ui::isBusyPointer());
    }

    // The shared connection closed by an earlier failure: a computation
    // opens it again. When the set's file is gone too, the one box says so,
    // with the file's own cause (not that of a closed connection), also for
    // a window opened then.
    void aClosedSharedConnectionIsOpenedAgain_data()
    {
        // Nine rows: each window with its file still there, with the file gone and 刷新 pressed, and
        // with the file gone while a new window opens.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("fileGone");
        QTest::addColumn<bool>("opening");
        const QList<QStringList> windows = {{"Bm_count", "F_count_all", "ListView1"},
                                            {"Bm_everyday", "F_tj", "Lvw_record"},
                                            {"Bm_chart", "F_showpicdata", "Lvw1"}};
        for (const QStringList &w : windows) {
            QTest::addRow("%s, file there", qPrintable(w[1])) << w[0] << w[1] << w[2] << false << false;
            QTest::addRow("%s, file gone, 刷新", qPrintable(w[1])) << w[0] << w[1] << w[2] << true << false;
            QTest::addRow("%s, file gone, opened", qPrintable(w[1])) << w[0] << w[1] << w[2] << true << true;
        }
    }
    void aClosedSharedConnectionIsOpenedAgain()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(QString, list);
        QFETCH(bool, fileGone);
        QFETCH(bool, opening);
        Run run;
        QWidget *w = nullptr;
        // Captures w by reference, so it uses whichever window w holds when called. The monthly
        // window takes the year 2023, the others take kFrom..kTo.
        const auto computeNovember = [&] {
            if (name == QLatin1String("F_showpicdata"))
                setPeriod(w, QStringLiteral("DTP_from"), QStringLiteral("DTP_to"), QDate(2023, 1, 1), QDate(2023, 1, 1));
            else
                setPeriod(w, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFrom, kTo);
            clickTool(w, QStringLiteral("kfind"));
        };
        if (!opening) {
            run.main->runMenuCommand(command);
            w = run.main->childWindow(name);
        }
        // The shared connection is closed directly, as an earlier failure would leave it. The
        // computation or opening below must open it again by itself.
        SharedConnection->close();
        if (fileGone) {
            // Any pooled handle on the file is closed first. The removal must succeed, or the
            // "file gone" rows would not test a missing file.
            const QString path = run.shell.folder.accountSetPath();
            db::pool::closeFile(path);
            QVERIFY(QFile::remove(path));
        }
        ui::testing::clearShown();
        std::unique_ptr<QWidget> opened;
        // In the opening rows the window is constructed directly, without the main window's menu.
        // That way it is the window's own opening that meets the closed connection. The unique_ptr
        // owns it and deletes it at the end of the test.
        if (opening) {
            // The window's own opening (the main window's menu reopens the
            // connection before it, on its own).
            if (name == QLatin1String("F_count_all"))
                opened = std::make_unique<F_count_all>();
            else if (name == QLatin1String("F_tj"))
                opened = std::make_unique<F_tj>();
            else
                opened = std::make_unique<F_showpicdata>();
            w = opened.get();
        } else {
            computeNovember();
        }
        QVERIFY(w);
        auto *l = w->findChild<QTreeWidget *>(list);
        // With the file present, reopening must be silent and the list must fill.
        if (!fileGone) {
            QVERIFY2(shownMessages().isEmpty(), qPrintable(::shownTexts().join('|')));
            QVERIFY(l->topLevelItemCount() > 1);
            return;
        }
        QVERIFY2(shownMessages().size() == 1, qPrintable(::shownTexts().join(QStringLiteral(" | "))));
        const QString text = shownMessages()[0].text;
        // The cause must be that of the unopenable file, in either of its two texts, and must not
        // be the closed-connection text checked on the next line.
        QVERIFY2(text.contains(db::causeText(14 /* SQLITE_CANTOPEN */, true))
                     || text.contains(db::causeText(14 /* SQLITE_CANTOPEN */)),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("对象关闭")), qPrintable(text));
        QCOMPARE(l->topLevelItemCount(), 0);
        QVERIFY(!ui::isBusyPointer());
    }

    void dailyListAndPane()
    {
        Run run;
        auto *w = run.open<F_tj>(QStringLiteral("Bm_everyday"), QStringLiteral("F_tj"));
        QVERIFY(w);
        auto *list = w->findChild<QTreeWidget *>(QStringLiteral("Lvw_record"));
        auto *pane = w->findChild<QTreeWidget *>(QStringLiteral("Lvw_mx"));
        setPeriod(w, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFrom, kTo);
        press(w, QStringLiteral("kfind"));
        // Sixteen columns for the books' default user. Column 3 is one of this user's bank
        // columns, so the column set depends on the user.
        QCOMPARE(list->columnCount(), 16);
        QCOMPARE(list->headerItem()->text(3), QStringLiteral("招行【存款】"));
        QCOMPARE(list->topLevelItemCount(), 5);
        // Row 1 is 2023-11-03. Amounts stay as the query gives them, without padding to two
        // decimals, while zero fields show 0.00. The last column is the weekday.
        QCOMPARE(rowTexts(list->topLevelItem(1), 16),
                 (QStringList{"2023-11-03", "1500", "0.00", "300", "1500", "0.00", "0.00", "800", "300", "500",
                              "0.00", "0.00", "0", "0", "0", "星期五"}));
        // The last of the five rows is the totals row: key K合计, red date column, blue amount.
        QTreeWidgetItem *totals = list->topLevelItem(4);
        QCOMPARE(totals->data(0, F_tj::KeyRole).toString(), QStringLiteral("K合计"));
        QCOMPARE(totals->foreground(0).color(), QColor(255, 0, 0));
        QCOMPARE(totals->foreground(1).color(), QColor(0, 0, 255));
        QCOMPARE(list->topLevelItem(1)->foreground(9).color(), QColor(0, 0, 255)); // 欠我方
        // After 开始查询 the pane shows the first day with two decimals.
        QCOMPARE(paneAmount(pane, QStringLiteral("k支出")), QStringLiteral("4.70"));
        QCOMPARE(paneAmount(pane, QStringLiteral("k收入")), QStringLiteral("8000.00"));
        QCOMPARE(paneAmount(pane, QStringLiteral("k欠我方")), QStringLiteral("0.00"));
        QCOMPARE(paneAmount(pane, QStringLiteral("k星期")), QStringLiteral("星期三"));
        QCOMPARE(rowWithKey(pane, QStringLiteral("k归还我方"))->text(0), QStringLiteral("应收帐款->已收"));
        // A click shows the list's texts as they are.
        list->setCurrentItem(list->topLevelItem(1));
        emit list->itemClicked(list->topLevelItem(1), 0);
        // After a click on a day the pane copies that row's texts unformatted: 1500, not 1500.00.
        QCOMPARE(paneAmount(pane, QStringLiteral("k支出")), QStringLiteral("1500"));
        QCOMPARE(paneAmount(pane, QStringLiteral("k招行【存款】")), QStringLiteral("300"));
        QCOMPARE(paneAmount(pane, QStringLiteral("k欠我方")), QStringLiteral("500"));
        QCOMPARE(paneAmount(pane, QStringLiteral("k星期")), QStringLiteral("星期五"));
        list->setCurrentItem(totals);
        emit list->itemClicked(totals, 0);
        // The totals row has no weekday, so the 星期 line of the pane is empty.
        QCOMPARE(paneAmount(pane, QStringLiteral("k投资收益")), QStringLiteral("25.25"));
        QCOMPARE(paneAmount(pane, QStringLiteral("k星期")), QString());
    }

    void dailyColumnsFollowTheUserAtEveryQuery()
    {
        Run run;
        auto *w = run.open<F_tj>(QStringLiteral("Bm_everyday"), QStringLiteral("F_tj"));
        auto *list = w->findChild<QTreeWidget *>(QStringLiteral("Lvw_record"));
        auto *pane = w->findChild<QTreeWidget *>(QStringLiteral("Lvw_mx"));
        setPeriod(w, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFrom, kTo);
        // The user id changes before 刷新, so the query must rebuild the columns for user 3: 14
        // columns with that user's bank. The pane's lines follow the same set.
        CurrentUserId = QStringLiteral("3");
        press(w, QStringLiteral("kfind"));
        QCOMPARE(list->columnCount(), 14);
        QCOMPARE(list->headerItem()->text(3), QStringLiteral("工行【存款】"));
        QCOMPARE(list->headerItem()->text(4), QStringLiteral("工行【取款】"));
        QCOMPARE(list->topLevelItem(1)->text(4), QStringLiteral("50"));
        QVERIFY(!rowWithKey(pane, QStringLiteral("k招行【存款】")));
        QVERIFY(rowWithKey(pane, QStringLiteral("k工行【取款】")));
    }

    void dayDetailGrid()
    {
        Run run;
        auto *w = run.open<F_tj>(QStringLiteral("Bm_everyday"), QStringLiteral("F_tj"));
        auto *list = w->findChild<QTreeWidget *>(QStringLiteral("Lvw_record"));
        auto *grid = w->findChild<QTableWidget *>(QStringLiteral("DataGrid1"));
        setPeriod(w, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFrom, kTo);
        press(w, QStringLiteral("kfind"));
        // The day grid stays hidden until a day is double-clicked.
        QVERIFY(grid->isHidden());
        // The day's entries belong to the list's user, whoever logs in since.
        CurrentUserId = QStringLiteral("3");
        list->setCurrentItem(list->topLevelItem(1));
        emit list->itemDoubleClicked(list->topLevelItem(1), 0);
        QVERIFY(!grid->isHidden());
        QCOMPARE(grid->rowCount(), 5);
        QCOMPARE(grid->horizontalHeaderItem(3)->text(), QStringLiteral("子科目"));
        // Day 2023-11-03: column 2 names the bank, column 6 holds the system's remark naming the
        // spending category, and amounts are shown with two decimals.
        QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("招行"));
        QCOMPARE(grid->item(1, 6)->text(), QStringLiteral("出自支出科目【房租】"));
        QCOMPARE(grid->item(0, 4)->text(), QStringLiteral("1500.00"));
        // A changed date hides it; the totals row never shows it.
        w->findChild<QDateEdit *>(QStringLiteral("DTP_to"))->setDate(QDate(2023, 11, 29));
        QVERIFY(grid->isHidden());
        list->setCurrentItem(list->topLevelItem(4));
        emit list->itemDoubleClicked(list->topLevelItem(4), 0);
        QVERIFY(grid->isHidden());
    }

    // Figures of eight digits and the system's remarks of a day, opened
    // with a real double-click: every text the windows write into a cell
    // shows whole (only the user's own remark may be cut).
    void programTextsShowWhole()
    {
        Run run;
        const statfix::WangMing &m = run.books->w;
        const QDate day(2023, 11, 20);
        // Three eight-digit amounts posted on 2023-11-20: spending and income through two banks,
        // and a negative lending. These are the widest texts the windows must fit.
        statfix::postOn(2, m.rent, QStringLiteral("12345678.9"), day, &m.zhaohang, false);
        statfix::postOn(2, m.salary, QStringLiteral("87654321.25"), day, &m.jiaotong, true);
        statfix::postOn(2, m.lend, QStringLiteral("-23456789.01"), day);
        // Column 5 of the day grid is the user's own remark, the only cell allowed to be cut.
        // Every other column must show whole.
        const auto notRemark = [](int column) { return column != 5; };

        auto *daily = run.open<F_tj>(QStringLiteral("Bm_everyday"), QStringLiteral("F_tj"));
        auto *list = daily->findChild<QTreeWidget *>(QStringLiteral("Lvw_record"));
        auto *pane = daily->findChild<QTreeWidget *>(QStringLiteral("Lvw_mx"));
        auto *grid = daily->findChild<QTableWidget *>(QStringLiteral("DataGrid1"));
        setPeriod(daily, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFrom, kTo);
        press(daily, QStringLiteral("kfind"));
        QTreeWidgetItem *row = nullptr;
        // The day row is found by its date text, since its position depends on the other days of
        // the period.
        for (int i = 0; i < list->topLevelItemCount() && !row; ++i)
            if (list->topLevelItem(i)->text(0) == QStringLiteral("2023-11-20"))
                row = list->topLevelItem(i);
        QVERIFY(row);
        list->scrollToItem(row);
        // On the day's cell: the row is wider than the view.
        const QPoint at = list->visualRect(list->indexFromItem(row, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(!grid->isHidden());
        QCOMPARE(grid->rowCount(), 5);
        QStringList remarks;
        for (int r = 0; r < grid->rowCount(); ++r)
            remarks << grid->item(r, 6)->text();
        QVERIFY2(remarks.contains(QStringLiteral("出自支出科目【房租】")), qPrintable(remarks.join('|')));
        QStringList amounts;
        for (int r = 0; r < grid->rowCount(); ++r)
            amounts << grid->item(r, 4)->text();
        QVERIFY2(amounts.contains(QStringLiteral("-23456789.01")), qPrintable(amounts.join('|')));
        // cutCells returns the cells whose text does not fit, and describe turns each into a line.
        // Empty means everything shows whole.
        QStringList cut = testsupport::describe(testsupport::cutCells(grid, notRemark));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        cut = testsupport::describe(testsupport::cutCells(list));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        // The pane shows the clicked day, then the totals row.
        QCOMPARE(paneAmount(pane, QStringLiteral("k收入")), QStringLiteral("87654321.25"));
        cut = testsupport::describe(testsupport::cutCells(pane));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        QTreeWidgetItem *totals = list->topLevelItem(list->topLevelItemCount() - 1);
        list->scrollToItem(totals);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->indexFromItem(totals, 0)).center());
        // The totals row adds the books' 8000 of income to the posted 87654321.25: 87654321.25 +
        // 8000 = 87662321.25.
        QCOMPARE(paneAmount(pane, QStringLiteral("k收入")), QStringLiteral("87662321.25"));
        cut = testsupport::describe(testsupport::cutCells(pane));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));

        auto *summary = run.open<F_count_all>(QStringLiteral("Bm_count"), QStringLiteral("F_count_all"));
        auto *categories = summary->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        setPeriod(summary, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), kFrom, kTo);
        press(summary, QStringLiteral("kfind"));
        cut = testsupport::describe(testsupport::cutCells(categories));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        QStringList detailCut;
        QString detailTotal;
        ui::testing::queueModalHandler([&](QDialog *d) {
            auto *g = d->findChild<QTableWidget *>(QStringLiteral("DataGrid1"));
            detailTotal = g->item(g->rowCount() - 1, 2)->text();
            // In the category detail, column 3 is 备注, the user's remark, and it is the only one
            // allowed to be cut.
            detailCut = testsupport::describe(testsupport::cutCells(g, [](int column) { return column != 3; }));
        });
        QTreeWidgetItem *rent = rowWithKey(categories, QStringLiteral("k%1").arg(m.rent.id));
        categories->scrollToItem(rent);
        const QPoint onRent = categories->visualRect(categories->indexFromItem(rent, 0)).center();
        QTest::mouseClick(categories->viewport(), Qt::LeftButton, {}, onRent);
        QTest::mouseDClick(categories->viewport(), Qt::LeftButton, {}, onRent);
        QTest::mouseRelease(categories->viewport(), Qt::LeftButton, {}, onRent);
        QCOMPARE(ui::testing::pendingModalHandlers(), 0);
        // Rent totals the books' 1500 plus the posted 12345678.9: 12347178.90, written with two
        // decimals.
        QCOMPARE(detailTotal, QStringLiteral("12347178.90"));
        QVERIFY2(detailCut.isEmpty(), qPrintable(detailCut.join('\n')));

        // The monthly table of 2023 must show every month's figure whole too.
        F_showpicdata *monthly = openMonthly(run, 2023, 2023);
        cut = testsupport::describe(testsupport::cutCells(monthly->findChild<QTreeWidget *>(QStringLiteral("Lvw1"))));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }

    // A long list (where only its longest texts are measured): the widest
    // figure of a column shows whole wherever it stands.
    void longDailyListShowsEveryFigureWhole()
    {
        Run run;
        const statfix::WangMing &m = run.books->w;
        {
            db::Connection c = run.shell.open();
            // Two hundred days of income from 2023-01-01, numbered 100000 upward. Amounts are 1 +
            // (d % 7) * 11.11, so at most 67.66, except day 97, which carries -98765432101.25.
            for (int d = 0; d < 200; ++d) {
                const QString day = QDate(2023, 1, 1).addDays(d).toString(QStringLiteral("yyyy-MM-dd"));
                const double amount = d == 97 ? -98765432101.25 : 1 + d % 7 * 11.11;
                c.execute(QStringLiteral("insert into inandout(num,cw_date,inorout,parentid,subid,je,bz,userid,"
                                         "ifvisible) values(?,?,'收入',?,?,?,'',2,1)"),
                          {100000 + d, day, m.salary.parentId, m.salary.id, amount});
            }
        }
        auto *daily = run.open<F_tj>(QStringLiteral("Bm_everyday"), QStringLiteral("F_tj"));
        auto *list = daily->findChild<QTreeWidget *>(QStringLiteral("Lvw_record"));
        setPeriod(daily, QStringLiteral("DTp_from"), QStringLiteral("DTP_to"), QDate(2023, 1, 1), QDate(2023, 12, 31));
        press(daily, QStringLiteral("kfind"));
        // More than 3000 cells makes the list long enough that only its longest texts are
        // measured. The widest figure sits far from the top, in row 97.
        QVERIFY(list->topLevelItemCount() * list->columnCount() > 3000);
        QCOMPARE(list->topLevelItem(97)->text(2), QStringLiteral("-98765432101.25"));
        const QStringList cut = testsupport::describe(testsupport::cutCells(list));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }

    void placeSplitterClamps_data()
    {
        QTest::addColumn<double>("position");
        // Positions are in twips, 15 to a pixel. "min" means clamped to 1500, "max" means clamped
        // to the width less 1500, and "same" means kept.
        QTest::addColumn<QString>("expected"); // "min", "max" or "same"
        QTest::newRow("left of the minimum") << 100.0 << "min";
        QTest::newRow("at the minimum") << 1500.0 << "min";
        QTest::newRow("inside") << 4000.0 << "same";
        QTest::newRow("beyond the right") << 1e6 << "max";
    }
    void placeSplitterClamps()
    {
        QFETCH(double, position);
        QFETCH(QString, expected);
        Run run;
        auto *w = run.open<F_tj>(QStringLiteral("Bm_everyday"), QStringLiteral("F_tj"));
        // The form's width in twips. It must exceed 6000 so that the inside position 4000 lies
        // between both clamps.
        const double width = w->width() * 15.0;
        QVERIFY(width > 6000);
        float p = static_cast<float>(position);
        // p is read back after the call, so the clamped position is expected written into it.
        w->PlaceSplitter(p);
        const double want = expected == "min" ? 1500 : expected == "max" ? width - 1500 : position;
        QCOMPARE(double(p), want);
        auto *list = w->findChild<QTreeWidget *>(QStringLiteral("Lvw_record"));
        auto *pane = w->findChild<QTreeWidget *>(QStringLiteral("Lvw_mx"));
        // Layout rules from the split p: the list is p - 40 twips wide, the pane starts at p, and
        // the pane takes the rest less 200 twips. The handle sits at p - 35. For example, at 4000
        // the list is 264 px and the pane starts at 267 px.
        QCOMPARE(list->width(), qRound((want - 40) / 15));
        QCOMPARE(pane->x(), qRound(want / 15));
        QCOMPARE(pane->width(), qRound((width - (want - 40 + 200)) / 15));
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("Img_move"))->x(), qRound((want - 35) / 15));
    }

    void splitterDragPlacesTheSplit()
    {
        Run run;
        auto *w = run.open<F_tj>(QStringLiteral("Bm_everyday"), QStringLiteral("F_tj"));
        auto *handle = w->findChild<QLabel *>(QStringLiteral("Img_move"));
        auto *bar = w->findChild<QFrame *>(QStringLiteral("Pic_move"));
        auto *list = w->findChild<QTreeWidget *>(QStringLiteral("Lvw_record"));
        // The moving bar appears only during a drag.
        QVERIFY(bar->isHidden());
        // Synthetic mouse events are sent straight to the handle. Positions are local to the
        // handle, so form x equals local x plus handle->x().
        auto send = [&](QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent e(type, QPointF(x, 10), handle->mapToGlobal(QPointF(x, 10)), button, buttons,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(handle, &e);
        };
        send(QEvent::MouseButtonPress, 2, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(w->SplitterMoving());
        QVERIFY(!bar->isHidden());
        QCOMPARE(bar->x(), handle->x());
        // Left of 500 twips the bar stops at 1500; the list waits for the release.
        const int listWidth = list->width();
        // Local -handle->x() + 10 is form x 10 px, which is 150 twips, left of 500. The bar stops
        // at 1500 twips = 100 px, and the list keeps its width until the release.
        send(QEvent::MouseMove, -handle->x() + 10, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(bar->x(), 100);
        QCOMPARE(list->width(), listWidth);
        // Beyond the form's width less 1100 twips it stops at the width less 1400.
        send(QEvent::MouseMove, w->width() - handle->x() - 10, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(bar->x(), qRound((w->width() * 15.0 - 1400) / 15));
        // Local 30 - handle->x() + 200 is form x 230 px, inside the limits, so the bar is placed
        // there.
        send(QEvent::MouseMove, 30 - handle->x() + 200, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(bar->x(), 230);
        // The release uses the bar's last place, not the release position. The list becomes
        // (230*15 - 40)/15 ≈ 227 px wide and the pane starts at 230.
        send(QEvent::MouseButtonRelease, 0, Qt::LeftButton, Qt::NoButton);
        QVERIFY(!w->SplitterMoving());
        QVERIFY(bar->isHidden());
        QCOMPARE(list->width(), qRound((230 * 15.0 - 40) / 15));
        QCOMPARE(w->findChild<QTreeWidget *>(QStringLiteral("Lvw_mx"))->x(), 230);
    }

    void monthlyTableAndChart()
    {
        Run run;
        auto *w = run.open<F_showpicdata>(QStringLiteral("Bm_chart"), QStringLiteral("F_showpicdata"));
        QVERIFY(w);
        setPeriod(w, QStringLiteral("DTP_from"), QStringLiteral("DTP_to"), QDate(2023, 1, 1), QDate(2023, 1, 1));
        press(w, QStringLiteral("kfind"));
        auto *list = w->findChild<QTreeWidget *>(QStringLiteral("Lvw1"));
        // Twelve month rows plus a totals row. There are 13 columns: the month plus twelve kinds,
        // matching the twelve bar sets below.
        QCOMPARE(list->topLevelItemCount(), 13);
        QCOMPARE(list->columnCount(), 13);
        QCOMPARE(rowTexts(list->topLevelItem(10), 3), (QStringList{"202311月", "1504.70", "8000.00"}));
        QCOMPARE(list->topLevelItem(12)->text(1), QStringLiteral("1511.70"));
        QCOMPARE(list->topLevelItem(12)->foreground(0).color(), QColor(255, 0, 0));
        QChart *chart = w->findChild<QChartView *>(QStringLiteral("MSChart1"))->chart();
        // The months in view, ending with the last that has entries.
        QTRY_COMPARE(monthsShown(w).size(), w->monthsInView());
        const int n = w->monthsInView();
        QCOMPARE(chart->series().size(), 1);
        auto *bars = qobject_cast<QBarSeries *>(chart->series()[0]);
        QVERIFY(bars);
        QCOMPARE(bars->count(), 12);
        QCOMPARE(bars->barSets()[0]->label(), QStringLiteral("支出"));
        QCOMPARE(bars->barSets()[0]->count(), n);
        // The view ends with November, row 10, so it starts n - 1 rows before it, or at January
        // when n exceeds 11. For example, n = 6 gives first = 5, and the bars run June to
        // November.
        const int first = qMax(0, 10 - n + 1); // November is month row 10
        QCOMPARE(bars->barSets()[0]->at(10 - first), 1504.70);
        QCOMPARE(bars->barSets()[11]->label(), QStringLiteral("归还我方"));
        auto *axis = qobject_cast<QBarCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
        QCOMPARE(axis->categories().first(), monthLabel(2023 * 12 + first));
        QCOMPARE(axis->categories().last(), monthLabel(2023 * 12 + first + n - 1));
        // A chosen type survives 刷新.
        QTest::mouseClick(w->findChild<QRadioButton *>(QStringLiteral("Option4")), Qt::LeftButton);
        // Option4 selects pies. The chosen type must still be in force after the 刷新 below.
        QCOMPARE(w->chartType(), F_showpicdata::Pie);
        press(w, QStringLiteral("kfind"));
        chart = w->findChild<QChartView *>(QStringLiteral("MSChart1"))->chart();
        // The pies in view, ending with the last month that has entries.
        QCOMPARE(chart->series().size(), w->monthsInView());
        QVERIFY(qobject_cast<QPieSeries *>(chart->series().last()));
        QCOMPARE(chart->series().last()->name(), QStringLiteral("202311月"));
        QTest::mouseClick(w->findChild<QRadioButton *>(QStringLiteral("Option3")), Qt::LeftButton);
        chart = w->findChild<QChartView *>(QStringLiteral("MSChart1"))->chart();
        // Line mode has one series per kind, twelve, the first named 支出.
        QCOMPARE(chart->series().size(), 12);
        QCOMPARE(chart->series()[0]->name(), QStringLiteral("支出"));
        QVERIFY2(shownTexts().isEmpty(), qPrintable(shownTexts().join('|')));
    }

    // A computation of other years that fails: while its box is up, the
    // chart shows nothing of the years before (no series, no axis, no month
    // label), in every type of chart, and no text of them stays drawn in the
    // chart's scene under the box.
    void aFailedComputationEmptiesTheChartBeforeItsBox_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("bars") << "Opt_1";
        QTest::newRow("steps") << "Option2";
        QTest::newRow("lines") << "Option3";
        QTest::newRow("pies") << "Option4";
    }
    void aFailedComputationEmptiesTheChartBeforeItsBox()
    {
        QFETCH(QString, option);
        Run run;
        F_showpicdata *w = openMonthly(run, 2023, 2023);
        QTest::mouseClick(w->findChild<QRadioButton *>(option), Qt::LeftButton);
        // The chart is fetched once, before the failure. The handler inspects this same object
        // while the box is up.
        QChart *chart = monthlyChart(w);
        QVERIFY(chartValues(chart) > 0);
        setPeriod(w, QStringLiteral("DTP_from"), QStringLiteral("DTP_to"), QDate(2024, 1, 1), QDate(2024, 1, 1));
        ui::testing::clearShown();
        bool boxShown = false;
        int series = -1;
        QStringList axisTexts;
        QStringList drawnOfBefore;
        // Runs while the box is shown. It records the series count, the month labels of any
        // category axis, the class names of other visible axes, and every visible text in the
        // chart's scene that mentions 2023. All four must come back empty.
        ui::testing::queueHandler([&](const ui::ShownMessage &) {
            boxShown = true;
            series = int(chart->series().size());
            for (QAbstractAxis *axis : chart->axes()) {
                if (auto *months = qobject_cast<QBarCategoryAxis *>(axis))
                    axisTexts << months->categories();
                else if (axis->isVisible())
                    axisTexts << axis->metaObject()->className();
            }
            for (QGraphicsItem *item : chart->scene()->items()) {
                if (!item->isVisible())
                    continue;
                QString text;
                if (auto *simple = dynamic_cast<QGraphicsSimpleTextItem *>(item))
                    text = simple->text();
                else if (auto *rich = dynamic_cast<QGraphicsTextItem *>(item))
                    text = rich->toPlainText();
                if (text.contains(QStringLiteral("2023")))
                    drawnOfBefore << text;
            }
            return ui::Answer::Ok;
        });
        {
            HeldSet otherProgram(run);
            clickTool(w, QStringLiteral("kfind"));
        }
        QVERIFY(boxShown);
        QCOMPARE(shownMessages().size(), 1);
        QVERIFY2(shownMessages()[0].text.startsWith(heldBox(QStringLiteral("无法统计每月的收支！"))),
                 qPrintable(shownMessages()[0].text));
        QCOMPARE(series, 0);
        QVERIFY2(axisTexts.isEmpty(), qPrintable(axisTexts.join('|')));
        QVERIFY2(drawnOfBefore.isEmpty(), qPrintable(drawnOfBefore.join('|')));
    }

    void yearRefusals_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("message");
        // 1990 to 2023 is 34 years counted inclusively, more than thirty. A start year after the
        // end year is refused with its own text.
        QTest::newRow("start after end") << 2024 << 2023 << "结束年份必须大于起始年份";
        QTest::newRow("over thirty years") << 1990 << 2023 << "年份范围不能超过30年！";
    }
    void yearRefusals()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, message);
        Run run;
        auto *w = run.open<F_showpicdata>(QStringLiteral("Bm_chart"), QStringLiteral("F_showpicdata"));
        auto *list = w->findChild<QTreeWidget *>(QStringLiteral("Lvw1"));
        const QString first = list->topLevelItem(0)->text(0);
        const int rows = list->topLevelItemCount();
        setPeriod(w, QStringLiteral("DTP_from"), QStringLiteral("DTP_to"), QDate(from, 1, 1), QDate(to, 1, 1));
        press(w, QStringLiteral("kfind"));
        QCOMPARE(shownMessages().size(), 1);
        QCOMPARE(shownMessages()[0].text, message);
        QCOMPARE(shownMessages()[0].title, QStringLiteral("警告!"));
        QCOMPARE(shownMessages()[0].icon, ui::Icon::Information);
        // A refused query leaves the earlier table untouched: the same row count and the same
        // first month.
        QCOMPARE(list->topLevelItemCount(), rows);
        QCOMPARE(list->topLevelItem(0)->text(0), first);
        // Thirty years are accepted.
        ui::testing::clearShown();
        setPeriod(w, QStringLiteral("DTP_from"), QStringLiteral("DTP_to"), QDate(1994, 1, 1), QDate(2023, 1, 1));
        press(w, QStringLiteral("kfind"));
        QVERIFY(shownMessages().isEmpty());
        // 1994 to 2023 is exactly thirty years: 360 month rows plus the totals row.
        QCOMPARE(list->topLevelItemCount(), 30 * 12 + 1);
    }

    // The chart shows the months in view; the scroll bar's arrows move them a
    // month at a time, and the first view ends with the last month that has
    // an entry (November 2023 in these books).
    void chartScrollsByMonths()
    {
        Run run;
        F_showpicdata *w = openMonthly(run, 2020, 2023);
        auto *hs = w->findChild<QScrollBar *>(QStringLiteral("HS1"));
        QChart *chart = monthlyChart(w);
        auto categories = [w] { return monthsShown(w); };
        QCOMPARE(categories().size(), w->monthsInView());
        const int n = w->monthsInView();
        // The number of months in view depends on the chart's width and must lie between 3 and 12.
        QVERIFY(n >= 3 && n <= 12);
        // Month row i of the four years is 2020 + i / 12, month i % 12 + 1.
        auto label = [](int i) { return monthLabel(2020 * 12 + i); };
        // Four years give month rows 0 to 47. November 2023 is row 3*12 + 10 = 46, so the view
        // ends there. The scroll maximum 48 - n lets the view end with December, row 47. For
        // example, n = 12 gives value 35 and maximum 36.
        QCOMPARE(categories().last(), QStringLiteral("202311月"));
        QCOMPARE(categories().first(), label(46 - n + 1));
        QCOMPARE(hs->maximum(), 48 - n);
        QCOMPARE(hs->value(), 46 - n + 1);
        auto *bars = qobject_cast<QBarSeries *>(chart->series().value(0));
        QVERIFY(bars);
        // The value axis shows the last month in view: November's spending 1504.70, then October's
        // 7.0 one place before it.
        QCOMPARE(bars->barSets()[0]->at(n - 1), 1504.70);
        QCOMPARE(bars->barSets()[0]->at(n - 2), 7.0); // October's breakfast
        // The left arrow: a month back; the right arrow twice: a month on,
        // the last month of the range.
        const QPoint leftArrow(3, hs->height() / 2);
        const QPoint rightArrow(hs->width() - 3, hs->height() / 2);
        // A click 3 px inside the left end hits the scroll bar's left arrow and moves the view one
        // month back.
        QTest::mouseClick(hs, Qt::LeftButton, {}, leftArrow);
        QCOMPARE(categories().first(), label(46 - n));
        QCOMPARE(categories().last(), QStringLiteral("202310月"));
        bars = qobject_cast<QBarSeries *>(chart->series().value(0));
        QCOMPARE(bars->barSets()[0]->at(n - 1), 7.0);
        // Two clicks on the right arrow move the view two months on, to the maximum, where the
        // last month in view is December 2023.
        QTest::mouseClick(hs, Qt::LeftButton, {}, rightArrow);
        QTest::mouseClick(hs, Qt::LeftButton, {}, rightArrow);
        QCOMPARE(categories().last(), QStringLiteral("202312月"));
        QCOMPARE(hs->value(), hs->maximum());
        // One year: the view ends with November again.
        setPeriod(w, QStringLiteral("DTP_from"), QStringLiteral("DTP_to"), QDate(2023, 1, 1), QDate(2023, 1, 1));
        press(w, QStringLiteral("kfind"));
        // After a new one-year query the maximum becomes 12 - n, and the view again ends with
        // November.
        QCOMPARE(hs->maximum(), 12 - n);
        QCOMPARE(categories().last(), QStringLiteral("202311月"));
    }

    // In a narrow window fewer months are in view, each with room for its
    // label, and the view still ends with the last month that has entries;
    // widening the window brings back the year.
    void narrowWindowShowsFewerMonths()
    {
        Run run;
        F_showpicdata *w = openMonthly(run, 2022, 2023);
        auto *view = w->findChild<QChartView *>(QStringLiteral("MSChart1"));
        auto categories = [w] { return monthsShown(w); };
        QCOMPARE(categories().size(), w->monthsInView());
        const int wide = categories().size();
        const QSize size = run.main->size();
        // 250 px narrower: fewer months fit, but never fewer than 3. Each keeps at least 60 px for
        // its label, and the legend stays wholly inside the viewport.
        run.main->resize(size.width() - 250, size.height());
        QTRY_VERIFY(categories().size() < wide);
        QVERIFY(categories().size() >= 3);
        QCOMPARE(categories().last(), QStringLiteral("202311月"));
        QVERIFY(view->width() / categories().size() >= 60);
        QVERIFY(QRectF(view->viewport()->rect())
                    .contains(view->chart()->legend()->mapRectToScene(view->chart()->legend()->rect())));
        // Restoring the size must bring back the earlier count, still ending with November.
        run.main->resize(size);
        QTRY_COMPARE(categories().size(), wide);
        QCOMPARE(categories().last(), QStringLiteral("202311月"));
    }


    // Every two series of the chart differ at a glance, in every kind of
    // chart, with the colours given in order; beyond the palette a series
    // takes a colour again, hatched or dashed, never a look another has.
    void seriesDifferAtAGlance()
    {
        // Checks deltaE2000 itself: identical colours give exactly 0, and two close reds give
        // about 10.9, well under the 20 required between series.
        QCOMPARE(deltaE2000(QColor(255, 0, 0), QColor(255, 0, 0)), 0.0);
        QVERIFY(qAbs(deltaE2000(QColor(214, 39, 40), QColor(203, 75, 22)) - 10.9) < 1);
        Run run;
        F_showpicdata *w = openMonthly(run, 2023, 2023);
        QChart *chart = monthlyChart(w);
        auto *bars = qobject_cast<QBarSeries *>(chart->series().value(0));
        QVERIFY(bars);
        QCOMPARE(bars->count(), 12);
        QList<QColor> colours;
        for (QBarSet *set : bars->barSets()) {
            // Bar sets draw with a solid brush whose colour is the palette colour of their index.
            // Every pair must differ by at least 20.
            QCOMPARE(set->brush().style(), Qt::SolidPattern);
            colours << set->brush().color();
        }
        for (int i = 0; i < colours.size(); ++i) {
            QCOMPARE(colours[i], F_showpicdata::seriesLook(i).colour);
            for (int j = i + 1; j < colours.size(); ++j)
                QVERIFY2(deltaE2000(colours[i], colours[j]) >= 20,
                         qPrintable(QStringLiteral("%1 and %2: %3")
                                        .arg(bars->barSets()[i]->label(), bars->barSets()[j]->label())
                                        .arg(deltaE2000(colours[i], colours[j]))));
        }
        QTest::mouseClick(w->findChild<QRadioButton *>(QStringLiteral("Option3")), Qt::LeftButton);
        const QList<QAbstractSeries *> lines = chart->series();
        QCOMPARE(lines.size(), 12);
        // Lines and pie slices take the same colours in the same order as the bar sets.
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(qobject_cast<QLineSeries *>(lines[i])->pen().color(), colours[i]);
        QTest::mouseClick(w->findChild<QRadioButton *>(QStringLiteral("Option4")), Qt::LeftButton);
        auto *pie = qobject_cast<QPieSeries *>(chart->series().value(0));
        QVERIFY(pie);
        for (int i = 0; i < pie->count(); ++i)
            QCOMPARE(pie->slices()[i]->brush().color(), colours[i]);

        // A household with many banks: every series keeps a look of its own.
        QSet<QString> looks;
        int plain = 0;
        // Forty looks are enough for a household with many bank columns. Each look is keyed by
        // colour name plus brush style, and all forty must differ.
        for (int i = 0; i < 40; ++i) {
            const F_showpicdata::SeriesLook look = F_showpicdata::seriesLook(i);
            QVERIFY(look.colour.isValid());
            looks.insert(look.colour.name() + QString::number(look.brush().style()));
            // A look has a solid brush exactly when its pen is solid, so a hatched bar is always a
            // dashed line.
            QCOMPARE(look.brush().style() == Qt::SolidPattern, look.pen(2).style() == Qt::SolidLine);
            if (look.brush().style() == Qt::SolidPattern)
                ++plain;
        }
        QCOMPARE(looks.size(), 40);
        // The pairwise check covers indices 0 to plain - 1. The test expects the solid looks to
        // come first, and at least 14 of them.
        for (int i = 0; i < plain; ++i)
            for (int j = i + 1; j < plain; ++j)
                QVERIFY2(deltaE2000(F_showpicdata::seriesLook(i).colour, F_showpicdata::seriesLook(j).colour) >= 20,
                         qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));
        QVERIFY(plain >= 14); // three banks' series in plain colours
    }

    // The month under each pie never covers it, and each pie lies inside
    // the plot area: one pie in view, several, a low chart.
    void pieMonthsClearTheirPies_data()
    {
        QTest::addColumn<QSize>("size");
        // The widths below 500 px leave room for one pie only. The others give several pies, or a
        // low chart in which the pies shrink.
        QTest::newRow("one month in view") << QSize(430, 560);
        QTest::newRow("one month, tall") << QSize(430, 780);
        QTest::newRow("several") << QSize(1200, 780);
        QTest::newRow("low") << QSize(900, 340);
    }
    void pieMonthsClearTheirPies()
    {
        QFETCH(QSize, size);
        Run run;
        F_showpicdata *w = openMonthly(run, 2023, 2023);
        run.main->resize(1280, 900);
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(sub);
        // The subwindow is taken out of maximized state so that setGeometry gives the window the
        // row's size.
        sub->showNormal();
        sub->setGeometry(QRect(QPoint(0, 0), size));
        QTest::mouseClick(w->findChild<QRadioButton *>(QStringLiteral("Option4")), Qt::LeftButton);
        QChart *chart = monthlyChart(w);
        QTRY_COMPARE(int(chart->series().size()), w->monthsInView());
        QApplication::processEvents();
        if (size.width() < 500)
            QCOMPARE(w->monthsInView(), 1);
        const QRectF area = chart->plotArea();
        QList<QGraphicsSimpleTextItem *> months;
        // The month labels are the chart's direct simple-text children, expected one per pie and
        // in the same order as the series.
        for (QGraphicsItem *item : chart->childItems())
            if (auto *text = dynamic_cast<QGraphicsSimpleTextItem *>(item))
                months << text;
        QCOMPARE(months.size(), int(chart->series().size()));
        for (int i = 0; i < months.size(); ++i) {
            auto *pie = qobject_cast<QPieSeries *>(chart->series()[i]);
            // Each pie's disc is worked out as Qt Charts places it: a radius of pieSize times the
            // shorter side of the plot area over two, centred at relative positions within the
            // area. The disc must lie in the area with half a pixel of slack.
            const double radius = pie->pieSize() * qMin(area.width(), area.height()) / 2;
            const QPointF centre(area.left() + pie->horizontalPosition() * area.width(),
                                 area.top() + pie->verticalPosition() * area.height());
            const QRectF disc(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
            QVERIFY2(area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(disc), qPrintable(pie->name()));
            QVERIFY(radius >= 4);
            QVERIFY(months[i]->isVisible());
            const QRectF label = months[i]->mapRectToParent(months[i]->boundingRect());
            // The label must start at or below the disc's lowest point, end inside the plot area,
            // and be centred on the pie within a pixel.
            QVERIFY2(label.top() >= disc.bottom(), qPrintable(QStringLiteral("%1: month at %2, pie down to %3")
                                                                   .arg(pie->name())
                                                                   .arg(label.top())
                                                                   .arg(disc.bottom())));
            QVERIFY2(label.bottom() <= area.bottom() + 0.5, qPrintable(pie->name()));
            QVERIFY(qAbs(label.center().x() - centre.x()) < 1);
        }
    }

    // Readable: the legend beside the chart names every
    // kind and lies wholly inside the view; the value axis has round steps;
    // the pies are at least 120 pixels across with their month below, and
    // the month last in view stays in view from one kind to another.
    void chartIsReadable()
    {
        Run run;
        // Ten years give 120 month rows, so many more months than fit in view.
        F_showpicdata *w = openMonthly(run, 2014, 2023);
        auto *view = w->findChild<QChartView *>(QStringLiteral("MSChart1"));
        QChart *chart = view->chart();
        // The kinds the legend shows, once it is laid out.
        auto legendKinds = [chart] {
            QStringList named;
            for (QLegendMarker *m : chart->legend()->markers())
                if (m->isVisible())
                    named << m->label();
            return named;
        };
        // The legend is laid out asynchronously, so the wait lasts until twelve markers are
        // visible.
        QTRY_COMPARE(legendKinds().size(), 12);
        const QRectF inView = QRectF(view->viewport()->rect());
        QVERIFY(chart->legend()->isVisible());
        QVERIFY2(inView.contains(chart->legend()->mapRectToScene(chart->legend()->rect())),
                 "the legend is clipped");
        QStringList named = legendKinds();
        QCOMPARE(named.first(), QStringLiteral("支出"));
        QCOMPARE(named.last(), QStringLiteral("归还我方"));

        auto *axisY = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
        QVERIFY(axisY);
        QVERIFY(axisY->tickCount() >= 3);
        // The tick step is reduced to a mantissa in [1, 10). For example, a range of 0 to 10000
        // over 6 ticks gives step 2000, scale 1000 and mantissa 2. Only 1, 2, 2.5, 5 or 10 count
        // as round.
        const double step = (axisY->max() - axisY->min()) / (axisY->tickCount() - 1);
        const double scale = std::pow(10.0, std::floor(std::log10(step)));
        const double mantissa = step / scale;
        QVERIFY2(qFuzzyCompare(mantissa, 1.0) || qFuzzyCompare(mantissa, 2.0) || qFuzzyCompare(mantissa, 2.5) ||
                     qFuzzyCompare(mantissa, 5.0) || qFuzzyCompare(mantissa, 10.0),
                 qPrintable(QString::number(step)));
        // The axis must reach November's income of 8000 and include zero.
        QVERIFY(axisY->max() >= 8000);
        QVERIFY(axisY->min() <= 0);

        QTest::mouseClick(w->findChild<QRadioButton *>(QStringLiteral("Option4")), Qt::LeftButton);
        QApplication::processEvents();
        const QList<QAbstractSeries *> pies = chart->series();
        QVERIFY(pies.size() >= 4);
        QCOMPARE(pies.last()->name(), QStringLiteral("202311月"));
        QStringList under;
        for (QGraphicsItem *item : chart->childItems())
            if (auto *text = dynamic_cast<QGraphicsSimpleTextItem *>(item))
                under << text->text();
        QStringList months;
        for (QAbstractSeries *p : pies)
            months << p->name();
        // The labels are sorted but the series names are not. The test expects the pies in
        // chronological order, which "yyyyMM月" labels also sort to.
        under.sort();
        QCOMPARE(under, months);
        const QRectF area = chart->plotArea();
        for (QAbstractSeries *p : pies) {
            auto *pie = qobject_cast<QPieSeries *>(p);
            QVERIFY(pie);
            // pieSize times the shorter side of the plot area is the diameter in pixels.
            QVERIFY2(pie->pieSize() * qMin(area.width(), area.height()) >= 120,
                     qPrintable(QString::number(pie->pieSize() * qMin(area.width(), area.height()))));
            QCOMPARE(pie->count(), 12);
            QCOMPARE(pie->slices()[0]->label(), QStringLiteral("支出"));
        }
        QTRY_COMPARE(legendKinds().size(), 12);
        // The mouse over November's largest slice (收入) names it.
        auto *november = qobject_cast<QPieSeries *>(pies.last());
        QPieSlice *largest = november->slices()[1];
        QCOMPARE(largest->label(), QStringLiteral("收入"));
        const double radius = november->pieSize() * qMin(area.width(), area.height()) / 2;
        const QPointF centre(area.left() + november->horizontalPosition() * area.width(),
                             area.top() + november->verticalPosition() * area.height());
        // Qt pie angles run clockwise from twelve o'clock, so x uses sin and y uses -cos in the
        // downward y of the scene. At 0.6 of the radius, the point sits well inside the slice's
        // middle.
        const double angle = qDegreesToRadians(largest->startAngle() + largest->angleSpan() / 2);
        const QPointF onSlice = centre + QPointF(std::sin(angle), -std::cos(angle)) * radius * 0.6;
        const QPoint at = view->mapFromScene(chart->mapToScene(onSlice));
        QTest::mouseMove(view->viewport(), at);
        // The tooltip names the month, the kind and the amount with two decimals.
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("202311月 收入：8000.00"));
        QTest::mouseClick(w->findChild<QRadioButton *>(QStringLiteral("Opt_1")), Qt::LeftButton);
        QCOMPARE(monthsShown(w).last(), QStringLiteral("202311月"));
        QVERIFY(shownTexts().isEmpty());
    }
};

// QTEST_MAIN supplies main: it creates the application object and runs every private slot of the
// class.
QTEST_MAIN(StatisticsWindowsTest)
#include "test_statistics_windows.moc"
