// The wall clock of the render tool stands still at one instant, so that every date, time and total a
// screen derives from "now" is the same in every run. The program reads the wall clock through
// clock_gettime(CLOCK_REALTIME) (Qt's QDateTime, std::chrono::system_clock), gettimeofday and time; the
// executable's definitions of these take precedence over the C library's for every library it loads.
// Monotonic clocks pass through unchanged: Qt's timers and the event loop keep running normally.
#include "fixed_clock.h"

#include <ctime>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

namespace render_screens {

namespace {

bool isWallClock(clockid_t clock)
{
    return clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE;
}

} // namespace

} // namespace render_screens

extern "C" {

int clock_gettime(clockid_t clock, struct timespec* tp) noexcept
{
    if (render_screens::isWallClock(clock)) {
        tp->tv_sec = static_cast<time_t>(render_screens::kFixedEpochMs / 1000);
        tp->tv_nsec = static_cast<long>(render_screens::kFixedEpochMs % 1000) * 1'000'000L;
        return 0;
    }
    return static_cast<int>(syscall(SYS_clock_gettime, clock, tp));
}

int gettimeofday(struct timeval* tv, void*) noexcept
{
    tv->tv_sec = static_cast<time_t>(render_screens::kFixedEpochMs / 1000);
    tv->tv_usec = static_cast<suseconds_t>(render_screens::kFixedEpochMs % 1000) * 1000;
    return 0;
}

time_t time(time_t* out) noexcept
{
    const auto now = static_cast<time_t>(render_screens::kFixedEpochMs / 1000);
    if (out)
        *out = now;
    return now;
}

} // extern "C"
