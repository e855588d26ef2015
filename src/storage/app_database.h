#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

namespace SQLite {
class Database;
}

namespace welmora {

// Owns the connection to the local database file "quendra.db". The program uses the one process-wide
// object (`instance()`), whose file lies in the folder set by `setDefaultFolder` (the program passes its
// per-user application data folder; nothing is ever put below the working directory). Tools and tests
// may open a separate object on an explicit file.
//
// The file is opened on the first `db()` call and brought to schema version 6; the connection then
// stays open for the life of the object. A failed open throws DatabaseOpenError, caches nothing, leaves
// the file as it was, and the next `db()` call starts again from the beginning. A file of another
// program (see SchemaMigrator::foreignReason) is refused, never written.
//
// The process-wide object serves the window, so it waits only a moment for another process's lock and
// then fails with DatabaseBusyError (nothing written, the action can be repeated); tools that run
// without a window may wait longer.
class AppDatabase
{
public:
    static constexpr const char* kFileName = "quendra.db";
    // How long a statement of a tool (the command-line program, tests) waits for another process's lock
    // on the file before it gives up.
    static constexpr int kBusyTimeoutMs = 10000;
    // The same for the program's window: short enough that a click never feels stuck.
    static constexpr int kInteractiveBusyTimeoutMs = 200;

    static AppDatabase& instance();
    // Folder of the process-wide database. Takes effect at the next open; set it before first use.
    static void setDefaultFolder(const std::filesystem::path& folder);
    static std::optional<std::filesystem::path> defaultFolder();

    explicit AppDatabase(std::filesystem::path file, int busyTimeoutMs = kBusyTimeoutMs);
    ~AppDatabase();
    AppDatabase(const AppDatabase&) = delete;
    AppDatabase& operator=(const AppDatabase&) = delete;

    // The open connection; opens (and migrates) the file on first use.
    SQLite::Database& db();
    bool isOpen() const;
    // The file this object opens: the explicit file, or the default folder joined with kFileName.
    // Throws DatabaseOpenError when no folder was set for the process-wide object.
    std::filesystem::path filePath() const;

    // Whether a user of this connection found the history's search index and kept totals complete
    // (CalcRecordSearch): the file keeps them complete from then on through its own triggers, so the
    // check runs once per connection instead of on every search.
    bool searchIndexReady() const { return m_searchIndexReady; }
    void markSearchIndexReady() { m_searchIndexReady = true; }

private:
    AppDatabase() = default;
    std::unique_ptr<SQLite::Database> open() const;

    std::optional<std::filesystem::path> m_file;
    int m_busyTimeoutMs = kInteractiveBusyTimeoutMs;
    std::unique_ptr<SQLite::Database> m_connection;
    mutable std::mutex m_openMutex;
    bool m_searchIndexReady = false;
};

} // namespace welmora
