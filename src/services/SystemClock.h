#pragma once

#include <cstdint>

// This computer's real-time clock in UTC milliseconds since 1970: read, and set
// where the process may (CAP_SYS_TIME).
class SystemClock {
public:
    static std::int64_t nowUtcMs();
    // 0, or the errno of the failure (EPERM without the privilege).
    static int setUtcMs(std::int64_t utcMs);
};
