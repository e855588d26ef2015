// The page toast's queue: messages wait their turn, and a message repeated right behind itself does not
// pile up.
#include "widgets/toast.h"

#include <QColor>
#include <QWidget>
#include <gtest/gtest.h>

namespace welmora {
namespace {

TEST(ToastTest, RepeatedMessagesDoNotPileUpButDifferentOnesQueue)
{
    QWidget host;
    host.resize(400, 300);
    Toast toast(&host);

    for (int i = 0; i < 1000; ++i)
        toast.showMessage(QStringLiteral("已保存到记录"));
    EXPECT_EQ(toast.currentText(), QStringLiteral("已保存到记录"));
    EXPECT_EQ(toast.queuedCount(), 0);

    // Different texts, times or colours wait behind the one on screen, each once in a row.
    const struct
    {
        const char* text;
        int seconds;
        QColor background;
        int queuedAfter;
    } steps[] = {
        {"数据错误：长度不能为空", 3, QColor(Qt::red), 1},
        {"数据错误：长度不能为空", 3, QColor(Qt::red), 1},
        {"数据错误：长度不能为空", 2, QColor(Qt::red), 2},
        {"已保存到记录", 2, QColor(), 3},
        {"已保存到记录", 2, QColor(), 3},
        {"数据错误：长度不能为空", 3, QColor(Qt::red), 4},
    };
    for (const auto& step : steps) {
        toast.showMessage(QString::fromUtf8(step.text), step.seconds, step.background);
        EXPECT_EQ(toast.queuedCount(), step.queuedAfter) << step.text << " " << step.seconds;
        EXPECT_EQ(toast.currentText(), QStringLiteral("已保存到记录"));
    }
}

} // namespace
} // namespace welmora
