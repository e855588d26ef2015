#include "app_database.h"

#include "schema_migrator.h"
#include "storage_error.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

namespace welmora {

namespace {

std::mutex& folderMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<std::filesystem::path>& folderSetting()
{
    static std::optional<std::filesystem::path> folder;
    return folder;
}

std::string utf8(const std::filesystem::path& path)
{
    const auto text = path.u8string();
    return {text.begin(), text.end()};
}

} // namespace

AppDatabase& AppDatabase::instance()
{
    static AppDatabase database;
    return database;
}

void AppDatabase::setDefaultFolder(const std::filesystem::path& folder)
{
    const std::lock_guard lock(folderMutex());
    folderSetting() = folder;
}

std::optional<std::filesystem::path> AppDatabase::defaultFolder()
{
    const std::lock_guard lock(folderMutex());
    return folderSetting();
}

AppDatabase::AppDatabase(std::filesystem::path file) : m_file(std::move(file)) {}

AppDatabase::~AppDatabase() = default;

SQLite::Database& AppDatabase::db()
{
    const std::lock_guard lock(m_openMutex);
    if (!m_connection)
        m_connection = open();
    return *m_connection;
}

bool AppDatabase::isOpen() const
{
    const std::lock_guard lock(m_openMutex);
    return m_connection != nullptr;
}

std::filesystem::path AppDatabase::filePath() const
{
    if (m_file)
        return *m_file;
    const auto folder = defaultFolder();
    if (!folder || folder->empty())
        throw DatabaseOpenError("数据库文件夹尚未设置");
    return *folder / kFileName;
}

std::unique_ptr<SQLite::Database> AppDatabase::open() const
{
    const std::filesystem::path file = filePath();
    if (file.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        if (error)
            throw DatabaseOpenError("无法创建数据库文件夹 " + utf8(file.parent_path()) + "：" +
                                    error.message());
    }
    try {
        // The connection is destroyed (closed) again if the schema step throws.
        auto connection = std::make_unique<SQLite::Database>(
            file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kBusyTimeoutMs);
        SchemaMigrator::migrate(*connection);
        return connection;
    } catch (const SQLite::Exception& e) {
        throw DatabaseOpenError("无法打开数据库 " + utf8(file) + "：" + e.what());
    }
}

} // namespace welmora
