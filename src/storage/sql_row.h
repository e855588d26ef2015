#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace SQLite {
class Statement;
}

namespace welmora {

struct SqlBlob
{
    std::vector<unsigned char> bytes;
    bool operator==(const SqlBlob&) const = default;
};

// One value as SQLite keeps it: NULL, INTEGER, REAL, TEXT or BLOB. Integers and floats stay apart so
// the record readers can apply their column rules.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string, SqlBlob>;

inline SqlValue sqlNull()
{
    return std::monostate{};
}
inline SqlValue sqlText(std::optional<std::string> text)
{
    if (!text)
        return std::monostate{};
    return std::move(*text);
}

// Column name → value, in column order. Rows read from a table and the maps that records write both
// use it; a name appears at most once.
class SqlRow
{
public:
    using Entry = std::pair<std::string, SqlValue>;

    SqlRow() = default;
    SqlRow(std::initializer_list<Entry> entries);
    // Takes entries whose names are already distinct (a result row), without checking them again.
    static SqlRow fromDistinctEntries(std::vector<Entry> entries);

    // Replaces the value of an existing column in place, or appends the column.
    void set(std::string name, SqlValue value);
    void remove(std::string_view name);
    const SqlValue* find(std::string_view name) const;

    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }
    const std::vector<Entry>& entries() const { return m_entries; }
    std::vector<std::string> names() const;
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

    bool operator==(const SqlRow&) const = default;

private:
    std::vector<Entry> m_entries;
};

// Binds a value to the 1-based parameter index of a prepared statement.
void bindSqlValue(SQLite::Statement& statement, int index, const SqlValue& value);
// The current result row of a statement, every column under its result name.
SqlRow readSqlRow(const SQLite::Statement& statement);

// A short text for messages: the kind of SQL value ("NULL", "INTEGER", …).
std::string_view sqlTypeName(const SqlValue& value);

} // namespace welmora
