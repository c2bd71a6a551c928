/*
 * Decides whether a datagram settles one ping attempt: an echo reply is judged by its own
 * identifier, sequence and sender, another type by the request it quotes. Whatever fails a check
 * leaves the attempt waiting.
 */
#include "icmp/ScanClassifier.h"

#include "icmp/ReceivedDatagram.h"

namespace ScanClassifier {

Verdict classify(const ReceivedDatagram& datagram, std::uint16_t identifier, std::uint16_t sequence,
                 std::uint32_t pinged, bool ignoreGateway)
{
    if (datagram.kind == ReceivedDatagram::Kind::EchoReply)
        return datagram.identifier == identifier && datagram.sequence == sequence && datagram.sender == pinged
                   ? Verdict::Responded
                   : Verdict::KeepWaiting;
    if (datagram.kind != ReceivedDatagram::Kind::OtherType || !datagram.quoted)
        return Verdict::KeepWaiting;
    const ReceivedDatagram::QuotedEcho& quoted = *datagram.quoted;
    // An absent quoted destination compares unequal to every address, so a quote without its IP
    // header never matches.
    if (quoted.identifier != identifier || quoted.sequence != sequence || quoted.destination != pinged)
        return Verdict::KeepWaiting;
    return ignoreGateway && datagram.sender != pinged ? Verdict::Unanswered : Verdict::Responded;
}

} // namespace ScanClassifier
