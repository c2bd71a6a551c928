/*
 * Converts between the system's seconds-and-nanoseconds clock and a single count of milliseconds;
 * reading drops anything below a millisecond, so 1999999 ns counts as 1 ms.
 */
#include "services/SystemClock.h"

#include <cerrno>
#include <ctime>

std::int64_t SystemClock::nowUtcMs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int SystemClock::setUtcMs(std::int64_t utcMs)
{
    timespec time{};
    time.tv_sec = static_cast<std::time_t>(utcMs / 1000);
    time.tv_nsec = static_cast<long>(utcMs % 1000) * 1000000;
    return clock_settime(CLOCK_REALTIME, &time) == 0 ? 0 : errno;
}
