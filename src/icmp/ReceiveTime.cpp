/*
 * Turns the kernel's arrival stamps into ages and takes those ages off round trips. Stamps have to
 * be requested on the socket before a datagram is read; stampOf() then finds the stamp in the
 * control data, fromStamp() makes it an age, and the two subtracting methods use that age.
 */
#include "icmp/ReceiveTime.h"

#include "support/ControlMessage.h"

#include <cstring>
#include <ctime>
#include <limits>

namespace {
// One second below the whole seconds that fit, so that adding up to 999999999 ns in stampOf()
// cannot overflow.
constexpr std::int64_t kMaxStampSeconds = std::numeric_limits<std::int64_t>::max() / 1000000000 - 1;
} // namespace

std::uint32_t ReceiveTime::since(std::uint32_t sendTime) const
{
    // Sent at 4294967290 and read at 10, the unsigned difference is 16; an age of 4 then gives 12,
    // an age of 20 leaves 16.
    const std::uint32_t untilRead = readAt - sendTime;
    return age <= untilRead ? untilRead - age : untilRead;
}

std::int64_t ReceiveTime::microsecondsSince(std::int64_t sendUs) const
{
    const std::int64_t untilRead = readAtUs - sendUs;
    if (untilRead < 0)
        return 0;
    return ageUs <= untilRead ? untilRead - ageUs : untilRead;
}

ReceiveTime ReceiveTime::fromStamp(std::uint32_t readAt, std::int64_t timeOfDayNs,
                                   std::optional<std::int64_t> stampNs, std::int64_t readAtUs)
{
    ReceiveTime time{readAt, 0, readAtUs, 0};
    if (!stampNs || *stampNs >= timeOfDayNs)
        return time;
    constexpr std::int64_t kMaxAge = std::numeric_limits<std::uint32_t>::max();
    // Capped before narrowing: beyond 4294967295 ms the cast would wrap to a small, believable
    // age.
    const std::int64_t ageMs = (timeOfDayNs - *stampNs) / 1000000;
    time.age = static_cast<std::uint32_t>(ageMs < kMaxAge ? ageMs : kMaxAge);
    time.ageUs = (timeOfDayNs - *stampNs) / 1000;
    return time;
}

bool ReceiveTime::requestStamps(int fd)
{
    const int on = 1;
    return ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) == 0;
}

std::optional<std::int64_t> ReceiveTime::stampOf(msghdr& message)
{
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS)
            continue;
        const unsigned char* data = controlMessageData(message, c, sizeof(timespec));
        if (!data)
            return std::nullopt;
        timespec stamp;
        // Copied, as control data need not be aligned for a timespec.
        std::memcpy(&stamp, data, sizeof stamp);
        // A time of day from 1970 to 2262, as nanoseconds fit it; anything else is no stamp.
        if (stamp.tv_sec < 0 || stamp.tv_sec >= kMaxStampSeconds || stamp.tv_nsec < 0 ||
            stamp.tv_nsec >= 1000000000)
            return std::nullopt;
        return std::int64_t(stamp.tv_sec) * 1000000000 + stamp.tv_nsec;
    }
    return std::nullopt;
}
