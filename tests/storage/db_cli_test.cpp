// `welmora db upgrade|inspect` run as real processes.
#include "../cli/process_runner.h"
#include "core/base/json.h"
#include "storage_test_support.h"

#include <SQLiteCpp/Database.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace welmora {
namespace {

using testing::TempDir;

const char* const kVersion4File = R"(
CREATE TABLE calc_records (id TEXT PRIMARY KEY, created_at INTEGER NOT NULL, top_tab TEXT NOT NULL,
  box_type TEXT NOT NULL, length REAL NOT NULL, width REAL NOT NULL, height REAL NOT NULL, quantity REAL NOT NULL,
  unit_price REAL NOT NULL, material TEXT NOT NULL, ear REAL NOT NULL, edge REAL NOT NULL, connection REAL NOT NULL,
  total_width_limit REAL NOT NULL, continuous_crease INTEGER NOT NULL, expand_size REAL NOT NULL,
  cut_size REAL NOT NULL, area REAL NOT NULL, total REAL NOT NULL, volume REAL NOT NULL, formula_text TEXT NOT NULL,
  customer TEXT, payload_json TEXT, uploaded_image_path TEXT, note TEXT, order_size_text TEXT,
  is_draft INTEGER NOT NULL DEFAULT 0);
INSERT INTO calc_records VALUES ('a', 1000, '纸板公式', '普通箱', 30, 20, 10, 100, 2.5, 'K=K', 3, 0.5, 1, 0, 1,
  103, 30.5, 0.31, 77.5, 6000, 'f', '张三', '{}', '', '备注', '30.5×103', 0);
INSERT INTO calc_records VALUES ('d', 2000, '纸箱公式', '全包箱', 40, 30, 20, 50, 3, 'B=B', 3, 0.5, 0, 0, 0,
  143, 50.5, 0.72, 108, 24000, 'f', NULL, NULL, NULL, NULL, NULL, 1);
PRAGMA user_version = 4;
)";

testing::ProcessResult runDb(const std::vector<std::string>& args)
{
    std::vector<std::string> all{"db"};
    all.insert(all.end(), args.begin(), args.end());
    return testing::runProcess(WELMORA_CLI_PATH, all);
}

Json rowCounts(const Json& description)
{
    Json counts = Json::object();
    for (const auto& table : description["tables"])
        counts[table["name"].get<std::string>()] = table["rowCount"];
    return counts;
}

TEST(DbCommandTest, UpgradeBringsAnOldFileToTheCurrentSchemaAndInspectDescribesIt)
{
    TempDir dir;
    const auto file = dir.file("老数据.db");
    testing::runSql(file, kVersion4File);

    const auto upgraded = runDb({"upgrade", file.string()});
    ASSERT_EQ(upgraded.exitCode, 0) << upgraded.err;
    EXPECT_EQ(upgraded.err, "");
    const Json out = Json::parse(upgraded.out);
    EXPECT_EQ(out["userVersion"], 6);
    EXPECT_EQ(rowCounts(out), (Json{{"calc_records", 1}, {"draft_records", 1}, {"order_records", 0}}));
    const Json& calc = out["tables"][0];
    ASSERT_EQ(calc["columns"].size(), 26u);
    EXPECT_EQ(calc["columns"][21], "order_size_text");
    EXPECT_EQ(calc["columns"][25], "uploaded_image_path");
    EXPECT_EQ(out["tables"][2]["columns"],
              (Json{"id", "created_at", "supplier_name", "display_name", "image_path", "record_count"}));
    EXPECT_EQ(out["indexes"], (Json{"idx_calc_records_box_type", "idx_calc_records_created_at",
                                    "idx_calc_records_created_at_box_type", "idx_draft_records_created_at",
                                    "idx_order_records_created_at"}));
    EXPECT_EQ(std::vector<std::string>({"userVersion", "tables", "indexes"}), ([&] {
                  std::vector<std::string> keys;
                  for (const auto& item : out.items())
                      keys.push_back(item.key());
                  return keys;
              }()));

    const auto inspected = runDb({"inspect", file.string()});
    EXPECT_EQ(inspected.exitCode, 0) << inspected.err;
    EXPECT_EQ(inspected.out, upgraded.out);
}

