/*
 * Keeps a row as a vector of name and value pairs in column order and carries values to and from
 * SQLite statements. Reading turns the statement's current result row into entries and hands them
 * over through fromDistinctEntries. Writing goes one value at a time through bindSqlValue. Both
 * sides depend on the order of the alternatives in SqlValue or on their types, so a new kind of
 * value must be added here too.
 */
#include "sql_row.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <algorithm>

namespace welmora {

SqlRow::SqlRow(std::initializer_list<Entry> entries)
{
    // Going through set settles repeated names: {a: 1, b: 2, a: 3} becomes a = 3, b = 2.
    for (const auto& entry : entries)
        set(entry.first, entry.second);
}

SqlRow SqlRow::fromDistinctEntries(std::vector<Entry> entries)
{
    SqlRow row;
    // A repeated name would stay in the vector twice, and find would then answer with the first
    // one.
    row.m_entries = std::move(entries);
    return row;
}

void SqlRow::set(std::string name, SqlValue value)
{
    for (auto& entry : m_entries) {
        if (entry.first == name) {
            entry.second = std::move(value);
            return;
        }
    }
    m_entries.emplace_back(std::move(name), std::move(value));
}

void SqlRow::remove(std::string_view name)
{
    std::erase_if(m_entries, [name](const Entry& entry) { return entry.first == name; });
}

const SqlValue* SqlRow::find(std::string_view name) const
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [name](const Entry& entry) { return entry.first == name; });
    // A null pointer means no such column; a column holding NULL gives a pointer to a monostate.
    // The pointer goes into m_entries, so appending or removing a column can leave it dangling.
    return it == m_entries.end() ? nullptr : &it->second;
}

std::vector<std::string> SqlRow::names() const
{
    std::vector<std::string> result;
    result.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        result.push_back(entry.first);
    return result;
}

void bindSqlValue(SQLite::Statement& statement, int index, const SqlValue& value)
{
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                statement.bind(index);
            else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double> ||
                               std::is_same_v<T, std::string>)
                statement.bind(index, v);
            else
                statement.bind(index, v.bytes.data(), static_cast<int>(v.bytes.size()));
        },
        value);
}

SqlRow readSqlRow(const SQLite::Statement& statement)
{
    const int count = statement.getColumnCount();
    std::vector<SqlRow::Entry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const SQLite::Column column = statement.getColumn(i);
        const int type = column.getType();
        // A fresh SqlValue is a monostate, so a NULL column, which matches no branch below, stays
        // NULL.
        SqlValue value;
        if (type == SQLite::INTEGER)
            value = static_cast<std::int64_t>(column.getInt64());
        else if (type == SQLite::FLOAT)
            value = column.getDouble();
        else if (type == SQLite::TEXT)
            value = column.getString();
        else if (type == SQLite::BLOB) {
            const auto* data = static_cast<const unsigned char*>(column.getBlob());
            // The bytes are copied because SQLite's pointer is good only until the statement moves
            // on.
            value = SqlBlob{{data, data + column.getBytes()}};
        }
        entries.emplace_back(column.getName(), std::move(value));
    }
    // The statements of this layer name each column once.
    return SqlRow::fromDistinctEntries(std::move(entries));
}

std::string_view sqlTypeName(const SqlValue& value)
{
    // The numbers are positions in the SqlValue variant; reordering its types means changing these
    // cases.
    switch (value.index()) {
    case 0:
        return "NULL";
    case 1:
        return "INTEGER";
    case 2:
        return "REAL";
    case 3:
        return "TEXT";
    default:
        return "BLOB";
    }
}

} // namespace welmora
