// The history page lists 300 records and shows monthly sums; both must stay quick on a database that
// has collected years of calculations. The file is built once under WELMORA_DATA_ROOT (or the system's
// temporary folder) and removed at the end.
#include "storage/app_database.h"
#include "storage/calc_record_store.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace welmora;

// Fills one database with 100000 calculation records and times three reads on it: the newest page
// of the history, the sum over a 30-day window and the sum over everything. The benchmarks share
// the database through benchDatabase(), which builds it on the first call and keeps it until the
// process exits. Each benchmark makes that call before its timed loop, so the slow filling is not
// part of any result.
constexpr int kRecordCount = 100000;
constexpr std::int64_t kStart = 1640995200000; // 2022-01-01
constexpr std::int64_t kDayMs = 86400000;
constexpr std::int64_t kSpanMs = 730 * kDayMs; // two years of records

// An unset and an empty variable both lead to the temporary folder. The process id keeps two runs
// at the same time out of each other's files.
std::filesystem::path benchFolder()
{
    const char* root = std::getenv("WELMORA_DATA_ROOT");
    const std::filesystem::path base =
        root && *root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
    return base / ("welmora-storage-bench-" + std::to_string(::getpid()));
}

struct BenchDatabase
{
    // Members are initialised in the order they are declared, so folder must stay declared before
    // database, whose path is built from it.
    BenchDatabase() : folder(benchFolder()), database(folder / AppDatabase::kFileName)
    {
        const CalcRecordStore store(database);
        // The fixed seed gives the same records on each run of the same build, which keeps timings
        // comparable.
        std::mt19937_64 random(42);
        // Both ends of this distribution are included, hence the - 1 to stay inside the two years.
        std::uniform_int_distribution<std::int64_t> when(kStart, kStart + kSpanMs - 1);
        std::uniform_real_distribution<double> size(10, 120);
        // Records are saved as they are calculated, so the file holds them in time order.
        std::vector<std::int64_t> times(kRecordCount);
        for (auto& t : times)
            t = when(random);
        std::sort(times.begin(), times.end());
        // One transaction around all the inserts spares a commit for each of the 100000 rows.
        // Without the commit() at the end, the rows would be rolled back.
        SQLite::Transaction batch(database.db());
        for (int i = 0; i < kRecordCount; ++i) {
            CalcRecord r;
            r.createdAt = times[i];
            // Two records can fall on the same millisecond, so 32 random bits are added to the
            // time.
            r.id = std::to_string(r.createdAt) + "-" + std::to_string(random() & 0xffffffffu);
            r.topTab = i % 2 ? "纸板公式" : "纸箱公式";
            r.boxType = "普通箱";
            r.length = size(random);
            r.width = size(random);
            r.height = size(random);
            r.quantity = 500;
            r.unitPrice = 2.8;
            r.material = "K=K";
            r.ear = 3.5;
            r.edge = 0.5;
            r.connection = 1;
            r.continuousCrease = true;
            // For 30 x 20 x 10 this gives 50 * 2 + 3.5 = 103.5, a cut size of 30, an area of 103.5
            // * 30 / 10000 = 0.3105 and a total of 0.3105 * 500 * 2.8 = 434.7.
            r.expandSize = (r.length + r.width) * 2 + r.ear;
            r.cutSize = r.width + r.height;
            r.area = r.expandSize * r.cutSize / 10000;
            r.total = r.area * r.quantity * r.unitPrice;
            r.volume = r.length * r.width * r.height;
            r.formulaText = "(长+宽)×2+3.5";
            r.customer = "客户" + std::to_string(i % 50);
            r.payloadJson = R"({"topTab":"纸板公式","length":"30","width":"20","height":"10"})";
            r.uploadedImagePath = "";
            store.insert(r);
        }
        batch.commit();
    }
    ~BenchDatabase()
    {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    AppDatabase database;
};

BenchDatabase& benchDatabase()
{
    static BenchDatabase db;
    return db;
}

void BM_ListHistory300Of100k(benchmark::State& state)
{
    const CalcRecordStore store(benchDatabase().database);
    for (auto _ : state) {
        auto records = store.list(CalcRecordStore::kHistoryLimit);
        benchmark::DoNotOptimize(records.data());
        if (records.size() != 300)
            state.SkipWithError("wrong number of records");
    }
}
BENCHMARK(BM_ListHistory300Of100k)->Unit(benchmark::kMillisecond);

void BM_SumTotalOneMonthOf100k(benchmark::State& state)
{
    const CalcRecordStore store(benchDatabase().database);
    std::int64_t month = 0;
    // Pass 25 gives 25 % 24 = 1, so it starts 30 days after kStart. The 24 windows cover 720 of
    // the 730 days, so none runs past the data.
    for (auto _ : state) {
        // Walk through the 24 months so that no single month stays in the page cache alone.
        const std::int64_t from = kStart + (month % 24) * 30 * kDayMs;
        benchmark::DoNotOptimize(store.sumTotal({.fromCreatedAt = from, .toCreatedAt = from + 30 * kDayMs}));
        ++month;
    }
}
BENCHMARK(BM_SumTotalOneMonthOf100k)->Unit(benchmark::kMicrosecond);

void BM_SumTotalAllOf100k(benchmark::State& state)
{
    const CalcRecordStore store(benchDatabase().database);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.sumTotal());
}
BENCHMARK(BM_SumTotalAllOf100k)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
