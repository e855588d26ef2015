#pragma once

#include "core/base/json.h"
#include "platform/child_channel.h"
#include "platform/process_window_facility.h"
#include "services/modal_window_service.h"

#include <QString>
#include <QTest>
#include <cstddef>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace welmora::support {

// A child window's answers travel over the real channel to a facility in this test process, as they would
// from a child process: the test program is the main side (the facility that receives) and the child side
// (ChildChannel, connected to it once for the whole program) at the same time. `Base` is the fixture the
// tests need besides, e.g. a database and settings. The test program defines WELMORA_HOST_PATH.
template <class Base> class ChildChannelFixture : public Base
{
protected:
    using Message = std::pair<std::string, Json>; // method, arguments

    static void SetUpTestSuite()
    {
        if (facility)
            return;
        facility = new ProcessWindowFacility(QStringLiteral(WELMORA_HOST_PATH));
        facility->registerReceiver(QString::fromLatin1(ModalWindowService::kChannel),
                                   [](const std::string& method, const Json& args) {
                                       messages.push_back({method, args});
                                   });
        qputenv(ProcessWindowFacility::kServerVariable, facility->serverName().toUtf8());
        qputenv(ProcessWindowFacility::kTokenVariable, facility->token().toUtf8());
        ASSERT_TRUE(ChildChannel::instance().connectToMain());
    }

    void SetUp() override
    {
        Base::SetUp();
        messages.clear();
    }

    // The messages of one window: those of windows from earlier tests may still be on their way.
    static std::vector<Message> messagesOf(const std::string& windowId)
    {
        std::vector<Message> own;
        for (const auto& message : messages) {
            if (message.second.value("windowId", "") == windowId)
                own.push_back(message);
        }
        return own;
    }

    // Runs the event loop until `count` messages (of any window) have arrived; false after `timeoutMs`.
    static bool waitForMessages(std::size_t count = 1, int timeoutMs = kTimeoutMs)
    {
        return QTest::qWaitFor([count] { return messages.size() >= count; }, timeoutMs);
    }

    // The same for the messages of one window.
    static bool waitForMessages(const std::string& windowId, std::size_t count, int timeoutMs = kTimeoutMs)
    {
        return QTest::qWaitFor([&] { return messagesOf(windowId).size() >= count; }, timeoutMs);
    }

    static constexpr int kTimeoutMs = 10000;
    static inline ProcessWindowFacility* facility = nullptr;
    static inline std::vector<Message> messages;
};

} // namespace welmora::support
