/*
 * Turns the explorer bar's twip-based drawing calls into pixels on a back-buffer image, and can
 * record the same calls for inspection. BufferSurface holds a QPainter only between beginPaint and
 * endPaint, so any drawing call made outside that pair does nothing. The image survives between
 * paints and is reallocated only when the pixel size changes. RecordingSurface wraps another
 * surface: it stores each call as a SurfaceOp and then forwards it, and beginPaint empties the
 * list so it holds one paint. Coordinates are converted with twipsToPixels at 15 twips per pixel.
 */
#include "explorerbar/ExplorerBarSurface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

// std::nearbyint follows the current rounding mode, which is round-to-nearest-even by default:
// 22.5 twips is 1.5 px and gives 2, and 37.5 twips is 2.5 px and also gives 2.
int twipsToPixels(double twips) { return int(std::nearbyint(twips / kTwipsPerPixel)); }

qint32 roundTwips(double twips) { return qint32(std::nearbyint(twips)); }

const QPaintDevice *measureDevice()
{
    // Built on the first call and kept for the program's life, so every measurement uses the same
    // device.
    static const QImage device(1, 1, QImage::Format_RGB32);
    return &device;
}

QStringList splitTextLines(const QString &text)
{
    // CR LF comes first in the alternation, so "a\r\nb" gives two lines rather than "a", "" and
    // "b".
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}

namespace {

QPoint pixelPoint(qint32 x, qint32 y) { return QPoint(twipsToPixels(x), twipsToPixels(y)); }

QRect pixelBox(qint32 x1, qint32 y1, qint32 x2, qint32 y2)
{
    // normalized() lets callers pass the corners in either order; QRect's two-point constructor
    // includes both corner pixels.
    return QRect(pixelPoint(x1, y1), pixelPoint(x2, y2)).normalized();
}

} // namespace

// ---------------------------------------------------------------------------

BufferSurface::BufferSurface(const QWidget *owner) : m_owner(owner) {}

BufferSurface::~BufferSurface() { delete m_painter; }

void BufferSurface::beginPaint(const QSize &pixels)
{
    // A zero or negative size becomes 1 pixel, so neither the image nor the painter is ever null.
    const QSize size(qMax(1, pixels.width()), qMax(1, pixels.height()));
    // Reallocating only on a size change keeps the previous content, so areas this paint does not
    // cover still show the last one; a new image starts white.
    if (m_image.size() != size) {
        m_image = QImage(size, QImage::Format_RGB32);
        m_image.fill(Qt::white);
    }
    // A painter left over from an unfinished paint is dropped before the new one opens on the
    // image.
    delete m_painter;
    m_painter = new QPainter(&m_image);
}

void BufferSurface::endPaint()
{
    // Deleting the painter ends painting on the image so paintEvent can draw it; later drawing
    // calls are ignored until the next beginPaint.
    delete m_painter;
    m_painter = nullptr;
}

void BufferSurface::clear(const QColor &colour)
{
    if (m_painter)
        m_painter->fillRect(m_image.rect(), colour);
}

void BufferSurface::line(qint32 x1, qint32 y1, qint32 x2, qint32 y2, const QColor &colour)
{
    // A line whose two ends both fall below the image is skipped before any pen is set.
    if (!m_painter || qMin(twipsToPixels(y1), twipsToPixels(y2)) > m_image.height())
        return;
    m_painter->setPen(QPen(colour, 0));
    m_painter->drawLine(pixelPoint(x1, y1), pixelPoint(x2, y2));
}

void BufferSurface::box(qint32 x1, qint32 y1, qint32 x2, qint32 y2, const QColor &colour)
{
    if (!m_painter)
        return;
    const QRect r = pixelBox(x1, y1, x2, y2);
    m_painter->setPen(QPen(colour, 0));
    m_painter->setBrush(Qt::NoBrush);
    // The outline covers the corner pixels of both points.
    m_painter->drawRect(r.adjusted(0, 0, -1, -1));
}

void BufferSurface::filledBox(qint32 x1, qint32 y1, qint32 x2, qint32 y2, const QColor &colour)
{
    if (m_painter)
        m_painter->fillRect(pixelBox(x1, y1, x2, y2), colour);
}

void BufferSurface::text(qint32 x, qint32 y, const QString &text, const QFont &font, const QColor &colour)
{
    if (!m_painter || text.isEmpty())
        return;
    // A line that starts below the image, or right of it, leaves no mark.
    const int left = twipsToPixels(x);
    const int top = twipsToPixels(y);
    if (top >= m_image.height() || left >= m_image.width())
        return;
    m_painter->setFont(font);
    m_painter->setPen(colour);
    const qreal ascent = m_painter->fontMetrics().ascent();
    // A line whose top lies more than four ascents above the image is also skipped; (x, y) is the
    // top-left corner, so the baseline sits one ascent lower.
    if (top + 4 * ascent < 0)
        return;
    m_painter->drawText(QPointF(left, top + ascent), text);
}

void BufferSurface::picture(const QPixmap &picture, qint32 x, qint32 y, qint32 width, qint32 height)
{
    if (!m_painter || picture.isNull())
        return;
    // Each corner is rounded on its own and the bottom-right is made inclusive: x 120, y 0, 480 by
    // 480 twips gives pixels (8, 0) to (39, 31), a 32 by 32 target.
    const QRect target(pixelPoint(x, y), pixelPoint(x + width, y + height) - QPoint(1, 1));
    // A target that is empty or lies wholly off the image draws nothing.
    if (target.width() <= 0 || target.height() <= 0 || !target.intersects(m_image.rect()))
        return;
    // Stretched colour on colour, as the old picture painting did.
    m_painter->drawPixmap(target, picture);
}

