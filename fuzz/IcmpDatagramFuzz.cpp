// A datagram from the raw ICMP socket, taken apart and classified for a trace
// and a range scan: it reads the same behind an IP header as without one, and
// only what carries the page's identifier (and for a scan its sequence) is
// taken as an answer. The bytes after the first nine are the datagram; those
// give the page's identifier and sequence, the sender and the gateway option.
#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "icmp/ReceivedDatagram.h"
#include "icmp/ScanClassifier.h"
#include "icmp/TraceClassifier.h"

using FuzzCheck::require;

namespace {

bool startsLikeIpHeader(QByteArrayView bytes)
{
    const auto first = bytes.isEmpty() ? 0 : static_cast<std::uint8_t>(bytes[0]);
    return (first >> 4) == 4 && (first & 0x0F) >= 5;
}

// A 20-byte IPv4 header without options, with the TTL 64.
QByteArray ipHeader()
{
    QByteArray header(20, '\0');
    header[0] = 0x45;
    header[8] = 64;
    header[9] = 1;
    return header;
}

void checkShape(const ReceivedDatagram& datagram, QByteArrayView bytes)
{
    const int h = datagram.headerLength;
    require(datagram.size == bytes.size(), "the size is the bytes received");
    require(h == 0 || (h >= 20 && h <= 60 && h % 4 == 0), "an IP header is 5 to 15 words");
    require((datagram.kind == ReceivedDatagram::Kind::Short) == (datagram.size < h + 8),
            "short exactly when there is no room for the ICMP header");
    require(!datagram.ttl || h > 0, "a TTL only from an IP header");
    require(datagram.kind == ReceivedDatagram::Kind::Short ||
                (datagram.kind == ReceivedDatagram::Kind::EchoReply) == (datagram.type == 0),
            "an echo reply is type 0");
    require(!datagram.quoted || datagram.kind == ReceivedDatagram::Kind::OtherType,
            "only an error message quotes a request");
    require(datagram.kind != ReceivedDatagram::Kind::EchoReply || datagram.dataBytes() >= 0,
            "an echo reply has no negative data length");
}

// The ICMP message reads the same whether the stack hands over its IP header or not.
void checkWithHeader(const ReceivedDatagram& bare, const QByteArray& icmp, std::uint32_t sender)
{
    if (startsLikeIpHeader(icmp))
        return;
    const ReceivedDatagram framed = ReceivedDatagram::parse(ipHeader() + icmp, sender);
    require(framed.headerLength == 20 && framed.ttl == 64, "the header's length and TTL are read");
    require(framed.kind == bare.kind && framed.type == bare.type && framed.code == bare.code &&
                framed.identifier == bare.identifier && framed.sequence == bare.sequence &&
                framed.sendTime == bare.sendTime && framed.dataBytes() == bare.dataBytes(),
            "the message behind an IP header reads as the bare message");
    require(framed.quoted.has_value() == bare.quoted.has_value() &&
                (!bare.quoted || (framed.quoted->identifier == bare.quoted->identifier &&
                                  framed.quoted->sequence == bare.quoted->sequence &&
                                  framed.quoted->destination == bare.quoted->destination)),
            "the quoted request behind an IP header reads as in the bare message");
}

void checkClassifiers(const ReceivedDatagram& datagram, std::uint16_t identifier, std::uint16_t sequence,
                      std::uint32_t pinged, bool ignoreGateway)
{
    const bool echoReply = datagram.kind == ReceivedDatagram::Kind::EchoReply;
    const bool carriesIdentifier = echoReply ? datagram.identifier == identifier
                                             : datagram.quoted && datagram.quoted->identifier == identifier;
    const bool carriesSequence =
        echoReply ? datagram.sequence == sequence : datagram.quoted && datagram.quoted->sequence == sequence;

    const TraceClassifier::Verdict trace = TraceClassifier::classify(datagram, identifier, sequence, pinged);
    require((trace == TraceClassifier::Verdict::Short) == (datagram.kind == ReceivedDatagram::Kind::Short),
            "a trace sees a short datagram as short");
    require((trace != TraceClassifier::Verdict::Answer && trace != TraceClassifier::Verdict::KeepWaiting) ||
                carriesIdentifier,
            "a trace waits on or takes only what carries its identifier");
    require(trace != TraceClassifier::Verdict::Answer || echoReply ||
                (datagram.quoted && datagram.quoted->destination == pinged),
            "a trace takes an error only when it quotes a request to its destination");

    const ScanClassifier::Verdict scan =
        ScanClassifier::classify(datagram, identifier, sequence, pinged, ignoreGateway);
    require(scan == ScanClassifier::Verdict::KeepWaiting || (carriesIdentifier && carriesSequence),
            "a scan attempt takes only what carries its identifier and sequence");
    require(scan != ScanClassifier::Verdict::Responded || !echoReply || datagram.sender == pinged,
            "an echo reply counts only from the host pinged");
    require(scan != ScanClassifier::Verdict::Unanswered || ignoreGateway,
            "a gateway's error leaves an attempt unanswered only when gateways are ignored");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint16_t identifier = input.takeUint16();
    const std::uint16_t sequence = input.takeUint16();
    const std::uint32_t sender = input.takeUint32();
    const bool ignoreGateway = input.takeBool();
    const QByteArray bytes = input.rest();

    const ReceivedDatagram datagram = ReceivedDatagram::parse(bytes, sender);
    checkShape(datagram, bytes);
    checkWithHeader(datagram, bytes, sender);
    // The host pinged is the sender, or one that the sender answers for.
    checkClassifiers(datagram, identifier, sequence, sender, ignoreGateway);
    checkClassifiers(datagram, identifier, sequence, sender ^ 1, ignoreGateway);
    return 0;
}
