/*
 * Turns questions into wire bytes and reply bytes into plain Qt values, with ldns doing the
 * encoding and the parsing. A received message goes through checkHeader() first and then
 * parseReply(), which counts TSIG records before ldns parses the whole packet. The strings,
 * packets and wire buffers that ldns allocates are held by Owned pointers, so an early return
 * frees them too. No state is kept between calls; of the public methods, only takeFramed() changes
 * its argument, cutting whole messages off the caller's buffer.
 */
#include "support/DnsCodec.h"

#include <ldns/ldns.h>

#include <cstdlib>
#include <memory>

namespace {

// The pointer's static type picks the overload: ldns objects own further allocations and need
// their own free functions, while strings and wire buffers convert to void* and go to free().
struct Free {
    void operator()(void* p) const { std::free(p); }
    void operator()(ldns_pkt* p) const { ldns_pkt_free(p); }
    void operator()(ldns_rdf* p) const { ldns_rdf_deep_free(p); }
    void operator()(ldns_rr* p) const { ldns_rr_free(p); }
};
template <typename T> using Owned = std::unique_ptr<T, Free>;

// ldns prints a record with a line feed after it, and tabs between the fields.
QString takeText(char* printed)
{
    Owned<char> owner(printed);
    if (!printed)
        return {};
    // Only the ends are trimmed, so the tabs between the fields stay in the text.
    return QString::fromLatin1(printed).trimmed();
}

// A null list gives an empty result. All the fields are copied out, so the result may outlive the
// packet that owns the records.
QList<DnsRecord> records(const ldns_rr_list* list)
{
    QList<DnsRecord> out;
    for (size_t i = 0; list && i < ldns_rr_list_rr_count(list); ++i) {
        const ldns_rr* rr = ldns_rr_list_rr(list, i);
        DnsRecord record;
        record.type = int(ldns_rr_get_type(rr));
        record.text = takeText(ldns_rr2str(rr));
        record.owner = takeText(ldns_rdf2str(ldns_rr_owner(rr)));
        record.className = takeText(ldns_rr_class2str(ldns_rr_get_class(rr)));
        record.ttl = ldns_rr_ttl(rr);
        // One entry for each data field: an MX record gives two, such as "10" and
        // "mail.example.org.".
        for (size_t field = 0; field < ldns_rr_rd_count(rr); ++field)
            record.rdata.append(takeText(ldns_rdf2str(ldns_rr_rdf(rr, field))));
        out.append(record);
    }
    return out;
}

// Two bytes of id, two of flags and four record counts of two bytes each.
constexpr int kHeaderBytes = 12;
constexpr int kQueryOpcode = 0;

// Reads high byte first; the caller must know that pos + 1 lies inside `wire`. The quint8 casts
// prevent sign extension where char is signed. Bytes 0x12 0x35 give 0x1235, which is 4661.
quint16 readUint16(const QByteArray& wire, qsizetype pos)
{
    return quint16(quint8(wire[pos]) << 8 | quint8(wire[pos + 1]));
}

QString questionText(const ldns_rr* rr)
{
    return takeText(ldns_rdf2str(ldns_rr_owner(rr))) + u' ' +
           takeText(ldns_rr_class2str(ldns_rr_get_class(rr))) + u' ' +
           takeText(ldns_rr_type2str(ldns_rr_get_type(rr)));
}

} // namespace

DnsCodec::Built DnsCodec::buildQuery(quint16 id, const QString& name, int type, bool recursion)
{
    const QByteArray absolute = name.endsWith(u'.') ? name.toLatin1() : name.toLatin1() + '.';
    ldns_rdf* owner = nullptr;
    if (ldns_str2rdf_dname(&owner, absolute.constData()) != LDNS_STATUS_OK || !owner)
        return {{}, QStringLiteral("\"%1\" is not a domain name").arg(name)};
    // The packet takes the name over.
    Owned<ldns_pkt> packet(
        ldns_pkt_query_new(owner, ldns_rr_type(type), LDNS_RR_CLASS_IN, recursion ? LDNS_RD : 0));
    if (!packet)
        return {{}, QStringLiteral("out of memory")};
    // Set before encoding; the caller passes the same id to checkHeader() to recognise the reply.
    ldns_pkt_set_id(packet.get(), id);
    uint8_t* wire = nullptr;
    size_t size = 0;
    const ldns_status status = ldns_pkt2wire(&wire, packet.get(), &size);
    Owned<uint8_t> wireOwner(wire);
    if (status != LDNS_STATUS_OK)
        return {{}, QString::fromLatin1(ldns_get_errorstr_by_id(status))};
    // QByteArray makes its own copy here, so wireOwner can free the ldns buffer on return.
    return {QByteArray(reinterpret_cast<const char*>(wire), qsizetype(size)), {}};
}

DnsCodec::HeaderCheck DnsCodec::checkHeader(const QByteArray& wire, quint16 id)
{
    using Verdict = HeaderCheck::Verdict;
    if (wire.size() < kHeaderBytes)
        return {Verdict::Malformed, QStringLiteral("%1 bytes, shorter than a header").arg(wire.size())};
    const quint16 got = readUint16(wire, 0);
    const quint8 flags = quint8(wire[2]);
    // QR is the top bit of this byte and the opcode the four bits below it: 0x90 has QR set, and
    // 0x90 >> 3 is 0x12, which masks to opcode 2.
    const int opcode = (flags >> 3) & 0x0F;
    // The id is compared before QR, so a query with another id counts as NotOurs; NotReply is left
    // for messages that carry our id.
    if (got != id)
        return {Verdict::NotOurs, QStringLiteral("id %1").arg(got), got};
    if (!(flags & 0x80))
        return {Verdict::NotReply, QStringLiteral("QR clear"), got};
    if (opcode != kQueryOpcode)
        return {Verdict::NotOurs, QStringLiteral("opcode %1").arg(opcode), got};
    return {Verdict::Answer, {}, got};
}

