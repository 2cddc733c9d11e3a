// The explorer bar's groups and sub-items: adding, reading, clearing, the
// rules by group kind, indexes out of range and the 32767 limit. Repaints
// are counted on a recording surface in front of the back buffer.

#include "explorerbar/ctlExplorerBar.h"
#include "platform/ui/VisualStyles.h"

#include <QtTest>
#include <functional>
#include <stdexcept>

namespace {

QPixmap solid(const QColor &c)
{
    // Each call creates a new pixmap with its own cacheKey. The tests compare keys to prove the
    // stored picture is the very one that was passed in.
    QPixmap pm(8, 8);
    pm.fill(c);
    return pm;
}

// Everything the methods can change, as text, to see that nothing changed.
QString describe(const ctlExplorerBar &bar)
{
    QStringList out{QStringLiteral("count=%1").arg(bar.GroupCount())};
    // The loop runs up to and including GroupCount and starts at element 0, so a write to the
    // placeholder slot 0 would also show up as a change.
    for (qint16 i = 0; i <= bar.GroupCount(); ++i) {
        const ExplorerBarItem &g = bar.Item(i);
        QStringList subs;
        for (const ExplorerBarSubItem &s : g.SubItems)
            subs << s.Caption + QLatin1Char('/') + QString::number(s.SmallIcon.cacheKey());
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                   .arg(g.GroupType)
                   .arg(g.Title, g.DetailTitle, g.Details)
                   .arg(g.Expanded)
                   .arg(g.BigIcon.cacheKey())
                   .arg(g.BackGround.cacheKey())
                   .arg(g.DetailPicture.cacheKey())
                   .arg(g.SubItemCount)
            + QLatin1Char('[') + subs.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return out.join(QLatin1Char('\n'));
}

// A bar with a normal group (3 sub-items), a special group (1 sub-item)
// and a detail group.
void fillThree(ctlExplorerBar &bar)
{
    // Groups are numbered from 1 in the order they are added, which is why the sub-items below go
    // to groups 1 and 2.
    bar.AddNormalItem(QStringLiteral("记账"), true, solid(Qt::red), solid(Qt::green));
    bar.AddSubItem(1, QStringLiteral("收支记帐"), solid(Qt::blue));
    bar.AddSubItem(1, QStringLiteral("科目余额"));
    bar.AddSubItem(1, QStringLiteral("银行帐户"));
    bar.AddSpecialItem(QStringLiteral("常用"), false);
    bar.AddSubItem(2, QStringLiteral("日汇总"));
    bar.AddDetailItem(QStringLiteral("详细"), QStringLiteral("概况"), QStringLiteral("本月 结余"), solid(Qt::yellow),
                      true);
}

using Step = std::function<void(ctlExplorerBar &, RecordingSurface &)>;

} // namespace

// Registers the std::function alias as a metatype, so it can serve as a QTest data column.
Q_DECLARE_METATYPE(Step)

class TestExplorerBarModel : public QObject {
    Q_OBJECT
private slots:
    // Runs once for the whole class, so every test paints without visual styles.
    void initTestCase() { ui::setVisualStylesForThisRun(false); }
    void newBarIsEmpty();
    void addingGroups();
    void rules_data();
    void rules();
    void badIndexChangesNothing_data();
    void badIndexChangesNothing();
    void subItemOverflowChangesNothing();
    void groupOverflowChangesNothing();
};

void TestExplorerBarModel::newBarIsEmpty()
{
    ctlExplorerBar bar;
    QCOMPARE(bar.GroupCount(), qint16(0));
    // A new bar already holds element 0 with one sub-item slot. Group and sub-item indexes
    // therefore start at 1.
    QCOMPARE(bar.Item(0).SubItems.size(), size_t(1));
    QVERIFY(!bar.tmrMouse()->isActive());
    QCOMPARE(bar.tmrMouse()->interval(), 10);
    // At 15 twips per pixel (1440 per inch at 96 dpi), 3495 / 15 = 233 and 5505 / 15 = 367.
    QCOMPARE(bar.size(), QSize(233, 367)); // 3495 x 5505 twips
    QCOMPARE(bar.font().families().value(0), QStringLiteral("宋体"));
    QCOMPARE(bar.font().pointSize(), 9);
    QVERIFY(bar.hasMouseTracking());
}

void TestExplorerBarModel::addingGroups()
{
    ctlExplorerBar bar;
    // Puts a counting surface in front of the back buffer, so each repaint can be counted while
    // still reaching the buffer.
    RecordingSurface rec(bar.bufferSurface());
    bar.setSurface(&rec);
    const QPixmap icon = solid(Qt::red);
    const QPixmap back = solid(Qt::green);
    QCOMPARE(bar.AddNormalItem(QStringLiteral("甲"), true, icon, back), qint16(1));
    QCOMPARE(bar.AddSpecialItem(QStringLiteral("乙"), false), qint16(2));
    QCOMPARE(bar.AddDetailItem(QStringLiteral("丙"), QStringLiteral("标题"), QStringLiteral("正文"), icon, false),
             qint16(3));
    // Each Add call repaints exactly once.
    QCOMPARE(rec.paints(), 3);
    QCOMPARE(bar.GroupCount(), qint16(3));
    QCOMPARE(bar.Item(1).GroupType, kNormalGroup);
    QCOMPARE(bar.Item(2).GroupType, kSpecialGroup);
    QCOMPARE(bar.Item(3).GroupType, kDetailGroup);
    QVERIFY(bar.Item(1).Expanded);
    QVERIFY(!bar.Item(2).Expanded);
    for (qint16 i = 1; i <= 3; ++i) {
        QCOMPARE(bar.Item(i).State, kStateNormal);
        QCOMPARE(bar.Item(i).SubItemCount, qint16(0));
        // A group starts with only its placeholder sub-item slot, so SubItems.size() is always
        // SubItemCount + 1.
        QCOMPARE(bar.Item(i).SubItems.size(), size_t(1));
    }
    QCOMPARE(bar.Header(1), QStringLiteral("甲"));
    QCOMPARE(bar.HeaderIcon(1).cacheKey(), icon.cacheKey());
    QCOMPARE(bar.BackGround(1).cacheKey(), back.cacheKey());
    QVERIFY(bar.HeaderIcon(2).isNull());
    QCOMPARE(bar.Item(3).DetailTitle, QStringLiteral("标题"));
    QCOMPARE(bar.Item(3).Details, QStringLiteral("正文"));
    QCOMPARE(bar.Item(3).DetailPicture.cacheKey(), icon.cacheKey());

    rec.resetCount();
    // Sub-item indexes count within each group, so group 2's first sub-item is 1 again.
    QCOMPARE(bar.AddSubItem(1, QStringLiteral("子一"), icon), qint16(1));
    QCOMPARE(bar.AddSubItem(2, QStringLiteral("子二")), qint16(1));
    QCOMPARE(bar.AddSubItem(1, QStringLiteral("子三")), qint16(2));
    QCOMPARE(rec.paints(), 3);
    QCOMPARE(bar.SubItem(1, 2), QStringLiteral("子三"));
    QCOMPARE(bar.SubItemIcon(1, 1).cacheKey(), icon.cacheKey());
    QVERIFY(bar.SubItemIcon(1, 2).isNull());
    QCOMPARE(bar.Item(1).SubItems[1].State, kStateNormal);
}

void TestExplorerBarModel::rules_data()
{
    QTest::addColumn<Step>("step");
    // Each step starts on fillThree's bar with the repaint count at zero.
    QTest::newRow("index 1 again after Cls") << Step([](ctlExplorerBar &bar, RecordingSurface &rec) {
        // Cls repaints once and brings the bar back to the state of a new bar. Element 0 remains,
        // group 1 is gone, and the next group added is numbered 1 again.
        bar.Cls();
        QCOMPARE(rec.paints(), 1);
        QCOMPARE(bar.GroupCount(), qint16(0));
        QCOMPARE(bar.Item(0).SubItems.size(), size_t(1));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, bar.Item(1));
        QCOMPARE(bar.AddNormalItem(QStringLiteral("新"), false), qint16(1));
        QCOMPARE(bar.Header(1), QStringLiteral("新"));
    });
    QTest::newRow("AddSubItem on a detail group") << Step([](ctlExplorerBar &bar, RecordingSurface &rec) {
        // A detail group takes no sub-items. The call returns 0 and neither stores anything nor
        // repaints.
        QCOMPARE(bar.AddSubItem(3, QStringLiteral("不加"), solid(Qt::red)), qint16(0));
        QCOMPARE(rec.paints(), 0);
        QCOMPARE(bar.Item(3).SubItemCount, qint16(0));
        // The sub-item index is not looked at for a detail group.
        QCOMPARE(bar.SubItem(3, 99), QString());
        QVERIFY(bar.SubItemIcon(3, -5).isNull());
    });
    QTest::newRow("detail setters on a normal group") << Step([](ctlExplorerBar &bar, RecordingSurface &rec) {
        const QString before = describe(bar);
        // Detail setters on a normal group (1) or a special group (2) neither change anything nor
        // repaint.
        bar.SetDetails(1, QStringLiteral("x"));
        bar.SetDetailsTitle(1, QStringLiteral("y"));
        bar.SetDetailsPicture(1, solid(Qt::black));
        bar.SetDetails(2, QStringLiteral("x"));
        QCOMPARE(describe(bar), before);
        QCOMPARE(rec.paints(), 0);
    });
    QTest::newRow("detail setters on a detail group") << Step([](ctlExplorerBar &bar, RecordingSurface &rec) {
        bar.SetDetails(3, QStringLiteral("新正文"));
        bar.SetDetailsTitle(3, QStringLiteral("新标题"));
        bar.SetDetailsPicture(3, QPixmap());
        // On a detail group each of the three setters repaints once, including the one that clears
        // the picture.
        QCOMPARE(rec.paints(), 3);
        QCOMPARE(bar.Item(3).Details, QStringLiteral("新正文"));
        QCOMPARE(bar.Item(3).DetailTitle, QStringLiteral("新标题"));
        QVERIFY(bar.Item(3).DetailPicture.isNull());
    });
    QTest::newRow("ClsSubItems then AddSubItem") << Step([](ctlExplorerBar &bar, RecordingSurface &rec) {
        bar.ClsSubItems(1);
        // Clearing drops a group back to only its placeholder slot. After that, sub-item 1 is out
        // of range, and the next add returns 1.
        QCOMPARE(rec.paints(), 1);
        QCOMPARE(bar.Item(1).SubItemCount, qint16(0));
        QCOMPARE(bar.Item(1).SubItems.size(), size_t(1));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, bar.SubItem(1, 1));
        QCOMPARE(bar.AddSubItem(1, QStringLiteral("再加")), qint16(1));
        QCOMPARE(bar.Item(2).SubItemCount, qint16(1)); // other groups keep theirs
    });
    QTest::newRow("ClsSubItems on a detail group") << Step([](ctlExplorerBar &bar, RecordingSurface &rec) {
        const QString before = describe(bar);
        // On a detail group, ClsSubItems changes nothing and does not repaint.
        bar.ClsSubItems(3);
        QCOMPARE(describe(bar), before);
        QCOMPARE(rec.paints(), 0);
    });
    QTest::newRow("index 0 reads empty") << Step([](ctlExplorerBar &bar, RecordingSurface &rec) {
        QCOMPARE(bar.Header(0), QString());
        QVERIFY(bar.HeaderIcon(0).isNull());
        QVERIFY(bar.BackGround(0).isNull());
        QCOMPARE(bar.SubItem(0, 0), QString());
        // Group 0 reads as empty, and AddSubItem on it returns 0 without a repaint.
        QCOMPARE(bar.AddSubItem(0, QStringLiteral("无")), qint16(0));
        QCOMPARE(rec.paints(), 0);
        // Writing element 0 changes nothing that is shown.
        bar.SetBigIcon(0, solid(Qt::red));
        QCOMPARE(bar.GroupCount(), qint16(3));
        QCOMPARE(bar.Header(1), QStringLiteral("记账"));
    });
    QTest::newRow("SetBackGround and SetBigIcon, any kind") << Step([](ctlExplorerBar &bar, RecordingSurface &rec) {
        const QPixmap back = solid(Qt::cyan);
        bar.SetBackGround(3, back);
        QCOMPARE(bar.BackGround(3).cacheKey(), back.cacheKey());
        bar.SetBackGround(1, QPixmap());
        QVERIFY(bar.BackGround(1).isNull());
        bar.SetBigIcon(2, back);
        QCOMPARE(bar.HeaderIcon(2).cacheKey(), back.cacheKey());
        bar.SetBigIcon(1, QPixmap());
        QVERIFY(bar.HeaderIcon(1).isNull());
        // These two setters work on every group kind and repaint once each, so four calls give
        // four paints.
        QCOMPARE(rec.paints(), 4);
    });
}

