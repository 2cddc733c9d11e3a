/*
 * Draws the demo pictures with QPainter and builds a window that holds the explorer bar at its
 * fixed size beside a read-only event log. The constructor connects each bar signal to a lambda
 * that formats one text line and passes it to log. log appends that line both to m_events, which
 * the tests read, and to the visible text view, so both keep the order in which the bar raised its
 * events. fill can run only after construction, because it uses m_bar. It adds three groups and
 * their sub-items, using the group index each Add call returns.
 */
#include "DemoHost.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>

namespace demo {

// Every shape is drawn in a 32 × 32 space that is scaled to the requested size. At size 16 the
// scale is 0.5, so the first coin ellipse (4, 14, 18, 12) lands at (2, 7, 9, 6). The transparent
// fill leaves the corners clear.
QPixmap icon(const QString &kind, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(QColor(40, 40, 60), 1.5));
    if (kind == QLatin1String("coins")) {
        p.setBrush(QColor(240, 190, 40));
        p.drawEllipse(QRectF(4, 14, 18, 12));
        p.drawEllipse(QRectF(10, 8, 18, 12));
        p.drawEllipse(QRectF(8, 3, 18, 12));
    } else if (kind == QLatin1String("book")) {
        p.setBrush(QColor(70, 130, 210));
        p.drawRoundedRect(QRectF(6, 3, 20, 26), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10, 7, 12, 6));
    } else if (kind == QLatin1String("chart")) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 3, 26, 26));
        p.setBrush(QColor(220, 80, 60));
        p.drawRect(QRectF(7, 16, 5, 10));
        p.setBrush(QColor(60, 170, 90));
        p.drawRect(QRectF(14, 9, 5, 17));
        p.setBrush(QColor(70, 110, 220));
        p.drawRect(QRectF(21, 13, 5, 13));
    } else if (kind == QLatin1String("bank")) {
        p.setBrush(QColor(200, 200, 210));
        QPainterPath roof;
        roof.moveTo(3, 11);
        roof.lineTo(16, 3);
        roof.lineTo(29, 11);
        roof.closeSubpath();
        p.drawPath(roof);
        for (int x : {6, 13, 20})
            p.drawRect(QRectF(x + 1, 13, 4, 11));
        p.drawRect(QRectF(3, 25, 26, 4));
    } else if (kind == QLatin1String("star")) {
        p.setBrush(QColor(250, 210, 60));
        QPainterPath star;
        // Ten points alternate between radius 14 and radius 6, each 36° (π/5) apart. They start
        // straight up at −90° around the centre (16, 17), which gives a five-pointed star.
        for (int i = 0; i < 10; ++i) {
            const double r = (i % 2) ? 6.0 : 14.0;
            const double a = -M_PI / 2 + i * M_PI / 5;
            const QPointF pt(16 + r * std::cos(a), 17 + r * std::sin(a));
            i == 0 ? star.moveTo(pt) : star.lineTo(pt);
        }
        star.closeSubpath();
        p.drawPath(star);
    } else if (kind == QLatin1String("note")) {
        p.setBrush(QColor(255, 250, 200));
        p.drawRect(QRectF(6, 3, 20, 26));
        for (int y : {9, 14, 19, 24})
            p.drawLine(QPointF(9, y), QPointF(23, y));
    } else if (kind == QLatin1String("calendar")) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 6, 24, 22));
        p.setBrush(QColor(210, 60, 60));
        p.drawRect(QRectF(4, 6, 24, 6));
        p.setBrush(QColor(40, 40, 60));
        // Draws a 3 × 4 grid of 2 × 2 day marks below the red header band.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                p.drawRect(QRectF(7 + c * 5.5, 15 + r * 4.2, 2, 2));
    } else {
        p.setBrush(QColor(150, 100, 60));
        p.drawRoundedRect(QRectF(3, 8, 26, 18), 3, 3);
        p.setBrush(QColor(230, 200, 120));
        p.drawRect(QRectF(20, 13, 9, 8));
    }
    return pm;
}

