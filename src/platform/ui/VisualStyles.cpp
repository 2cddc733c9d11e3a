/*
 * Draws the program's own theme for the "ExplorerBar" class with QPainter shapes in place of a
 * system theme. openThemeData checks the per-user switch and the class list, then returns a new
 * heap handle and counts it. drawThemeBackground checks its arguments, sets the clip and passes
 * the part to drawExplorerBarPart, which paints gradients, bodies, or cached button bitmaps.
 * closeThemeData lowers the count and deletes the handle. The switch is read once from settings
 * into g_enabled and kept until it is set or reloaded.
 */
#include "platform/ui/VisualStyles.h"

#include "platform/settings/Settings.h"

#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <optional>

namespace ui {

namespace {

// Reading and writing the switch both go through this application, section and key.
const QString kSettingsApplication = QStringLiteral("yanlan");
const QString kSettingsSection = QStringLiteral("Options");
const QString kSettingsKey = QStringLiteral("Visual Styles");

// Empty until the setting is first read or set. The handle count rises with each handle
// openThemeData returns and falls with each closeThemeData on a non-null handle.
std::optional<bool> g_enabled;
int g_openHandles = 0;

// The classes the shipped theme defines.
enum class ThemeClass { ExplorerBar };

// Part numbers of the "ExplorerBar" class.
enum ExplorerBarPart {
    // knownPart accepts 1 and 5 through 12 only, so 2 to 4 give kThemeInvalidArgument.
    HeaderBackground = 1,
    NormalGroupBackground = 5,
    NormalGroupCollapse = 6,
    NormalGroupExpand = 7,
    NormalGroupHead = 8,
    SpecialGroupBackground = 9,
    SpecialGroupCollapse = 10,
    SpecialGroupExpand = 11,
    SpecialGroupHead = 12,
};

// Button states: normal, hot, pressed.
constexpr int kStateNormal = 1;
// drawThemeBackground draws a state of 0 as kStateNormal.
constexpr int kStateHot = 2;
constexpr int kStatePressed = 3;

// Right and bottom are exclusive, so left 10 and right 30 give a width of 20; an inverted
// rectangle gives a negative width, which drawThemeBackground skips.
QRectF toRectF(const ThemeRect &r) { return QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// For a 20 by 20 circle: half is 3.4, rise is 2.4, the two offsets are -3.36 and 1.44, and the pen
// is 20/12 ≈ 1.67 wide (never under 1). With up, each tip lies rise above its arms.
void drawChevrons(QPainter *p, const QRectF &r, bool up, const QColor &colour)
{
    // Two stacked chevrons centred in the button.
    const qreal cx = r.center().x();
    const qreal cy = r.center().y();
    const qreal half = r.width() * 0.17;
    const qreal rise = r.height() * 0.12;
    QPen pen(colour, qMax<qreal>(1.0, r.width() / 12.0));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    for (qreal offset : {-rise * 1.4, rise * 0.6}) {
        const qreal tipY = cy + offset + (up ? -rise / 2 : rise / 2);
        const qreal armY = cy + offset + (up ? rise / 2 : -rise / 2);
        QPainterPath path;
        path.moveTo(cx - half, armY);
        path.lineTo(cx, tipY);
        path.lineTo(cx + half, armY);
        p->drawPath(path);
    }
}

// The circle is inset 1.5 pixels so its 1-pixel border stays inside the bitmap. The gradient's
// light spot sits toward the upper left and is 8% lighter, except when pressed, where lighter(100)
// keeps the fill unchanged.
void drawButton(QPainter *p, const QRectF &r, bool special, bool collapse, int state)
{
    p->setRenderHint(QPainter::Antialiasing, true);
    QColor fill;
    QColor border;
    QColor glyph;
    if (!special) {
        fill = state == kStatePressed ? QColor(198, 211, 247) : (state == kStateHot ? QColor(240, 245, 255) : Qt::white);
        border = state == kStateNormal ? QColor(170, 186, 230) : QColor(66, 142, 255);
        glyph = state == kStateNormal ? QColor(33, 93, 198) : QColor(66, 142, 255);
    } else {
        fill = state == kStatePressed ? QColor(0, 46, 130) : (state == kStateHot ? QColor(30, 90, 200) : QColor(0, 73, 181));
        border = state == kStateNormal ? QColor(190, 205, 245) : Qt::white;
        glyph = state == kStateNormal ? QColor(230, 236, 252) : QColor(255, 255, 255);
    }
    const QRectF circle = r.adjusted(1.5, 1.5, -1.5, -1.5);
    p->setPen(QPen(border, 1.0));
    QRadialGradient g(circle.center() - QPointF(circle.width() / 5, circle.height() / 5), circle.width());
    g.setColorAt(0.0, fill.lighter(state == kStatePressed ? 100 : 108));
    g.setColorAt(1.0, fill);
    p->setBrush(g);
    p->drawEllipse(circle);
    drawChevrons(p, circle, collapse, glyph);
}

// The round buttons are small bitmaps, drawn once per part, state and size.
QImage buttonImage(int part, int state, const QSize &size)
{
    // The cache lives for the whole process. The key packs the part from bit 48, the state in bits
    // 40 to 47, the width's low 20 bits in bits 20 to 39, and the height's in bits 0 to 19.
    static QHash<quint64, QImage> cache;
    const quint64 key = (quint64(part) << 48) | (quint64(state) << 40) | (quint64(size.width() & 0xFFFFF) << 20)
                        | quint64(size.height() & 0xFFFFF);
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // For example, SpecialGroupExpand gives special true and collapse false, so the chevrons point
    // down.
    const bool special = part == SpecialGroupCollapse || part == SpecialGroupExpand;
    const bool collapse = part == NormalGroupCollapse || part == SpecialGroupCollapse;
    drawButton(&p, QRectF(QPointF(0, 0), QSizeF(size)), special, collapse, state);
    p.end();
    return *cache.insert(key, img);
}

void drawHead(QPainter *p, const QRectF &r, const QColor &from, const QColor &to)
{
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0.0, from);
    g.setColorAt(1.0, to);
    // The radius is at most 4 and at most half the shorter side, so a 6-pixel-high head gets 3.
    // Only the top corners are rounded.
    const qreal radius = qMin<qreal>(4.0, qMin(r.width(), r.height()) / 2);
    p->setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + radius);
    path.quadTo(r.left(), r.top(), r.left() + radius, r.top());
    path.lineTo(r.right() - radius, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + radius);
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    p->setPen(Qt::NoPen);
    p->fillPath(path, g);
}

void drawBody(QPainter *p, const QRectF &r, const QColor &fill)
{
    p->fillRect(r, fill);
    p->setPen(QPen(Qt::white, 1.0));
    p->setBrush(Qt::NoBrush);
    // The half-pixel inset puts the white 1-pixel line on pixel centres at the left, right and
    // bottom; the top edge is not inset.
    p->drawRect(r.adjusted(0.5, 0, -0.5, -0.5));
}

int drawExplorerBarPart(QPainter *p, int part, const QRectF &r, int state)
{
    switch (part) {
    case HeaderBackground: {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0.0, QColor(123, 162, 231));
        g.setColorAt(1.0, QColor(99, 117, 214));
        p->fillRect(r, g);
        return kThemeOk;
    }
    case NormalGroupBackground:
        drawBody(p, r, QColor(214, 223, 247));
        return kThemeOk;
    case SpecialGroupBackground:
        drawBody(p, r, QColor(239, 243, 255));
        return kThemeOk;
    case NormalGroupHead:
        drawHead(p, r, Qt::white, QColor(199, 211, 247));
        return kThemeOk;
    case SpecialGroupHead:
        drawHead(p, r, QColor(0, 73, 181), QColor(41, 93, 206));
        return kThemeOk;
    case NormalGroupCollapse:
    case NormalGroupExpand:
    case SpecialGroupCollapse:
    case SpecialGroupExpand:
        // The bitmap is made at the rectangle's rounded size and drawn unscaled at its top-left
        // corner.
        p->drawImage(r.topLeft(), buttonImage(part, state, r.size().toSize()));
        return kThemeOk;
    default:
        return kThemeInvalidArgument;
    }
}

