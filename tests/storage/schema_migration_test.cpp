// The database file's schema steps, on real files that older versions would have left behind.
#include "storage/app_database.h"
#include "storage/storage_error.h"
#include "storage_test_support.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace welmora {
namespace {

using testing::runSql;
using testing::selectRows;
using testing::TempDir;
using testing::userVersion;

struct ExpectedColumn
{
    std::string name;
    std::string type;
    bool notNull;
    std::string defaultValue; // as PRAGMA table_info gives it; "" for none
    bool primaryKey;

    bool operator==(const ExpectedColumn&) const = default;
};

void PrintTo(const ExpectedColumn& c, std::ostream* os)
{
    *os << c.name << " " << c.type << (c.notNull ? " NOT NULL" : "") << (c.primaryKey ? " PK" : "")
        << (c.defaultValue.empty() ? "" : " DEFAULT " + c.defaultValue);
}

const std::vector<ExpectedColumn> kBoxColumns{
    {"id", "TEXT", false, "", true},
    {"created_at", "INTEGER", true, "", false},
    {"top_tab", "TEXT", true, "", false},
    {"box_type", "TEXT", true, "", false},
    {"length", "REAL", true, "", false},
    {"width", "REAL", true, "", false},
    {"height", "REAL", true, "", false},
    {"quantity", "REAL", true, "", false},
    {"unit_price", "REAL", true, "", false},
    {"material", "TEXT", true, "", false},
    {"ear", "REAL", true, "", false},
    {"edge", "REAL", true, "", false},
    {"connection", "REAL", true, "", false},
    {"total_width_limit", "REAL", true, "", false},
    {"continuous_crease", "INTEGER", true, "", false},
    {"expand_size", "REAL", true, "", false},
    {"cut_size", "REAL", true, "", false},
    {"area", "REAL", true, "", false},
    {"total", "REAL", true, "", false},
    {"volume", "REAL", true, "", false},
    {"formula_text", "TEXT", true, "", false},
    {"order_size_text", "TEXT", false, "", false},
    {"customer", "TEXT", false, "", false},
    {"note", "TEXT", false, "", false},
    {"payload_json", "TEXT", false, "", false},
    {"uploaded_image_path", "TEXT", false, "", false},
};

const std::vector<ExpectedColumn> kOrderColumns{
    {"id", "TEXT", false, "", true},
    {"created_at", "INTEGER", true, "", false},
    {"supplier_name", "TEXT", true, "''", false},
    {"display_name", "TEXT", true, "''", false},
    {"image_path", "TEXT", true, "''", false},
    {"record_count", "INTEGER", true, "0", false},
};

// index name → "table(col, col)"
const std::map<std::string, std::string> kIndexes{
    {"idx_calc_records_created_at", "calc_records(created_at)"},
    {"idx_calc_records_box_type", "calc_records(box_type)"},
    {"idx_calc_records_created_at_box_type", "calc_records(created_at, box_type)"},
    {"idx_draft_records_created_at", "draft_records(created_at)"},
    {"idx_order_records_created_at", "order_records(created_at)"},
};

std::vector<ExpectedColumn> tableColumns(SQLite::Database& db, const std::string& table)
{
    std::vector<ExpectedColumn> columns;
    SQLite::Statement info(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)");
    info.bind(1, table);
    while (info.executeStep()) {
        columns.push_back({info.getColumn(0).getString(), info.getColumn(1).getString(),
                           info.getColumn(2).getInt() != 0, info.getColumn(3).getString(),
                           info.getColumn(4).getInt() != 0});
    }
    return columns;
}

std::map<std::string, std::string> indexes(SQLite::Database& db)
{
    std::map<std::string, std::string> result;
    SQLite::Statement list(db,
                           "SELECT name, tbl_name FROM sqlite_master WHERE type='index' AND name NOT LIKE "
                           "'sqlite_autoindex_%'");
    while (list.executeStep()) {
        const std::string name = list.getColumn(0).getString();
        std::string text = list.getColumn(1).getString() + "(";
        SQLite::Statement info(db, "SELECT name FROM pragma_index_info(?) ORDER BY seqno");
        info.bind(1, name);
        bool first = true;
        while (info.executeStep()) {
            text += (first ? "" : ", ") + info.getColumn(0).getString();
            first = false;
        }
        result[name] = text + ")";
    }
    return result;
}

std::vector<std::string> tableNames(SQLite::Database& db)
{
    std::vector<std::string> names;
    SQLite::Statement list(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
    while (list.executeStep())
        names.push_back(list.getColumn(0).getString());
    return names;
}

void expectCurrentSchema(SQLite::Database& db)
{
    EXPECT_EQ(tableNames(db), (std::vector<std::string>{"calc_records", "draft_records", "order_records"}));
    EXPECT_EQ(tableColumns(db, "calc_records"), kBoxColumns);
    EXPECT_EQ(tableColumns(db, "draft_records"), kBoxColumns);
    EXPECT_EQ(tableColumns(db, "order_records"), kOrderColumns);
    EXPECT_EQ(indexes(db), kIndexes);
}

std::int64_t count(SQLite::Database& db, const std::string& table)
{
    return db.execAndGet("SELECT count(*) FROM " + table).getInt64();
}

// --- Files as older versions wrote them -----------------------------------------------------------

// Version 1: no uploaded_image_path, note, order_size_text.
const char* const kV1Calc = R"(CREATE TABLE calc_records (id TEXT PRIMARY KEY, created_at INTEGER NOT NULL,
  top_tab TEXT NOT NULL, box_type TEXT NOT NULL, length REAL NOT NULL, width REAL NOT NULL, height REAL NOT NULL,
  quantity REAL NOT NULL, unit_price REAL NOT NULL, material TEXT NOT NULL, ear REAL NOT NULL, edge REAL NOT NULL,
  connection REAL NOT NULL, total_width_limit REAL NOT NULL, continuous_crease INTEGER NOT NULL,
  expand_size REAL NOT NULL, cut_size REAL NOT NULL, area REAL NOT NULL, total REAL NOT NULL, volume REAL NOT NULL,
  formula_text TEXT NOT NULL, customer TEXT, payload_json TEXT);
CREATE INDEX idx_calc_records_created_at ON calc_records(created_at);)";

