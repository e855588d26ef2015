#include "platform/file_share.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace welmora {
namespace {

// Only the refusal is tested here: a real hand-off would open the desktop's windows.
TEST(FileShare, MissingFileIsRefusedBeforeTheDesktopIsAsked)
{
    QTemporaryDir folder;
    EXPECT_EQ(shareFileWithDesktop(folder.filePath("preview_1.png"), nullptr), "文件不存在");
    EXPECT_EQ(shareFileWithDesktop(folder.path(), nullptr), "文件不存在"); // a folder is not a file
}

} // namespace
} // namespace welmora
