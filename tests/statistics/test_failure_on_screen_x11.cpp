// What a failed computation leaves is what the X server shows while its box
// is up: the window emptied (the monthly chart without series, axes, grid,
// month labels or legend), not the figures of before. Read from the screen
// (the root window's picture), not from the widgets. Runs on an X display of
// its own with openbox (scripts/under-x.sh); another program holds the set.

#include "../posting/OtherProgram.h"
#include "LockWaits.h"
#include "StatisticsWindowFixture.h"
#include "UnderX.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsLayout>
#include <QHash>
#include <QMessageBox>
#include <QTimer>

#include <optional>

using namespace statwin;
using namespace underx;

namespace {

// The chart's face on the screen: its background, inside the margin its
// layout keeps round it and clear of its rounded corners.
QRect chartFaceOnScreen(const QChartView *view)
{
    const QChart *chart = view->chart();
    qreal left = 0, top = 0, right = 0, bottom = 0;
    chart->layout()->getContentsMargins(&left, &top, &right, &bottom);
    constexpr qreal corner = 4;
    const QRectF face = chart->rect().adjusted(left + corner, top + corner, -right - corner, -bottom - corner);
    const QRect inView = view->mapFromScene(chart->mapToScene(face)).boundingRect();
    return QRect(view->viewport()->mapToGlobal(inView.topLeft()), inView.size());
}

// The points of the shot (of area) outside the box that are not of the
// colour: a plain picture has none.
int pointsNotOf(const QImage &shot, const QRect &area, const QRect &box, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            n += !box.contains(area.topLeft() + QPoint(x, y)) && shot.pixel(x, y) != colour;
    return n;
}

// What the widget draws now over the area of the screen (global
// coordinates).
QImage drawnBy(QWidget *widget, const QRect &area)
{
    return widget->grab(QRect(widget->mapFromGlobal(area.topLeft()), area.size()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The colour most points of the shot have: a chart's background.
QRgb commonest(const QImage &shot)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ++counts[shot.pixel(x, y)];
    QRgb best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(best))
            best = it.key();
    return best;
}

// Saves the whole screen as a picture in the folder ZF_SCREEN_SHOTS names,
// when it names one: to look at what the test saw.
void keepScreen(const QString &name)
{
    const QString folder = qEnvironmentVariable("ZF_SCREEN_SHOTS");
    if (!folder.isEmpty())
        shownOnScreen(QGuiApplication::primaryScreen()->geometry()).save(folder + QLatin1Char('/') + name + ".png");
}

// Once a message box is up, framed by the window manager and has the
// keyboard, grabs an area of the screen and answers the box with Return, as
// the user does. A box not so within 5 s, or still up 5 s after the key, is
// closed.
class BoxWatch {
public:
    BoxWatch(const QRect &area, const QString &shotName) : m_area(area), m_shotName(shotName)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start();
    }

    bool seen = false;     // the box was up, and the area grabbed
    bool answered = false; // the key closed it
    bool done() const { return !m_timer.isActive(); }
    QString text;
    QRect box; // the box on the screen, with its frame
    QImage area;

private:
    void look()
    {
        QMessageBox *b = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *candidate = qobject_cast<QMessageBox *>(w); candidate && candidate->isVisible())
                b = candidate;
        if (!b) {
            if (seen) {
                answered = m_keyPressed;
                m_timer.stop();
            }
            return;
        }
        if (!m_boxUp.isValid())
            m_boxUp.start();
        if (!seen && b->isActiveWindow() && managed(b)) {
            seen = true;
            text = b->text();
            // The box and the frame the window manager draws round it (which
            // the program may learn of only later).
            constexpr int frame = 32;
            box = b->frameGeometry() | b->geometry().adjusted(-frame, -frame, frame, frame);
            area = shownOnScreen(m_area);
            keepScreen(m_shotName);
            m_keyPressed = pressKeyOnDisplay(b, QStringLiteral("Return"));
            m_boxUp.restart();
        } else if (m_boxUp.elapsed() >= 5000) {
            b->reject();
            m_timer.stop();
        }
    }

    QRect m_area;
    QString m_shotName;
    QTimer m_timer;
    QElapsedTimer m_boxUp;
    bool m_keyPressed = false;
};

} // namespace

class FailureOnScreenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    // 2023 computed and drawn as bars, steps or lines; then 2024 while
    // another program holds the set. While the box says so, the chart's area
    // of the screen (beside the box) is the chart's plain background: no
    // axis, grid line, month label, bar or line of 2023 is drawn there.
    void aFailedComputationShowsTheChartEmptyUnderItsBox_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("bars") << "Opt_1";
        QTest::newRow("steps") << "Option2";
        QTest::newRow("lines") << "Option3";
    }
    void aFailedComputationShowsTheChartEmptyUnderItsBox()
    {
        QFETCH(QString, kind);
        Run run;
        QVERIFY(run.main);
        QVERIFY(QTest::qWaitForWindowExposed(run.main));
        QTRY_VERIFY(managed(run.main));
        auto *w = run.open<F_showpicdata>(QStringLiteral("Bm_chart"), QStringLiteral("F_showpicdata"));
        QVERIFY(w);
        auto *chart = w->findChild<QChartView *>(QStringLiteral("MSChart1"));
        QTest::mouseClick(w->findChild<QRadioButton *>(kind), Qt::LeftButton);
        setPeriod(w, QStringLiteral("DTP_from"), QStringLiteral("DTP_to"), QDate(2023, 1, 1), QDate(2023, 1, 1));
        clickTool(w, QStringLiteral("kfind"));
        QVERIFY(chartValues(chart->chart()) > 0);
        // The chart of 2023 is on the screen: its figures on its background.
        const QRect area = chartFaceOnScreen(chart);
        QTRY_COMPARE(shownOnScreen(area), drawnBy(chart->viewport(), area));
        const QRgb background = commonest(shownOnScreen(area));
        QVERIFY(pointsNotOf(shownOnScreen(area), area, QRect(), background) > 100);
        keepScreen(QStringLiteral("chart-%1-before").arg(kind));

        setPeriod(w, QStringLiteral("DTP_from"), QStringLiteral("DTP_to"), QDate(2024, 1, 1), QDate(2024, 1, 1));
        QProcess other;
        other.start(QStringLiteral(ZF_OTHER_PROGRAM),
                    {QStringLiteral("hold"), run.shell.folder.accountSetPath(), QStringLiteral("60000"),
                     QString::number(run.books->w.salary.id), QString::number(run.books->w.salary.parentId)});
        QVERIFY(awaitLine(other, "locked"));
        std::optional<BoxWatch> seen;
        {
            CountedLockWaits waits;
            seen.emplace(area, QStringLiteral("chart-%1-under-box").arg(kind));
            ui::testing::stopRecording();
            // The click comes from the display and is taken in the event
            // loop, as the user's is: what the command hands to the event
            // loop to delete is then deleted only once the command has
            // returned there, not inside its box (a click sent straight to
            // the button, outside any event loop, would not show that).
            QToolBar *bar = w->findChild<QToolBar *>(QStringLiteral("Toolbar2"));
            QWidget *refresh = bar->widgetForAction(w->findChild<QAction *>(QStringLiteral("kfind")));
            QVERIFY(clickOnDisplay(refresh, refresh->rect().center()));
            QTRY_VERIFY_WITH_TIMEOUT(seen->done() && !ui::modalRunning(), 20000);
            ui::testing::startRecording();
            QVERIFY(waits.waitedOnce());
        }
        other.write("\n");
        QVERIFY(awaitLine(other, "committed"));
        QVERIFY(other.waitForFinished(30000));

        QVERIFY2(seen->seen, "the box was not shown, framed and given the keyboard");
        QVERIFY2(seen->answered, "the box did not close at Return");
        QVERIFY2(seen->text.startsWith(heldBox(QStringLiteral("无法统计每月的收支！"))), qPrintable(seen->text));
        QCOMPARE(chartValues(chart->chart()), 0);
        QVERIFY(chart->chart()->axes().isEmpty());
        QCOMPARE(pointsNotOf(seen->area, area, seen->box, background), 0);
    }
};

QTEST_MAIN(FailureOnScreenTest)
#include "test_failure_on_screen_x11.moc"
