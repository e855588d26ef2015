// The record stores on a real database file.
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/draft_record_store.h"
#include "storage/order_record_store.h"
#include "storage/storage_error.h"
#include "storage_test_support.h"
#include "support/sample_record.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace welmora {
namespace {

using testing::StatementRecorder;
using testing::TempDir;

CalcRecord makeRecord(const std::string& id, std::int64_t createdAt, double total = 1.0)
{
    CalcRecord r = support::sampleCalcRecord(id, createdAt);
    r.ear = 3;
    r.edge = 0.5;
    r.connection = 1;
    r.continuousCrease = true;
    r.area = 0.31415;
    r.total = total;
    r.customer = "李四";
    r.note = "备注";
    r.orderSizeText = "30.5×103";
    r.payloadJson = "{}";
    r.uploadedImagePath = "";
    return r;
}

template <class Record> Record as(const CalcRecord& r)
{
    Record out;
    static_cast<RecordValues&>(out) = r;
    return out;
}

class RecordStoreTest : public ::testing::Test
{
protected:
    RecordStoreTest()
    {
        // Hundreds of inserts per test; durability is not what these tests are about.
        db().exec("PRAGMA synchronous = OFF");
    }

    SQLite::Database& db() { return m_database.db(); }
    std::int64_t count(const std::string& table)
    {
        return db().execAndGet("SELECT count(*) FROM " + table).getInt64();
    }

    support::TempDatabase m_temp;
    AppDatabase& m_database = m_temp.database();
    CalcRecordStore m_calc{m_database};
    DraftRecordStore m_drafts{m_database};
    OrderRecordStore m_orders{m_database};
};

TEST_F(RecordStoreTest, InsertGetByIdAndReplaceOnTheSameId)
{
    const CalcRecord first = makeRecord("1-1", 1000);
    m_calc.insert(first);
    EXPECT_EQ(m_calc.getById("1-1"), first);
    EXPECT_EQ(m_calc.getById("missing"), std::nullopt);

    CalcRecord second = makeRecord("1-1", 2000, 9.5);
    second.material = "B=B";
    second.continuousCrease = false;
    second.customer = std::nullopt;
    second.note = std::nullopt;
    second.payloadJson = std::nullopt;
    m_calc.insert(second);
    EXPECT_EQ(m_calc.getById("1-1"), second); // every column replaced, the cleared ones are NULL again
    EXPECT_EQ(count("calc_records"), 1);
}

TEST_F(RecordStoreTest, InsertAllStoresEveryRecordOrNone)
{
    std::vector<CalcRecord> records;
    for (int i = 0; i < 450; ++i)
        records.push_back(makeRecord("b-" + std::to_string(i), 5000, i));
    m_calc.insert(makeRecord("taken", 1000));

    // An id that is already stored fails the whole step: nothing is written, the old record stays.
    std::vector<CalcRecord> clashing = records;
    clashing.push_back(makeRecord("taken", 6000, 99));
    EXPECT_THROW(m_calc.insertAll(clashing), DatabaseError);
    EXPECT_EQ(count("calc_records"), 1);
    EXPECT_EQ(m_calc.getById("taken")->total, 1.0);

    // Stopped by its progress: rolled back.
    std::vector<std::size_t> told;
    EXPECT_FALSE(m_calc.insertAll(records, [&](std::size_t written) {
        told.push_back(written);
        return written < 400;
    }));
    EXPECT_EQ(told, (std::vector<std::size_t>{200, 400}));
    EXPECT_EQ(count("calc_records"), 1);

    told.clear();
    EXPECT_TRUE(m_calc.insertAll(records, [&](std::size_t written) {
        told.push_back(written);
        return true;
    }));
    EXPECT_EQ(told, (std::vector<std::size_t>{200, 400, 450}));
    EXPECT_EQ(count("calc_records"), 451);
    EXPECT_EQ(m_calc.getById("b-449"), records.back());
}

TEST_F(RecordStoreTest, StoredRowsFollowTheReadRules)
{
    m_calc.insert(makeRecord("r", 1000));
    db().exec("UPDATE calc_records SET continuous_crease = 2, length = 30 WHERE id = 'r'");
    const auto record = m_calc.getById("r");
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->continuousCrease);
    EXPECT_EQ(record->length, 30.0);

