/*
 * Drives ModalWindowService against a fake window facility to pin down two separate things: when a
 * caller gets its answer, and when the main window is released. Opening a window adds a blocking
 * id and a pending completion; messages sent through the fake's receiver, or a window missing from
 * its list, then settle them. The fake acts synchronously, so most tests can check the state right
 * after each call, and only the timer test has to wait.
 */
#include "services/modal_window_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace welmora {
namespace {

// A facility that keeps its windows in a list the test controls.
class FakeFacility : public MultiWindowFacility
{
public:
    void registerReceiver(const QString& channel, Receiver receiver) override
    {
        // Throws before anything is stored, so a failed registration leaves no receiver behind.
        if (failRegister)
            throw std::runtime_error("通道不可用");
        channels << channel;
        this->receiver = std::move(receiver);
    }
    QString createWindow(const QString& argText) override
    {
        if (failCreate)
            throw std::runtime_error("cannot create");
        lastArgText = argText;
        // Ids count up from w1 in the order of creation, which is what the tests rely on when they
        // name windows.
        const QString id = QStringLiteral("w%1").arg(++created);
        alive << id;
        return id;
    }
    std::optional<QStringList> windowIds() override
    {
        // Nothing means that the list could not be read, which differs from an empty list, where
        // all windows are gone.
        if (failList)
            return std::nullopt;
        return alive;
    }
    // Plays a child's message. A null id or payload is left out of the arguments altogether, which
    // is how the tests produce a message without windowId.
    void send(const std::string& method, const QString& windowId, const Json& payload = Json())
    {
        Json args = Json::object();
        if (!windowId.isNull())
            args["windowId"] = windowId.toStdString();
        if (!payload.is_null())
            args["payload"] = payload;
        receiver(method, args);
    }
    // Announces the change even if the id is not in the list, so it can be called twice for one
    // window.
    void vanish(const QString& id)
    {
        alive.removeAll(id);
        emit windowsChanged();
    }

    Receiver receiver;
    QStringList channels;
    QStringList alive;
    QString lastArgText;
    int created = 0;
    bool failCreate = false;
    bool failList = false;
    bool failRegister = false;
};

// calls is kept beside value because an empty value alone could mean either "completed with
// nothing" or "never completed".
struct Outcome
{
    int calls = 0;
    std::optional<Json> value;
};

ModalWindowService::Completion recordInto(Outcome& outcome)
{
    // Holds a reference, so the Outcome must outlive any call of the completion.
    return [&outcome](std::optional<Json> v) {
        ++outcome.calls;
        outcome.value = std::move(v);
    };
}

class ModalWindowServiceTest : public ::testing::Test
{
protected:
    // Declared before the service, which keeps a pointer to it and must be destroyed first.
    FakeFacility facility;
    ModalWindowService service{&facility};
    QObject context;
};

TEST_F(ModalWindowServiceTest, OpenBuildsArgumentTextAndBlocks)
{
    Outcome outcome;
    QSignalSpy blocked(&service, &ModalWindowService::mainBlockedChanged);
    Json data = Json::object();
    data["supplierName"] = "甲";
    service.open(data, "name_input", &context, recordInto(outcome));
    EXPECT_EQ(facility.channels, QStringList{"quendra/modal_result"});
    EXPECT_EQ(facility.lastArgText, R"({"route":"name_input","data":{"supplierName":"甲"}})");
    EXPECT_TRUE(service.mainBlocked());
    EXPECT_EQ(service.childIds(), QStringList{"w1"}); // the placeholder is gone, the block stayed on
    EXPECT_EQ(service.blockCount(), 1);
    EXPECT_TRUE(service.reconcileTimerActive());
    // Had the placeholder been released before w1 was added, the block would have gone on, off and
    // on again, giving three signals.
    EXPECT_EQ(blocked.count(), 1); // no flicker between placeholder and window
    EXPECT_EQ(outcome.calls, 0);
}

TEST_F(ModalWindowServiceTest, TwoOpensEachGetTheirOwnAnswer)
{
    Outcome first;
    Outcome second;
    service.open(Json::object(), "parameter_settings", &context, recordInto(first));
    service.open(Json::object(), "name_input", &context, recordInto(second));
    EXPECT_EQ(service.blockCount(), 2);

    // Answered out of order: w2 was opened last and must not complete the first caller.
    facility.send("result", "w2", Json{{"displayName", "乙"}});
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.value->at("displayName"), "乙");
    EXPECT_TRUE(service.mainBlocked()); // a result does not release

    facility.send("closed", "w2");
    EXPECT_EQ(second.calls, 1); // the first message decided
    EXPECT_TRUE(service.mainBlocked());

