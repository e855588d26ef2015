#include "device_bridge_service.h"

#include "backend_api_service.h"
#include "core/account/login_session.h"
#include "core/base/json_text.h"
#include "core/base/text_utils.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"

#include <QTimer>
#include <QtDebug>
#include <random>

namespace welmora {

namespace {

RandomBelow platformRandom()
{
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine](std::uint32_t bound) {
        return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(*engine);
    };
}

} // namespace

void UnservedDeviceChannel::invoke(const std::string& method, QObject* context, Reply reply)
{
    QPointer<QObject> guard(context);
    QTimer::singleShot(0, context, [guard, method, reply = std::move(reply)] {
        if (guard)
            reply(Expected<Json>::failure("没有处理 " + method + " 的程序（" + DeviceChannel::kName + "）"));
    });
}

ColdStartLatch& ColdStartLatch::process()
{
    static ColdStartLatch latch;
    return latch;
}

DeviceBridgeService::DeviceBridgeService(SettingsStore& settings, QObject* parent)
    : DeviceBridgeService(settings, std::make_unique<UnservedDeviceChannel>(), platformRandom(),
                          ColdStartLatch::process(), parent)
{}

DeviceBridgeService::DeviceBridgeService(SettingsStore& settings, std::unique_ptr<DeviceChannel> channel,
                                         RandomBelow randomBelow, ColdStartLatch& latch, QObject* parent)
    : QObject(parent), m_settings(settings), m_channel(std::move(channel)),
      m_randomBelow(std::move(randomBelow)), m_latch(latch)
{}

DeviceBridgeService::~DeviceBridgeService() = default;

std::string DeviceBridgeService::fallbackDeviceNo()
{
    if (auto stored = storedDeviceNo(m_settings.getJson(settings_keys::kAppMeta)))
        return *stored;
    const std::string number = generateDeviceNo(m_randomBelow);
    Json meta = Json::object();
    meta["deviceNo"] = number;
    meta["updatedAt"] = m_settings.nowMillis();
    m_settings.setJson(settings_keys::kAppMeta, meta);
    return number;
}

DeviceLaunchInfo DeviceBridgeService::fromReply(const Expected<Json>& answer)
{
    DeviceLaunchInfo info;
    if (!answer || !answer->is_object()) {
        info.deviceNo = fallbackDeviceNo();
        info.isColdStart = true;
        return info;
    }
    const Json& reply = *answer;
    const auto number = reply.find("deviceNo");
    if (number != reply.end() && !number->is_null())
        info.deviceNo = trim(jsonValueText(*number));
    const auto cold = reply.find("isColdStart");
    info.isColdStart = cold != reply.end() && cold->is_boolean() && cold->get<bool>();
    if (info.deviceNo.empty())
        info.deviceNo = fallbackDeviceNo();
    return info;
}

void DeviceBridgeService::getLaunchInfo(QObject* context, LaunchInfoCallback done)
{
    struct Call
    {
        bool answered = false;
        QPointer<QObject> context;
        bool hasContext = false;
        LaunchInfoCallback done;
    };
    auto call = std::make_shared<Call>(Call{false, context, context != nullptr, std::move(done)});
    QPointer<DeviceBridgeService> self(this);
    auto settle = [self, call](const Expected<Json>& answer) {
        if (call->answered || !self)
            return;
        call->answered = true;
        if (call->hasContext && call->context.isNull())
            return;
        // A failing settings store must reach the caller as a failure, not escape into the event loop.
        Expected<DeviceLaunchInfo> result = DeviceLaunchInfo{};
        try {
            result = self->fromReply(answer);
        } catch (const std::exception& e) {
            result = Expected<DeviceLaunchInfo>::failure(e.what());
        }
        call->done(result);
    };
    // A precise timer: a coarse one may end the wait up to 5 % early.
    QTimer::singleShot(kChannelTimeout, Qt::PreciseTimer, this,
                       [settle] { settle(Expected<Json>::failure("设备通道超时")); });
    m_channel->invoke("getLaunchInfo", this, settle);
}

void DeviceBridgeService::reportColdStartCountIfNeeded(const DeviceLaunchInfo& info,
                                                       const std::optional<std::string>& phoneNumber,
                                                       BackendApiService& backend)
{
    if (!info.isColdStart || !m_latch.claim())
        return;
    backend.updateColdStartCount(info.deviceNo, phoneNumber, nullptr, [](const ApiResponseData&) {});
}

void DeviceBridgeService::warmUpUmeng()
{
    QTimer::singleShot(kUmengDelay, Qt::PreciseTimer, this,
                       [] { qInfo().noquote() << QString::fromUtf8(kUmengSkipLine); });
}

void DeviceBridgeService::trackLaunch(const std::string&, bool, bool)
{
    // The statistics service has no desktop library: warming up only logs that it is skipped.
    warmUpUmeng();
}

void DeviceBridgeService::trackLogin(const std::string& phoneNumber)
{
    if (!trim(phoneNumber).empty())
        warmUpUmeng();
}

void DeviceBridgeService::runStartupAnalytics(const std::optional<DeviceLaunchInfo>& launchInfo,
                                              const std::optional<Json>& session)
{
    warmUpUmeng();
    if (!launchInfo)
        return;
    trackLaunch(launchInfo->deviceNo, launchInfo->isColdStart, isSessionLoggedIn(session));
    if (const auto phone = sessionText(session, "phoneNumber"); phone && !phone->empty())
        trackLogin(*phone);
}

} // namespace welmora
