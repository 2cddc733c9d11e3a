// The explorer bar's mouse handling on the demo host: hover states, the
// hand pointer, clicks on headers and sub-items, leaving the control, and
// handlers that clear the bar while a release is being handled. Events are
// read from the host's log, in order.

#include "DemoHost.h"
#include "platform/ui/VisualStyles.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QtTest>

namespace {

// Group 1's header centre and its first sub-item, in pixels and twips, with
// every group expanded (fill(true)); group 2's header with all collapsed.
const QPoint kHeader1(100, 28);        // (1500, 420)
const QPoint kSubItem1(20, 55);        // (300, 825)
const QPoint kHeader2Collapsed(100, 70); // (1500, 1050)
const QPoint kEmpty(100, 5);           // (1500, 75), above the first group

// Builds a mouse event whose global position is mapped from the bar's local pixel point, and
// delivers it with sendEvent, which runs it synchronously. So by the time send returns, the bar's
// handlers and the host's event log have already seen it.
void send(QWidget *w, QEvent::Type type, QPoint px, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(px), w->mapToGlobal(QPointF(px)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

// A move has no triggering button; any buttons passed in `held` stand for a drag.
void move(QWidget *w, QPoint px, Qt::MouseButtons held = Qt::NoButton)
{
    send(w, QEvent::MouseMove, px, Qt::NoButton, held);
}

void press(QWidget *w, QPoint px, Qt::MouseButton button = Qt::LeftButton)
{
    send(w, QEvent::MouseButtonPress, px, button, button);
}

// After a release no button is still down, so `buttons` is empty while `button` names the one let
// go.
void release(QWidget *w, QPoint px, Qt::MouseButton button = Qt::LeftButton)
{
    send(w, QEvent::MouseButtonRelease, px, button, Qt::NoButton);
}

// Turns a pixel point into the "x y" twips text the log uses, at 15 twips per pixel. For example,
// kHeader1 (100, 28) gives "1500 420", which lies inside group 1's header (Top 240, Height 375, so
// rows 240 up to 615).
QString at(QPoint px) { return QStringLiteral("%1 %2").arg(px.x() * 15).arg(px.y() * 15); }

// The demo host with a recording surface in front of its bar.
struct Host {
    // The visual style is chosen and the recording surface attached before fill, so the groups are
    // laid out and painted under that style and onto rec. The log and paint count are cleared
    // last, so each test sees only its own actions.
    explicit Host(bool expanded, bool themed = false)
    {
        ui::setVisualStylesForThisRun(themed);
        host.bar()->setSurface(&rec);
        host.fill(expanded);
        // The bar asks this probe which widget the pointer is over. Tests set pointerOver to
        // nullptr so that the next mouse-timer tick finds the pointer outside the bar.
        host.bar()->setPointerProbe([this] { return pointerOver; });
        pointerOver = host.bar();
        host.clearEvents();
        rec.resetCount();
    }
    // Members are destroyed in reverse order, so rec goes before host. Detaching here keeps the
    // bar from pointing at a dead surface while the host is torn down.
    ~Host() { host.bar()->setSurface(nullptr); }
    ctlExplorerBar *bar() { return host.bar(); }
    QStringList events() const { return host.events(); }

    demo::DemoHost host;
    // Built from the bar's own buffer surface. This needs host to be constructed first, which its
    // earlier declaration guarantees.
    RecordingSurface rec{host.bar()->bufferSurface()};
    QWidget *pointerOver = nullptr;
};

// Flattens every state into one list, in order: group header, then its rows. Group and sub-item
// indices are 1-based, as in the bar. An empty bar gives an empty list, so loops over the result
// then check nothing.
QList<qint16> allStates(const ctlExplorerBar &bar)
{
    QList<qint16> out;
    for (qint16 i = 1; i <= bar.GroupCount(); ++i) {
        out << bar.Item(i).State;
        for (qint16 j = 1; j <= bar.Item(i).SubItemCount; ++j)
            out << bar.Item(i).SubItems[size_t(j)].State;
    }
    return out;
}

} // namespace

class TestExplorerBarMouse : public QObject {
    Q_OBJECT
private slots:
    void codesFromQt_data();
    void codesFromQt();
    void positionsRoundHalvesToEven();
    void edgesAreOutside_data();
    void edgesAreOutside();
    void leftPressOnHeader();
    void leftReleaseTogglesHeader_data();
    void leftReleaseTogglesHeader();
    void rightReleaseOnHeader();
    void pressOnOneHeaderReleaseOnAnother();
    void rightButtonHeldShowsHandOnly();
    void leftReleaseOnSubItem();
    void tickFindsPointerOutside();
    void tickInsideKeepsTimer();
    void timerEventRunsTheTick();
    void emptyPartsDoNotStartTimer();
    void collapsedAndDetailBodiesNeverHot();
    void movesWithinOneElementDoNotRepaint();
    void handlerClearsBar_data();
    void handlerClearsBar();
    void postedEventWaitsForRedrawToEnd();
};

// Each row pins one Qt-to-log translation. Buttons log as 1 for left, 2 for right and 4 for
// middle. Modifiers log as 1 for Shift, 2 for Ctrl and 4 for Alt, and both fields add up:
// left+right held is 3, Ctrl+Alt is 6, all three modifiers are 7. Every event is sent at kEmpty so
// that no element is hit.
void TestExplorerBarMouse::codesFromQt_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("first");
    const QString pos = at(kEmpty);
    QTest::newRow("left press") << int(QEvent::MouseButtonPress) << int(Qt::LeftButton) << int(Qt::LeftButton)
                                << int(Qt::NoModifier) << QStringLiteral("MouseDown 1 0 ") + pos;
    QTest::newRow("right press with Shift") << int(QEvent::MouseButtonPress) << int(Qt::RightButton)
                                            << int(Qt::RightButton) << int(Qt::ShiftModifier)
                                            << QStringLiteral("MouseDown 2 1 ") + pos;
    QTest::newRow("middle press with Ctrl Alt")
        << int(QEvent::MouseButtonPress) << int(Qt::MiddleButton) << int(Qt::MiddleButton)
        << int(Qt::ControlModifier | Qt::AltModifier) << QStringLiteral("MouseDown 4 6 ") + pos;
    QTest::newRow("move holding left and right") << int(QEvent::MouseMove) << int(Qt::NoButton)
                                                 << int(Qt::LeftButton | Qt::RightButton) << int(Qt::NoModifier)
                                                 << QStringLiteral("MouseMove 3 0 ") + pos;
    QTest::newRow("right release with all three")
        << int(QEvent::MouseButtonRelease) << int(Qt::RightButton) << int(Qt::NoButton)
        << int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier) << QStringLiteral("MouseUp 2 7 ") + pos;
}

