/*
 * Turns the outcomes of host lookups and DNS queries into JSON objects, with one static builder
 * per kind of result and no state kept between calls. The file-local helpers insert keys into an
 * object the builder owns, so a later insert replaces an equal key. Names taken from requests and
 * records get a closing dot in response() and record(), while host() and error() pass their text
 * on as given. A failure is an error() object that then gains its reason, the server and, for a
 * refused transfer, the reply code.
 */
#include "lookup/LookupResultFields.h"

#include "app/ResultFields.h"
#include "support/DnsCodec.h"
#include "support/DnsText.h"
#include "support/SocketsError.h"

#include <QJsonArray>

namespace {

// The switch has no default, so a compiler can warn about a kind added without a name here. A
// value outside the cases gives a null string, which ends up as an empty "reason".
QString reasonName(DnsFailure::Kind kind)
{
    switch (kind) {
    case DnsFailure::Kind::TimedOut:
        return QStringLiteral("timed_out");
    case DnsFailure::Kind::Network:
        return QStringLiteral("network");
    case DnsFailure::Kind::ConnectionClosed:
        return QStringLiteral("connection_closed");
    case DnsFailure::Kind::Malformed:
        return QStringLiteral("malformed");
    case DnsFailure::Kind::TransferRefused:
        return QStringLiteral("transfer_refused");
    case DnsFailure::Kind::ListingFull:
        return QStringLiteral("listing_full");
    }
    return {};
}

QJsonArray flags(const DnsReply& reply)
{
    QJsonArray set;
    // Set bits keep the order of this table, so a reply with qr, rd and ra gives ["qr","rd","ra"].
    // With no bit set the array is empty, and the key is still present.
    const std::pair<bool, const char*> all[] = {{reply.qr, "qr"}, {reply.aa, "aa"}, {reply.tc, "tc"},
                                                {reply.rd, "rd"}, {reply.ra, "ra"}, {reply.ad, "ad"},
                                                {reply.cd, "cd"}};
    for (const auto& [on, name] : all) {
        if (on)
            set.append(QLatin1String(name));
    }
    return set;
}

// A reply code as a number, its mnemonic ("NXDOMAIN") and its words.
void addReplyCode(QJsonObject& fields, int rcode)
{
    ResultFields::addStatus(fields, rcode, DnsText::rcodeWords(rcode));
    fields.insert(QStringLiteral("status"), DnsCodec::rcodeName(rcode));
}

// Names as the records of a reply hold them, with the root's dot, so that the
// name asked compares equal to the names answered.
QString fullyQualified(const QString& name)
{
    // An empty name stays empty, since adding a dot would turn it into the root. "example.com"
    // becomes "example.com.", and a name that already has the dot is unchanged, so a second pass
    // does no harm.
    return name.isEmpty() || name.endsWith(u'.') ? name : name + u'.';
}

void addServer(QJsonObject& fields, const DnsRequest& request)
{
    fields.insert(QStringLiteral("server"), ResultFields::ipv4(request.server));
    fields.insert(QStringLiteral("port"), request.port);
}

// The data fields of the record types a script most often reads.
void addDataFields(QJsonObject& fields, const DnsRecord& record)
{
    const QStringList& data = record.rdata;
    // value() gives an empty string past the end of the list and toLongLong() gives 0 for text
    // that is no number, so an odd field shows as 0. 64 bits hold a full unsigned 32-bit serial
    // such as 4294967295.
    const auto number = [&](int field) { return data.value(field).toLongLong(); };
    // Each branch checks the field count before it indexes the list. A record with another count
    // gets none of these keys but still carries its joined "data" from record().
    if (record.type == DnsType::A && data.size() == 1) {
        fields.insert(QStringLiteral("address"), data[0]);
    } else if (record.type == DnsType::NS && data.size() == 1) {
        fields.insert(QStringLiteral("name_server"), fullyQualified(data[0]));
    } else if (record.type == DnsType::MX && data.size() == 2) {
        fields.insert(QStringLiteral("preference"), number(0));
        fields.insert(QStringLiteral("exchange"), fullyQualified(data[1]));
    } else if (record.type == DnsType::SOA && data.size() == 7) {
        fields.insert(QStringLiteral("primary_server"), fullyQualified(data[0]));
        fields.insert(QStringLiteral("mailbox"), fullyQualified(data[1]));
        // The names line up with fields 2 to 6 of the record data: "serial" is read from data[2]
        // and "minimum" from data[6]. Keep their order when changing the list.
        const char* const periods[] = {"serial", "refresh", "retry", "expire", "minimum"};
        for (int i = 0; i < 5; ++i)
            fields.insert(QLatin1String(periods[i]), number(2 + i));
    }
}

} // namespace

