// Saving a generated order sheet: the PNG file and its record together, or neither.
#include "storage/app_database.h"
#include "storage/order_record_image_store.h"
#include "storage/order_record_store.h"
#include "storage/storage_error.h"
#include "storage_test_support.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

using testing::TempDir;

// 2023-11-14 22:13:20.123456 UTC
const auto kNow = std::chrono::system_clock::time_point(std::chrono::microseconds(1700000000123456));
const auto fixedClock = [] { return kNow; };
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    if (std::filesystem::exists(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files.push_back(entry.path());
    }
    return files;
}

TEST(OrderRecordImageStoreTest, SavesTheImageAndItsRecord)
{
    TempDir dir;
    const auto documents = dir.file("文档");
    AppDatabase database(dir.file("quendra.db"));
    const OrderRecordImageStore store([&] { return documents; },
                                      [&](const OrderRecord& r) { OrderRecordStore(database).insert(r); },
                                      fixedClock);

    const OrderRecord saved = store.saveGeneratedOrder(kPng, "张记纸箱", 7, "华南纸板厂");

    const auto expectedPath = documents / "order_1700000000123456.png";
    EXPECT_EQ(saved, (OrderRecord{"1700000000123456", 1700000000123, "华南纸板厂", "张记纸箱",
                                  expectedPath.string(), 7}));
    EXPECT_EQ(testing::readBytes(expectedPath), kPng);
    EXPECT_EQ(OrderRecordStore(database).list(), std::vector<OrderRecord>{saved});
}

TEST(OrderRecordImageStoreTest, AFailedInsertRemovesTheImageAndRaisesTheInsertError)
{
    TempDir dir;
    const auto documents = dir.file("documents");
    std::ofstream(dir.file("blocker")) << "x";
    AppDatabase unopenable(dir.file("blocker") / "quendra.db"); // the real inserter cannot open it
    const OrderRecordImageStore store([&] { return documents; }, unopenable);

    EXPECT_THROW(store.saveGeneratedOrder(kPng, "", 1, "s"), DatabaseOpenError);
    EXPECT_EQ(filesIn(documents), std::vector<std::filesystem::path>{});

    // The error that reaches the caller is the inserter's own.
    const OrderRecordImageStore failing(
        [&] { return documents; }, [](const OrderRecord&) { throw DatabaseError("磁盘已满"); }, fixedClock);
    try {
        failing.saveGeneratedOrder(kPng, "", 1, "s");
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "磁盘已满");
    }
    EXPECT_EQ(filesIn(documents), std::vector<std::filesystem::path>{});
}

TEST(OrderRecordImageStoreTest, AFailedWriteInsertsNothingAndFolderErrorsPassAsTheyAre)
{
    TempDir dir;
    std::ofstream(dir.file("not-a-folder")) << "x";
    int inserts = 0;
    const OrderRecordImageStore store([&] { return dir.file("not-a-folder"); },
                                      [&](const OrderRecord&) { ++inserts; }, fixedClock);
    EXPECT_THROW(store.saveGeneratedOrder(kPng, "", 1, "s"), StorageError);
    EXPECT_EQ(inserts, 0);
    EXPECT_EQ(testing::readBytes(dir.file("not-a-folder")), "x");

    struct NoDocuments : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };
    const OrderRecordImageStore noFolder(
        []() -> std::filesystem::path { throw NoDocuments("no documents folder"); },
        [&](const OrderRecord&) { ++inserts; }, fixedClock);
    EXPECT_THROW(noFolder.saveGeneratedOrder(kPng, "", 1, "s"), NoDocuments);
    EXPECT_EQ(inserts, 0);
}

} // namespace
} // namespace welmora
