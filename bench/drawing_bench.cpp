// What the preview panel does on every rebuild: build the blank's layout, then paint the flat drawing
// fitted into its view and the 3-D model, each on a view-sized image (300 × 172.5 at s = 1).

#include "core/box/box_layout.h"
#include "drawing/flatten_painter.h"
#include "drawing/folded_painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

using namespace welmora;

constexpr QSizeF kView(300, 172.5);

void paintPanel(benchmark::State& state)
{
    const PaperBoxType style = paperBoxTypeAt(static_cast<int>(state.range(0)));
    const double connection = static_cast<double>(state.range(1));
    const double ratio = static_cast<double>(state.range(2));
    const BoxLayoutInput box{60, 40, 30, 4};
    QImage flat(qCeil(kView.width() * ratio), qCeil(kView.height() * ratio),
                QImage::Format_ARGB32_Premultiplied);
    QImage folded(flat.size(), QImage::Format_ARGB32_Premultiplied);
    flat.setDevicePixelRatio(ratio);
    folded.setDevicePixelRatio(ratio);

    for (auto _ : state) {
        const BoxLayoutData layout = buildBoxLayout(box, style);
        const FlattenPainter drawing({style, box, 1, connection}, layout);
        const QSizeF canvas = drawing.canvasSize();
        const double f =
            0.96 *
            std::clamp(std::min(kView.width() / canvas.width(), kView.height() / canvas.height()), 0.02, 1.0);
        flat.fill(Qt::transparent);
        {
            QPainter p(&flat);
            p.setTransform(QTransform(f, 0, 0, f, (kView.width() - canvas.width() * f) / 2,
                                      (kView.height() - canvas.height() * f) / 2));
            drawing.paint(p);
        }
        folded.fill(Qt::transparent);
        {
            QPainter p(&folded);
            FoldedPainter({style, {1, -0.24, 0.35}, box.length, box.width, box.height}).paint(p, kView);
        }
        benchmark::DoNotOptimize(flat.constBits());
        benchmark::DoNotOptimize(folded.constBits());
    }
}

void styleArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"type", "whole", "ratio"});
    for (int ratio : {1, 2})
        for (int style = 0; style < kPaperBoxTypeCount; ++style)
            for (int whole : {0, 1})
                b->Args({style, whole, ratio});
}

BENCHMARK(paintPanel)->Apply(styleArguments)->Unit(benchmark::kMicrosecond);

void layoutOnly(benchmark::State& state)
{
    const BoxLayoutInput box{60, 40, 30, 4};
    for (auto _ : state)
        for (int style = 0; style < kPaperBoxTypeCount; ++style)
            benchmark::DoNotOptimize(buildBoxLayout(box, paperBoxTypeAt(style)));
}

// The two pictures apart, to see which one costs what.
void flatOnly(benchmark::State& state)
{
    const PaperBoxType style = paperBoxTypeAt(static_cast<int>(state.range(0)));
    const BoxLayoutInput box{60, 40, 30, 4};
    QImage image(300, 173, QImage::Format_ARGB32_Premultiplied);
    const FlattenPainter drawing({style, box, 1, static_cast<double>(state.range(1))});
    for (auto _ : state) {
        QPainter p(&image);
        p.scale(0.5, 0.5);
        drawing.paint(p);
    }
}

void foldedOnly(benchmark::State& state)
{
    const PaperBoxType style = paperBoxTypeAt(static_cast<int>(state.range(0)));
    QImage image(300, 173, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        FoldedPainter({style, {1, -0.24, 0.35}, 60, 40, 30}).paint(p, kView);
    }
}

BENCHMARK(flatOnly)->ArgsProduct({{0, 4, 6}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(foldedOnly)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(layoutOnly)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv)
{
    // Text needs a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
