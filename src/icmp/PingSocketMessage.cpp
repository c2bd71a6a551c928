#include "icmp/PingSocketMessage.h"

#include <QtEndian>
#include <cstring>

namespace PingSocketMessage {

namespace {

constexpr int kIcmpHeaderLength = 8;
constexpr std::uint8_t kTypeEchoReply = 0;

// The identifier is the local port in network byte order; the sequence is in
// host byte order, as the request was written.
bool isOurs(QByteArrayView icmp, std::uint16_t localPort, std::uint16_t sequence)
{
    if (icmp.size() < kIcmpHeaderLength)
        return false;
    std::uint16_t carriedSequence;
    std::memcpy(&carriedSequence, icmp.data() + 6, sizeof carriedSequence);
    return qFromBigEndian<std::uint16_t>(icmp.data() + 4) == localPort && carriedSequence == sequence;
}

} // namespace

std::optional<EchoReply> fromReply(QByteArrayView icmp, std::uint16_t localPort, std::uint16_t sequence,
                                   std::uint32_t from)
{
    if (!isOurs(icmp, localPort, sequence) || static_cast<std::uint8_t>(icmp[0]) != kTypeEchoReply)
        return std::nullopt;
    EchoReply reply;
    reply.answered = true;
    reply.address = from;
    reply.status = EchoStatus::kSuccess;
    reply.dataSize = static_cast<std::uint16_t>(icmp.size() - kIcmpHeaderLength);
    return reply;
}

std::optional<EchoReply> fromError(const QueuedError& error, QByteArrayView quoted, std::uint16_t localPort,
                                   std::uint16_t sequence)
{
    if (!error.fromIcmp || !isOurs(quoted, localPort, sequence))
        return std::nullopt;
    EchoReply reply;
    reply.answered = true;
    reply.address = error.offender;
    reply.status = EchoStatus::fromIcmpError(error.type, error.code);
    reply.icmpType = error.type;
    reply.icmpCode = error.code;
    return reply;
}

} // namespace PingSocketMessage
