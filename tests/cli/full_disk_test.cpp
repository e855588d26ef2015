// Every document `welmora` writes, onto a real full disk: a small tmpfs mounted for the test (the suite
// runs as root) and filled to its last byte. Each write fails with the system's reason and exit 1, and the
// file that was there keeps every byte, with nothing left beside it.
#include "cli/process_runner.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "support/sample_record.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <stdlib.h>

namespace welmora {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FullDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "welmora-full-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        m_folder = pattern;
        m_disk = m_folder / "disk";
        fs::create_directories(m_disk);
        const auto mounted =
            testing::runProcess("mount", {"-t", "tmpfs", "-o", "size=1m", "tmpfs", m_disk.string()});
        ASSERT_EQ(mounted.exitCode, 0) << "a small tmpfs is needed (run as root): " << mounted.err;
        m_mounted = true;
    }
    void TearDown() override
    {
        if (m_mounted)
            testing::runProcess("umount", {m_disk.string()});
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // Fills the disk to its last byte (dd stops at "No space left on device").
    void fill() const
    {
        testing::runProcess("dd", {"if=/dev/zero", "of=" + (m_disk / "filler").string(), "bs=4096"});
        testing::runProcess("dd", {"if=/dev/zero", "of=" + (m_disk / "filler2").string(), "bs=1"});
    }

    fs::path m_folder;
    fs::path m_disk;
    bool m_mounted = false;
};

TEST_F(FullDisk, EveryDocumentKeepsTheOldFileWhenTheDiskIsFull)
{
    // The inputs live off the full disk.
    const fs::path db = m_folder / "quendra.db";
    {
        AppDatabase database(db);
        CalcRecordStore(database).insert(support::sampleCalcRecord("1765711800000-1", 1765711800000));
    }
    const fs::path list = m_folder / "in.csv";
    std::ofstream(list, std::ios::binary) << "客户,长,宽,高\r\n甲,60,40,30\r\n乙,50,30,20\r\n";
    const std::string id = "1765711800000-1";
    const std::vector<std::string> box = {"--length", "60", "--width", "40", "--height", "30"};
    const auto dieline = [&](const char* format, const fs::path& out) {
        std::vector<std::string> args = {"dieline", "--format", format, "--out", out.string()};
        args.insert(args.end(), box.begin(), box.end());
        return args;
    };
    const struct
    {
        const char* name;
        std::function<std::vector<std::string>(const fs::path&)> args;
    } writers[] = {
        {"batch.csv",
         [&](const fs::path& out) {
             return std::vector<std::string>{"batch", list.string(), "--out", out.string()};
         }},
        {"batch.xlsx",
         [&](const fs::path& out) {
             return std::vector<std::string>{"batch", list.string(), "--out", out.string()};
         }},
        {"export.csv",
         [&](const fs::path& out) {
             return std::vector<std::string>{"export", "--db",  db.string(), "--ids",
                                             id,       "--csv", out.string()};
         }},
        {"export.xlsx",
         [&](const fs::path& out) {
             return std::vector<std::string>{"export", "--db",   db.string(), "--ids",
                                             id,       "--xlsx", out.string()};
         }},
        {"order.png",
         [&](const fs::path& out) {
             return std::vector<std::string>{"order", "--db",  db.string(), "--ids",
                                             id,      "--png", out.string()};
         }},
        {"order.pdf",
         [&](const fs::path& out) {
             return std::vector<std::string>{"order", "--db",  db.string(), "--ids",
                                             id,      "--pdf", out.string()};
         }},
        {"quote.pdf",
         [&](const fs::path& out) {
             return std::vector<std::string>{"quote", "--db",  db.string(), "--ids",
                                             id,      "--pdf", out.string()};
         }},
        {"dieline.dxf", [&](const fs::path& out) { return dieline("dxf", out); }},
        {"dieline2000.dxf", [&](const fs::path& out) { return dieline("dxf2000", out); }},
        {"dieline.svg", [&](const fs::path& out) { return dieline("svg", out); }},
        {"dieline.pdf", [&](const fs::path& out) { return dieline("pdf", out); }},
    };
    // Each target holds an earlier document: a price list that must not turn into a truncated one.
    const std::string earlier = "earlier document\n" + std::string(3000, 'e');
    for (const auto& w : writers)
        std::ofstream(m_disk / w.name, std::ios::binary) << earlier;
    // With room, every writer works (so the failures below are the disk's).
    for (const auto& w : writers) {
        const fs::path roomy = m_folder / w.name;
        const auto result = testing::runProcess(WELMORA_CLI_PATH, w.args(roomy));
        EXPECT_EQ(result.exitCode, 0) << w.name << ": " << result.err;
        EXPECT_GT(fs::file_size(roomy), 0u) << w.name;
    }
    fill();
    const std::vector<std::string> before = entries(m_disk);
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        const auto result = testing::runProcess(WELMORA_CLI_PATH, w.args(m_disk / w.name));
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find(w.name), std::string::npos) << result.err;
        EXPECT_TRUE(bytesOf(m_disk / w.name) == earlier);
        EXPECT_EQ(entries(m_disk), before);
    }
    // The system's reason reaches the user: the workbook's through libxlsxwriter's own words, every other
    // writer's as the system gives it.
    const auto csv = testing::runProcess(WELMORA_CLI_PATH, writers[0].args(m_disk / "batch.csv"));
    EXPECT_NE(csv.err.find("No space left on device"), std::string::npos) << csv.err;
    const auto png = testing::runProcess(WELMORA_CLI_PATH, writers[4].args(m_disk / "order.png"));
    EXPECT_NE(png.err.find("No space left on device"), std::string::npos) << png.err;
}

} // namespace
} // namespace welmora
