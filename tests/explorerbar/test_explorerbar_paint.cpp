// What the explorer bar paints, read from the recorded operations (twips,
// colours, fonts, theme parts) with and without visual styles, plus a few
// pixels of the back buffer.

#include "explorerbar/ctlExplorerBar.h"
#include "platform/ui/VisualStyles.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPalette>
#include <QtTest>
#include <cmath>

namespace {

// Each call makes a new pixmap with its own cacheKey, which is how picturesOf tells pictures
// apart.
QPixmap solid(const QColor &c, int size = 16)
{
    QPixmap pm(size, size);
    pm.fill(c);
    return pm;
}

// Plain headers are expected in the current palette's button colour, so the tests follow whatever
// palette the platform provides.
QColor buttonFace() { return QApplication::palette().color(QPalette::Button); }
const QColor kDarkBlue(10, 36, 106);
const QColor kThemedTitle(33, 93, 198);
const QColor kThemedHot(66, 142, 255);
constexpr qint32 W = 3495; // the default inner width in twips

// A bar whose paints are recorded; visual styles as asked.
struct Bar {
    // As in the mouse tests, the style is fixed and the surface attached before anything is added,
    // so the first paint is already recorded.
    explicit Bar(bool themed)
    {
        ui::setVisualStylesForThisRun(themed);
        bar.setSurface(&rec);
    }
    // rec is declared after bar and is destroyed before it, so the bar is detached from rec first.
    ~Bar() { bar.setSurface(nullptr); }
    ctlExplorerBar bar;
    RecordingSurface rec{bar.bufferSurface()};
};

// Matches the exact twips anchor of each text, such as (300, 330) for a title with no icon.
QList<SurfaceOp> textsAt(const RecordingSurface &rec, qint32 x, qint32 y)
{
    QList<SurfaceOp> out;
    for (const SurfaceOp &op : rec.ops(SurfaceOp::Text))
        if (op.x1 == x && op.y1 == y)
            out << op;
    return out;
}

QList<SurfaceOp> themeParts(const RecordingSurface &rec, int part)
{
    QList<SurfaceOp> out;
    for (const SurfaceOp &op : rec.ops(SurfaceOp::Theme))
        if (op.part == part)
            out << op;
    return out;
}

// Matches by cacheKey, so only draws of that very pixmap count.
QList<SurfaceOp> picturesOf(const RecordingSurface &rec, const QPixmap &pm)
{
    QList<SurfaceOp> out;
    for (const SurfaceOp &op : rec.ops(SurfaceOp::Picture))
        if (op.pictureKey == pm.cacheKey())
            out << op;
    return out;
}

QString lineText(const SurfaceOp &op)
{
    // Gives one comparable string for lines and boxes. For Picture ops the second pair holds width
    // and height instead: a 32-pixel icon at (120, 140) reads "120,140-480,480".
    return QStringLiteral("%1,%2-%3,%4").arg(op.x1).arg(op.y1).arg(op.x2).arg(op.y2);
}

double twipsWide(const ctlExplorerBar &bar, const QString &text, bool underline = false)
{
    // The width is left fractional; callers round it or compare against it as they need.
    return QFontMetricsF(bar.songtiFont(false, underline), measureDevice()).horizontalAdvance(text) * kTwipsPerPixel;
}

// Puts a header into a state by the mouse: 2 with no button, 3 with the left.
void setHeaderState(ctlExplorerBar &bar, qint16 index, qint16 state)
{
    // The point 500 twips right of and 100 below the header's corner, for example (620, 340) for
    // group 1, lies inside the header. State 1 sends nothing and relies on the header already
    // being normal.
    const ExplorerBarItem &g = bar.Item(index);
    if (state > kStateNormal)
        bar.mouseMoveAt(state == kStatePressed ? 1 : 0, 0, g.Left + 500, g.Top + 100);
    QCOMPARE(bar.Item(index).State, state);
}

} // namespace

class TestExplorerBarPaint : public QObject {
    Q_OBJECT
private slots:
    void layoutFromTop_data();
    void layoutFromTop();
    void titlePositionAndIcon_data();
    void titlePositionAndIcon();
    void headerColoursByState_data();
    void headerColoursByState();
    void chevronsLineByLine_data();
    void chevronsLineByLine();
    void raisedSquareOnlyWhenHotOrPressed_data();
    void raisedSquareOnlyWhenHotOrPressed();
    void themedButtonPartsAndStates_data();
    void themedButtonPartsAndStates();
    void subItemRows_data();
    void subItemRows();
    void backgroundPictureOnlyWithTheme_data();
    void backgroundPictureOnlyWithTheme();
    void detailPictureByOuterWidth_data();
    void detailPictureByOuterWidth();
    void detailTextKeepsItsLineBreaks();
    void narrowBarPaints_data();
    void narrowBarPaints();
    void wrapText_data();
    void wrapText();
    void bufferPixels();
    void designModeShowsBannerOnly();
    void paintNotificationOnlyShowsTheBuffer();
};