// Only the first log entry is compared, because a press also logs a MouseMove right after its
// MouseDown.
void TestExplorerBarMouse::codesFromQt()
{
    QFETCH(int, type);
    QFETCH(int, button);
    QFETCH(int, buttons);
    QFETCH(int, mods);
    QFETCH(QString, first);
    Host h(true);
    send(h.bar(), QEvent::Type(type), kEmpty, Qt::MouseButton(button), Qt::MouseButtons(buttons),
         Qt::KeyboardModifiers(mods));
    QCOMPARE(h.events().value(0), first);
}

// Fractional twips are rounded half to even: 100.5 gives 100, 201.5 gives 202, 99.5 gives 100, and
// 2.4 gives 2. The press's own MouseMove repeats its rounded point and button.
void TestExplorerBarMouse::positionsRoundHalvesToEven()
{
    Host h(false);
    h.bar()->mouseMoveAt(0, 0, 100.5f, 201.5f);
    h.bar()->mouseDownAt(1, 0, 99.5f, 2.4f);
    QCOMPARE(h.events(), QStringList({QStringLiteral("MouseMove 0 0 100 202"), QStringLiteral("MouseDown 1 0 100 2"),
                                      QStringLiteral("MouseMove 1 0 100 2")}));
}

// Right and bottom edges come from 120 + 3255 = 3375 and 240 + 375 = 615. The header counts as
// open on all four sides: a point exactly on an edge misses, while half a twip inside hits.
void TestExplorerBarMouse::edgesAreOutside_data()
{
    // Group 1's header: Left 120, Top 240, Width 3255, Height 375.
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<bool>("inside");
    QTest::newRow("left edge") << 120.0f << 420.0f << false;
    QTest::newRow("right edge") << 3375.0f << 420.0f << false;
    QTest::newRow("top edge") << 1500.0f << 240.0f << false;
    QTest::newRow("bottom edge") << 1500.0f << 615.0f << false;
    QTest::newRow("just inside top-left") << 120.5f << 240.5f << true;
    QTest::newRow("just inside bottom-right") << 3374.5f << 614.5f << true;
}

