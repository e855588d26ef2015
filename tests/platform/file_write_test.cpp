#include "platform/file_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

namespace welmora {
namespace {

// The whole content replaces what was there; a write the device cannot take, or a file that cannot
// be opened, gives the system's reason instead of passing for written.
TEST(WriteWholeFile, ReplacesTheContentOrSaysWhyNot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("订单.png"));
    ASSERT_FALSE(writeWholeFile(path, QByteArray(100000, 'a')).has_value());
    ASSERT_FALSE(writeWholeFile(path, QByteArrayLiteral("short")).has_value());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArrayLiteral("short"));

    const std::optional<QString> missing = writeWholeFile(dir.filePath(QStringLiteral("无/文件夹.csv")), "x");
    ASSERT_TRUE(missing.has_value());
    EXPECT_FALSE(missing->isEmpty());

    // A full disk: a file system of 16 KiB (root, as CI runs, mounts one; anyone else writes to /dev/full,
    // where every write fails with "No space left on device" once it reaches the device).
    const QString fullFolder = dir.filePath(QStringLiteral("full"));
    ASSERT_TRUE(QDir().mkpath(fullFolder));
    const bool mounted = ::geteuid() == 0 &&
                         ::mount("tmpfs", fullFolder.toLocal8Bit().constData(), "tmpfs", 0, "size=16k") == 0;
    ASSERT_TRUE(mounted || (::geteuid() != 0 && QFileInfo::exists(QStringLiteral("/dev/full"))))
        << "no full disk to write to";
    const QString target = mounted ? fullFolder + QStringLiteral("/订单.csv") : QStringLiteral("/dev/full");
    const std::optional<QString> full = writeWholeFile(target, QByteArray(70000, 'x'));
    if (mounted)
        ::umount2(fullFolder.toLocal8Bit().constData(), MNT_DETACH);
    ASSERT_TRUE(full.has_value());
    EXPECT_FALSE(full->isEmpty());
}

} // namespace
} // namespace welmora
