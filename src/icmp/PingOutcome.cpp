/*
 * Turns each way a request can end into one PingOutcome, which carries the text to show, the row,
 * the counting flags and the data for the record. The static builders each start from a default
 * outcome, a time-out that counts as nothing received, and set only what differs. Raw datagrams
 * are first matched to the request and then sorted into a display form, while an echo service
 * report arrives already matched. recordType() and recordFields() later read the finished outcome,
 * with kind deciding which fields are written.
 */
#include "icmp/PingOutcome.h"

#include "app/ResultFields.h"
#include "icmp/EchoAnswerClassifier.h"
#include "icmp/EchoReply.h"
#include "icmp/EchoStatus.h"
#include "icmp/IcmpTypeNames.h"
#include "icmp/ReceivedDatagram.h"

namespace {

const QString kStar = QStringLiteral("*");

enum class Shown { Short, OurEchoReply, NotOurPacket, OtherType };

// The line a datagram gets: an echo reply or error message that does not
// answer the request is somebody else's packet; types about no request show
// as what they are.
Shown shownAs(const ReceivedDatagram& datagram, bool answers)
{
    // Short is settled before the match is looked at, so a short datagram keeps its own text
    // instead of being shown as somebody else's packet.
    if (datagram.kind == ReceivedDatagram::Kind::Short)
        return Shown::Short;
    const bool echoReply = datagram.kind == ReceivedDatagram::Kind::EchoReply;
    if (!answers && (echoReply || datagram.isError()))
        return Shown::NotOurPacket;
    // An echo reply that gets this far answers the request. OtherType still covers two cases: an
    // error about our request, and a message about no request, which the caller marks as passed
    // over.
    return echoReply ? Shown::OurEchoReply : Shown::OtherType;
}

} // namespace

