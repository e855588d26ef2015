#pragma once

#include "database_schema.h"
#include "sql_row.h"
#include "storage_error.h"

#include <SQLiteCpp/Exception.h>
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

// A row as a listing read it: its rowid, which finds the row again even when its id is damaged, and
// its columns under their names.
struct StoredRow
{
    std::int64_t rowid = 0;
    SqlRow row;
};

// A row that a listing skipped because it does not have the shape its record needs.
struct UnreadableRow
{
    std::int64_t rowid = 0;
    std::string reason; // the record reader's message, "列 created_at 应为 INTEGER…"
    bool operator==(const UnreadableRow&) const = default;
};

// What a listing could read: the records in list order, and the rows it had to skip.
template <class Record> struct RecordListing
{
    std::vector<Record> records;
    std::vector<UnreadableRow> unreadable;
};

// Reads each row into its record; a row that breaks the record's rules is skipped and noted instead of
// ending the listing, so that one damaged row never hides the others.
template <class Record> RecordListing<Record> readListing(std::vector<StoredRow> rows)
{
    RecordListing<Record> listing;
    listing.records.reserve(rows.size());
    for (auto& stored : rows) {
        try {
            listing.records.push_back(Record::fromMap(stored.row));
        } catch (const RecordFormatError& error) {
            listing.unreadable.push_back({stored.rowid, error.what()});
        }
    }
    return listing;
}

// The statements the record stores share, on one table of the schema. Every statement names its
// columns and binds every value; SQLite errors come out as DatabaseError, open errors as
// DatabaseOpenError.
class RecordTable
{
public:
    RecordTable(AppDatabase& database, const TableSchema& schema);

    // All columns, newest first (created_at DESC), LIMIT limit OFFSET 0.
    std::vector<SqlRow> list(std::int64_t limit) const;
    // All columns with the rowid, newest first (created_at DESC, then rowid DESC, so that pages never
    // overlap), from the offset on. The bounds restrict created_at: from inclusive, to exclusive.
    std::vector<StoredRow> listRows(std::int64_t limit, std::int64_t offset,
                                    std::optional<std::int64_t> fromCreatedAt = std::nullopt,
                                    std::optional<std::int64_t> toCreatedAt = std::nullopt) const;
    // How many rows listRows could reach with the same bounds.
    std::int64_t count(std::optional<std::int64_t> fromCreatedAt = std::nullopt,
                       std::optional<std::int64_t> toCreatedAt = std::nullopt) const;
    // The rows with these rowids, in the order given; rowids that are gone are left out.
    std::vector<StoredRow> rowsByRowids(const std::vector<std::int64_t>& rowids) const;
    // The rows with these ids, as they are stored (for putting them back later).
    std::vector<StoredRow> rowsByIds(const std::vector<std::string>& ids) const;
    // DELETE WHERE rowid IN (…): reaches rows whose id cannot be read. No rowids: no statement.
    void deleteByRowids(const std::vector<std::int64_t>& rowids) const;
    // Puts rows read earlier (rowsByIds, rowsByRowids) back exactly as they were, value for value, all
    // of them or none. A row whose id is taken again by then makes the whole step fail.
    void restoreRows(const std::vector<SqlRow>& rows) const;
    std::optional<SqlRow> getById(const std::string& id) const;
    // INSERT OR REPLACE of the row's columns, which must all belong to the table.
    void insert(const SqlRow& row) const;
    // INSERT of every row (each must be new), all in one transaction: every row is stored or none.
    // `progress` is told how many rows are written every so many rows; when it returns false the
    // transaction is rolled back and insertAll returns false.
    bool insertAll(const std::vector<SqlRow>& rows,
                   const std::function<bool(std::size_t written)>& progress = {}) const;
    // UPDATE of exactly the given columns WHERE id = ?. Empty values: no statement at all. A name that
    // is not a column of the table, a repeated name or a value the column cannot hold throws
    // InvalidColumnError before the database is touched.
    void updateById(const std::string& id, const SqlRow& values) const;
    // DELETE WHERE id IN (?,?,…) with the ids bound in order. No ids: no statement at all.
    void deleteByIds(const std::vector<std::string>& ids) const;
    // DELETE WHERE id = ?.
    void deleteById(const std::string& id) const;
    void deleteAll() const;

    const TableSchema& schema() const { return m_schema; }

private:
    SQLite::Database& connection() const;
    void checkValues(const SqlRow& values) const;

    AppDatabase& m_database;
    const TableSchema& m_schema;
};

// "(?,?,?)" for three values: the placeholder list of an IN condition.
std::string inPlaceholders(std::size_t count);

// True when SQLite gave up waiting for another connection's lock.
bool isBusyError(const SQLite::Exception& e);
// True when SQLite refused a write because the file is read-only.
bool isReadOnlyError(const SQLite::Exception& e);
// What to tell the user for a read-only error: the file's message, or the folder's when the file may be
// written and its folder may not (SQLITE_READONLY_DIRECTORY: no journal could be made beside it).
const char* readOnlyMessage(const SQLite::Exception& e);

// Runs a database action and turns SQLite's exceptions into DatabaseError with the action named; a lock
// held by another process becomes DatabaseBusyError, a read-only file DatabaseReadOnlyError.
template <class F> auto runStatement(const char* action, F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const SQLite::Exception& e) {
        if (isBusyError(e))
            throw DatabaseBusyError();
        if (isReadOnlyError(e))
            throw DatabaseReadOnlyError(std::string(action) + "失败：" + readOnlyMessage(e));
        throw DatabaseError(std::string(action) + "失败：" + e.what());
    }
}

} // namespace welmora
