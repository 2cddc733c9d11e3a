/*
 * A picture button whose face fills the whole button: placePicture sets the face's geometry to the
 * button's rectangle. InitProperties gives a newly placed button its size, a centred caption and
 * two pictures from drawnPicture. WindowTabPicture uses the same helper to draw the smaller tab
 * face.
 */
#include "controls/ImgOneLabel.h"

#include "controls/ImageBox.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {
// The two pictures a newly placed button carries in its mouse-up and pressed
// holders: soft gradients drawn here.
QPixmap drawnPicture(int w, int h, const QColor &from, const QColor &to, bool round)
{
    QPixmap pm(w, h);
    // Filling with transparency first keeps the area outside the ellipse or rounded rectangle
    // see-through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (round) {
        // The radius is half the width, so the gradient fits the width; the pressed picture is 200
        // x 200, so it also fits the height.
        QRadialGradient g(w / 2.0, h / 2.0, w / 2.0);
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        p.setBrush(g);
        p.setPen(QPen(to.darker(130), 2));
        p.drawEllipse(QRectF(1, 1, w - 2, h - 2));
    } else {
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        p.setBrush(g);
        p.setPen(QPen(to.darker(140), 1));
        p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 6, 6);
    }
    return pm;
}
} // namespace

ImgOneLabel::ImgOneLabel(QWidget *parent) : CaptionPictureButton(controls::kSysButtonFace, parent)
{
    layoutParts();
}

void ImgOneLabel::placePicture() { picturePart()->setGeometry(0, 0, width(), height()); }

void ImgOneLabel::InitProperties()
{
    resize(389, 57);
    setMyLabeLcaption(QStringLiteral("Label2"));
    setMyLabeLAlignment(2);
    // Pictures stored in the mouse-up holder are saved but no look shows them; only the pressed
    // one appears, while the button is held down.
    setMouseUpPicture(drawnPicture(144, 49, QColor(235, 242, 252), QColor(120, 160, 215), false));
    setMouseDownPicture(drawnPicture(200, 200, QColor(255, 250, 230), QColor(230, 170, 60), true));
}

QPixmap ImgOneLabel::WindowTabPicture()
{
    return drawnPicture(66, 23, QColor(238, 244, 253), QColor(150, 182, 228), false);
}