void TestExplorerBarModel::rules()
{
    QFETCH(Step, step);
    ctlExplorerBar bar;
    RecordingSurface rec(bar.bufferSurface());
    bar.setSurface(&rec);
    fillThree(bar);
    // Each row gets a new filled bar, and the count is reset after filling, so only the step's own
    // repaints are counted.
    rec.resetCount();
    step(bar, rec);
}

void TestExplorerBarModel::badIndexChangesNothing_data()
{
    QTest::addColumn<Step>("call");
    // Wraps a call that takes only the bar into a Step that ignores the recorder.
    const auto row = [](const char *name, std::function<void(ctlExplorerBar &)> f) {
        QTest::newRow(name) << Step([f](ctlExplorerBar &bar, RecordingSurface &) { f(bar); });
    };
    row("Header 4", [](ctlExplorerBar &b) { b.Header(4); });
    row("Header -1", [](ctlExplorerBar &b) { b.Header(-1); });
    row("HeaderIcon 4", [](ctlExplorerBar &b) { b.HeaderIcon(4); });
    // 32767 is the qint16 maximum and far above the three groups.
    row("BackGround 32767", [](ctlExplorerBar &b) { b.BackGround(32767); });
    row("SubItem 1,4", [](ctlExplorerBar &b) { b.SubItem(1, 4); });
    row("SubItem 1,-1", [](ctlExplorerBar &b) { b.SubItem(1, -1); });
    row("SubItemIcon 2,2", [](ctlExplorerBar &b) { b.SubItemIcon(2, 2); });
    // The group index is checked even when the sub-item index is 0.
    row("SubItem 5,0", [](ctlExplorerBar &b) { b.SubItem(5, 0); });
    row("AddSubItem 4", [](ctlExplorerBar &b) { b.AddSubItem(4, QStringLiteral("x")); });
    row("ClsSubItems -2", [](ctlExplorerBar &b) { b.ClsSubItems(-2); });
    row("SetBackGround 4", [](ctlExplorerBar &b) { b.SetBackGround(4, solid(Qt::red)); });
    row("SetBigIcon 4", [](ctlExplorerBar &b) { b.SetBigIcon(4, solid(Qt::red)); });
    row("SetDetails 4", [](ctlExplorerBar &b) { b.SetDetails(4, QStringLiteral("x")); });
    row("SetDetailsTitle 9", [](ctlExplorerBar &b) { b.SetDetailsTitle(9, QStringLiteral("x")); });
    row("SetDetailsPicture -1", [](ctlExplorerBar &b) { b.SetDetailsPicture(-1, QPixmap()); });
}

