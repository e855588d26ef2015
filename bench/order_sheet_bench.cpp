// Generating one cardboard order sheet of 100 rows as the preview window does: the sheet's texts from
// the ticked records, the card laid out and rendered, the PNG encoded, and the image written with its
// order record into a database file. Runs under WELMORA_DATA_ROOT (or the system's temporary folder);
// the folder is removed at the end.
#include "core/documents/order_sheet.h"
#include "drawing/order_sheet_painter.h"
#include "storage/app_database.h"
#include "storage/order_record_image_store.h"
#include "storage/order_record_store.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace welmora;

// Times the order sheet pipeline at pixel ratios 1 and 2, once with storing and once without, so
// the gap between the two results is the cost of saving. Both benchmarks prepare the same rows
// through tickedRows() before the timed loop, then turn them into a payload, a sheet and a PNG
// inside it. The storing one also works on a database in a folder named after the process, and
// must close it before it deletes the folder. main() has to create the Qt application before the
// benchmarks run, because drawing text needs one.
constexpr int kRows = 100;

std::filesystem::path benchFolder()
{
    const char* root = std::getenv("WELMORA_DATA_ROOT");
    const std::filesystem::path base =
        root && *root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
    return base / ("welmora-order-sheet-bench-" + std::to_string(::getpid()));
}

// The remainders have different periods, so the rows vary: length and width repeat together only
// after 17 * 11 = 187 rows, more than the 100 built here.
std::vector<RecordItem> tickedRows()
{
    std::vector<RecordItem> rows;
    const char* styles[] = {"半包箱型", "天地盖", "全包箱型", "有底无盖", "普通/平包箱型1"};
    for (int i = 0; i < kRows; ++i) {
        RecordValues r;
        r.id = std::to_string(i);
        r.boxType = styles[i % 5];
        r.length = 30 + i % 17;
        r.width = 20 + i % 11;
        r.height = 10 + i % 7;
        r.edge = 0.5;
        // Row 0 measures 30 x 20 x 10, which gives 2 * 50 + 4 = 104 here and 20 + 10 + 1 = 31
        // below.
        r.expandSize = 2 * (r.length + r.width) + 4;
        r.cutSize = r.width + r.height + 1;
        r.quantity = 100 + i;
        r.material = i % 3 ? "K=K" : "A=A 五层";
        if (i % 4 == 0)
            r.note = "加急，下周一前送到仓库二号门，注意防潮";
        rows.emplace_back(r, "cm", true);
    }
    return rows;
}

void BM_OrderSheetRenderAndStore(benchmark::State& state)
{
    const double ratio = static_cast<double>(state.range(0));
    const std::filesystem::path folder = benchFolder();
    std::filesystem::create_directories(folder / "documents");
    {
        AppDatabase database(folder / AppDatabase::kFileName);
        const OrderRecordImageStore store([&folder] { return folder / "documents"; }, database);
        const std::vector<RecordItem> rows = tickedRows();
        std::size_t bytes = 0;
        for (auto _ : state) {
            const Json payload =
                buildOrderPreviewPayload(rows, "cm", {"宏达纸业", "王记", ""}, "2024-03-07 09:05");
            const OrderSheet sheet = orderSheetFromPayload(payload);
            const OrderSheetPainter painter(sheet);
            const QByteArray png = painter.renderPng(ratio);
            const OrderRecord order =
                store.saveGeneratedOrder(std::string_view(png.constData(), png.size()), sheet.displayName,
                                         static_cast<std::int64_t>(sheet.rows.size()), sheet.storedSupplier);
            benchmark::DoNotOptimize(order);
            bytes = static_cast<std::size_t>(png.size());
        }
        state.counters["png_kib"] = static_cast<double>(bytes) / 1024.0;
        if (OrderRecordStore(database).list().empty())
            state.SkipWithError("no order was stored");
    }
    std::filesystem::remove_all(folder);
}
// The PNG is deflated on several threads: the processor time is the whole process's, all threads.
BENCHMARK(BM_OrderSheetRenderAndStore)
    ->Arg(1)
    ->Arg(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same without storing: how much of the whole is layout, painting and PNG encoding.
void BM_OrderSheetRenderOnly(benchmark::State& state)
{
    const double ratio = static_cast<double>(state.range(0));
    const std::vector<RecordItem> rows = tickedRows();
    for (auto _ : state) {
        const Json payload =
            buildOrderPreviewPayload(rows, "cm", {"宏达纸业", "王记", ""}, "2024-03-07 09:05");
        const OrderSheetPainter painter(orderSheetFromPayload(payload));
        benchmark::DoNotOptimize(painter.renderPng(ratio));
    }
}
BENCHMARK(BM_OrderSheetRenderOnly)
    ->Arg(1)
    ->Arg(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when the application object is built, so the variable must be
    // set first. A value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
