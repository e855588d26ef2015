// The page stack shared by the home shell and the window over the login: pages cover the host and follow
// its size, the title bar's arrow pops its page, and a StackPage pops itself through backRequested().
#include "widgets/page_stack.h"
#include "widgets/stack_page.h"
#include "widgets/title_bar.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace welmora {
namespace {

TEST(PageStackTest, PagesCoverTheHostAndGoBackThroughTheArrowOrTheirOwnRequest)
{
    QWidget host;
    host.resize(420, 700);
    host.show();
    PageStack stack(&host);
    stack.setScale(1.0);
    QSignalSpy emptied(&stack, &PageStack::emptied);

    auto* own = new StackPage;
    QWidget* ownFrame = stack.push(own, QStringLiteral("使用手册"));
    auto* plain = new QWidget;
    QWidget* plainFrame = stack.push(plain, QStringLiteral("订单记录"));
    auto* bare = new StackPage;
    EXPECT_EQ(stack.pushBare(bare), bare);
    ASSERT_EQ(stack.count(), 3);
    EXPECT_EQ(stack.top(), bare);
    for (QWidget* shown : {ownFrame, plainFrame, static_cast<QWidget*>(bare)})
        EXPECT_EQ(shown->geometry(), host.rect());
    const auto* bar = ownFrame->findChild<TitleBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->titleLabel()->text(), QStringLiteral("使用手册"));
    EXPECT_EQ(bar->height(), 48);
    EXPECT_EQ(bare->findChild<TitleBar*>(), nullptr) << "a bare page draws its own bar";

    host.resize(900, 600);
    EXPECT_EQ(bare->geometry(), QRect(0, 0, 900, 600)) << "pages follow the host's size";

    // The bare page asks to go back itself.
    QPointer<QWidget> gone(bare);
    emit bare->backRequested();
    EXPECT_EQ(stack.count(), 2);
    EXPECT_EQ(stack.top(), plainFrame);
    EXPECT_TRUE(bare->isHidden());

    // A plain page under a title bar goes back by the bar's arrow.
    QTest::mouseClick(plainFrame->findChild<TitleBar*>()->backButton(), Qt::LeftButton);
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.top(), ownFrame);
    EXPECT_EQ(emptied.count(), 0);

    // A StackPage under a title bar: its own request pops its frame, and the stack is then empty.
    emit own->backRequested();
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(stack.top(), nullptr);
    EXPECT_EQ(emptied.count(), 1);
    EXPECT_FALSE(stack.pop());
    EXPECT_EQ(emptied.count(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, 5000)) << "a popped page is deleted";
}

} // namespace
} // namespace welmora
