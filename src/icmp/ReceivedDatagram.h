#pragma once

#include "icmp/ReceiveTime.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>

// One datagram read from a raw ICMP socket, taken apart. The stack may hand
// over the IP header with it or the bare ICMP message.
struct ReceivedDatagram {
    enum class Kind {
        Short,     // too short for an ICMP header
        EchoReply, // type 0
        OtherType, // any other ICMP type
    };

    // Identifier and sequence of the request quoted by an error message
    // (for example time exceeded), when the datagram holds that much, and the
    // destination from the quoted IP header, when the quote has one.
    struct QuotedEcho {
        std::uint16_t identifier = 0;
        std::uint16_t sequence = 0;
        std::optional<std::uint32_t> destination; // IPv4, host byte order
    };

    int size = 0;         // S, bytes received
    int headerLength = 0; // H, 0 when there is no IP header
    std::optional<int> ttl;
    Kind kind = Kind::Short;
    int type = 0;
    int code = 0;
    std::uint16_t identifier = 0; // host byte order, as the request was written
    std::uint16_t sequence = 0;
    std::uint32_t sendTime = 0; // the clock value an echo reply carries back
    std::optional<QuotedEcho> quoted;
    std::uint32_t sender = 0; // IPv4, host byte order

    static ReceivedDatagram parse(QByteArrayView bytes, std::uint32_t sender);
    // An error that an ICMP datagram socket queues for a request: `type` and
    // `code` from `offender`, about the request whose ICMP message starts
    // `request` and that went to `destination`.
    static ReceivedDatagram fromQueuedError(int type, int code, std::uint32_t offender,
                                            QByteArrayView request, std::uint32_t destination);
    // Error messages (unreachable, time exceeded, ...) quote the IP header and
    // the first 8 bytes of the request they are about.
    static bool quotesRequest(int type);
    bool isError() const { return quotesRequest(type); }

    // S - H - 8: the data bytes after the ICMP header.
    int dataBytes() const { return size - headerLength - 8; }
    // The TTL as a reply line shows it: the number, or "*" without an IP header.
    QString ttlText() const;
    // Round-trip time of an echo reply, up to its arrival.
    std::uint32_t roundTrip(const ReceiveTime& received) const { return received.since(sendTime); }
};
