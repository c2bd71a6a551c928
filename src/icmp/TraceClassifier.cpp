/*
 * Finds the identifier and sequence of the request a datagram answers, in its own header for an
 * echo reply and in the quote for time exceeded, and then judges both by the same comparison.
 */
#include "icmp/TraceClassifier.h"

#include "icmp/ReceivedDatagram.h"

namespace TraceClassifier {

namespace {
constexpr int kTypeEchoReply = 0;
constexpr int kTypeTimeExceeded = 11;
} // namespace

Verdict classify(const ReceivedDatagram& datagram, std::uint16_t identifier, std::uint16_t lastSequence)
{
    // Must come first: a short datagram keeps the default type 0, which would pass for an echo
    // reply below.
    if (datagram.kind == ReceivedDatagram::Kind::Short)
        return Verdict::Short;
    std::uint16_t carriedIdentifier = 0;
    std::uint16_t carriedSequence = 0;
    if (datagram.type == kTypeEchoReply) {
        carriedIdentifier = datagram.identifier;
        carriedSequence = datagram.sequence;
    } else if (datagram.type == kTypeTimeExceeded) {
        // Too short to quote the request: nothing shows it to be ours.
        if (!datagram.quoted)
            return Verdict::NotOurPacket;
        carriedIdentifier = datagram.quoted->identifier;
        carriedSequence = datagram.quoted->sequence;
    } else {
        return Verdict::OtherType;
    }
    if (carriedIdentifier != identifier)
        return Verdict::NotOurPacket;
    // Compared by order, not equality: after last sequence 7, a 5 keeps the hop waiting, while 7
    // or above ends it.
    return carriedSequence < lastSequence ? Verdict::KeepWaiting : Verdict::Answer;
}

} // namespace TraceClassifier