int DnsCodec::tsigRecordCount(const QByteArray& wire, int atMost)
{
    if (wire.size() < kHeaderBytes)
        return 0;
    // The records are read one at a time by the library's own record reader,
    // which its packet parser uses too: a record's length field can disagree
    // with what its data holds, and only this walk sees the records where the
    // packet parser will see them. Each record read here is freed at once.
    const auto* bytes = reinterpret_cast<const uint8_t*>(wire.constData());
    const ldns_pkt_section sections[] = {LDNS_SECTION_QUESTION, LDNS_SECTION_ANSWER, LDNS_SECTION_AUTHORITY,
                                         LDNS_SECTION_ADDITIONAL};
    // One position runs through all four sections: ldns_wire2rr() moves it past each record it
    // reads, so the sections must be walked in wire order.
    size_t pos = kHeaderBytes;
    int count = 0;
    for (int section = 0; section < 4; ++section) {
        // The four counts stand at bytes 4, 6, 8 and 10 of the header.
        const int records = readUint16(wire, 4 + 2 * section);
        for (int i = 0; i < records && count < atMost; ++i) {
            ldns_rr* raw = nullptr;
            const ldns_status status =
                ldns_wire2rr(&raw, bytes, size_t(wire.size()), &pos, sections[section]);
            const Owned<ldns_rr> record(raw);
            // Without a readable record the start of the next one is unknown, so the walk ends
            // with the count so far. This also stops a short message whose header claims thousands
            // of records.
            if (status != LDNS_STATUS_OK || !record)
                return count;
            count += ldns_rr_get_type(record.get()) == LDNS_RR_TYPE_TSIG;
        }
    }
    return count;
}

DnsCodec::Parsed DnsCodec::parseReply(const QByteArray& wire)
{
    // Counting up to 2 is enough to tell one record from several.
    if (tsigRecordCount(wire, 2) > 1)
        return {std::nullopt, QStringLiteral("more than one TSIG record")};
    ldns_pkt* raw = nullptr;
    const ldns_status status =
        ldns_wire2pkt(&raw, reinterpret_cast<const uint8_t*>(wire.constData()), size_t(wire.size()));
    Owned<ldns_pkt> packet(raw);
    if (status != LDNS_STATUS_OK || !packet)
        return {std::nullopt, QString::fromLatin1(ldns_get_errorstr_by_id(status))};
    const ldns_pkt* p = packet.get();
    DnsReply reply;
    reply.id = ldns_pkt_id(p);
    reply.opcode = int(ldns_pkt_get_opcode(p));
    reply.rcode = int(ldns_pkt_get_rcode(p));
    reply.qr = ldns_pkt_qr(p);
    reply.aa = ldns_pkt_aa(p);
    reply.tc = ldns_pkt_tc(p);
    reply.rd = ldns_pkt_rd(p);
    reply.ra = ldns_pkt_ra(p);
    reply.ad = ldns_pkt_ad(p);
    reply.cd = ldns_pkt_cd(p);
    reply.questionCount = ldns_pkt_qdcount(p);
    reply.answerCount = ldns_pkt_ancount(p);
    reply.authorityCount = ldns_pkt_nscount(p);
    reply.additionalCount = ldns_pkt_arcount(p);
    const ldns_rr_list* questions = ldns_pkt_question(p);
    for (size_t i = 0; questions && i < ldns_rr_list_rr_count(questions); ++i)
        reply.questions.append(questionText(ldns_rr_list_rr(questions, i)));
    reply.answer = records(ldns_pkt_answer(p));
    reply.authority = records(ldns_pkt_authority(p));
    reply.additional = records(ldns_pkt_additional(p));
    return {std::move(reply), {}};
}

// The length goes high byte first and must fit in two bytes, so a message may have at most 65,535.
// A message of 300 bytes is preceded by 0x01 0x2C.
QByteArray DnsCodec::framed(const QByteArray& message)
{
    QByteArray out;
    out.append(char((message.size() >> 8) & 0xFF));
    out.append(char(message.size() & 0xFF));
    return out + message;
}

std::optional<QByteArray> DnsCodec::takeFramed(QByteArray& stream)
{
    if (stream.size() < 2)
        return std::nullopt;
    const int length = (quint8(stream[0]) << 8) | quint8(stream[1]);
    // The stream is left untouched until the message is whole, so the caller can append more and
    // ask again: with length 5 and only three bytes after it, 5 < 7 gives nullopt. A length of
    // zero gives an empty message, which is not nullopt.
    if (stream.size() < 2 + length)
        return std::nullopt;
    QByteArray message = stream.mid(2, length);
    stream.remove(0, 2 + length);
    return message;
}

QString DnsCodec::rcodeName(int rcode)
{
    const ldns_lookup_table* known = ldns_lookup_by_id(ldns_rcodes, rcode);
    return known ? QString::fromLatin1(known->name) : QString::number(rcode);
}

QString DnsCodec::typeName(int type)
{
    return takeText(ldns_rr_type2str(ldns_rr_type(type)));
}

QString DnsCodec::libraryVersion()
{
    return QString::fromLatin1(ldns_version());
}
