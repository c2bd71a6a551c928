#pragma once

#include <cstdint>

struct ReceivedDatagram;

// Where a datagram from the raw ICMP socket stands for the attempt of a range
// scan that pinged `pinged` with `identifier` and `sequence`: only this
// attempt's answer by EchoAnswerClassifier counts, and an echo reply only from
// the address pinged.
namespace ScanClassifier {

enum class Verdict {
    Responded,   // the pinged host answered, or a router answered for it
    Unanswered,  // a router's error about this attempt that the tab ignores
    KeepWaiting, // not about this attempt
};

// `ignoreGateway`: an error from another host than `pinged` leaves the
// attempt unanswered rather than counting as the answer.
Verdict classify(const ReceivedDatagram& datagram, std::uint16_t identifier, std::uint16_t sequence,
                 std::uint32_t pinged, bool ignoreGateway);

} // namespace ScanClassifier
