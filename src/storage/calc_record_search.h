#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace welmora {

class AppDatabase;

// What the history asks for: words that must all occur in a record's search text (see
// recordSearchTerms), and bounds on created_at (from inclusive, to exclusive). No words and no bounds:
// every record.
struct CalcRecordQuery
{
    std::vector<std::string> terms;
    std::optional<std::int64_t> fromCreatedAt;
    std::optional<std::int64_t> toCreatedAt;

    bool hasTerms() const { return !terms.empty(); }
};

// The search index of the saved calculations: a table of its own, calc_record_search, beside
// calc_records (which keeps its columns and the file its version). Each row holds a record's rowid,
// id, created_at and its search text: customer, box style, material, note and the size in cm, m and
// inch, each with the list's decimals and with trailing zeros trimmed, ASCII lower-cased.
//
// Triggers on calc_records keep it in step with every insert, update and delete, whichever program
// writes; they use SQLite's own functions only, so that any writer can fire them. ensure() builds the
// table, its index and the triggers when one of them is missing or the row counts differ (a file of an
// earlier release, or one whose records were copied in without the triggers), in one transaction.
class CalcRecordSearch
{
public:
    static constexpr const char* kTable = "calc_record_search";

    explicit CalcRecordSearch(AppDatabase& database);

    // Builds or rebuilds the index when needed. Throws DatabaseError.
    void ensure() const;
    // The rowids in calc_records of the matching records, newest first (created_at, then rowid,
    // descending). The query must have terms.
    std::vector<std::int64_t> matchingRowids(const CalcRecordQuery& query) const;

private:
    bool isComplete(SQLite::Database& db) const;
    void rebuild(SQLite::Database& db) const;

    AppDatabase& m_database;
};

} // namespace welmora
