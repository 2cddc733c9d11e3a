// The explorer bar's repaint: Redraw of 10 groups x 50 rows, all expanded,
// with and without visual styles, at the default size and at a height that
// shows every row; a hover move that changes one state; and, as the
// baseline, the same texts, icons and boxes painted raw with QPainter into
// an image of the same size. Goal: a Redraw within one frame (16 ms) and
// within 2x of the raw painting.

#include "explorerbar/ctlExplorerBar.h"
#include "platform/ui/VisualStyles.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kGroups = 10;
constexpr int kRows = 50;

QPixmap iconOf(int size, const QColor &c)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(c);
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    return pm;
}

QString caption(int g, int r) { return QStringLiteral("第%1组 项目%2 收支").arg(g + 1).arg(r + 1); }

struct Content {
    QPixmap big = iconOf(32, QColor(70, 130, 210));
    QPixmap small = iconOf(16, QColor(240, 190, 40));
    QPixmap back = iconOf(64, QColor(232, 238, 252));
};

const Content &content()
{
    static const Content c;
    return c;
}

// A filled bar; height 0 keeps the default size, -1 makes it show every row.
std::unique_ptr<ctlExplorerBar> makeBar(int height)
{
    auto bar = std::make_unique<ctlExplorerBar>();
    const Content &c = content();
    for (int g = 0; g < kGroups; ++g) {
        const QString title = QStringLiteral("分组%1").arg(g + 1);
        const qint16 i = g % 2 ? bar->AddSpecialItem(title, true, c.big, c.back)
                               : bar->AddNormalItem(title, true, c.big, c.back);
        for (int r = 0; r < kRows; ++r)
            bar->AddSubItem(i, caption(g, r), c.small);
    }
    if (height < 0) {
        const ExplorerBarItem &last = bar->Item(kGroups);
        height = (last.Top + last.Height + 100 + 300 * kRows + 240) / kTwipsPerPixel + 1;
    }
    if (height > 0)
        bar->resize(bar->width(), height);
    return bar;
}

void BM_Redraw(benchmark::State &state)
{
    const bool themed = state.range(0) != 0;
    ui::setVisualStylesForThisRun(themed);
    auto bar = makeBar(state.range(1) ? -1 : 0);
    for (auto _ : state)
        bar->Redraw();
    state.counters["height_px"] = bar->height();
}
// Arguments: themed, all rows shown.
BENCHMARK(BM_Redraw)
    ->ArgNames({"themed", "tall"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_HoverMove(benchmark::State &state)
{
    const bool themed = state.range(0) != 0;
    ui::setVisualStylesForThisRun(themed);
    auto bar = makeBar(0);
    // From an empty part onto the first row and back: one state per move.
    const ExplorerBarSubItem &row = bar->Item(1).SubItems[1];
    const float rowX = float(row.Left + 60), rowY = float(row.Top + 100);
    bool onRow = false;
    for (auto _ : state) {
        onRow = !onRow;
        bar->mouseMoveAt(0, 0, onRow ? rowX : 30.0f, onRow ? rowY : 30.0f);
    }
}
BENCHMARK(BM_HoverMove)
    ->ArgNames({"themed"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The baseline: the same texts, icons and boxes straight onto an image.
void BM_RawQPainter(benchmark::State &state)
{
    ui::setVisualStylesForThisRun(false);
    auto bar = makeBar(state.range(0) ? -1 : 0);
    const QSize size = bar->size();
    const qint32 W = size.width() * kTwipsPerPixel;
    const QFont bold = bar->songtiFont(true, false);
    const QFont plain = bar->songtiFont(false, false);
    const Content &c = content();
    QImage image(size, QImage::Format_RGB32);
    const auto px = [](double twips) { return int(twips / kTwipsPerPixel + 0.5); };
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::white);
        const QFontMetricsF fm(plain, &image);
        int y = 240;
        for (int g = 0; g < kGroups; ++g) {
            p.fillRect(QRect(QPoint(px(120), px(y)), QPoint(px(W - 120), px(y + 375))), QColor(240, 240, 240));
            p.setFont(bold);
            p.setPen(Qt::black);
            p.drawText(QPointF(px(600), px(y + 90) + fm.ascent()), QStringLiteral("分组%1").arg(g + 1));
            p.drawPixmap(QRect(px(120), px(y - 100), 32, 32), c.big);
            for (int l = 0; l < 8; ++l)
                p.drawLine(px(W - 540 + 135 + l), px(y + 140), px(W - 540 + 195), px(y + 200));
            y += 375;
            const int h = 100 + 300 * kRows;
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(QPoint(px(120), px(y)), QPoint(px(W - 120), px(y + h))));
            p.setFont(plain);
            for (int r = 0; r < kRows; ++r) {
                const int top = y + 100 + 300 * r;
                p.drawPixmap(QRect(px(240), px(top), 16, 16), c.small);
                p.drawText(QPointF(px(600), px(top) + fm.ascent()), caption(g, r));
            }
            y += h + 240;
        }
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_RawQPainter)
    ->ArgNames({"tall"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
