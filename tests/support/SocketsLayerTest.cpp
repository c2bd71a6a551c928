/*
 * Runs SocketsLayer through startup and cleanup and compares the returned code, the last error and
 * the filled SocketsStartupData. Each layer is local to a test or a table row, so neither started
 * state nor an injected result carries over. An injected result overrides the normal outcome until
 * it is cleared, which lets the failure and older-version paths run on a host whose sockets work.
 */
#include "support/SocketsLayer.h"

#include "support/SocketsError.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

TEST(SocketsLayerTest, StartupGrantsVersion11AndDescribesThePlatform)
{
    SocketsLayer layer;
    SocketsStartupData data;
    ASSERT_EQ(layer.startup(0x0101, data), 0);
    EXPECT_TRUE(layer.isStarted());
    EXPECT_EQ(data.version, 0x0101);
    EXPECT_EQ(data.highVersion, 0x0101);
    EXPECT_TRUE(data.description.startsWith("Lanterna sockets layer on Linux "))
        << data.description.toStdString();
    EXPECT_TRUE(data.description.endsWith(" (POSIX sockets)"));
    EXPECT_EQ(data.systemStatus, "Running.");
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    // The soft limit can be RLIM_INFINITY, which does not fit an int, so the expected value is
    // clamped to INT_MAX first.
    EXPECT_EQ(data.maxSockets, static_cast<int>(std::min<rlim_t>(limit.rlim_cur, INT_MAX)));
    EXPECT_EQ(data.maxUdpDatagram, 65507);
    EXPECT_TRUE(data.vendorInfo.isEmpty());
    EXPECT_EQ(layer.cleanup(), 0);
    EXPECT_EQ(layer.cleanup(), WSANOTINITIALISED);
}

TEST(SocketsLayerTest, RequestedVersionDecidesWhatIsGranted)
{
    struct Case {
        std::uint16_t requested;
        int result;
    };
    // The low byte is the major version and the high byte the minor one: 0x0002 asks for 2.0 and
    // is granted 1.1, while 0x0001 asks for 1.0 and is refused.
    const Case cases[] = {
        {0x0101, 0}, {0x0202, 0}, {0x0002, 0}, {0x0001, WSAVERNOTSUPPORTED}, {0x0100, WSAVERNOTSUPPORTED}};
    for (const Case& c : cases) {
        SocketsLayer layer;
        SocketsStartupData data;
        EXPECT_EQ(layer.startup(c.requested, data), c.result) << std::hex << c.requested;
        EXPECT_EQ(data.version, c.result == 0 ? 0x0101 : 0);
    }
}

TEST(SocketsLayerTest, InjectedFailureLeavesTheDataUnfilled)
{
    SocketsLayer layer;
    layer.setInjectedStartupResult(WSASYSNOTREADY);
    SocketsStartupData data;
    EXPECT_EQ(layer.startup(0x0101, data), WSASYSNOTREADY);
    EXPECT_EQ(lastSocketsError(), WSASYSNOTREADY);
    EXPECT_FALSE(layer.isStarted());
    EXPECT_EQ(data.version, 0);
    EXPECT_TRUE(data.description.isEmpty());
}

TEST(SocketsLayerTest, InjectedOlderVersionIsReportedAsGranted)
{
    SocketsLayer layer;
    layer.setInjectedStartupResult(0, 0x0001);
    SocketsStartupData data;
    EXPECT_EQ(layer.startup(0x0101, data), 0);
    EXPECT_EQ(data.version, 0x0001);
    EXPECT_EQ(data.highVersion, 0x0101);

    layer.clearInjectedStartupResult();
    EXPECT_EQ(layer.startup(0x0101, data), 0);
    EXPECT_EQ(data.version, 0x0101);
}

} // namespace
