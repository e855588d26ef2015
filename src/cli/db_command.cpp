#include "db_command.h"

#include "core/base/json.h"
#include "storage/app_database.h"
#include "storage/schema_migrator.h"
#include "storage/storage_error.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace welmora::cli {

namespace {

namespace fs = std::filesystem;

struct DbFailure
{
    std::string message;
};

std::string utf8(const fs::path& path)
{
    const auto text = path.u8string();
    return {text.begin(), text.end()};
}

// Refuses anything that is not an existing SQLite file before a read-write open could create, extend or
// rewrite it: SQLite would happily turn an empty or missing path into a new database.
void checkIsDatabaseFile(const fs::path& file)
{
    std::error_code error;
    const auto status = fs::status(file, error);
    if (error || !fs::exists(status))
        throw DbFailure{"文件不存在 / no such file: " + utf8(file)};
    if (!fs::is_regular_file(status))
        throw DbFailure{"不是普通文件 / not a regular file: " + utf8(file)};
    static constexpr char kHeader[] = "SQLite format 3";
    std::array<char, sizeof kHeader> head{};
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw DbFailure{"无法读取文件 / cannot read file: " + utf8(file)};
    in.read(head.data(), head.size());
    if (in.gcount() != static_cast<std::streamsize>(head.size()) ||
        std::memcmp(head.data(), kHeader, head.size()) != 0)
        throw DbFailure{"不是 SQLite 数据库文件 / not a SQLite database: " + utf8(file)};
}

// The connection the command reads with: the file itself read-only, or its copy (ReadableCopy).
SQLite::Database openForReading(const fs::path& readable, bool isCopy)
{
    return SQLite::Database(readable, isCopy ? SQLite::OPEN_READWRITE : SQLite::OPEN_READONLY,
                            AppDatabase::kBusyTimeoutMs);
}

// A damaged file with a valid header shows up here, while nothing has been written yet.
void probeDatabase(const fs::path& file, const fs::path& readable, bool isCopy)
{
    try {
        SQLite::Database probe = openForReading(readable, isCopy);
        probe.execAndGet("SELECT count(*) FROM sqlite_master");
    } catch (const SQLite::Exception& e) {
        throw DbFailure{"无法读取数据库 / cannot read database " + utf8(file) + ": " + e.what()};
    }
}

// Where a read-only connection would have to write beside the file, the file is read from a copy in a
// temporary folder: a journal that a crash left ("-journal", which a read-only connection cannot roll
// back, so the file could not be read at all) or a file in WAL mode (a read-only connection leaves its
// "-wal" and "-shm" behind). The copy is opened read-write, so SQLite recovers it as it would the file;
// the file and what lies beside it are never touched.
class ReadableCopy
{
public:
    explicit ReadableCopy(const fs::path& file)
    {
        std::error_code error;
        const auto beside = [&](const char* suffix) {
            fs::path path = file;
            path += suffix;
            return path;
        };
        m_hotJournal =
            fs::is_regular_file(beside("-journal"), error) && fs::file_size(beside("-journal"), error) > 0;
        const bool wal = walMode(file) || fs::exists(beside("-wal"), error);
        if (!m_hotJournal && !wal)
            return;
        fs::path folder =
            fs::temp_directory_path(error) / ("welmora-inspect-" + std::to_string(std::random_device{}()));
        if (error || !fs::create_directory(folder, error))
            throw DbFailure{"无法建立临时文件夹以读取数据库 / cannot make a temporary folder: " +
                            utf8(folder)};
        m_folder = folder;
        m_copy = folder / "copy.db";
        fs::copy_file(file, m_copy, error);
        for (const char* suffix : {"-journal", "-wal"}) {
            if (!error && fs::exists(beside(suffix)))
                fs::copy_file(beside(suffix), fs::path(m_copy.string() + suffix), error);
        }
        if (error)
            throw DbFailure{"无法复制数据库以读取 / cannot copy the database: " + utf8(file) + ": " +
                            error.message()};
    }
    ~ReadableCopy()
    {
        std::error_code ignored;
        if (!m_folder.empty())
            fs::remove_all(m_folder, ignored);
    }
    ReadableCopy(const ReadableCopy&) = delete;
    ReadableCopy& operator=(const ReadableCopy&) = delete;

