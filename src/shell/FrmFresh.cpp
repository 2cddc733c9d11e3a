/*
 * The splash window paints its own banded background through PaintGradientBands and lays out a
 * picture and three labels on it, centred on the primary screen. It is shown without taking the
 * focus, and resizeEvent keeps the two captions centred horizontally.
 */
#include "shell/FrmFresh.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace {
constexpr int px(int twips) { return twips / 15; }

// A translucent background lets the bands show through, and adjustSize fits the label to its text
// so that its width can be used to centre it.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QString &family, double points,
                  bool bold, const QColor &colour)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->adjustSize();
    return l;
}
} // namespace

void PaintGradientBands(QWidget *window, int red, int green, int blue)
{
    QPainter painter(window);
    // Each band is height/80 + 1, rounded, so the 80 bands always reach the bottom: at 375 pixels
    // high, 375/80 + 1 = 5.6875 rounds to 6, and the bands cover 480 pixels.
    const int h = int(std::nearbyint(window->height() / 80.0 + 1.0));
    QRect band(0, 0, window->width(), h);
    int b = blue;
    for (int i = 0; i < 80; ++i) {
        painter.fillRect(band, QColor(std::min(red, 255), std::min(green, 255), std::min(b, 255)));
        // Blue is held at 0: starting from 200 it reaches 0 at the 51st band and stays there.
        b = std::max(b - 4, 0);
        band.translate(0, h);
    }
}

FrmFresh::FrmFresh(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmFresh"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(px(8805), px(5625));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(px(600), px(500), px(1470), px(1245));
    Image1->setScaledContents(true);
    // The application's icon, or the style's desktop icon when none is set, scaled into the
    // label's box.
    Image1->setPixmap(QApplication::windowIcon().isNull()
                          ? style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(96, 96)
                          : QApplication::windowIcon().pixmap(96, 96));

    lblsysCaption = makeLabel(this, QStringLiteral("lblsysCaption"), QStringLiteral("砚澜理财软件"),
                              QStringLiteral("宋体"), 42, false, QColor(0x00, 0x40, 0x40));
    lblsysCaption->move(0, px(1900));
    lblSubCaption = makeLabel(this, QStringLiteral("lblSubCaption"), QStringLiteral("家庭收支 · 多人记账 · 帐套管理"),
                              QStringLiteral("宋体"), 10.5, false, QColor(0x80, 0x80, 0x80));
    lblSubCaption->move(0, px(3000));
    Label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("正在加载..."), QStringLiteral("宋体"), 14.25,
                       true, QColor(0x00, 0x00, 0xFF));
    Label1->move(px(5900), px(4700));
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void FrmFresh::paintEvent(QPaintEvent *) { PaintGradientBands(this, 100, 35, 2556); }

void FrmFresh::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the horizontal position changes; the labels keep the y the constructor gave them.
    lblsysCaption->move((width() - lblsysCaption->width()) / 2, lblsysCaption->y());
    lblSubCaption->move((width() - lblSubCaption->width()) / 2, lblSubCaption->y());
}