TEST(DbCommandTest, CreateMakesAnEmptyDatabaseAndNeverReplacesAFile)
{
    TempDir dir;
    const auto file = dir.file("新库.db");
    const auto created = runDb({"create", file.string()});
    ASSERT_EQ(created.exitCode, 0) << created.err;
    const Json out = Json::parse(created.out);
    EXPECT_EQ(out["userVersion"], 6);
    EXPECT_EQ(rowCounts(out), (Json{{"calc_records", 0}, {"draft_records", 0}, {"order_records", 0}}));
    // sqlite3 reads it as a database of the current version; inspect describes it as create did.
    EXPECT_EQ(testing::runProcess("sqlite3", {file.string(), "PRAGMA user_version;"}).out, "6\n");
    EXPECT_EQ(runDb({"inspect", file.string()}).out, created.out);

    // An existing file, even an empty one or a database, is left as it was; a missing folder is named.
    const auto empty = dir.file("empty.db");
    std::ofstream(empty, std::ios::binary) << "";
    for (const auto& existing : {file, empty}) {
        const std::string before = testing::readBytes(existing);
        const auto again = runDb({"create", existing.string()});
        EXPECT_EQ(again.exitCode, 1);
        EXPECT_NE(again.err.find("文件已存在"), std::string::npos) << again.err;
        EXPECT_EQ(testing::readBytes(existing), before);
    }
    const auto nowhere = runDb({"create", dir.file("没有/x.db").string()});
    EXPECT_EQ(nowhere.exitCode, 1);
    EXPECT_NE(nowhere.err.find("文件夹不存在"), std::string::npos) << nowhere.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("没有")));
    EXPECT_EQ(runDb({"create"}).exitCode, 2);
}

TEST(DbCommandTest, TwoProcessesUpgradingTheSameFileAtOnceBothSucceed)
{
    TempDir dir;
    const auto file = dir.file("quendra.db");
    testing::runSql(file, kVersion4File);
    auto first = std::async(std::launch::async, [&] { return runDb({"upgrade", file.string()}); });
    auto second = std::async(std::launch::async, [&] { return runDb({"upgrade", file.string()}); });
    for (auto* run : {&first, &second}) {
        const auto result = run->get();
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(rowCounts(Json::parse(result.out)),
                  (Json{{"calc_records", 1}, {"draft_records", 1}, {"order_records", 0}}));
    }
}

