#pragma once

#include "support/DnsExchange.h"
#include "support/DnsReply.h"

#include <QString>

// The resolver's output lines, made from the exchange's results: plain text
// with CR LF line ends, records in zone-file presentation.
class DnsText {
public:
    struct Answered {
        const DnsReply& reply;
        int queryType;
        quint32 server;
        quint16 port;
        int roundTripMs;
        bool overStream;
    };

    // The question, the reply code when it is not NOERROR, and the records of
    // the three sections; `verbose` adds the server, header flags and counts.
    static QString reply(const Answered& answer, bool verbose);
    static QString failure(const DnsFailure& failure, const DnsRequest& request);
    // One line for all the datagrams an exchange dropped.
    static QString ignored(const DnsIgnored& datagrams);
    static QString truncated();
    static QString record(const DnsRecord& record);
    static QString transferEnded(qint64 recordCount);
    // "NXDOMAIN (no such name)"; the bare name for codes without words here.
    static QString rcodeText(int rcode);
    // "no such name"; the bare name for codes without words here.
    static QString rcodeWords(int rcode);
    static QString dotted(quint32 address);
};
