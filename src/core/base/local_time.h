#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace welmora {

// The local time zone as the core sees it: the offset from UTC, in seconds east, at an instant given in
// milliseconds since the Unix epoch. Screens pass the system's zone; tests pass a fixed one.
using UtcOffset = std::function<std::int64_t(std::int64_t utcMillis)>;

// A fixed offset, for tests and for zones without daylight saving.
UtcOffset fixedUtcOffset(std::int64_t secondsEast);
// The zone the process runs in (TZ, else the system's), read by the C library at each instant asked.
// The screens and the command line pass it; everything else in core takes the offset as a parameter.
UtcOffset systemUtcOffset();

struct LocalDateTime
{
    int year = 1970;
    int month = 1; // 1 … 12
    int day = 1;   // 1 … 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    bool operator==(const LocalDateTime&) const = default;
};

LocalDateTime toLocalDateTime(std::int64_t utcMillis, const UtcOffset& offset);

// The instant (milliseconds since the epoch) of local midnight at the start of the given local date.
std::int64_t localMidnight(int year, int month, int day, const UtcOffset& offset);

// "2024-03-07 09:05": the local date and time to the minute, as the CSV table and order sheets print it.
std::string formatDateMinute(std::int64_t utcMillis, const UtcOffset& offset);

// The bounds of the history's turnover sums at an instant: today's local midnight, exactly 24 hours
// later, and local midnight of the first day of the month.
struct TotalsRanges
{
    std::int64_t today = 0;
    std::int64_t tomorrow = 0;
    std::int64_t monthStart = 0;
};

TotalsRanges totalsRanges(std::int64_t nowMillis, const UtcOffset& offset);

} // namespace welmora
