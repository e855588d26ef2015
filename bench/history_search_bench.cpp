// The history's search on a database of 100,000 calculations: the first page (300 rows) of the records
// whose customer, box style, material, note or size hold the typed words, newest first, with the count
// of all matches — what the page reads on each search. The goal is under 50 ms per search. Built once
// under WELMORA_DATA_ROOT (or the system's temporary folder) and removed at the end.
#include "core/records/record_search.h"
#include "storage/app_database.h"
#include "storage/calc_record_search.h"
#include "storage/calc_record_store.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace {

using namespace welmora;

constexpr int kRecordCount = 100000;
constexpr std::int64_t kDayMs = 86400000;
constexpr std::int64_t kNow = 1709773500000;
constexpr std::int64_t kSpanMs = 730 * kDayMs;

std::filesystem::path benchFolder()
{
    const char* root = std::getenv("WELMORA_DATA_ROOT");
    const std::filesystem::path base =
        root && *root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
    return base / ("welmora-search-bench-" + std::to_string(::getpid()));
}

struct BenchDatabase
{
    BenchDatabase() : folder(benchFolder()), database(folder / AppDatabase::kFileName)
    {
        const CalcRecordStore store(database);
        std::mt19937_64 random(11);
        std::uniform_int_distribution<std::int64_t> when(kNow - kSpanMs, kNow);
        std::uniform_int_distribution<int> size(10, 120);
        const char* const names[] = {"王记纸业",     "李氏包装", "恒达", "宏发印务",
                                     "ACME Trading", "金鑫",     "华美"};
        const char* const notes[] = {"", "", "加急，周五前送到", "两色印刷", "样品", "重复订单"};
        {
            SQLite::Transaction batch(database.db());
            for (int i = 0; i < kRecordCount; ++i) {
                CalcRecord r;
                r.createdAt = when(random);
                r.id = std::to_string(r.createdAt) + "-" + std::to_string(random() & 0xffffffffu);
                r.topTab = i % 2 ? "纸板公式" : "纸箱公式";
                r.boxType = i % 9 ? "普通/平包箱型1" : "天地盖";
                r.length = size(random);
                r.width = size(random);
                r.height = size(random);
                r.quantity = 500;
                r.unitPrice = 2.8;
                r.material = i % 3 ? "K=K" : "A=A";
                r.total = 100;
                r.formulaText = "(长+宽)×2+3.5";
                r.customer = std::string(names[i % 7]) + std::to_string(i % 3000);
                r.note = notes[i % 6];
                store.insert(r);
            }
            batch.commit();
        }
        // The index as a file of an earlier release gets it on the first search: measured once.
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
    double buildSeconds = 0;
};

BenchDatabase& benchDatabase()
{
    static BenchDatabase db;
    return db;
}

void runSearch(benchmark::State& state, const char* text, std::optional<std::int64_t> from = {},
               std::optional<std::int64_t> to = {})
{
    BenchDatabase& db = benchDatabase();
    const CalcRecordStore store(db.database);
    CalcRecordQuery query;
    query.terms = recordSearchTerms(text);
    query.fromCreatedAt = from;
    query.toCreatedAt = to;
    std::int64_t total = 0;
    for (auto _ : state) {
        const CalcRecordPage page = store.findPage(query, 0, 300);
        total = page.total;
        benchmark::DoNotOptimize(page.records.data());
    }
    state.counters["matches"] = static_cast<double>(total);
    state.counters["index_build_s"] = db.buildSeconds;
}

// One customer: a few dozen matches, every row of the index looked at.
void BM_SearchCustomer100k(benchmark::State& state)
{
    runSearch(state, "王记纸业1234");
}
BENCHMARK(BM_SearchCustomer100k)->Unit(benchmark::kMillisecond);

// A material a third of the records have: the most matches to sort and the full first page to read.
void BM_SearchCommonMaterial100k(benchmark::State& state)
{
    runSearch(state, "a=a");
}
BENCHMARK(BM_SearchCommonMaterial100k)->Unit(benchmark::kMillisecond);

// Two words, one of them a note.
void BM_SearchTwoWords100k(benchmark::State& state)
{
    runSearch(state, "恒达 加急");
}
BENCHMARK(BM_SearchTwoWords100k)->Unit(benchmark::kMillisecond);

// A size as typed with an x.
void BM_SearchSize100k(benchmark::State& state)
{
    runSearch(state, "30x20");
}
BENCHMARK(BM_SearchSize100k)->Unit(benchmark::kMillisecond);

// Nothing matches: the whole index read for nothing.
void BM_SearchNoMatch100k(benchmark::State& state)
{
    runSearch(state, "没有这个客户");
}
BENCHMARK(BM_SearchNoMatch100k)->Unit(benchmark::kMillisecond);

// A word within one month.
void BM_SearchWordInMonth100k(benchmark::State& state)
{
    runSearch(state, "宏发", kNow - 30 * kDayMs, kNow);
}
BENCHMARK(BM_SearchWordInMonth100k)->Unit(benchmark::kMillisecond);

// A month without words: the created_at index alone.
void BM_DateRangeOnly100k(benchmark::State& state)
{
    runSearch(state, "", kNow - 30 * kDayMs, kNow);
}
BENCHMARK(BM_DateRangeOnly100k)->Unit(benchmark::kMillisecond);

// The last page of the whole list, as reached by scrolling to the end.
void BM_LastPageOfAll100k(benchmark::State& state)
{
    BenchDatabase& db = benchDatabase();
    const CalcRecordStore store(db.database);
    for (auto _ : state) {
        const CalcRecordPage page = store.findPage({}, kRecordCount - 300, 300);
        if (page.records.size() != 300) {
            state.SkipWithError("wrong page");
            break;
        }
    }
}
BENCHMARK(BM_LastPageOfAll100k)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
