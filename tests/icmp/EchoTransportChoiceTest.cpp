/*
 * Checks how the TTL option and the availability of the echo service decide between that service
 * and a raw socket, and what the user reads when neither can be used. The choice is tested first
 * with given values, then by detection in network namespaces that admit or refuse ICMP datagram
 * sockets.
 */
#include "icmp/EchoTransportChoice.h"

#include "WithoutRawSockets.h"
#include "fixtures/NetnsLab.h"
#include "support/SocketsError.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using Path = EchoTransportChoice::Path;

// Option 0 is the automatic one, and it falls back to the raw socket when the service isn't
// available. Options 1 and 2 rule the service out, so probe() gives the same result for them on
// any machine.
TEST(EchoTransportChoiceTest, EchoServiceOnlyWithAutomaticDetectionAndWhenAvailable)
{
    EXPECT_EQ(EchoTransportChoice(0, true).path(), Path::EchoService);
    EXPECT_EQ(EchoTransportChoice(0, false).path(), Path::RawSocket);
    EXPECT_EQ(EchoTransportChoice(1, true).path(), Path::RawSocket);
    EXPECT_EQ(EchoTransportChoice(2, true).path(), Path::RawSocket);
    EXPECT_EQ(EchoTransportChoice::probe(1).path(), Path::RawSocket);
    EXPECT_EQ(EchoTransportChoice::probe(2).path(), Path::RawSocket);
}

TEST(EchoTransportChoiceTest, FailureTextHasTheToolsFiveLinesThenCauseAndFix)
{
    const QString fiveLines = "Error Cannot PING: ICMP.DLL load failure."
                              "\r\nNormally, an error here is due to the use of a non-Microsoft Winsock."
                              "\r\nICMP.DLL is not supported by non-Microsoft Winsocks."
                              "\r\n\r\nError Cannot PING: Raw sockets not available/usable."
                              "\r\nRaw sockets with the ability to set socket options are required for PING.";
    const QString text = EchoTransportChoice(0, false).failureText({"", "PING", "PING"}, WSAEACCES);

    ASSERT_TRUE(text.startsWith(fiveLines)) << text.toStdString();
    const QString extra = text.mid(fiveLines.size());
    EXPECT_TRUE(extra.startsWith("\r\nCause: ")) << extra.toStdString();
    // One break, the one in front of "Cause: ", so cause and remedy have to stay together on a
    // single added line.
    EXPECT_EQ(extra.count("\r\n"), 1);
    EXPECT_TRUE(extra.contains("CAP_NET_RAW"));
    EXPECT_TRUE(extra.contains("net.ipv4.ping_group_range"));
}

TEST(EchoTransportChoiceTest, FailureTextFollowsTheToolAndTheCause)
{
    // The three texts are what goes before the first line, the action named in both error lines,
    // and the one that ends the sentence about raw sockets.
    const QString scan =
        EchoTransportChoice(1, true).failureText({"\r\n", "do IP net scan", "sequential IP PING"}, WSAEMFILE);
    EXPECT_TRUE(scan.startsWith("\r\nError Cannot do IP net scan: ICMP.DLL load failure.\r\n"));
    EXPECT_TRUE(scan.contains("\r\n\r\nError Cannot do IP net scan: Raw sockets not available/usable."
                              "\r\nRaw sockets with the ability to set socket options are required for "
                              "sequential IP PING.\r\nCause: "));
    // Not a missing capability: the error itself is named, and the TTL option
    // as what rules out the datagram sockets.
    EXPECT_TRUE(scan.contains(socketsErrorText(WSAEMFILE)));
    EXPECT_TRUE(scan.contains("Automatic Detection"));
}

TEST(EchoTransportChoiceTest, AutomaticDetectionFindsWhatThisProcessMayOpen)
{
    const QString reason = NetnsLab::unavailableReason();
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    NetnsLab lab;
    ASSERT_TRUE(lab.add("ping")) << lab.error().toStdString();
    ASSERT_TRUE(lab.enablePingSockets("ping")) << lab.error().toStdString();
    // A new namespace admits no group to ICMP datagram sockets.
    ASSERT_TRUE(lab.add("closed")) << lab.error().toStdString();

    struct Case {
        const char* role;
        bool rawAllowed;
        std::optional<Path> found;
    };
    // Datagram sockets win wherever the namespace admits them, with or without raw ones. Where
    // both are closed there is no path at all, and detection gives an empty optional.
    const Case cases[] = {
        {"ping", true, Path::EchoService},
        {"ping", false, Path::EchoService},
        {"closed", true, Path::RawSocket},
        {"closed", false, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto inside = lab.enter(c.role);
        ASSERT_TRUE(inside->ok());
        // Made inside the loop and after `inside`, so it is destroyed first and anew for each
        // case; the restriction of one case doesn't reach the next.
        std::optional<WithoutRawSockets> withoutRaw;
        if (!c.rawAllowed)
            ASSERT_TRUE(withoutRaw.emplace().ok());
        EXPECT_EQ(EchoTransportChoice::detectAutomatic(), c.found) << c.role << " raw " << c.rawAllowed;
    }
}

} // namespace
