// Customers in real SQLite files: made from the customer texts of stored records, linked by a table of
// their own (the records untouched), merged, archived, and their products with the last quote.
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/customer_store.h"
#include "storage/storage_error.h"
#include "storage_test_support.h"
#include "support/sample_record.h"
#include "support/temp_database.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

namespace welmora {
namespace {

std::int64_t countOf(SQLite::Database& db, const std::string& sql)
{
    return db.execAndGet(sql).getInt64();
}

CustomerStore fixedStore(AppDatabase& database)
{
    auto time = std::make_shared<std::int64_t>(1'700'000'000'000);
    auto counter = std::make_shared<std::uint64_t>(0);
    return CustomerStore(
        database, [time] { return ++*time; }, [counter] { return ++*counter; });
}

// Ten spellings, repeated: three customers, 700 records with a customer.
const std::optional<std::string> kSpellings[10] = {
    "华东电器", " 华东电器 ", "华东\u3000电器", "ＡＢＣ纸业", "ABC纸业", "ABC 纸业",
    "长沙纸品", "",           std::nullopt,     "   ",
};

TEST(CustomerStoreTest, CustomersFromAThousandRecordsWithSpellingVariants)
{
    support::TempDatabase temp;
    std::vector<CalcRecord> records;
    for (int i = 0; i < 1000; ++i) {
        CalcRecord r = support::sampleCalcRecord("r" + std::to_string(i), 1000 + i);
        r.customer = kSpellings[i % 10];
        records.push_back(r);
    }
    CalcRecordStore(temp.database()).insertAll(records);
    SQLite::Database check(temp.file(), SQLite::OPEN_READONLY);
    const auto before = testing::selectRows(check, "SELECT * FROM calc_records ORDER BY rowid");

    const CustomerStore store = fixedStore(temp.database());
    const std::vector<Customer> customers = store.list();
    ASSERT_EQ(customers.size(), 3u);
    // By name key: "ABC纸业" sorts before the Han names; the name is the first spelling, cleaned.
    EXPECT_EQ(customers[0].name, "ABC纸业");
    EXPECT_EQ(customers[1].name, "华东电器");
    EXPECT_EQ(customers[2].name, "长沙纸品");
    const auto counts = store.recordCounts();
    EXPECT_EQ(counts.at(customers[0].id), 300);
    EXPECT_EQ(counts.at(customers[1].id), 300);
    EXPECT_EQ(counts.at(customers[2].id), 100);
    EXPECT_EQ(countOf(check, "SELECT COUNT(*) FROM customer_record_links"), 700);
    EXPECT_EQ(store.customerOfRecord("r11"), customers[1].id);
    EXPECT_EQ(store.customerOfRecord("r7"), std::nullopt);

    // Nothing in calc_records changed, the file keeps its version.
    EXPECT_EQ(testing::selectRows(check, "SELECT * FROM calc_records ORDER BY rowid"), before);
    EXPECT_EQ(testing::userVersion(check), 6);

    // A second start (a second connection, linking again) makes nothing twice.
    AppDatabase second(temp.file());
    EXPECT_EQ(CustomerStore(second).linkUnlinkedRecords(), 0);
    EXPECT_EQ(CustomerStore(second).list().size(), 3u);
    EXPECT_EQ(countOf(check, "SELECT COUNT(*) FROM customer_record_links"), 700);

    // A new record with another spelling joins its customer; one naming a customer id in its payload
    // goes to that customer whatever its text.
    CalcRecord variant = support::sampleCalcRecord("new1", 5000);
    variant.customer = "华东电器  ";
    CalcRecord byId = support::sampleCalcRecord("new2", 5001);
    byId.customer = "长沙纸品有限公司";
    byId.payloadJson = Json{{"customerId", customers[2].id}}.dump();
    CalcRecordStore(temp.database()).insertAll({variant, byId});
    EXPECT_EQ(store.linkUnlinkedRecords(), 2);
    EXPECT_EQ(store.customerOfRecord("new1"), customers[1].id);
    EXPECT_EQ(store.customerOfRecord("new2"), customers[2].id);
    EXPECT_EQ(store.list().size(), 3u);
}

TEST(CustomerStoreTest, MergeMovesRecordsAndTheNameFollows)
{
    support::TempDatabase temp;
    CalcRecord a = support::sampleCalcRecord("a", 1);
    a.customer = "华东电器";
    CalcRecord b = support::sampleCalcRecord("b", 2);
    b.customer = "华东电器上海";
    CalcRecord c = support::sampleCalcRecord("c", 3);
    c.customer = "华东电器上海";
    CalcRecordStore(temp.database()).insertAll({a, b, c});
    const CustomerStore store = fixedStore(temp.database());
    const auto keep = store.findByName("华东电器");
    const auto gone = store.findByName("华东电器上海");
    ASSERT_TRUE(keep && gone);
    Customer priced = *gone;
    priced.pricing.setLine("K=A 三层C", PriceRule{PriceRule::Kind::fixed, 4.5});
    store.update(priced);

    EXPECT_EQ(store.merge(keep->id, gone->id), 2);
    EXPECT_EQ(store.recordIds(keep->id), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(store.list().size(), 1u);
    // The merged name finds the kept customer, also for a record saved later.
    EXPECT_EQ(store.findByName("华东电器 上海")->id, keep->id);
    EXPECT_EQ(store.find(keep->id)->pricing.line("K=A 三层C")->rule.value, 4.5);
    CalcRecord later = support::sampleCalcRecord("d", 4);
    later.customer = "华东电器上海";
    CalcRecordStore(temp.database()).insert(later);
    store.linkUnlinkedRecords();
    EXPECT_EQ(store.customerOfRecord("d"), keep->id);
    // The merged row stays, marked, for the office database.
    const auto merged = store.find(gone->id);
    EXPECT_TRUE(merged->deleted);
    EXPECT_EQ(merged->mergedInto, keep->id);

    struct Refusal
    {
        std::string keep, gone, message;
    };
    const Refusal refusals[] = {
        {keep->id, keep->id, "不能把客户合并到它自己"},
        {keep->id, gone->id, "客户不存在：" + gone->id},
        {"nope", keep->id, "客户不存在：nope"},
    };
    for (const auto& r : refusals) {
        try {
            store.merge(r.keep, r.gone);
            ADD_FAILURE() << r.message;
        } catch (const StorageError& e) {
            EXPECT_EQ(std::string(e.what()), r.message);
        }
    }
}

TEST(CustomerStoreTest, AddArchiveAndRemoveKeepUsedCustomers)
{
    support::TempDatabase temp;
    CalcRecord a = support::sampleCalcRecord("a", 1);
    a.customer = "华东电器";
    CalcRecordStore(temp.database()).insert(a);
    const CustomerStore store = fixedStore(temp.database());
    Customer fresh;
    fresh.name = "  深圳 宏达 ";
    fresh.contacts = {{"陈", "0755-1234"}};
    const Customer added = store.add(fresh);
    EXPECT_EQ(added.name, "深圳 宏达");
    EXPECT_EQ(added.id.rfind("cu-", 0), 0u);
    EXPECT_EQ(store.find(added.id)->contacts, fresh.contacts);

    const auto message = [&](auto&& action) {
        try {
            action();
        } catch (const StorageError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    Customer twin;
    twin.name = "深圳宏达";
    EXPECT_EQ(message([&] { store.add(twin); }), "已有客户「深圳 宏达」");
    EXPECT_EQ(message([&] { store.add(Customer{}); }), "客户名称不能为空");
    const std::string used = store.findByName("华东电器")->id;
    EXPECT_EQ(message([&] { store.remove(used); }), "客户「华东电器」有 1 条记录，只能归档，不能删除");

    store.setArchived(used, true);
    EXPECT_EQ(store.list().size(), 1u);
    EXPECT_EQ(store.list(true).size(), 2u);
    store.remove(added.id);
    EXPECT_EQ(store.list(true).size(), 1u);
    EXPECT_TRUE(store.find(added.id)->deleted);
}

TEST(CustomerStoreTest, ProductsListTheirLastQuote)
{
    support::TempDatabase temp;
    CalcRecord first = support::sampleCalcRecord("q1", 1000);
    first.customer = "华东电器";
    CalcRecordStore(temp.database()).insert(first);
    const CustomerStore store = fixedStore(temp.database());
    const std::string customerId = store.findByName("华东电器")->id;

    CustomerProduct product = productFromRecord(first, "电饭煲外箱", "A-1023", "印两色");
    product.customerId = customerId;
    const CustomerProduct kept = store.addProduct(product);
    CustomerProduct plain = productFromRecord(first, "", "B-7", "");
    plain.customerId = customerId;
    plain.sourceRecordId.clear();
    store.addProduct(plain);

    // Quoted again later at a higher price.
    CalcRecord again = support::sampleCalcRecord("q2", 2000);
    again.unitPrice = 2.9;
    again.total = 89.9;
    CalcRecordStore(temp.database()).insert(again);
    store.linkRecord("q2", customerId, kept.id);

    const auto listing = store.products(customerId);
    ASSERT_EQ(listing.size(), 2u);
    EXPECT_EQ(listing[0].product.label(), "A-1023 电饭煲外箱");
    EXPECT_EQ(listing[0].product.lengthCm, 30);
    EXPECT_EQ(listing[0].lastUnitPrice, 2.9);
    EXPECT_EQ(listing[0].lastTotal, 89.9);
    EXPECT_EQ(listing[0].lastQuotedAt, 2000);
    EXPECT_EQ(listing[1].product.label(), "B-7");
    EXPECT_EQ(listing[1].lastQuotedAt, std::nullopt);
    EXPECT_EQ(store.recordIds(customerId, kept.id), (std::vector<std::string>{"q2", "q1"}));

    store.removeProduct(listing[1].product.id);
    EXPECT_EQ(store.products(customerId).size(), 1u);
    CustomerProduct orphan = product;
    orphan.customerId = "nope";
    EXPECT_THROW(store.addProduct(orphan), StorageError);
}

} // namespace
} // namespace welmora
