#pragma once

#include "support/DnsExchange.h"
#include "support/DnsReply.h"
#include "support/HostEntry.h"

#include <QJsonObject>
#include <QString>

// The Name Server Lookup tab's results as records: the same host entries,
// replies and records that its text is made from.
class LookupResultFields {
public:
    // "query" (the text looked up), "name", "aliases", "addresses".
    static QJsonObject host(const QString& query, const HostEntry& entry);
    // A reply: the name asked and the reply's question ("name. IN A"), the
    // server, the header and the round trip.
    static QJsonObject response(const DnsReply& reply, const DnsRequest& request, qint64 roundTripUs,
                                bool overStream);
    // One resource record of `section` ("answer", "authority", "additional",
    // or "zone" for a listing), with the fields of A, NS, MX and SOA records.
    static QJsonObject record(const QString& section, const DnsRecord& record);
    // A query or listing that ended without an answer; `text` is its line.
    static QJsonObject failure(const DnsFailure& failure, const DnsRequest& request, const QString& text);
    // The datagrams dropped while waiting for the reply: "ignored" (all of
    // them), "not_for_query", "not_a_reply", "malformed", "other_sender", where the first
    // came from ("first_address", "first_port", "first_detail") and `text`.
    static QJsonObject ignored(const DnsIgnored& datagrams, const QString& text);
    // An error that only has its text (and a number, 0 when none is behind it).
    static QJsonObject error(const QString& query, int code, const QString& text);
};
