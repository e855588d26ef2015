// The storage layer and welmora.exe on Windows, where a path, an argument or a lock handled the Linux way
// would lose a user's history: a data folder under a Chinese user name with spaces, Chinese arguments
// through the UTF-16 command line, two processes on one database file, a read-only database file. Real
// files and real child processes (welmora.exe, database_worker.exe), run under Wine here.
#include "core/base/json.h"
#include "core/base/system_error_text.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/storage_error.h"
#include "support/sample_record.h"
#include "support/temp_database.h"
#include "win_process.h"

#include <SQLiteCpp/Database.h>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace welmora {
namespace {

namespace fs = std::filesystem;
using support::TempDir;
using testing::Child;
using testing::ProcessResult;
using testing::u8path;
using testing::utf8;

const fs::path kCli = u8path(WELMORA_CLI_EXE);
const fs::path kWorker = u8path(WELMORA_DATABASE_WORKER_EXE);

ProcessResult welmora(const std::vector<std::string>& args)
{
    return testing::runProcess(kCli, args);
}

std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

CalcRecord record(const std::string& id, std::int64_t createdAt)
{
    CalcRecord r = support::sampleCalcRecord(id, createdAt);
    r.customer = "华强,包装";
    return r;
}

std::vector<std::string> names(const fs::path& folder)
{
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(folder))
        out.push_back(utf8(entry.path().filename()));
    std::sort(out.begin(), out.end());
    return out;
}

bool isUtf8(const std::string& text)
{
    return text.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                               static_cast<int>(text.size()), nullptr, 0) > 0;
}

// %LOCALAPPDATA% of a user named 测试用户, below a fresh folder: C:\…\users\测试用户\AppData\Local.
class ChineseUserFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const fs::path local = m_root.path() / u8"users" / u8"测试用户" / u8"AppData" / u8"Local";
        fs::create_directories(local);
        ASSERT_EQ(_wputenv_s(L"LOCALAPPDATA", local.c_str()), 0);
    }
    // The folder as a program reads it from the environment: UTF-16, never the ANSI code page.
    static fs::path localAppData() { return fs::path(_wgetenv(L"LOCALAPPDATA")); }
    const fs::path& root() const { return m_root.path(); }

private:
    TempDir m_root;
};

TEST_F(ChineseUserFolder, TheHistoryIsSavedReadAndExportedUnderTheUsersOwnFolder)
{
    const fs::path data = localAppData() / u8"Welmora 数据";
    AppDatabase::setDefaultFolder(data);
    const CalcRecordStore store(AppDatabase::instance());
    store.insert(record("r1", 1000));
    store.insert(record("r2", 2000));

    // The file is where the folder says, and no second folder with a mangled name appeared beside it.
    EXPECT_EQ(names(root() / u8"users"), std::vector<std::string>{"测试用户"});
    EXPECT_EQ(names(data), std::vector<std::string>{"quendra.db"});
    EXPECT_EQ(CalcRecordStore(AppDatabase::instance()).list(10).size(), 2u);

    // A second program finds the same file from the same UTF-16 path.
    const fs::path file = data / u8"quendra.db";
    const auto inspect = welmora({"db", "inspect", utf8(file)});
    ASSERT_EQ(inspect.exitCode, 0) << inspect.err;
    const Json described = Json::parse(inspect.out);
    EXPECT_EQ(described["tables"][0]["name"], "calc_records");
    EXPECT_EQ(described["tables"][0]["rowCount"], 2);

    const fs::path csv = data / u8"导出 记录.csv";
    const auto exported = welmora({"export", "--db", utf8(file), "--ids", "r2,r1", "--csv", utf8(csv)});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const std::string table = readBytes(csv);
    EXPECT_NE(table.find("\"华强,包装\""), std::string::npos) << table;
    EXPECT_EQ(names(data), (std::vector<std::string>{"quendra.db", "导出 记录.csv"}));
}

