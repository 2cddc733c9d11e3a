/*
 * Shows a frameless splash with a banded gradient background, the product name centred and the
 * version near the right edge, itself centred on the primary screen. Any key press closes it, and
 * closing deletes it.
 */
#include "shell/frmSplash12.h"

#include "shell/FrmFresh.h"
#include "shell/frmAbout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace {
constexpr int px(int twips) { return twips / 15; }
}

frmSplash12::frmSplash12(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash12"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(px(7380), px(4245));
    // Strong focus lets the window receive the key press that closes it.
    setFocusPolicy(Qt::StrongFocus);

    lblProductName = new QLabel(this);
    lblProductName->setObjectName(QStringLiteral("lblProductName"));
    QFont title(QStringLiteral("宋体"));
    title.setPointSizeF(32.25);
    title.setBold(true);
    lblProductName->setFont(title);
    lblProductName->setText(QStringLiteral("砚澜理财软件"));
    // The size must be taken before the move, because centring uses the label's own width. At 492
    // pixels wide, a 300-pixel label lands at x 96.
    lblProductName->adjustSize();
    lblProductName->move((width() - lblProductName->width()) / 2, px(1100));

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setText(QStringLiteral("版本 ") + ProgramVersionNumbers());
    lblVersion->adjustSize();
    lblVersion->move(width() - lblVersion->width() - px(600), px(2600));

    for (QLabel *l : {lblProductName, lblVersion}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
        // The translucent background lets the painted gradient show behind the white text.
        l->setAttribute(Qt::WA_TranslucentBackground);
    }
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmSplash12::paintEvent(QPaintEvent *) { PaintGradientBands(this, 50, 100, 150); }

void frmSplash12::keyPressEvent(QKeyEvent *) { close(); }