bool knownPart(int part)
{
    return part == HeaderBackground || (part >= NormalGroupBackground && part <= SpecialGroupHead);
}

} // namespace

class ThemeData {
public:
    explicit ThemeData(ThemeClass c) : themeClass(c) {}
    ThemeClass themeClass;
};

// The widget is not used. Entries are trimmed and compared without case, so " explorerbar ;Other"
// opens. Only a returned handle is counted.
ThemeData *openThemeData(const QWidget *, const QString &classList)
{
    if (!visualStylesEnabled())
        return nullptr;
    const QStringList classes = classList.split(QLatin1Char(';'));
    for (const QString &c : classes) {
        if (c.trimmed().compare(QLatin1String("ExplorerBar"), Qt::CaseInsensitive) == 0) {
            ++g_openHandles;
            return new ThemeData(ThemeClass::ExplorerBar);
        }
    }
    return nullptr;
}

int drawThemeBackground(ThemeData *theme, QPainter *painter, int part, int state, const ThemeRect &rect,
                        const ThemeRect &clip)
{
    // An inactive painter is rejected along with a null handle or painter.
    if (!theme || !painter || !painter->isActive())
        return kThemeInvalidArgument;
    if (!knownPart(part) || state < 0 || state > kStatePressed)
        return kThemeInvalidArgument;
    const int drawState = state == 0 ? kStateNormal : state;
    const QRectF r = toRectF(rect);
    if (r.width() <= 0 || r.height() <= 0)
        return kThemeOk; // nothing to cover
    // A rectangle wholly off the painter's device still returns kThemeOk, as an empty one does.
    if (QPaintDevice *device = painter->device()) {
        if (!r.intersects(QRectF(0, 0, device->width(), device->height())))
            return kThemeOk; // wholly outside the surface: nothing would show
    }
    painter->save();
    // A clip that holds the whole rectangle changes nothing; skipping it
    // spares the painter a clip region the height of the surface.
    const QRect clipRect = QRect(QPoint(clip.left, clip.top), QPoint(clip.right - 1, clip.bottom - 1)).normalized();
    const QRect drawRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
    if (!clipRect.contains(drawRect))
        painter->setClipRect(clipRect, Qt::IntersectClip);
    const int result = drawExplorerBarPart(painter, part, r, drawState);
    // Restoring undoes the clip and the pens, brushes and antialiasing that the part drawing set.
    painter->restore();
    return result;
}

void closeThemeData(ThemeData *theme)
{
    if (!theme)
        return;
    --g_openHandles;
    delete theme;
}

bool visualStylesEnabled()
{
    if (!g_enabled) {
        // A missing setting defaults to "1". Only "0", after trimming, switches styles off, so " 0
        // " is off and "false" stays on.
        const QString v = settings::getSetting(kSettingsApplication, kSettingsSection, kSettingsKey, QStringLiteral("1"))
                              .trimmed();
        g_enabled = v != QLatin1String("0");
    }
    return *g_enabled;
}

bool setVisualStylesEnabled(bool enabled)
{
    // The in-memory value is set before the write, so it holds for this run even when saveSetting
    // fails.
    g_enabled = enabled;
    return settings::saveSetting(kSettingsApplication, kSettingsSection, kSettingsKey,
                                 enabled ? QStringLiteral("1") : QStringLiteral("0"));
}

void setVisualStylesForThisRun(bool enabled) { g_enabled = enabled; }

// The next visualStylesEnabled call reads the setting again.
void reloadVisualStylesSetting() { g_enabled.reset(); }

int openThemeHandles() { return g_openHandles; }

} // namespace ui
