#include "record_table.h"

#include "app_database.h"
#include "storage_error.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <algorithm>
#include <sqlite3.h>
#include <unordered_map>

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

bool isBusyError(const SQLite::Exception& e)
{
    const int primary = e.getErrorCode() & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool isReadOnlyError(const SQLite::Exception& e)
{
    return (e.getErrorCode() & 0xFF) == SQLITE_READONLY;
}

const char* readOnlyMessage(const SQLite::Exception& e)
{
    return e.getExtendedErrorCode() == SQLITE_READONLY_DIRECTORY ? DatabaseReadOnlyError::kFolderMessage
                                                                 : DatabaseReadOnlyError::kMessage;
}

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

namespace {

std::string rangeCondition(std::optional<std::int64_t> from, std::optional<std::int64_t> to)
{
    std::string sql;
    if (from)
        sql += " WHERE created_at >= ?";
    if (to)
        sql += from ? " AND created_at < ?" : " WHERE created_at < ?";
    return sql;
}

int bindRange(SQLite::Statement& query, std::optional<std::int64_t> from, std::optional<std::int64_t> to)
{
    int index = 1;
    if (from)
        query.bind(index++, static_cast<int64_t>(*from));
    if (to)
        query.bind(index++, static_cast<int64_t>(*to));
    return index;
}

StoredRow readStoredRow(const SQLite::Statement& query)
{
    // Column 0 is the rowid; the rest are the table's columns.
    StoredRow stored;
    stored.rowid = query.getColumn(0).getInt64();
    SqlRow all = readSqlRow(query);
    std::vector<SqlRow::Entry> entries(all.entries().begin() + 1, all.entries().end());
    stored.row = SqlRow::fromDistinctEntries(std::move(entries));
    return stored;
}

} // namespace

std::vector<StoredRow> RecordTable::listRows(std::int64_t limit, std::int64_t offset,
                                             std::optional<std::int64_t> fromCreatedAt,
                                             std::optional<std::int64_t> toCreatedAt) const
{
    auto& db = connection();
    return runStatement("读取记录", [&] {
        SQLite::Statement query(db, "SELECT rowid, " + m_schema.columnList() + " FROM " +
                                        tableName(m_schema) + rangeCondition(fromCreatedAt, toCreatedAt) +
                                        " ORDER BY created_at DESC, rowid DESC LIMIT ? OFFSET ?");
        const int index = bindRange(query, fromCreatedAt, toCreatedAt);
        query.bind(index, static_cast<int64_t>(limit));
        query.bind(index + 1, static_cast<int64_t>(offset));
        std::vector<StoredRow> rows;
        while (query.executeStep())
            rows.push_back(readStoredRow(query));
        return rows;
    });
}

std::int64_t RecordTable::count(std::optional<std::int64_t> fromCreatedAt,
                                std::optional<std::int64_t> toCreatedAt) const
{
    auto& db = connection();
    return runStatement("读取记录", [&] {
        SQLite::Statement query(db, "SELECT count(*) FROM " + tableName(m_schema) +
                                        rangeCondition(fromCreatedAt, toCreatedAt));
        bindRange(query, fromCreatedAt, toCreatedAt);
        query.executeStep();
        return static_cast<std::int64_t>(query.getColumn(0).getInt64());
    });
}

std::vector<StoredRow> RecordTable::rowsByRowids(const std::vector<std::int64_t>& rowids) const
{
    if (rowids.empty())
        return {};
    auto& db = connection();
    return runStatement("读取记录", [&] {
        std::unordered_map<std::int64_t, StoredRow> found;
        // Bound in slices: a statement takes a limited number of parameters.
        constexpr std::size_t kSlice = 500;
        for (std::size_t start = 0; start < rowids.size(); start += kSlice) {
            const std::size_t n = std::min(kSlice, rowids.size() - start);
            SQLite::Statement query(db, "SELECT rowid, " + m_schema.columnList() + " FROM " +
                                            tableName(m_schema) + " WHERE rowid IN " + inPlaceholders(n));
            for (std::size_t i = 0; i < n; ++i)
                query.bind(static_cast<int>(i + 1), static_cast<int64_t>(rowids[start + i]));
            while (query.executeStep()) {
                StoredRow stored = readStoredRow(query);
                found.emplace(stored.rowid, std::move(stored));
            }
        }
        std::vector<StoredRow> rows;
        rows.reserve(found.size());
        for (const std::int64_t rowid : rowids) {
            if (auto it = found.find(rowid); it != found.end())
                rows.push_back(std::move(it->second));
        }
        return rows;
    });
}

std::vector<StoredRow> RecordTable::rowsByIds(const std::vector<std::string>& ids) const
{
    if (ids.empty())
        return {};
    auto& db = connection();
    return runStatement("读取记录", [&] {
        std::vector<StoredRow> rows;
        constexpr std::size_t kSlice = 500;
        for (std::size_t start = 0; start < ids.size(); start += kSlice) {
            const std::size_t n = std::min(kSlice, ids.size() - start);
            SQLite::Statement query(db, "SELECT rowid, " + m_schema.columnList() + " FROM " +
                                            tableName(m_schema) + " WHERE id IN " + inPlaceholders(n));
            for (std::size_t i = 0; i < n; ++i)
                query.bind(static_cast<int>(i + 1), ids[start + i]);
            while (query.executeStep())
                rows.push_back(readStoredRow(query));
        }
        return rows;
    });
}

void RecordTable::deleteByRowids(const std::vector<std::int64_t>& rowids) const
{
    if (rowids.empty())
        return;
    auto& db = connection();
    runStatement("删除记录", [&] {
        SQLite::Transaction transaction(db);
        constexpr std::size_t kSlice = 500;
        for (std::size_t start = 0; start < rowids.size(); start += kSlice) {
            const std::size_t n = std::min(kSlice, rowids.size() - start);
            SQLite::Statement statement(db, "DELETE FROM " + tableName(m_schema) + " WHERE rowid IN " +
                                                inPlaceholders(n));
            for (std::size_t i = 0; i < n; ++i)
                statement.bind(static_cast<int>(i + 1), static_cast<int64_t>(rowids[start + i]));
            statement.exec();
        }
        transaction.commit();
    });
}

void RecordTable::restoreRows(const std::vector<SqlRow>& rows) const
{
    if (rows.empty())
        return;
    // Only the table's own names reach the statement; the values go back as they were read, whatever
    // their type, so that a restored row is the row that was deleted.
    for (const auto& row : rows) {
        for (const auto& entry : row) {
            if (!m_schema.column(entry.first))
                throw InvalidColumnError("表 " + tableName(m_schema) + " 没有列 " + entry.first);
        }
    }
    auto& db = connection();
    runStatement("恢复记录", [&] {
        SQLite::Transaction transaction(db);
        for (const auto& row : rows) {
            std::string columns;
            std::string placeholders;
            for (const auto& entry : row) {
                columns += (columns.empty() ? "" : ", ") + entry.first;
                placeholders += placeholders.empty() ? "?" : ",?";
            }
            SQLite::Statement statement(db, "INSERT INTO " + tableName(m_schema) + " (" + columns +
                                                ") VALUES (" + placeholders + ")");
            int index = 1;
            for (const auto& entry : row)
                bindSqlValue(statement, index++, entry.second);
            statement.exec();
        }
        transaction.commit();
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

bool RecordTable::insertAll(const std::vector<SqlRow>& rows,
                            const std::function<bool(std::size_t written)>& progress) const
{
    constexpr std::size_t kProgressStep = 200;
    for (const auto& row : rows)
        checkValues(row);
    auto& db = connection();
    return runStatement("保存记录", [&] {
        SQLite::Transaction transaction(db);
        std::optional<SQLite::Statement> statement;
        std::string statementColumns;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (progress && i > 0 && i % kProgressStep == 0 && !progress(i))
                return false; // the transaction rolls back
            std::string columns;
            std::string placeholders;
            for (const auto& entry : rows[i]) {
                columns += (columns.empty() ? "" : ", ") + entry.first;
                placeholders += placeholders.empty() ? "?" : ",?";
            }
            if (!statement || columns != statementColumns) {
                statement.emplace(db, "INSERT INTO " + tableName(m_schema) + " (" + columns + ") VALUES (" +
                                          placeholders + ")");
                statementColumns = columns;
            } else {
                statement->reset();
            }
            int index = 1;
            for (const auto& entry : rows[i])
                bindSqlValue(*statement, index++, entry.second);
            statement->exec();
        }
        transaction.commit();
        if (progress)
            progress(rows.size());
        return true;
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
