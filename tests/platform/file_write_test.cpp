#include "platform/file_write.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

    if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
        // Every write to /dev/full fails with "No space left on device" once it reaches the device.
        const std::optional<QString> full =
            writeWholeFile(QStringLiteral("/dev/full"), QByteArray(70000, 'x'));
        ASSERT_TRUE(full.has_value());
        EXPECT_FALSE(full->isEmpty());
    }
}

} // namespace
} // namespace welmora
