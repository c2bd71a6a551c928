/*
 * Maps the shared classifier's standing of a datagram to what a trace hop does with it. Short
 * datagrams are sorted out beforehand, and an answer is split further by its ICMP type.
 */
#include "icmp/TraceClassifier.h"

#include "icmp/EchoAnswerClassifier.h"
#include "icmp/ReceivedDatagram.h"

namespace TraceClassifier {

namespace {
constexpr int kTypeEchoReply = 0;
constexpr int kTypeTimeExceeded = 11;
} // namespace

Verdict classify(const ReceivedDatagram& datagram, std::uint16_t identifier, std::uint16_t lastSequence,
                 std::uint32_t destination)
{
    // Has to come first: a short datagram's type is still 0, the same number as an echo reply's.
    if (datagram.kind == ReceivedDatagram::Kind::Short)
        return Verdict::Short;
    switch (EchoAnswerClassifier::classify(datagram, {identifier, lastSequence, destination})) {
    case EchoAnswerClassifier::Standing::Answer:
        // Other errors about the request, unreachable above all, keep their
        // own line.
        return datagram.type == kTypeEchoReply || datagram.type == kTypeTimeExceeded ? Verdict::Answer
                                                                                     : Verdict::OtherType;
    case EchoAnswerClassifier::Standing::Late:
        return Verdict::KeepWaiting;
    case EchoAnswerClassifier::Standing::Foreign:
        return Verdict::NotOurPacket;
    case EchoAnswerClassifier::Standing::Unrelated:
        break;
    }
    // Reached from Unrelated alone, as the other standings return inside the switch.
    return Verdict::OtherMessage;
}

} // namespace TraceClassifier
