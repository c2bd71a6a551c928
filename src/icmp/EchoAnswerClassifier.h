#pragma once

#include <cstdint>

struct ReceivedDatagram;

// The one rule for "this datagram answers this echo request", on both echo
// paths. Every ICMP socket may see messages about other requests: another
// pinger's replies, errors about this host's name lookups, a router's late
// error about an earlier request. An echo reply answers a request when it
// carries the request's identifier and sequence; an error message when the
// request it quotes carries them and was sent to the request's destination.
namespace EchoAnswerClassifier {

// The request a tool waits for an answer to.
struct Probe {
    std::uint16_t identifier = 0; // as written into the request's header
    std::uint16_t sequence = 0;
    std::uint32_t destination = 0; // IPv4, host byte order
};

enum class Standing {
    Answer,    // an echo reply to the probe or an error message about it
    Late,      // about an earlier request with the probe's identifier
    Foreign,   // an echo reply or error message about somebody else's request
    Unrelated, // short, or an ICMP type that is about no request
};

Standing classify(const ReceivedDatagram& datagram, const Probe& probe);

} // namespace EchoAnswerClassifier
