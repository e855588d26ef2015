// Customers: the search over 10,000 customers as the user types (one keystroke is one search of the
// loaded keys; goal under 5 ms), loading those customers with their search keys, and the product list
// of a customer with 1,000 products with their last quotes (goal under 20 ms). Built once under
// WELMORA_DATA_ROOT (or the system's temporary folder) and removed at the end.
#include "core/sales/customer_product.h"
#include "core/sales/customer_search.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/customer_store.h"

#include <SQLiteCpp/Database.h>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace welmora;

constexpr int kCustomers = 10000;
constexpr int kProducts = 1000;

std::filesystem::path benchFolder()
{
    const char* root = std::getenv("WELMORA_DATA_ROOT");
    const std::filesystem::path base =
        root && *root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
    return base / ("welmora-customer-bench-" + std::to_string(::getpid()));
}

const char* const kFamily[] = {"华东", "长沙", "宏达", "明达", "金鹏", "东方", "新华",
                               "恒通", "永发", "鑫源", "国泰", "天宇", "嘉禾", "瑞丰",
                               "海信", "三和", "兴业", "光明", "中联", "利达"};
const char* const kTrade[] = {"电器", "纸品", "包装", "食品", "五金", "玩具", "家具", "日化", "电子", "陶瓷"};
const char* const kPlace[] = {"上海", "杭州", "宁波", "苏州", "深圳", "东莞", "佛山", "厦门", "青岛", "成都"};

struct BenchDatabase
{
    BenchDatabase() : folder(benchFolder()), database(folder / AppDatabase::kFileName)
    {
        const CustomerStore store(database);
        store.list();
        // Every add is a transaction of its own; the seed need not wait for the disk.
        database.db().exec("PRAGMA synchronous = OFF");
        {
            for (int i = 0; i < kCustomers; ++i) {
                Customer c;
                c.name = std::string(kPlace[i % 10]) + kFamily[(i / 10) % 20] + kTrade[(i / 200) % 10] +
                         "有限公司" + std::to_string(i);
                c.shortName = std::string(kFamily[(i / 10) % 20]) + std::to_string(i);
                c.contacts = {{"经理", "021-" + std::to_string(50000000 + i * 7)}};
                store.add(c);
            }
        }
        customers = store.list();
        busy = customers.front();
        CalcRecord r;
        r.topTab = "纸箱公式";
        r.boxType = "普通/平包箱型2";
        r.quantity = 500;
        r.unitPrice = 4.2;
        r.material = "K=A 三层C";
        r.customer = busy.name;
        for (int p = 0; p < kProducts; ++p) {
            r.id = "p" + std::to_string(p);
            r.createdAt = 1767225600000 + p * 60000;
            r.length = 20 + p % 40;
            r.width = 15 + p % 20;
            r.height = 10 + p % 30;
            CalcRecordStore(database).insert(r);
            CustomerProduct product = productFromRecord(r, "外箱", "A-" + std::to_string(1000 + p), "");
            product.customerId = busy.id;
            store.addProduct(product);
        }
    }
    ~BenchDatabase()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    AppDatabase database;
    std::vector<Customer> customers;
    Customer busy;
};

BenchDatabase& benchDatabase()
{
    static BenchDatabase db;
    return db;
}

// One keystroke: the search of the loaded keys for what the field holds now.
void runSearch(benchmark::State& state, const char* query)
{
    BenchDatabase& db = benchDatabase();
    CustomerSearchIndex index;
    index.assign(db.customers);
    std::size_t found = 0;
    for (auto _ : state) {
        const auto matches = index.search(query);
        found = matches.size();
        benchmark::DoNotOptimize(matches.data());
    }
    state.counters["matches"] = static_cast<double>(found);
}

void BM_SearchInitials10k(benchmark::State& state)
{
    runSearch(state, "hddq");
}
BENCHMARK(BM_SearchInitials10k)->Unit(benchmark::kMillisecond);

void BM_SearchOneLetter10k(benchmark::State& state)
{
    runSearch(state, "h");
}
BENCHMARK(BM_SearchOneLetter10k)->Unit(benchmark::kMillisecond);

void BM_SearchName10k(benchmark::State& state)
{
    runSearch(state, "宏达电器");
}
BENCHMARK(BM_SearchName10k)->Unit(benchmark::kMillisecond);

void BM_SearchPhone10k(benchmark::State& state)
{
    runSearch(state, "50000707");
}
BENCHMARK(BM_SearchPhone10k)->Unit(benchmark::kMillisecond);

void BM_SearchNoMatch10k(benchmark::State& state)
{
    runSearch(state, "zzzz");
}
BENCHMARK(BM_SearchNoMatch10k)->Unit(benchmark::kMillisecond);

// Opening the list: the customers read and their search keys made.
void BM_LoadCustomers10k(benchmark::State& state)
{
    BenchDatabase& db = benchDatabase();
    const CustomerStore store(db.database);
    for (auto _ : state) {
        const auto customers = store.list();
        CustomerSearchIndex index;
        index.assign(customers);
        benchmark::DoNotOptimize(index.size());
    }
}
BENCHMARK(BM_LoadCustomers10k)->Unit(benchmark::kMillisecond);

void BM_ProductList1000(benchmark::State& state)
{
    BenchDatabase& db = benchDatabase();
    const CustomerStore store(db.database);
    std::size_t count = 0;
    for (auto _ : state) {
        const auto products = store.products(db.busy.id);
        count = products.size();
        benchmark::DoNotOptimize(products.data());
    }
    state.counters["products"] = static_cast<double>(count);
}
BENCHMARK(BM_ProductList1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
