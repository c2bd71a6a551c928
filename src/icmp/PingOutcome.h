#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

struct EchoReply;
struct ReceiveTime;
struct ReceivedDatagram;

// What the Ping tab writes and counts for one request: its line in the results
// pane, its row of the list view, how it enters the statistics, and what it
// was, for its record.
struct PingOutcome {
    enum class Kind {
        Reply,   // an echo reply to this tab's request
        Message, // another ICMP message, or an echo service answer other than success
        Packet,  // a datagram that answers nothing of this tab's: not ours, or short
        Timeout,
        Error, // the request could not go out, or the read failed
    };

    Kind kind = Kind::Timeout;
    std::uint32_t address = 0; // the answering host, or the destination
    int bytes = 0;
    std::optional<int> ttl;
    std::int64_t roundTripUs = 0; // with roundTrip
    int icmpType = 0;
    int icmpCode = 0;
    std::optional<std::uint32_t> status; // EchoStatus of an echo service answer
    QString reason;                      // a packet's, as its row says
    int errorCode = 0;                   // a sockets error; 0 for a short send
    QString errorText;

    QString line;
    QStringList row; // six cells, "IP" first; empty when the request has no row
    bool received = false;
    std::optional<std::uint32_t> roundTrip; // a timed echo, added to the statistics
    bool otherType = false;                 // an answer of another ICMP type
    bool alsoToSummary = false;             // the line goes to the summary pane too
    // A datagram that answers nothing of the round's (somebody else's, short,
    // or about no request): shown, but the round waits on for its answer.
    bool passedOver = false;

    static constexpr const char* kTimeoutText = "Timeout: No data received from target host.";

    // A datagram read on the raw socket, for a tab whose requests to
    // `destination` carry `echoIdentifier`; `roundTripUs` is an echo reply's round trip in
    // microseconds, as the socket timed it.
    static PingOutcome fromDatagram(const ReceivedDatagram& datagram, std::uint16_t echoIdentifier,
                                    std::uint32_t destination, const ReceiveTime& received,
                                    std::int64_t roundTripUs);
    // The echo service's report; an unanswered one is a time-out.
    static PingOutcome fromEchoReply(const EchoReply& reply, std::uint32_t destination);
    static PingOutcome timeout(std::uint32_t destination);
    // A failed sendto of a request of `packetLength` + 16 bytes.
    static PingOutcome sendError(std::uint32_t destination, int packetLength, int error,
                                 const QString& errorText);
    static PingOutcome shortSend(std::uint32_t destination, qint64 asked, qint64 sent);
    static PingOutcome receiveError(int error, const QString& errorText);

    // The record of request `number` of its set (from 1): "reply", "message",
    // "packet", "timeout" or "error", and its fields.
    QString recordType() const;
    QJsonObject recordFields(int number) const;

    // IPv4 address (host byte order) in dotted form.
    static QString dotted(std::uint32_t address);
};