// `step` is the distance from group 1's top to group 2's top. Collapsed, it is 375 for the header
// plus a 240 gap, whatever the row count. Expanded and empty, it adds 100 of body padding. With
// three rows it adds 3 × 300 more.
void TestExplorerBarPaint::layoutFromTop_data()
{
    QTest::addColumn<bool>("themed");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<int>("subItems");
    QTest::addColumn<int>("step");
    for (bool themed : {false, true}) {
        const char *t = themed ? "themed" : "plain";
        QTest::addRow("%s collapsed", t) << themed << false << 3 << 615;
        QTest::addRow("%s expanded empty", t) << themed << true << 0 << 375 + 100 + 240;
        QTest::addRow("%s expanded three rows", t) << themed << true << 3 << 375 + 100 + 900 + 240;
    }
}

// The first header spans 120 to W - 120 = 3375 twips across and 240 to 615 down, regardless of
// content.
void TestExplorerBarPaint::layoutFromTop()
{
    QFETCH(bool, themed);
    QFETCH(bool, expanded);
    QFETCH(int, subItems);
    QFETCH(int, step);
    Bar b(themed);
    b.bar.AddNormalItem(QStringLiteral("一"), expanded);
    for (int i = 0; i < subItems; ++i)
        b.bar.AddSubItem(1, QStringLiteral("子"));
    b.bar.AddSpecialItem(QStringLiteral("二"), false);
    const ExplorerBarItem &first = b.bar.Item(1);
    QCOMPARE(first.Top, 240);
    QCOMPARE(first.Left, 120);
    QCOMPARE(first.Height, 375);
    QCOMPARE(first.Width, W - 240);
    QCOMPARE(b.bar.Item(2).Top, 240 + step);
    // The header bars are painted where the hit rectangles say.
    if (themed) {
        // Parts 8 and 12 are the header parts that headerColoursByState checks for a normal and a
        // special group; together they should give one op per header.
        const QList<SurfaceOp> heads = themeParts(b.rec, 8) + themeParts(b.rec, 12);
        QCOMPARE(heads.size(), 2);
        // The pixel values follow at 15 twips per pixel: 240 gives 16, 120 gives 8, and 3375 gives
        // 225.
        QCOMPARE(heads[0].rect.top, 16);  // 240 twips
        QCOMPARE(heads[0].rect.left, 8);  // 120 twips
        QCOMPARE(heads[0].rect.right, 225); // W - 120
        QCOMPARE(heads[1].rect.top, twipsToPixels(240 + step));
        QVERIFY(heads[0].drawn);
        QCOMPARE(heads[0].state, 1);
    } else {
        QList<SurfaceOp> heads;
        // Only header fills start at x 120; the white ground fill starts at 0.
        for (const SurfaceOp &op : b.rec.ops(SurfaceOp::FilledBox))
            if (op.x1 == 120)
                heads << op;
        QCOMPARE(heads.size(), 2);
        QCOMPARE(lineText(heads[0]), QStringLiteral("120,240-%1,615").arg(W - 120));
        QCOMPARE(heads[1].y1, 240 + step);
    }
    // Every theme handle opened during the paints has been closed again.
    QCOMPARE(ui::openThemeHandles(), 0);
}

void TestExplorerBarPaint::titlePositionAndIcon_data()
{
    QTest::addColumn<bool>("themed");
    QTest::addColumn<bool>("withIcon");
    QTest::addColumn<int>("titleX");
    QTest::newRow("plain without icon") << false << false << 300;
    QTest::newRow("plain with icon") << false << true << 600;
    QTest::newRow("themed without icon") << true << false << 300;
    QTest::newRow("themed with icon") << true << true << 600;
}

// The title sits 90 twips below the header top, at x 300, or at 600 when an icon is present. The
// icon is drawn at (120, 140) with 480 twips on each side, 100 twips above the header's own top.
void TestExplorerBarPaint::titlePositionAndIcon()
{
    QFETCH(bool, themed);
    QFETCH(bool, withIcon);
    QFETCH(int, titleX);
    Bar b(themed);
    const QPixmap icon = solid(Qt::red, 32);
    b.bar.AddNormalItem(QStringLiteral("记账工具"), false, withIcon ? icon : QPixmap());
    const QList<SurfaceOp> titles = textsAt(b.rec, titleX, 240 + 90);
    QCOMPARE(titles.size(), 1);
    QCOMPARE(titles[0].text, QStringLiteral("记账工具"));
    QCOMPARE(titles[0].font.families().value(0), QStringLiteral("宋体"));
    QVERIFY(titles[0].font.bold());
    QVERIFY(!titles[0].font.underline());
    const QList<SurfaceOp> pics = picturesOf(b.rec, icon);
    if (withIcon) {
        QCOMPARE(pics.size(), 1);
        QCOMPARE(lineText(pics[0]), QStringLiteral("120,140-480,480"));
    } else {
        QVERIFY(pics.isEmpty());
    }
}

