#pragma once

#include <cstdint>

struct ReceivedDatagram;

// Where a datagram from the raw ICMP socket stands for a trace to
// `destination` whose requests carry `identifier` and whose last request had
// `lastSequence`, by EchoAnswerClassifier.
namespace TraceClassifier {

enum class Verdict {
    Short,        // too short for an ICMP header: ends the hop, counts as a reply
    Answer,       // echo reply or time exceeded for the last request: ends the hop
    NotOurPacket, // about another program's request: ends the hop, not counted
    KeepWaiting,  // an answer to an earlier request of this trace
    OtherType,    // any other ICMP type: ends the hop, counts as a reply
};

Verdict classify(const ReceivedDatagram& datagram, std::uint16_t identifier, std::uint16_t lastSequence,
                 std::uint32_t destination);

} // namespace TraceClassifier
