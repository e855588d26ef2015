// The page toast: how long and on which colour each severity is shown, the queue where messages wait
// their turn without piling up, and the centred bar of the pages over the login.
#include "widgets/toast.h"

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace welmora {
namespace {

const QColor kDarkBar(0x32, 0x32, 0x38);
const QColor kCentredDark(0x32, 0x32, 0x32);
const QColor kAlertRed(0xB5, 0x46, 0x46);

TEST(ToastTest, EachSeverityHasItsTimeAndColour)
{
    const struct
    {
        Severity severity;
        int seconds;
        QColor bar;
        QColor centred;
    } cases[] = {
        {Severity::Info, 2, kDarkBar, kCentredDark},   {Severity::Success, 4, kDarkBar, kCentredDark},
        {Severity::Warning, 2, kAlertRed, kAlertRed},  {Severity::Error, 3, kAlertRed, kAlertRed},
        {Severity::Notice, 3, kDarkBar, kCentredDark},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.severity));
        for (const auto placement : {Toast::Placement::AboveBottomBar, Toast::Placement::Centred}) {
            QWidget host;
            host.resize(400, 300);
            Toast toast(&host, placement);
            toast.showMessage({c.severity, "已保存到记录"});
            const QColor expected = placement == Toast::Placement::Centred ? c.centred : c.bar;
            EXPECT_EQ(toast.currentSeconds(), c.seconds);
            EXPECT_EQ(toast.currentBackground(), expected);
            // The colour is the one painted: the bar's own style sheet carries it.
            EXPECT_TRUE(toast.styleSheet().contains(expected.name())) << toast.styleSheet().toStdString();
        }
    }
}

TEST(ToastTest, RepeatedMessagesDoNotPileUpButDifferentOnesQueue)
{
    QWidget host;
    host.resize(400, 300);
    Toast toast(&host);

    for (int i = 0; i < 1000; ++i)
        toast.showMessage({Severity::Info, "已保存到记录"});
    EXPECT_EQ(toast.currentText(), QStringLiteral("已保存到记录"));
    EXPECT_EQ(toast.queuedCount(), 0);

    // Different texts or severities wait behind the one on screen, each once in a row.
    const struct
    {
        Severity severity;
        const char* text;
        int queuedAfter;
    } steps[] = {
        {Severity::Error, "数据错误：长度不能为空", 1},
        {Severity::Error, "数据错误：长度不能为空", 1},
        {Severity::Warning, "数据错误：长度不能为空", 2},
        {Severity::Info, "已保存到记录", 3},
        {Severity::Info, "已保存到记录", 3},
        {Severity::Error, "数据错误：长度不能为空", 4},
    };
    for (const auto& step : steps) {
        toast.showMessage({step.severity, step.text});
        EXPECT_EQ(toast.queuedCount(), step.queuedAfter)
            << step.text << " " << static_cast<int>(step.severity);
        EXPECT_EQ(toast.currentText(), QStringLiteral("已保存到记录"));
    }
}

TEST(ToastTest, ActionMessageRunsItsActionOnceAndLetsTheNextOneIn)
{
    QWidget host;
    host.resize(400, 300);
    host.show();
    Toast toast(&host);
    int undone = 0;
    toast.showAction({Severity::Info, "已删除 2 条记录"}, QStringLiteral("撤销"), [&undone] { ++undone; });
    toast.showMessage({Severity::Info, "已保存到记录"});
    EXPECT_EQ(toast.currentText(), QStringLiteral("已删除 2 条记录"));
    EXPECT_EQ(toast.currentSeconds(), Toast::kActionSeconds);
    EXPECT_EQ(toast.currentSeconds(), 6);
    ASSERT_TRUE(toast.actionButton()->isVisible());
    EXPECT_EQ(toast.actionButton()->text(), QStringLiteral("撤销"));
    EXPECT_FALSE(toast.testAttribute(Qt::WA_TransparentForMouseEvents)) << "the button takes clicks";

    QTest::mouseClick(toast.actionButton(), Qt::LeftButton);
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(toast.currentText(), QStringLiteral("已保存到记录"));
    EXPECT_FALSE(toast.actionButton()->isVisible());
    EXPECT_TRUE(toast.testAttribute(Qt::WA_TransparentForMouseEvents)) << "clicks pass through a plain note";
    toast.actionButton()->click();
    EXPECT_EQ(undone, 1);
}

TEST(ToastTest, CentredBarReplacesTheMessageOnScreenAndStandsInTheMiddle)
{
    const struct
    {
        int hostWidth;
        int barWidth;
    } widths[] = {{1280, 560}, {420, 388}, {100, 120}};
    for (const auto& w : widths) {
        SCOPED_TRACE(w.hostWidth);
        QWidget host;
        host.resize(w.hostWidth, 700);
        host.show();
        Toast toast(&host, Toast::Placement::Centred);
        toast.showMessage({Severity::Info, "请输入手机号"});
        toast.showMessage({Severity::Info, "请输入正确的国内手机号"});
        EXPECT_EQ(toast.currentText(), QStringLiteral("请输入正确的国内手机号"));
        EXPECT_EQ(toast.queuedCount(), 0);
        EXPECT_EQ(toast.width(), w.barWidth);
        EXPECT_EQ(toast.x(), (w.hostWidth - w.barWidth) / 2);
        EXPECT_EQ(toast.geometry().bottom(), 700 - 24 - 1);
        host.resize(w.hostWidth, 500);
        EXPECT_EQ(toast.geometry().bottom(), 500 - 24 - 1) << "follows the page's size";
    }
}

} // namespace
} // namespace welmora