void TestExplorerBarModel::badIndexChangesNothing()
{
    QFETCH(Step, call);
    ctlExplorerBar bar;
    RecordingSurface rec(bar.bufferSurface());
    bar.setSurface(&rec);
    fillThree(bar);
    rec.resetCount();
    const QString before = describe(bar);
    // Every bad index must throw std::out_of_range before anything changes or repaints. describe
    // and the paint count confirm both.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, call(bar, rec));
    QCOMPARE(describe(bar), before);
    QCOMPARE(rec.paints(), 0);
}

void TestExplorerBarModel::subItemOverflowChangesNothing()
{
    ctlExplorerBar bar;
    bar.AddNormalItem(QStringLiteral("满"), false);
    // Fills group 1 to the qint16 maximum, 32767. With the placeholder slot, SubItems then holds
    // 32768 entries.
    for (int i = 1; i <= 32767; ++i)
        QCOMPARE(bar.AddSubItem(1, QString()), qint16(i));
    RecordingSurface rec(bar.bufferSurface());
    // The recorder is attached only after the 32767 adds, so it counts nothing but the failed add.
    bar.setSurface(&rec);
    // One more sub-item would go past qint16, so the add throws std::overflow_error and leaves
    // count, list and screen unchanged.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, bar.AddSubItem(1, QStringLiteral("多")));
    QCOMPARE(bar.Item(1).SubItemCount, qint16(32767));
    QCOMPARE(bar.Item(1).SubItems.size(), size_t(32768));
    QCOMPARE(rec.paints(), 0);
    // The group still works.
    bar.ClsSubItems(1);
    QCOMPARE(bar.AddSubItem(1, QStringLiteral("一")), qint16(1));
}

void TestExplorerBarModel::groupOverflowChangesNothing()
{
    ctlExplorerBar bar;
    // Design mode paints no groups, which keeps 32767 repaints quick.
    bar.setDesignMode(true);
    for (int i = 1; i <= 32767; ++i)
        QCOMPARE(bar.AddSpecialItem(QString(), false), qint16(i));
    RecordingSurface rec(bar.bufferSurface());
    bar.setSurface(&rec);
    // With 32767 groups, adding any group kind throws std::overflow_error, and the last group
    // keeps its kind.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, bar.AddNormalItem(QStringLiteral("多"), true));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error,
                             bar.AddDetailItem(QString(), QString(), QString(), QPixmap(), true));
    QCOMPARE(bar.GroupCount(), qint16(32767));
    QCOMPARE(bar.Item(32767).GroupType, kSpecialGroup);
    QCOMPARE(rec.paints(), 0);
    // Cls also frees a full bar, so the next group gets index 1 again.
    bar.Cls();
    QCOMPARE(bar.AddNormalItem(QStringLiteral("一"), true), qint16(1));
}

QTEST_MAIN(TestExplorerBarModel)
#include "test_explorerbar_model.moc"