// Version 2 appended the picture path and the note, version 3 the order size text.
const std::string kV2Calc = std::string(kV1Calc) + R"(
ALTER TABLE calc_records ADD COLUMN uploaded_image_path TEXT;
ALTER TABLE calc_records ADD COLUMN note TEXT;)";
const std::string kV3Calc = kV2Calc + R"(
ALTER TABLE calc_records ADD COLUMN order_size_text TEXT;)";

const std::string kV4Calc =
    kV3Calc + "\nALTER TABLE calc_records ADD COLUMN is_draft INTEGER NOT NULL DEFAULT 0;";

const char* const kCurrentBoxColumns = R"(id TEXT PRIMARY KEY, created_at INTEGER NOT NULL,
  top_tab TEXT NOT NULL, box_type TEXT NOT NULL, length REAL NOT NULL, width REAL NOT NULL, height REAL NOT NULL,
  quantity REAL NOT NULL, unit_price REAL NOT NULL, material TEXT NOT NULL, ear REAL NOT NULL, edge REAL NOT NULL,
  connection REAL NOT NULL, total_width_limit REAL NOT NULL, continuous_crease INTEGER NOT NULL,
  expand_size REAL NOT NULL, cut_size REAL NOT NULL, area REAL NOT NULL, total REAL NOT NULL, volume REAL NOT NULL,
  formula_text TEXT NOT NULL, order_size_text TEXT, customer TEXT, note TEXT, payload_json TEXT,
  uploaded_image_path TEXT)";

const std::string kCurrentCalcAndDrafts = std::string("CREATE TABLE calc_records (") + kCurrentBoxColumns +
                                          R"();
CREATE INDEX idx_calc_records_created_at ON calc_records(created_at);
CREATE INDEX idx_calc_records_box_type ON calc_records(box_type);
CREATE INDEX idx_calc_records_created_at_box_type ON calc_records(created_at, box_type);
CREATE TABLE draft_records ()" + kCurrentBoxColumns +
                                          R"();
CREATE INDEX idx_draft_records_created_at ON draft_records(created_at);)";

const char* const kCurrentOrders = R"(CREATE TABLE order_records (id TEXT PRIMARY KEY,
  created_at INTEGER NOT NULL, supplier_name TEXT NOT NULL DEFAULT '', display_name TEXT NOT NULL DEFAULT '',
  image_path TEXT NOT NULL DEFAULT '', record_count INTEGER NOT NULL DEFAULT 0);
CREATE INDEX idx_order_records_created_at ON order_records(created_at);)";