TEST(WindowsCommandLine, ChineseArgumentsArriveAsTypedAndTheOutputKeepsItsBytes)
{
    const auto calc = welmora({"calc", "--length", "60", "--width", "40", "--height", "30", "--style", "普通",
                               "--customer", "华强,包装"});
    ASSERT_EQ(calc.exitCode, 0) << calc.err;
    EXPECT_EQ(calc.out.find('\r'), std::string::npos) << "standard output must not turn \\n into \\r\\n";
    const Json out = Json::parse(calc.out);
    EXPECT_EQ(out["customer"], "华强,包装");
    EXPECT_TRUE(out["style"].get<std::string>().starts_with("普通")) << out["style"];

    // Spaces and quotes inside one argument, as a shell quotes them.
    const auto quotedName = welmora(
        {"calc", "--length", "60", "--width", "40", "--height", "30", "--customer", "华强 \"包装\" 厂\\"});
    ASSERT_EQ(quotedName.exitCode, 0) << quotedName.err;
    EXPECT_EQ(Json::parse(quotedName.out)["customer"], "华强 \"包装\" 厂\\");

    // A Chinese word that is no style comes back in the Chinese message, on standard error, unchanged.
    const auto refused =
        welmora({"calc", "--length", "60", "--width", "40", "--height", "30", "--style", "圆筒"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("选项 --style 只能是"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("圆筒"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find('\r'), std::string::npos);
}

// Windows locks a SQLite file with LockFileEx, not with POSIX locks: two programs opening, creating and
// writing one file at once must both succeed and lose nothing.
TEST_F(ChineseUserFolder, TwoProgramsCreateAndWriteTheSameDatabaseAtOnce)
{
    const fs::path file = localAppData() / u8"Welmora 数据" / u8"共享 数据库.db";
    fs::create_directories(file.parent_path());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Child first(kWorker, {"insert", utf8(file), "甲" + std::to_string(round), "40"});
        Child second(kWorker, {"insert", utf8(file), "乙" + std::to_string(round), "40"});
        const ProcessResult a = first.wait();
        const ProcessResult b = second.wait();
        EXPECT_EQ(a.exitCode, 0) << a.err;
        EXPECT_EQ(b.exitCode, 0) << b.err;
    }
    SQLite::Database db(file, SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("PRAGMA user_version").getInt(), 6);
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM calc_records").getInt(), 160);
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM calc_records WHERE id LIKE '乙1-%'").getInt(), 40);
}

TEST_F(ChineseUserFolder, AFileLockedByAnotherProgramGivesTheLockMessageAndLosesNothing)
{
    const fs::path file = localAppData() / u8"锁 测试.db";
    AppDatabase database(file, AppDatabase::kInteractiveBusyTimeoutMs);
    const CalcRecordStore store(database);
    store.insert(record("before", 1000));

    Child holder(kWorker, {"hold", utf8(file)}, true);
    ASSERT_EQ(holder.readLine(), "locked");
    std::string message;
    try {
        store.insert(record("during", 2000));
    } catch (const DatabaseBusyError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "数据库正被其他程序占用，请稍后重试");

    holder.closeInput();
    const ProcessResult held = holder.wait();
    EXPECT_EQ(held.exitCode, 0) << held.err;
    store.insert(record("during", 2000));
    const auto records = store.list(10);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].id, "during");
    EXPECT_EQ(records[1].id, "before");
}

