#pragma once

#include "database_schema.h"
#include "sql_row.h"
#include "storage_error.h"

#include <SQLiteCpp/Exception.h>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace welmora {

class AppDatabase;

// The statements the record stores share, on one table of the schema. Every statement names its
// columns and binds every value; SQLite errors come out as DatabaseError, open errors as
// DatabaseOpenError.
class RecordTable
{
public:
    RecordTable(AppDatabase& database, const TableSchema& schema);

    // All columns, newest first (created_at DESC), LIMIT limit OFFSET 0.
    std::vector<SqlRow> list(std::int64_t limit) const;
    std::optional<SqlRow> getById(const std::string& id) const;
    // INSERT OR REPLACE of the row's columns, which must all belong to the table.
    void insert(const SqlRow& row) const;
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

// Runs a database action and turns SQLite's exceptions into DatabaseError with the action named.
template <class F> auto runStatement(const char* action, F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const SQLite::Exception& e) {
        throw DatabaseError(std::string(action) + "失败：" + e.what());
    }
}

} // namespace welmora