// A calculation row with every column a file of any version may have; inserting keeps the columns the
// file has.
SqlRow sampleRow(const std::string& id, std::int64_t createdAt, std::int64_t isDraft)
{
    return {
        {"id", id},
        {"created_at", createdAt},
        {"top_tab", std::string("纸板公式")},
        {"box_type", std::string("普通箱")},
        {"length", std::int64_t{30}},
        {"width", 20.5},
        {"height", 10.25},
        {"quantity", std::int64_t{100}},
        {"unit_price", 2.35},
        {"material", std::string("K=K " + id)},
        {"ear", 3.0},
        {"edge", 0.5},
        {"connection", 1.0},
        {"total_width_limit", 0.0},
        {"continuous_crease", std::int64_t{1}},
        {"expand_size", 104.5},
        {"cut_size", 32.2},
        {"area", 0.33649},
        {"total", 79.07515},
        {"volume", 0.00615},
        {"formula_text", std::string("(30+20.5)×2+3.5")},
        {"customer", id == "b" ? sqlNull() : SqlValue(std::string("张三"))},
        {"payload_json", std::string(R"({"topTab":"纸板公式","length":"30"})")},
        {"uploaded_image_path", std::string("/home/u/图片/" + id + ".png")},
        {"note", std::string("加急")},
        {"order_size_text", std::string("32.2×104.5")},
        {"is_draft", isDraft},
    };
}

void insertRow(const std::filesystem::path& file, const std::string& table, const SqlRow& row)
{
    SQLite::Database db(file, SQLite::OPEN_READWRITE);
    std::vector<std::string> present;
    SQLite::Statement info(db, "SELECT name FROM pragma_table_info(?)");
    info.bind(1, table);
    while (info.executeStep())
        present.push_back(info.getColumn(0).getString());
    std::string columns, marks;
    std::vector<const SqlValue*> values;
    for (const auto& [name, value] : row) {
        if (std::find(present.begin(), present.end(), name) == present.end())
            continue;
        columns += (columns.empty() ? "" : ", ") + name;
        marks += marks.empty() ? "?" : ", ?";
        values.push_back(&value);
    }
    SQLite::Statement insert(db, "INSERT INTO " + table + " (" + columns + ") VALUES (" + marks + ")");
    for (std::size_t i = 0; i < values.size(); ++i)
        bindSqlValue(insert, static_cast<int>(i + 1), *values[i]);
    insert.exec();
}

bool sameValue(const SqlValue& a, const SqlValue& b)
{
    const auto number = [](const SqlValue& v) -> std::optional<double> {
        if (const auto* i = std::get_if<std::int64_t>(&v))
            return static_cast<double>(*i);
        if (const auto* d = std::get_if<double>(&v))
            return *d;
        return std::nullopt;
    };
    if (number(a) && number(b))
        return *number(a) == *number(b);
    return a == b;
}

// The stored row of `table` with the row's id holds every value the old file had, and NULL in the
// columns the old file did not have.
void expectRowKept(SQLite::Database& db, const std::string& table, const SqlRow& original,
                   const std::vector<std::string>& oldColumns)
{
    SCOPED_TRACE(table + " row " + std::get<std::string>(*original.find("id")));
    const auto rows = selectRows(db, "SELECT * FROM " + table + " WHERE id = '" +
                                         std::get<std::string>(*original.find("id")) + "'");
    ASSERT_EQ(rows.size(), 1u);
    for (const auto& [name, stored] : rows.front()) {
        const bool hadColumn = std::find(oldColumns.begin(), oldColumns.end(), name) != oldColumns.end();
        const SqlValue expected = hadColumn ? *original.find(name) : sqlNull();
        EXPECT_TRUE(sameValue(stored, expected)) << "column " << name;
    }
}

std::vector<std::string> columnsOf(const std::filesystem::path& file, const std::string& table)
{
    SQLite::Database db(file, SQLite::OPEN_READONLY);
    std::vector<std::string> names;
    for (const auto& c : tableColumns(db, table))
        names.push_back(c.name);
    return names;
}

struct UpgradeCase
{
    const char* name;
    std::string schemaSql;
    int version;
    std::vector<SqlRow> calcRows;  // rows of calc_records before the open; is_draft ≠ 0 marks drafts
    std::vector<SqlRow> draftRows; // rows already in draft_records
    int expectedVersion;
};

void PrintTo(const UpgradeCase& c, std::ostream* os)
{
    *os << c.name;
}

