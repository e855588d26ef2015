#include "core/base/local_time.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace welmora {
namespace {

// Sets TZ for the test and puts the old value back.
class ZoneScope
{
public:
    explicit ZoneScope(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
#ifdef _WIN32
        _putenv_s("TZ", zone);
        _tzset();
#else
        setenv("TZ", zone, 1);
        tzset();
#endif
    }
    ~ZoneScope()
    {
#ifdef _WIN32
        _putenv_s("TZ", m_old ? m_old->c_str() : "");
        _tzset();
#else
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
#endif
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    std::optional<std::string> m_old;
};

// The process's zone at each instant, daylight saving included, also before the epoch.
TEST(SystemUtcOffset, FollowsTheZoneTheProcessRunsIn)
{
    const struct
    {
        const char* zone;
        std::int64_t utcMillis;
        std::int64_t secondsEast;
    } cases[] = {
#ifdef _WIN32
        // The Windows C library reads TZ as a name and its hours west ("CST-8"); the zone names of the tz
        // database mean nothing to it, and the daylight-saving switch comes from the system's own zone
        // (checked by hand on Windows: Wine ignores a daylight name in TZ).
        {"UTC0", 1709773500000, 0},
        {"CST-8", 1709773500000, 8 * 3600},
        {"CST-8", -1500, 8 * 3600},
        {"EST5", 1720000000000, -5 * 3600},
#else
        {"UTC", 1709773500000, 0},
        {"Asia/Shanghai", 1709773500000, 8 * 3600},
        {"Asia/Shanghai", -1500, 8 * 3600},
        {"Europe/Berlin", 1709773500000, 3600},     // 2024-03-07, winter time
        {"Europe/Berlin", 1720000000000, 2 * 3600}, // 2024-07-03, summer time
        {"America/New_York", 1720000000000, -4 * 3600},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.utcMillis));
        const ZoneScope zone(c.zone);
        EXPECT_EQ(systemUtcOffset()(c.utcMillis), c.secondsEast);
    }
}

} // namespace
} // namespace welmora
