// A 10,000-character paste (the paste keys) into fields with a key filter:
// a line whose filter judges the key alone (a category name: the apostrophe
// dropped), a box of lines with the same filter (the opening balance's
// remark), and a line whose filter judges each key against the text (the
// user dialogs' filter). Each reports its median (median_ms); the goal is
// under 100 ms.

#include "RawQuery.h"
#include "shell/DialogKeys.h"
#include "startup/KeyFilters.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kLength = 10000;

// Chinese, letters and digits, as a long pasted text has them.
QString pastedText()
{
    QString text;
    text.reserve(kLength);
    const QString pattern = QStringLiteral("工资收入Salary2024年");
    while (text.size() < kLength)
        text += pattern;
    text.truncate(kLength);
    return text;
}

void dropApostrophe(short &keyAscii)
{
    if (keyAscii == 39)
        keyAscii = 0;
}

enum Field { NameLine, RemarkBox, DialogLine };

QString textOf(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text();
    return static_cast<QPlainTextEdit *>(w)->toPlainText();
}

void BM_Paste(benchmark::State &state)
{
    const auto kind = static_cast<Field>(state.range(0));
    QApplication::clipboard()->setText(pastedText());
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QWidget> field;
        if (kind == RemarkBox) {
            field = std::make_unique<QPlainTextEdit>();
            new KeyPressHook(field.get(), dropApostrophe);
        } else {
            auto *line = new QLineEdit;
            field.reset(line);
            if (kind == NameLine)
                new KeyPressHook(line, dropApostrophe);
            else
                AttachDialogKeys(line);
        }
        field->show();
        field->setFocus();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(field.get(), &paste);
        times.push_back(rawq::msSince(t0));
        state.PauseTiming();
        if (textOf(field.get()).size() != kLength) {
            state.SkipWithError("the paste did not enter whole");
            break;
        }
        field.reset();
        state.ResumeTiming();
    }
    if (!times.empty())
        state.counters["median_ms"] = rawq::median(times);
}

} // namespace

BENCHMARK(BM_Paste)
    ->ArgNames({"field"})
    ->Arg(NameLine)
    ->Arg(RemarkBox)
    ->Arg(DialogLine)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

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
