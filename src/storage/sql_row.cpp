#include "sql_row.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <algorithm>

namespace welmora {

SqlRow::SqlRow(std::initializer_list<Entry> entries)
{
    for (const auto& entry : entries)
        set(entry.first, entry.second);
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
    SqlRow row;
    const int count = statement.getColumnCount();
    for (int i = 0; i < count; ++i) {
        const SQLite::Column column = statement.getColumn(i);
        SqlValue value;
        if (column.isInteger())
            value = static_cast<std::int64_t>(column.getInt64());
        else if (column.isFloat())
            value = column.getDouble();
        else if (column.isText())
            value = column.getString();
        else if (column.isBlob()) {
            const auto* data = static_cast<const unsigned char*>(column.getBlob());
            value = SqlBlob{{data, data + column.getBytes()}};
        }
        row.set(column.getName(), std::move(value));
    }
    return row;
}

std::string_view sqlTypeName(const SqlValue& value)
{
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