// A database file marked read-only (copied from a CD, a synced folder, the file's properties): every
// write is refused with a Chinese message, the file keeps its bytes, and what it holds stays readable.
TEST_F(ChineseUserFolder, AReadOnlyDatabaseFileIsRefusedInChineseAndKeptAsItWas)
{
    const fs::path folder = localAppData() / u8"只读 数据";
    const fs::path current = folder / u8"当前.db";
    const fs::path older = folder / u8"旧版.db";
    {
        AppDatabase database(current);
        CalcRecordStore(database).insert(record("kept", 1000));
    }
    {
        SQLite::Database db(older, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE calc_records (id TEXT PRIMARY KEY, created_at INTEGER NOT NULL);"
                "INSERT INTO calc_records VALUES ('old', 1);"
                "PRAGMA user_version = 1;");
    }
    for (const fs::path& file : {current, older})
        ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY)) << utf8(file);
    const std::string currentBytes = readBytes(current);
    const std::string olderBytes = readBytes(older);

    // Saving into the current file.
    {
        AppDatabase database(current);
        const CalcRecordStore store(database);
        std::string message;
        try {
            store.insert(record("new", 2000));
        } catch (const StorageError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find("数据库文件是只读的"), std::string::npos) << message;
        ASSERT_EQ(store.list(10).size(), 1u);
        EXPECT_EQ(store.list(10)[0].id, "kept");
    }
    // Upgrading the older file, in the program and with welmora.exe db upgrade.
    {
        AppDatabase database(older);
        std::string message;
        try {
            (void)database.db();
        } catch (const DatabaseOpenError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find("数据库文件是只读的"), std::string::npos) << message;
    }
    const auto upgraded = welmora({"db", "upgrade", utf8(older)});
    EXPECT_EQ(upgraded.exitCode, 1);
    EXPECT_NE(upgraded.err.find("数据库文件是只读的"), std::string::npos) << upgraded.err;

    EXPECT_EQ(readBytes(current), currentBytes);
    EXPECT_EQ(readBytes(older), olderBytes);
    EXPECT_EQ(names(folder), (std::vector<std::string>{"当前.db", "旧版.db"}));
    for (const fs::path& file : {current, older})
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The system's own words for an error, after the program's message: on a Chinese Windows
// std::error_code::message() gives them in GBK for the system's error codes (those of MSVC's
// std::filesystem, of GetLastError); these tests run with a Chinese locale (ctest sets
// WELMORA_WINE_LOCALE=zh_CN.UTF-8 for tests/windows/wine-run, Wine's code page is then 936).
TEST(WindowsMessages, TheSystemsErrorTextIsUtf8)
{
    for (const int code :
         {ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_FILE_NOT_FOUND, ERROR_DISK_FULL}) {
        SCOPED_TRACE(code);
        const std::string text = systemErrorText(std::error_code(code, std::system_category()));
        EXPECT_FALSE(text.empty());
        EXPECT_TRUE(isUtf8(text)) << "code page " << GetACP();
        EXPECT_EQ(GetACP(), 936u) << "not run as on a Chinese Windows";
        EXPECT_FALSE(text.ends_with("\n") || text.ends_with("\r"));
    }
}

// A dieline written over a file that another program holds open (a CAD program showing it): the command
// says so in readable Chinese, the file keeps its old content and no partial file is left beside it.
TEST_F(ChineseUserFolder, AnOutputFileHeldOpenByAnotherProgramIsLeftAsItWas)
{
    const fs::path folder = localAppData() / u8"刀线 图";
    fs::create_directories(folder);
    const fs::path target = folder / u8"纸箱.dxf";
    ASSERT_EQ(welmora({"dieline", "--length", "60", "--width", "40", "--height", "30", "--out", utf8(target)})
                  .exitCode,
              0);
    const std::string before = readBytes(target);
    HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const auto refused =
        welmora({"dieline", "--length", "70", "--width", "40", "--height", "30", "--out", utf8(target)});
    CloseHandle(held);
    EXPECT_EQ(refused.exitCode, 1); // every command's code for an output it cannot write
    EXPECT_NE(refused.err.find("无法写入文件"), std::string::npos) << refused.err;
    EXPECT_TRUE(isUtf8(refused.err)) << refused.err;
    EXPECT_EQ(readBytes(target), before);
    EXPECT_EQ(names(folder), std::vector<std::string>{"纸箱.dxf"});
}

} // namespace
} // namespace welmora
