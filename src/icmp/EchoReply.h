#pragma once

#include "icmp/EchoStatus.h"

#include <cstdint>

// What the echo service reports for one request.
struct EchoReply {
    // An answer came: an echo reply, or an ICMP error message about the request.
    bool answered = false;
    std::uint32_t address = 0; // the answering host, IPv4 in host byte order
    std::uint32_t status = EchoStatus::kTimedOut;
    std::uint32_t roundTrip = 0;  // ms
    std::uint16_t dataSize = 0;   // data bytes echoed
    int ttl = 0;                  // of the answering datagram, 0 when not known
    std::int64_t roundTripUs = 0; // roundTrip in microseconds
    int icmpType = 0;             // of the answer: 0 for an echo reply
    int icmpCode = 0;
    // The sockets error of a request that could not go out (no route, too big
    // with Don't Fragment...); 0 when it went.
    int sendError = 0;
};