    // Closing without a result completes the caller with nothing. The block count has gone from 2
    // to 1 with w2 and now reaches 0, which also stops the timer.
    facility.send("closed", "w1");
    EXPECT_EQ(first.calls, 1);
    EXPECT_FALSE(first.value.has_value());
    EXPECT_FALSE(service.mainBlocked());
    EXPECT_FALSE(service.reconcileTimerActive());
    EXPECT_EQ(service.pendingCount(), 0);
}

TEST_F(ModalWindowServiceTest, UnknownOrMissingIdsChangeNothing)
{
    Outcome outcome;
    service.open(Json::object(), "name_input", &context, recordInto(outcome));
    facility.send("result", "w99", "x");
    facility.send("closed", "w99");
    facility.send("closed", QString());
    facility.send("resize", "w1");
    // Calls the receiver directly, since send() always builds an object and this case needs
    // arguments of another type.
    facility.receiver("closed", Json::array({1, 2}));
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_EQ(service.blockCount(), 1);
    EXPECT_EQ(service.childIds(), QStringList{"w1"});
}

// A window that cannot be created is reported through the completion, not by an exception. The
// completion runs before open() returns, so callers must be ready for it by then.
TEST_F(ModalWindowServiceTest, CreationFailureUnblocksAtOnce)
{
    facility.failCreate = true;
    Outcome outcome;
    service.open(Json::object(), "name_input", &context, recordInto(outcome));
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.value.has_value());
    EXPECT_FALSE(service.mainBlocked());
    EXPECT_EQ(service.blockCount(), 0);
    EXPECT_TRUE(service.childIds().isEmpty());
}

// Here the exception leaves open() and the completion is never called, so a caller hears of the
// failure in one way only.
TEST_F(ModalWindowServiceTest, ReceiverFailureReachesTheCallerBeforeBlocking)
{
    facility.failRegister = true;
    Outcome outcome;
    EXPECT_THROW(service.open(Json::object(), "name_input", &context, recordInto(outcome)),
                 std::runtime_error);
    EXPECT_FALSE(service.mainBlocked());
    EXPECT_EQ(outcome.calls, 0);
}

TEST_F(ModalWindowServiceTest, VanishedWindowCompletesWithNothing)
{
    Outcome outcome;
    service.attachWindowLifecycleWatcher();
    service.open(Json::object(), "name_input", &context, recordInto(outcome));
    facility.failList = true;
    // w1 has already left the list, but the service cannot see that; an unreadable list must not
    // be taken for closed windows.
    facility.vanish("w1"); // listing fails: this pass changes nothing
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_TRUE(service.mainBlocked());

    facility.failList = false;
    // Nothing is left to remove; the signal alone makes the service look again, this time with a
    // readable list.
    facility.vanish("w1");
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.value.has_value());
    EXPECT_FALSE(service.mainBlocked());
}

TEST_F(ModalWindowServiceTest, ReconcileTickNoticesASilentDeath)
{
    Outcome outcome;
    service.open(Json::object(), "name_input", &context, recordInto(outcome));
    // The lifecycle watcher is not attached here either, so only the periodic check can find out.
    facility.alive.clear(); // gone without a windows-changed event
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.calls == 1; }, 3000));
    EXPECT_LE(clock.elapsed(), ModalWindowService::kReconcileIntervalMs + 1000);
    EXPECT_FALSE(service.mainBlocked());
}

TEST_F(ModalWindowServiceTest, PlaceholdersAloneKeepTheBlockButNotTheTimer)
{
    service.acquire("#7");
    EXPECT_TRUE(service.mainBlocked());
    EXPECT_TRUE(service.reconcileTimerActive());
    // "#7" is not in the facility's list, yet it survives: a placeholder stands for a window still
    // being created. With no real window to watch, the timer stops.
    service.reconcile();
    EXPECT_TRUE(service.mainBlocked());
    EXPECT_FALSE(service.reconcileTimerActive());
    service.acquire("#7"); // already present: nothing changes
    EXPECT_EQ(service.blockCount(), 1);
    // Releasing an id that was never acquired must not lower the count, or the main window could
    // be freed under an open child.
    service.release("#8");
    EXPECT_EQ(service.blockCount(), 1);
    service.release("#7");
    EXPECT_FALSE(service.mainBlocked());
}

TEST_F(ModalWindowServiceTest, DestroyedCallerIsNotCalled)
{
    Outcome outcome;
    // On the heap, so that it can be destroyed while its answer is outstanding.
    auto* caller = new QObject;
    service.open(Json::object(), "name_input", caller, recordInto(outcome));
    delete caller;
    facility.send("result", "w1", "late");
    // The block belongs to the window, not to the caller: it lasts until this message although
    // nobody is left to be told.
    facility.send("closed", "w1");
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_FALSE(service.mainBlocked());
    EXPECT_EQ(service.pendingCount(), 0);
}

} // namespace
} // namespace welmora
