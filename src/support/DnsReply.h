#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Record type codes that the advanced queries ask for.
namespace DnsType {
inline constexpr int A = 1;
inline constexpr int NS = 2;
inline constexpr int SOA = 6;
inline constexpr int HINFO = 13;
inline constexpr int MX = 15;
inline constexpr int AXFR = 252;
inline constexpr int ANY = 255;
} // namespace DnsType

// Reply codes of the header that the output names.
namespace DnsRcode {
inline constexpr int NoError = 0;
inline constexpr int ServFail = 2;
inline constexpr int NxDomain = 3;
inline constexpr int Refused = 5;
} // namespace DnsRcode

// One resource record of a reply: its type and its zone-file presentation,
// and the same fields one by one (each in its presentation form).
struct DnsRecord {
    int type = 0;
    QString text;
    QString owner;     // "www.example.org."
    QString className; // "IN"
    quint32 ttl = 0;   // seconds
    QStringList rdata; // the data fields, as `text` ends with them
    bool operator==(const DnsRecord&) const = default;
};

// A parsed name-service reply: the header's fields, the question as text and
// the records of the three sections.
struct DnsReply {
    quint16 id = 0;
    int opcode = 0;
    int rcode = 0;
    bool qr = false, aa = false, tc = false, rd = false, ra = false, ad = false, cd = false;
    int questionCount = 0, answerCount = 0, authorityCount = 0, additionalCount = 0;
    QList<QString> questions; // "name. IN A"
    QList<DnsRecord> answer;
    QList<DnsRecord> authority;
    QList<DnsRecord> additional;
};
