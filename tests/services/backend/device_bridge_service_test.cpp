/*
 * Checks how DeviceBridgeService settles the device number and the cold-start flag, and what it
 * reports from them. The fixture hands every service it makes the same settings and latch but its
 * own random sequence, so two services in one test act like two pages or launches on one machine.
 * Channels are either unserved or scripted, and answers arrive through the event loop, which
 * launchInfo() runs until the callback has fired.
 */
#include "loopback_http_server.h"
#include "services/backend_api_service.h"
#include "services/device_bridge_service.h"
#include "storage/memory_preferences_backend.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"
#include "storage/storage_error.h"
#include "support/failing_preferences.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>
#include <random>

namespace welmora {
namespace {

using test::LoopbackHttpServer;
using test::waitUntil;

// A host that answers the device channel with a fixed reply, or never.
class ScriptedChannel final : public DeviceChannel
{
public:
    explicit ScriptedChannel(std::optional<Json> reply) : m_reply(std::move(reply)) {}
    void invoke(const std::string&, QObject* context, Reply reply) override
    {
        // Dropping the reply callback leaves the caller to its own timeout.
        if (!m_reply)
            return;
        // Replies from the event loop, never inside invoke(), as a real host would. The lambda
        // holds copies of the answer and the callback, and Qt discards it if context is destroyed
        // first.
        QTimer::singleShot(0, context, [answer = *m_reply, reply] { reply(answer); });
    }

private:
    std::optional<Json> m_reply;
};

class DeviceBridgeTest : public ::testing::Test
{
protected:
    // Builds a service over the shared settings and latch. The seed goes up with each call, so a
    // second service would generate a different number if it did not find the stored one.
    std::unique_ptr<DeviceBridgeService> service(std::unique_ptr<DeviceChannel> channel = nullptr)
    {
        if (!channel)
            channel = std::make_unique<UnservedDeviceChannel>();
        // Held by shared_ptr so that copies of the random function advance one engine instead of
        // each repeating the same sequence.
        auto engine = std::make_shared<std::mt19937>(++m_seed);
        return std::make_unique<DeviceBridgeService>(
            m_settings, std::move(channel),
            [engine](std::uint32_t bound) {
                // The distribution includes both ends, hence bound - 1. A bound of 0 would wrap to
                // the largest 32-bit value, so callers must pass at least 1.
                return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(*engine);
            },
            m_latch);
    }

    // Blocks until the launch info arrives. A timeout is recorded as a test failure and also
    // returned as a failed Expected, so callers can still test ok(). A temporary service passed in
    // lives until this returns.
    Expected<DeviceLaunchInfo> launchInfo(DeviceBridgeService& device, int millis = 5000)
    {
        std::optional<Expected<DeviceLaunchInfo>> result;
        QObject context;
        device.getLaunchInfo(&context, [&](const Expected<DeviceLaunchInfo>& r) { result = r; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, millis));
        return result.value_or(Expected<DeviceLaunchInfo>::failure("no answer"));
    }

    // Declared before m_settings, which is built on it.
    MemoryPreferencesBackend m_preferences;
    // The clock stands still at 1700000000000 ms, which lets tests compare updatedAt exactly.
    SettingsStore m_settings{
        m_preferences,
        [] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(1700000000000)); }};
    // One latch per test instead of ColdStartLatch::process(), so that a report in one test cannot
    // suppress one in another.
    ColdStartLatch m_latch;
    unsigned m_seed = 0;
};

TEST_F(DeviceBridgeTest, GeneratesOneNumberAndKeepsIt)
{
    const Expected<DeviceLaunchInfo> first = launchInfo(*service());
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_TRUE(first->isColdStart);
    EXPECT_TRUE(
        QRegularExpression("^[a-z0-9]{24}$").match(QString::fromStdString(first->deviceNo)).hasMatch())
        << first->deviceNo;
    // Compares the whole object: exactly these two keys are stored.
    const Json meta = m_settings.getJson(settings_keys::kAppMeta).value();
    EXPECT_EQ(meta, (Json{{"deviceNo", first->deviceNo}, {"updatedAt", 1700000000000}}));

    // Another service (another page, a later launch) with other randomness reads the same number.
    auto other = service();
    EXPECT_EQ(launchInfo(*other)->deviceNo, first->deviceNo);
    EXPECT_EQ(other->fallbackDeviceNo(), first->deviceNo);
}

// A number of spaces counts as missing. The entry is then written anew rather than merged, so the
// old "note" key disappears.
TEST_F(DeviceBridgeTest, BlankStoredNumberIsReplaced)
{
    m_settings.setJson(settings_keys::kAppMeta, Json{{"deviceNo", "   "}, {"note", "old"}});
    const std::string number = service()->fallbackDeviceNo();
    EXPECT_EQ(number.size(), 24u);
    EXPECT_EQ(m_settings.getJson(settings_keys::kAppMeta).value(),
              (Json{{"deviceNo", number}, {"updatedAt", 1700000000000}}));
}

