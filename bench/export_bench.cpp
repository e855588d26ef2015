// Exporting the ticked records as CSV: the text of 300 rows (the page's whole list), without the file.
#include "core/documents/csv_export.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

using namespace welmora;

std::vector<RecordItem> rows(int count)
{
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> size(10, 120);
    std::vector<RecordItem> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        RecordValues r;
        r.id = "1709773500000-" + std::to_string(i);
        r.createdAt = 1709773500000 - static_cast<std::int64_t>(i) * 3600000;
        r.topTab = i % 2 ? "纸板公式" : "纸箱公式";
        r.boxType = "普通/平包箱型1";
        r.length = size(random);
        r.width = size(random);
        r.height = size(random);
        r.quantity = 500;
        r.unitPrice = 2.8;
        r.material = i % 3 ? "K=K" : "A=A";
        r.total = 1234.56;
        // Some customers need quoting.
        r.customer = i % 5 ? "客户" + std::to_string(i % 50) : "华南纸品, \"东莞\"";
        out.emplace_back(r, "cm", true);
    }
    return out;
}

void BM_CsvText300(benchmark::State& state)
{
    const std::vector<RecordItem> items = rows(300);
    const UtcOffset offset = fixedUtcOffset(8 * 3600);
    for (auto _ : state)
        benchmark::DoNotOptimize(recordsCsvText(items, offset));
}
BENCHMARK(BM_CsvText300)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