// Without visual styles the title colour depends only on the kind of group, black or white,
// whatever its state. With visual styles, state 1 keeps the kind's colour, while hot and pressed
// both use kThemedHot.
void TestExplorerBarPaint::headerColoursByState_data()
{
    QTest::addColumn<bool>("themed");
    QTest::addColumn<bool>("special");
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("title");
    for (int state = 1; state <= 3; ++state) {
        QTest::addRow("plain normal %d", state) << false << false << state << QColor(Qt::black);
        QTest::addRow("plain special %d", state) << false << true << state << QColor(Qt::white);
    }
    QTest::newRow("themed normal 1") << true << false << 1 << kThemedTitle;
    QTest::newRow("themed special 1") << true << true << 1 << QColor(Qt::white);
    for (int state = 2; state <= 3; ++state) {
        QTest::addRow("themed normal %d", state) << true << false << state << kThemedHot;
        QTest::addRow("themed special %d", state) << true << true << state << kThemedHot;
    }
}

void TestExplorerBarPaint::headerColoursByState()
{
    QFETCH(bool, themed);
    QFETCH(bool, special);
    QFETCH(int, state);
    QFETCH(QColor, title);
    Bar b(themed);
    if (special)
        b.bar.AddSpecialItem(QStringLiteral("标题"), false);
    else
        b.bar.AddNormalItem(QStringLiteral("标题"), false);
    setHeaderState(b.bar, 1, qint16(state));
    const QList<SurfaceOp> titles = textsAt(b.rec, 300, 330);
    QCOMPARE(titles.size(), 1);
    // textsAt at (300, 330) finds the title of an icon-less group 1.
    QCOMPARE(titles[0].colour, title);
    if (themed) {
        QCOMPARE(themeParts(b.rec, special ? 12 : 8).size(), 1);
        // With visual styles the theme paints the header bar too, so no filled box is recorded at
        // all.
        QVERIFY(b.rec.ops(SurfaceOp::FilledBox).isEmpty()); // the theme drew the bar too
    } else {
        QList<SurfaceOp> fills = b.rec.ops(SurfaceOp::FilledBox);
        QCOMPARE(fills.size(), 2); // the white ground and the header bar
        QCOMPARE(fills[0].colour, QColor(Qt::white));
        // The ground covers the whole default bar: 233 × 367 pixels is 3495 × 5505 twips.
        QCOMPARE(lineText(fills[0]), QStringLiteral("0,0-%1,%2").arg(W).arg(5505));
        QCOMPARE(fills[1].colour, special ? kDarkBlue : buttonFace());
    }
}

void TestExplorerBarPaint::chevronsLineByLine_data()
{
    QTest::addColumn<bool>("special");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QColor>("colour");
    // Relative to the cell's top-left (W - 540, top + 20) = (2955, 260).
    const auto at = [](QList<QList<int>> rel) {
        QStringList out;
        for (const QList<int> &l : rel)
            out << QStringLiteral("%1,%2-%3,%4").arg(2955 + l[0]).arg(260 + l[1]).arg(2955 + l[2]).arg(260 + l[3]);
        return out;
    };
    // Each chevron is two V shapes 60 twips apart. Every stroke is drawn twice, 15 twips (one
    // pixel) apart, which gives eight lines in total. `up` mirrors `down` vertically inside the
    // same cell.
    const QStringList down = at({{135, 120, 195, 180}, {150, 120, 195, 165}, {225, 120, 165, 180}, {210, 120, 165, 165},
                                 {135, 180, 195, 240}, {150, 180, 195, 225}, {225, 180, 165, 240}, {210, 180, 165, 225}});
    const QStringList up = at({{135, 165, 195, 105}, {150, 165, 195, 120}, {225, 165, 165, 105}, {210, 165, 165, 120},
                               {135, 225, 195, 165}, {150, 225, 195, 180}, {225, 225, 165, 165}, {210, 225, 165, 180}});
    QTest::newRow("normal collapsed points down") << false << false << down << QColor(Qt::black);
    QTest::newRow("normal expanded points up") << false << true << up << QColor(Qt::black);
    QTest::newRow("special collapsed points down") << true << false << down << QColor(Qt::white);
    QTest::newRow("special expanded points up") << true << true << up << QColor(Qt::white);
}

// Order matters: `lines` is compared in full, so the chevron must be drawn stroke by stroke in
// exactly this sequence, in the kind's colour. With the header normal, these are the only lines
// drawn.
void TestExplorerBarPaint::chevronsLineByLine()
{
    QFETCH(bool, special);
    QFETCH(bool, expanded);
    QFETCH(QStringList, lines);
    QFETCH(QColor, colour);
    Bar b(false);
    if (special)
        b.bar.AddSpecialItem(QStringLiteral("组"), expanded);
    else
        b.bar.AddNormalItem(QStringLiteral("组"), expanded);
    QStringList drawn;
    for (const SurfaceOp &op : b.rec.ops(SurfaceOp::Line)) {
        QCOMPARE(op.colour, colour);
        drawn << lineText(op);
    }
    QCOMPARE(drawn, lines);
}