    bool active() const { return !m_copy.empty(); }
    bool hotJournal() const { return m_hotJournal; }
    const fs::path& path() const { return m_copy; }

private:
    // Bytes 18 and 19 of the header are 2 in a file in WAL mode.
    static bool walMode(const fs::path& file)
    {
        std::array<char, 20> head{};
        std::ifstream in(file, std::ios::binary);
        in.read(head.data(), head.size());
        return in.gcount() == static_cast<std::streamsize>(head.size()) && head[18] == 2 && head[19] == 2;
    }

    fs::path m_folder;
    fs::path m_copy;
    bool m_hotJournal = false;
};

const char* const kHotJournalNote =
    "数据库有一次未完成的写入（程序中断时留下了日志文件），列出的是回滚这次写入之后的内容；原文件未改动，"
    "程序或 db upgrade 下次打开它时会同样回滚 / an interrupted write left a journal: shown as after its "
    "rollback, the file itself untouched";

Json describe(SQLite::Database& db)
{
    Json out = Json::object();
    out["userVersion"] = db.execAndGet("PRAGMA user_version").getInt();

    Json tables = Json::array();
    SQLite::Statement tableQuery(db, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE "
                                     "'sqlite_%' ORDER BY name");
    while (tableQuery.executeStep()) {
        const std::string name = tableQuery.getColumn(0).getString();
        Json table = Json::object();
        table["name"] = name;
        Json columns = Json::array();
        SQLite::Statement info(db, "SELECT name FROM pragma_table_info(?) ORDER BY cid");
        info.bind(1, name);
        while (info.executeStep())
            columns.push_back(info.getColumn(0).getString());
        table["columns"] = columns;
        // The name comes from sqlite_master; quoting keeps any name a single identifier.
        std::string quoted = "\"";
        for (char c : name)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        quoted += "\"";
        table["rowCount"] = db.execAndGet("SELECT count(*) FROM " + quoted).getInt64();
        tables.push_back(table);
    }
    out["tables"] = tables;

    Json indexes = Json::array();
    SQLite::Statement indexQuery(db, "SELECT name FROM sqlite_master WHERE type='index' AND name NOT LIKE "
                                     "'sqlite_%' ORDER BY name");
    while (indexQuery.executeStep())
        indexes.push_back(indexQuery.getColumn(0).getString());
    out["indexes"] = indexes;
    return out;
}

// A damaged or foreign file may name its tables with bytes that are not UTF-8; they are shown replaced.
std::string describeText(SQLite::Database& db)
{
    return describe(db).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// SQLite's finding on one line, its bytes shown replaced where they are not UTF-8.
std::string oneLine(const std::string& text)
{
    std::string flat = text;
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    std::string line = Json(flat).dump(-1, ' ', false, Json::error_handler_t::replace);
    return line.substr(1, line.size() - 2);
}

} // namespace

std::string dbHelp()
{
    return R"(用法 / Usage:
  welmora db create PATH    新建一个空的数据库文件并列出结构 / make a new empty database file and describe it
  welmora db upgrade PATH   把数据库文件升级到当前版本并列出结构 / bring a database file to the current schema
  welmora db inspect PATH   只读打开并列出结构，不做任何改动 / open read-only and describe it, changing nothing

输出一个 JSON 对象：userVersion、每个表的列名和行数、索引名。
Prints one JSON object: userVersion, each table's columns and row count, the index names.
文件不存在、不是 SQLite 数据库、已损坏、不是本程序的数据库（有其他表而没有 calc_records）或版本未知时，
upgrade 不做任何改动，退出码 1。inspect 对未通过 SQLite 完整性检查（quick_check）的文件仍列出结构，
并报告"数据库文件已损坏（完整性检查未通过）"，退出码 1；写入数据库的命令都拒绝这样的文件。
create 不覆盖已有的文件（包括空文件），文件夹须已存在，否则退出码 1。
A missing, damaged or foreign file (tables of its own and no calc_records, or an unknown version) is left
untouched by upgrade; the exit code is then 1. inspect still describes a file that fails SQLite's quick
check, says it is damaged and exits 1; every command that writes refuses such a file. create never
replaces an existing file (an empty one included) and needs an existing folder; else the exit code is 1.
)";
}

