#include "app_database.h"

#include "core/base/system_error_text.h"
#include "record_table.h"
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

// A file without any write permission: on Windows the read-only attribute. SQLite is then told to open it
// read-only, so that reading works and every write is refused, also where the system would let this
// process write all the same (an administrator, Wine run as root) and the user's marking would be lost.
bool markedReadOnly(const std::filesystem::path& file)
{
    using std::filesystem::perms;
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (error || !std::filesystem::is_regular_file(status))
        return false;
    return (status.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) ==
           perms::none;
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

AppDatabase::AppDatabase(std::filesystem::path file, int busyTimeoutMs)
    : m_file(std::move(file)), m_busyTimeoutMs(busyTimeoutMs)
{}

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
                                    systemErrorText(error));
    }
    std::error_code existsError;
    const bool existed = std::filesystem::exists(file, existsError);
    const bool readOnly = existed && markedReadOnly(file);
    try {
        // The connection is destroyed (closed) again if the schema step throws.
        auto connection = std::make_unique<SQLite::Database>(
            file, readOnly ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
            m_busyTimeoutMs);
        SchemaMigrator::migrate(*connection);
        // Reads go through mapped pages instead of a copy per page: the history's totals scan the whole
        // record table on every open of the page.
        connection->exec("PRAGMA mmap_size = 268435456");
        // The records are the user's business: the program's own file, and any file this object created,
        // is readable by the user only. A file someone else made and named is left as it is, and so is a
        // read-only one (on Windows this call could only take its read-only attribute away).
        if ((!m_file || !existed) && !readOnly) {
            std::error_code ignored;
            std::filesystem::permissions(
                file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                std::filesystem::perm_options::replace, ignored);
        }
        return connection;
    } catch (const SQLite::Exception& e) {
        if (isBusyError(e))
            throw DatabaseOpenError(DatabaseBusyError::kMessage);
        if (isReadOnlyError(e))
            throw DatabaseOpenError("无法升级数据库 " + utf8(file) + "：" + readOnlyMessage(e));
        throw DatabaseOpenError("无法打开数据库 " + utf8(file) + "：" + e.what());
    }
}

} // namespace welmora
