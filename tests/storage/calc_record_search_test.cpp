// The history's listing and search on a real database file: every record reachable a page at a time,
// the search index in step with every write and built for files that lack it, damaged rows skipped and
// reported instead of hiding the rest, and deleted rows put back exactly.
#include "core/records/record_search.h"
#include "core/units/decimal.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/database_schema.h"
#include "storage/draft_record_store.h"
#include "storage/order_record_store.h"
#include "storage_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

// The short words of a search text, and the word a short search looks up: written out by hand from the
// code points (华 534e, 东 4e1c, 三 4e09, 层 5c42).
TEST(RecordSearchShortWords, CharactersAndPairsWithOneBeyondAsciiWithinALine)
{
    EXPECT_EQ(searchShortWords("华东\nk=a 三层c"), "534e 534ex4e1c 4e1c 4e09 4e09x5c42 5c42 5c42x63");
    EXPECT_EQ(searchShortWords("华\n华　华"), "534e"); // no pair across white space; each word once
    EXPECT_EQ(searchShortWords("abc 30*20"), "");
    const struct
    {
        const char* term;
        const char* word;
    } cases[] = {
        {"华", "534e"}, {"华东", "534ex4e1c"}, {"c层", "63x5c42"}, {"ab", ""},
        {"k", ""},      {"华东电", ""},        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(searchShortWord(c.term), c.word) << c.term;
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
        {"王记纸业12", {}, {}},
        {"k=k", {}, {}},
        {"加急 acme", {}, {}},
        {"30x20", {}, {}},
        {"30.5*", {}, {}},
        {"=1+2", {}, {}},
        {"天地盖 两色", {}, {}},
        {"李氏", from, to},
        {"没有这个客户", {}, {}},
        {"重复订单 第二批", from, {}},
        // One or two Chinese characters, alone, together and with other words.
        {"王", {}, {}},
        {"恒达", {}, {}},
        {"记 k=a", {}, {}},
        {"急", from, to},
        {"层", {}, {}},
        {"宏 30", {}, {}},
        // Words no index holds (one or two ASCII characters) and words matching most records: the
        // newest-first walk, with and without bounds.
        {"k", {}, {}},
        {"30", from, to},
        {"普通箱", {}, {}},
        {"普通箱 cm", from, {}},
        {"普通", {}, to},
        {"inch 天地盖", {}, {}},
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
    EXPECT_EQ(m_database.db().execAndGet("SELECT count(*) FROM calc_record_index").getInt64(),
              m_database.db().execAndGet("SELECT count(*) FROM calc_records").getInt64());

    // Another program writing through plain SQL is followed too.
    testing::runSql(m_temp.file(),
                    "UPDATE calc_records SET material = 'Q=Q' WHERE id = '" + seeded(5).id + "'");
    EXPECT_EQ(ids(find("q=q")), std::vector<std::string>{seeded(5).id});
    // The short words follow every change too, those of another program included.
    testing::runSql(m_temp.file(),
                    "UPDATE calc_records SET material = '瓦楞' WHERE id = '" + seeded(6).id + "'");
    EXPECT_EQ(ids(find("瓦")), std::vector<std::string>{seeded(6).id});
    EXPECT_EQ(ids(find("瓦楞")), std::vector<std::string>{seeded(6).id});
    m_store.updateById(seeded(6).id, SqlRow{{"material", std::string("纸")}});
    EXPECT_EQ(find("瓦").total, 0);
    EXPECT_EQ(find("三个").total, 0);
    EXPECT_EQ(m_database.db().execAndGet("SELECT count(*) FROM calc_record_index_short_log").getInt64(), 0);
}

// The kept totals against the records' own totals, each rounded to the fen and added up here, after
// every kind of write: inserts, a replacement under the same id, updates of total and created_at,
// deletes by id and by rowid, rows put back, damaged values and another program's plain SQL.
TEST_F(CalcRecordSearchTest, KeptTotalsEqualTheRecordsSummedToTheFenThroughEveryWrite)
{
    constexpr std::int64_t kDay = 24 * 60 * kMinute;
    const auto reference = [&](std::optional<std::int64_t> from, std::optional<std::int64_t> to) {
        SQLite::Statement rows(m_database.db(), "SELECT created_at, total FROM calc_records");
        double fen = 0;
        std::int64_t skipped = 0;
        while (rows.executeStep()) {
            const SQLite::Column at = rows.getColumn(0);
            const SQLite::Column total = rows.getColumn(1);
            const bool dated = at.getType() == SQLite::INTEGER || at.getType() == SQLite::FLOAT;
            if (from && (!dated || at.getDouble() < static_cast<double>(*from) ||
                         (to && at.getDouble() >= static_cast<double>(*to))))
                continue;
            const double value =
                total.getType() == SQLite::TEXT ? std::atof(total.getText()) : total.getDouble();
            if (std::isfinite(value))
                fen += std::round(std::stod(formatMoney(value)) * 100); // the total as the list shows it
            else if (total.getType() == SQLite::FLOAT)
                ++skipped;
        }
        return std::pair<double, std::int64_t>{fen / 100, skipped};
    };
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        const std::optional<std::int64_t> ranges[][2] = {
            {std::nullopt, std::nullopt},
            {kStart, kStart + kDay},                    // a day: the kept sums
            {kStart + kDay, kStart + 32 * kDay},        // a month
            {kStart + 90 * kMinute, kStart + 3 * kDay}, // quarter hours
            {kStart + 7 * kMinute, kStart + kDay},      // no quarter hour: the records summed
        };
        for (const auto& r : ranges) {
            const auto sum = m_store.totalSum({r[0], r[1]});
            const auto [amount, skipped] = reference(r[0], r[1]);
            EXPECT_EQ(sum.amount, amount) << r[0].value_or(-1) << ".." << r[1].value_or(-1);
            EXPECT_EQ(sum.skipped, skipped) << r[0].value_or(-1);
        }
    };
    // Totals whose binary sum drifts from the sum of their fen (0.1 + 0.2), and 2.675 and 1.005, whose
    // binary values lie just below their ties while the list shows 2.68 and 1.01; their fen by hand.
    const double totals[] = {0.1, 0.2, 2.675, 1.005, 256.26, 98563.44, 0.01, 1e9, 3.3};
    const double kFen[] = {10, 20, 268, 101, 25626, 9856344, 1, 1e11, 330};
    for (int i = 0; i < 300; ++i) {
        CalcRecord r = seeded(i * 13); // about nine days of records, 13 minutes apart
        r.total = totals[i % std::size(totals)];
        m_store.insert(r);
    }
    EXPECT_EQ(m_store.totalSum({kStart, kStart + kDay}).amount, reference(kStart, kStart + kDay).first);
    check("inserted");
    // The plain sums in fen, worked out by hand for the first day: records 0 … 110 (13·i minutes < 1440).
    double firstDay = 0;
    for (int i = 0; i * 13 < 1440; ++i)
        firstDay += kFen[i % std::size(kFen)];
    EXPECT_EQ(m_store.totalSum({kStart, kStart + kDay}).amount, firstDay / 100);

    CalcRecord again = seeded(13);
    again.total = 7.77;
    m_store.insert(again); // the same id: replaces the row
    check("replaced");
    m_store.updateById(seeded(26).id, SqlRow{{"total", 12.34}});
    m_store.updateById(seeded(39).id, SqlRow{{"created_at", static_cast<std::int64_t>(kStart + 40 * kDay)}});
    check("updated");
    const std::vector<SqlRow> kept = m_store.storedRows({seeded(52).id, seeded(65).id});
    m_store.deleteByIds({seeded(52).id, seeded(65).id});
    check("deleted");
    m_store.restoreRows(kept);
    check("restored");
    testing::runSql(m_temp.file(),
                    "UPDATE calc_records SET total = 9e999 WHERE id = '" + seeded(78).id + "'");
    testing::runSql(m_temp.file(),
                    "UPDATE calc_records SET total = '12.5' WHERE id = '" + seeded(91).id + "'");
    testing::runSql(m_temp.file(),
                    "UPDATE calc_records SET created_at = 'gestern' WHERE id = '" + seeded(104).id + "'");
    testing::runSql(m_temp.file(),
                    "UPDATE calc_records SET created_at = " + std::to_string(kStart + 5 * kDay) +
                        ".5 WHERE id = '" + seeded(117).id + "'");
    check("damaged");
    const std::int64_t rowid =
        m_database.db()
            .execAndGet("SELECT rowid FROM calc_records WHERE id = '" + seeded(130).id + "'")
            .getInt64();
    m_store.deleteRows({rowid});
    testing::runSql(m_temp.file(), "DELETE FROM calc_records WHERE id = '" + seeded(143).id + "'");
    check("deleted by rowid and by another program");
    // A write rolled back leaves nothing behind.
    {
        SQLite::Transaction cut(m_database.db());
        m_store.insert(seeded(5000));
        m_store.deleteByIds({seeded(156).id});
    }
    check("rolled back");
}