CommandOutput runDb(const std::vector<std::string>& args)
{
    if (args.empty() || args.front() == "--help" || args.front() == "-h") {
        if (args.empty())
            return {kExitUsage, "", dbHelp()};
        return {kExitOk, dbHelp(), ""};
    }
    const std::string& action = args.front();
    if (action != "upgrade" && action != "inspect" && action != "create")
        return {kExitUsage, "", "welmora db: 未知操作 / unknown action: " + action + "\n"};
    if (args.size() != 2)
        return {kExitUsage, "", "welmora db " + action + ": 需要一个文件路径 / expects one file path\n"};

    const fs::path file(std::u8string(args[1].begin(), args[1].end()));
    try {
        if (action == "create") {
            std::error_code error;
            // Anything at the path, a dangling link included, is kept.
            if (fs::symlink_status(file, error).type() != fs::file_type::not_found)
                throw DbFailure{"文件已存在，未做任何改动 / the file exists, left untouched: " + utf8(file)};
            const fs::path folder = fs::absolute(file, error).parent_path();
            if (error || !fs::is_directory(folder, error))
                throw DbFailure{"文件夹不存在 / no such folder: " + utf8(folder)};
            AppDatabase database(file);
            return {kExitOk, describeText(database.db()), ""};
        }
        checkIsDatabaseFile(file);
        const ReadableCopy copy(file);
        const fs::path readable = copy.active() ? copy.path() : file;
        probeDatabase(file, readable, copy.active());
        if (action == "inspect") {
            // Inspecting never migrates, repairs or otherwise writes into the file (or beside it).
            SQLite::Database db = openForReading(readable, copy.active());
            std::string description = describeText(db);
            // A damaged file is described as far as it reads, and said to be damaged: every command that
            // writes refuses it.
            if (const auto damage = SchemaMigrator::damage(db))
                return {kExitMessage, std::move(description),
                        "welmora db inspect: " + std::string(SchemaMigrator::kDamagedMessage) + "：" +
                            oneLine(*damage) + "\n"};
            return {kExitOk, std::move(description),
                    copy.hotJournal() ? "welmora db inspect: " + std::string(kHotJournalNote) + "\n" : ""};
        }
        {
            SQLite::Database probe = openForReading(readable, copy.active());
            if (const auto reason = SchemaMigrator::foreignReason(probe, true))
                throw DbFailure{*reason + "，未做任何改动 / refused, file left untouched: " + utf8(file)};
        }
        AppDatabase database(file);
        return {kExitOk, describeText(database.db()), ""};
    } catch (const DbFailure& e) {
        return {kExitMessage, "", "welmora db " + action + ": " + e.message + "\n"};
    } catch (const StorageError& e) {
        return {kExitMessage, "", "welmora db " + action + ": " + std::string(e.what()) + "\n"};
    } catch (const SQLite::Exception& e) {
        return {kExitMessage, "", "welmora db " + action + ": " + std::string(e.what()) + "\n"};
    } catch (const std::exception& e) {
        return {kExitMessage, "", "welmora db " + action + ": " + std::string(e.what()) + "\n"};
    }
}

} // namespace welmora::cli
