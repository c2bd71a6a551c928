/*
 * Checks which socket level and option number `TtlSocketOption::choose` returns: with option 0 the
 * stack's description decides, while the rows for 1 expect the IP level and the row for 2 the
 * socket level.
 */
#include "icmp/TtlSocketOption.h"

#include "support/SocketOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(TtlSocketOptionTest, ChosenByTheCompatibilityOption)
{
    constexpr TtlSocketOption kIpLevel{kWsIpProtoIp, 7};
    constexpr TtlSocketOption kSocketLevel{kWsSolSocket, 0x1100};
    struct Case {
        int option;
        const char* description;
        TtlSocketOption expected;
    };
    // "winsock 2" has neither the capitals nor the ".0" of the row above that gets `kIpLevel`.
    const Case cases[] = {
        {0, "Lanterna sockets layer on Linux 6.1 (POSIX sockets)", kSocketLevel},
        {0, "Some WINSOCK 2.0 stack", kIpLevel},
        {0, "Microsoft Windows Sockets Version 1.1.", kIpLevel},
        {0, "winsock 2", kSocketLevel},
        {1, "", kIpLevel},
        {1, "plain", kIpLevel},
        {2, "Microsoft Winsock 2.0", kSocketLevel},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TtlSocketOption::choose(c.option, c.description), c.expected)
            << c.option << " " << c.description;
}

} // namespace
