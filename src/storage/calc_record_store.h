#pragma once

#include "calc_record.h"
#include "calc_record_search.h"
#include "record_table.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace welmora {

class AppDatabase;

// Bounds of a sum over calc_records by created_at (milliseconds): lower inclusive, upper exclusive.
struct CreatedAtRange
{
    std::optional<std::int64_t> fromCreatedAt;
    std::optional<std::int64_t> toCreatedAt;
};

// One page of the history's listing: the records that could be read in list order, the rows of the
// page that could not, and how many rows the whole listing (all pages) holds.
struct CalcRecordPage
{
    std::vector<CalcRecord> records;
    std::vector<UnreadableRow> unreadable;
    // Rows this page took from the listing, readable or not: the next page starts after them.
    std::int64_t rowsRead = 0;
    std::int64_t total = 0;
};

// Saved calculations. Holds no data; every call runs one statement on the database's connection and
// throws the database's errors to the caller.
class CalcRecordStore
{
public:
    // The history shows this many records; the latest-record check asks for 1.
    static constexpr std::int64_t kHistoryLimit = 300;

    CalcRecordStore();
    explicit CalcRecordStore(AppDatabase& database);

    std::vector<CalcRecord> list(std::int64_t limit) const;
    std::optional<CalcRecord> getById(const std::string& id) const;
    // Replaces a stored record with the same id entirely.
    void insert(const CalcRecord& record) const;
    // Stores new records all together or none of them (RecordTable::insertAll); false when `progress`
    // stopped it.
    bool insertAll(const std::vector<CalcRecord>& records,
                   const std::function<bool(std::size_t written)>& progress = {}) const;
    // Column name → new value. See RecordTable::updateById.
    void updateById(const std::string& id, const SqlRow& values) const;
    // The sum of the finite totals in the range, exact to the fen (each total as the list shows it,
    // rounded to the fen), and the number of records left out because their stored total is not finite
    // (saved by an earlier release from an overflowing input). Ranges on quarter hours (a day, a month,
    // all records) read the kept sums of CalcRecordSearch, any other range the records.
    struct TotalSum
    {
        double amount = 0;
        std::int64_t skipped = 0;
    };
    // Without fromCreatedAt every record counts; without toCreatedAt there is no upper bound.
    TotalSum totalSum(const CreatedAtRange& range = {}) const;
    // totalSum's amount, 0.0 when no finite total is in the range.
    double sumTotal(const CreatedAtRange& range = {}) const;
    void deleteByIds(const std::vector<std::string>& ids) const;

    // The history's listing, newest first, a page at a time: every record (no terms, no bounds), the
    // records in a created_at range, or those whose search text holds every term (CalcRecordSearch).
    // A row that cannot be read is skipped and reported in the page instead of failing it.
    CalcRecordPage findPage(const CalcRecordQuery& query, std::int64_t offset, std::int64_t limit) const;
    // The rows with these ids exactly as stored, for putting them back (RecordTable::restoreRows).
    std::vector<SqlRow> storedRows(const std::vector<std::string>& ids) const;
    // Deletes rows by rowid: the way to reach a row whose id cannot be read.
    void deleteRows(const std::vector<std::int64_t>& rowids) const;
    // The rows with these rowids exactly as stored.
    std::vector<SqlRow> storedRowsByRowid(const std::vector<std::int64_t>& rowids) const;
    void restoreRows(const std::vector<SqlRow>& rows) const;

private:
    AppDatabase& m_database;
    RecordTable m_table;
};

} // namespace welmora
