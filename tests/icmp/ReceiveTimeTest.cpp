/*
 * Checks how a datagram's arrival time is worked out from the kernel's time stamp and how round
 * trips are measured from it. Two tables feed a read time, a time of day and an optional stamp to
 * ReceiveTime::fromStamp and compare the results in milliseconds and in microseconds. The last
 * test covers the step before that, taking the stamp out of a message's control data. All times
 * are fixed numbers, so no result depends on a running clock.
 */
#include "icmp/ReceiveTime.h"

#include "ControlBuffer.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>

namespace {

constexpr std::int64_t kMs = 1000000; // ns
// A time of day in 2024, in ns.
constexpr std::int64_t kTimeOfDay = 1717000000LL * 1000 * kMs;

TEST(ReceiveTimeTest, RoundTripEndsAtTheKernelsArrivalStamp)
{
    struct Case {
        const char* name;
        std::uint32_t sendTime;
        std::uint32_t readAt;
        std::optional<std::int64_t> stamp;
        std::uint32_t age;
        std::uint32_t roundTrip;
    };
    // The age, in whole milliseconds, is taken off the time from send to read: 7.5 ms counts as 7,
    // and 12 - 7 leaves 5. The subtraction is modulo 2^32, so 0x10 - 0xFFFFFFF0 is 0x20, and less
    // 4 it is 0x1C. The epoch stamp is about 1.7 * 10^12 ms old, more than 32 bits hold, so its
    // age stops at the largest value instead of wrapping.
    const Case cases[] = {
        {"no stamp: up to the read", 1000, 1012, std::nullopt, 0, 12},
        {"stamped 7 ms before the read", 1000, 1012, kTimeOfDay - 7 * kMs, 7, 5},
        {"stamped at the read", 1000, 1012, kTimeOfDay, 0, 12},
        {"parts of a millisecond are dropped", 1000, 1012, kTimeOfDay - 7 * kMs - kMs / 2, 7, 5},
        {"across the wrap of the clock", 0xFFFFFFF0u, 0x10, kTimeOfDay - 4 * kMs, 4, 0x1C},
        {"arrival at the send", 1000, 1012, kTimeOfDay - 12 * kMs, 12, 0},
        // The time of day stepped back between the stamp and the read.
        {"stamp ahead of the read", 1000, 1012, kTimeOfDay + 3600 * 1000 * kMs, 0, 12},
        // It stepped forward: the age would put the arrival before the send.
        {"stamp an hour before the read", 1000, 1012, kTimeOfDay - 3600 * 1000 * kMs, 3600 * 1000, 12},
        {"stamp of the epoch", 1000, 1012, 0, 0xFFFFFFFFu, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReceiveTime received = ReceiveTime::fromStamp(c.readAt, kTimeOfDay, c.stamp);
        EXPECT_EQ(received.readAt, c.readAt);
        EXPECT_EQ(received.age, c.age);
        EXPECT_EQ(received.since(c.sendTime), c.roundTrip);
    }
}

TEST(ReceiveTimeTest, MicrosecondRoundTripsFollowTheSameRules)
{
    constexpr std::int64_t kUs = 1000; // ns
    struct Case {
        const char* name;
        std::int64_t sendUs;
        std::int64_t readAtUs;
        std::optional<std::int64_t> stamp;
        std::int64_t roundTripUs;
    };
    // Here the age keeps its microseconds: 12345 - 7500 gives 4845. These times are signed, so a
    // read before the send would come out as -12345; it is held at 0.
    const Case cases[] = {
        {"no stamp: up to the read", 1000000, 1012345, std::nullopt, 12345},
        {"stamped 7.5 ms before the read", 1000000, 1012345, kTimeOfDay - 7500 * kUs, 4845},
        {"stamp ahead of the read", 1000000, 1012345, kTimeOfDay + 3600 * 1000 * kMs, 12345},
        {"stamp before the send", 1000000, 1012345, kTimeOfDay - 3600 * 1000 * kMs, 12345},
        {"read before the send: none", 1012345, 1000000, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReceiveTime received = ReceiveTime::fromStamp(1012, kTimeOfDay, c.stamp, c.readAtUs);
        EXPECT_EQ(received.readAtUs, c.readAtUs);
        EXPECT_EQ(received.microsecondsSince(c.sendUs), c.roundTripUs);
    }
}

// The stamp is read only from a whole entry, and only when it is a time of
// day the nanosecond count can hold.
TEST(ReceiveTimeTest, StampOfControlData)
{
    struct Case {
        const char* name;
        timespec stamp;
        std::size_t cutTo; // bytes of the buffer given; 0: all
        std::optional<std::int64_t> expected;
    };
    // CMSG_LEN(8) covers the entry's header and only 8 bytes of its stamp. 2^40 seconds are about
    // 1.1 * 10^21 ns, past the 9.2 * 10^18 a signed 64-bit count reaches, and 999999999 is the
    // last valid nanosecond part.
    const Case cases[] = {
        {"a stamp", {1717000000, 250}, 0, 1717000000LL * 1000000000 + 250},
        {"the buffer ends inside the stamp", {1717000000, 250}, CMSG_LEN(8), std::nullopt},
        {"before 1970", {-1, 0}, 0, std::nullopt},
        {"past what nanoseconds hold", {time_t(1) << 40, 0}, 0, std::nullopt},
        {"nanoseconds past a second", {1717000000, 1000000000}, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlBuffer control;
        control.add(SOL_SOCKET, SCM_TIMESTAMPNS, &c.stamp, sizeof c.stamp);
        msghdr header = c.cutTo ? control.header(c.cutTo) : control.header();
        EXPECT_EQ(ReceiveTime::stampOf(header), c.expected);
    }
}

} // namespace