QPixmap backgroundPicture(int width, int height)
{
    // qMax keeps the pixmap at least 1 × 1, so a zero or negative size still gives a picture that
    // can be painted.
    QPixmap pm(qMax(1, width), qMax(1, height));
    pm.fill(QColor(232, 238, 252));
    QPainter p(&pm);
    p.setPen(QPen(QColor(220, 228, 248), 3));
    // Diagonal stripes 12 px apart. Starting at x = −height makes the first stripes reach the left
    // edge. With height 120, the first line runs from (−120, 120) to (0, 0).
    for (int x = -height; x < width; x += 12)
        p.drawLine(x, height, x + height, 0);
    return pm;
}

DemoHost::DemoHost(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DemoHost"));
    setWindowTitle(QStringLiteral("资源管理器栏演示"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_bar = new ctlExplorerBar(this);
    // Fixes the bar at its own default size, so the layout cannot stretch it. The log, added with
    // stretch 1, takes the spare width.
    m_bar->setFixedSize(m_bar->size());
    layout->addWidget(m_bar, 0, Qt::AlignTop);
    m_view = new QPlainTextEdit(this);
    m_view->setObjectName(QStringLiteral("EventLog"));
    m_view->setReadOnly(true);
    m_view->setMinimumWidth(260);
    layout->addWidget(m_view, 1);

    // Returns a slot that writes the event name followed by button, shift, x and y. MouseDown with
    // 1, 0, 600, 4200 becomes "MouseDown 1 0 600 4200".
    const auto mouse = [this](const char *name) {
        return [this, name](qint16 button, qint16 shift, qint32 x, qint32 y) {
            log(QStringLiteral("%1 %2 %3 %4 %5").arg(QLatin1String(name)).arg(button).arg(shift).arg(x).arg(y));
        };
    };
    connect(m_bar, &ctlExplorerBar::MouseDown, this, mouse("MouseDown"));
    connect(m_bar, &ctlExplorerBar::MouseMove, this, mouse("MouseMove"));
    connect(m_bar, &ctlExplorerBar::MouseUp, this, mouse("MouseUp"));
    connect(m_bar, &ctlExplorerBar::HeaderClick, this, [this](qint16 i) { log(QStringLiteral("HeaderClick %1").arg(i)); });
    connect(m_bar, &ctlExplorerBar::Expand, this, [this](qint16 i) { log(QStringLiteral("Expand %1").arg(i)); });
    connect(m_bar, &ctlExplorerBar::Collapse, this, [this](qint16 i) { log(QStringLiteral("Collapse %1").arg(i)); });
    connect(m_bar, &ctlExplorerBar::SubItemClick, this,
            [this](qint16 i, qint16 j) { log(QStringLiteral("SubItemClick %1 %2").arg(i).arg(j)); });
}

void DemoHost::fill(bool expanded)
{
    const QPixmap back = backgroundPicture(220, 120);
    // The index that AddNormalItem returns is used for this group's sub-items. On an empty bar it
    // is 1, the special group becomes 2 and the detail group 3.
    const qint16 normal = m_bar->AddNormalItem(QStringLiteral("记账工具"), expanded, icon(QStringLiteral("book"), 32), back);
    m_bar->AddSubItem(normal, QStringLiteral("收支记帐"), icon(QStringLiteral("note"), 16));
    m_bar->AddSubItem(normal, QStringLiteral("科目余额"), icon(QStringLiteral("coins"), 16));
    m_bar->AddSubItem(normal, QStringLiteral("银行帐户"), icon(QStringLiteral("bank"), 16));
    const qint16 special = m_bar->AddSpecialItem(QStringLiteral("常用任务"), expanded, icon(QStringLiteral("star"), 32));
    m_bar->AddSubItem(special, QStringLiteral("日汇总"), icon(QStringLiteral("calendar"), 16));
    m_bar->AddSubItem(special, QStringLiteral("分类汇总"), icon(QStringLiteral("chart"), 16));
    // Both "wallet" and the 64-pixel detail picture use the icon's fallback drawing.
    m_bar->AddDetailItem(QStringLiteral("详细信息"), QStringLiteral("本月概况"),
                         QStringLiteral("本月收入 3200.00 元 支出 2100.50 元 结余 1099.50 元"),
                         icon(QStringLiteral("wallet"), 64), expanded);
}

void DemoHost::log(const QString &line)
{
    // Records the line before showing it, so events() matches the visible log line for line.
    m_events.append(line);
    m_view->appendPlainText(line);
}

} // namespace demo
