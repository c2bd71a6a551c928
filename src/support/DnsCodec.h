#pragma once

#include "support/DnsReply.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Name-service messages as bytes, built and parsed by ldns: no sockets and no
// clocks here. Every failure comes back as its text.
class DnsCodec {
public:
    struct Built {
        QByteArray wire;
        QString error; // why no query could be built; empty on success
    };
    struct Parsed {
        std::optional<DnsReply> reply;
        QString error; // why the bytes are no message; empty on success
    };

    // A query of class IN for `name` (absolute or not: it is asked as given,
    // ending in the root) and record type `type`, with RD when `recursion`.
    static Built buildQuery(quint16 id, const QString& name, int type, bool recursion);
    // A message with more than one TSIG record is refused before ldns sees it:
    // ldns keeps only the first and loses the memory of the others.
    static Parsed parseReply(const QByteArray& wire);

    // What the fixed header of `wire` says of it as the reply to our query
    // `id`: read before any parsing, so that ldns is only ever given the answer.
    struct HeaderCheck {
        enum class Verdict {
            Answer,    // id, QR and opcode are those of the reply to the query
            Malformed, // shorter than a header
            NotOurs,   // another id or another opcode
            NotReply,  // our id, but QR clear: a query, perhaps ours looped back
        };
        Verdict verdict = Verdict::Answer;
        QString detail; // what was wrong: "id 4661", "QR clear", "opcode 2"
        quint16 id = 0; // the message's id, when it has a header
    };
    static HeaderCheck checkHeader(const QByteArray& wire, quint16 id);
    // How many TSIG records the sections hold, as far as they can be walked;
    // the count stops at `atMost`.
    static int tsigRecordCount(const QByteArray& wire, int atMost);

    // Over a stream each message goes behind its length as two bytes.
    static QByteArray framed(const QByteArray& message);
    // Takes the first whole message off the front of `stream`; nullopt while
    // it has not all arrived.
    static std::optional<QByteArray> takeFramed(QByteArray& stream);

    // "NXDOMAIN", "REFUSED", ... for a reply code; its number when ldns has no name.
    static QString rcodeName(int rcode);
    // "A", "MX", ... for a record type code.
    static QString typeName(int type);
    // The version of ldns, for the version line.
    static QString libraryVersion();
};
