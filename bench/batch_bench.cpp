// Batch import of a customer's list of 10,000 boxes: the preview (the CSV file's bytes read, every row
// calculated with its grade and corrugator fit, the sheet made) and saving the valid rows as records in
// one transaction on a database file.
#include "core/board/starter_grade_library.h"
#include "core/sales/batch.h"
#include "formats/csv_table.h"
#include "storage/app_database.h"
#include "storage/calc_record.h"
#include "storage/calc_record_store.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace {

using namespace welmora;

constexpr int kRows = 10000;

// A list as Excel writes it as "CSV UTF-8": byte-order mark, CR LF, quoted fields where needed; every
// twentieth row refused (length below width) so that messages are part of the work.
std::string listBytes()
{
    std::mt19937_64 random(25);
    std::uniform_int_distribution<int> size(15, 90);
    const char* styles[] = {"普通", "全包", "半包", "天地盖"};
    const char* grades[] = {"K=A 三层C", "A=B 三层B", "K=K 五层BC", ""};
    std::string text = "\xEF\xBB\xBF客户,长,宽,高,单位,箱型,连做,材质,数量,单价,备注\r\n";
    for (int i = 0; i < kRows; ++i) {
        int length = size(random);
        const int width = std::min(length, size(random));
        const int height = size(random);
        if (i % 20 == 19)
            length = width - 1;
        text += "客户" + std::to_string(i % 97) + "," + std::to_string(length) + "." +
                std::to_string(i % 10) + "," + std::to_string(width) + "," + std::to_string(height) + ",cm," +
                styles[i % 4] + "," + (i % 3 ? "是" : "否") + "," + grades[i % 4] + ",\"" +
                std::to_string(100 + i % 5000) + "\"," + (i % 2 ? "" : "3.2") + ",\"第" + std::to_string(i) +
                "行, 加急\"\r\n";
    }
    return text;
}

BatchOptions options()
{
    BatchOptions batch;
    batch.library = BatchGradeLibrary{starterGradeLibrary().grades, starterGradeLibrary().flutes};
    return batch;
}

void BM_BatchPreview10k(benchmark::State& state)
{
    const std::string bytes = listBytes();
    const BatchOptions batch = options();
    for (auto _ : state) {
        const auto table = readCsvTable(bytes);
        const BatchResult result = runBatch(*table, batch);
        benchmark::DoNotOptimize(batchSheet(result));
        if (result.rows.size() != kRows)
            state.SkipWithError("not every row was read");
    }
}
BENCHMARK(BM_BatchPreview10k)->Unit(benchmark::kMillisecond);

std::filesystem::path benchFolder()
{
    const char* root = std::getenv("WELMORA_DATA_ROOT");
    const std::filesystem::path base =
        root && *root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
    return base / ("welmora-batch-bench-" + std::to_string(::getpid()));
}

// Building the records of the valid rows and storing them, each time on a new database file.
void BM_BatchSave10k(benchmark::State& state)
{
    const BatchOptions batch = options();
    const BatchResult result = runBatch(*readCsvTable(listBytes()), batch);
    const std::filesystem::path folder = benchFolder();
    std::mt19937 random(7);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path file = folder / ("quendra-" + std::to_string(round++) + ".db");
        std::filesystem::create_directories(folder);
        AppDatabase database(file);
        database.db(); // created and migrated before the clock runs
        state.ResumeTiming();
        const std::vector<RecordValues> values =
            batchRecords(result, batch, "客户清单.csv", 1765000000000,
                         [&] { return static_cast<std::uint32_t>(random()); });
        const std::vector<CalcRecord> records = calcRecordsInListOrder(values);
        CalcRecordStore(database).insertAll(records);
        state.counters["records"] = static_cast<double>(records.size());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BatchSave10k)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