class UpgradeTest : public ::testing::TestWithParam<UpgradeCase>
{
};

TEST_P(UpgradeTest, EveryRowSurvivesAndTheSchemaIsCurrent)
{
    const UpgradeCase& c = GetParam();
    TempDir dir;
    const auto file = dir.file("quendra.db");
    runSql(file, c.schemaSql + "\nPRAGMA user_version = " + std::to_string(c.version) + ";");
    for (const auto& row : c.calcRows)
        insertRow(file, "calc_records", row);
    for (const auto& row : c.draftRows)
        insertRow(file, "draft_records", row);
    const auto oldCalcColumns = columnsOf(file, "calc_records");
    const auto oldDraftColumns =
        c.draftRows.empty() ? std::vector<std::string>{} : columnsOf(file, "draft_records");

    AppDatabase database(file);
    auto& db = database.db();

    EXPECT_EQ(userVersion(db), c.expectedVersion);
    expectCurrentSchema(db);
    std::int64_t drafts = static_cast<std::int64_t>(c.draftRows.size());
    std::int64_t calcs = 0;
    for (const auto& row : c.calcRows) {
        const SqlValue* flag = row.find("is_draft");
        const bool hasFlag =
            std::find(oldCalcColumns.begin(), oldCalcColumns.end(), "is_draft") != oldCalcColumns.end();
        const bool isDraft = hasFlag && flag && std::get<std::int64_t>(*flag) != 0;
        expectRowKept(db, isDraft ? "draft_records" : "calc_records", row, oldCalcColumns);
        ++(isDraft ? drafts : calcs);
    }
    for (const auto& row : c.draftRows)
        expectRowKept(db, "draft_records", row, oldDraftColumns);
    EXPECT_EQ(count(db, "calc_records"), calcs);
    EXPECT_EQ(count(db, "draft_records"), drafts);
    EXPECT_EQ(count(db, "order_records"), 0);
    EXPECT_EQ(count(db, "sqlite_master WHERE name = 'calc_records_backup'"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    OldFiles, UpgradeTest,
    ::testing::Values(
        UpgradeCase{"Version1", kV1Calc, 1, {sampleRow("a", 1000, 0), sampleRow("b", 2000, 0)}, {}, 6},
        UpgradeCase{"Version2", kV2Calc, 2, {sampleRow("a", 1000, 0), sampleRow("b", 2000, 0)}, {}, 6},
        UpgradeCase{"Version3", kV3Calc, 3, {sampleRow("a", 1000, 0), sampleRow("b", 2000, 0)}, {}, 6},
        UpgradeCase{"Version4WithDrafts",
                    kV4Calc,
                    4,
                    {sampleRow("a", 1000, 0), sampleRow("d1", 1500, 1), sampleRow("b", 2000, 0),
                     sampleRow("d2", 2500, 2)},
                    {},
                    6},
        // Version 5 had the drafts in their own table and no order records yet.
        UpgradeCase{"Version5",
                    kCurrentCalcAndDrafts,
                    5,
                    {sampleRow("a", 1000, 0), sampleRow("b", 2000, 0)},
                    {sampleRow("old-draft", 900, 0)},
                    6},
        UpgradeCase{"Version6WithoutOrderRecords",
                    kCurrentCalcAndDrafts,
                    6,
                    {sampleRow("a", 1000, 0)},
                    {sampleRow("old-draft", 900, 0)},
                    6},
        UpgradeCase{"Version6StillWithIsDraft",
                    kCurrentCalcAndDrafts +
                        "\nALTER TABLE calc_records ADD COLUMN is_draft INTEGER NOT NULL "
                        "DEFAULT 0;\n" +
                        kCurrentOrders,
                    6,
                    {sampleRow("a", 1000, 0), sampleRow("d1", 1500, 1)},
                    {sampleRow("old-draft", 900, 0)},
                    6},
        // A newer program's file keeps its version; only the repair runs.
        UpgradeCase{"Version7", kCurrentCalcAndDrafts, 7, {sampleRow("a", 1000, 0)}, {}, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppDatabaseTest, NewFileGetsTheCurrentSchemaEmpty)
{
    TempDir dir;
    const auto file = dir.file("sub/folder/quendra.db");
    AppDatabase database(file);
    auto& db = database.db();
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(userVersion(db), 6);
    expectCurrentSchema(db);
    for (const char* table : {"calc_records", "draft_records", "order_records"})
        EXPECT_EQ(count(db, table), 0) << table;
    // Opening again is a no-op on a current file.
    AppDatabase again(file);
    EXPECT_EQ(userVersion(again.db()), 6);
}

TEST(AppDatabaseTest, CreateStepFailingHalfWayLeavesVersionZeroAndTheNextOpenRetries)
{
    TempDir dir;
    const auto file = dir.file("quendra.db");
    // A view under the name of the last table makes the create step fail after the first two tables.
    runSql(file, "CREATE VIEW order_records AS SELECT 1 AS id;");

    AppDatabase database(file);
    EXPECT_THROW(database.db(), DatabaseOpenError);
    EXPECT_FALSE(database.isOpen());
    {
        SQLite::Database probe(file, SQLite::OPEN_READONLY);
        EXPECT_EQ(userVersion(probe), 0);
        EXPECT_EQ(tableNames(probe),
                  std::vector<std::string>{}); // calc_records and draft_records rolled back
    }

    runSql(file, "DROP VIEW order_records;");
    auto& db = database.db();
    EXPECT_TRUE(database.isOpen());
    EXPECT_EQ(userVersion(db), 6);
    expectCurrentSchema(db);
}

// A version-4 file whose upgrade (the rebuild that moves drafts out) needs more room than the disk has:
// the open fails with a message and nothing is lost. The disk is a tmpfs a little larger than the file
// (root mounts it; CI runs as root).
TEST(AppDatabaseTest, AnUpgradeThatMeetsAFullDiskLeavesTheFileAsItWas)
{
    TempDir dir;
    const auto made = dir.file("made.db");
    runSql(made, kV4Calc + R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)
INSERT INTO calc_records SELECT 'r' || i, i, 'board', 'normal', 60, 40, 30, 100, 1, 'K=A', 4, 0.4, 0, 250, 1,
  204, 70.4, 1.44, 144, 0.072, 'f', NULL, hex(randomblob(300)), NULL, NULL, NULL, i % 2 FROM n;
PRAGMA user_version = 4;)");
    const auto size = std::filesystem::file_size(made);
    const auto disk = dir.file("disk");
    std::filesystem::create_directories(disk);
    const std::string options = "size=" + std::to_string(size + 64 * 1024);
    ASSERT_EQ(::geteuid(), 0u) << "mounting the small disk needs root";
    ASSERT_EQ(::mount("tmpfs", disk.c_str(), "tmpfs", 0, options.c_str()), 0) << std::strerror(errno);
    struct Unmount
    {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{disk.string()};
    const auto file = disk / "quendra.db";
    std::filesystem::copy_file(made, file);
    AppDatabase database(file);
    try {
        database.db();
        ADD_FAILURE() << "the upgrade found room it should not have";
    } catch (const StorageError& e) {
        EXPECT_FALSE(std::string(e.what()).empty());
    }
    EXPECT_FALSE(database.isOpen());
    // What SQLite could not undo on the full disk waits in its journal: once there is room, the next open
    // rolls it back, and the file is the version-4 file it was, every row there; the upgrade then runs.
    const std::string roomy = "size=" + std::to_string(4 * size + 1024 * 1024);
    ASSERT_EQ(::mount("tmpfs", disk.c_str(), "tmpfs", MS_REMOUNT, roomy.c_str()), 0) << std::strerror(errno);
    {
        SQLite::Database reopened(file.string(), SQLite::OPEN_READWRITE);
        EXPECT_EQ(userVersion(reopened), 4);
        EXPECT_EQ(count(reopened, "calc_records"), 3000);
        EXPECT_EQ(reopened.execAndGet("PRAGMA quick_check").getString(), "ok");
    }
    auto& db = database.db();
    EXPECT_EQ(userVersion(db), 6);
    EXPECT_EQ(count(db, "calc_records"), 1500);
    EXPECT_EQ(count(db, "draft_records"), 1500);
}

TEST(AppDatabaseTest, RepairFailingHalfWayLeavesTheFileAsItWas)
{
    TempDir dir;
    const auto file = dir.file("quendra.db");
    // A version-6 file that still has is_draft, and an index of another table under a name the rebuild
    // needs: the rebuild fails on its last statements, after the old table was dropped and renamed.
    runSql(file, kCurrentCalcAndDrafts +
                     "\nALTER TABLE calc_records ADD COLUMN is_draft INTEGER NOT NULL DEFAULT 0;\n" +
                     kCurrentOrders +
                     "\nDROP INDEX idx_calc_records_box_type;"
                     "\nCREATE INDEX idx_calc_records_box_type ON draft_records(box_type);"
                     "\nPRAGMA user_version = 6;");
    insertRow(file, "calc_records", sampleRow("a", 1000, 0));
    insertRow(file, "calc_records", sampleRow("d1", 1500, 1));
    const auto columnsBefore = columnsOf(file, "calc_records");

    AppDatabase database(file);
    EXPECT_THROW(database.db(), DatabaseOpenError);
    {
        SQLite::Database probe(file, SQLite::OPEN_READONLY);
        EXPECT_EQ(columnsOf(file, "calc_records"), columnsBefore);
        EXPECT_EQ(count(probe, "calc_records"), 2);
        EXPECT_EQ(count(probe, "draft_records"), 0);
        EXPECT_EQ(count(probe, "sqlite_master WHERE name = 'calc_records_backup'"), 0);
    }

    runSql(file, "DROP INDEX idx_calc_records_box_type;");
    auto& db = database.db();
    expectCurrentSchema(db);
    EXPECT_EQ(count(db, "calc_records"), 1);
    EXPECT_EQ(count(db, "draft_records"), 1);
}

TEST(AppDatabaseTest, ErrorsNameTheFileAndAreStorageErrors)
{
    TempDir dir;
    const auto file = dir.file("not-a-db");
    std::ofstream(file) << "this is not a database, just some text that is long enough to have a header";
    const std::string before = testing::readBytes(file);

    AppDatabase database(file);
    try {
        database.db();
        FAIL() << "opened a text file";
    } catch (const StorageError& e) {
        EXPECT_NE(std::string(e.what()).find("not-a-db"), std::string::npos) << e.what();
    }
    EXPECT_EQ(testing::readBytes(file), before);
}

TEST(AppDatabaseTest, ProcessWideInstanceUsesTheFolderItIsGivenAndRetriesAfterAFailedOpen)
{
    // Each test runs in its own process, so the process-wide object starts closed here.
    EXPECT_THROW(AppDatabase::instance().db(), DatabaseOpenError); // no folder set yet

    TempDir dir;
    const auto blocker = dir.file("blocked");
    std::ofstream(blocker) << "a file where the folder should be";
    AppDatabase::setDefaultFolder(blocker);
    EXPECT_THROW(AppDatabase::instance().db(), DatabaseOpenError);
    EXPECT_FALSE(AppDatabase::instance().isOpen());

    AppDatabase::setDefaultFolder(dir.file("appdata"));
    auto& db = AppDatabase::instance().db();
    EXPECT_EQ(AppDatabase::instance().filePath(), dir.file("appdata") / "quendra.db");
    EXPECT_TRUE(std::filesystem::exists(dir.file("appdata") / "quendra.db"));
    EXPECT_EQ(userVersion(db), 6);
    EXPECT_EQ(&AppDatabase::instance().db(), &db); // cached
}

// Two real processes open the same file at the same moment, many times over.
TEST(AppDatabaseTest, ConcurrentFirstOpensFromTwoProcessesEndWithOneCorrectSchema)
{
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        const auto file = dir.file("quendra.db");
        const bool fromOldFile = round % 2 == 1;
        if (fromOldFile) {
            runSql(file, kV4Calc + "\nPRAGMA user_version = 4;");
            insertRow(file, "calc_records", sampleRow("a", 1000, 0));
            insertRow(file, "calc_records", sampleRow("d1", 1500, 1));
        }

        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < 2; ++i) {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                close(gate[1]);
                char go = 0;
                const bool released = read(gate[0], &go, 1) == 1;
                int code = released ? 0 : 3;
                try {
                    AppDatabase database(file);
                    if (userVersion(database.db()) != 6)
                        code = 2;
                } catch (...) {
                    code = 1;
                }
                _exit(code);
            }
            children.push_back(pid);
        }
        close(gate[0]);
        ASSERT_EQ(write(gate[1], "gg", 2), 2);
        close(gate[1]);
        for (const pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }

        SQLite::Database db(file, SQLite::OPEN_READONLY);
        EXPECT_EQ(userVersion(db), 6);
        expectCurrentSchema(db);
        EXPECT_EQ(count(db, "calc_records"), fromOldFile ? 1 : 0);
        EXPECT_EQ(count(db, "draft_records"), fromOldFile ? 1 : 0);
    }
}

} // namespace
} // namespace welmora