QString PingOutcome::dotted(std::uint32_t address)
{
    // The top byte needs no mask, as the shift of an unsigned value leaves only 8 bits: 0xC0A80001
    // gives 192.168.0.1.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

PingOutcome PingOutcome::fromDatagram(const ReceivedDatagram& datagram, std::uint16_t echoIdentifier,
                                      std::uint32_t destination, const ReceiveTime& received,
                                      std::int64_t roundTripUs)
{
    const QString sender = dotted(datagram.sender);
    const QString ttl = datagram.ttlText();
    PingOutcome outcome;
    outcome.address = datagram.sender;
    outcome.ttl = datagram.ttl;
    // Every request of a tab carries its echo identifier as identifier and as
    // sequence.
    const bool answers =
        EchoAnswerClassifier::classify(datagram, {echoIdentifier, echoIdentifier, destination}) ==
        EchoAnswerClassifier::Standing::Answer;
    // Each case fills the outcome as if the datagram counted; the flags are corrected after the
    // switch for one that answers nothing.
    switch (shownAs(datagram, answers)) {
    case Shown::OurEchoReply: {
        // Whole milliseconds go to the line, the row and the statistics; the microseconds passed
        // in are kept beside them for the record.
        const std::uint32_t roundTrip = datagram.roundTrip(received);
        const int bytes = datagram.dataBytes();
        outcome.line = QStringLiteral("\r\nReply type 0 from %1: %2 bytes in %3 msec.")
                           .arg(sender)
                           .arg(bytes)
                           .arg(roundTrip);
        if (datagram.ttl)
            outcome.line += QStringLiteral(" TTL: %1").arg(*datagram.ttl);
        outcome.row = {sender, QString::number(bytes), QString::number(roundTrip), ttl, "0", ""};
        outcome.received = true;
        outcome.roundTrip = roundTrip;
        outcome.kind = Kind::Reply;
        outcome.bytes = bytes;
        outcome.roundTripUs = roundTripUs;
        break;
    }
    // This case is reached only without a match, so received keeps its default of false and no
    // round trip is set.
    case Shown::NotOurPacket:
        outcome.line =
            QStringLiteral("\r\nReceived %1 bytes from %2. Not our packet.").arg(datagram.size).arg(sender);
        outcome.row = {sender, QString::number(datagram.size), kStar, ttl, "0", "Not our packet."};
        outcome.kind = Kind::Packet;
        outcome.bytes = datagram.size;
        outcome.reason = outcome.row.last();
        break;
    case Shown::OtherType: {
        const QString name = icmpTypeName(datagram.type);
        outcome.line = QStringLiteral("\r\nRcvd pkt type %1 (%2) Code=%3: [%4]")
                           .arg(datagram.type)
                           .arg(name)
                           .arg(datagram.code)
                           .arg(sender);
        outcome.row = {sender,
                       QString::number(datagram.dataBytes()),
                       kStar,
                       ttl,
                       QString::number(datagram.type),
                       QStringLiteral("Type=%1, Code=%2").arg(name).arg(datagram.code)};
        // An error about our request counts as received but has no roundTrip, so it adds no time
        // to the statistics.
        outcome.received = true;
        outcome.otherType = true;
        outcome.kind = Kind::Message;
        outcome.bytes = datagram.dataBytes();
        outcome.icmpType = datagram.type;
        outcome.icmpCode = datagram.code;
        outcome.reason = name;
        break;
    }
    case Shown::Short:
        outcome.line =
            QStringLiteral("\r\nReceived short packet, (%1 bytes) from %2\n").arg(datagram.size).arg(sender);
        outcome.row = {sender, QString::number(datagram.size), kStar, ttl, kStar, "Received short packet"};
        outcome.received = true;
        outcome.kind = Kind::Packet;
        outcome.bytes = datagram.size;
        outcome.reason = outcome.row.last();
        break;
    }
    // The round goes on: what answers nothing counts for nothing.
    if (!answers) {
        // Only the counting flags are taken back. The line, row and kind stay, so the datagram is
        // still shown and can be recorded.
        outcome.passedOver = true;
        outcome.received = false;
        outcome.otherType = false;
    }
    return outcome;
}

PingOutcome PingOutcome::fromEchoReply(const EchoReply& reply, std::uint32_t destination)
{
    // Without an answer the other fields of the report are not read, and the destination stands in
    // for the answering host.
    if (!reply.answered)
        return timeout(destination);
    const QString address = dotted(reply.address);
    const QString status = EchoStatus::text(reply.status);
    PingOutcome outcome;
    outcome.line = QStringLiteral("\r\nReply %1 from %2: %3 bytes in %4 msec. TTL: %5")
                       .arg(status)
                       .arg(address)
                       .arg(reply.dataSize)
                       .arg(reply.roundTrip)
                       .arg(reply.ttl);
    outcome.row = {address,
                   QString::number(reply.dataSize),
                   QString::number(reply.roundTrip),
                   QString::number(reply.ttl),
                   status,
                   ""};
    outcome.received = true;
    outcome.roundTrip = reply.roundTrip;
    // A status other than success changes only the kind: the answer still counts as received and
    // its round trip is still set. Its text goes into the row and, through status, into the
    // record, while reason stays empty.
    outcome.kind = reply.status == EchoStatus::kSuccess ? Kind::Reply : Kind::Message;
    outcome.address = reply.address;
    outcome.bytes = reply.dataSize;
    outcome.ttl = reply.ttl;
    outcome.roundTripUs = reply.roundTripUs;
    outcome.icmpType = reply.icmpType;
    outcome.icmpCode = reply.icmpCode;
    outcome.status = reply.status;
    return outcome;
}

PingOutcome PingOutcome::timeout(std::uint32_t destination)
{
    // The kind is already Timeout by default, and bytes, ttl and roundTrip stay unset; the row
    // shows stars for them.
    PingOutcome outcome;
    outcome.address = destination;
    outcome.line = QStringLiteral("\r\n") + QString::fromLatin1(kTimeoutText);
    outcome.row = {dotted(destination), kStar, kStar, kStar, kStar, QString::fromLatin1(kTimeoutText)};
    return outcome;
}

PingOutcome PingOutcome::sendError(std::uint32_t destination, int packetLength, int error,
                                   const QString& errorText)
{
    // The row has the prefix "Error: " and the line "sendto error: ", but errorText keeps the bare
    // text for the record.
    PingOutcome outcome;
    outcome.kind = Kind::Error;
    outcome.address = destination;
    outcome.errorCode = error;
    outcome.errorText = errorText;
    outcome.line = QStringLiteral("\r\nsendto error: ") + errorText;
    outcome.row = {dotted(destination),
                   QString::number(packetLength + 16),
                   kStar,
                   kStar,
                   kStar,
                   QStringLiteral("Error: ") + errorText};
    return outcome;
}

PingOutcome PingOutcome::shortSend(std::uint32_t destination, qint64 asked, qint64 sent)
{
    // errorCode stays 0, since a short send returns a byte count and no sockets error; errorText
    // alone says what happened.
    PingOutcome outcome;
    outcome.kind = Kind::Error;
    outcome.address = destination;
    outcome.errorText = QStringLiteral("sendto wrote %1 bytes, return=%2").arg(asked).arg(sent);
    outcome.line = QStringLiteral("\r\nerror: sendto wrote %1 bytes, return=%2").arg(asked).arg(sent);
    outcome.row = {dotted(destination),
                   kStar,
                   kStar,
                   kStar,
                   kStar,
                   QStringLiteral("Error: sendto wrote %1 bytes, return=%2").arg(asked).arg(sent)};
    return outcome;
}

PingOutcome PingOutcome::receiveError(int error, const QString& errorText)
{
    // A failed read belongs to no host, so address stays 0 and row stays empty: the outcome has no
    // list row, and its record has no address.
    PingOutcome outcome;
    outcome.kind = Kind::Error;
    outcome.errorCode = error;
    outcome.errorText = errorText;
    outcome.line = QStringLiteral("\r\nrecvfrom error: ") + errorText;
    outcome.alsoToSummary = true;
    return outcome;
}

QString PingOutcome::recordType() const
{
    // Error leaves the switch and shares the final return, which also gives the function a result
    // for a value outside the enumeration.
    switch (kind) {
    case Kind::Reply:
        return QStringLiteral("reply");
    case Kind::Message:
        return QStringLiteral("message");
    case Kind::Packet:
        return QStringLiteral("packet");
    case Kind::Timeout:
        return QStringLiteral("timeout");
    case Kind::Error:
        break;
    }
    return QStringLiteral("error");
}

QJsonObject PingOutcome::recordFields(int number) const
{
    // The fields build up in stages, and each early return ends the record for a kind that has
    // nothing further to tell. A time-out has just its number and address, for example, while a
    // reply runs to the end.
    QJsonObject fields{{QStringLiteral("number"), number}};
    // 0 means that no address is known, as after a failed read.
    if (address != 0)
        fields.insert(QStringLiteral("address"), ResultFields::ipv4(address));
    if (kind == Kind::Error) {
        ResultFields::addError(fields, errorCode, errorText);
        return fields;
    }
    if (kind == Kind::Timeout)
        return fields;
    fields.insert(QStringLiteral("bytes"), bytes);
    if (ttl)
        fields.insert(QStringLiteral("ttl"), *ttl);
    // roundTrip decides whether a time is written, because a roundTripUs of 0 could be either an
    // unset default or a very fast answer.
    if (roundTrip)
        ResultFields::addDuration(fields, QStringLiteral("rtt"), roundTripUs, *roundTrip);
    // A packet's type and code were never copied from the datagram, so it returns here; otherwise
    // the defaults would be recorded as type 0, code 0.
    if (kind == Kind::Packet) {
        fields.insert(QStringLiteral("reason"), reason);
        return fields;
    }
    fields.insert(QStringLiteral("icmp_type"), icmpType);
    fields.insert(QStringLiteral("icmp_code"), icmpCode);
    if (!reason.isEmpty())
        fields.insert(QStringLiteral("icmp_text"), reason);
    // Set only for echo service answers, so records from the raw socket have no status.
    if (status)
        ResultFields::addStatus(fields, int(*status), EchoStatus::text(*status));
    return fields;
}
