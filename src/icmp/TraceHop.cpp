/*
 * Renders the outcome of one trace probe in three forms: a text line, a list row and a record of
 * JSON fields. Each method switches on `kind`, which settles which of the other members mean
 * anything, so whoever fills a hop must set the members its kind reads. Nothing here changes the
 * hop, and the methods can be called in any order.
 */
#include "icmp/TraceHop.h"

#include "app/ResultFields.h"
#include "icmp/EchoStatus.h"
#include "icmp/IcmpTypeNames.h"
#include "icmp/PingOutcome.h"

namespace {
// Fills the cells for which a kind has no value, so that its row still has six.
const QString kStar = QStringLiteral("*");
} // namespace

// The same three kinds that recordType() calls "hop"; a new answering kind has to be added to
// both.
bool TraceHop::isAnswer() const
{
    return kind == Kind::EchoServiceReply || kind == Kind::Answer || kind == Kind::OtherType;
}

QString TraceHop::line() const
{
    const QString from = PingOutcome::dotted(address);
    const QString shownName = name.value_or(QStringLiteral("?"));
    switch (kind) {
    case Kind::EchoServiceReply:
    case Kind::Answer: {
        // A raw answer is named after fromDestination, not after `type`; an echo service reply
        // shows its status text instead.
        const QString what = kind == Kind::Answer
                                 ? QString::fromLatin1(fromDestination ? "type 0" : "type 11")
                                 : EchoStatus::text(status);
        // arg() fills the lowest placeholder left, so the order of calls matters: the number takes
        // %1, the three texts %2 to %4 and the round trip %5. A router's line gives no byte count.
        if (!fromDestination)
            return QStringLiteral("\r\n%1:Rcvd pkt %2: [%3] %4 in %5 msec.")
                .arg(number)
                .arg(what, from, shownName)
                .arg(roundTrip);
        // Two spaces before "[": the destination's lines line up so in the classic view.
        return QStringLiteral("\r\n%1:Rcvd pkt %2:  [%3] %4, %5 bytes in %6 msec.")
            .arg(number)
            .arg(what, from, shownName)
            .arg(bytes)
            .arg(roundTrip);
    }
    case Kind::NotOurPacket:
        return QStringLiteral("\r\n%1:Received %2 bytes from %3. Not our packet.")
            .arg(number)
            .arg(bytes)
            .arg(from);
    case Kind::OtherType:
        return QStringLiteral("\r\n%1:Rcvd pkt type %2 (%3) Code=%4: [%5]")
            .arg(number)
            .arg(type)
            .arg(icmpTypeName(type))
            .arg(code)
            .arg(from);
    case Kind::Short:
        return QStringLiteral("\r\n%1:Received short packet, (%2 bytes) from %3\n")
            .arg(number)
            .arg(bytes)
            .arg(from);
    case Kind::NoReply:
        return QStringLiteral("\r\n%1:No packet received from this hop.").arg(number);
    case Kind::SendError:
        // Appended rather than passed to arg(), so a percent sign in the system's text stays as it
        // is.
        return QStringLiteral("\r\nsendto error: ") + errorText;
    case Kind::ShortSend:
        return QStringLiteral("\r\nerror: sendto wrote %1 bytes, return = %2").arg(asked).arg(sent);
    case Kind::ReceiveError:
        return QStringLiteral("\r\nrecvfrom error: ") + errorText;
    }
    return {};
}

QStringList TraceHop::row() const
{
    // The row starts with the TTL, whereas line() starts with `number`, which may be a reply count
    // instead.
    const QString hop = QString::number(ttl);
    const QString from = PingOutcome::dotted(address);
    const QString shownName = name.value_or(QStringLiteral("?"));
    switch (kind) {
    case Kind::EchoServiceReply:
        return {hop, from, shownName, QString::number(roundTrip), EchoStatus::text(status), QString()};
    case Kind::Answer:
        // Unlike the line, the row shows the ICMP type as received. The last cell holds the byte
        // count for the destination and stays empty for a router.
        return {hop,
                from,
                shownName,
                QString::number(roundTrip),
                QString::number(type),
                fromDestination ? QStringLiteral("Received %1 bytes.").arg(bytes) : QString()};
    case Kind::NotOurPacket:
        return {hop,
                from,
                kStar,
                kStar,
                QString::number(type),
                QStringLiteral("Not our packet. Received %1 bytes.").arg(bytes)};
    case Kind::OtherType:
        return {hop,
                from,
                kStar,
                kStar,
                QString::number(type),
                QStringLiteral("Type=%1, Code=%2").arg(icmpTypeName(type)).arg(code)};
    case Kind::Short:
        return {hop,   from,  kStar,
                kStar, kStar, QStringLiteral("Received short packet, (%1 bytes)").arg(bytes)};
    case Kind::NoReply:
        return {hop, kStar, kStar, kStar, kStar, QStringLiteral("No packet received from this hop.")};
    case Kind::SendError:
        return {hop, kStar, kStar, kStar, kStar, QStringLiteral("Error: ") + errorText};
    case Kind::ShortSend:
        return {hop,   kStar, kStar,
                kStar, kStar, QStringLiteral("Error: sendto wrote %1 bytes, return=%2").arg(asked).arg(sent)};
    // Leaves the switch for the empty list below, which tells the caller that there is no row to
    // insert.
    case Kind::ReceiveError:
        break;
    }
    return {};
}