void TestExplorerBarPaint::raisedSquareOnlyWhenHotOrPressed_data()
{
    QTest::addColumn<int>("state");
    QTest::newRow("normal") << 1;
    QTest::newRow("hot") << 2;
    QTest::newRow("pressed") << 3;
}

// The raised square's four lines come before the chevron's eight, giving 12, and only when the
// header is hot or pressed.
void TestExplorerBarPaint::raisedSquareOnlyWhenHotOrPressed()
{
    QFETCH(int, state);
    Bar b(false);
    b.bar.AddNormalItem(QStringLiteral("组"), false);
    setHeaderState(b.bar, 1, qint16(state));
    const QList<SurfaceOp> lines = b.rec.ops(SurfaceOp::Line);
    if (state == 1) {
        QCOMPARE(lines.size(), 8); // the chevron alone
        return;
    }
    QCOMPARE(lines.size(), 12);
    const QColor light = QApplication::palette().color(QPalette::Light);
    const QColor shadow = QApplication::palette().color(QPalette::Dark);
    // The square is 240 twips wide, from 3015 to 3255, which is 60 twips inside the chevron cell
    // that starts at (2955, 260). It is light on the top and left and dark on the bottom and
    // right.
    QCOMPARE(lineText(lines[0]), QStringLiteral("3015,320-3255,320"));
    QCOMPARE(lineText(lines[1]), QStringLiteral("3015,320-3015,560"));
    QCOMPARE(lineText(lines[2]), QStringLiteral("3255,560-3015,560"));
    QCOMPARE(lineText(lines[3]), QStringLiteral("3255,560-3255,320"));
    QCOMPARE(lines[0].colour, light);
    QCOMPARE(lines[1].colour, light);
    QCOMPARE(lines[2].colour, shadow);
    QCOMPARE(lines[3].colour, shadow);
    QCOMPARE(lineText(lines[4]), QStringLiteral("3090,380-3150,440")); // the chevron follows
}

void TestExplorerBarPaint::themedButtonPartsAndStates_data()
{
    QTest::addColumn<bool>("special");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("part");
    QTest::newRow("normal collapsed") << false << false << 1 << 7;
    QTest::newRow("normal expanded hot") << false << true << 2 << 6;
    QTest::newRow("normal collapsed pressed") << false << false << 3 << 7;
    QTest::newRow("special collapsed hot") << true << false << 2 << 11;
    QTest::newRow("special expanded pressed") << true << true << 3 << 10;
}

// The button cell runs from W - 480 = 3015 twips (pixel 201) to 3375 (pixel 225). Its top, 260
// twips, is 17.33 pixels and rounds to 17; its bottom is 24 pixels lower at 41. The clip matches
// the rect.
void TestExplorerBarPaint::themedButtonPartsAndStates()
{
    QFETCH(bool, special);
    QFETCH(bool, expanded);
    QFETCH(int, state);
    QFETCH(int, part);
    Bar b(true);
    if (special)
        b.bar.AddSpecialItem(QStringLiteral("组"), expanded);
    else
        b.bar.AddNormalItem(QStringLiteral("组"), expanded);
    setHeaderState(b.bar, 1, qint16(state));
    const QList<SurfaceOp> buttons = themeParts(b.rec, part);
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons[0].themeClass, QStringLiteral("ExplorerBar"));
    QCOMPARE(buttons[0].state, state);
    QCOMPARE(buttons[0].rect.left, 201); // W - 480 twips
    QCOMPARE(buttons[0].rect.top, 17);   // 260 twips, rounded
    QCOMPARE(buttons[0].rect.right, 225);
    QCOMPARE(buttons[0].rect.bottom, 41);
    QCOMPARE(buttons[0].clip.left, buttons[0].rect.left);
    QCOMPARE(buttons[0].clip.bottom, buttons[0].rect.bottom);
    QVERIFY(buttons[0].drawn);
    QVERIFY(b.rec.ops(SurfaceOp::Line).isEmpty()); // neither chevron nor raised square
    // Every element opened its own theme handle and closed it again.
    QCOMPARE(ui::openThemeHandles(), 0);
    // An expanded group draws one more theme element than a collapsed one, the body.
    QCOMPARE(b.rec.ops(SurfaceOp::Theme).size(), expanded ? 4 : 3);
}

void TestExplorerBarPaint::subItemRows_data()
{
    QTest::addColumn<bool>("themed");
    QTest::newRow("plain") << false;
    QTest::newRow("themed") << true;
}

