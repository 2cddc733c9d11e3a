#pragma once
// A scroll bar that keeps a picture of itself: a long list's scroll bar is
// repainted at every row added or removed (its range changes), though what
// it shows changes only when its handle moves by a pixel; the style's
// gradients cost more than the rest of the repaint. While the mouse is over
// it or drags it, it is painted as usual, so the style shows hover and press.

#include <QPixmap>
#include <QRect>
#include <QScrollBar>

class QAbstractScrollArea;

namespace ui {

class CachedScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit CachedScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    // How many times the picture was painted anew (for tests).
    int picturesPainted() const { return m_painted; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // What the picture shows depends on: the size, the handle's place, the
    // state, the ends reached, the palette and the pixel ratio.
    struct Key {
        QSize size;
        QRect handle;
        int state = 0;
        bool atMinimum = false;
        bool atMaximum = false;
        qint64 palette = 0;
        qreal ratio = 1;
        bool operator==(const Key &) const = default;
    };
    Key m_key;
    QPixmap m_picture;
    int m_painted = 0;
};

// Gives the view (a QAbstractScrollArea) cached scroll bars.
void useCachedScrollBars(QAbstractScrollArea *area);

} // namespace ui
