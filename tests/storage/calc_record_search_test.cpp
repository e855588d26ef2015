// The history's listing and search on a real database file: every record reachable a page at a time,
// the search index in step with every write and built for files that lack it, damaged rows skipped and
// reported instead of hiding the rest, and deleted rows put back exactly.
#include "core/records/record_search.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/database_schema.h"
#include "storage/draft_record_store.h"
#include "storage/order_record_store.h"
#include "storage_test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace welmora {
namespace {

using testing::TempDir;

constexpr std::int64_t kStart = 1704067200000; // 2024-01-01 00:00 UTC
constexpr std::int64_t kMinute = 60000;

const char* const kCustomers[] = {"王记纸业", "李氏包装", "恒达", "=1+2", "ACME Trading", "张三", "宏发"};
const char* const kMaterials[] = {"K=K", "A=A", "B=B", "K=A", "AB=K"};
const char* const kNotes[] = {"", "加急", "两色印刷", "样品", "重复订单 第二批"};

// Record i of the seeded table: every field follows from i, so the test can tell what must match.
CalcRecord seeded(int i)
{
    CalcRecord r;
    r.id = std::to_string(kStart + i * kMinute) + "-" + std::to_string(i);
    r.createdAt = kStart + static_cast<std::int64_t>(i) * kMinute;
    r.topTab = i % 2 ? "纸箱公式" : "纸板公式";
    r.boxType = i % 3 ? "普通箱" : "天地盖";
    r.length = 10 + i % 97;
    r.width = 10 + i % 89 + (i % 4 == 0 ? 0.5 : 0);
    r.height = 5 + i % 71;
    r.quantity = 100;
    r.unitPrice = 2.5;
    r.material = kMaterials[i % 5];
    r.formulaText = "(长+宽)×2";
    r.total = 1;
    if (i % 11 != 0) // every eleventh record has no customer: the list shows its box style instead
        r.customer = std::string(kCustomers[i % 7]) + std::to_string(i % 1000);
    r.note = kNotes[i % 5];
    return r;
}

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// An independent reading of the matching rule: what a user sees of the record (customer, box style,
// material, note, the size in cm, m and inch with the list's decimals and trimmed), each term a substring.
std::string searchText(const CalcRecord& r)
{
    const auto fixed = [](double v, int decimals) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", decimals, v);
        return std::string(text);
    };
    const auto trimmed = [&](double v, int decimals) {
        std::string t = fixed(v, decimals);
        while (t.back() == '0')
            t.pop_back();
        if (t.back() == '.')
            t.pop_back();
        return t;
    };
    std::string text =
        r.customer.value_or("") + "\n" + r.boxType + "\n" + r.material + "\n" + r.note.value_or("");
    const struct
    {
        double k;
        int decimals;
        const char* label;
    } units[] = {{1.0, 1, "cm"}, {100.0, 3, "m"}, {2.54, 2, "inch"}};
    for (const auto& u : units) {
        text += "\n" + fixed(r.length / u.k, u.decimals) + "*" + fixed(r.width / u.k, u.decimals) + "*" +
                fixed(r.height / u.k, u.decimals) + u.label;
        text += "\n" + trimmed(r.length / u.k, u.decimals) + "*" + trimmed(r.width / u.k, u.decimals) + "*" +
                trimmed(r.height / u.k, u.decimals);
    }
    return lowerAscii(text);
}

bool matchesText(const std::string& text, const std::vector<std::string>& terms)
{
    return std::all_of(terms.begin(), terms.end(),
                       [&](const std::string& term) { return text.find(term) != std::string::npos; });
}

bool matches(const CalcRecord& r, const std::vector<std::string>& terms)
{
    return matchesText(searchText(r), terms);
}

// How many of the first n seeded records a query finds.
std::int64_t expectedCount(const std::string& query, int n)
{
    const std::vector<std::string> terms = recordSearchTerms(query);
    std::int64_t count = 0;
    for (int i = 0; i < n; ++i)
        count += matches(seeded(i), terms) ? 1 : 0;
    return count;
}

class CalcRecordSearchTest : public ::testing::Test
{
protected:
    CalcRecordSearchTest() { m_database.db().exec("PRAGMA synchronous = OFF"); }

