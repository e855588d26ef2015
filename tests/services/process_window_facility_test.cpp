#include "platform/process_window_facility.h"
#include "services/modal_window_service.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace welmora {
namespace {

struct Outcome
{
    int calls = 0;
    std::optional<Json> value;
};

class ChildProcessTest : public ::testing::Test
{
protected:
    ProcessWindowFacility facility{QStringLiteral(WELMORA_TEST_CHILD_PATH)};
    ModalWindowService service{&facility};
    QObject context;
    Outcome outcome;

    void open(const Json& data)
    {
        service.open(data, "test_route", &context, [this](std::optional<Json> v) {
            ++outcome.calls;
            outcome.value = std::move(v);
        });
    }
    bool waitForOutcome(int ms)
    {
        return QTest::qWaitFor([&] { return outcome.calls > 0; }, ms);
    }
};

TEST_F(ChildProcessTest, ChildReportsAResult)
{
    open(Json{{"action", "result"}, {"payload", {{"ear", "4"}, {"名称", "纸板"}}}});
    ASSERT_TRUE(waitForOutcome(10000));
    ASSERT_TRUE(outcome.value.has_value());
    EXPECT_EQ(outcome.value->at("名称"), "纸板");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !service.mainBlocked(); }, 5000));
    EXPECT_EQ(facility.droppedMessages(), 0);
}

TEST_F(ChildProcessTest, ChildClosesWithoutAnswer)
{
    open(Json{{"action", "closed"}});
    ASSERT_TRUE(waitForOutcome(10000));
    EXPECT_FALSE(outcome.value.has_value());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !service.mainBlocked(); }, 5000));
}

TEST_F(ChildProcessTest, KilledChildUnblocksTheMainWindowWithinTwoSeconds)
{
    open(Json{{"action", "wait"}});
    const auto ids = facility.windowIds();
    ASSERT_TRUE(ids && ids->size() == 1);
    QTest::qWait(300); // let the child connect
    ASSERT_TRUE(service.mainBlocked());

    const QList<QProcess*> children = facility.findChildren<QProcess*>();
    ASSERT_EQ(children.size(), 1);
    ::kill(static_cast<pid_t>(children.front()->processId()), SIGKILL);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitForOutcome(5000));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_FALSE(outcome.value.has_value());
    EXPECT_FALSE(service.mainBlocked());
}

TEST_F(ChildProcessTest, MessageWithoutTheTokenIsDropped)
{
    open(Json{{"action", "forged"}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return facility.droppedMessages() == 1; }, 10000));
    QTest::qWait(200);
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_TRUE(service.mainBlocked());
    facility.closeAllWindows();
    ASSERT_TRUE(waitForOutcome(5000));
    EXPECT_FALSE(outcome.value.has_value());
}

TEST_F(ChildProcessTest, ChildNoticesWhenTheMainInstanceIsGone)
{
    auto* mainSide = new ProcessWindowFacility(QStringLiteral(WELMORA_TEST_CHILD_PATH));
    mainSide->registerReceiver("quendra/modal_result", [](const std::string&, const Json&) {});
    // Start the child by hand so that the facility going away is the only thing that ends it.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ProcessWindowFacility::kServerVariable, mainSide->serverName());
    env.insert(ProcessWindowFacility::kTokenVariable, mainSide->token());
    child.setProcessEnvironment(env);
    child.start(QStringLiteral(WELMORA_TEST_CHILD_PATH),
                {"multi_window", "w1", R"({"route":"test_route","data":{"action":"wait"}})"});
    ASSERT_TRUE(child.waitForStarted(5000));
    QTest::qWait(500);
    delete mainSide;
    ASSERT_TRUE(child.waitForFinished(5000));
    EXPECT_EQ(child.exitCode(), 4);
}

} // namespace
} // namespace welmora