    db().exec("UPDATE calc_records SET created_at = 'yesterday' WHERE id = 'r'");
    EXPECT_THROW(m_calc.list(10), RecordFormatError);
}

TEST_F(RecordStoreTest, ListsAreNewestFirstAndLimited)
{
    {
        SQLite::Transaction batch(db());
        for (int i = 0; i < 305; ++i) {
            const CalcRecord r = makeRecord("id-" + std::to_string(i), 1000 + (i * 7919) % 305);
            m_calc.insert(r);
            m_drafts.insert(as<DraftRecord>(r));
            if (i < 205)
                m_orders.insert({"o-" + std::to_string(i), 1000 + (i * 7919) % 205, "s", "d", "/p.png", i});
        }
        batch.commit();
    }
    const auto isNewestFirst = [](const auto& records) {
        for (std::size_t i = 1; i < records.size(); ++i) {
            if (records[i - 1].createdAt < records[i].createdAt)
                return false;
        }
        return true;
    };
    const auto history = m_calc.list(CalcRecordStore::kHistoryLimit);
    ASSERT_EQ(history.size(), 300u);
    EXPECT_TRUE(isNewestFirst(history));
    EXPECT_EQ(history.front().createdAt, 1304);
    EXPECT_EQ(history.back().createdAt, 1005); // the five oldest are left out

    const auto latest = m_calc.list(1);
    ASSERT_EQ(latest.size(), 1u);
    EXPECT_EQ(latest.front().createdAt, 1304);

    const auto drafts = m_drafts.list();
    EXPECT_EQ(drafts.size(), 300u);
    EXPECT_TRUE(isNewestFirst(drafts));

    const auto orders = m_orders.list();
    ASSERT_EQ(orders.size(), 200u);
    EXPECT_TRUE(isNewestFirst(orders));
    EXPECT_EQ(orders.front().createdAt, 1204);
    EXPECT_EQ(orders.back().createdAt, 1005);
}

TEST_F(RecordStoreTest, SumTotalBoundsAreInclusiveBelowAndExclusiveAbove)
{
    EXPECT_EQ(m_calc.sumTotal(), 0.0);
    EXPECT_EQ(m_calc.sumTotal({.fromCreatedAt = 0, .toCreatedAt = 10}), 0.0);

    m_calc.insert(makeRecord("a", 1000, 1.5));
    m_calc.insert(makeRecord("b", 2000, 2.25));
    m_calc.insert(makeRecord("c", 3000, 4.0));
    db().exec("UPDATE calc_records SET total = 4 WHERE id = 'c'"); // an integer total still sums

    struct Case
    {
        std::optional<std::int64_t> from;
        std::optional<std::int64_t> to;
        double expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, 7.75},
        {std::nullopt, 1500, 7.75}, // no lower bound: the upper one is ignored
        {1000, 3000, 3.75},         // from = a's time counts a, to = c's time leaves c out
        {1000, 1001, 1.5},
        {999, 1000, 0.0},
        {2000, 2000, 0.0},
        {2000, std::nullopt, 6.25},
        {3001, 5000, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.value_or(-1)) + ".." + std::to_string(c.to.value_or(-1)));
        EXPECT_EQ(m_calc.sumTotal({.fromCreatedAt = c.from, .toCreatedAt = c.to}), c.expected);
    }
}

