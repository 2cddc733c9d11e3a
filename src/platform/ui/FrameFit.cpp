/*
 * Fits a group box around its hand-placed controls. fitGroupBox first fits nested boxes and grows
 * each visible child to its needed size. It then pushes overlapping controls right in order of x,
 * moves them all down below the title, and moves a control crossing the right edge left where
 * there is room. Last, it enlarges the box, which never shrinks, and returns how much its height
 * grew. pushButtonTextWidth measures a button's text and icon plus the style's border, and
 * neededSize uses it as a button's width.
 */
#include "platform/ui/FrameFit.h"

#include <QGroupBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include <algorithm>

namespace ui {

namespace {

// Room left between the controls and the box's frame.
constexpr int kEdge = 3;

// Takes only direct children that are widgets, are not windows and are not hidden; the later loops
// keep the order children() gives.
QList<QWidget *> controlsOf(QGroupBox *box)
{
    QList<QWidget *> out;
    for (QObject *o : box->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && !w->isWindow() && !w->isHidden())
            out << w;
    }
    return out;
}

// The bottom of the title, or 0 for a box without one.
int titleBottom(QGroupBox *box)
{
    if (box->title().isEmpty())
        return 0;
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.lineWidth = 1;
    opt.textAlignment = box->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
    // One past the label's bottom row, the first row free below it.
    return label.isValid() ? label.bottom() + 1 : 0;
}

QSize neededSize(QWidget *w)
{
    // A current size larger than the minimum is kept: a size of 80x23 with a minimum of 75x25
    // gives 80x25. A button with text takes its text width in place of the hint's width, which may
    // be narrower.
    QSize min = w->minimumSizeHint();
    if (auto *b = qobject_cast<QPushButton *>(w); b && !b->text().isEmpty())
        min.setWidth(pushButtonTextWidth(b));
    return w->size().expandedTo(min);
}

} // namespace

int pushButtonTextWidth(const QWidget *button)
{
    const auto *b = qobject_cast<const QPushButton *>(button);
    if (!b)
        return 0;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    // On a fixed 1000-pixel-wide rect the gap between the rect and its contents is the style's
    // border, whatever the button's real width; the height is at least 1 so that the rect is
    // valid.
    opt.rect = QRect(QPoint(0, 0), QSize(1000, std::max(b->height(), 1)));
    const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    int text = 0;
    // For text on several lines, the widest line counts.
    for (const QString &line : b->text().split(QLatin1Char('\n')))
        text = std::max(text, b->fontMetrics().horizontalAdvance(line));
    if (!b->icon().isNull())
        text += b->iconSize().width() + 4;
    return text + (opt.rect.width() - contents.width());
}

int fitGroupBox(QGroupBox *box)
{
    box->ensurePolished();
    const int before = box->height();
    const QList<QWidget *> controls = controlsOf(box);
    // A nested box is fitted before its own size is taken, so neededSize sees the grown box.
    for (QWidget *w : controls) {
        w->ensurePolished();
        if (auto *inner = qobject_cast<QGroupBox *>(w))
            fitGroupBox(inner);
        w->resize(neededSize(w));
    }
    if (controls.isEmpty())
        return 0;
    // A control grown into the next one on its row pushes that one right.
    QList<QWidget *> byX = controls;
    std::stable_sort(byX.begin(), byX.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    // Each control is checked against every control to its left; an overlap moves it 2 pixels past
    // that control's right edge: A spanning x 10 to 109 moves an overlapping B from x 100 to 111.
    for (int i = 1; i < byX.size(); ++i) {
        for (int j = 0; j < i; ++j) {
            if (byX[j]->geometry().intersects(byX[i]->geometry()))
                byX[i]->move(byX[j]->geometry().right() + 2, byX[i]->y());
        }
    }
    // Below the title, all together so that rows stay rows.
    int top = controls.first()->y();
    for (QWidget *w : controls)
        top = std::min(top, w->y());
    const int title = titleBottom(box);
    // A title ending at 15 with the top control at y 10 moves every control down 6; with no title,
    // a control at y 0 still moves down 1.
    const int down = std::max(0, title + 1 - top);
    for (QWidget *w : controls)
        w->move(w->x(), w->y() + down);
    int right = 0, bottom = 0;
    for (QWidget *w : controls) {
        // In a box 200 wide, the right edge limit is 197; the control is tried at x = 197 minus
        // its width, but never left of x 3.
        if (w->geometry().right() + 1 > box->width() - kEdge) {
            // Left where that is free, else the box grows.
            const QRect moved(QPoint(std::max(kEdge, box->width() - kEdge - w->width()), w->y()), w->size());
            const bool free = std::none_of(controls.begin(), controls.end(), [&](QWidget *other) {
                return other != w && other->geometry().intersects(moved);
            });
            if (free)
                w->move(moved.topLeft());
        }
        w->move(std::max(w->x(), 1), w->y());
        right = std::max(right, w->geometry().right() + 1);
        bottom = std::max(bottom, w->geometry().bottom() + 1);
    }
    // The box only grows, to 3 pixels past the farthest right and bottom edges of its controls.
    box->resize(std::max(box->width(), right + kEdge), std::max(box->height(), bottom + kEdge));
    return box->height() - before;
}

} // namespace ui
