/*
 * Builds IPv4 and ICMP messages byte by byte, parses them and checks the fields read, the standing
 * given to them and the request quoted in an error message. Two helpers make the headers, and the
 * tests join their results, so a quoted request is just one more header and message appended to an
 * error. Cutting bytes off the end gives the truncated cases. A last test, apart from the parsing,
 * fixes the names shown for ICMP types.
 */
#include "icmp/ReceivedDatagram.h"

#include "icmp/EchoAnswerClassifier.h"
#include "icmp/IcmpTypeNames.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Serves as both identifier and sequence of the request, so a case that changes just one of the
// two shows which of them the classifier looked at.
constexpr std::uint16_t kOurs = 0x5A17;
constexpr std::uint32_t kSender = 0x0AC80102;

// An IPv4 header of `words` 32-bit words with `ttl`, or nothing for words 0.
QByteArray ipHeader(int words, int ttl)
{
    // The empty result lets a caller join it with a message all the same and get a bare ICMP
    // message.
    if (words == 0)
        return {};
    QByteArray header(words * 4, '\0');
    // Version 4 goes in the high half of the byte and the length in words in the low half: 5 words
    // give 0x45, and 15 give 0x4F, the longest header at 60 bytes. More than 15 would spill into
    // the version. The bytes not set here, checksum and total length among them, stay zero, so the
    // tests expect a parse that does not depend on them.
    header[0] = char(0x40 | words);
    header[8] = char(ttl);
    header[9] = 1; // ICMP
    return header;
}

QByteArray icmpMessage(int type, int code, std::uint16_t identifier, std::uint16_t sequence, int dataBytes,
                       std::uint32_t sendTime = 0)
{
    QByteArray message(8 + dataBytes, '\0');
    message[0] = char(type);
    message[1] = char(code);
    // Identifier and sequence are copied in the machine's own byte order, and the expectations
    // compare them unswapped. The addresses in the IP header differ: they are in network order and
    // are expected converted.
    std::memcpy(message.data() + 4, &identifier, 2);
    std::memcpy(message.data() + 6, &sequence, 2);
    // The send time takes the first four data bytes. With less data there is no room for it, and
    // writing it would run past the end of the message.
    if (dataBytes >= 4)
        std::memcpy(message.data() + 8, &sendTime, 4);
    return message;
}

struct Case {
    const char* name;
    QByteArray bytes;
    EchoAnswerClassifier::Standing standing; // for a request kOurs, kOurs to kSender
    // 0 together with the ttl "*" stands for a message that came without an IP header.
    int headerLength;
    const char* ttl;
    // -1 marks a message too short for an ICMP header; it is not compared, as the test skips the
    // data size of short datagrams.
    int dataBytes;
};

