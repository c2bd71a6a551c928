#include "icmp/EchoAnswerClassifier.h"

#include "icmp/ReceivedDatagram.h"

namespace EchoAnswerClassifier {

namespace {

Standing bySequence(std::uint16_t sequence, const Probe& probe)
{
    return sequence == probe.sequence ? Standing::Answer : Standing::Late;
}

} // namespace

Standing classify(const ReceivedDatagram& datagram, const Probe& probe)
{
    if (datagram.kind == ReceivedDatagram::Kind::EchoReply)
        return datagram.identifier == probe.identifier ? bySequence(datagram.sequence, probe)
                                                       : Standing::Foreign;
    if (datagram.kind != ReceivedDatagram::Kind::OtherType || !datagram.isError())
        return Standing::Unrelated;
    // An error cut before the quoted request shows nothing to be ours.
    if (!datagram.quoted)
        return Standing::Foreign;
    const ReceivedDatagram::QuotedEcho& quoted = *datagram.quoted;
    if (quoted.identifier != probe.identifier || quoted.destination != probe.destination)
        return Standing::Foreign;
    return bySequence(quoted.sequence, probe);
}

} // namespace EchoAnswerClassifier
