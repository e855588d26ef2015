// The history's search on databases of 10,000, 100,000 and 1,000,000 calculations: the first page (300
// rows) of the records whose customer, box style, material, note or size hold the typed words, newest
// first, with the count of all matches — what the page reads on each search. The goal is under 50 ms per
// search at every size. Each database is built once under WELMORA_DATA_ROOT (or the system's temporary
// folder), its index as for a file of an earlier release (counter index_build_s), and removed at the end;
// the searches run on a warm cache (the file's pages in memory). WELMORA_BENCH_SEARCH_MAX caps the sizes.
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
#include <map>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

using namespace welmora;

constexpr std::int64_t kDayMs = 86400000;
constexpr std::int64_t kNow = 1709773500000;
constexpr std::int64_t kSpanMs = 730 * kDayMs;

std::filesystem::path benchFolder(int count)
{
    const char* root = std::getenv("WELMORA_DATA_ROOT");
    const std::filesystem::path base =
        root && *root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
    return base / ("welmora-search-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count));
}

struct BenchDatabase
{
    explicit BenchDatabase(int count) : folder(benchFolder(count)), database(folder / AppDatabase::kFileName)
    {
        database.db().exec("PRAGMA synchronous = OFF");
        const CalcRecordStore store(database);
        std::mt19937_64 random(11);
        std::uniform_int_distribution<std::int64_t> when(kNow - kSpanMs, kNow);
        std::uniform_int_distribution<int> size(10, 120);
        const char* const names[] = {"王记纸业",     "李氏包装", "恒达", "宏发印务",
                                     "ACME Trading", "金鑫",     "华美"};
        const char* const notes[] = {"", "", "加急，周五前送到", "两色印刷", "样品", "重复订单"};
        {
            SQLite::Transaction batch(database.db());
            for (int i = 0; i < count; ++i) {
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

void runSearch(benchmark::State& state, int count, const char* text, std::optional<std::int64_t> from = {},
               std::optional<std::int64_t> to = {})
{
    BenchDatabase& db = benchDatabase(count);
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

void lastPageOfAll(benchmark::State& state, int count)
{
    BenchDatabase& db = benchDatabase(count);
    const CalcRecordStore store(db.database);
    for (auto _ : state) {
        const CalcRecordPage page = store.findPage({}, count - 300, 300);
        if (page.records.size() != 300) {
            state.SkipWithError("wrong page");
            break;
        }
    }
}

// The query kinds of the page, each with what it asks of the index.
struct SearchCase
{
    const char* name;
    const char* text;
    bool lastMonth = false;
};
const SearchCase kCases[] = {
    {"Customer", "王记纸业1234"},  // one customer: a few dozen matches
    {"CommonMaterial", "a=a"},     // a third of the records: the newest-first walk
    {"TwoWords", "恒达 加急"},     // two words, one of them a note
    {"Size", "30x20"},             // a size as typed with an x
    {"OneChinese", "鑫"},          // one Chinese character
    {"TwoChinese", "华美"},        // two Chinese characters
    {"NoMatch", "没有这个客户"},   // nothing matches
    {"WordInMonth", "宏发", true}, // a word within one month
    {"DateRangeOnly", "", true},   // a month without words: the created_at index alone
};

std::string sizeName(int count)
{
    return count >= 1000000 ? std::to_string(count / 1000000) + "M" : std::to_string(count / 1000) + "k";
}

} // namespace

int main(int argc, char** argv)
{
    const char* cap = std::getenv("WELMORA_BENCH_SEARCH_MAX");
    const int max = cap && *cap ? std::atoi(cap) : 1000000;
    for (int count : {10000, 100000, 1000000}) {
        if (count > max)
            continue;
        for (const SearchCase& c : kCases) {
            benchmark::RegisterBenchmark(("BM_Search" + std::string(c.name) + sizeName(count)).c_str(),
                                         [c, count](benchmark::State& state) {
                                             if (c.lastMonth)
                                                 runSearch(state, count, c.text, kNow - 30 * kDayMs, kNow);
                                             else
                                                 runSearch(state, count, c.text);
                                         })
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark(("BM_LastPageOfAll" + sizeName(count)).c_str(),
                                     [count](benchmark::State& state) { lastPageOfAll(state, count); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