// Rows start 100 twips below the header bottom and are 300 twips apart, giving tops of 715 and
// 1015, with height 240. The move to (260, 1135) lands inside row 2, which spans 1015 to 1255.
void TestExplorerBarPaint::subItemRows()
{
    QFETCH(bool, themed);
    Bar b(themed);
    const QPixmap small = solid(Qt::blue);
    b.bar.AddNormalItem(QStringLiteral("组"), true);
    b.bar.AddSubItem(1, QStringLiteral("收支记帐"), small);
    b.bar.AddSubItem(1, QStringLiteral("科目余额"));
    // Make row 2 hot.
    b.bar.mouseMoveAt(0, 0, 260, 1015 + 120);
    QCOMPARE(b.bar.Item(1).SubItems[2].State, kStateHot);
    const ExplorerBarItem &g = b.bar.Item(1);
    for (int j = 1; j <= 2; ++j) {
        const ExplorerBarSubItem &s = g.SubItems[size_t(j)];
        QCOMPARE(s.Top, 615 + 100 + 300 * (j - 1));
        QCOMPARE(s.Left, 240);
        QCOMPARE(s.Height, 240);
        const bool hot = j == 2;
        // Without visual styles a row ends at its caption: the caption's width, underlined when
        // hot, plus 360, rounded. With visual styles it spans W - 480 = 3015 twips.
        const qint32 width = themed ? W - 480 : qint32(std::nearbyint(twipsWide(b.bar, s.Caption, hot) + 360));
        QCOMPARE(s.Width, width);
        // Captions sit at x 600, which is the row's left of 240 plus 360.
        const QList<SurfaceOp> texts = textsAt(b.rec, 600, s.Top);
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts[0].text, s.Caption);
        QCOMPARE(texts[0].font.underline(), hot);
        QVERIFY(!texts[0].font.bold());
        QCOMPARE(texts[0].colour, themed ? (hot ? kThemedHot : kThemedTitle) : QColor(Qt::black));
    }
    const QList<SurfaceOp> icons = picturesOf(b.rec, small);
    QCOMPARE(icons.size(), 1);
    // Only row 1 has an icon, drawn at the row's left and top in a 240-twip square, which is 16
    // pixels.
    QCOMPARE(lineText(icons[0]), QStringLiteral("240,715-240,240"));
    // Without a theme the row ends at its caption; with one it spans the body.
    const qint32 rowWidth = g.SubItems[1].Width;
    // 15 twips (one pixel) inside the row's right end counts as hot; 15 twips past it does not.
    b.bar.mouseMoveAt(0, 0, float(240 + rowWidth - 15), 715 + 120);
    QCOMPARE(b.bar.Item(1).SubItems[1].State, kStateHot);
    b.bar.mouseMoveAt(0, 0, float(240 + rowWidth + 15), 715 + 120);
    QCOMPARE(b.bar.Item(1).SubItems[1].State, kStateNormal);
    if (themed)
        QVERIFY(rowWidth > twipsWide(b.bar, g.SubItems[1].Caption) + 360 + 300);
}

void TestExplorerBarPaint::backgroundPictureOnlyWithTheme_data()
{
    QTest::addColumn<bool>("themed");
    QTest::addColumn<bool>("special");
    QTest::newRow("plain normal") << false << false;
    QTest::newRow("plain special") << false << true;
    QTest::newRow("themed normal") << true << false;
    QTest::newRow("themed special") << true << true;
}

// With visual styles, the background picture fills the expanded body: 120 twips in, W - 240 wide,
// and 700 high, which is 100 padding plus two 300-twip rows. The theme body part runs from pixel
// 41 (615 twips) to 1315 twips. Without visual styles, a plain box in the header's colour takes
// its place and no picture is drawn.
void TestExplorerBarPaint::backgroundPictureOnlyWithTheme()
{
    QFETCH(bool, themed);
    QFETCH(bool, special);
    Bar b(themed);
    const QPixmap back = solid(Qt::green, 40);
    if (special)
        b.bar.AddSpecialItem(QStringLiteral("组"), true, QPixmap(), back);
    else
        b.bar.AddNormalItem(QStringLiteral("组"), true, QPixmap(), back);
    b.bar.AddSubItem(1, QStringLiteral("一"));
    b.bar.AddSubItem(1, QStringLiteral("二"));
    const QList<SurfaceOp> pics = picturesOf(b.rec, back);
    if (themed) {
        QCOMPARE(pics.size(), 1);
        QCOMPARE(lineText(pics[0]), QStringLiteral("120,615-%1,700").arg(W - 240));
        const QList<SurfaceOp> body = themeParts(b.rec, special ? 9 : 5);
        QCOMPARE(body.size(), 1);
        QCOMPARE(body[0].rect.top, 41);
        QCOMPARE(body[0].rect.bottom, twipsToPixels(615 + 700));
        QVERIFY(b.rec.ops(SurfaceOp::Box).isEmpty());
        // An empty background leaves the plain themed body.
        b.bar.SetBackGround(1, QPixmap());
        QVERIFY(b.rec.ops(SurfaceOp::Picture).isEmpty());
        QCOMPARE(themeParts(b.rec, special ? 9 : 5).size(), 1);
    } else {
        QVERIFY(pics.isEmpty());
        const QList<SurfaceOp> boxes = b.rec.ops(SurfaceOp::Box);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(lineText(boxes[0]), QStringLiteral("120,615-%1,1315").arg(W - 120));
        QCOMPARE(boxes[0].colour, special ? kDarkBlue : buttonFace());
    }
}

