/*
 * Takes ICMP messages apart, either from received bytes or from an error the socket queued.
 * parse() first settles whether an IPv4 header leads, since the ICMP offsets count from its end,
 * and for error types does the same again on the quoted request. What the bytes are too few to
 * give keeps its default.
 */
#include "icmp/ReceivedDatagram.h"

#include <QtEndian>
#include <cstring>

namespace {

constexpr int kIcmpHeaderLength = 8;
constexpr int kTypeEchoReply = 0;
constexpr int kDestinationOffset = 16; // of the IPv4 header

// Length of the IPv4 header at the start of `bytes`, or 0 when they start with
// the ICMP message itself. Any version-4 header counts, options and all (5 to
// 15 words): no ICMP type in use starts with such a byte, and a reply that
// carries record-route options must not be read from inside its header.
int ipHeaderLength(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return 0;
    const auto first = static_cast<std::uint8_t>(bytes[0]);
    const int words = first & 0x0F;
    // The low four bits count 32-bit words: 0x45 gives 20 bytes, 0x4F gives 60, while 0x42 claims
    // less than the smallest header and gives 0.
    return (first >> 4) == 4 && words >= 5 ? words * 4 : 0;
}

// Checks no bounds: the caller must know that the whole value lies within `bytes`. The copy
// permits unaligned offsets and keeps the bytes in the order received.
template <typename T> T readAt(QByteArrayView bytes, int offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

} // namespace

ReceivedDatagram ReceivedDatagram::fromQueuedError(int type, int code, std::uint32_t offender,
                                                   QByteArrayView request, std::uint32_t destination)
{
    ReceivedDatagram datagram;
    // Sized as a bare ICMP error followed by its quote, so with headerLength 0 dataBytes() comes
    // to the request's length.
    datagram.size = kIcmpHeaderLength + int(request.size());
    datagram.sender = offender;
    datagram.kind = Kind::OtherType;
    datagram.type = type;
    datagram.code = code;
    if (request.size() >= kIcmpHeaderLength)
        datagram.quoted =
            QuotedEcho{readAt<std::uint16_t>(request, 4), readAt<std::uint16_t>(request, 6), destination};
    return datagram;
}

bool ReceivedDatagram::quotesRequest(int type)
{
    return type == 3 || type == 4 || type == 5 || type == 11 || type == 12;
}

ReceivedDatagram ReceivedDatagram::parse(QByteArrayView bytes, std::uint32_t sender)
{
    ReceivedDatagram datagram;
    datagram.size = int(bytes.size());
    datagram.sender = sender;
    datagram.headerLength = ipHeaderLength(bytes);
    const int h = datagram.headerLength;
    // Read before the length check below, so that a datagram too short for ICMP can still show its
    // TTL.
    if (h > 0 && datagram.size > 8)
        datagram.ttl = static_cast<std::uint8_t>(bytes[8]);
    // Behind a 20-byte IP header anything under 28 bytes stays Kind::Short, with type and code
    // left at 0.
    if (datagram.size < h + kIcmpHeaderLength)
        return datagram;

    datagram.type = static_cast<std::uint8_t>(bytes[h]);
    datagram.code = static_cast<std::uint8_t>(bytes[h + 1]);
    datagram.identifier = readAt<std::uint16_t>(bytes, h + 4);
    datagram.sequence = readAt<std::uint16_t>(bytes, h + 6);
    datagram.kind = datagram.type == kTypeEchoReply ? Kind::EchoReply : Kind::OtherType;
    // The sender's clock value needs four data bytes; a shorter echo reply keeps sendTime 0.
    if (datagram.kind == Kind::EchoReply && datagram.size >= h + kIcmpHeaderLength + 4)
        datagram.sendTime = readAt<std::uint32_t>(bytes, h + kIcmpHeaderLength);

    if (quotesRequest(datagram.type)) {
        const QByteArrayView inner = bytes.sliced(h + kIcmpHeaderLength);
        const int innerHeader = ipHeaderLength(inner);
        // With a 20-byte inner header the quote must hold 28 bytes; identifier and sequence are
        // then at 24 and 26.
        if (inner.size() >= innerHeader + kIcmpHeaderLength) {
            QuotedEcho quoted{readAt<std::uint16_t>(inner, innerHeader + 4),
                              readAt<std::uint16_t>(inner, innerHeader + 6), std::nullopt};
            // Only the address is converted to host order; the identifier and sequence stay as the
            // request wrote them.
            if (innerHeader > 0)
                quoted.destination = qFromBigEndian(readAt<std::uint32_t>(inner, kDestinationOffset));
            datagram.quoted = quoted;
        }
    }
    return datagram;
}

QString ReceivedDatagram::ttlText() const
{
    return ttl ? QString::number(*ttl) : QStringLiteral("*");
}
