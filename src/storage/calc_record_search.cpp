#include "calc_record_search.h"

#include "app_database.h"
#include "record_table.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <algorithm>
#include <limits>

namespace welmora {

namespace {

constexpr const char* kIdIndex = "idx_calc_record_search_id";
constexpr const char* kInsertTrigger = "calc_record_search_after_insert";
constexpr const char* kUpdateTrigger = "calc_record_search_after_update";
constexpr const char* kDeleteTrigger = "calc_record_search_after_delete";

// One length of a row in a unit, as the list writes it: with the unit's decimals, or with trailing zeros
// trimmed. `column` carries the row's prefix ("new." in a trigger, none over the table).
std::string lengthText(const std::string& column, double cmPerUnit, int decimals, bool trimmed)
{
    const std::string fixed =
        "printf('%." + std::to_string(decimals) + "f', " + column + " / " + std::to_string(cmPerUnit) + ")";
    return trimmed ? "rtrim(rtrim(" + fixed + ", '0'), '.')" : fixed;
}

std::string sizeText(const std::string& prefix, double cmPerUnit, int decimals, bool trimmed)
{
    std::string text;
    for (const char* column : {"length", "width", "height"}) {
        if (!text.empty())
            text += " || '*' || ";
        text += lengthText(prefix + column, cmPerUnit, decimals, trimmed);
    }
    return text;
}

// The search text of a row, built by SQLite alone.
std::string searchTextSql(const std::string& prefix)
{
    const auto field = [&](const char* column) { return "coalesce(" + prefix + column + ", '')"; };
    std::string sql = "lower(" + field("customer") + " || char(10) || " + field("box_type") +
                      " || char(10) || " + field("material") + " || char(10) || " + field("note");
    const struct
    {
        double cmPerUnit;
        int decimals;
        const char* label;
    } units[] = {{1.0, 1, "cm"}, {100.0, 3, "m"}, {2.54, 2, "inch"}};
    for (const auto& unit : units) {
        sql += " || char(10) || " + sizeText(prefix, unit.cmPerUnit, unit.decimals, false) + " || '" +
               unit.label + "' || char(10) || " + sizeText(prefix, unit.cmPerUnit, unit.decimals, true);
    }
    return sql + ")";
}

std::string insertRowSql(const std::string& prefix)
{
    return "INSERT OR REPLACE INTO calc_record_search (record_rowid, id, created_at, search_text) VALUES (" +
           prefix + "rowid, " + prefix + "id, " + prefix + "created_at, " + searchTextSql(prefix) + ");";
}

} // namespace

CalcRecordSearch::CalcRecordSearch(AppDatabase& database) : m_database(database) {}

bool CalcRecordSearch::isComplete(SQLite::Database& db) const
{
    SQLite::Statement names(db, "SELECT count(*) FROM sqlite_master WHERE name IN (?, ?, ?, ?, ?)");
    int index = 1;
    for (const char* name : {kTable, kIdIndex, kInsertTrigger, kUpdateTrigger, kDeleteTrigger})
        names.bind(index++, name);
    names.executeStep();
    if (names.getColumn(0).getInt() != 5)
        return false;
    // Rows written while the triggers were missing (a copy from another file) show as a difference in
    // the counts.
    SQLite::Statement counts(db, "SELECT (SELECT count(*) FROM calc_records) = "
                                 "(SELECT count(*) FROM calc_record_search)");
    counts.executeStep();
    return counts.getColumn(0).getInt() == 1;
}

void CalcRecordSearch::rebuild(SQLite::Database& db) const
{
    SQLite::Transaction transaction(db);
    for (const char* trigger : {kInsertTrigger, kUpdateTrigger, kDeleteTrigger})
        db.exec(std::string("DROP TRIGGER IF EXISTS ") + trigger);
    db.exec("DROP TABLE IF EXISTS calc_record_search");
    // No constraint that a record could break: a trigger that failed would fail the record's own write.
    db.exec(
        "CREATE TABLE calc_record_search (record_rowid INTEGER PRIMARY KEY, id, created_at, search_text)");
    db.exec(std::string("CREATE INDEX ") + kIdIndex + " ON calc_record_search(id)");
    // INSERT OR REPLACE into calc_records removes the old row without its delete trigger, so the insert
    // trigger first drops any entry under the same id.
    db.exec(std::string("CREATE TRIGGER ") + kInsertTrigger + " AFTER INSERT ON calc_records BEGIN " +
            "DELETE FROM calc_record_search WHERE id = new.id; " + insertRowSql("new.") + " END");
    db.exec(std::string("CREATE TRIGGER ") + kUpdateTrigger + " AFTER UPDATE ON calc_records BEGIN " +
            "DELETE FROM calc_record_search WHERE record_rowid = old.rowid; " + insertRowSql("new.") +
            " END");
    db.exec(std::string("CREATE TRIGGER ") + kDeleteTrigger + " AFTER DELETE ON calc_records BEGIN " +
            "DELETE FROM calc_record_search WHERE record_rowid = old.rowid; END");
    db.exec("INSERT INTO calc_record_search (record_rowid, id, created_at, search_text) SELECT rowid, id, "
            "created_at, " +
            searchTextSql("") + " FROM calc_records");
    transaction.commit();
}

void CalcRecordSearch::ensure() const
{
    auto& db = m_database.db();
    runStatement("建立搜索索引", [&] {
        if (!isComplete(db))
            rebuild(db);
    });
}

std::vector<std::int64_t> CalcRecordSearch::matchingRowids(const CalcRecordQuery& query) const
{
    auto& db = m_database.db();
    return runStatement("搜索记录", [&] {
        // One pass over the compact index table; sorting the matches here is cheaper than walking the
        // created_at order and testing every row of the record table.
        // The scan reads the whole index table; mapped pages spare it a copy per page read.
        db.exec("PRAGMA mmap_size = 268435456");
        std::string sql = "SELECT record_rowid, created_at FROM calc_record_search WHERE 1";
        for (std::size_t i = 0; i < query.terms.size(); ++i)
            sql += " AND instr(search_text, ?) > 0";
        if (query.fromCreatedAt)
            sql += " AND created_at >= ?";
        if (query.toCreatedAt)
            sql += " AND created_at < ?";
        SQLite::Statement statement(db, sql);
        int index = 1;
        for (const auto& term : query.terms)
            statement.bind(index++, term);
        if (query.fromCreatedAt)
            statement.bind(index++, static_cast<int64_t>(*query.fromCreatedAt));
        if (query.toCreatedAt)
            statement.bind(index++, static_cast<int64_t>(*query.toCreatedAt));
        struct Match
        {
            std::int64_t createdAt;
            std::int64_t rowid;
        };
        std::vector<Match> matches;
        while (statement.executeStep()) {
            const SQLite::Column createdAt = statement.getColumn(1);
            // A damaged created_at sorts first, as SQLite orders text above numbers.
            const std::int64_t at = createdAt.getType() == SQLite::INTEGER
                                        ? createdAt.getInt64()
                                        : std::numeric_limits<std::int64_t>::max();
            matches.push_back({at, statement.getColumn(0).getInt64()});
        }
        std::sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
            return a.createdAt != b.createdAt ? a.createdAt > b.createdAt : a.rowid > b.rowid;
        });
        std::vector<std::int64_t> rowids;
        rowids.reserve(matches.size());
        for (const Match& m : matches)
            rowids.push_back(m.rowid);
        return rowids;
    });
}

} // namespace welmora
