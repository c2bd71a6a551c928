/*
 * Checks the bytes of an ICMP echo request as EchoRequest builds them. timedData() makes the data,
 * with a clock value in front, and toBytes() puts the 8-byte header before it and fills in the
 * checksum. Expected fields are compared in host byte order, since the values are stored
 * unswapped.
 */
#include "icmp/EchoRequest.h"

#include "support/SupportLibrary.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <cstring>

namespace {

QByteArray hostOrder16(std::uint16_t value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

QByteArray hostOrder32(std::uint32_t value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

// A correct Internet checksum makes the sum over the whole message zero.
bool checksumHolds(const QByteArray& message)
{
    return in_cksum(reinterpret_cast<const std::uint16_t*>(message.constData()), int(message.size())) == 0;
}

TEST(EchoRequestTest, LaysOutHeaderClockAndZeroData)
{
    const EchoRequest request{0x1234, 0xABCD, EchoRequest::timedData(0x01020304, 48)};
    const QByteArray message = request.toBytes();

    ASSERT_EQ(message.size(), 56); // the default packet length of 40 plus 16
    EXPECT_EQ(message.at(0), 8);
    EXPECT_EQ(message.at(1), 0);
    EXPECT_EQ(message.mid(4, 2), hostOrder16(0x1234));
    EXPECT_EQ(message.mid(6, 2), hostOrder16(0xABCD));
    EXPECT_EQ(message.mid(8, 4), hostOrder32(0x01020304));
    EXPECT_EQ(message.mid(12), QByteArray(44, '\0'));
    EXPECT_TRUE(checksumHolds(message));
}

TEST(EchoRequestTest, ChecksumHoldsForOddLengthsAndIsStoredUnswapped)
{
    for (int dataLength : {4, 5, 13, 4008}) {
        SCOPED_TRACE(dataLength);
        QByteArray data = EchoRequest::timedData(0xDEADBEEF, dataLength);
        // A last byte other than 0 makes the odd byte matter: a checksum that left it out would no
        // longer hold.
        data.back() = '\x7F';
        const QByteArray message = EchoRequest{7, 9, data}.toBytes();
        EXPECT_EQ(message.size(), 8 + dataLength);
        EXPECT_TRUE(checksumHolds(message));

        QByteArray zeroed = message;
        // The checksum is computed with its own field at 0, so the field is cleared before the sum
        // is taken again.
        zeroed[2] = zeroed[3] = '\0';
        const std::uint16_t expected =
            in_cksum(reinterpret_cast<const std::uint16_t*>(zeroed.constData()), int(zeroed.size()));
        EXPECT_EQ(message.mid(2, 2), hostOrder16(expected));
    }
}

TEST(EchoRequestTest, TimedDataKeepsWhatHeaderAndClockLeaveOfTheSendBuffer)
{
    // A payload text at the start of the send buffer: the header covers its
    // first 8 bytes and the clock the next 4.
    QByteArray sendBuffer("ABCDEFGHIJKLMNOPQRS");
    sendBuffer.append('\0');
    sendBuffer.append(4076, '\0');

    const QByteArray data = EchoRequest::timedData(0x11223344, 48, sendBuffer);

    ASSERT_EQ(data.size(), 48);
    EXPECT_EQ(data.left(4), hostOrder32(0x11223344));
    EXPECT_EQ(data.mid(4, 7), QByteArray("MNOPQRS"));
    EXPECT_EQ(data.mid(11), QByteArray(37, '\0'));
}

} // namespace
