#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

struct EchoReply;
struct ReceiveTime;
struct ReceivedDatagram;

// What the Ping tab writes and counts for one request: its line in the results
// pane, its row of the list view and how it enters the statistics.
struct PingOutcome {
    QString line;
    QStringList row; // six cells, "IP" first; empty when the request has no row
    bool received = false;
    std::optional<std::uint32_t> roundTrip; // a timed echo, added to the statistics
    bool otherType = false;                 // an answer of another ICMP type
    bool alsoToSummary = false;             // the line goes to the summary pane too

    static constexpr const char* kTimeoutText = "Timeout: No data received from target host.";

    // A datagram read on the raw socket, for a tab whose requests carry
    // `echoIdentifier`.
    static PingOutcome fromDatagram(const ReceivedDatagram& datagram, std::uint16_t echoIdentifier,
                                    const ReceiveTime& received);
    // The echo service's report; an unanswered one is a time-out.
    static PingOutcome fromEchoReply(const EchoReply& reply, std::uint32_t destination);
    static PingOutcome timeout(std::uint32_t destination);
    // A failed sendto of a request of `packetLength` + 16 bytes.
    static PingOutcome sendError(std::uint32_t destination, int packetLength, const QString& errorText);
    static PingOutcome shortSend(std::uint32_t destination, qint64 asked, qint64 sent);
    static PingOutcome receiveError(const QString& errorText);

    // IPv4 address (host byte order) in dotted form.
    static QString dotted(std::uint32_t address);
};
