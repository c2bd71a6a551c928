#pragma once

#include "icmp/EchoReply.h"

#include <QByteArrayView>
#include <cstdint>
#include <optional>
#include <sys/socket.h>

// Decodes what an ICMP datagram socket hands back for a request. The kernel
// replaces the request's identifier with the socket's local port and gives
// each socket only the replies that carry it; the sequence tells this
// request's answer from a late one to an earlier request.
namespace PingSocketMessage {

// One entry of the socket's error queue.
struct QueuedError {
    bool fromIcmp = false; // an ICMP message from the network, not a local error
    int type = 0;
    int code = 0;
    std::uint32_t offender = 0; // the host that sent it, host byte order
};

// What the control data of one message read from the socket says: the TTL it
// arrived with (0 when not given) and, for an entry of the error queue, the error.
struct ControlData {
    int ttl = 0;
    std::optional<QueuedError> error;
};
// `header` is as recvmsg() filled it in; only its control data is read.
ControlData fromControl(msghdr header);

// The reply for an echo reply message `icmp` (ICMP header and data) from
// `from`, or nullopt when it answers another request.
std::optional<EchoReply> fromReply(QByteArrayView icmp, std::uint16_t localPort, std::uint16_t sequence,
                                   std::uint32_t from);

// The reply for an error queue entry whose payload `quoted` starts with the
// ICMP header of a request sent to `quotedDestination` (the address the entry
// is read with), for the request `sequence` to `destination`, or nullopt when
// the entry is about another request.
std::optional<EchoReply> fromError(const QueuedError& error, QByteArrayView quoted,
                                   std::uint32_t quotedDestination, std::uint16_t localPort,
                                   std::uint16_t sequence, std::uint32_t destination);

} // namespace PingSocketMessage