TEST_F(DeviceBridgeTest, HostReplies)
{
    struct Case
    {
        const char* name;
        Json reply;
        bool usesFallback;
        std::string deviceNo;
        bool isColdStart;
    };
    // A host number is trimmed (" host-7 " becomes "host-7") and a numeric one turned into text
    // (42 becomes "42"). Only a real boolean counts as cold, so the text "true" gives false. A
    // reply that is not an object gives the fallback number and a cold start.
    const Case cases[] = {
        {"BlankNumberColdStart", Json{{"deviceNo", "  "}, {"isColdStart", true}}, true, "", true},
        {"NumberAndWarmStart", Json{{"deviceNo", " host-7 "}, {"isColdStart", false}}, false, "host-7",
         false},
        {"TextTrueIsNotCold", Json{{"deviceNo", 42}, {"isColdStart", "true"}}, false, "42", false},
        {"NotAMap", Json::array({1}), true, "", true},
    };
    for (const Case& c : cases) {
        const Expected<DeviceLaunchInfo> info =
            launchInfo(*service(std::make_unique<ScriptedChannel>(c.reply)));
        ASSERT_TRUE(info.ok()) << c.name;
        // A new service reads the fallback from the shared settings, so a match also shows that
        // the number in the answer was stored.
        const std::string expected = c.usesFallback ? service()->fallbackDeviceNo() : c.deviceNo;
        EXPECT_EQ(info->deviceNo, expected) << c.name;
        EXPECT_EQ(info->isColdStart, c.isColdStart) << c.name;
    }
}

TEST_F(DeviceBridgeTest, SilentHostFallsBackAfterThreeSeconds)
{
    auto device = service(std::make_unique<ScriptedChannel>(std::nullopt));
    QElapsedTimer clock;
    clock.start();
    const Expected<DeviceLaunchInfo> info = launchInfo(*device, 6000);
    ASSERT_TRUE(info.ok());
    // Leaves 100 ms for timers that fire slightly early. The wait above is 6 s so that the
    // fallback, not the test's own limit, ends it.
    EXPECT_GE(clock.elapsed(), 2900);
    EXPECT_EQ(info->deviceNo, device->fallbackDeviceNo());
    EXPECT_TRUE(info->isColdStart);
}

// When the generated number cannot be saved, the caller gets the storage error instead of a number
// that the next launch would not find.
TEST(DeviceBridge, UnwritableSettingsFailTheLaunchInfo)
{
    support::FailingPreferences preferences("磁盘已满", true); // a full disk
    SettingsStore settings(preferences);
    ColdStartLatch latch;
    DeviceBridgeService device(
        settings, std::make_unique<UnservedDeviceChannel>(), [](std::uint32_t) { return 0u; }, latch);
    std::optional<Expected<DeviceLaunchInfo>> result;
    QObject context;
    device.getLaunchInfo(&context, [&](const Expected<DeviceLaunchInfo>& r) { result = r; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    ASSERT_FALSE(result->ok());
    EXPECT_NE(result->error().find("磁盘已满"), std::string::npos) << result->error();
}

TEST_F(DeviceBridgeTest, OneColdStartReportPerProcess)
{
    LoopbackHttpServer server(LoopbackHttpServer::always(200, "application/json", R"({"code":200})"));
    BackendApiService backend(QUrl(server.baseUrl()), std::chrono::seconds(8));
    auto entry = service();
    auto login = service();

    // A warm start must leave the latch open, or the real cold start after it would go unreported.
    entry->reportColdStartCountIfNeeded({"warm", false}, "13800138000", backend);
    EXPECT_FALSE(m_latch.reported());
    entry->reportColdStartCountIfNeeded({"dev-a", true}, " 13800138000 ", backend);
    // A different service, but the same latch, which the previous call has already closed.
    login->reportColdStartCountIfNeeded({"dev-a", true}, std::nullopt, backend);
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }));
    // Runs the event loop for another 200 ms so that a wrongly sent second request would have time
    // to arrive.
    waitUntil([] { return false; }, 200);
    ASSERT_EQ(server.requests().size(), 1);
    const QList<QPair<QString, QString>> expected{
        {"deviceNo", "dev-a"}, {"platform", "DESKTOP"}, {"phoneNumber", "13800138000"}};
    // Order matters in this comparison. The phone number was passed with spaces around it and
    // arrives trimmed.
    EXPECT_EQ(server.requests().front().formFields(), expected);
    EXPECT_EQ(&ColdStartLatch::process(), &ColdStartLatch::process());
}

TEST_F(DeviceBridgeTest, AnalyticsOnlyLogThatTheyAreSkipped)
{
    // Static because a Qt message handler is a plain function pointer, so the lambda cannot
    // capture a local. It is cleared for the case that the test runs more than once in a process.
    static QStringList lines;
    lines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { lines.append(text); });
    auto device = service();
    QElapsedTimer clock;
    clock.start();
    // The login line comes from this call, through loggedIn and phoneNumber; the only direct
    // trackLogin() below passes a blank number.
    device->runStartupAnalytics(DeviceLaunchInfo{"d", true},
                                Json{{"loggedIn", true}, {"phoneNumber", "138"}});
    device->trackLogin("   ");
    // Nothing is written during the calls themselves; the lines follow from the event loop.
    EXPECT_TRUE(lines.isEmpty());
    waitUntil([] { return lines.size() >= 3; }, 2000);
    waitUntil([] { return false; }, 100);
    // Restored before the fatal assertion below, which would otherwise return with the test's
    // handler still installed.
    qInstallMessageHandler(previous);
    EXPECT_GE(clock.elapsed(), 300);
    // Warm-up, launch and login each write the line once; the blank login writes nothing.
    ASSERT_EQ(lines.size(), 3);
    for (const QString& line : lines)
        EXPECT_EQ(line, QString::fromUtf8(DeviceBridgeService::kUmengSkipLine));
}

} // namespace
} // namespace welmora
