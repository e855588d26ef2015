#pragma once

#include "storage/sql_row.h"
#include "support/temp_database.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace welmora::testing {

using support::TempDir;

// Plain SQL on a file through a connection of its own, the way an older program version left it.
inline void runSql(const std::filesystem::path& file, const std::string& sql)
{
    SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(sql);
}

inline int userVersion(SQLite::Database& db)
{
    return db.execAndGet("PRAGMA user_version").getInt();
}

inline std::vector<SqlRow> selectRows(SQLite::Database& db, const std::string& sql)
{
    SQLite::Statement query(db, sql);
    std::vector<SqlRow> rows;
    while (query.executeStep())
        rows.push_back(readSqlRow(query));
    return rows;
}

inline std::string readBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Records every statement a connection runs, with its bound values filled in, so tests can see the
// statement text and the binding order SQLite actually received.
class StatementRecorder
{
public:
    explicit StatementRecorder(SQLite::Database& db) : m_handle(db.getHandle())
    {
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &StatementRecorder::onTrace, this);
    }
    ~StatementRecorder() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    StatementRecorder(const StatementRecorder&) = delete;
    StatementRecorder& operator=(const StatementRecorder&) = delete;

    const std::vector<std::string>& statements() const { return m_statements; }

private:
    static int onTrace(unsigned, void* context, void* statement, void*)
    {
        auto* self = static_cast<StatementRecorder*>(context);
        char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        self->m_statements.emplace_back(expanded ? expanded : "");
        sqlite3_free(expanded);
        return 0;
    }

    sqlite3* m_handle;
    std::vector<std::string> m_statements;
};

} // namespace welmora::testing