// A hit sets the header hot, shows the hand pointer, starts tmrMouse and repaints exactly once. A
// miss does none of these.
void TestExplorerBarMouse::edgesAreOutside()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(bool, inside);
    Host h(false);
    h.bar()->mouseMoveAt(0, 0, x, y);
    QCOMPARE(h.bar()->Item(1).State, inside ? kStateHot : kStateNormal);
    QCOMPARE(h.bar()->showsHandPointer(), inside);
    QCOMPARE(h.bar()->tmrMouse()->isActive(), inside);
    QCOMPARE(h.rec.paints(), inside ? 1 : 0);
}

void TestExplorerBarMouse::leftPressOnHeader()
{
    Host h(true, true);
    // With visual styles on, a left press logs MouseDown and then a MouseMove carrying button 1 at
    // the same point, and leaves the header pressed.
    press(h.bar(), kHeader1);
    QCOMPARE(h.events(), QStringList({QStringLiteral("MouseDown 1 0 ") + at(kHeader1),
                                      QStringLiteral("MouseMove 1 0 ") + at(kHeader1)}));
    QCOMPARE(h.bar()->Item(1).State, kStatePressed);
    // The themed button shows pressed: group 1 is expanded, so its collapse part.
    bool pressedButton = false;
    for (const SurfaceOp &op : h.rec.ops(SurfaceOp::Theme))
        pressedButton = pressedButton || (op.part == 6 && op.state == 3 && op.rect.top == 17);
    QVERIFY(pressedButton);
    // The hand is the project's own: 32 x 32 with its hot spot at (11, 5).
    QVERIFY(h.bar()->showsHandPointer());
    QCOMPARE(h.bar()->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(h.bar()->cursor().hotSpot(), QPoint(11, 5));
    QCOMPARE(h.bar()->cursor().pixmap().size(), QSize(32, 32));
}

void TestExplorerBarMouse::leftReleaseTogglesHeader_data()
{
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<QString>("toggle");
    QTest::newRow("collapsed group expands") << false << QStringLiteral("Expand 1");
    QTest::newRow("expanded group collapses") << true << QStringLiteral("Collapse 1");
}

// The press comes first so the release finds a pressed header. The log and the paint count are
// reset before the release, so only the release's effects are compared.
void TestExplorerBarMouse::leftReleaseTogglesHeader()
{
    QFETCH(bool, expanded);
    QFETCH(QString, toggle);
    Host h(expanded);
    press(h.bar(), kHeader1);
    h.host.clearEvents();
    h.rec.resetCount();
    release(h.bar(), kHeader1);
    // The toggle is logged before HeaderClick. The release then logs a MouseMove with no button at
    // the same spot, which is what leaves the header hot rather than normal.
    QCOMPARE(h.events(), QStringList({QStringLiteral("MouseUp 1 0 ") + at(kHeader1), toggle,
                                      QStringLiteral("HeaderClick 1"), QStringLiteral("MouseMove 0 0 ") + at(kHeader1)}));
    QCOMPARE(h.bar()->Item(1).Expanded, !expanded);
    QCOMPARE(h.bar()->Item(1).State, kStateHot);
    QVERIFY(h.rec.paints() >= 1);
    // The body shows exactly when the group is now expanded.
    bool rowPainted = false;
    // The caption is looked for among the release's painted texts; it should appear only when
    // group 1 ends up expanded.
    for (const SurfaceOp &op : h.rec.ops(SurfaceOp::Text))
        rowPainted = rowPainted || op.text == QStringLiteral("收支记帐");
    QCOMPARE(rowPainted, !expanded);
}

void TestExplorerBarMouse::rightReleaseOnHeader()
{
    Host h(false);
    move(h.bar(), kHeader1);
    QCOMPARE(h.bar()->Item(1).State, kStateHot);
    h.host.clearEvents();
    // A right release only logs MouseUp: it does not toggle, click or log a trailing MouseMove,
    // and it drops the hover state back to normal.
    release(h.bar(), kHeader1, Qt::RightButton);
    QCOMPARE(h.events(), QStringList({QStringLiteral("MouseUp 2 0 ") + at(kHeader1)}));
    QVERIFY(!h.bar()->Item(1).Expanded);
    QCOMPARE(h.bar()->Item(1).State, kStateNormal);
}

void TestExplorerBarMouse::pressOnOneHeaderReleaseOnAnother()
{
    Host h(false);
    press(h.bar(), kHeader1);
    QCOMPARE(h.bar()->Item(1).State, kStatePressed);
    h.host.clearEvents();
    // The group under the release is the one toggled and clicked, not the group pressed. The
    // pressed header 1 returns to normal.
    release(h.bar(), kHeader2Collapsed);
    QCOMPARE(h.events(), QStringList({QStringLiteral("MouseUp 1 0 ") + at(kHeader2Collapsed), QStringLiteral("Expand 2"),
                                      QStringLiteral("HeaderClick 2"),
                                      QStringLiteral("MouseMove 0 0 ") + at(kHeader2Collapsed)}));
    QVERIFY(!h.bar()->Item(1).Expanded);
    QVERIFY(h.bar()->Item(2).Expanded);
    QCOMPARE(h.bar()->Item(1).State, kStateNormal);
    QCOMPARE(h.bar()->Item(2).State, kStateHot);
}

void TestExplorerBarMouse::rightButtonHeldShowsHandOnly()
{
    Host h(false);
    // A move with the right button held is logged, but it does not make the header hot and does
    // not repaint. The hand pointer and the timer still follow the hit.
    move(h.bar(), kHeader1, Qt::RightButton);
    QCOMPARE(h.events(), QStringList({QStringLiteral("MouseMove 2 0 ") + at(kHeader1)}));
    QCOMPARE(h.bar()->Item(1).State, kStateNormal);
    QVERIFY(h.bar()->showsHandPointer());
    QVERIFY(h.bar()->tmrMouse()->isActive());
    QCOMPARE(h.rec.paints(), 0);
}

void TestExplorerBarMouse::leftReleaseOnSubItem()
{
    Host h(true);
    // A left release on a row with no earlier press still clicks it, logged as group 1, row 1, and
    // leaves the row hot through the trailing MouseMove.
    release(h.bar(), kSubItem1);
    QCOMPARE(h.events(), QStringList({QStringLiteral("MouseUp 1 0 ") + at(kSubItem1), QStringLiteral("SubItemClick 1 1"),
                                      QStringLiteral("MouseMove 0 0 ") + at(kSubItem1)}));
    QCOMPARE(h.bar()->Item(1).SubItems[1].State, kStateHot);
    QVERIFY(h.bar()->Item(1).Expanded);
    // Another button releases without a click.
    h.host.clearEvents();
    release(h.bar(), kSubItem1, Qt::MiddleButton);
    QCOMPARE(h.events(), QStringList({QStringLiteral("MouseUp 4 0 ") + at(kSubItem1)}));
}

void TestExplorerBarMouse::tickFindsPointerOutside()
{
    Host h(true);
    // Moving over a row and then a header exercises both kinds of hover before the pointer is
    // taken away.
    move(h.bar(), kSubItem1);
    move(h.bar(), kHeader1);
    QCOMPARE(h.bar()->Item(1).State, kStateHot);
    QVERIFY(h.bar()->tmrMouse()->isActive());
    QVERIFY(h.bar()->showsHandPointer());
    h.pointerOver = nullptr;
    h.host.clearEvents();
    h.rec.resetCount();
    // With the probe reporting nothing under the pointer, one tick logs a MouseMove at -1 -1. It
    // also resets every header and row to normal, drops the hand pointer and the widget cursor,
    // stops the timer and repaints once.
    h.bar()->tmrMouse_Timer();
    QCOMPARE(h.events(), QStringList({QStringLiteral("MouseMove 0 0 -1 -1")}));
    for (qint16 s : allStates(*h.bar()))
        QCOMPARE(s, kStateNormal);
    QVERIFY(!h.bar()->showsHandPointer());
    QVERIFY(!h.bar()->testAttribute(Qt::WA_SetCursor));
    QVERIFY(!h.bar()->tmrMouse()->isActive());
    QCOMPARE(h.rec.paints(), 1);
}

void TestExplorerBarMouse::tickInsideKeepsTimer()
{
    Host h(true);
    move(h.bar(), kHeader1);
    // Reaching an empty part does not stop the timer once it has started; the next tick decides.
    move(h.bar(), kEmpty); // over an empty part: the timer keeps running
    QVERIFY(h.bar()->tmrMouse()->isActive());
    QVERIFY(!h.bar()->showsHandPointer());
    h.host.clearEvents();
    // The probe still reports the bar, so the tick logs nothing and leaves the timer running.
    h.bar()->tmrMouse_Timer();
    QVERIFY(h.events().isEmpty());
    QVERIFY(h.bar()->tmrMouse()->isActive());
}

void TestExplorerBarMouse::timerEventRunsTheTick()
{
    Host h(false);
    move(h.bar(), kHeader1);
    QTimer *timer = h.bar()->tmrMouse();
    // The object name confirms that the timer returned is the one named tmrMouse.
    QCOMPARE(timer->objectName(), QStringLiteral("tmrMouse"));
    QVERIFY(timer->isActive());
    h.pointerOver = nullptr;
    h.host.clearEvents();
    // The timer's own event, delivered at once instead of after 10 ms.
    QTimerEvent tick(timer->timerId());
    // QTimer only treats a timer event as a timeout when its id matches the timer's own, so the id
    // is taken from the timer.
    QCoreApplication::sendEvent(timer, &tick);
    QCOMPARE(h.events(), QStringList({QStringLiteral("MouseMove 0 0 -1 -1")}));
    QVERIFY(!timer->isActive());
}

void TestExplorerBarMouse::emptyPartsDoNotStartTimer()
{
    Host h(true);
    move(h.bar(), kEmpty);
    // (230, 300) pixels is (3450, 4500) twips, right of the 3375 twips where a header ends at the
    // default width. Like kEmpty, it hits nothing, so the timer never starts and nothing repaints.
    move(h.bar(), QPoint(230, 300));
    QVERIFY(!h.bar()->tmrMouse()->isActive());
    QCOMPARE(h.rec.paints(), 0);
}

void TestExplorerBarMouse::collapsedAndDetailBodiesNeverHot()
{
    Host h(true);
    // Copied by value before the collapse, so the row's earlier rectangle stays available for
    // comparison.
    const ExplorerBarSubItem row = h.bar()->Item(1).SubItems[1];
    // A release with no press toggles a header, just as it clicks a row.
    release(h.bar(), kHeader1); // collapses group 1
    QVERIFY(!h.bar()->Item(1).Expanded);
    move(h.bar(), kEmpty);
    h.host.clearEvents();
    // The collapsed group's rows keep their last rectangles but are not tested.
    QCOMPARE(h.bar()->Item(1).SubItems[1].Top, row.Top);
    // The point is 30 twips inside the row's kept rectangle, yet a hidden row must neither turn
    // hot nor be clicked.
    h.bar()->mouseMoveAt(0, 0, float(row.Left + 30), float(row.Top + 30));
    h.bar()->mouseUpAt(1, 0, float(row.Left + 30), float(row.Top + 30));
    QCOMPARE(h.bar()->Item(1).SubItems[1].State, kStateNormal);
    QVERIFY(!h.bar()->showsHandPointer());
    QVERIFY(!h.events().join(QLatin1Char('|')).contains(QStringLiteral("SubItemClick")));
    // Nowhere in the detail body is hot.
    const ExplorerBarItem &detail = h.bar()->Item(3);
    // Thirteen points from 100 to 1900 twips below the detail group's header, in steps of 150.
    for (int dy = 100; dy < 2000; dy += 150) {
        h.bar()->mouseMoveAt(0, 0, 1000, float(detail.Top + detail.Height + dy));
        QVERIFY(!h.bar()->showsHandPointer());
    }
    for (qint16 s : allStates(*h.bar()))
        QCOMPARE(s, kStateNormal);
}

void TestExplorerBarMouse::movesWithinOneElementDoNotRepaint()
{
    Host h(true);
    move(h.bar(), kHeader1);
    // Each move over a new element repaints once, while moves that stay on the same element do
    // not. The count goes up only when some state changes.
    QCOMPARE(h.rec.paints(), 1);
    move(h.bar(), kHeader1 + QPoint(40, 3));
    move(h.bar(), kHeader1 - QPoint(40, 3));
    QCOMPARE(h.rec.paints(), 1);
    move(h.bar(), kSubItem1); // header back to 1, row to 2: one repaint
    QCOMPARE(h.rec.paints(), 2);
    move(h.bar(), kSubItem1 + QPoint(2, 2));
    QCOMPARE(h.rec.paints(), 2);
    // Five moves, one MouseMove logged for each, whether or not it repainted.
    QCOMPARE(h.events().size(), 5);
}

// Each row picks the signal whose handler empties the bar, and optionally refills it. The expected
// log ends at that signal, because nothing later in the release is emitted once the bar has been
// cleared. In the MouseMove row the clear comes from the last signal, so the whole sequence
// appears.
void TestExplorerBarMouse::handlerClearsBar_data()
{
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<QPoint>("where");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<bool>("refill");
    QTest::addColumn<QStringList>("expected");
    const QString up1 = QStringLiteral("MouseUp 1 0 ") + at(kSubItem1);
    const QString upH = QStringLiteral("MouseUp 1 0 ") + at(kHeader1);
    QTest::newRow("SubItemClick clears") << true << kSubItem1 << QStringLiteral("SubItemClick") << false
                                         << QStringList({up1, QStringLiteral("SubItemClick 1 1")});
    QTest::newRow("SubItemClick clears and refills under the pointer")
        << true << kSubItem1 << QStringLiteral("SubItemClick") << true
        << QStringList({up1, QStringLiteral("SubItemClick 1 1")});
    QTest::newRow("Expand clears") << false << kHeader1 << QStringLiteral("Expand") << false
                                   << QStringList({upH, QStringLiteral("Expand 1")});
    QTest::newRow("Collapse clears and refills") << true << kHeader1 << QStringLiteral("Collapse") << true
                                                 << QStringList({upH, QStringLiteral("Collapse 1")});
    QTest::newRow("HeaderClick clears and refills")
        << false << kHeader1 << QStringLiteral("HeaderClick") << true
        << QStringList({upH, QStringLiteral("Expand 1"), QStringLiteral("HeaderClick 1")});
    QTest::newRow("MouseUp clears") << true << kSubItem1 << QStringLiteral("MouseUp") << true << QStringList({up1});
    QTest::newRow("MouseMove of the click clears")
        << true << kSubItem1 << QStringLiteral("MouseMove") << false
        << QStringList({up1, QStringLiteral("SubItemClick 1 1"), QStringLiteral("MouseMove 0 0 ") + at(kSubItem1)});
}

void TestExplorerBarMouse::handlerClearsBar()
{
    QFETCH(bool, expanded);
    QFETCH(QPoint, where);
    QFETCH(QString, signal);
    QFETCH(bool, refill);
    QFETCH(QStringList, expected);
    Host h(expanded);
    ctlExplorerBar *bar = h.bar();
    bool done = false;
    // `done` makes the clear run only once, even if the bar emits the same signal again, for
    // example while it is being refilled. The lambda captures locals by reference; the disconnect
    // at the end cuts it off before they go out of scope.
    const auto clear = [&] {
        if (done)
            return;
        done = true;
        bar->Cls();
        if (refill)
            h.host.fill(true); // new groups where the pointer is
    };
    if (signal == QLatin1String("SubItemClick"))
        connect(bar, &ctlExplorerBar::SubItemClick, this, clear);
    else if (signal == QLatin1String("Expand"))
        connect(bar, &ctlExplorerBar::Expand, this, clear);
    else if (signal == QLatin1String("Collapse"))
        connect(bar, &ctlExplorerBar::Collapse, this, clear);
    else if (signal == QLatin1String("HeaderClick"))
        connect(bar, &ctlExplorerBar::HeaderClick, this, clear);
    else if (signal == QLatin1String("MouseMove"))
        connect(bar, &ctlExplorerBar::MouseMove, this, clear);
    else
        connect(bar, &ctlExplorerBar::MouseUp, this, clear);
    h.rec.resetCount();
    release(bar, where);
    QCOMPARE(h.events(), expected);
    // fill adds three groups, so a refilled bar holds 3 groups and a cleared one holds 0.
    QCOMPARE(bar->GroupCount(), qint16(refill ? 3 : 0));
    QVERIFY(h.rec.paints() >= 1); // the final repaint runs as always
    if (refill) {
        // The new groups are as added: nothing of the release reached them.
        QVERIFY(bar->Item(1).Expanded);
        for (qint16 s : allStates(*bar))
            QCOMPARE(s, kStateNormal);
    }
    disconnect(bar, nullptr, this, nullptr);
}

void TestExplorerBarMouse::postedEventWaitsForRedrawToEnd()
{
    Host h(true);
    ctlExplorerBar *bar = h.bar();
    // A posted release sits in the queue until events are processed. Its point is group 1's first
    // row, which has not been collapsed yet.
    QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(kSubItem1),
                                                     bar->mapToGlobal(QPointF(kSubItem1)), Qt::LeftButton,
                                                     Qt::NoButton, Qt::NoModifier));
    int eventsSeenInRedraw = -1;
    // Records how long the log is at the moment Collapse is handled, to show whether the posted
    // release ran first.
    connect(bar, &ctlExplorerBar::Collapse, this, [&] { eventsSeenInRedraw = int(h.events().size()); });
    bar->AddSubItem(2, QStringLiteral("新增"));
    bar->SetBigIcon(1, QPixmap());
    // An empty log shows that neither AddSubItem nor SetBigIcon delivered the posted release.
    QVERIFY(h.events().isEmpty());
    bar->mouseUpAt(1, 0, 1500, 420); // a release handled now: its Redraw runs no waiting event
    // A length of 2 means MouseUp and Collapse were logged, with nothing from the posted release
    // between them.
    QCOMPARE(eventsSeenInRedraw, 2);
    QCOMPARE(h.events().value(0), QStringLiteral("MouseUp 1 0 1500 420"));
    QVERIFY(!h.events().join(QLatin1Char('|')).contains(at(kSubItem1)));
    QCoreApplication::sendPostedEvents(bar, QEvent::MouseButtonRelease);
    // Delivered only now, after group 1 has collapsed, the posted release hits nothing, so its
    // MouseUp is the last entry.
    QCOMPARE(h.events().constLast(), QStringLiteral("MouseUp 1 0 ") + at(kSubItem1));
    disconnect(bar, nullptr, this, nullptr);
}

QTEST_MAIN(TestExplorerBarMouse)
#include "test_explorerbar_mouse.moc"
