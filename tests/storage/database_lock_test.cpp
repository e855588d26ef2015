// A database whose lock another process holds: the window's connection gives up after a moment with the
// lock message, nothing is lost, and the same action succeeds once the lock is gone. The other process is
// real (database_lock_holder), and the wait of the calling thread is measured.
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/storage_error.h"
#include "storage_test_support.h"
#include "support/sample_record.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace welmora {
namespace {

using testing::TempDir;

CalcRecord makeRecord(const std::string& id, std::int64_t createdAt)
{
    return support::sampleCalcRecord(id, createdAt);
}

// The lock holder as a child process; it lets go when its standard input is closed.
class LockHolder
{
public:
    explicit LockHolder(const std::filesystem::path& file)
    {
        int input[2];
        int output[2];
        if (pipe(input) != 0 || pipe(output) != 0)
            throw std::runtime_error("pipe failed");
        m_pid = fork();
        if (m_pid == 0) {
            dup2(input[0], STDIN_FILENO);
            dup2(output[1], STDOUT_FILENO);
            close(input[1]);
            close(output[0]);
            execl(WELMORA_LOCK_HOLDER_PATH, WELMORA_LOCK_HOLDER_PATH, file.c_str(), "120",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(input[0]);
        close(output[1]);
        m_release = input[1];
        char text[16] = {};
        const ssize_t n = read(output[0], text, sizeof text - 1);
        close(output[0]);
        m_locked = n > 0 && std::string(text).starts_with("locked");
    }
    ~LockHolder() { release(); }
    bool locked() const { return m_locked; }
    // Closes its input and waits for it to end; true when it ended normally.
    bool release()
    {
        if (m_pid <= 0)
            return false;
        close(m_release);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_locked = false;
};

template <class F> std::chrono::milliseconds timed(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

TEST(DatabaseLockTest, AHeldLockFailsAtOnceWithTheLockMessageAndLosesNothing)
{
    TempDir dir;
    const auto file = dir.file("quendra.db");
    AppDatabase database(file, AppDatabase::kInteractiveBusyTimeoutMs);
    const CalcRecordStore store(database);
    store.insert(makeRecord("before", 1000));

    LockHolder holder(file);
    ASSERT_TRUE(holder.locked());
    std::string message;
    const auto saveWait = timed([&] {
        try {
            store.insert(makeRecord("during", 2000));
        } catch (const DatabaseBusyError& e) {
            message = e.what();
        }
    });
    const auto listWait = timed([&] {
        try {
            (void)store.list(CalcRecordStore::kHistoryLimit);
        } catch (const DatabaseBusyError&) {
        }
    });
    std::cout << "[measured] wait of the calling thread with the lock held: save " << saveWait.count()
              << " ms, list " << listWait.count() << " ms\n";
    EXPECT_EQ(message, "数据库正被其他程序占用，请稍后重试");
    // The connection gives up after its 200 ms; the bound here only has to tell that from the old 10 s.
    EXPECT_LT(saveWait, std::chrono::seconds(3));
    EXPECT_LT(listWait, std::chrono::seconds(3));

    ASSERT_TRUE(holder.release());
    store.insert(makeRecord("during", 2000));
    const auto records = store.list(CalcRecordStore::kHistoryLimit);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].id, "during");
    EXPECT_EQ(records[1].id, "before");
}

// The first open of the window's connection meets the lock too: the same message, and the next use opens.
TEST(DatabaseLockTest, AFirstOpenMeetingTheLockFailsAtOnceAndTheNextOneOpens)
{
    TempDir dir;
    const auto file = dir.file("quendra.db");
    {
        AppDatabase creator(file);
        CalcRecordStore(creator).insert(makeRecord("kept", 1000));
        // An older file, so that the open has work to do under the write lock.
        creator.db().exec("DROP TABLE order_records; PRAGMA user_version = 5;");
    }
    AppDatabase database(file, AppDatabase::kInteractiveBusyTimeoutMs);
    {
        LockHolder holder(file);
        ASSERT_TRUE(holder.locked());
        std::string message;
        const auto wait = timed([&] {
            try {
                (void)database.db();
            } catch (const DatabaseOpenError& e) {
                message = e.what();
            }
        });
        std::cout << "[measured] first open with the lock held: " << wait.count() << " ms\n";
        EXPECT_EQ(message, "数据库正被其他程序占用，请稍后重试");
        EXPECT_LT(wait, std::chrono::seconds(3));
        EXPECT_FALSE(database.isOpen());
    }
    EXPECT_EQ(CalcRecordStore(database).list(10).size(), 1u);
}

} // namespace
} // namespace welmora
