#include "core/base/local_time.h"

#include <cstdio>
#include <ctime>

namespace welmora {

namespace {

constexpr std::int64_t kDayMs = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

UtcOffset fixedUtcOffset(std::int64_t secondsEast)
{
    return [secondsEast](std::int64_t) { return secondsEast; };
}

UtcOffset systemUtcOffset()
{
    return [](std::int64_t utcMillis) -> std::int64_t {
        const std::int64_t seconds = utcMillis >= 0 ? utcMillis / 1000 : -((-utcMillis + 999) / 1000);
        std::tm local{};
#ifdef _WIN32
        // The Windows C library has no local time before 1970 (localtime_s refuses it): the zone's offset
        // at the epoch stands for those instants, instead of none at all.
        const std::time_t at = static_cast<std::time_t>(seconds < 0 ? 0 : seconds);
        if (localtime_s(&local, &at) != 0)
            return 0;
        return static_cast<std::int64_t>(_mkgmtime(&local)) - static_cast<std::int64_t>(at);
#else
        const std::time_t at = static_cast<std::time_t>(seconds);
        if (!localtime_r(&at, &local))
            return 0;
        return static_cast<std::int64_t>(timegm(&local)) - seconds;
#endif
    };
}

LocalDateTime toLocalDateTime(std::int64_t utcMillis, const UtcOffset& offset)
{
    const std::int64_t local = utcMillis + offset(utcMillis) * 1000;
    const std::int64_t days = floorDiv(local, kDayMs);
    const std::int64_t ofDay = local - days * kDayMs;
    LocalDateTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(ofDay / 3'600'000);
    t.minute = static_cast<int>(ofDay / 60'000 % 60);
    t.second = static_cast<int>(ofDay / 1000 % 60);
    t.millisecond = static_cast<int>(ofDay % 1000);
    return t;
}

std::int64_t localMidnight(int year, int month, int day, const UtcOffset& offset)
{
    const std::int64_t wall =
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * kDayMs;
    // The offset that applies is the one at the instant itself; one correction settles it except in a
    // daylight-saving gap, where the first instant after the gap is as good a midnight as any.
    std::int64_t instant = wall - offset(wall) * 1000;
    instant = wall - offset(instant) * 1000;
    return instant;
}

std::string formatDateMinute(std::int64_t utcMillis, const UtcOffset& offset)
{
    const LocalDateTime t = toLocalDateTime(utcMillis, offset);
    char text[40];
    std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    return text;
}

TotalsRanges totalsRanges(std::int64_t nowMillis, const UtcOffset& offset)
{
    const LocalDateTime now = toLocalDateTime(nowMillis, offset);
    TotalsRanges ranges;
    ranges.today = localMidnight(now.year, now.month, now.day, offset);
    ranges.tomorrow = ranges.today + kDayMs;
    ranges.monthStart = localMidnight(now.year, now.month, 1, offset);
    return ranges;
}

} // namespace welmora
