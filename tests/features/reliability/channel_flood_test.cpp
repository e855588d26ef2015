// A process without the token floods the main window's result channel with forged, malformed and
// endless messages. Every one is dropped, and a real child window's answer still arrives meanwhile.
#include "platform/process_window_facility.h"
#include "reliability_support.h"
#include "services/modal_window_service.h"

#include <QProcessEnvironment>
#include <QTest>

namespace welmora::reliability {
namespace {

TEST(ChannelFloodTest, MessagesWithoutTheTokenAreIgnoredAndTheMainWindowKeepsWorking)
{
    ProcessWindowFacility facility{QStringLiteral(WELMORA_MODAL_TEST_CHILD)};
    ModalWindowService service{&facility};
    service.ensureHandlerRegistered();
    QObject context;
    int calls = 0;
    std::vector<std::optional<Json>> answers;
    auto open = [&](const Json& data) {
        service.open(data, "test_route", &context, [&](std::optional<Json> v) {
            ++calls;
            answers.push_back(std::move(v));
        });
    };

    QProcess flood;
    flood.setProcessChannelMode(QProcess::MergedChannels);
    flood.start(QStringLiteral(WELMORA_RELIABILITY_CHILD), {"flood", facility.serverName()});
    ASSERT_TRUE(flood.waitForStarted(10000));
    // A real child answers while the flood is under way.
    open(Json{{"action", "wait"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return facility.droppedMessages() > 100; }, 30000));
    open(Json{{"action", "result"}, {"payload", {{"名称", "纸板"}}}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 30000));
    ASSERT_TRUE(answers[0].has_value());
    EXPECT_EQ(answers[0]->at("名称"), "纸板");
    ASSERT_TRUE(QTest::qWaitFor([&] { return flood.state() == QProcess::NotRunning; }, 60000))
        << flood.readAll().toStdString();

    // None of the forged answers reached the waiting child's caller, which is still blocked.
    EXPECT_GE(facility.droppedMessages(), 2000 * 4);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(service.mainBlocked());
    // The main window keeps working: another child's answer arrives, and closing the waiting one
    // unblocks it.
    open(Json{{"action", "result"}, {"payload", {{"名称", "彩箱"}}}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 2; }, 30000));
    EXPECT_EQ(answers[1]->at("名称"), "彩箱");
    facility.closeAllWindows();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 3; }, 10000));
    EXPECT_FALSE(answers[2].has_value());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !service.mainBlocked(); }, 5000));
}

} // namespace
} // namespace welmora::reliability
