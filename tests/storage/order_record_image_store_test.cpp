// Saving a generated order sheet: the PNG file and its record together, or neither.
#include "storage/app_database.h"
#include "storage/order_record_image_store.h"
#include "storage/order_record_store.h"
#include "storage/storage_error.h"
#include "storage_test_support.h"

#include <algorithm>
#include <cstdlib>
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

TEST(OrderRecordImageStoreTest, TheSheetGetsItsNameOnlyOnceItsRecordIsWritten)
{
    TempDir dir;
    const auto documents = dir.file("documents");
    AppDatabase database(dir.file("quendra.db"));
    std::vector<std::string> seenWhileInserting;
    const OrderRecordImageStore store([&] { return documents; },
                                      [&](const OrderRecord& r) {
                                          for (const auto& file : filesIn(documents))
                                              seenWhileInserting.push_back(file.filename().string());
                                          OrderRecordStore(database).insert(r);
                                      },
                                      fixedClock);
    store.saveGeneratedOrder(kPng, "", 1, "s");
    // A process killed during the insert leaves a ".part" file, never a sheet without its record.
    EXPECT_EQ(seenWhileInserting, std::vector<std::string>{"order_1700000000123456.png.part"});
    EXPECT_EQ(filesIn(documents),
              std::vector<std::filesystem::path>{documents / "order_1700000000123456.png"});
}

TEST(OrderRecordImageStoreTest, TheNextSaveSettlesWhatAKilledSaveLeftBehind)
{
    TempDir dir;
    const auto documents = dir.file("documents");
    std::filesystem::create_directories(documents);
    AppDatabase database(dir.file("quendra.db"));
    // Killed after the insert: the record exists, its sheet still has the ".part" name.
    OrderRecord committed{"111", 111, "s", "d", (documents / "order_111.png").string(), 2};
    OrderRecordStore(database).insert(committed);
    std::ofstream(documents / "order_111.png.part", std::ios::binary) << kPng;
    // Killed before the insert: no record.
    std::ofstream(documents / "order_222.png.part", std::ios::binary) << "half";
    // Files of the user's own stay as they are, whatever their names.
    std::ofstream(documents / "order_333.png") << "the user's";
    std::ofstream(documents / "notes.png.part") << "the user's";

    const OrderRecordImageStore store([&] { return documents; }, database);
    const OrderRecord saved = store.saveGeneratedOrder(kPng, "新", 1, "s");

    std::vector<std::filesystem::path> expected{documents / "notes.png.part", documents / "order_111.png",
                                                documents / "order_333.png", saved.imagePath};
    std::vector<std::filesystem::path> files = filesIn(documents);
    std::sort(expected.begin(), expected.end());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, expected);
    EXPECT_EQ(testing::readBytes(documents / "order_111.png"), kPng);
    EXPECT_EQ(testing::readBytes(documents / "order_333.png"), "the user's");
    EXPECT_EQ(OrderRecordStore(database).list().size(), 2u);
    EXPECT_EQ(store.recoverInterruptedSaves(), 0);

    // Without a way to look records up nothing is touched.
    std::ofstream(documents / "order_444.png.part") << "x";
    const OrderRecordImageStore blind([&] { return documents; }, [](const OrderRecord&) {}, fixedClock);
    EXPECT_EQ(blind.recoverInterruptedSaves(), 0);
    EXPECT_TRUE(std::filesystem::exists(documents / "order_444.png.part"));
}

#ifndef _WIN32
// The order image on a real full disk (a small tmpfs mounted for the test, which runs as root): the save
// fails with the system's reason, no record points at a missing or truncated image, nothing is left in
// the folder and an earlier order's image keeps its bytes.
TEST(OrderRecordImageStoreTest, AFullDiskSavesNothingAndKeepsTheEarlierImage)
{
    TempDir dir;
    const auto documents = dir.file("documents");
    std::filesystem::create_directories(documents);
    ASSERT_EQ(std::system(("mount -t tmpfs -o size=256k tmpfs '" + documents.string() + "'").c_str()), 0)
        << "a small tmpfs is needed (run as root)";
    AppDatabase database(dir.file("quendra.db"));
    auto clock = kNow;
    const OrderRecordImageStore store([&] { return documents; },
                                      [&](const OrderRecord& r) { OrderRecordStore(database).insert(r); },
                                      [&] { return clock; });
    const OrderRecord earlier = store.saveGeneratedOrder(kPng, "早先", 1, "s");
    [[maybe_unused]] const int filled =
        std::system(("dd if=/dev/zero of='" + (documents / "filler").string() +
                     "' bs=4096 2>/dev/null; dd "
                     "if=/dev/zero of='" +
                     (documents / "filler2").string() + "' bs=1 2>/dev/null")
                        .c_str());
    clock += std::chrono::seconds(1);
    const auto before = filesIn(documents);
    try {
        store.saveGeneratedOrder(std::string(100000, 'p'), "满盘", 1, "s");
        ADD_FAILURE() << "saved on a full disk";
    } catch (const StorageError& e) {
        EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos) << e.what();
    }
    EXPECT_EQ(filesIn(documents), before);
    EXPECT_EQ(OrderRecordStore(database).list(), std::vector<OrderRecord>{earlier});
    EXPECT_EQ(testing::readBytes(earlier.imagePath), kPng);
    [[maybe_unused]] const int unmounted = std::system(("umount '" + documents.string() + "'").c_str());
}
#endif

} // namespace
} // namespace welmora
