#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// What one probe of a trace gave: an answer, its absence or a local failure,
// with what its line and list row show. The page writes both; the hints after
// the statistics read the hops back.
struct TraceHop {
    enum class Kind {
        EchoServiceReply, // an answer through the echo service, with its status
        Answer,           // raw socket: an echo reply or time exceeded for this trace
        NotOurPacket,     // raw socket: an answer to another program's request
        OtherType,        // raw socket: another ICMP type (unreachable, ...)
        Short,            // raw socket: too short for an ICMP header
        NoReply,
        SendError,
        ShortSend,
        ReceiveError, // a line, no row
    };

    Kind kind = Kind::NoReply;
    int ttl = 0;    // of the probe; the row goes to index ttl - 1
    int number = 0; // what the line starts with: the TTL, or the reply count + 1
    int attempt = 1;
    std::uint32_t address = 0;   // the answering host (IPv4, host byte order)
    std::optional<QString> name; // its name; none is shown as "?"
    bool fromDestination = false;
    std::uint32_t roundTrip = 0;  // ms
    std::int64_t roundTripUs = 0; // the same in microseconds
    int type = 0;
    int code = 0;
    int bytes = 0;            // data bytes of a reply, or the datagram's size
    std::uint32_t status = 0; // EchoStatus of an echo service reply
    int errorCode = 0;        // a sockets error; 0 for a short send
    QString errorText;        // a sockets error's text
    qint64 asked = 0;         // short send: the message length
    qint64 sent = 0;          //             and what sendto returned

    // An address that answered this probe, so that the path through it works.
    bool isAnswer() const;
    // The line for the results pane.
    QString line() const;
    // The six cells of the list row ("Hop" first); empty when there is none.
    QStringList row() const;
    // The probe's record: "hop" for an answer, "packet" for a datagram that
    // answers nothing of this trace, "timeout" or "error"; and its fields.
    QString recordType() const;
    QJsonObject recordFields() const;
};
