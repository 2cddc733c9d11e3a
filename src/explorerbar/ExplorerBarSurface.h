#pragma once
// The surface the explorer bar paints on: five drawing operations in twips
// (line, box, filled box, text, picture), the detail text drawn into a pixel
// rectangle, and the theme's part drawing. The control paints into its back
// buffer through BufferSurface; a RecordingSurface in front of it keeps every
// operation with its coordinates, colour and font, and still paints.

#include "platform/ui/VisualStyles.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>

class QPainter;
class QWidget;

// Twips per pixel, both ways (96 dots per inch).
constexpr int kTwipsPerPixel = 15;

// A twip value in pixels, rounded to the nearest whole pixel, halves to even.
int twipsToPixels(double twips);
// A value rounded to whole twips, halves to even.
qint32 roundTwips(double twips);

class ExplorerBarSurface {
public:
    virtual ~ExplorerBarSurface() = default;
    // One paint of the whole control, of the given pixel size.
    virtual void beginPaint(const QSize &pixels) = 0;
    virtual void endPaint() = 0;
    // Fills the whole surface.
    virtual void clear(const QColor &colour) = 0;
    // A solid line one pixel wide from the first point to the second.
    virtual void line(qint32 x1, qint32 y1, qint32 x2, qint32 y2, const QColor &colour) = 0;
    // The outline of the rectangle with the two points as opposite corners.
    virtual void box(qint32 x1, qint32 y1, qint32 x2, qint32 y2, const QColor &colour) = 0;
    // That rectangle filled.
    virtual void filledBox(qint32 x1, qint32 y1, qint32 x2, qint32 y2, const QColor &colour) = 0;
    // One line of text with its top-left corner at (x, y).
    virtual void text(qint32 x, qint32 y, const QString &text, const QFont &font, const QColor &colour) = 0;
    // A picture stretched into the rectangle at (x, y), width by height.
    virtual void picture(const QPixmap &picture, qint32 x, qint32 y, qint32 width, qint32 height) = 0;
    // Text aligned top-left in a pixel rectangle, broken only at its own line
    // breaks, clipped to the rectangle.
    virtual void textInRect(const ui::ThemeRect &rect, const QString &text, const QFont &font,
                            const QColor &colour) = 0;
    // Opens the theme for the class list, draws the part's background in
    // the state, closes the theme. True when the theme drew it.
    virtual bool themePart(const QString &classList, int part, int state, const ui::ThemeRect &rect,
                           const ui::ThemeRect &clip) = 0;
};

// Paints into an image kept between paints: the control's back buffer.
class BufferSurface : public ExplorerBarSurface {
public:
    explicit BufferSurface(const QWidget *owner);
    ~BufferSurface() override;

    const QImage &image() const { return m_image; }

    void beginPaint(const QSize &pixels) override;
    void endPaint() override;
    void clear(const QColor &colour) override;
    void line(qint32 x1, qint32 y1, qint32 x2, qint32 y2, const QColor &colour) override;
    void box(qint32 x1, qint32 y1, qint32 x2, qint32 y2, const QColor &colour) override;
    void filledBox(qint32 x1, qint32 y1, qint32 x2, qint32 y2, const QColor &colour) override;
    void text(qint32 x, qint32 y, const QString &text, const QFont &font, const QColor &colour) override;
    void picture(const QPixmap &picture, qint32 x, qint32 y, qint32 width, qint32 height) override;
    void textInRect(const ui::ThemeRect &rect, const QString &text, const QFont &font, const QColor &colour) override;
    bool themePart(const QString &classList, int part, int state, const ui::ThemeRect &rect,
                   const ui::ThemeRect &clip) override;

private:
    const QWidget *m_owner;
    QImage m_image;
    QPainter *m_painter = nullptr;
};

// One recorded operation. Coordinates are twips except for the pixel
// rectangles of the detail text and the theme calls.
struct SurfaceOp {
    enum Kind { Clear, Line, Box, FilledBox, Text, Picture, TextInRect, Theme };
    Kind kind = Clear;
    // Line, Box, FilledBox: the two points. Text: x1, y1. Picture: x1, y1 and
    // the size in x2 (width), y2 (height).
    qint32 x1 = 0;
    qint32 y1 = 0;
    qint32 x2 = 0;
    qint32 y2 = 0;
    QColor colour;
    QString text;
    QFont font;
    qint64 pictureKey = 0;
    // Theme calls: the class list, part, state, rectangles and whether the
    // theme drew the part. TextInRect: rect.
    QString themeClass;
    int part = 0;
    int state = 0;
    ui::ThemeRect rect;
    ui::ThemeRect clip;
    bool drawn = false;
};

// Records the operations of the last paint and counts the paints; passes
// every operation on to the surface behind it when there is one.
class RecordingSurface : public ExplorerBarSurface {
public:
    explicit RecordingSurface(ExplorerBarSurface *next = nullptr) : m_next(next) {}

    // Operations of the last paint (or of the one running).
    const QList<SurfaceOp> &ops() const { return m_ops; }
    QList<SurfaceOp> ops(SurfaceOp::Kind kind) const;
    // Paints begun since construction or the last resetCount().
    int paints() const { return m_paints; }
    void resetCount() { m_paints = 0; }

    void beginPaint(const QSize &pixels) override;
    void endPaint() override;
    void clear(const QColor &colour) override;
    void line(qint32 x1, qint32 y1, qint32 x2, qint32 y2, const QColor &colour) override;
    void box(qint32 x1, qint32 y1, qint32 x2, qint32 y2, const QColor &colour) override;
    void filledBox(qint32 x1, qint32 y1, qint32 x2, qint32 y2, const QColor &colour) override;
    void text(qint32 x, qint32 y, const QString &text, const QFont &font, const QColor &colour) override;
    void picture(const QPixmap &picture, qint32 x, qint32 y, qint32 width, qint32 height) override;
    void textInRect(const ui::ThemeRect &rect, const QString &text, const QFont &font, const QColor &colour) override;
    bool themePart(const QString &classList, int part, int state, const ui::ThemeRect &rect,
                   const ui::ThemeRect &clip) override;

private:
    SurfaceOp shape(SurfaceOp::Kind kind, qint32 x1, qint32 y1, qint32 x2, qint32 y2, const QColor &colour);

    ExplorerBarSurface *m_next;
    QList<SurfaceOp> m_ops;
    int m_paints = 0;
};

// The device texts are measured on: an image at 96 dots per inch, like the
// back buffer, so measuring never depends on whether the buffer exists yet.
const QPaintDevice *measureDevice();

// The lines of a text broken at CR LF, a lone CR or a lone LF.
QStringList splitTextLines(const QString &text);
