// The one file writer on real files: what it replaces, what it refuses (each with its reason), and that a
// refused or failed write leaves the old file's bytes and nothing beside it.
#include "formats/file_writer.h"
#include "support/temp_database.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

namespace welmora {
namespace {

namespace fs = std::filesystem;

// A name as UTF-8 on every system (a std::string would be read in the ANSI code page on Windows).
fs::path u8(const std::string& name)
{
    return fs::path(std::u8string(name.begin(), name.end()));
}

std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

class FileWriterTest : public ::testing::Test
{
protected:
    ~FileWriterTest() override
    {
        std::error_code ignored;
        fs::permissions(folder / u8("只读.csv"), fs::perms::owner_all, ignored);
    }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::u8string name = entry.path().filename().u8string();
            names.emplace_back(name.begin(), name.end());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    support::TempDir temp;
    fs::path folder = temp.path();
};

TEST_F(FileWriterTest, ReplacesARegularFileAndFollowsALinkToItsFile)
{
    const fs::path file = folder / u8("价目表.csv");
    std::ofstream(file, std::ios::binary) << "old";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    ASSERT_EQ(writeFileReplacing(file, "new bytes"), std::nullopt);
    EXPECT_EQ(bytesOf(file), "new bytes");
#ifndef _WIN32
    // The replacement keeps the permissions of the file it replaced (Windows has only the read-only mark).
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
#endif
    ASSERT_EQ(writeFileReplacing(folder / u8("新.csv"), "created"), std::nullopt);
    EXPECT_EQ(bytesOf(folder / u8("新.csv")), "created");
    EXPECT_EQ(entries(), (std::vector<std::string>{"价目表.csv", "新.csv"}));

#ifndef _WIN32
    // A link is followed: the file behind it gets the bytes, the link stays a link.
    fs::create_directories(folder / u8("共享"));
    std::ofstream(folder / u8("共享") / u8("表.csv"), std::ios::binary) << "shared";
    fs::create_symlink(u8("共享/表.csv"), folder / u8("链接.csv"));
    ASSERT_EQ(writeFileReplacing(folder / u8("链接.csv"), "through the link"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / u8("链接.csv"))));
    EXPECT_EQ(bytesOf(folder / u8("共享") / u8("表.csv")), "through the link");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / u8("共享")), {}), 1);
#endif
}

TEST_F(FileWriterTest, RefusesWhatIsNotARegularFileTheUserMayWrite)
{
    std::ofstream(folder / u8("只读.csv"), std::ios::binary) << "read-only";
    fs::permissions(folder / u8("只读.csv"), fs::perms::owner_read | fs::perms::group_read,
                    fs::perm_options::replace);
    fs::create_directories(folder / u8("文件夹.csv"));
    struct Case
    {
        fs::path target;
        const char* reason;
        std::string before; // the bytes the target keeps; empty: not a file
    };
    std::vector<Case> cases = {
        {folder / u8("只读.csv"), "文件是只读的，未替换", "read-only"},
        {folder / u8("文件夹.csv"), "这是一个文件夹", ""},
        {folder / u8("没有") / "a.csv", "文件夹不存在", ""},
    };
#ifndef _WIN32
    ASSERT_EQ(::mkfifo((folder / u8("管道.csv")).c_str(), 0600), 0);
    cases.push_back({folder / u8("管道.csv"), "这不是普通文件", ""});
    // A device: the same numbers as /dev/full, made in the test's own folder (the program runs as root
    // in CI, where such a node can be made).
    if (::geteuid() == 0) {
        ASSERT_EQ(::mknod((folder / u8("设备.pdf")).c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
        cases.push_back({folder / u8("设备.pdf"), "这不是普通文件", ""});
    }
    fs::create_symlink(u8("只读.csv"), folder / u8("链到只读.csv"));
    cases.push_back({folder / u8("链到只读.csv"), "文件是只读的，未替换", "read-only"});
#endif
    const std::vector<std::string> before = entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.string());
        const auto error = writeFileReplacing(c.target, "new bytes");
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
        if (!c.before.empty()) {
            EXPECT_EQ(bytesOf(c.target), c.before);
        }
        EXPECT_EQ(entries(), before);
    }
#ifndef _WIN32
    EXPECT_TRUE(fs::is_character_file(folder / u8("设备.pdf")) || ::geteuid() != 0);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / u8("链到只读.csv"))));
#endif
}

// A writer that is given up (an error while the caller assembled the bytes) leaves nothing behind; one
// that is committed twice says so the second time.
TEST_F(FileWriterTest, AnAbandonedWriteLeavesTheOldFile)
{
    const fs::path file = folder / u8("表.xlsx");
    std::ofstream(file, std::ios::binary) << "old";
    {
        Expected<FileWriter> writer = FileWriter::open(file);
        ASSERT_TRUE(writer.ok()) << writer.error();
        ASSERT_TRUE(writer.value().append("half of it"));
    }
    EXPECT_EQ(bytesOf(file), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"表.xlsx"});

    Expected<FileWriter> writer = FileWriter::open(file);
    ASSERT_TRUE(writer.ok());
    writer.value().append("whole");
    EXPECT_EQ(writer.value().commit(), std::nullopt);
    EXPECT_TRUE(writer.value().commit().has_value());
    EXPECT_EQ(bytesOf(file), "whole");
}

} // namespace
} // namespace welmora
