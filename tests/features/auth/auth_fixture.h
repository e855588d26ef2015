#pragma once

#include "loopback_http_server.h"
#include "services/backend_api_service.h"
#include "services/device_bridge_service.h"
#include "storage/memory_preferences_backend.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"

#include <gtest/gtest.h>
#include <memory>

namespace welmora::test {

// A fresh settings store, a backend on loopback that answers the login with code 200, and the services the
// entry and the login page use, with their own cold-start latch.
class AuthFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_backend = std::make_unique<BackendApiService>(QUrl(m_server.baseUrl()), std::chrono::seconds(8));
        m_device = std::make_unique<DeviceBridgeService>(
            m_settings, std::make_unique<UnservedDeviceChannel>(),
            [](std::uint32_t bound) { return 7u % bound; }, m_latch);
    }

    QList<ReceivedRequest> requestsTo(const QByteArray& path) const
    {
        QList<ReceivedRequest> found;
        for (const auto& request : m_server.requests())
            if (request.target == path)
                found.append(request);
        return found;
    }

    LoopbackHttpServer m_server{LoopbackHttpServer::always(
        200, "application/json", R"({"code":200,"msg":"登录成功","data":{"token":"tok-1"}})")};
    MemoryPreferencesBackend m_preferences;
    // A fixed clock, noon UTC on 2026-03-07 (the same day from UTC−12 to UTC+11), so that a run that
    // crosses midnight stores and expects one day.
    static std::chrono::system_clock::time_point fixedNow()
    {
        return std::chrono::system_clock::time_point(std::chrono::seconds(1772884800));
    }
    SettingsStore m_settings{m_preferences, &fixedNow};
    ColdStartLatch m_latch;
    std::unique_ptr<BackendApiService> m_backend;
    std::unique_ptr<DeviceBridgeService> m_device;
};

} // namespace welmora::test
