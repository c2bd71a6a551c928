#pragma once

#include <cstdint>

// Milliseconds since the program started, as an unsigned 32-bit number that
// wraps; round-trip times are unsigned differences of two readings. Tests
// derive from it to set the time.
class MillisecondClock {
public:
    virtual ~MillisecondClock() = default;
    virtual std::uint32_t now() const;

    // The program's clock.
    static MillisecondClock& program();
};
