// The program's own open (AppDatabase, as the window uses it) on files it must not change: another
// program's database and a damaged file. Either the open succeeds, or the file keeps every byte.
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/storage_error.h"
#include "storage_test_support.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

using testing::TempDir;

TEST(ForeignDatabaseTest, RefusedOpensLeaveEveryByte)
{
    struct Case
    {
        const char* name;
        std::string sql; // empty: the damaged fixture
        const char* messageContains;
    };
    const Case cases[] = {
        {"another program's tables", "CREATE TABLE songs (id INTEGER PRIMARY KEY); PRAGMA user_version = 3;",
         "不是本程序的数据库"},
        {"damaged file from a fuzz run", "", "已损坏"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir.file(AppDatabase::kFileName);
        if (c.sql.empty())
            std::filesystem::copy_file(WELMORA_DAMAGED_DB_FIXTURE, file);
        else
            testing::runSql(file, c.sql);
        const std::string before = testing::readBytes(file);

        for (int attempt = 0; attempt < 2; ++attempt) {
            AppDatabase database(file, AppDatabase::kInteractiveBusyTimeoutMs);
            try {
                (void)database.db();
                ADD_FAILURE() << "opened";
            } catch (const DatabaseOpenError& e) {
                EXPECT_NE(std::string(e.what()).find(c.messageContains), std::string::npos) << e.what();
            }
            EXPECT_FALSE(database.isOpen());
            EXPECT_TRUE(testing::readBytes(file) == before);
        }
        EXPECT_FALSE(std::filesystem::exists(file.string() + "-journal"));
    }
}

// A program's database whose calc_records was removed by hand (only this program's tables left) is
// still this program's: the open recreates the table.
TEST(ForeignDatabaseTest, OwnFileWithoutCalcRecordsIsRepaired)
{
    TempDir dir;
    const auto file = dir.file(AppDatabase::kFileName);
    {
        AppDatabase creator(file);
        // A listing builds the history's search index; it stays when calc_records goes.
        (void)CalcRecordStore(creator).list(10);
        creator.db().exec("DROP TABLE calc_records");
    }
    AppDatabase database(file);
    EXPECT_EQ(database.db().execAndGet("SELECT count(*) FROM calc_records").getInt(), 0);
}

} // namespace
} // namespace welmora