TEST(DbCommandTest, FilesThatAreNotDatabasesAreRefusedAndLeftAsTheyWere)
{
    TempDir dir;
    struct Case
    {
        const char* name;
        std::optional<std::string> content; // nullopt: no such file
    };
    const Case cases[] = {
        {"notes.txt", std::string("纸箱 订单 1,2,3\n")},
        {"empty.db", std::string()},
        {"missing.db", std::nullopt},
        {"damaged.db", std::string("SQLite format 3\0", 16) + std::string(4000, '\x5a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.file(c.name);
        if (c.content)
            std::ofstream(file, std::ios::binary) << *c.content;
        for (const char* action : {"upgrade", "inspect"}) {
            const auto result = runDb({action, file.string()});
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
            EXPECT_NE(result.err.find(c.name), std::string::npos) << result.err;
            if (c.content)
                EXPECT_EQ(testing::readBytes(file), *c.content);
            else
                EXPECT_FALSE(std::filesystem::exists(file));
        }
    }
    // Nothing beside the files either (no journal, no new database).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);

    const auto folder = runDb({"inspect", dir.path().string()});
    EXPECT_EQ(folder.exitCode, 1);
}

// sha256 of a file by coreutils' sha256sum, an independent reader of the bytes.
std::string sha256(const std::filesystem::path& file)
{
    const auto result = testing::runProcess("sha256sum", {file.string()});
    return result.out.substr(0, 64);
}

// Files that are not this program's current database: `inspect` describes them read-only, `upgrade`
// refuses them, and neither changes a byte. The damaged file is one a fuzz run found: its open used to
// bump user_version from 5 to 6 before the repair failed.
TEST(DbCommandTest, ForeignNewerAndDamagedDatabasesAreNeverWritten)
{
    TempDir dir;
    struct Case
    {
        const char* name;
        std::string sql; // how the file is made (empty: copied from the damaged fixture)
        int inspectExit;
        const char* upgradeReason; // in upgrade's message
    };
    const Case cases[] = {
        {"other-program.db",
         "CREATE TABLE songs (id INTEGER PRIMARY KEY, title TEXT); INSERT INTO songs VALUES (1, 'x');", 0,
         "不是本程序的数据库"},
        {"newer.db", std::string(kVersion4File) + "PRAGMA user_version = 9;", 0, "版本 9"},
        {"negative.db", std::string(kVersion4File) + "PRAGMA user_version = -2;", 0, "版本 -2"},
        // The integrity check fails: inspect says so and exits 1.
        {"damaged.db", "", 1, "已损坏"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.file(c.name);
        if (c.sql.empty())
            std::filesystem::copy_file(WELMORA_DAMAGED_DB_FIXTURE, file);
        else
            testing::runSql(file, c.sql);
        const std::string before = sha256(file);
        ASSERT_EQ(before.size(), 64u);

        const auto inspected = runDb({"inspect", file.string()});
        EXPECT_EQ(inspected.exitCode, c.inspectExit) << inspected.err;
        if (c.inspectExit == 1) {
            EXPECT_NE(inspected.err.find(c.upgradeReason), std::string::npos) << inspected.err;
        }
        EXPECT_EQ(sha256(file), before);

        const auto upgraded = runDb({"upgrade", file.string()});
        EXPECT_EQ(upgraded.exitCode, 1);
        EXPECT_EQ(upgraded.out, "");
        EXPECT_NE(upgraded.err.find(c.upgradeReason), std::string::npos) << upgraded.err;
        EXPECT_EQ(sha256(file), before);
        EXPECT_FALSE(std::filesystem::exists(file.string() + "-journal"));
    }
    // A foreign file keeps its own tables and version: inspect did not migrate it.
    const auto foreign = runDb({"inspect", dir.file("other-program.db").string()});
    const Json out = Json::parse(foreign.out);
    EXPECT_EQ(out["userVersion"], 0);
    EXPECT_EQ(rowCounts(out), (Json{{"songs", 1}}));
}

// What a crash or a WAL-mode file leaves beside a database: `inspect` reads a copy, so a journal that a
// read-only connection cannot roll back no longer stops it (it says what it showed), and a WAL-mode file
// gets no "-wal" or "-shm" beside it; the file and its journal keep every byte.
TEST(DbCommandTest, InspectReadsAFileWithAHotJournalOrInWalModeAndLeavesNothingBeside)
{
    TempDir dir;
    const auto file = dir.file("crashed.db");
    testing::runSql(file,
                    "CREATE TABLE calc_records (id TEXT, x BLOB); INSERT INTO calc_records VALUES ('a', "
                    "randomblob(100));");
    // A writer killed in the middle of a transaction whose pages already reached the file.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SQLite::Database db(file, SQLite::OPEN_READWRITE);
        db.exec("PRAGMA cache_size = 1");
        db.exec("BEGIN");
        for (int i = 0; i < 2000; ++i)
            db.exec("INSERT INTO calc_records VALUES ('b', randomblob(1000))");
        _exit(0); // no commit, no rollback: the journal stays hot
    }
    int status = 0;
    waitpid(child, &status, 0);
    const auto journal = std::filesystem::path(file.string() + "-journal");
    ASSERT_TRUE(std::filesystem::exists(journal));
    const std::string fileBefore = testing::readBytes(file);
    const std::string journalBefore = testing::readBytes(journal);

    const auto inspected = runDb({"inspect", file.string()});
    ASSERT_EQ(inspected.exitCode, 0) << inspected.err;
    EXPECT_EQ(rowCounts(Json::parse(inspected.out)), (Json{{"calc_records", 1}})); // as after the rollback
    EXPECT_NE(inspected.err.find("未完成的写入"), std::string::npos) << inspected.err;
    EXPECT_TRUE(testing::readBytes(file) == fileBefore);
    EXPECT_TRUE(testing::readBytes(journal) == journalBefore);

    const auto wal = dir.file("wal.db");
    testing::runSql(wal, "PRAGMA journal_mode = WAL; CREATE TABLE calc_records (id TEXT); INSERT INTO "
                         "calc_records VALUES ('a');");
    ASSERT_FALSE(std::filesystem::exists(wal.string() + "-wal"));
    const auto walInspected = runDb({"inspect", wal.string()});
    ASSERT_EQ(walInspected.exitCode, 0) << walInspected.err;
    EXPECT_EQ(walInspected.err, "");
    EXPECT_EQ(rowCounts(Json::parse(walInspected.out)), (Json{{"calc_records", 1}}));
    for (const char* suffix : {"-wal", "-shm"})
        EXPECT_FALSE(std::filesystem::exists(wal.string() + suffix)) << suffix;
}

TEST(DbCommandTest, UsageErrorsAndHelp)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"repair", "x.db"}, {"upgrade"}, {"inspect", "a.db", "b.db"}}) {
        const auto result = runDb(args);
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(args);
        EXPECT_FALSE(result.err.empty());
    }
    const auto help = testing::runProcess(WELMORA_CLI_PATH, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("welmora db upgrade PATH"), std::string::npos);
    EXPECT_NE(help.out.find("welmora db inspect PATH"), std::string::npos);
    EXPECT_NE(help.out.find("welmora db create PATH"), std::string::npos);
}

} // namespace
} // namespace welmora