void TestExplorerBarPaint::detailPictureByOuterWidth_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("shown");
    QTest::newRow("1920 twips") << 128 << false;
    QTest::newRow("1935 twips") << 129 << true;
    QTest::newRow("3495 twips") << 233 << true;
}

// The picture's side is the outer width minus 1920. At 128 pixels (1920 twips) that is 0, so no
// picture is drawn; at 129 pixels it is 15. When shown, it is drawn at (960, 715). It adds its
// side plus 120 to the body height and pushes the title and text down by the same amount. At 233
// pixels the side is 1575, so the title moves from 715 to 2410.
void TestExplorerBarPaint::detailPictureByOuterWidth()
{
    QFETCH(int, pixels);
    QFETCH(bool, shown);
    Bar b(false);
    b.bar.resize(pixels, 367);
    const QPixmap pic = solid(Qt::magenta, 64);
    b.bar.AddDetailItem(QStringLiteral("详细"), QStringLiteral("概况"), QStringLiteral("本月 结余"), pic, true);
    const qint32 w = pixels * kTwipsPerPixel;
    const qint32 s = w - 1920;
    const QList<SurfaceOp> pics = picturesOf(b.rec, pic);
    const QList<SurfaceOp> boxes = b.rec.ops(SurfaceOp::Box);
    QCOMPARE(boxes.size(), 1);
    const QList<SurfaceOp> block = b.rec.ops(SurfaceOp::TextInRect);
    QCOMPARE(block.size(), 1);
    const qint32 textLines = qint32(splitTextLines(block[0].text).size());
    const double lineTwips = QFontMetricsF(b.bar.songtiFont(false, false), measureDevice()).lineSpacing() * 15;
    // The body holds the text's lines at the font's line spacing, converted to twips, plus 440,
    // rounded.
    qint32 h = qint32(std::nearbyint(textLines * lineTwips + 440));
    qint32 t = 615 + 100;
    if (shown) {
        QCOMPARE(pics.size(), 1);
        QCOMPARE(lineText(pics[0]), QStringLiteral("960,715-%1,%1").arg(s));
        h += s + 120;
        t += s + 120;
    } else {
        QVERIFY(pics.isEmpty());
    }
    QCOMPARE(lineText(boxes[0]), QStringLiteral("120,615-%1,%2").arg(w - 120).arg(615 + h));
    const QList<SurfaceOp> title = textsAt(b.rec, 240, t);
    QCOMPARE(title.size(), 1);
    QCOMPARE(title[0].text, QStringLiteral("概况"));
    QVERIFY(title[0].font.bold());
    QCOMPARE(title[0].colour, QColor(Qt::black));
    // The text block runs from 240 twips (16 pixels) to the outer width, starting 240 twips below
    // the title.
    QCOMPARE(block[0].rect.left, 16);
    QCOMPARE(block[0].rect.top, twipsToPixels(t + 240));
    QCOMPARE(block[0].rect.right, twipsToPixels(w));
    QCOMPARE(block[0].rect.bottom, twipsToPixels(h + t));
    QVERIFY(!block[0].font.bold());
    QCOMPARE(block[0].colour, QColor(Qt::black));
    // The next group starts below the body and the gap.
    b.bar.AddNormalItem(QStringLiteral("下"), false);
    // The next group starts after the body plus the usual 240-twip gap.
    QCOMPARE(b.bar.Item(2).Top, 615 + h + 240);
}

