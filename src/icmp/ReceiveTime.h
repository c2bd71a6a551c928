#pragma once

#include <cstdint>
#include <optional>
#include <sys/socket.h>

// When a datagram was read, and how long it had lain in the socket since the
// kernel stamped its arrival. Round trips end at the arrival, so the time the
// window takes before the read never enters them.
struct ReceiveTime {
    std::uint32_t readAt = 0; // clock value of the read
    std::uint32_t age = 0;    // ms from the arrival to the read
    // The same in microseconds, for round trips finer than the texts show.
    std::int64_t readAtUs = 0;
    std::int64_t ageUs = 0;

    // Round-trip time of a request sent at clock value `sendTime` (unsigned,
    // across the wrap of the clock). An age longer than the whole wait cannot
    // be right, the time of day having stepped between the stamp and the
    // read: then the round trip ends at the read.
    std::uint32_t since(std::uint32_t sendTime) const;
    // The same in microseconds, for a request sent at microsecond clock value
    // `sendUs`; never below 0.
    std::int64_t microsecondsSince(std::int64_t sendUs) const;

    // A datagram read at clock value `readAt` (and `readAtUs` in microseconds)
    // when the time of day was `timeOfDayNs`, with the kernel's stamp `stampNs`
    // on the time of day.
    // Only the difference of the two times of day is used, so the clocks need
    // not agree; a stamp that lies ahead of the read, or none, gives age 0.
    static ReceiveTime fromStamp(std::uint32_t readAt, std::int64_t timeOfDayNs,
                                 std::optional<std::int64_t> stampNs, std::int64_t readAtUs = 0);

    // Asks the kernel to stamp every datagram that `fd` receives.
    static bool requestStamps(int fd);
    // The arrival stamp (ns on the time of day) among the control data of a
    // message read with recvmsg().
    static std::optional<std::int64_t> stampOf(msghdr& message);
};
