#pragma once

#include "core/account/device_number.h"
#include "core/base/expected.h"
#include "core/base/json.h"

#include <QObject>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace welmora {

class BackendApiService;
class SettingsStore;

// The device number used by the login and the launch report, and whether this launch is a cold start.
struct DeviceLaunchInfo
{
    std::string deviceNo;
    bool isColdStart = true;
};

// The native "device" channel a host may serve ("quendra_client/device", method "getLaunchInfo"). The
// desktop hosts serve none, so the program falls back to its own stored number; a host that can tell warm
// starts from cold ones plugs in here.
class DeviceChannel
{
public:
    static constexpr char kName[] = "quendra_client/device";
    using Reply = std::function<void(Expected<Json> answer)>;

    virtual ~DeviceChannel() = default;
    // Answers on the event loop, never from inside the call.
    virtual void invoke(const std::string& method, QObject* context, Reply reply) = 0;
};

// A channel without a handler, as on the desktop: every call fails at once.
class UnservedDeviceChannel final : public DeviceChannel
{
public:
    void invoke(const std::string& method, QObject* context, Reply reply) override;
};

// Whether this process has sent its cold-start report. One per process; tests give each case its own.
class ColdStartLatch
{
public:
    // True the first time only.
    bool claim() { return !m_reported.exchange(true); }
    bool reported() const { return m_reported.load(); }

    static ColdStartLatch& process();

private:
    std::atomic_bool m_reported{false};
};

// Obtains the device number (from the host's channel, else generated once and kept in "app.meta"), sends
// the once-per-process cold-start report and hosts the analytics hooks, which on the desktop only log.
class DeviceBridgeService : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kChannelTimeout{3000};
    static constexpr std::chrono::milliseconds kUmengDelay{300};
    static constexpr char kUmengSkipLine[] = "[UmengInit] 跳过初始化：非移动端（桌面/Web）不支持友盟统计";

    using LaunchInfoCallback = std::function<void(const Expected<DeviceLaunchInfo>&)>;

    // Without a channel the desktop's unserved one is used; without randomness a generator seeded by the
    // platform; without a latch the process's one.
    explicit DeviceBridgeService(SettingsStore& settings, QObject* parent = nullptr);
    DeviceBridgeService(SettingsStore& settings, std::unique_ptr<DeviceChannel> channel,
                        RandomBelow randomBelow, ColdStartLatch& latch, QObject* parent = nullptr);
    ~DeviceBridgeService() override;

    // Asks the channel (at most kChannelTimeout); falls back to fallbackDeviceNo. Fails only when a new
    // number cannot be stored. The callback runs only while the context still exists.
    void getLaunchInfo(QObject* context, LaunchInfoCallback done);

    // The number kept in "app.meta", or a new one written there first. Throws what the settings store throws.
    std::string fallbackDeviceNo();

    // Sends the cold-start report once per process, and only for a cold start; the answer is ignored.
    void reportColdStartCountIfNeeded(const DeviceLaunchInfo& info,
                                      const std::optional<std::string>& phoneNumber,
                                      BackendApiService& backend);

    void warmUpUmeng();
    void trackLaunch(const std::string& deviceNo, bool isColdStart, bool loggedIn);
    void trackLogin(const std::string& phoneNumber);

    // After start-up: warm up, then record the launch when known and the login when the session has a phone.
    void runStartupAnalytics(const std::optional<DeviceLaunchInfo>& launchInfo,
                             const std::optional<Json>& session);

    ColdStartLatch& latch() const { return m_latch; }

private:
    DeviceLaunchInfo fromReply(const Expected<Json>& answer);

    SettingsStore& m_settings;
    std::unique_ptr<DeviceChannel> m_channel;
    RandomBelow m_randomBelow;
    ColdStartLatch& m_latch;
};

} // namespace welmora