void TestExplorerBarPaint::detailTextKeepsItsLineBreaks()
{
    Bar b(false);
    b.bar.AddDetailItem(QStringLiteral("详细"), QString(), QStringLiteral("第一行\r\n第二行"), QPixmap(), true);
    const QList<SurfaceOp> block = b.rec.ops(SurfaceOp::TextInRect);
    QCOMPARE(block.size(), 1);
    QCOMPARE(block[0].text, QStringLiteral("第一行\r\n第二行"));
    const double lineTwips = QFontMetricsF(b.bar.songtiFont(false, false), measureDevice()).lineSpacing() * 15;
    const SurfaceOp box = b.rec.ops(SurfaceOp::Box).value(0);
    // The CR LF in the text counts as a line break, so the box holds two lines plus 440.
    QCOMPARE(box.y2 - box.y1, qint32(std::nearbyint(2 * lineTwips + 440)));
    // Both lines land in the buffer: dark pixels on the second line's band.
    const QImage img = b.bar.buffer();
    // The second line's band starts one line height below the block's top. Any pixel darker than
    // mid-grey within its first 40 pixels counts as ink.
    const int secondTop = block[0].rect.top + int(lineTwips / 15);
    bool ink = false;
    for (int y = secondTop; y < qMin(img.height(), secondTop + int(lineTwips / 15)); ++y)
        for (int x = block[0].rect.left; x < qMin(img.width(), block[0].rect.left + 40); ++x)
            ink = ink || qGray(img.pixel(x, y)) < 128;
    QVERIFY(ink);
}

void TestExplorerBarPaint::narrowBarPaints_data()
{
    QTest::addColumn<bool>("themed");
    QTest::addColumn<int>("pixels");
    // Down to zero width, layout still takes W - 240 without clamping: 0 pixels gives a group
    // width of -240. These widths are all under 1920 twips, since 31 pixels is 465, so no detail
    // picture is drawn.
    for (int px : {31, 20, 1, 0}) {
        QTest::addRow("plain %d", px) << false << px;
        QTest::addRow("themed %d", px) << true << px;
    }
}

void TestExplorerBarPaint::narrowBarPaints()
{
    QFETCH(bool, themed);
    QFETCH(int, pixels);
    Bar b(themed);
    b.bar.resize(pixels, 200);
    b.bar.AddNormalItem(QStringLiteral("很窄"), true, solid(Qt::red), solid(Qt::green));
    b.bar.AddSubItem(1, QStringLiteral("子项"), solid(Qt::blue));
    b.bar.AddDetailItem(QStringLiteral("详细"), QStringLiteral("题"), QStringLiteral("甲 乙 丙"), solid(Qt::red), true);
    const qint32 w = pixels * kTwipsPerPixel;
    QCOMPARE(b.bar.Item(1).Width, w - 240);
    if (themed)
        QCOMPARE(b.bar.Item(1).SubItems[1].Width, w - 480);
    QVERIFY(picturesOf(b.rec, b.bar.Item(2).DetailPicture).isEmpty());
    // Run only to make sure that hit testing at such widths completes, whatever it finds.
    b.bar.mouseMoveAt(0, 0, 130, 300); // inside nothing wide enough; no failure either way
    QCOMPARE(ui::openThemeHandles(), 0);
}

void TestExplorerBarPaint::wrapText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fits");   // the longest text that must fit
    QTest::addColumn<int>("extra");      // twips added to its width (negative: does not fit)
    QTest::addColumn<QString>("expected");
    // Rows pin the rules: an empty text stays empty; a line exactly as wide as the limit does not
    // fit; a single word too wide gets a leading CR LF; runs of spaces and CR LF already in the
    // text are kept; and a word longer than the limit gets a line of its own, unbroken.
    QTest::newRow("one word that fits") << QStringLiteral("收入") << QStringLiteral(" 收入") << 1 << QStringLiteral("收入");
    QTest::newRow("one word that does not") << QStringLiteral("收入") << QStringLiteral(" 收入") << -1
                                            << QStringLiteral("\r\n收入");
    QTest::newRow("empty text") << QString() << QStringLiteral("收入") << 0 << QString();
    QTest::newRow("two lines") << QStringLiteral("甲乙 丙丁 戊己") << QStringLiteral("甲乙 丙丁") << 1
                               << QStringLiteral("甲乙 丙丁\r\n戊己");
    QTest::newRow("exactly the width does not fit") << QStringLiteral("甲乙 丙丁") << QStringLiteral("甲乙 丙丁") << 0
                                                    << QStringLiteral("甲乙\r\n丙丁");
    QTest::newRow("two spaces keep an empty word") << QStringLiteral("ab  cd") << QStringLiteral("ab  cd") << 30
                                                   << QStringLiteral("ab  cd");
    QTest::newRow("own CR LF stays") << QStringLiteral("第一行\r\n第二行") << QStringLiteral(" 第一行\r\n第二行") << 30
                                     << QStringLiteral("第一行\r\n第二行");
    QTest::newRow("long word is never broken") << QStringLiteral("短 很长很长很长很长的词 短") << QStringLiteral(" 短 很")
                                               << 0 << QStringLiteral("短\r\n很长很长很长很长的词\r\n短");
}

