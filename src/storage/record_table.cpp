#include "record_table.h"

#include "app_database.h"
#include "storage_error.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace welmora {

namespace {

std::string tableName(const TableSchema& schema)
{
    return std::string(schema.name);
}

bool valueFits(const ColumnDef& column, const SqlValue& value)
{
    if (std::holds_alternative<std::monostate>(value))
        return !column.notNull;
    switch (column.type) {
    case ColumnType::Text:
        return std::holds_alternative<std::string>(value);
    case ColumnType::Integer:
        return std::holds_alternative<std::int64_t>(value);
    case ColumnType::Real:
        return std::holds_alternative<std::int64_t>(value) || std::holds_alternative<double>(value);
    }
    return false;
}

} // namespace

std::string inPlaceholders(std::size_t count)
{
    std::string text = "(";
    for (std::size_t i = 0; i < count; ++i)
        text += i == 0 ? "?" : ",?";
    return text + ")";
}

RecordTable::RecordTable(AppDatabase& database, const TableSchema& schema)
    : m_database(database), m_schema(schema)
{}

SQLite::Database& RecordTable::connection() const
{
    return m_database.db();
}

std::vector<SqlRow> RecordTable::list(std::int64_t limit) const
{
    auto& db = connection();
    return runStatement("读取记录", [&] {
        SQLite::Statement query(db, "SELECT " + m_schema.columnList() + " FROM " + tableName(m_schema) +
                                        " ORDER BY created_at DESC LIMIT ? OFFSET 0");
        query.bind(1, static_cast<int64_t>(limit));
        std::vector<SqlRow> rows;
        while (query.executeStep())
            rows.push_back(readSqlRow(query));
        return rows;
    });
}

std::optional<SqlRow> RecordTable::getById(const std::string& id) const
{
    auto& db = connection();
    return runStatement("读取记录", [&]() -> std::optional<SqlRow> {
        SQLite::Statement query(db, "SELECT " + m_schema.columnList() + " FROM " + tableName(m_schema) +
                                        " WHERE id = ? LIMIT 1");
        query.bind(1, id);
        if (!query.executeStep())
            return std::nullopt;
        return readSqlRow(query);
    });
}

void RecordTable::insert(const SqlRow& row) const
{
    checkValues(row);
    auto& db = connection();
    runStatement("保存记录", [&] {
        std::string columns;
        std::string placeholders;
        for (const auto& entry : row) {
            if (!columns.empty()) {
                columns += ", ";
                placeholders += ",";
            }
            columns += entry.first;
            placeholders += "?";
        }
        SQLite::Statement statement(db, "INSERT OR REPLACE INTO " + tableName(m_schema) + " (" + columns +
                                            ") VALUES (" + placeholders + ")");
        int index = 1;
        for (const auto& entry : row)
            bindSqlValue(statement, index++, entry.second);
        statement.exec();
    });
}

void RecordTable::updateById(const std::string& id, const SqlRow& values) const
{
    if (values.empty())
        return;
    checkValues(values);
    auto& db = connection();
    runStatement("更新记录", [&] {
        std::string assignments;
        for (const auto& entry : values) {
            if (!assignments.empty())
                assignments += ", ";
            assignments += entry.first + " = ?";
        }
        SQLite::Statement statement(db, "UPDATE " + tableName(m_schema) + " SET " + assignments +
                                            " WHERE id = ?");
        int index = 1;
        for (const auto& entry : values)
            bindSqlValue(statement, index++, entry.second);
        statement.bind(index, id);
        statement.exec();
    });
}

void RecordTable::deleteByIds(const std::vector<std::string>& ids) const
{
    if (ids.empty())
        return;
    auto& db = connection();
    runStatement("删除记录", [&] {
        SQLite::Statement statement(db, "DELETE FROM " + tableName(m_schema) + " WHERE id IN " +
                                            inPlaceholders(ids.size()));
        int index = 1;
        for (const auto& id : ids)
            statement.bind(index++, id);
        statement.exec();
    });
}

void RecordTable::deleteById(const std::string& id) const
{
    auto& db = connection();
    runStatement("删除记录", [&] {
        SQLite::Statement statement(db, "DELETE FROM " + tableName(m_schema) + " WHERE id = ?");
        statement.bind(1, id);
        statement.exec();
    });
}

void RecordTable::deleteAll() const
{
    auto& db = connection();
    runStatement("删除记录", [&] { db.exec("DELETE FROM " + tableName(m_schema)); });
}

void RecordTable::checkValues(const SqlRow& values) const
{
    // Column names end up in the statement text, so only the table's own names may pass.
    // (SqlRow keeps each name once, so no column is assigned twice.)
    for (const auto& [name, value] : values) {
        const ColumnDef* column = m_schema.column(name);
        if (!column)
            throw InvalidColumnError("表 " + tableName(m_schema) + " 没有列 " + name);
        if (!valueFits(*column, value))
            throw InvalidColumnError("列 " + name + " 不能保存 " + std::string(sqlTypeName(value)) + " 值");
    }
}

} // namespace welmora