// Earlier releases saved overflowing calculations with an infinite total (a NaN cannot be stored: the
// column is NOT NULL and SQLite binds NaN as NULL).
TEST_F(RecordStoreTest, TotalSumSkipsTotalsThatAreNotFiniteAndCountsThem)
{
    m_calc.insert(makeRecord("a", 1000, 1.5));
    m_calc.insert(makeRecord("inf", 1500, std::numeric_limits<double>::infinity()));
    m_calc.insert(makeRecord("neg", 2500, -std::numeric_limits<double>::infinity()));
    m_calc.insert(makeRecord("b", 3000, 2.25));

    const struct
    {
        CreatedAtRange range;
        double amount;
        std::int64_t skipped;
    } cases[] = {
        {{}, 3.75, 2},
        {{.fromCreatedAt = 1000, .toCreatedAt = 2000}, 1.5, 1},
        {{.fromCreatedAt = 2000, .toCreatedAt = std::nullopt}, 2.25, 1},
        {{.fromCreatedAt = 2550, .toCreatedAt = 4000}, 2.25, 0},
    };
    for (const auto& c : cases) {
        const auto sum = m_calc.totalSum(c.range);
        EXPECT_EQ(sum.amount, c.amount) << c.range.fromCreatedAt.value_or(-1);
        EXPECT_EQ(sum.skipped, c.skipped) << c.range.fromCreatedAt.value_or(-1);
    }
    EXPECT_EQ(m_calc.sumTotal(), 3.75);
}

