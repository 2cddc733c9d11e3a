/*
 * Implements a vertical bar of collapsible groups: normal and special groups list captioned
 * sub-items, and detail groups show a title, an optional picture and wrapped text. The groups live
 * in m_items, whose element 0 is an unused placeholder, so group indexes start at 1. Every change
 * ends in Redraw, which paints the whole bar at once through m_surface into the back buffer. While
 * painting, the painters also store each header's and sub-item's hit rectangle in twips; the mouse
 * handlers test those rectangles, emit the owner's signals and change hover states. A 10 ms timer
 * runs while the pointer is over something, so the bar notices when the pointer leaves.
 */
#include "explorerbar/ctlExplorerBar.h"

#include "controls/OleColor.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <stdexcept>

namespace {

const QString kThemeClass = QStringLiteral("ExplorerBar");
const QString kSongti = QStringLiteral("宋体");

// Theme parts of the "ExplorerBar" class.
constexpr int kPartBarBackground = 1;
constexpr int kPartNormalBody = 5;
constexpr int kPartNormalCollapse = 6;
constexpr int kPartNormalExpand = 7;
constexpr int kPartNormalHead = 8;
constexpr int kPartSpecialBody = 9;
constexpr int kPartSpecialCollapse = 10;
constexpr int kPartSpecialExpand = 11;
constexpr int kPartSpecialHead = 12;

// Geometry in twips.
constexpr qint32 kFirstTop = 240;
constexpr qint32 kGroupGap = 240;
constexpr qint32 kHeaderLeft = 120;
constexpr qint32 kHeaderHeight = 375;
constexpr qint32 kSubItemLeft = 240;
constexpr qint32 kSubItemHeight = 240;
// Sub-item rows are 300 twips (20 px) apart and 240 twips (16 px) tall; each body adds 100 twips
// above its first row.
constexpr qint32 kRowPitch = 300;
constexpr qint32 kBodyPad = 100;
constexpr qint32 kCaptionLeft = 600;
// 3495 and 5505 twips divide evenly: the default size is 233 by 367 pixels.
constexpr int kDefaultWidthPx = 3495 / kTwipsPerPixel;
constexpr int kDefaultHeightPx = 5505 / kTwipsPerPixel;
// The largest qint16, so every group and sub-item index fits the signals' qint16 arguments.
constexpr qint16 kMaxCount = 32767;

const QColor kSpecialBlue(10, 36, 106);
const QColor kThemedTitle(33, 93, 198);
const QColor kThemedHot(66, 142, 255);

QColor buttonFace() { return controls::oleColorToQColor(controls::kSysButtonFace); }
QColor highlight3d() { return controls::oleColorToQColor(controls::kSystemColourFlag | 20u); }
QColor buttonShadow() { return controls::oleColorToQColor(controls::kSystemColourFlag | 16u); }

// The machine's Chinese face, for when "宋体" is not installed.
QString cjkFallbackFamily()
{
    // Computed once: the first simplified-Chinese family whose name does not contain "Mono", else
    // the first such family, else an empty name when none is installed.
    static const QString family = [] {
        const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        for (const QString &f : families)
            if (!f.contains(QLatin1String("Mono"), Qt::CaseInsensitive))
                return f;
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

// Adding the width in double keeps left + width from overflowing qint32. With a header whose left
// is 120, x = 121 already lies inside.
bool inRect(qint32 left, qint32 top, qint32 width, qint32 height, float x, float y)
{
    // Strict on all four sides: a point on an edge lies outside.
    return left < x && x < double(left) + width && top < y && y < double(top) + height;
}

ui::ThemeRect pixelRect(double left, double top, double right, double bottom)
{
    // Converts each twip edge on its own, because the theme calls take pixel rectangles.
    return ui::ThemeRect{twipsToPixels(left), twipsToPixels(top), twipsToPixels(right), twipsToPixels(bottom)};
}

qint16 buttonCode(Qt::MouseButtons buttons)
{
    // A bit mask of buttons: left 1, right 2, middle 4. The hover code treats 0 as no button and 1
    // as the left button alone.
    qint16 code = 0;
    if (buttons & Qt::LeftButton)
        code |= 1;
    if (buttons & Qt::RightButton)
        code |= 2;
    if (buttons & Qt::MiddleButton)
        code |= 4;
    return code;
}

qint16 shiftCode(Qt::KeyboardModifiers modifiers)
{
    qint16 code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= 1;
    if (modifiers & Qt::ControlModifier)
        code |= 2;
    if (modifiers & Qt::AltModifier)
        code |= 4;
    return code;
}

// Pixel positions become fractional twips: 10.5 px gives 157.5.
float twipsOf(qreal pixels) { return float(pixels * kTwipsPerPixel); }

} // namespace

// m_items starts with the placeholder element. The 10 ms timer is set up here but not started;
// moveSteps starts it. refreshFonts fills the four faces from the current font before any paint
// asks for them. setFont then makes the widget's own font Songti 9 pt, and when that changes the
// font, changeEvent rebuilds the faces.
ctlExplorerBar::ctlExplorerBar(QWidget *parent) : QWidget(parent), m_items(1), m_buffer(this), m_surface(&m_buffer)
{
    setObjectName(QStringLiteral("ctlExplorerBar"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    m_tmrMouse = new QTimer(this);
    m_tmrMouse->setObjectName(QStringLiteral("tmrMouse"));
    m_tmrMouse->setInterval(10);
    connect(m_tmrMouse, &QTimer::timeout, this, &ctlExplorerBar::tmrMouse_Timer);
    resize(kDefaultWidthPx, kDefaultHeightPx);
    refreshFonts();
    QFont f = font();
    f.setFamilies({kSongti, cjkFallbackFamily()});
    f.setPointSize(9);
    setFont(f);
}

ctlExplorerBar::~ctlExplorerBar() = default;

// ---------------------------------------------------------------------------
// Model

ExplorerBarItem &ctlExplorerBar::item(qint16 Index)
{
    // Indexes below zero or above GroupCount() throw std::out_of_range. The const overload shares
    // this check by calling it through const_cast, which changes nothing.
    if (Index < 0 || Index > GroupCount())
        throw std::out_of_range("explorer bar: group index out of range");
    return m_items[size_t(Index)];
}

const ExplorerBarItem &ctlExplorerBar::item(qint16 Index) const
{
    return const_cast<ctlExplorerBar *>(this)->item(Index);
}

const ExplorerBarItem &ctlExplorerBar::Item(qint16 Index) const { return item(Index); }

bool ctlExplorerBar::hasSubItems(const ExplorerBarItem &group)
{
    // Only normal and special groups hold sub-items; detail groups and the placeholder do not.
    return group.GroupType == kNormalGroup || group.GroupType == kSpecialGroup;
}

const ExplorerBarSubItem *ctlExplorerBar::subItem(qint16 Index, qint16 SubItemIndex) const
{
    const ExplorerBarItem &g = item(Index);
    // For any other group a null result makes SubItemIcon and SubItem return an empty value
    // instead of throwing.
    if (!hasSubItems(g))
        return nullptr;
    if (SubItemIndex < 0 || SubItemIndex > g.SubItemCount)
        throw std::out_of_range("explorer bar: sub-item index out of range");
    return &g.SubItems[size_t(SubItemIndex)];
}

ExplorerBarItem ctlExplorerBar::newGroup(qint16 type, const QString &Title, bool CollapsedOrNot, const QPixmap &BigIcon,
                                         const QPixmap &BackGround)
{
    ExplorerBarItem g;
    g.GroupType = type;
    g.Title = Title;
    g.BigIcon = BigIcon;
    g.BackGround = BackGround;
    // The flag is stored as it comes: true means the group starts expanded.
    g.Expanded = CollapsedOrNot;
    return g;
}

qint16 ctlExplorerBar::addGroup(ExplorerBarItem group)
{
    // Throws once 32767 groups exist, before anything changes.
    if (GroupCount() >= kMaxCount)
        throw std::overflow_error("explorer bar: too many groups");
    group.State = kStateNormal;
    // Whatever the group carried, it starts with only the placeholder sub-item, a count of 0 and
    // the normal state.
    group.SubItems.assign(1, ExplorerBarSubItem());
    group.SubItemCount = 0;
    m_items.push_back(std::move(group));
    Redraw();
    // GroupCount() read after the push, which is the new group's index: the first group added to
    // an empty bar gets 1.
    return GroupCount();
}

void ctlExplorerBar::Cls()
{
    // Also drops the caption widths and bumps m_generation; mouseUpAt compares that counter to
    // notice a clear made by a handler of one of its signals.
    m_items.assign(1, ExplorerBarItem());
    m_widths[0].clear();
    m_widths[1].clear();
    ++m_generation;
    Redraw();
}

qint16 ctlExplorerBar::AddNormalItem(const QString &Title, bool CollapsedOrNot, const QPixmap &BigIcon,
                                     const QPixmap &BackGround)
{
    return addGroup(newGroup(kNormalGroup, Title, CollapsedOrNot, BigIcon, BackGround));
}

qint16 ctlExplorerBar::AddSpecialItem(const QString &Title, bool CollapsedOrNot, const QPixmap &BigIcon,
                                      const QPixmap &BackGround)
{
    return addGroup(newGroup(kSpecialGroup, Title, CollapsedOrNot, BigIcon, BackGround));
}

qint16 ctlExplorerBar::AddDetailItem(const QString &Title, const QString &DetailTitle, const QString &Details,
                                     const QPixmap &DetailPicture, bool CollapsedOrNot, const QPixmap &BigIcon,
                                     const QPixmap &BackGround)
{
    ExplorerBarItem g = newGroup(kDetailGroup, Title, CollapsedOrNot, BigIcon, BackGround);
    g.DetailTitle = DetailTitle;
    g.Details = Details;
    g.DetailPicture = DetailPicture;
    return addGroup(std::move(g));
}

qint16 ctlExplorerBar::AddSubItem(qint16 Index, const QString &Caption, const QPixmap &SmallIcon)
{
    ExplorerBarItem &g = item(Index);
    // Adding to a detail group does nothing and returns 0, which is never a valid sub-item index.
    if (!hasSubItems(g))
        return 0;
    if (g.SubItemCount >= kMaxCount)
        throw std::overflow_error("explorer bar: too many sub-items");
    ExplorerBarSubItem s;
    s.Caption = Caption;
    s.SmallIcon = SmallIcon;
    s.State = kStateNormal;
    g.SubItems.push_back(std::move(s));
    ++g.SubItemCount;
    // The new sub-item's index, read before Redraw: the first one added returns 1.
    const qint16 added = g.SubItemCount;
    Redraw();
    return added;
}

QString ctlExplorerBar::Header(qint16 Index) const { return item(Index).Title; }

QPixmap ctlExplorerBar::HeaderIcon(qint16 Index) const { return item(Index).BigIcon; }

QPixmap ctlExplorerBar::BackGround(qint16 Index) const { return item(Index).BackGround; }

QPixmap ctlExplorerBar::SubItemIcon(qint16 Index, qint16 SubItemIndex) const
{
    const ExplorerBarSubItem *s = subItem(Index, SubItemIndex);
    return s ? s->SmallIcon : QPixmap();
}

QString ctlExplorerBar::SubItem(qint16 Index, qint16 SubItemIndex) const
{
    const ExplorerBarSubItem *s = subItem(Index, SubItemIndex);
    return s ? s->Caption : QString();
}

void ctlExplorerBar::ClsSubItems(qint16 Index)
{
    ExplorerBarItem &g = item(Index);
    if (!hasSubItems(g))
        return;
    // Unlike Cls, this leaves m_generation alone; mouseUpAt rereads SubItemCount on every round
    // instead.
    g.SubItems.assign(1, ExplorerBarSubItem());
    g.SubItemCount = 0;
    Redraw();
}

void ctlExplorerBar::SetBackGround(qint16 Index, const QPixmap &NewBack)
{
    item(Index).BackGround = NewBack;
    Redraw();
}

void ctlExplorerBar::SetBigIcon(qint16 Index, const QPixmap &NewIcon)
{
    item(Index).BigIcon = NewIcon;
    Redraw();
}

void ctlExplorerBar::setDetailField(qint16 Index, const std::function<void(ExplorerBarItem &)> &set)
{
    ExplorerBarItem &g = item(Index);
    // Groups that are not detail groups are left unchanged, and no redraw happens.
    if (g.GroupType != kDetailGroup)
        return;
    set(g);
    Redraw();
}

void ctlExplorerBar::SetDetailsPicture(qint16 Index, const QPixmap &NewPic)
{
    setDetailField(Index, [&](ExplorerBarItem &g) { g.DetailPicture = NewPic; });
}

void ctlExplorerBar::SetDetailsTitle(qint16 Index, const QString &NewTitle)
{
    setDetailField(Index, [&](ExplorerBarItem &g) { g.DetailTitle = NewTitle; });
}

void ctlExplorerBar::SetDetails(qint16 Index, const QString &NewDetails)
{
    setDetailField(Index, [&](ExplorerBarItem &g) { g.Details = NewDetails; });
}

void ctlExplorerBar::setDesignMode(bool on)
{
    m_designMode = on;
    Redraw();
}

// A null pointer restores the back buffer. paintEvent always shows m_buffer, so a surface that
// does not pass its drawing on to the buffer changes nothing on screen.
void ctlExplorerBar::setSurface(ExplorerBarSurface *surface) { m_surface = surface ? surface : &m_buffer; }

// ---------------------------------------------------------------------------
// Text

QFont ctlExplorerBar::songtiFont(bool bold, bool underline) const { return m_fonts[bold][underline]; }

void ctlExplorerBar::refreshFonts()
{
    // Builds the four faces indexed [bold][underline], each with Songti first and the fallback
    // family behind it. The width caches are emptied because widths measured with the old faces no
    // longer hold.
    for (int bold = 0; bold < 2; ++bold) {
        for (int underline = 0; underline < 2; ++underline) {
            QFont f = font();
            f.setFamilies({kSongti, cjkFallbackFamily()});
            f.setBold(bold);
            f.setUnderline(underline);
            m_fonts[bold][underline] = f;
        }
    }
    m_widths[0].clear();
    m_widths[1].clear();
}

double ctlExplorerBar::textWidth(const QString &text, const QFont &font) const
{
    // The pixel advance on the shared measuring device, times 15: 80 px gives 1200 twips.
    return QFontMetricsF(font, measureDevice()).horizontalAdvance(text) * kTwipsPerPixel;
}

double ctlExplorerBar::textHeight(const QString &text, const QFont &font) const
{
    // Line spacing times the number of lines: two lines at a 12 px spacing give 24 px, which is
    // 360 twips.
    return QFontMetricsF(font, measureDevice()).lineSpacing() * splitTextLines(text).size() * kTwipsPerPixel;
}

// Breaks only at spaces, so a run with no spaces stays on one line however wide it is. A word
// moves to a new line when the current line, a space and the word together measure at least width
// twips. Lines are joined with CR LF, which textInRect later splits again.
QString ctlExplorerBar::WrapText(const QString &text, qint32 width) const
{
    const QFont f = songtiFont(false, false);
    const QFontMetricsF fm(f, measureDevice());
    const QString crlf = QStringLiteral("\r\n");
    QString result;
    QString line;
    for (const QString &word : text.split(QLatin1Char(' '))) {
        if (fm.horizontalAdvance(line + QLatin1Char(' ') + word) * kTwipsPerPixel >= width) {
            result += line + crlf;
            line = word;
        } else if (!line.isEmpty()) {
            line += QLatin1Char(' ') + word;
        } else {
            line = word;
        }
    }
    return result + line;
}

// ---------------------------------------------------------------------------
// Painting

qint32 ctlExplorerBar::innerWidth() const { return width() * kTwipsPerPixel; }
qint32 ctlExplorerBar::innerHeight() const { return height() * kTwipsPerPixel; }
// The control has no border, so its outer width is its inner width.
qint32 ctlExplorerBar::outerWidth() const { return width() * kTwipsPerPixel; }

void ctlExplorerBar::Redraw()
{
    // Paints at once and asks Qt to show the buffer at its next paint. No
    // waiting event runs in here: a mouse notification or a tick never
    // lands inside a repaint.
    m_surface->beginPaint(size());
    // Design mode shows the banner over the bar background in place of the groups, with no white
    // clear first.
    if (m_designMode) {
        DrawBarBackground();
        DrawDesignBanner();
    } else {
        m_surface->clear(Qt::white);
        DrawBarBackground();
        DrawGroups();
    }
    m_surface->endPaint();
    // update() only schedules paintEvent, which shows the finished buffer.
    update();
}

bool ctlExplorerBar::DrawThemePart(const QString &classList, int part, int state, const ui::ThemeRect &rect,
                                   const ui::ThemeRect &clip)
{
    try {
        // Any exception from the surface counts as not drawn, so the caller falls back to plain
        // drawing.
        return m_surface->themePart(classList, part, state, rect, clip);
    } catch (...) {
        return false;
    }
}

void ctlExplorerBar::DrawBarBackground()
{
    const qint32 W = innerWidth();
    const qint32 H = innerHeight();
    const ui::ThemeRect r = pixelRect(0, 0, W, H);
    // State 1, with the same rectangle as the clip; without a theme the whole bar is filled white.
    if (!DrawThemePart(kThemeClass, kPartBarBackground, 1, r, r))
        m_surface->filledBox(0, 0, W, H, Qt::white);
}

void ctlExplorerBar::DrawDesignBanner()
{
    const QFont f = songtiFont(true, false);
    // The line pitch is the bold face's line spacing in whole twips: 12 px gives 180 twips.
    const qint32 pitch = roundTwips(QFontMetricsF(f, measureDevice()).lineSpacing() * kTwipsPerPixel);
    const QStringList lines{QStringLiteral("资源管理器栏 ctlExplorerBar"), QStringLiteral("设计时不显示分组，"),
                            QStringLiteral("运行时由窗体添加。")};
    qint32 y = 120;
    for (const QString &line : lines) {
        m_surface->text(120, y, line, f, Qt::black);
        y += pitch;
    }
}

void ctlExplorerBar::DrawGroups()
{
    // Layout starts 240 twips down. Each header and body moves y on through its reference
    // parameter, and 240 twips follow every group, even one of an unknown type that draws nothing.
    // With two collapsed groups, the headers span 240 to 615 and 855 to 1230.
    qint32 y = kFirstTop;
    for (qint16 i = 1; i <= GroupCount(); ++i) {
        const ExplorerBarItem &g = m_items[size_t(i)];
        switch (g.GroupType) {
        case kNormalGroup:
            DrawHeader(y, i, false);
            if (g.Expanded)
                DrawItemsBody(y, i, false);
            break;
        case kSpecialGroup:
            DrawHeader(y, i, true);
            if (g.Expanded)
                DrawItemsBody(y, i, true);
            break;
        case kDetailGroup:
            DrawHeader(y, i, false);
            if (g.Expanded)
                DrawDetailBody(y, i);
            break;
        default:
            break;
        }
        y += kGroupGap;
    }
}

void ctlExplorerBar::DrawHeader(qint32 &y, qint16 Index, bool special)
{
    const qint32 W = innerWidth();
    ExplorerBarItem &g = m_items[size_t(Index)];
    // The header sits 120 twips in from both sides and is 375 twips tall; the same values become
    // the group's hit rectangle.
    const ui::ThemeRect r = pixelRect(kHeaderLeft, y, W - kHeaderLeft, y + kHeaderHeight);
    g.Top = y;
    g.Left = kHeaderLeft;
    g.Width = W - 2 * kHeaderLeft;
    g.Height = kHeaderHeight;
    const bool themed = DrawThemePart(kThemeClass, special ? kPartSpecialHead : kPartNormalHead, 1, r, r);
    if (!themed)
        m_surface->filledBox(kHeaderLeft, y, W - kHeaderLeft, y + kHeaderHeight, special ? kSpecialBlue : buttonFace());
    DrawHeaderCaption(y, Index, themed, special);
    y += kHeaderHeight;
}

void ctlExplorerBar::DrawHeaderCaption(qint32 y, qint16 Index, bool themed, bool special)
{
    const ExplorerBarItem &g = m_items[size_t(Index)];
    QColor colour;
    // Themed captions use white on special groups and the title blue otherwise while in the normal
    // state; hot and pressed both use the hot blue. Unthemed captions ignore the state.
    if (themed)
        colour = g.State == kStateNormal ? (special ? QColor(Qt::white) : kThemedTitle) : kThemedHot;
    else
        colour = special ? QColor(Qt::white) : QColor(Qt::black);
    // With an icon, the caption moves right to 600 twips to leave room for it.
    const qint32 left = g.BigIcon.isNull() ? 300 : kCaptionLeft;
    m_surface->text(left, y + 90, g.Title, songtiFont(true, false), colour);
    // The 480-twip square icon starts 100 twips above the header, so it overhangs the header's top
    // edge.
    if (!g.BigIcon.isNull())
        m_surface->picture(g.BigIcon, kHeaderLeft, y - 100, 480, 480);
    DrawExpandButton(y, Index, special);
}

void ctlExplorerBar::DrawExpandButton(qint32 y, qint16 Index, bool special)
{
    const qint32 W = innerWidth();
    const ExplorerBarItem &g = m_items[size_t(Index)];
    ui::ThemeRect r;
    // A 24 by 24 pixel button whose left edge is 480 twips in from the right edge. Its theme state
    // is the group's own hover state, 1 to 3.
    r.left = twipsToPixels(W - 480);
    r.top = twipsToPixels(y + 20);
    r.right = r.left + 24;
    r.bottom = r.top + 24;
    const int part = special ? (g.Expanded ? kPartSpecialCollapse : kPartSpecialExpand)
                             : (g.Expanded ? kPartNormalCollapse : kPartNormalExpand);
    if (DrawThemePart(kThemeClass, part, g.State, r, r))
        return;
    // Without a theme, hot and pressed headers get a raised 16-pixel frame: highlight on the top
    // and left, shadow on the bottom and right.
    if (g.State > kStateNormal) {
        const qint32 x1 = W - 480;
        const qint32 y1 = y + 80;
        const qint32 x2 = x1 + 240;
        const qint32 y2 = y1 + 240;
        m_surface->line(x1, y1, x2, y1, highlight3d());
        m_surface->line(x1, y1, x1, y2, highlight3d());
        m_surface->line(x2, y2, x1, y2, buttonShadow());
        m_surface->line(x2, y2, x2, y1, buttonShadow());
    }
    // The chevron points down while the group is collapsed.
    DrawChevron(W - 540, y + 20, !g.Expanded, special ? QColor(Qt::white) : QColor(Qt::black));
}

void ctlExplorerBar::DrawChevron(qint32 left, qint32 top, bool down, const QColor &colour)
{
    struct Stroke {
        qint32 x1, y1, x2, y2;
    };
    // Offsets in twips from (left, top): two chevrons 60 twips apart, each arm drawn twice 15
    // twips (one pixel) apart so it looks two pixels thick.
    static constexpr Stroke kDown[8] = {{135, 120, 195, 180}, {150, 120, 195, 165}, {225, 120, 165, 180},
                                        {210, 120, 165, 165}, {135, 180, 195, 240}, {150, 180, 195, 225},
                                        {225, 180, 165, 240}, {210, 180, 165, 225}};
    static constexpr Stroke kUp[8] = {{135, 165, 195, 105}, {150, 165, 195, 120}, {225, 165, 165, 105},
                                      {210, 165, 165, 120}, {135, 225, 195, 165}, {150, 225, 195, 180},
                                      {225, 225, 165, 165}, {210, 225, 165, 180}};
    for (const Stroke &s : down ? kDown : kUp)
        m_surface->line(left + s.x1, top + s.y1, left + s.x2, top + s.y2, colour);
}

void ctlExplorerBar::DrawItemsBody(qint32 &y, qint16 Index, bool special)
{
    const qint32 W = innerWidth();
    ExplorerBarItem &g = m_items[size_t(Index)];
    const qint32 n = g.SubItemCount;
    // Body height is 100 twips plus 300 per sub-item: three sub-items give 1000, with rows at 100,
    // 400 and 700 below the body top.
    const qint32 h = kBodyPad + kRowPitch * n;
    const qint32 bodyTop = y;
    const ui::ThemeRect r = pixelRect(kHeaderLeft, bodyTop, W - kHeaderLeft, y + h);
    const bool themed = DrawThemePart(kThemeClass, special ? kPartSpecialBody : kPartNormalBody, 1, r, r);
    // A themed body gets the background picture stretched over it; an unthemed body gets only an
    // outline.
    if (themed) {
        if (!g.BackGround.isNull())
            m_surface->picture(g.BackGround, kHeaderLeft, bodyTop, W - 2 * kHeaderLeft, h);
    } else {
        m_surface->box(kHeaderLeft, bodyTop, W - kHeaderLeft, y + h, special ? kSpecialBlue : buttonFace());
    }
    // y moves past the body before the rows are placed, because the rows are measured from
    // bodyTop.
    y += h;
    for (qint32 j = 1; j <= n; ++j) {
        ExplorerBarSubItem &s = g.SubItems[size_t(j)];
        const qint32 rowTop = bodyTop + kBodyPad + kRowPitch * (j - 1);
        if (!s.SmallIcon.isNull())
            m_surface->picture(s.SmallIcon, kSubItemLeft, rowTop, kSubItemHeight, kSubItemHeight);
        const bool hot = s.State == kStateHot;
        const QFont f = songtiFont(false, hot);
        const QColor colour = themed ? (hot ? kThemedHot : kThemedTitle) : QColor(Qt::black);
        s.Top = rowTop;
        s.Left = kSubItemLeft;
        s.Height = kSubItemHeight;
        // A themed row is hot across the whole bar; an unthemed row is hot from 240 twips to the
        // end of its caption. The extra 360 twips are the gap between the row's left at 240 and
        // the caption at 600: a 1200-twip caption gives a width of 1560.
        if (themed) {
            s.Width = W - 2 * kSubItemLeft;
        } else {
            // Captions repeat from paint to paint: each is measured once per face.
            QHash<QString, double> &known = m_widths[hot];
            // The hot caption is underlined, so the two faces keep separate caches, chosen by
            // m_widths[hot].
            auto found = known.constFind(s.Caption);
            if (found == known.constEnd())
                found = known.insert(s.Caption, textWidth(s.Caption, f));
            s.Width = roundTwips(*found + 360);
        }
        m_surface->text(kCaptionLeft, rowTop, s.Caption, f, colour);
    }
}

void ctlExplorerBar::DrawDetailBody(qint32 &y, qint16 Index)
{
    const qint32 W = innerWidth();
    const ExplorerBarItem &g = m_items[size_t(Index)];
    const QFont plain = songtiFont(false, false);
    const QString text = WrapText(g.Details, W - 2 * kSubItemLeft);
    // Body height is the wrapped text's height plus 440 twips, and with a picture also its side
    // plus 120.
    qint32 h = roundTwips(textHeight(text, plain) + 440);
    // The picture's side is the width less 1920 twips, and it is drawn at 960, so it stays
    // centred: a 3000-twip bar gives a 1080 square from 960 to 2040. At 1920 twips wide or less
    // the picture is left out.
    const qint32 s = outerWidth() - 1920;
    if (s > 0 && !g.DetailPicture.isNull())
        h += s + 120;
    const qint32 bodyTop = y;
    const ui::ThemeRect r = pixelRect(kHeaderLeft, bodyTop, W - kHeaderLeft, y + h);
    // Detail bodies always use the normal body part.
    if (!DrawThemePart(kThemeClass, kPartNormalBody, 1, r, r))
        m_surface->box(kHeaderLeft, bodyTop, W - kHeaderLeft, y + h, buttonFace());
    else if (!g.BackGround.isNull())
        m_surface->picture(g.BackGround, kHeaderLeft, bodyTop, W - 2 * kHeaderLeft, h);
    y += h;
    qint32 t = bodyTop + kBodyPad;
    if (!g.DetailPicture.isNull() && s > 0) {
        m_surface->picture(g.DetailPicture, 960, t, s, s);
        t += s + 120;
    }
    // The text starts 240 twips below the title.
    const ui::ThemeRect textRect = pixelRect(kSubItemLeft, t + 240, W, h + t);
    m_surface->text(kSubItemLeft, t, g.DetailTitle, songtiFont(true, false), Qt::black);
    // The text stays Unicode; it breaks only at its own line breaks.
    m_surface->textInRect(textRect, text, plain, Qt::black);
}

// ---------------------------------------------------------------------------
// Window notifications

void ctlExplorerBar::paintEvent(QPaintEvent *)
{
    // Shows the buffer only; repainting here would schedule paints without end.
    QPainter p(this);
    p.drawImage(0, 0, m_buffer.image());
}

// A new size, or showing the widget, repaints the buffer at the widget's current size.
void ctlExplorerBar::resizeEvent(QResizeEvent *) { Redraw(); }

void ctlExplorerBar::showEvent(QShowEvent *) { Redraw(); }

void ctlExplorerBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The faces are rebuilt before the redraw so that it measures with the new font; a palette
    // change only redraws.
    if (event->type() == QEvent::FontChange)
        refreshFonts();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        Redraw();
}

void ctlExplorerBar::mousePressEvent(QMouseEvent *event)
{
    // A press or release reports the one button that changed; a move reports all the buttons held.
    mouseDownAt(buttonCode(event->button()), shiftCode(event->modifiers()), twipsOf(event->position().x()),
                twipsOf(event->position().y()));
}

void ctlExplorerBar::mouseMoveEvent(QMouseEvent *event)
{
    mouseMoveAt(buttonCode(event->buttons()), shiftCode(event->modifiers()), twipsOf(event->position().x()),
                twipsOf(event->position().y()));
}

void ctlExplorerBar::mouseReleaseEvent(QMouseEvent *event)
{
    mouseUpAt(buttonCode(event->button()), shiftCode(event->modifiers()), twipsOf(event->position().x()),
              twipsOf(event->position().y()));
}

// ---------------------------------------------------------------------------
// Mouse handling

QCursor ctlExplorerBar::handCursor()
{
    // Drawn once into a 32 by 32 pixmap and shared by every bar.
    static const QCursor cursor = [] {
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, true);
        // A pointing hand whose index fingertip is the hot spot (11, 5).
        QPainterPath hand;
        hand.moveTo(9, 6);
        hand.quadTo(11, 3, 13, 6);
        hand.lineTo(13, 13);
        hand.quadTo(15, 11, 17, 13);
        hand.quadTo(19, 12, 21, 14);
        hand.quadTo(23, 13, 25, 15);
        hand.lineTo(25, 22);
        hand.quadTo(24, 27, 21, 29);
        hand.lineTo(12, 29);
        hand.quadTo(9, 26, 5, 20);
        hand.quadTo(4, 17, 7, 17);
        hand.lineTo(9, 19);
        hand.closeSubpath();
        p.setPen(QPen(Qt::black, 1.2));
        p.setBrush(Qt::white);
        p.drawPath(hand);
        p.drawLine(QPointF(13, 13), QPointF(13, 18));
        p.drawLine(QPointF(17, 13), QPointF(17, 18));
        p.drawLine(QPointF(21, 14), QPointF(21, 18));
        p.end();
        return QCursor(pm, 11, 5);
    }();
    return cursor;
}

void ctlExplorerBar::setHandPointer(bool hand)
{
    // The cursor is set only when changing to the hand, so repeated moves over a header do not
    // reset it; leaving always unsets it.
    if (hand) {
        if (!m_handPointer)
            setCursor(handCursor());
        m_handPointer = true;
    } else {
        unsetCursor();
        m_handPointer = false;
    }
}

// When set, replaces QApplication::widgetAt in tmrMouse_Timer.
void ctlExplorerBar::setPointerProbe(std::function<QWidget *()> probe) { m_pointerProbe = std::move(probe); }

void ctlExplorerBar::moveSteps(qint16 Button, qint16 Shift, float X, float Y)
{
    // MouseMove goes out first, with the position rounded to whole twips.
    emit MouseMove(Button, Shift, roundTwips(X), roundTwips(Y));
    bool over = false;
    bool changed = false;
    try {
        // The counts are read afresh on every round: nothing in here raises
        // an event, but the handler of MouseMove above may have changed them.
        for (qint16 i = 1; i <= GroupCount(); ++i) {
            ExplorerBarItem &g = m_items[size_t(i)];
            if (inRect(g.Left, g.Top, g.Width, g.Height, X, Y)) {
                qint16 next = g.State;
                // Over a header, no button makes it hot and the left button alone makes it
                // pressed; any other combination keeps its state. Leaving a header resets it to
                // normal.
                if (Button == 0)
                    next = kStateHot;
                else if (Button == 1)
                    next = kStatePressed;
                if (next != g.State) {
                    g.State = next;
                    changed = true;
                }
                // The timer runs while anything is hovered, so leaving the control is noticed even
                // without another move event.
                if (!m_tmrMouse->isActive())
                    m_tmrMouse->start();
                setHandPointer(true);
                over = true;
            } else if (g.State != kStateNormal) {
                g.State = kStateNormal;
                changed = true;
            }
            // Sub-items of collapsed groups and of detail groups are not tested.
            if (g.GroupType == kDetailGroup || !g.Expanded)
                continue;
            for (qint16 j = 1; j <= g.SubItemCount; ++j) {
                ExplorerBarSubItem &s = g.SubItems[size_t(j)];
                if (inRect(s.Left, s.Top, s.Width, s.Height, X, Y)) {
                    if (s.State != kStateHot) {
                        s.State = kStateHot;
                        changed = true;
                    }
                    if (!m_tmrMouse->isActive())
                        m_tmrMouse->start();
                    setHandPointer(true);
                    over = true;
                } else if (s.State != kStateNormal) {
                    s.State = kStateNormal;
                    changed = true;
                }
            }
        }
    } catch (...) {
    }
    try {
        // The hand is dropped only when nothing was hit, and the bar repaints only when a state
        // changed, so plain moves over empty space cost no paint.
        if (!over)
            setHandPointer(false);
        if (changed)
            Redraw();
    } catch (...) {
    }
}

void ctlExplorerBar::mouseMoveAt(qint16 Button, qint16 Shift, float X, float Y) { moveSteps(Button, Shift, X, Y); }

// MouseDown goes out first; the hover pass that follows marks a header under a left press as
// pressed.
void ctlExplorerBar::mouseDownAt(qint16 Button, qint16 Shift, float X, float Y)
{
    emit MouseDown(Button, Shift, roundTwips(X), roundTwips(Y));
    moveSteps(Button, Shift, X, Y);
}

void ctlExplorerBar::mouseUpAt(qint16 Button, qint16 Shift, float X, float Y)
{
    // Taken before any signal, so a Cls made in a handler shows up as a changed m_generation.
    const quint64 generation = m_generation;
    emit MouseUp(Button, Shift, roundTwips(X), roundTwips(Y));
    // A handler may clear the bar (Cls) or a group's sub-items while this loop
    // still has groups to test. After every event the counts are read again;
    // once the bar was cleared the loop stops, whatever was added since.
    const auto cleared = [&] { return m_generation != generation; };
    for (qint16 i = 1; !cleared() && i <= GroupCount(); ++i) {
        // Each group tested goes back to the normal state; the final Redraw shows it.
        m_items[size_t(i)].State = kStateNormal;
        const ExplorerBarItem &g = m_items[size_t(i)];
        if (inRect(g.Left, g.Top, g.Width, g.Height, X, Y)) {
            // Only the left button toggles. Expand or Collapse follows the new state, then
            // HeaderClick if the bar was not cleared and the index still exists, then a hover pass
            // with no button. Any header hit ends the loop, whatever the button.
            if (Button == 1) {
                const bool expanded = !g.Expanded;
                m_items[size_t(i)].Expanded = expanded;
                if (expanded)
                    emit Expand(i);
                else
                    emit Collapse(i);
                if (!cleared() && i <= GroupCount())
                    emit HeaderClick(i);
                if (!cleared())
                    moveSteps(0, 0, X, Y);
            }
            break;
        }
        if (g.GroupType == kDetailGroup || !g.Expanded)
            continue;
        // The count is read from m_items on every round, since a handler may have cleared this
        // group's sub-items.
        for (qint16 j = 1; j <= m_items[size_t(i)].SubItemCount; ++j) {
            const ExplorerBarSubItem &s = m_items[size_t(i)].SubItems[size_t(j)];
            if (!inRect(s.Left, s.Top, s.Width, s.Height, X, Y))
                continue;
            if (Button == 1) {
                emit SubItemClick(i, j);
                if (!cleared())
                    moveSteps(0, 0, X, Y);
            }
            // Ends the search through this group's sub-items; the loop goes on to the next group.
            break;
        }
    }
    // Always repaints, whether or not anything was clicked.
    Redraw();
}

void ctlExplorerBar::tmrMouse_Timer()
{
    // Runs every 10 ms while the timer is active; as long as the pointer is over the bar, nothing
    // happens.
    QWidget *under = m_pointerProbe ? m_pointerProbe() : QApplication::widgetAt(QCursor::pos());
    if (under == this)
        return;
    // x = -1 lies left of every hit rectangle, whose left edges are 0, 120 or 240 twips. This pass
    // therefore clears every hover state and the hand, and also emits MouseMove with -1, -1.
    moveSteps(0, 0, -1, -1);
    m_tmrMouse->stop();
}
