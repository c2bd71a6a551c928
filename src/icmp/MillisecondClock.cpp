#include "icmp/MillisecondClock.h"

#include <chrono>

namespace {

// Taken during static initialisation, that is, when the program starts. A
// monotonic clock, so that setting the time of day leaves round trips intact.
const auto gProgramStart = std::chrono::steady_clock::now();

} // namespace

std::uint32_t MillisecondClock::now() const
{
    const auto elapsed = std::chrono::steady_clock::now() - gProgramStart;
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::int64_t MillisecondClock::microseconds() const
{
    const auto elapsed = std::chrono::steady_clock::now() - gProgramStart;
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
}

ReceiveTime MillisecondClock::receiveTime(std::optional<std::int64_t> kernelStampNs) const
{
    const auto timeOfDay = std::chrono::system_clock::now().time_since_epoch();
    return ReceiveTime::fromStamp(now(),
                                  std::chrono::duration_cast<std::chrono::nanoseconds>(timeOfDay).count(),
                                  kernelStampNs, microseconds());
}

MillisecondClock& MillisecondClock::program()
{
    static MillisecondClock clock;
    return clock;
}
