/*
 * Turns what recvmsg() delivers on an ICMP datagram socket into an EchoReply. fromControl() takes
 * the TTL and a queued error out of the control data, fromReply() handles an ordinary message and
 * fromError() an error queue entry. The latter two describe the request as a probe and return a
 * reply only when EchoAnswerClassifier finds the message to be its answer. They set neither the
 * TTL nor a round trip in it, and no state is kept between calls.
 */
#include "icmp/PingSocketMessage.h"

#include "icmp/EchoAnswerClassifier.h"
#include "icmp/ReceivedDatagram.h"
#include "support/ControlMessage.h"

#include <QtEndian>
#include <cstring>
#include <linux/errqueue.h>
#include <netinet/in.h>

namespace PingSocketMessage {

namespace {

constexpr int kIcmpHeaderLength = 8;
constexpr char kTypeEchoReply = 0;

// The kernel writes the local port into the identifier in network byte order;
// the sequence stays as the request was written.
EchoAnswerClassifier::Probe probeOf(std::uint16_t localPort, std::uint16_t sequence,
                                    std::uint32_t destination)
{
    // On a little-endian host port 0x1234 becomes 0x3412, whose bytes in memory are 12 34, as on
    // the wire.
    return {qToBigEndian(localPort), sequence, destination};
}

} // namespace

ControlData fromControl(msghdr header)
{
    ControlData control;
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level != IPPROTO_IP)
            continue;
        if (c->cmsg_type == IP_TTL) {
            if (const unsigned char* data = controlMessageData(header, c, sizeof control.ttl))
                std::memcpy(&control.ttl, data, sizeof control.ttl);
        } else if (c->cmsg_type == IP_RECVERR) {
            // The offender's address follows the extended error.
            struct {
                sock_extended_err extended;
                sockaddr_in offender;
            } recorded;
            // One copy fills both parts, which is right only while the compiler puts no padding
            // between them.
            static_assert(sizeof recorded == sizeof(sock_extended_err) + sizeof(sockaddr_in));
            const unsigned char* data = controlMessageData(header, c, sizeof recorded);
            if (!data)
                continue;
            std::memcpy(&recorded, data, sizeof recorded);
            QueuedError error;
            error.fromIcmp = recorded.extended.ee_origin == SO_EE_ORIGIN_ICMP;
            error.type = recorded.extended.ee_type;
            error.code = recorded.extended.ee_code;
            // Any other family means that the entry names no IPv4 offender, which is recorded as
            // 0.
            error.offender =
                recorded.offender.sin_family == AF_INET ? ntohl(recorded.offender.sin_addr.s_addr) : 0;
            control.error = error;
        }
    }
    return control;
}

std::optional<EchoReply> fromReply(QByteArrayView icmp, std::uint16_t localPort, std::uint16_t sequence,
                                   std::uint32_t from)
{
    // The datagram socket hands over the bare ICMP message, never an IP header:
    // a first byte that would read as one is some other ICMP type here.
    if (icmp.isEmpty() || icmp[0] != kTypeEchoReply)
        return std::nullopt;
    const ReceivedDatagram datagram = ReceivedDatagram::parse(icmp, from);
    // The sender itself serves as the probe's destination, so a reply is not measured against the
    // address the request went to.
    if (datagram.kind != ReceivedDatagram::Kind::EchoReply ||
        EchoAnswerClassifier::classify(datagram, probeOf(localPort, sequence, from)) !=
            EchoAnswerClassifier::Standing::Answer)
        return std::nullopt;
    EchoReply reply;
    reply.answered = true;
    reply.address = from;
    reply.status = EchoStatus::kSuccess;
    // Only the data counts: a message of 48 bytes gives 48 - 8 = 40.
    reply.dataSize = static_cast<std::uint16_t>(icmp.size() - kIcmpHeaderLength);
    return reply;
}

std::optional<EchoReply> fromError(const QueuedError& error, QByteArrayView quoted,
                                   std::uint32_t quotedDestination, std::uint16_t localPort,
                                   std::uint16_t sequence, std::uint32_t destination)
{
    // Local errors are turned down first, because type and code are ICMP numbers only when the
    // error came from an ICMP message.
    if (!error.fromIcmp ||
        EchoAnswerClassifier::classify(ReceivedDatagram::fromQueuedError(
                                           error.type, error.code, error.offender, quoted, quotedDestination),
                                       probeOf(localPort, sequence, destination)) !=
            EchoAnswerClassifier::Standing::Answer)
        return std::nullopt;
    EchoReply reply;
    reply.answered = true;
    // This is the host that reported the error, which may be a router on the way and not the
    // destination.
    reply.address = error.offender;
    reply.status = EchoStatus::fromIcmpError(error.type, error.code);
    reply.icmpType = error.type;
    reply.icmpCode = error.code;
    return reply;
}

} // namespace PingSocketMessage