QString TraceHop::recordType() const
{
    switch (kind) {
    case Kind::EchoServiceReply:
    case Kind::Answer:
    case Kind::OtherType:
        return QStringLiteral("hop");
    case Kind::NotOurPacket:
    case Kind::Short:
        return QStringLiteral("packet");
    case Kind::NoReply:
        return QStringLiteral("timeout");
    // The local failures share the "error" below the switch; recordFields() gives them their code
    // and text.
    case Kind::SendError:
    case Kind::ShortSend:
    case Kind::ReceiveError:
        break;
    }
    return QStringLiteral("error");
}

QJsonObject TraceHop::recordFields() const
{
    // These two fields go into the record of every kind, and for NoReply they are the whole
    // record.
    QJsonObject fields{{QStringLiteral("ttl"), ttl}, {QStringLiteral("attempt"), attempt}};
    switch (kind) {
    case Kind::EchoServiceReply:
    case Kind::Answer:
        ResultFields::addDuration(fields, QStringLiteral("rtt"), roundTripUs, roundTrip);
        if (fromDestination)
            fields.insert(QStringLiteral("bytes"), bytes);
        // Only the echo service reports a status; a raw answer is described by its ICMP type and
        // code, added below.
        if (kind == Kind::EchoServiceReply)
            ResultFields::addStatus(fields, int(status), EchoStatus::text(status));
        // Deliberate: a timed answer also needs the address, name and ICMP fields that follow,
        // which it shares with OtherType.
        [[fallthrough]];
    case Kind::OtherType:
        fields.insert(QStringLiteral("address"), ResultFields::ipv4(address));
        // An unknown name is written as JSON null, not as the "?" of the line and row, so a reader
        // can tell it from a real name.
        fields.insert(QStringLiteral("name"), name ? QJsonValue(*name) : QJsonValue(QJsonValue::Null));
        fields.insert(QStringLiteral("from_destination"), fromDestination);
        fields.insert(QStringLiteral("icmp_type"), type);
        fields.insert(QStringLiteral("icmp_code"), code);
        // The timed kinds arrive here too and already have their "rtt" from above; OtherType
        // skipped that step, so its "rtt" is dealt with here.
        if (kind == Kind::OtherType) {
            fields.insert(QStringLiteral("icmp_text"), icmpTypeName(type));
            ResultFields::addNoDuration(fields, QStringLiteral("rtt"));
        }
        break;
    case Kind::NotOurPacket:
    case Kind::Short:
        // For these kinds `address` is the sender of a datagram that answers nothing of this
        // trace, so no name, round trip or ICMP type is recorded.
        fields.insert(QStringLiteral("address"), ResultFields::ipv4(address));
        fields.insert(QStringLiteral("bytes"), bytes);
        fields.insert(QStringLiteral("reason"),
                      QString::fromLatin1(kind == Kind::Short ? "Received short packet" : "Not our packet."));
        break;
    case Kind::NoReply:
        break;
    case Kind::SendError:
    case Kind::ReceiveError:
        ResultFields::addError(fields, errorCode, errorText);
        break;
    case Kind::ShortSend:
        // The code is 0 because sendto reported no error, only a different length: 40 asked and 20
        // sent reads "sendto wrote 40 bytes, return = 20".
        ResultFields::addError(fields, 0,
                               QStringLiteral("sendto wrote %1 bytes, return = %2").arg(asked).arg(sent));
        break;
    }
    return fields;
}