    void seed(int count)
    {
        SQLite::Transaction batch(m_database.db());
        for (int i = 0; i < count; ++i)
            m_store.insert(seeded(i));
        batch.commit();
    }
    std::vector<std::string> ids(const CalcRecordPage& page) const
    {
        std::vector<std::string> out;
        for (const auto& r : page.records)
            out.push_back(r.id);
        return out;
    }
    CalcRecordPage find(const std::string& text, std::int64_t offset = 0, std::int64_t limit = 300,
                        std::optional<std::int64_t> from = {}, std::optional<std::int64_t> to = {}) const
    {
        CalcRecordQuery query;
        query.terms = recordSearchTerms(text);
        query.fromCreatedAt = from;
        query.toCreatedAt = to;
        return m_store.findPage(query, offset, limit);
    }

    support::TempDatabase m_temp;
    AppDatabase& m_database = m_temp.database();
    CalcRecordStore m_store{m_database};
};

TEST(RecordSearchTerms, SplitLowerAndSizeSeparators)
{
    const struct
    {
        const char* query;
        std::vector<std::string> terms;
    } cases[] = {
        {"  王记　K=k ", {"王记", "k=k"}}, // an ideographic space separates too
        {"30x20", {"30*20"}},
        {"30×20×10", {"30*20*10"}},
        {"30＊20", {"30*20"}},
        {"box 12X5", {"box", "12*5"}},
        {"xx 9x", {"xx", "9x"}}, // an x not between digits stays
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recordSearchTerms(c.query), c.terms) << c.query;
}