void TestExplorerBarPaint::wrapText()
{
    QFETCH(QString, text);
    QFETCH(QString, fits);
    QFETCH(int, extra);
    QFETCH(QString, expected);
    ctlExplorerBar bar;
    const double measured = twipsWide(bar, fits);
    // A positive `extra` rounds up before adding, a negative one rounds down, so the result sits
    // clearly above or below the measured width. For 412.5 twips, extra 1 gives 414 and extra -1
    // gives 411. With extra 0 the width is floored to 412, or kept exactly when the measure is
    // whole.
    qint32 width = extra > 0 ? qint32(std::ceil(measured)) + extra : qint32(std::floor(measured)) + extra;
    if (extra == 0 && std::floor(measured) != measured)
        width = qint32(std::floor(measured)); // a width at or below the text's
    QCOMPARE(bar.WrapText(text, width), expected);
}

void TestExplorerBarPaint::bufferPixels()
{
    {
        Bar b(false);
        b.bar.AddNormalItem(QStringLiteral("普通"), false);
        b.bar.AddSpecialItem(QStringLiteral("特别"), false);
        const QImage img = b.bar.buffer();
        // The default bar is 233 × 367 pixels, matching the 3495 × 5505 twips of the ground fill.
        QCOMPARE(img.size(), QSize(233, 367));
        QCOMPARE(img.pixelColor(2, 2), QColor(Qt::white));
        QCOMPARE(img.pixelColor(230, 360), QColor(Qt::white));
        // Pixel (10, 18) is (150, 270) twips, inside group 1's header, which spans 240 to 615
        // twips down.
        QCOMPARE(img.pixelColor(10, 18), buttonFace());                          // normal header, left of the title
        // The special header starts 615 twips below the first, at 855; 885 twips is just inside
        // it.
        QCOMPARE(img.pixelColor(10, twipsToPixels(855 + 30)), kDarkBlue);        // special header
        QCOMPARE(img.pixelColor(10, twipsToPixels(615 + 100)), QColor(Qt::white)); // the gap between them
    }
    {
        Bar b(true);
        b.bar.AddNormalItem(QStringLiteral("普通"), false);
        const QImage img = b.bar.buffer();
        // The theme's bar background replaces the white ground.
        QVERIFY(img.pixelColor(2, 2) != QColor(Qt::white));
        QVERIFY(img.pixelColor(10, 18) != img.pixelColor(2, 2));
    }
}

// Design mode replaces the groups with a banner: one background fill and three bold black texts,
// with no clear, lines or boxes. Leaving design mode brings back the normal paint, with group 1's
// row caption at (600, 715).
void TestExplorerBarPaint::designModeShowsBannerOnly()
{
    Bar b(false);
    b.bar.AddNormalItem(QStringLiteral("组"), true);
    b.bar.AddSubItem(1, QStringLiteral("子"));
    b.bar.setDesignMode(true);
    QVERIFY(b.rec.ops(SurfaceOp::Clear).isEmpty());
    QVERIFY(b.rec.ops(SurfaceOp::Line).isEmpty());
    QVERIFY(b.rec.ops(SurfaceOp::Box).isEmpty());
    QCOMPARE(b.rec.ops(SurfaceOp::FilledBox).size(), 1); // the background only
    const QList<SurfaceOp> texts = b.rec.ops(SurfaceOp::Text);
    QCOMPARE(texts.size(), 3);
    for (const SurfaceOp &t : texts) {
        QVERIFY(t.font.bold());
        QCOMPARE(t.colour, QColor(Qt::black));
        QVERIFY(!t.text.isEmpty());
    }
    b.bar.setDesignMode(false);
    QCOMPARE(textsAt(b.rec, 600, 715).size(), 1);
}

// A paint event only copies the buffer to the window and records no paint. A resize, a font change
// or a palette change each repaint exactly once. The resize also rebuilds the buffer at 200 × 300
// pixels and relays the groups: 200 × 15 - 240 = 2760 twips.
void TestExplorerBarPaint::paintNotificationOnlyShowsTheBuffer()
{
    Bar b(false);
    b.bar.AddNormalItem(QStringLiteral("组"), false);
    b.bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.bar));
    b.rec.resetCount();
    b.bar.repaint();
    QApplication::processEvents();
    QCOMPARE(b.rec.paints(), 0);
    // The window shows the buffer as painted.
    const QImage shown = b.bar.grab().toImage();
    QCOMPARE(shown.pixelColor(10, 18), buttonFace());
    // Resize and a font or palette change repaint.
    b.bar.resize(200, 300);
    QCOMPARE(b.rec.paints(), 1);
    QCOMPARE(b.bar.buffer().size(), QSize(200, 300));
    QCOMPARE(b.bar.Item(1).Width, 200 * 15 - 240);
    b.rec.resetCount();
    QFont f = b.bar.font();
    f.setPointSize(10);
    b.bar.setFont(f);
    QCOMPARE(b.rec.paints(), 1);
    b.rec.resetCount();
    QPalette pal = b.bar.palette();
    pal.setColor(QPalette::Window, Qt::yellow);
    b.bar.setPalette(pal);
    QCOMPARE(b.rec.paints(), 1);
}

QTEST_MAIN(TestExplorerBarPaint)
#include "test_explorerbar_paint.moc"
