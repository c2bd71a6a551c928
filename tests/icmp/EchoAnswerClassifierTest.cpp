/*
 * Builds ICMP messages byte by byte, turns them into ReceivedDatagram values and checks how
 * classify ranks each one against a single fixed probe. Bytes go in through parse, with or without
 * a leading IP header, or through fromQueuedError, which takes the error's details as separate
 * arguments. No socket is opened, so the tests need neither a network nor privileges.
 */
#include "icmp/EchoAnswerClassifier.h"

#include "icmp/ReceivedDatagram.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using Standing = EchoAnswerClassifier::Standing;

constexpr std::uint16_t kId = 0x3C21;
constexpr std::uint16_t kSeq = 9;
constexpr std::uint32_t kDestination = 0x0AC80309;
constexpr std::uint32_t kRouter = 0x0AC80101;
constexpr EchoAnswerClassifier::Probe kProbe{kId, kSeq, kDestination};

QByteArray icmp(int type, int code, std::uint16_t identifier, std::uint16_t sequence, int dataBytes = 0)
{
    // Zero filling leaves the checksum in bytes 2 and 3 at 0, so these messages carry no valid
    // checksum.
    QByteArray message(8 + dataBytes, '\0');
    message[0] = char(type);
    message[1] = char(code);
    // Identifier and sequence are copied in host byte order, unlike the address in ipHeader. The
    // Answer rows hold only while the classifier compares them in that same order.
    std::memcpy(message.data() + 4, &identifier, 2);
    std::memcpy(message.data() + 6, &sequence, 2);
    return message;
}

QByteArray ipHeader(std::uint32_t destination = 0)
{
    QByteArray header(20, '\0');
    // Version 4 and a header length of 5 words, 5 * 4 = 20 bytes, which is where the ICMP message
    // starts. Byte 8 is the TTL and byte 9 the protocol, 1 for ICMP.
    header[0] = 0x45;
    header[8] = 64;
    header[9] = 1;
    const std::uint32_t wire = qToBigEndian(destination);
    std::memcpy(header.data() + 16, &wire, 4);
    return header;
}

// An echo request as both paths see it: on the raw socket with the IP header,
// on the datagram socket as the bare ICMP message.
ReceivedDatagram rawReply(std::uint16_t identifier, std::uint16_t sequence)
{
    return ReceivedDatagram::parse(ipHeader() + icmp(0, 0, identifier, sequence, 32), kDestination);
}
ReceivedDatagram bareReply(std::uint16_t identifier, std::uint16_t sequence)
{
    return ReceivedDatagram::parse(icmp(0, 0, identifier, sequence, 32), kDestination);
}
ReceivedDatagram rawError(int type, std::uint16_t identifier, std::uint16_t sequence, std::uint32_t to)
{
    // The outer ICMP header has identifier and sequence 0, so a match can only come from the
    // quoted request behind it: 20 + 8 bytes, then the quoted IP header with `to` and the 8-byte
    // echo request.
    return ReceivedDatagram::parse(
        ipHeader() + icmp(type, 1, 0, 0) + ipHeader(to) + icmp(8, 0, identifier, sequence), kRouter);
}
// The datagram socket's error queue: the offender and type from the extended
// error, our request's ICMP message as data, its destination as the address.
ReceivedDatagram queuedError(int type, std::uint16_t identifier, std::uint16_t sequence, std::uint32_t to)
{
    return ReceivedDatagram::fromQueuedError(type, 1, kRouter, icmp(8, 0, identifier, sequence, 32), to);
}

TEST(EchoAnswerClassifierTest, OnlyTheProbesOwnAnswersAnswerIt)
{
    struct Case {
        const char* name;
        ReceivedDatagram datagram;
        Standing standing;
    };
    // A differing identifier or destination gives Foreign; Late needs both to match and only the
    // sequence to differ, as with kSeq - 1 = 8. Cut messages differ by kind: an error without its
    // quote is Foreign, while a reply cut to 4 ICMP bytes is Unrelated. The 6 bytes in the last
    // row still hold the identifier but not the sequence.
    const Case cases[] = {
        {"raw: our reply", rawReply(kId, kSeq), Standing::Answer},
        {"raw: another identifier", rawReply(kId + 1, kSeq), Standing::Foreign},
        {"raw: our identifier as another's sequence", rawReply(0x0101, kId), Standing::Foreign},
        {"raw: a reply to an earlier request", rawReply(kId, kSeq - 1), Standing::Late},
        {"raw: time exceeded about our request", rawError(11, kId, kSeq, kDestination), Standing::Answer},
        {"raw: unreachable about our request", rawError(3, kId, kSeq, kDestination), Standing::Answer},
        {"raw: time exceeded about an earlier request", rawError(11, kId, kSeq - 1, kDestination),
         Standing::Late},
        {"raw: unreachable about another destination", rawError(3, kId, kSeq, kDestination + 1),
         Standing::Foreign},
        {"raw: unreachable about another identifier", rawError(3, 0x0035, kSeq, kDestination),
         Standing::Foreign},
        {"raw: an error cut before its quote",
         ReceivedDatagram::parse(ipHeader() + icmp(3, 1, 0, 0), kRouter), Standing::Foreign},
        {"raw: a timestamp reply is about no request",
         ReceivedDatagram::parse(ipHeader() + icmp(14, 0, kId, kSeq, 12), kRouter), Standing::Unrelated},
        {"raw: short", ReceivedDatagram::parse(ipHeader() + icmp(0, 0, kId, kSeq).left(4), kDestination),
         Standing::Unrelated},
        {"datagram socket: our reply", bareReply(kId, kSeq), Standing::Answer},
        {"datagram socket: a reply to an earlier request", bareReply(kId, kSeq - 1), Standing::Late},
        {"datagram socket: another identifier", bareReply(kId + 1, kSeq), Standing::Foreign},
        {"error queue: time exceeded about our request", queuedError(11, kId, kSeq, kDestination),
         Standing::Answer},
        {"error queue: an earlier request", queuedError(11, kId, kSeq - 1, kDestination), Standing::Late},
        {"error queue: another destination", queuedError(3, kId, kSeq, kDestination + 1), Standing::Foreign},
        {"error queue: too little of the request",
         ReceivedDatagram::fromQueuedError(3, 1, kRouter, icmp(8, 0, kId, kSeq).left(6), kDestination),
         Standing::Foreign},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message; EXPECT_EQ then lets the remaining rows run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EchoAnswerClassifier::classify(c.datagram, kProbe), c.standing);
    }
}

TEST(EchoAnswerClassifierTest, QueuedErrorCarriesWhatTheLinesShow)
{
    const ReceivedDatagram error = queuedError(3, kId, kSeq, kDestination);
    EXPECT_EQ(error.type, 3);
    EXPECT_EQ(error.code, 1);
    EXPECT_EQ(error.sender, kRouter);
    // No IP header comes with a queued error, hence length 0 and a "*" in place of a TTL.
    EXPECT_EQ(error.headerLength, 0);
    EXPECT_EQ(error.ttlText(), "*");
}

} // namespace
