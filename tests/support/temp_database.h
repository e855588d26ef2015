#pragma once

#include "storage/app_database.h"

#include <SQLiteCpp/Database.h>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace welmora::support {

// A fresh folder below the system's temporary folder, removed again with its content. No Qt, so the
// storage tests can use it.
class TempDir
{
public:
    TempDir()
    {
#ifdef _WIN32
        // No mkdtemp on Windows: a random name, taken only when create_directory made it.
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            const auto candidate =
                std::filesystem::temp_directory_path() / ("welmora-test-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error))
                m_path = candidate;
        }
        if (m_path.empty())
            throw std::runtime_error("no temporary folder");
#else
        std::string pattern = (std::filesystem::temp_directory_path() / "welmora-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
#endif
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const
    {
        return m_path;
    }
    // The name is UTF-8 on every system (a std::string would be read in the ANSI code page on Windows).
    std::filesystem::path file(const std::string& name) const
    {
        return m_path / std::filesystem::path(std::u8string(name.begin(), name.end()));
    }

private:
    std::filesystem::path m_path;
};

// The program's database file, quendra.db, opened through AppDatabase in a fresh temporary folder; the
// folder and everything in it go with the fixture.
class TempDatabase
{
public:
    TempDatabase() : m_database(file()) {}

    AppDatabase& database() { return m_database; }
    const std::filesystem::path& folder() const { return m_dir.path(); }
    std::filesystem::path file() const { return m_dir.file("quendra.db"); }

    // SQL through a connection of its own, as a second process would run it.
    void runSql(const std::string& sql) const
    {
        SQLite::Database other(file(), SQLite::OPEN_READWRITE);
        other.exec(sql);
    }

private:
    TempDir m_dir;
    AppDatabase m_database;
};

} // namespace welmora::support
