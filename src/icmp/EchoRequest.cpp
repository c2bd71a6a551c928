/*
 * Builds the bytes of an ICMP echo request, and data for it that begins with the send time.
 */
#include "icmp/EchoRequest.h"

#include "support/SupportLibrary.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kHeaderLength = 8;
constexpr char kEchoRequestType = 8;

} // namespace

QByteArray EchoRequest::toBytes() const
{
    QByteArray message(kHeaderLength + data.size(), '\0');
    char* bytes = message.data();
    bytes[0] = kEchoRequestType;
    std::memcpy(bytes + 4, &identifier, sizeof identifier);
    std::memcpy(bytes + 6, &sequence, sizeof sequence);
    std::memcpy(bytes + kHeaderLength, data.constData(), data.size());
    // Summed last, over the finished message with its checksum field still zero.
    const std::uint16_t checksum =
        in_cksum(reinterpret_cast<const std::uint16_t*>(message.constData()), int(message.size()));
    std::memcpy(bytes + 2, &checksum, sizeof checksum);
    return message;
}

QByteArray EchoRequest::timedData(std::uint32_t sendTime, int dataLength, QByteArrayView base)
{
    QByteArray data(std::max(dataLength, 0), '\0');
    // With a 40-byte base and dataLength 100, 32 bytes are copied and 68 stay zero.
    const qsizetype kept = std::min<qsizetype>(base.size() - kHeaderLength, data.size());
    if (kept > 0)
        std::memcpy(data.data(), base.data() + kHeaderLength, kept);
    // The clock overwrites the first copied bytes, and data under 4 bytes holds only part of it.
    std::memcpy(data.data(), &sendTime, std::min<qsizetype>(sizeof sendTime, data.size()));
    return data;
}
