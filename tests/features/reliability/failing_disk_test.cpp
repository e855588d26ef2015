// The disk refuses writes while a calculation is saved. A VFS shim in front of the operating system's
// lets a number of writes through and then fails every write with SQLITE_FULL, as a full disk does.
// The calculator says "保存失败：" and why, the failed save leaves no trace, every earlier record
// stays as it was and the file passes SQLite's integrity check.
#include "features/formula/formula_page.h"
#include "features/formula/formula_workspace.h"
#include "reliability_support.h"
#include "storage/memory_preferences_backend.h"
#include "storage/settings_store.h"
#include "widgets/toast.h"

#include <QApplication>
#include <atomic>
#include <sqlite3.h>

namespace welmora::reliability {
namespace {

// -1: every write goes through; n >= 0: n more writes go through, then every write fails.
std::atomic<int> g_writesLeft{-1};
std::atomic<int> g_refused{0};

struct ShimFile
{
    sqlite3_file base;
    sqlite3_file* real; // lives right behind this struct
};

sqlite3_file* real(sqlite3_file* file)
{
    return reinterpret_cast<ShimFile*>(file)->real;
}

int shimClose(sqlite3_file* f)
{
    const int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int shimRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}
int shimWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    int left = g_writesLeft.load();
    while (left > 0 && !g_writesLeft.compare_exchange_weak(left, left - 1)) {
    }
    if (left == 0) {
        ++g_refused;
        return SQLITE_FULL;
    }
    return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return real(f)->pMethods->xTruncate(real(f), size);
}
int shimSync(sqlite3_file* f, int flags)
{
    return real(f)->pMethods->xSync(real(f), flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
int shimLock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xLock(real(f), level);
}
int shimUnlock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}
int shimCheckReservedLock(sqlite3_file* f, int* out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int shimSectorSize(sqlite3_file* f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int shimDeviceCharacteristics(sqlite3_file* f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int shimShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}
int shimShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}

const sqlite3_io_methods kShimMethods = {2, // no memory-mapped fetches: every page passes xRead/xWrite
                                         shimClose,
                                         shimRead,
                                         shimWrite,
                                         shimTruncate,
                                         shimSync,
                                         shimFileSize,
                                         shimLock,
                                         shimUnlock,
                                         shimCheckReservedLock,
                                         shimFileControl,
                                         shimSectorSize,
                                         shimDeviceCharacteristics,
                                         shimShmMap,
                                         shimShmLock,
                                         shimShmBarrier,
                                         shimShmUnmap,
                                         nullptr,
                                         nullptr};

sqlite3_vfs g_shim;

int shimOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* underlying = static_cast<sqlite3_vfs*>(vfs->pAppData);
    auto* shim = reinterpret_cast<ShimFile*>(file);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    const int rc = underlying->xOpen(underlying, name, shim->real, flags, outFlags);
    file->pMethods = rc == SQLITE_OK && shim->real->pMethods ? &kShimMethods : nullptr;
    return rc;
}

// Installs the shim as the default VFS for the life of the object.
class RefusingDisk
{
public:
    RefusingDisk()
    {
        m_underlying = sqlite3_vfs_find(nullptr);
        g_shim = *m_underlying;
        g_shim.zName = "welmora-refusing-disk";
        g_shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + m_underlying->szOsFile;
        g_shim.pAppData = m_underlying;
        g_shim.xOpen = shimOpen;
        sqlite3_vfs_register(&g_shim, 1);
    }
    ~RefusingDisk()
    {
        g_writesLeft = -1;
        sqlite3_vfs_unregister(&g_shim);
        sqlite3_vfs_register(m_underlying, 1);
    }
    void refuseAfter(int writes) { g_writesLeft = writes; }
    void acceptAll() { g_writesLeft = -1; }

private:
    sqlite3_vfs* m_underlying = nullptr;
};

std::vector<CalcRecord> allRecords(AppDatabase& database)
{
    return CalcRecordStore(database).list(100000);
}

TEST(FailingDiskTest, ARefusedSaveSaysSoAndKeepsEveryEarlierRecord)
{
    RefusingDisk disk;
    QTemporaryDir dir;
    const auto file = pathOf(dir, "quendra.db");
    MemoryPreferencesBackend preferences;
    SettingsStore settings(preferences);
    AppDatabase database(file);
    FormulaPage page(settings, database, [] {});
    page.resize(1000, 700);
    page.show();
    FormulaWorkspace& workspace = page.workspace();
    workspace.setRepeatConfirmation([] { return true; }); // no question window in this test
    workspace.setSaveToRecord(true);
    std::vector<QString> toasts;
    QObject::connect(&workspace, &FormulaWorkspace::toastRequested, [&](const UserMessage& message) {
        toasts.push_back(QString::fromStdString(message.text));
    });
    for (int i = 0; i < 5; ++i) {
        workspace.setInput(FormulaInput::note, "早前-" + std::to_string(i));
        workspace.onCalculatePressed();
    }
    ASSERT_EQ(toasts, std::vector<QString>(5, QStringLiteral("已保存到记录")));
    std::vector<CalcRecord> expected = allRecords(database);
    ASSERT_EQ(expected.size(), 5u);

    // The refusal lands at every point of the save in turn: the journal, the pages, the commit.
    int failures = 0;
    for (int allowed = 0; allowed <= 40; ++allowed) {
        SCOPED_TRACE("writes let through: " + std::to_string(allowed));
        toasts.clear();
        g_refused = 0;
        workspace.setInput(FormulaInput::note, "第" + std::to_string(allowed) + "次");
        disk.refuseAfter(allowed);
        workspace.onCalculatePressed();
        disk.acceptAll();
        ASSERT_EQ(toasts.size(), 1u);
        if (g_refused > 0) {
            ++failures;
            EXPECT_TRUE(toasts[0].startsWith(QStringLiteral("保存失败："))) << toasts[0].toStdString();
            EXPECT_TRUE(toasts[0].contains(QStringLiteral("full"))) << toasts[0].toStdString();
        } else {
            EXPECT_EQ(toasts[0], QStringLiteral("已保存到记录"));
        }
        // A failed save leaves nothing behind; a reported save is there in full.
        const std::vector<CalcRecord> now = allRecords(database);
        if (toasts[0] == QStringLiteral("已保存到记录")) {
            ASSERT_EQ(now.size(), expected.size() + 1);
            EXPECT_EQ(now.front().note, "第" + std::to_string(allowed) + "次");
            expected.insert(expected.begin(), now.front());
        }
        EXPECT_EQ(now, expected);
        EXPECT_EQ(integrityCheck(file), "ok");
    }
    // A save needs a couple of dozen writes: both outcomes must have been seen.
    EXPECT_GE(failures, 3);
    EXPECT_GT(expected.size(), 5u + 3u);
    // The same connection saves again once the disk takes writes.
    toasts.clear();
    workspace.onCalculatePressed();
    EXPECT_EQ(toasts, std::vector<QString>{QStringLiteral("已保存到记录")});
    EXPECT_EQ(integrityCheck(file), "ok");
}

} // namespace
} // namespace welmora::reliability