// totalSum answers from the plain SUM when that is finite and from the expression that leaves out the
// infinite totals otherwise: both must give the expression's own result on whatever the column holds,
// including the texts and integers a damaged or hand-edited file may have in it.
TEST_F(RecordStoreTest, TotalSumEqualsTheSumOfTheFiniteTotalsForEveryMixOfStoredValues)
{
    const char* const reference =
        "SELECT SUM(CASE WHEN abs(total) < 9e999 THEN total END),"
        " SUM(CASE WHEN typeof(total) = 'real' AND abs(total) >= 9e999 THEN 1 ELSE 0 END)"
        " FROM calc_records WHERE created_at >= 1000 AND created_at < 5000";
    const struct
    {
        const char* name;
        std::vector<const char*> totals; // SQL literals, stored as they are
    } cases[] = {
        {"none", {}},
        {"finite", {"1.5", "2.25", "0.1", "0.2", "1e15", "-3.5"}},
        {"integers", {"3", "4"}},
        {"inf", {"1.5", "9e999"}},
        {"-inf", {"-9e999", "2.0"}},
        {"both infinities", {"9e999", "-9e999", "7.0"}},
        {"texts", {"'12.5'", "'abc'", "1.0"}},
        {"a text that reads as infinite", {"'1e999'", "2.0"}},
        {"only infinite", {"9e999"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM calc_records");
        for (std::size_t i = 0; i < c.totals.size(); ++i)
            m_calc.insert(makeRecord("r" + std::to_string(i), 1000 + static_cast<std::int64_t>(i)));
        m_calc.insert(makeRecord("outside", 9000, 9e300)); // outside the range: never counted
        for (std::size_t i = 0; i < c.totals.size(); ++i)
            db().exec(std::string("UPDATE calc_records SET total = ") + c.totals[i] + " WHERE id = 'r" +
                      std::to_string(i) + "'");
        SQLite::Statement expected(db(), reference);
        ASSERT_TRUE(expected.executeStep());
        const auto sum = m_calc.totalSum({.fromCreatedAt = 1000, .toCreatedAt = 5000});
        EXPECT_EQ(sum.amount, expected.getColumn(0).isNull() ? 0.0 : expected.getColumn(0).getDouble());
        EXPECT_EQ(sum.skipped, expected.getColumn(1).isNull() ? 0 : expected.getColumn(1).getInt64());
    }
}

TEST_F(RecordStoreTest, DeleteByIdsBindsEveryIdInOrderAndEmptyListsRunNothing)
{
    for (const char* id : {"a", "b", "c"}) {
        m_calc.insert(makeRecord(id, 1000));
        m_drafts.insert(as<DraftRecord>(makeRecord(id, 1000)));
    }
    StatementRecorder recorder(db());
    m_calc.deleteByIds({});
    m_drafts.deleteByIds({});
    EXPECT_TRUE(recorder.statements().empty());

    m_calc.deleteByIds({"c", "a"});
    m_drafts.deleteByIds({"b", "it's"});
    EXPECT_EQ(recorder.statements(),
              (std::vector<std::string>{"DELETE FROM calc_records WHERE id IN ('c','a')",
                                        "DELETE FROM draft_records WHERE id IN ('b','it''s')"}));
    EXPECT_EQ(m_calc.list(10).size(), 1u);
    EXPECT_EQ(m_calc.list(10).front().id, "b");
    EXPECT_EQ(m_drafts.list().size(), 2u);

    m_drafts.deleteAll();
    EXPECT_EQ(count("draft_records"), 0);
}

TEST_F(RecordStoreTest, UpdateByIdWritesOnlyKnownColumnsWithFittingValues)
{
    m_calc.insert(makeRecord("a", 1000));
    m_calc.insert(makeRecord("b", 1000));
    m_calc.updateById("a",
                      {{"customer", std::string("王五")}, {"note", sqlNull()}, {"length", std::int64_t{42}}});
    const auto a = m_calc.getById("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->customer, "王五");
    EXPECT_EQ(a->note, std::nullopt);
    EXPECT_EQ(a->length, 42.0);
    EXPECT_EQ(m_calc.getById("b"), makeRecord("b", 1000)); // other rows untouched

    StatementRecorder recorder(db());
    const SqlRow refused[] = {
        {{"customer = 'x' --", std::string("y")}}, {{"is_draft", std::int64_t{1}}}, {{"material", sqlNull()}},
        {{"length", std::string("30")}},           {{"created_at", 1.5}},
    };
    for (const SqlRow& values : refused) {
        EXPECT_THROW(m_calc.updateById("a", values), InvalidColumnError) << values.entries().front().first;
        EXPECT_THROW(m_drafts.updateById("a", values), InvalidColumnError);
    }
    m_calc.updateById("a", {});
    EXPECT_TRUE(recorder.statements().empty());
    EXPECT_EQ(m_calc.getById("a"), a);
}

TEST(RecordStoreFailureTest, NothingToDoNeverTouchesTheDatabaseAndFailuresReachTheCaller)
{
    TempDir dir;
    std::ofstream(dir.file("blocker")) << "x";
    AppDatabase unopenable(dir.file("blocker") / "quendra.db"); // its folder is a file
    const CalcRecordStore calc(unopenable);
    const DraftRecordStore drafts(unopenable);

    EXPECT_NO_THROW(calc.updateById("a", {}));
    EXPECT_NO_THROW(calc.deleteByIds({}));
    EXPECT_NO_THROW(drafts.updateById("a", {}));
    EXPECT_NO_THROW(drafts.deleteByIds({}));
    EXPECT_FALSE(unopenable.isOpen());

    EXPECT_THROW(calc.list(300), DatabaseOpenError);
    EXPECT_THROW(calc.sumTotal(), DatabaseOpenError);
    EXPECT_THROW(drafts.insert({}), DatabaseOpenError);
    EXPECT_THROW(OrderRecordStore(unopenable).list(), DatabaseOpenError);

    // A statement that fails on an open database comes out as DatabaseError.
    AppDatabase database(dir.file("quendra.db"));
    database.db().exec("DROP TABLE calc_records");
    try {
        CalcRecordStore(database).list(300);
        FAIL() << "listed a dropped table";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("calc_records"), std::string::npos) << e.what();
    }
}

TEST_F(RecordStoreTest, OrderStoreRecreatesItsTableWhenItWasDroppedWhileOpen)
{
    m_orders.insert({"1", 1, "s", "d", "/a.png", 1});
    // Another process (or a user with a SQL tool) drops the table while this connection is open.
    {
        SQLite::Database other(m_temp.file(), SQLite::OPEN_READWRITE);
        other.exec("DROP TABLE order_records");
    }
    const OrderRecord record{"2", 2000, "供应商", "", "/b.png", 3};
    m_orders.insert(record);
    EXPECT_EQ(m_orders.list(), std::vector<OrderRecord>{record});
    EXPECT_EQ(
        db().execAndGet("SELECT count(*) FROM sqlite_master WHERE name = 'idx_order_records_created_at'")
            .getInt(),
        1);

    m_orders.insert({"3", 3000, "", "", "", 0});
    m_orders.insert({"3", 3001, "new", "", "", 2}); // replaces
    m_orders.deleteById("2");
    const auto listed = m_orders.list();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front(), (OrderRecord{"3", 3001, "new", "", "", 2}));
}

} // namespace
} // namespace welmora
