#include "icmp/PingSocketMessage.h"

#include "ControlBuffer.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <arpa/inet.h>
#include <cstring>
#include <linux/errqueue.h>
#include <netinet/in.h>

namespace {

constexpr std::uint16_t kPort = 40123;
constexpr std::uint16_t kSequence = 7;
constexpr std::uint32_t kFrom = 0x0AC80202;
constexpr std::uint32_t kDestination = 0x0AC80909;

// An ICMP header as the kernel leaves it: the identifier is the socket's
// port in network byte order, the sequence as the request wrote it.
QByteArray icmp(int type, std::uint16_t port, std::uint16_t sequence, int dataBytes)
{
    QByteArray bytes(8 + dataBytes, '\0');
    bytes[0] = char(type);
    // Port 40123 is 0x9CBB, so bytes 4 and 5 become 9C BB whatever the host's byte order.
    qToBigEndian(port, bytes.data() + 4);
    std::memcpy(bytes.data() + 6, &sequence, 2);
    return bytes;
}

// An error queue entry as the kernel records it: the extended error, then the offender.
struct RecordedError {
    sock_extended_err extended{};
    sockaddr_in offender{};
};

RecordedError timeExceededFrom(std::uint32_t offender)
{
    RecordedError error;
    error.extended.ee_origin = SO_EE_ORIGIN_ICMP;
    error.extended.ee_type = 11;
    error.offender.sin_family = AF_INET;
    error.offender.sin_addr.s_addr = htonl(offender);
    return error;
}

TEST(PingSocketMessageTest, ControlDataGivesTheTtlAndTheQueuedError)
{
    const int ttl = 57;
    const RecordedError error = timeExceededFrom(kFrom);
    ControlBuffer control;
    control.add(IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);
    control.add(IPPROTO_IP, IP_RECVERR, &error, sizeof error);

    const PingSocketMessage::ControlData decoded = PingSocketMessage::fromControl(control.header());
    EXPECT_EQ(decoded.ttl, 57);
    ASSERT_TRUE(decoded.error);
    EXPECT_TRUE(decoded.error->fromIcmp);
    EXPECT_EQ(decoded.error->type, 11);
    EXPECT_EQ(decoded.error->offender, kFrom);

    const PingSocketMessage::ControlData none = PingSocketMessage::fromControl(ControlBuffer().header());
    EXPECT_EQ(none.ttl, 0);
    EXPECT_FALSE(none.error);
}

// A control buffer too small for what the kernel had ends in a cut entry: what
// it lacks is not read, neither from beyond its length nor beyond the buffer.
TEST(PingSocketMessageTest, CutControlEntriesAreNotRead)
{
    const int ttl = 57;
    const RecordedError error = timeExceededFrom(kFrom);
    struct Case {
        const char* name;
        std::size_t ttlClaimed;
        std::size_t errorClaimed;
        std::size_t cutTo; // bytes of the buffer given; 0: all
        int expectedTtl;
        bool expectedError;
    };
    const Case cases[] = {
        {"TTL entry shorter than a TTL", 1, sizeof error, 0, 0, true},
        {"error entry without the offender", sizeof ttl, sizeof(sock_extended_err), 0, 57, false},
        {"buffer ends inside the TTL entry", sizeof ttl, sizeof error, CMSG_LEN(2), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlBuffer control;
        control.add(IPPROTO_IP, IP_TTL, &ttl, sizeof ttl, c.ttlClaimed);
        control.add(IPPROTO_IP, IP_RECVERR, &error, sizeof error, c.errorClaimed);
        const PingSocketMessage::ControlData decoded =
            PingSocketMessage::fromControl(c.cutTo ? control.header(c.cutTo) : control.header());
        EXPECT_EQ(decoded.ttl, c.expectedTtl);
        EXPECT_EQ(decoded.error.has_value(), c.expectedError);
    }
}

TEST(PingSocketMessageTest, EchoReplyOfThisRequest)
{
    const auto reply = PingSocketMessage::fromReply(icmp(0, kPort, kSequence, 48), kPort, kSequence, kFrom);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->answered);
    EXPECT_EQ(reply->status, 0u);
    EXPECT_EQ(reply->address, kFrom);
    EXPECT_EQ(reply->dataSize, 48);
}

TEST(PingSocketMessageTest, IgnoresWhatAnswersAnotherRequest)
{
    EXPECT_FALSE(PingSocketMessage::fromReply(icmp(0, kPort, kSequence - 1, 48), kPort, kSequence, kFrom));
    EXPECT_FALSE(PingSocketMessage::fromReply(icmp(0, kPort + 1, kSequence, 48), kPort, kSequence, kFrom));
    EXPECT_FALSE(PingSocketMessage::fromReply(icmp(8, kPort, kSequence, 48), kPort, kSequence, kFrom));
    EXPECT_FALSE(PingSocketMessage::fromReply(icmp(0, kPort, kSequence, 0).left(7), kPort, kSequence, kFrom));
    // A message of a type whose byte reads as an IPv4 header (0x45) with our
    // echo reply behind it: the socket gives bare messages, so it is no reply.
    const QByteArray inner = icmp(0, kPort, kSequence, 8);
    QByteArray framed = icmp(0x45, 0, 0, 12) + inner;
    EXPECT_FALSE(PingSocketMessage::fromReply(framed, kPort, kSequence, kFrom));
}

TEST(PingSocketMessageTest, ErrorQueueEntryAboutThisRequest)
{
    const PingSocketMessage::QueuedError timeExceeded{true, 11, 0, 0x0AC80102};
    const auto reply = PingSocketMessage::fromError(timeExceeded, icmp(8, kPort, kSequence, 0), kDestination,
                                                    kPort, kSequence, kDestination);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->answered);
    EXPECT_EQ(reply->status, 11013u);
    EXPECT_EQ(reply->address, 0x0AC80102u);
    EXPECT_EQ(reply->dataSize, 0);

    const PingSocketMessage::QueuedError unreachable{true, 3, 3, kFrom};
    EXPECT_EQ(PingSocketMessage::fromError(unreachable, icmp(8, kPort, kSequence, 48), kDestination, kPort,
                                           kSequence, kDestination)
                  ->status,
              11005u);
}

TEST(PingSocketMessageTest, IgnoresErrorsOfOtherRequestsAndLocalOnes)
{
    const PingSocketMessage::QueuedError timeExceeded{true, 11, 0, kFrom};
    EXPECT_FALSE(PingSocketMessage::fromError(timeExceeded, icmp(8, kPort, kSequence + 1, 0), kDestination,
                                              kPort, kSequence, kDestination));
    EXPECT_FALSE(PingSocketMessage::fromError(timeExceeded, icmp(8, kPort, kSequence, 0).left(6),
                                              kDestination, kPort, kSequence, kDestination));
    // The entry of a request to another address, as a socket shared with
    // another destination would see it.
    EXPECT_FALSE(PingSocketMessage::fromError(timeExceeded, icmp(8, kPort, kSequence, 0), kDestination + 1,
                                              kPort, kSequence, kDestination));
    const PingSocketMessage::QueuedError local{false, 0, 0, 0};
    EXPECT_FALSE(PingSocketMessage::fromError(local, icmp(8, kPort, kSequence, 0), kDestination, kPort,
                                              kSequence, kDestination));
}

} // namespace
