/*
 * Checks which messages from an ICMP datagram socket count as the outcome of one ping request.
 * Replies go through fromReply and error queue entries through fromError; both compare port and
 * sequence with the request and return an empty result for a mismatch. icmp() builds the input
 * bytes, so no socket is opened.
 */
#include "icmp/PingSocketMessage.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <cstring>

namespace {

constexpr std::uint16_t kPort = 40123;
constexpr std::uint16_t kSequence = 7;
constexpr std::uint32_t kFrom = 0x0AC80202;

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
    // The first three differ from the accepted reply in one point: sequence 6, port 40124, type 8.
    // The last has 7 bytes, one short of an ICMP header.
    EXPECT_FALSE(PingSocketMessage::fromReply(icmp(0, kPort, kSequence - 1, 48), kPort, kSequence, kFrom));
    EXPECT_FALSE(PingSocketMessage::fromReply(icmp(0, kPort + 1, kSequence, 48), kPort, kSequence, kFrom));
    EXPECT_FALSE(PingSocketMessage::fromReply(icmp(8, kPort, kSequence, 48), kPort, kSequence, kFrom));
    EXPECT_FALSE(PingSocketMessage::fromReply(icmp(0, kPort, kSequence, 0).left(7), kPort, kSequence, kFrom));
}

TEST(PingSocketMessageTest, ErrorQueueEntryAboutThisRequest)
{
    const PingSocketMessage::QueuedError timeExceeded{true, 11, 0, 0x0AC80102};
    const auto reply =
        PingSocketMessage::fromError(timeExceeded, icmp(8, kPort, kSequence, 0), kPort, kSequence);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->answered);
    EXPECT_EQ(reply->status, 11013u);
    // fromError takes no sender argument, so this address has to come from the queue entry.
    EXPECT_EQ(reply->address, 0x0AC80102u);
    EXPECT_EQ(reply->dataSize, 0);

    const PingSocketMessage::QueuedError unreachable{true, 3, 3, kFrom};
    EXPECT_EQ(
        PingSocketMessage::fromError(unreachable, icmp(8, kPort, kSequence, 48), kPort, kSequence)->status,
        11005u);
}

TEST(PingSocketMessageTest, IgnoresErrorsOfOtherRequestsAndLocalOnes)
{
    const PingSocketMessage::QueuedError timeExceeded{true, 11, 0, kFrom};
    EXPECT_FALSE(
        PingSocketMessage::fromError(timeExceeded, icmp(8, kPort, kSequence + 1, 0), kPort, kSequence));
    EXPECT_FALSE(
        PingSocketMessage::fromError(timeExceeded, icmp(8, kPort, kSequence, 0).left(6), kPort, kSequence));
    // The message matches the request here, so the rejection has to rest on the entry, whose first
    // field is false.
    const PingSocketMessage::QueuedError local{false, 0, 0, 0};
    EXPECT_FALSE(PingSocketMessage::fromError(local, icmp(8, kPort, kSequence, 0), kPort, kSequence));
}

} // namespace