TEST(ReceivedDatagramTest, ClassifiesByTheTable)
{
    // The identifier is judged first: if it differs, the reply is Foreign even when the sequence
    // is ours; if only the sequence differs, it is Late. Whatever is cut short or is no echo reply
    // is Unrelated. The shortest whole message is the IP header plus 8 bytes, so 28 bytes pass and
    // 27 do not, and behind a 60-byte header 67 are still too few.
    const Case cases[] = {
        {"reply with IP header", ipHeader(5, 57) + icmpMessage(0, 0, kOurs, kOurs, 48),
         EchoAnswerClassifier::Standing::Answer, 20, "57", 48},
        {"reply with options word", ipHeader(6, 3) + icmpMessage(0, 0, kOurs, kOurs, 48),
         EchoAnswerClassifier::Standing::Answer, 24, "3", 48},
        {"bare ICMP reply", icmpMessage(0, 0, kOurs, kOurs, 48), EchoAnswerClassifier::Standing::Answer, 0,
         "*", 48},
        {"27 bytes is short", (ipHeader(5, 64) + icmpMessage(0, 0, kOurs, kOurs, 0)).left(27),
         EchoAnswerClassifier::Standing::Unrelated, 20, "64", -1},
        {"28 bytes is a reply without data", ipHeader(5, 64) + icmpMessage(0, 0, kOurs, kOurs, 0),
         EchoAnswerClassifier::Standing::Answer, 20, "64", 0},
        {"bare short", icmpMessage(0, 0, kOurs, kOurs, 0).left(7), EchoAnswerClassifier::Standing::Unrelated,
         0, "*", -1},
        // Another pinger may use our identifier as its sequence.
        {"other identifier, our sequence", ipHeader(5, 64) + icmpMessage(0, 0, 0x0001, kOurs, 48),
         EchoAnswerClassifier::Standing::Foreign, 20, "64", 48},
        {"our identifier, other sequence", ipHeader(5, 64) + icmpMessage(0, 0, kOurs, 0x0002, 48),
         EchoAnswerClassifier::Standing::Late, 20, "64", 48},
        {"somebody else's reply", ipHeader(5, 64) + icmpMessage(0, 0, 0x0001, 0x0002, 48),
         EchoAnswerClassifier::Standing::Foreign, 20, "64", 48},
        {"type 17", ipHeader(5, 64) + icmpMessage(17, 0, 0, 0, 4), EchoAnswerClassifier::Standing::Unrelated,
         20, "64", 4},
        // The header length comes from the header, options and all.
        {"reply with two options words", ipHeader(7, 9) + icmpMessage(0, 0, kOurs, kOurs, 48),
         EchoAnswerClassifier::Standing::Answer, 28, "9", 48},
        {"reply with record-route options", ipHeader(15, 250) + icmpMessage(0, 0, kOurs, kOurs, 48),
         EchoAnswerClassifier::Standing::Answer, 60, "250", 48},
        // Another pinger's record-route reply is neither an answer nor type 79.
        {"somebody else's record-route reply", ipHeader(15, 64) + icmpMessage(0, 0, 0x0001, 0x0002, 56),
         EchoAnswerClassifier::Standing::Foreign, 60, "64", 56},
        {"cut inside the ICMP header after options",
         (ipHeader(15, 64) + icmpMessage(0, 0, kOurs, kOurs, 0)).left(67),
         EchoAnswerClassifier::Standing::Unrelated, 60, "64", -1},
        // Version 4 with fewer than 5 words is no header: a bare message of type 0x44.
        {"first byte 0x44", QByteArray(1, '\x44') + icmpMessage(0, 0, kOurs, kOurs, 8).mid(1),
         EchoAnswerClassifier::Standing::Unrelated, 0, "*", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReceivedDatagram datagram = ReceivedDatagram::parse(c.bytes, kSender);
        EXPECT_EQ(EchoAnswerClassifier::classify(datagram, {kOurs, kOurs, kSender}), c.standing);
        EXPECT_EQ(datagram.size, c.bytes.size());
        EXPECT_EQ(datagram.headerLength, c.headerLength);
        EXPECT_EQ(datagram.ttlText(), QString(c.ttl));
        EXPECT_EQ(datagram.sender, kSender);
        if (datagram.kind != ReceivedDatagram::Kind::Short) {
            EXPECT_EQ(datagram.dataBytes(), c.dataBytes);
        }
    }
}

TEST(ReceivedDatagramTest, EchoReplyCarriesTheSendTimeForAnUnsignedRoundTrip)
{
    const ReceivedDatagram datagram =
        ReceivedDatagram::parse(ipHeader(5, 64) + icmpMessage(0, 0, kOurs, kOurs, 48, 0xFFFFFFF0u), kSender);
    EXPECT_EQ(datagram.sendTime, 0xFFFFFFF0u);
    // 0x10 - 0xFFFFFFF0 is 0x20 modulo 2^32. The second value in the braces is the age, so the
    // next line expects 0x20 - 0x08 = 0x18.
    EXPECT_EQ(datagram.roundTrip({0x10, 0}), 0x20u);    // across the wrap of the 32-bit clock
    EXPECT_EQ(datagram.roundTrip({0x10, 0x08}), 0x18u); // up to the arrival
}

TEST(ReceivedDatagramTest, ErrorMessageQuotesTheRequestsIdentifierAndSequence)
{
    const QByteArray quotedRequest = ipHeader(5, 1) + icmpMessage(8, 0, kOurs, 0x0003, 0);
    // The error's own identifier and sequence fields are zero, so the values expected below can
    // only come from the quoted request.
    const QByteArray timeExceeded = ipHeader(5, 63) + icmpMessage(11, 0, 0, 0, 0) + quotedRequest;

    const ReceivedDatagram datagram = ReceivedDatagram::parse(timeExceeded, kSender);

    EXPECT_EQ(datagram.type, 11);
    EXPECT_EQ(datagram.code, 0);
    ASSERT_TRUE(datagram.quoted.has_value());
    EXPECT_EQ(datagram.quoted->identifier, kOurs);
    EXPECT_EQ(datagram.quoted->sequence, 0x0003);

    // Cut inside the quoted ICMP header: nothing to compare.
    EXPECT_FALSE(ReceivedDatagram::parse(timeExceeded.left(timeExceeded.size() - 1), kSender).quoted);
}

TEST(ReceivedDatagramTest, QuotedRequestIsFoundBehindOptionsInBothHeaders)
{
    // Both header lengths have to be read from the data. For {6, 15} the quote starts at 24 + 8 =
    // 32 and its ICMP header at 32 + 60 = 92; taking 20 bytes for either header would read options
    // as identifier and sequence.
    const std::pair<int, int> cases[] = {{5, 7}, {6, 15}, {15, 6}, {15, 15}};
    for (const auto& [outerWords, innerWords] : cases) {
        SCOPED_TRACE(testing::Message() << outerWords << " outer, " << innerWords << " inner words");
        QByteArray quotedRequest = ipHeader(innerWords, 1) + icmpMessage(8, 0, kOurs, 0x0104, 0);
        // The destination address is at byte 16 whatever the header's length, since options come
        // after byte 20. Four bytes replace four, so nothing behind them moves.
        quotedRequest.replace(16, 4, QByteArray("\x0a\xc8\x02\x07", 4));
        const ReceivedDatagram datagram = ReceivedDatagram::parse(
            ipHeader(outerWords, 63) + icmpMessage(11, 0, 0, 0, 0) + quotedRequest, kSender);
        EXPECT_EQ(datagram.headerLength, outerWords * 4);
        EXPECT_EQ(datagram.type, 11);
        ASSERT_TRUE(datagram.quoted.has_value());
        EXPECT_EQ(datagram.quoted->identifier, kOurs);
        EXPECT_EQ(datagram.quoted->sequence, 0x0104);
        EXPECT_EQ(datagram.quoted->destination, 0x0AC80207u);
    }
}

TEST(ReceivedDatagramTest, UnreachableQuotesTheDestinationOfTheRequestInHostByteOrder)
{
    QByteArray quotedRequest = ipHeader(5, 1) + icmpMessage(8, 0, kOurs, 0x0042, 8);
    quotedRequest.replace(16, 4, QByteArray("\xc0\xa8\x01\xfe", 4));
    const QByteArray unreachable = ipHeader(5, 64) + icmpMessage(3, 1, 0, 0, 0) + quotedRequest;

    const ReceivedDatagram datagram = ReceivedDatagram::parse(unreachable, kSender);
    ASSERT_TRUE(datagram.quoted.has_value());
    // The bytes c0 a8 01 fe have to be converted: loaded as they stand on a little-endian machine
    // they would read 0xFEA801C0.
    EXPECT_EQ(datagram.quoted->destination, 0xC0A801FEu);
    EXPECT_EQ(datagram.quoted->sequence, 0x0042);

    // A quote without its IP header names no destination; an echo reply quotes nothing.
    const ReceivedDatagram bare = ReceivedDatagram::parse(
        ipHeader(5, 64) + icmpMessage(3, 1, 0, 0, 0) + icmpMessage(8, 0, kOurs, 1, 0), kSender);
    // The quote begins with type 8, whose high half is 0 and not version 4, so it is taken as an
    // ICMP message without an IP header. The quote is still there; only its destination is not.
    ASSERT_TRUE(bare.quoted.has_value());
    EXPECT_FALSE(bare.quoted->destination.has_value());
    // 28 data bytes are just enough for a 20-byte header and an 8-byte message, so it is the type,
    // not the size, that rules out a quote here.
    EXPECT_FALSE(ReceivedDatagram::parse(ipHeader(5, 64) + icmpMessage(0, 0, kOurs, 1, 28), kSender).quoted);
}

TEST(IcmpTypeNamesTest, NamesTypesAndMarksTheRestOutOfRange)
{
    // The strings are the exact display texts, uneven spellings included. 16 is the last type with
    // a name; 17 and above, and negative numbers, share one text.
    const std::pair<int, const char*> cases[] = {
        {0, "Echo Reply"},
        {1, "ICMP 1"},
        {3, "Dest unreachable"},
        {4, "Source Quench"},
        {6, "6"},
        {8, "Echo"},
        {11, "Time Exceed"},
        {12, "Param Problem"},
        {14, "Timestamp reply"},
        {16, "InfoRply"},
        {17, "Out-of-range"},
        {255, "Out-of-range"},
        {-1, "Out-of-range"},
    };
    for (const auto& [type, name] : cases)
        EXPECT_EQ(icmpTypeName(type), QString(name)) << type;
}

} // namespace
