#pragma once

#include "icmp/ReceiveTime.h"

#include <cstdint>
#include <optional>

// Milliseconds since the program started, as an unsigned 32-bit number that
// wraps; round-trip times are unsigned differences of two readings. Tests
// derive from it to set the time.
class MillisecondClock {
public:
    virtual ~MillisecondClock() = default;
    virtual std::uint32_t now() const;
    // Microseconds since the program started, on the same monotonic clock,
    // for the round trips that records give finer than the texts.
    virtual std::int64_t microseconds() const;

    // The receive time of a datagram read just now, with the kernel's arrival
    // stamp on the time of day when it gave one.
    ReceiveTime receiveTime(std::optional<std::int64_t> kernelStampNs) const;

    // The program's clock.
    static MillisecondClock& program();
};
