// One keystroke in the calculator's length field: the edit reaches the workspace, the page refreshes
// the result lines and the preview panel, and the page paints. The field alternates between two
// lengths so that every iteration changes the box and the preview really rebuilds.
#include "features/formula/formula_input_column.h"
#include "features/formula/formula_page.h"
#include "features/formula/formula_workspace.h"
#include "storage/app_database.h"
#include "storage/memory_preferences_backend.h"
#include "storage/settings_store.h"
#include "widgets/number_field.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <vector>

namespace {

using namespace welmora;

// This thread's processor time in milliseconds: what a keystroke costs whatever else runs on the machine.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// fullRender: paint the whole page into an image instead of letting the window repaint what changed.
void keystroke(benchmark::State& state, int width, bool fullRender)
{
    QTemporaryDir dir;
    MemoryPreferencesBackend preferences;
    SettingsStore settings(preferences);
    AppDatabase database(std::filesystem::path(dir.path().toStdString()) / "quendra.db");
    FormulaPage page(settings, database, {});
    page.resize(width, 900);
    page.show();
    QApplication::processEvents();
    QLineEdit* length = page.inputColumn()->field(FormulaInput::length)->lineEdit();
    QImage target(page.size() * page.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    bool flip = false;
    // Each keystroke on its own as well, for the median and the worst one (counters in milliseconds).
    std::vector<double> each;
    std::vector<double> eachCpu;
    for (auto _ : state) {
        // The user types the last digit: "6" → "61" or "62".
        state.PauseTiming();
        length->setText(QStringLiteral("6"));
        length->end(false);
        QApplication::processEvents();
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        const double startedCpu = threadCpuMs();
        const bool one = flip;
        flip = !flip;
        QKeyEvent press(QEvent::KeyPress, one ? Qt::Key_1 : Qt::Key_2, Qt::NoModifier,
                        one ? QStringLiteral("1") : QStringLiteral("2"));
        QApplication::sendEvent(length, &press);
        if (fullRender) {
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QPainter painter(&target);
            page.render(&painter);
            painter.end();
            benchmark::DoNotOptimize(target.constBits());
        } else {
            // Layout, then the window's repaint of the regions that changed.
            QApplication::processEvents();
        }
        const auto took = std::chrono::steady_clock::now() - started;
        each.push_back(std::chrono::duration<double, std::milli>(took).count());
        eachCpu.push_back(threadCpuMs() - startedCpu);
    }
    if (!each.empty()) {
        std::sort(each.begin(), each.end());
        state.counters["min_ms"] = each.front();
        state.counters["median_ms"] = each[each.size() / 2];
        state.counters["max_ms"] = each.back();
        std::sort(eachCpu.begin(), eachCpu.end());
        state.counters["cpu_median_ms"] = eachCpu[eachCpu.size() / 2];
        state.counters["cpu_max_ms"] = eachCpu.back();
    }
}

void BM_KeystrokeNarrow(benchmark::State& state)
{
    keystroke(state, 420, false);
}

void BM_KeystrokeWide(benchmark::State& state)
{
    keystroke(state, 1280, false);
}

void BM_KeystrokeWholePageRender(benchmark::State& state)
{
    keystroke(state, 1280, true);
}

BENCHMARK(BM_KeystrokeNarrow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeWide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeWholePageRender)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
