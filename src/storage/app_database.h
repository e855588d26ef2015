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
// stays open for the life of the object. A failed open throws DatabaseOpenError, caches nothing, and the
// next `db()` call starts again from the beginning.
class AppDatabase
{
public:
    static constexpr const char* kFileName = "quendra.db";
    // How long a statement waits for another process's lock on the file before it gives up.
    static constexpr int kBusyTimeoutMs = 10000;

    static AppDatabase& instance();
    // Folder of the process-wide database. Takes effect at the next open; set it before first use.
    static void setDefaultFolder(const std::filesystem::path& folder);
    static std::optional<std::filesystem::path> defaultFolder();

    explicit AppDatabase(std::filesystem::path file);
    ~AppDatabase();
    AppDatabase(const AppDatabase&) = delete;
    AppDatabase& operator=(const AppDatabase&) = delete;

    // The open connection; opens (and migrates) the file on first use.
    SQLite::Database& db();
    bool isOpen() const;
    // The file this object opens: the explicit file, or the default folder joined with kFileName.
    // Throws DatabaseOpenError when no folder was set for the process-wide object.
    std::filesystem::path filePath() const;

private:
    AppDatabase() = default;
    std::unique_ptr<SQLite::Database> open() const;

    std::optional<std::filesystem::path> m_file;
    std::unique_ptr<SQLite::Database> m_connection;
    mutable std::mutex m_openMutex;
};

} // namespace welmora