QJsonObject LookupResultFields::host(const QString& query, const HostEntry& entry)
{
    QJsonArray addresses;
    // The order of the entry's addresses is kept, and an entry without addresses gives an empty
    // array, not a missing key.
    for (const quint32 address : entry.addresses)
        addresses.append(ResultFields::ipv4(address));
    return {{QStringLiteral("query"), query},
            {QStringLiteral("name"), entry.officialName},
            {QStringLiteral("aliases"), QJsonArray::fromStringList(entry.aliases)},
            {QStringLiteral("addresses"), addresses}};
}

QJsonObject LookupResultFields::response(const DnsReply& reply, const DnsRequest& request, qint64 roundTripUs,
                                         bool overStream)
{
    // The name and type come from the request, the question and counts from the reply, so a reader
    // can compare what was asked with what came back. value(0) copes with a reply that holds no
    // question.
    QJsonObject fields{
        {QStringLiteral("name"), fullyQualified(request.name)},
        {QStringLiteral("question"), reply.questions.value(0)},
        {QStringLiteral("query_type"), DnsCodec::typeName(request.type)},
        {QStringLiteral("protocol"), overStream ? QStringLiteral("tcp") : QStringLiteral("udp")},
        {QStringLiteral("id"), reply.id},
        {QStringLiteral("flags"), flags(reply)},
        {QStringLiteral("answer_count"), reply.answerCount},
        {QStringLiteral("authority_count"), reply.authorityCount},
        {QStringLiteral("additional_count"), reply.additionalCount}};
    addServer(fields, request);
    addReplyCode(fields, reply.rcode);
    ResultFields::addDuration(fields, QStringLiteral("rtt"), roundTripUs);
    return fields;
}

QJsonObject LookupResultFields::record(const QString& section, const DnsRecord& record)
{
    // "data" joins the fields as the record holds them, without fullyQualified(), so a name in it
    // may lack the dot that "exchange" or "name_server" has.
    QJsonObject fields{{QStringLiteral("section"), section},
                       {QStringLiteral("name"), fullyQualified(record.owner)},
                       {QStringLiteral("record_type"), DnsCodec::typeName(record.type)},
                       {QStringLiteral("class"), record.className},
                       {QStringLiteral("ttl"), qint64(record.ttl)},
                       {QStringLiteral("data"), record.rdata.join(u' ')},
                       {QStringLiteral("text"), record.text}};
    addDataFields(fields, record);
    return fields;
}

QJsonObject LookupResultFields::failure(const DnsFailure& failure, const DnsRequest& request,
                                        const QString& text)
{
    // A timeout is reported as WSAETIMEDOUT whatever socketsError holds; the other kinds pass
    // their own number on.
    const int code = failure.kind == DnsFailure::Kind::TimedOut ? WSAETIMEDOUT : failure.socketsError;
    // error() stores the name under "query" exactly as requested, without the closing dot that
    // response() adds to its "name".
    QJsonObject fields = error(request.name, code, text);
    fields.insert(QStringLiteral("reason"), reasonName(failure.kind));
    addServer(fields, request);
    if (failure.kind == DnsFailure::Kind::TransferRefused)
        addReplyCode(fields, failure.rcode);
    return fields;
}

QJsonObject LookupResultFields::ignored(const DnsIgnored& datagrams, const QString& text)
{
    using Why = DnsIgnored::Why;
    return {{QStringLiteral("ignored"), datagrams.total()},
            {QStringLiteral("not_for_query"), datagrams.count(Why::NotOurs)},
            {QStringLiteral("not_a_reply"), datagrams.count(Why::NotReply)},
            {QStringLiteral("malformed"), datagrams.count(Why::Malformed)},
            {QStringLiteral("other_sender"), datagrams.count(Why::OtherSender)},
            {QStringLiteral("first_address"), ResultFields::ipv4(datagrams.from)},
            {QStringLiteral("first_port"), datagrams.port},
            {QStringLiteral("first_detail"), datagrams.detail},
            {QStringLiteral("text"), text}};
}

QJsonObject LookupResultFields::error(const QString& query, int code, const QString& text)
{
    // failure() builds on this object, so a key added here also appears in its records.
    QJsonObject fields{{QStringLiteral("query"), query}};
    ResultFields::addError(fields, code, text);
    return fields;
}
