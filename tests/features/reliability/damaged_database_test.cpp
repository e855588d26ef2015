// A database file that is not a database, is truncated or cannot be written: the calculator page and
// the history page open their storage, say in their toast what is wrong, and the file keeps every byte.
#include "reliability_support.h"

#include <QProcessEnvironment>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace welmora::reliability {
namespace {

// The folder made read-only for as long as this lives: for root, whom file modes do not stop, a
// read-only bind mount of the folder onto itself (the file system then refuses every write, as on a
// write-protected medium); for anyone else the file's mode is enough.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const std::string& folder) : m_folder(folder)
    {
        if (::geteuid() != 0)
            return;
        if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            m_error = std::strerror(errno);
            return;
        }
        m_mounted = true;
        if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            m_error = std::strerror(errno);
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    // Empty when the folder is read-only.
    const std::string& error() const { return m_error; }

private:
    std::string m_folder;
    bool m_mounted = false;
    std::string m_error;
};

struct DamageCase
{
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
    bool readOnly;
};

std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

const DamageCase kCases[] = {
    {"not a database",
     [](const auto& file) { writeBytes(file, repeated("这不是数据库，只是一段文字。\n", 400)); }, false},
    {"empty SQLite header, zeros after it",
     [](const auto& file) {
         writeBytes(file, std::string("SQLite format 3\0", 16) + std::string(8192, '\0'));
     },
     false},
    {"truncated inside the header",
     [](const auto& file) {
         makeDatabase(file, 40);
         writeBytes(file, readBytes(file).substr(0, 60));
     },
     false},
    {"truncated to half",
     [](const auto& file) {
         makeDatabase(file, 40);
         const std::string bytes = readBytes(file);
         writeBytes(file, bytes.substr(0, bytes.size() / 2 + 100));
     },
     false},
    {"read-only file",
     [](const auto& file) {
         makeDatabase(file, 5);
         ::chmod(file.c_str(), 0444);
     },
     true},
};

TEST(DamagedDatabaseTest, PagesSayWhatIsWrongAndTheFileKeepsEveryByte)
{
    for (const DamageCase& c : kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QTemporaryDir dataRoot;
        const auto file = pathOf(dir, "quendra.db");
        c.damage(file);
        const std::string before = readBytes(file);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("WELMORA_DATA_ROOT", dataRoot.path());
        std::optional<ReadOnlyFolder> readOnlyFolder;
        if (c.readOnly) {
            readOnlyFolder.emplace(dir.path().toStdString());
            ASSERT_EQ(readOnlyFolder->error(), "") << "the folder could not be made read-only";
        }
        const ChildRun run = runChild({"pages", QString::fromStdString(file.string())}, env, -1);
        ASSERT_EQ(run.status, QProcess::NormalExit) << run.errors.toStdString();
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        ASSERT_EQ(run.lines.size(), 2) << run.lines.join('|').toStdString();

        // The calculator's save names the problem after its prefix.
        const QString formula = run.lines[0].mid(QStringLiteral("formula: ").size());
        EXPECT_TRUE(formula.startsWith(QStringLiteral("保存失败："))) << formula.toStdString();
        EXPECT_GT(formula.size(), QStringLiteral("保存失败：").size() + 4) << formula.toStdString();
        // The history page lists what a read-only file holds; a damaged file is named in its toast.
        const QString history = run.lines[1].mid(QStringLiteral("history: ").size());
        if (c.readOnly) {
            EXPECT_TRUE(history.isEmpty()) << history.toStdString();
            // In Chinese, saying what to do: SQLite's own "readonly database" is no message for a user.
            EXPECT_TRUE(formula.contains(QStringLiteral("数据库文件是只读的"))) << formula.toStdString();
        } else {
            EXPECT_TRUE(history.startsWith(QStringLiteral("操作失败："))) << history.toStdString();
        }

        EXPECT_TRUE(readBytes(file) == before) << "the file was changed";
        readOnlyFolder.reset();
    }
}

} // namespace
} // namespace welmora::reliability
