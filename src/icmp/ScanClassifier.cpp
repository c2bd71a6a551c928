/*
 * Decides whether a datagram settles a scan attempt: the shared classifier drops whatever is not
 * this attempt's answer, then kind and sender pick the verdict.
 */
#include "icmp/ScanClassifier.h"

#include "icmp/EchoAnswerClassifier.h"
#include "icmp/ReceivedDatagram.h"

namespace ScanClassifier {

Verdict classify(const ReceivedDatagram& datagram, std::uint16_t identifier, std::uint16_t sequence,
                 std::uint32_t pinged, bool ignoreGateway)
{
    if (EchoAnswerClassifier::classify(datagram, {identifier, sequence, pinged}) !=
        EchoAnswerClassifier::Standing::Answer)
        return Verdict::KeepWaiting;
    // The address scanned is the one that must have answered an echo.
    if (datagram.kind == ReceivedDatagram::Kind::EchoReply)
        return datagram.sender == pinged ? Verdict::Responded : Verdict::KeepWaiting;
    // An error from the pinged host itself counts as a response even with ignoreGateway set.
    return ignoreGateway && datagram.sender != pinged ? Verdict::Unanswered : Verdict::Responded;
}

} // namespace ScanClassifier