TEST_F(CalcRecordSearchTest, AFileWithoutTheIndexGetsItAndKeepsItsRecordTableAndVersion)
{
    seed(30);
    // A file of an earlier release: its own index table and triggers, none of this one's.
    auto& db = m_database.db();
    for (const char* name : {"calc_record_index_after_insert", "calc_record_index_after_update",
                             "calc_record_index_after_delete"})
        db.exec(std::string("DROP TRIGGER IF EXISTS ") + name);
    for (const char* name : {"calc_record_index_fts", "calc_record_index_short",
                             "calc_record_index_short_log", "calc_record_index", "calc_record_totals"})
        db.exec(std::string("DROP TABLE IF EXISTS ") + name);
    db.exec(
        "CREATE TABLE calc_record_search (record_rowid INTEGER PRIMARY KEY, id, created_at, search_text)");
    db.exec("CREATE TRIGGER calc_record_search_after_insert AFTER INSERT ON calc_records BEGIN "
            "INSERT OR REPLACE INTO calc_record_search VALUES (new.rowid, new.id, new.created_at, ''); END");
    m_store.insert(seeded(30)); // written while this index is missing

    // The next start of the program builds it, and removes the earlier one.
    {
        AppDatabase reopened(m_database.filePath());
        const CalcRecordStore store(reopened);
        CalcRecordQuery query;
        query.terms = recordSearchTerms("恒达");
        EXPECT_EQ(store.findPage(query, 0, 300).total, expectedCount("恒达", 31));
        EXPECT_EQ(store.totalSum().amount, 31.0);
        auto& again = reopened.db();
        EXPECT_EQ(again.execAndGet("SELECT count(*) FROM calc_record_index").getInt64(), 31);
        EXPECT_EQ(again.execAndGet("SELECT count(*) FROM sqlite_master WHERE name LIKE 'calc_record_search%'")
                      .getInt64(),
                  0);
        // Rows copied in while the triggers were gone are noticed by the counts at the next start.
        again.exec("DROP TRIGGER calc_record_index_after_insert");
        store.insert(seeded(37));
    }
    AppDatabase reopened(m_database.filePath());
    const CalcRecordStore store(reopened);
    CalcRecordQuery query;
    query.terms = recordSearchTerms("恒达");
    EXPECT_EQ(store.findPage(query, 0, 300).total,
              expectedCount("恒达", 31) + (matches(seeded(37), {"恒达"}) ? 1 : 0));
    EXPECT_EQ(store.totalSum().amount, 32.0);

    EXPECT_EQ(testing::userVersion(reopened.db()), db_schema::kVersion);
    EXPECT_EQ(testing::selectRows(reopened.db(), "PRAGMA table_info(calc_records)").size(), 26u);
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