TEST_F(CalcRecordSearchTest, SearchOverAHundredThousandRecordsFindsExactlyTheMatchesNewestFirst)
{
    constexpr int kCount = 100000;
    seed(kCount);
    struct Seeded
    {
        std::string id;
        std::int64_t createdAt;
        std::string text;
    };
    std::vector<Seeded> all;
    all.reserve(kCount);
    for (int i = kCount - 1; i >= 0; --i) { // newest first
        const CalcRecord r = seeded(i);
        all.push_back({r.id, r.createdAt, searchText(r)});
    }

    const std::int64_t from = kStart + 20000 * kMinute;
    const std::int64_t to = kStart + 20500 * kMinute;
    const struct
    {
        const char* query;
        std::optional<std::int64_t> from;
        std::optional<std::int64_t> to;
    } cases[] = {
        {"王记纸业12", {}, {}},   {"k=k", {}, {}},
        {"加急 acme", {}, {}},    {"30x20", {}, {}},
        {"30.5*", {}, {}},        {"=1+2", {}, {}},
        {"天地盖 两色", {}, {}},  {"李氏", from, to},
        {"没有这个客户", {}, {}}, {"重复订单 第二批", from, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const std::vector<std::string> terms = recordSearchTerms(c.query);
        std::vector<std::string> expected;
        for (const auto& r : all) {
            if ((!c.from || r.createdAt >= *c.from) && (!c.to || r.createdAt < *c.to) &&
                matchesText(r.text, terms))
                expected.push_back(r.id);
        }
        const CalcRecordPage first = find(c.query, 0, 300, c.from, c.to);
        EXPECT_EQ(first.total, static_cast<std::int64_t>(expected.size()));
        EXPECT_TRUE(first.unreadable.empty());
        const std::vector<std::string> head(expected.begin(),
                                            expected.begin() + std::min<std::size_t>(300, expected.size()));
        EXPECT_EQ(ids(first), head);
        // The last page ends exactly at the last match.
        if (expected.size() > 300) {
            const auto offset = static_cast<std::int64_t>(expected.size()) - 7;
            const CalcRecordPage tail = find(c.query, offset, 300, c.from, c.to);
            EXPECT_EQ(ids(tail), std::vector<std::string>(expected.end() - 7, expected.end()));
            EXPECT_EQ(tail.rowsRead, 7);
        }
    }

    // Without words every record is reachable page by page, newest first, and the date range bounds it.
    const CalcRecordPage last = m_store.findPage({}, kCount - 2, 300);
    EXPECT_EQ(last.total, kCount);
    EXPECT_EQ(ids(last), (std::vector<std::string>{seeded(1).id, seeded(0).id}));
    CalcRecordQuery range;
    range.fromCreatedAt = from;
    range.toCreatedAt = to;
    const CalcRecordPage ranged = m_store.findPage(range, 0, 1000);
    EXPECT_EQ(ranged.total, 500);
    ASSERT_EQ(ranged.records.size(), 500u);
    EXPECT_EQ(ranged.records.front().id, seeded(20499).id);
    EXPECT_EQ(ranged.records.back().id, seeded(20000).id);
}

TEST_F(CalcRecordSearchTest, IndexFollowsInsertsUpdatesDeletesAndReplacements)
{
    seed(20);
    const std::int64_t wang = expectedCount("王记", 20);
    ASSERT_GT(wang, 1);
    EXPECT_EQ(find("王记").total, wang);

    CalcRecord added = seeded(100);
    added.id = "new";
    added.customer = "新客户Zeta";
    m_store.insert(added);
    EXPECT_EQ(ids(find("zeta")), std::vector<std::string>{"new"});

    m_store.updateById("new",
                       SqlRow{{"customer", std::string("改名客户")}, {"note", std::string("备注Omega")}});
    EXPECT_EQ(find("zeta").total, 0);
    EXPECT_EQ(ids(find("改名 omega")), std::vector<std::string>{"new"});

    // The same id saved again replaces the row: one entry, with the new text.
    added.customer = "第三个名字";
    m_store.insert(added);
    EXPECT_EQ(find("改名").total, 0);
    EXPECT_EQ(ids(find("第三个名字")), std::vector<std::string>{"new"});

    m_store.deleteByIds({"new", seeded(0).id});
    EXPECT_EQ(find("第三个名字").total, 0);
    EXPECT_EQ(find("王记").total, wang - (matches(seeded(0), {"王记"}) ? 1 : 0));
    EXPECT_EQ(m_database.db().execAndGet("SELECT count(*) FROM calc_record_search").getInt64(),
              m_database.db().execAndGet("SELECT count(*) FROM calc_records").getInt64());

    // Another program writing through plain SQL is followed too.
    testing::runSql(m_temp.file(),
                    "UPDATE calc_records SET material = 'Q=Q' WHERE id = '" + seeded(5).id + "'");
    EXPECT_EQ(ids(find("q=q")), std::vector<std::string>{seeded(5).id});
}

TEST_F(CalcRecordSearchTest, AFileWithoutTheIndexGetsItAndKeepsItsRecordTableAndVersion)
{
    seed(30);
    EXPECT_EQ(find("恒达").total, expectedCount("恒达", 30)); // builds the index
    // A file of an earlier release: no index table, no triggers.
    auto& db = m_database.db();
    for (const char* name : {"calc_record_search_after_insert", "calc_record_search_after_update",
                             "calc_record_search_after_delete"})
        db.exec(std::string("DROP TRIGGER ") + name);
    db.exec("DROP TABLE calc_record_search");
    m_store.insert(seeded(30)); // written while the index is missing

    EXPECT_EQ(find("恒达").total, expectedCount("恒达", 31));
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM calc_record_search").getInt64(), 31);
    // Rows copied in while the triggers were gone are noticed by the counts.
    db.exec("DROP TRIGGER calc_record_search_after_insert");
    m_store.insert(seeded(37));
    EXPECT_EQ(find("恒达").total, expectedCount("恒达", 31) + (matches(seeded(37), {"恒达"}) ? 1 : 0));

    EXPECT_EQ(testing::userVersion(db), db_schema::kVersion);
    EXPECT_EQ(testing::selectRows(db, "PRAGMA table_info(calc_records)").size(), 26u);
}

// The full stored form of every row of a table, as SQLite's quote() writes each value with its type.
std::vector<std::string> quotedRows(SQLite::Database& db, const std::string& table)
{
    std::string columns;
    for (const auto& c : db_schema::calcRecords().columns)
        columns += (columns.empty() ? "quote(" : " || '|' || quote(") + std::string(c.name) + ")";
    SQLite::Statement query(db, "SELECT " + columns + " FROM " + table + " ORDER BY id");
    std::vector<std::string> rows;
    while (query.executeStep())
        rows.push_back(query.getColumn(0).getString());
    return rows;
}

TEST_F(CalcRecordSearchTest, ADamagedRowIsSkippedCountedAndCanBeDeletedOrPutBackExactly)
{
    seed(5);
    // One row as a damaged file holds it: created_at as text, a length as text.
    testing::runSql(
        m_temp.file(),
        "INSERT INTO calc_records SELECT 'bad', 'gestern', top_tab, box_type, 'lang', width, height, "
        "quantity, unit_price, material, ear, edge, connection, total_width_limit, continuous_crease, "
        "expand_size, cut_size, area, total, volume, formula_text, order_size_text, customer, note, "
        "payload_json, uploaded_image_path FROM calc_records WHERE id = '" +
            seeded(1).id + "'");
    const CalcRecordPage page = m_store.findPage({}, 0, 300);
    EXPECT_EQ(page.total, 6);
    EXPECT_EQ(page.rowsRead, 6);
    EXPECT_EQ(page.records.size(), 5u);
    ASSERT_EQ(page.unreadable.size(), 1u);
    EXPECT_NE(page.unreadable[0].reason.find("created_at"), std::string::npos) << page.unreadable[0].reason;
    // The search reaches it too and reports it the same way.
    const CalcRecordPage searched = find(seeded(1).customer.value());
    EXPECT_EQ(searched.unreadable.size(), 1u);

    const std::vector<std::string> before = quotedRows(m_database.db(), "calc_records");
    const std::vector<SqlRow> kept = m_store.storedRowsByRowid({page.unreadable[0].rowid});
    m_store.deleteRows({page.unreadable[0].rowid});
    const CalcRecordPage after = m_store.findPage({}, 0, 300);
    EXPECT_TRUE(after.unreadable.empty());
    EXPECT_EQ(after.records.size(), 5u);

    // Good rows too: read as stored, deleted, put back value for value.
    const std::vector<SqlRow> good = m_store.storedRows({seeded(1).id, seeded(3).id});
    m_store.deleteByIds({seeded(1).id, seeded(3).id});
    m_store.restoreRows(kept);
    m_store.restoreRows(good);
    EXPECT_EQ(quotedRows(m_database.db(), "calc_records"), before);
    EXPECT_EQ(find(seeded(3).customer.value()).total, 1);
}

TEST_F(CalcRecordSearchTest, DraftAndOrderListingsSkipDamagedRowsToo)
{
    DraftRecordStore drafts(m_database);
    for (int i = 0; i < 3; ++i) {
        DraftRecord draft;
        static_cast<RecordValues&>(draft) = seeded(i);
        drafts.insert(draft);
    }
    OrderRecordStore orders(m_database);
    orders.insert(OrderRecord{"o1", kStart, "供应商", "王记", "/x/o1.png", 2});
    orders.insert(OrderRecord{"o2", kStart + 1, "供应商", "李四", "/x/o2.png", 1});
    testing::runSql(m_temp.file(),
                    "UPDATE draft_records SET created_at = 'kaputt' WHERE id = '" + seeded(1).id +
                        "';"
                        "INSERT INTO order_records (id, created_at, supplier_name, display_name, image_path, "
                        "record_count) VALUES (NULL, 5, 'x', 'y', 'z', 1)");

    const RecordListing<DraftRecord> draftListing = drafts.listing();
    EXPECT_EQ(draftListing.records.size(), 2u);
    ASSERT_EQ(draftListing.unreadable.size(), 1u);
    drafts.deleteRows({draftListing.unreadable[0].rowid});
    EXPECT_TRUE(drafts.listing().unreadable.empty());
    EXPECT_EQ(drafts.listing().records.size(), 2u);

    const RecordListing<OrderRecord> orderListing = orders.listing();
    EXPECT_EQ(orderListing.records.size(), 2u);
    ASSERT_EQ(orderListing.unreadable.size(), 1u); // its id is NULL: only its rowid reaches it
    orders.deleteRows({orderListing.unreadable[0].rowid});
    EXPECT_TRUE(orders.listing().unreadable.empty());
    EXPECT_EQ(orders.listing().records.size(), 2u);
}

} // namespace
} // namespace welmora
