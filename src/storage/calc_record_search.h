#pragma once

#include <cstdint>
#include <functional>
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

// One page of the matches of a query, newest first, and how many match in all.
struct CalcRecordSearchPage
{
    std::int64_t total = 0;
    std::vector<std::int64_t> rowids;
};

// The sum of the finite totals of the records in a range, exact to the fen (every total counts with
// its value rounded to the fen, as the list shows it), and how many records were left out because their
// stored total is not finite (saved by an earlier release from an overflowing input).
struct CalcRecordTotal
{
    double amount = 0;
    std::int64_t skipped = 0;
};

// The SQL expression of what a record's total counts in a sum, in fen (see calc_record_search.cpp).
std::string calcRecordFenSql(const std::string& total);

// The search index and the kept totals of the saved calculations: tables of their own beside
// calc_records (which keeps its columns and the file its version), kept in step by triggers in the
// records' own transactions, whichever program writes.
//
// - calc_record_index: per record its rowid, id, created_at, total and search text (customer, box style,
//   material, note and the size in cm, m and inch, each with the list's decimals and with trailing
//   zeros trimmed, ASCII lower-cased). Its created_at index serves the newest-first walk.
// - calc_record_index_fts: SQLite's FTS5 trigram index over the search texts: a word of three characters or
//   more is found through the trigrams it is made of, as a phrase, without reading any search text.
// - calc_record_index_short: an FTS5 index of the short words (searchShortWords): every character that is not
//   ASCII and every pair of characters with one such in it, so that one or two Chinese characters ("王",
//   "华东") are looked up too. Its words are made by the program, not by SQLite, so the triggers only log
//   what changed (calc_record_index_short_log, in the records' transaction) and the next search that needs
//   the short words applies the log first; index and log together always match the records.
// - calc_record_totals: per quarter hour of created_at (every time zone's midnight falls on one) the sum
//   of the totals in fen and the count of totals that are not finite, and one row for all records.
//
// The index of earlier releases (calc_record_search and its triggers) is removed when this one is built.
//
// ensure() builds what is missing (a file of an earlier release, or one whose records were copied in
// without the triggers), in one transaction, reporting its progress.
class CalcRecordSearch
{
public:
    static constexpr const char* kTable = "calc_record_index";
    static constexpr const char* kFtsTable = "calc_record_index_fts";
    static constexpr const char* kShortTable = "calc_record_index_short";
    static constexpr const char* kShortLogTable = "calc_record_index_short_log";
    static constexpr const char* kOldTable = "calc_record_search";
    static constexpr const char* kTotalsTable = "calc_record_totals";
    // Matches up to this many are sorted from the index's list; beyond it the newest-first walk over
    // created_at reaches the page's rows sooner.
    static constexpr std::int64_t kSortLimit = 20000;

    explicit CalcRecordSearch(AppDatabase& database);

    // Whether the index and the kept totals are in place and complete. Throws DatabaseError.
    bool isBuilt() const;
    // Builds or rebuilds them when needed; `progress` hears the fraction done (0 … 1) while a build
    // runs. Throws DatabaseError.
    void ensure(const std::function<void(double fraction)>& progress = {}) const;
    // The page of the records whose search text holds every term, newest first (created_at, then
    // rowid, descending; a created_at that is not an integer first). The query must have terms.
    CalcRecordSearchPage findPage(const CalcRecordQuery& query, std::int64_t offset,
                                  std::int64_t limit) const;
    // Every match, newest first.
    std::vector<std::int64_t> matchingRowids(const CalcRecordQuery& query) const;
    // The kept totals of a range whose bounds fall on quarter hours, or of all records; nullopt for
    // any other range (the caller sums the records).
    std::optional<CalcRecordTotal> keptTotal(std::optional<std::int64_t> fromCreatedAt,
                                             std::optional<std::int64_t> toCreatedAt) const;

private:
    bool isComplete(SQLite::Database& db) const;
    void rebuild(SQLite::Database& db, const std::function<void(double)>& progress) const;
    // Applies the short words' log; false when the file could not be written (another program holds
    // it), and the search then reads without the short words.
    bool applyShortLog(SQLite::Database& db) const;

    AppDatabase& m_database;
};

} // namespace welmora
