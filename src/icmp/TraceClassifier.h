#pragma once

#include <cstdint>

struct ReceivedDatagram;

// Where a datagram from the raw ICMP socket stands for a trace to
// `destination` whose requests carry `identifier` and whose last request had
// `lastSequence`, by EchoAnswerClassifier.
namespace TraceClassifier {

// The hop waits on, for what is left of its time, after a datagram that
// answers nothing of it; the host's other ICMP traffic must not end it.
enum class Verdict {
    Answer,       // echo reply or time exceeded for the last request: ends the hop
    OtherType,    // another error about the last request (unreachable...): ends the hop, counts
    KeepWaiting,  // an answer to an earlier request of this trace: waits again
    Short,        // too short for an ICMP header: shown, passed over
    NotOurPacket, // about another program's request: shown, passed over
    OtherMessage, // an ICMP type about no request: shown as another type, passed over
};

Verdict classify(const ReceivedDatagram& datagram, std::uint16_t identifier, std::uint16_t lastSequence,
                 std::uint32_t destination);

} // namespace TraceClassifier