void BufferSurface::textInRect(const ui::ThemeRect &rect, const QString &text, const QFont &font,
                               const QColor &colour)
{
    // The rectangle is in pixels and exclusive on the right and bottom; an empty one draws
    // nothing.
    if (!m_painter || text.isEmpty() || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    m_painter->save();
    m_painter->setClipRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
    m_painter->setFont(font);
    m_painter->setPen(colour);
    const QFontMetricsF fm(font, &m_image);
    qreal top = rect.top;
    // Each line's baseline sits one ascent below its top, and lines advance by the font's line
    // spacing; the loop stops at the first line whose top reaches the bottom, and the clip cuts
    // off a last line that is only partly shown.
    for (const QString &line : splitTextLines(text)) {
        if (top >= rect.bottom)
            break;
        m_painter->drawText(QPointF(rect.left, top + fm.ascent()), line);
        top += fm.lineSpacing();
    }
    m_painter->restore();
}

bool BufferSurface::themePart(const QString &classList, int part, int state, const ui::ThemeRect &rect,
                              const ui::ThemeRect &clip)
{
    // The theme is opened and closed around each single part, so no theme handle is kept between
    // calls; any result other than kThemeOk counts as not drawn, and the caller then paints its
    // fallback.
    ui::ThemeData *theme = ui::openThemeData(m_owner, classList);
    if (!theme)
        return false;
    const int code = ui::drawThemeBackground(theme, m_painter, part, state, rect, clip);
    ui::closeThemeData(theme);
    return code == ui::kThemeOk;
}

// ---------------------------------------------------------------------------

QList<SurfaceOp> RecordingSurface::ops(SurfaceOp::Kind kind) const
{
    // Keeps the matching operations in the order they were recorded.
    QList<SurfaceOp> out;
    for (const SurfaceOp &op : m_ops)
        if (op.kind == kind)
            out.append(op);
    return out;
}

SurfaceOp RecordingSurface::shape(SurfaceOp::Kind kind, qint32 x1, qint32 y1, qint32 x2, qint32 y2,
                                  const QColor &colour)
{
    SurfaceOp op;
    op.kind = kind;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.colour = colour;
    return op;
}

void RecordingSurface::beginPaint(const QSize &pixels)
{
    // Counts the paint and drops the previous paint's operations before the next surface starts.
    ++m_paints;
    m_ops.clear();
    if (m_next)
        m_next->beginPaint(pixels);
}

void RecordingSurface::endPaint()
{
    if (m_next)
        m_next->endPaint();
}

void RecordingSurface::clear(const QColor &colour)
{
    m_ops.append(shape(SurfaceOp::Clear, 0, 0, 0, 0, colour));
    if (m_next)
        m_next->clear(colour);
}

void RecordingSurface::line(qint32 x1, qint32 y1, qint32 x2, qint32 y2, const QColor &colour)
{
    m_ops.append(shape(SurfaceOp::Line, x1, y1, x2, y2, colour));
    if (m_next)
        m_next->line(x1, y1, x2, y2, colour);
}

void RecordingSurface::box(qint32 x1, qint32 y1, qint32 x2, qint32 y2, const QColor &colour)
{
    m_ops.append(shape(SurfaceOp::Box, x1, y1, x2, y2, colour));
    if (m_next)
        m_next->box(x1, y1, x2, y2, colour);
}

void RecordingSurface::filledBox(qint32 x1, qint32 y1, qint32 x2, qint32 y2, const QColor &colour)
{
    m_ops.append(shape(SurfaceOp::FilledBox, x1, y1, x2, y2, colour));
    if (m_next)
        m_next->filledBox(x1, y1, x2, y2, colour);
}

void RecordingSurface::text(qint32 x, qint32 y, const QString &text, const QFont &font, const QColor &colour)
{
    SurfaceOp op = shape(SurfaceOp::Text, x, y, 0, 0, colour);
    op.text = text;
    op.font = font;
    m_ops.append(op);
    if (m_next)
        m_next->text(x, y, text, font, colour);
}

void RecordingSurface::picture(const QPixmap &picture, qint32 x, qint32 y, qint32 width, qint32 height)
{
    SurfaceOp op = shape(SurfaceOp::Picture, x, y, width, height, QColor());
    // Only the picture's cache key is kept, which is enough to tell which pixmap was drawn.
    op.pictureKey = picture.cacheKey();
    m_ops.append(op);
    if (m_next)
        m_next->picture(picture, x, y, width, height);
}

void RecordingSurface::textInRect(const ui::ThemeRect &rect, const QString &text, const QFont &font,
                                  const QColor &colour)
{
    SurfaceOp op = shape(SurfaceOp::TextInRect, 0, 0, 0, 0, colour);
    op.rect = rect;
    op.text = text;
    op.font = font;
    m_ops.append(op);
    if (m_next)
        m_next->textInRect(rect, text, font, colour);
}

bool RecordingSurface::themePart(const QString &classList, int part, int state, const ui::ThemeRect &rect,
                                 const ui::ThemeRect &clip)
{
    // The call goes to the next surface first so that the record can hold its result; with no next
    // surface every theme part reports false, and the control then uses its fallback drawing.
    const bool drawn = m_next && m_next->themePart(classList, part, state, rect, clip);
    SurfaceOp op;
    op.kind = SurfaceOp::Theme;
    op.themeClass = classList;
    op.part = part;
    op.state = state;
    op.rect = rect;
    op.clip = clip;
    op.drawn = drawn;
    m_ops.append(op);
    return drawn;
}
