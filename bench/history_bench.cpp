// Opening the history on a database that has collected 100,000 or 1,000,000 calculations: the page reads
// 300 rows and today's, this month's and the all-time totals (the kept sums). The goal is under 50 ms at
// both sizes. Each database is built once under WELMORA_DATA_ROOT (or the system's temporary folder), its
// search index and kept totals as for a file of an earlier release (counter index_build_s, not part of
// the figure), and removed at the end; the page opens on a warm cache. WELMORA_BENCH_HISTORY_MAX caps
// the sizes.
#include "features/history/history_page.h"
#include "storage/app_database.h"
#include "storage/calc_record_search.h"
#include "storage/calc_record_store.h"
#include "storage/memory_preferences_backend.h"
#include "storage/settings_store.h"

#include <QApplication>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

using namespace welmora;

constexpr std::int64_t kDayMs = 86400000;
constexpr std::int64_t kNow = 1709773500000; // 2024-03-07 09:05 at UTC+8
constexpr std::int64_t kSpanMs = 730 * kDayMs;
const UtcOffset kOffset = fixedUtcOffset(8 * 3600);

std::filesystem::path benchFolder(int count)
{
    const char* root = std::getenv("WELMORA_DATA_ROOT");
    const std::filesystem::path base =
        root && *root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
    return base / ("welmora-history-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count));
}

struct BenchDatabase
{
    explicit BenchDatabase(int count) : folder(benchFolder(count)), database(folder / AppDatabase::kFileName)
    {
        database.db().exec("PRAGMA synchronous = OFF");
        const CalcRecordStore store(database);
        const TotalsRanges ranges = totalsRanges(kNow, kOffset);
        std::mt19937_64 random(7);
        // Two years of records up to now, one in fifty of them today so that every total has work.
        std::uniform_int_distribution<std::int64_t> when(kNow - kSpanMs, kNow);
        std::uniform_int_distribution<std::int64_t> today(ranges.today, kNow);
        std::uniform_real_distribution<double> size(10, 120);
        SQLite::Transaction batch(database.db());
        for (int i = 0; i < count; ++i) {
            CalcRecord r;
            r.createdAt = i % 50 == 0 ? today(random) : when(random);
            r.id = std::to_string(r.createdAt) + "-" + std::to_string(random() & 0xffffffffu);
            r.topTab = i % 2 ? "纸板公式" : "纸箱公式";
            r.boxType = "普通/平包箱型1";
            r.length = size(random);
            r.width = size(random);
            r.height = size(random);
            r.quantity = 500;
            r.unitPrice = 2.8;
            r.material = i % 3 ? "K=K" : "A=A";
            r.expandSize = (r.length + r.width) * 2 + 3.5;
            r.cutSize = r.width + r.height;
            r.area = r.expandSize * r.cutSize / 10000;
            r.total = std::round(r.area * r.quantity * r.unitPrice * 100) / 100;
            r.formulaText = "(长+宽)×2+3.5";
            r.customer = "客户" + std::to_string(i % 50);
            r.note = i % 7 ? "" : "加急，周五前送到";
            store.insert(r);
            all += r.total;
            if (r.createdAt >= ranges.today && r.createdAt < ranges.tomorrow)
                day += r.total;
            if (r.createdAt >= ranges.monthStart && r.createdAt < ranges.tomorrow)
                month += r.total;
        }
        batch.commit();
        const auto start = std::chrono::steady_clock::now();
        CalcRecordSearch(database).ensure();
        buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ~BenchDatabase()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    AppDatabase database;
    double day = 0;
    double month = 0;
    double all = 0;
    double buildSeconds = 0;
};

BenchDatabase& benchDatabase(int count)
{
    static std::map<int, std::unique_ptr<BenchDatabase>> databases;
    auto it = databases.find(count);
    if (it == databases.end()) {
        databases.clear(); // one database on disk at a time
        it = databases.emplace(count, std::make_unique<BenchDatabase>(count)).first;
    }
    return *it->second;
}

bool near(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b));
}

// From nothing to a page with its rows, totals and column widths, as the home shell shows it.
void openHistoryPage(benchmark::State& state, int count)
{
    BenchDatabase& db = benchDatabase(count);
    MemoryPreferencesBackend backend;
    SettingsStore settings(backend);
    for (auto _ : state) {
        HistoryPage page(
            settings, db.database, [] {}, nullptr, [] { return kNow; }, kOffset);
        page.resize(420, 800);
        page.start();
        const auto& totals = page.model().totals();
        if (page.model().items().size() != 300 || !near(totals.day, db.day) ||
            !near(totals.month, db.month) || !near(totals.all, db.all)) {
            state.SkipWithError("wrong rows or totals");
            break;
        }
        benchmark::DoNotOptimize(page.tableModel());
    }
    state.counters["day"] = db.day;
    state.counters["month"] = db.month;
    state.counters["all"] = db.all;
    state.counters["index_build_s"] = db.buildSeconds;
}

// The reload alone: what a tab switch back to the records or a delete costs.
void reloadHistory(benchmark::State& state, int count)
{
    BenchDatabase& db = benchDatabase(count);
    MemoryPreferencesBackend backend;
    SettingsStore settings(backend);
    HistoryModel model(
        settings, db.database, [] { return kNow; }, kOffset);
    for (auto _ : state) {
        if (!model.reload()) {
            state.SkipWithError("reload failed");
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const char* cap = std::getenv("WELMORA_BENCH_HISTORY_MAX");
    const int max = cap && *cap ? std::atoi(cap) : 1000000;
    for (int count : {100000, 1000000}) {
        if (count > max)
            continue;
        const std::string size = count >= 1000000 ? "1M" : "100k";
        benchmark::RegisterBenchmark(("BM_OpenHistoryPage" + size).c_str(), [count](benchmark::State& state) {
            openHistoryPage(state, count);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_ReloadHistory" + size).c_str(), [count](benchmark::State& state) {
            reloadHistory(state, count);
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
