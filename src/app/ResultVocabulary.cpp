/*
 * Holds the table of keys that result records may carry and checks records against it. problems()
 * looks up each key of a record with find(), settles null by the key's own flag, tests other
 * values with fits() and words a mismatch with formText(). The table is constant and nothing else
 * is stored, so the functions can be called in any order. A new key needs a row in the table; a
 * new form needs a case in both formText() and fits().
 */
#include "app/ResultVocabulary.h"

#include <QDateTime>
#include <QJsonArray>
#include <arpa/inet.h>
#include <cmath>

namespace {

using Form = ResultVocabulary::Form;
using Key = ResultVocabulary::Key;

// clang-format off
constexpr Key kKeys[] = {
    // Every record.
    {"tool", Form::Text, false, "the tool that wrote the record"},
    {"type", Form::Text, false, "the kind of record"},
    {"time", Form::DateTime, false, "when the record was written"},
    // The summary.
    {"schema", Form::Integer, false, "the version of this table the records keep to"},
    {"results", Form::Count, false, "result records written before the summary"},
    {"exit", Form::Text, false, "completed, error or stopped"},
    {"exit_status", Form::Integer, false, "the program's exit status"},
    {"exit_text", Form::Line, false, "why the command ended so"},
    // Who was asked what.
    {"host", Form::Text, false, "the host entry as typed"},
    {"address", Form::Address, false, "an IP address: the host's, a responder's, a reply's sender"},
    {"server", Form::Text, false, "the server asked, as typed or as referred to"},
    {"port", Form::Port, false, "the port asked or listened on"},
    {"query", Form::Text, false, "the question asked"},
    {"protocol", Form::Text, false, "tcp, udp, or the protocol's name"},
    {"proxy", Form::Text, false, "the proxy a question went through"},
    {"url", Form::Text, false, "the address of a page"},
    {"destination", Form::Address, false, "the address a route ends at"},
    // Errors and statuses.
    {"error_code", Form::Integer, false, "the sockets error or the tool's own number; 0 for none"},
    {"error_text", Form::Line, false, "the error as the results show it"},
    {"status_code", Form::Integer, false, "a protocol's status number (HTTP, echo, DNS reply code)"},
    {"status", Form::Text, false, "a DNS reply code's mnemonic (NXDOMAIN)"},
    {"status_text", Form::Text, false, "a status in words"},
    {"reason", Form::Text, false, "why a reply was set aside or an exchange ended"},
    {"file", Form::Text, false, "a file's path"},
    // Times.
    {"rtt_us", Form::Microseconds, true, "the round trip"},
    {"rtt_ms", Form::Milliseconds, true, "the round trip as the text shows it"},
    {"rtt_min_us", Form::Microseconds, true, "the shortest round trip"},
    {"rtt_min_ms", Form::Milliseconds, true, "the shortest round trip as shown"},
    {"rtt_avg_us", Form::Microseconds, true, "the mean round trip"},
    {"rtt_avg_ms", Form::Milliseconds, true, "the mean round trip as shown"},
    {"rtt_max_us", Form::Microseconds, true, "the longest round trip"},
    {"rtt_max_ms", Form::Milliseconds, true, "the longest round trip as shown"},
    {"offset_us", Form::Microseconds, false, "the server's clock less ours"},
    {"offset_ms", Form::Milliseconds, false, "the offset as the text shows it"},
    {"server_time", Form::DateTime, false, "the time the server told"},
    {"time_value", Form::Seconds, false, "the server's time in seconds since 1900"},
    {"seconds", Form::Seconds, false, "seconds that a measure covers"},
    {"build_date", Form::Date, false, "the day the program was built"},
    // Replies as they came.
    {"text", Form::Text, false, "the text as the results show it"},
    {"bytes", Form::Count, false, "bytes of a packet or a piece of a reply"},
    {"cut", Form::Flag, false, "a datagram longer than the bytes read of it"},
    {"chunks", Form::Count, false, "pieces of the reply read"},
    {"bytes_received", Form::Count, false, "bytes of the reply read"},
    {"bytes_sent", Form::Count, false, "bytes sent"},
    {"bytes_written", Form::Count, false, "bytes written to the file"},
    {"bytes_per_second", Form::Seconds, false, "bytes received per second"},
    {"sent_text", Form::Text, false, "what was sent to be echoed"},
    {"headers", Form::List, false, "a reply's headers as {name, value}"},
    {"redirect", Form::Text, false, "the address a redirect leads to"},
    {"redirects", Form::Count, false, "redirects followed"},
    {"servers", Form::Count, false, "servers asked"},
    // ICMP, ping, trace and scan.
    {"number", Form::Integer, false, "a request's sequence number; a protocol's number"},
    {"ttl", Form::Count, false, "a time to live (hops, or seconds for a DNS record)"},
    {"icmp_type", Form::Integer, false, "an ICMP message's type"},
    {"icmp_code", Form::Integer, false, "an ICMP message's code"},
    {"icmp_text", Form::Text, false, "an ICMP message in words"},
    {"sent", Form::Count, false, "requests sent"},
    {"received", Form::Count, false, "replies received"},
    {"lost", Form::Count, false, "requests that got no reply"},
    {"loss_percent", Form::Percent, false, "requests that got no reply, in percent"},
    {"attempt", Form::Count, false, "which try at a hop"},
    {"from_destination", Form::Flag, false, "the hop is the destination"},
    {"hops", Form::Count, false, "hops probed"},
    {"reached", Form::Flag, false, "the destination answered"},
    {"pinged", Form::Address, false, "the address pinged that the responder answered"},
    {"hosts_file", Form::Text, false, "what became of the responder in the hosts file"},
    {"responded", Form::Flag, false, "the entry answered"},
    {"scanned", Form::Count, false, "addresses scanned"},
    {"responders", Form::Count, false, "addresses that answered"},
    {"entries", Form::Count, false, "entries listed or verified"},
    // Names and the name service.
    {"name", Form::Text, true, "a name: a host's, a record owner's, a service's, a setting's; null when none was found"},
    {"aliases", Form::List, false, "other names"},
    {"addresses", Form::List, false, "IP addresses"},
    {"hosts", Form::Count, false, "hosts found"},
    {"errors", Form::Count, false, "error records"},
    {"responses", Form::Count, false, "replies"},
    {"records", Form::Count, false, "resource records"},
    {"question", Form::Text, false, "a reply's question (name. IN A)"},
    {"query_type", Form::Text, false, "the record type asked for"},
    {"id", Form::Integer, false, "a DNS message's id"},
    {"flags", Form::List, false, "the header flags set (qr, aa, ...)"},
    {"answer_count", Form::Count, false, "records in the answer section"},
    {"authority_count", Form::Count, false, "records in the authority section"},
    {"additional_count", Form::Count, false, "records in the additional section"},
    {"section", Form::Text, false, "answer, authority, additional or zone"},
    {"record_type", Form::Text, false, "a record's type (A, MX, ...)"},
    {"class", Form::Text, false, "a record's class (IN)"},
    {"data", Form::Text, false, "a record's data as text"},
    {"name_server", Form::Text, false, "an NS record's server"},
    {"preference", Form::Count, false, "an MX record's preference"},
    {"exchange", Form::Text, false, "an MX record's mail server"},
    {"primary_server", Form::Text, false, "an SOA record's primary server"},
    {"mailbox", Form::Text, false, "an SOA record's responsible mailbox"},
    {"serial", Form::Count, false, "an SOA record's serial"},
    {"refresh", Form::Seconds, false, "an SOA record's refresh interval"},
    {"retry", Form::Seconds, false, "an SOA record's retry interval"},
    {"expire", Form::Seconds, false, "an SOA record's expiry"},
    {"minimum", Form::Seconds, false, "an SOA record's minimum time to live"},
    {"ignored", Form::Count, false, "datagrams that were no reply"},
    {"not_for_query", Form::Count, false, "ignored: replies to another question"},
    {"not_a_reply", Form::Count, false, "ignored: our query sent back, marked as a query"},
    {"malformed", Form::Count, false, "ignored: not a DNS message"},
    {"other_sender", Form::Count, false, "ignored: from another address"},
    {"first_address", Form::Address, false, "where the first ignored datagram came from"},
    {"first_port", Form::Port, false, "the port the first ignored datagram came from"},
    {"first_detail", Form::Text, false, "why the first datagram was ignored"},
    // The IDENT server.
    {"event", Form::Text, false, "what happened: request or error"},
    {"peer_address", Form::Address, false, "the client's address"},
    {"peer_port", Form::Port, false, "the client's port"},
    {"well_formed", Form::Flag, false, "the request could be read"},
    {"request", Form::Text, false, "the request as received"},
    {"reply", Form::Text, false, "the reply sent"},
    {"server_port", Form::Port, false, "the port asked about on this side"},
    {"client_port", Form::Port, false, "the port asked about on the client's side"},
    {"answered", Form::Count, false, "requests answered"},
    {"refused", Form::Count, false, "connections refused"},
    // Time servers.
    {"clock_set", Form::Flag, false, "the clock was set"},
    {"stratum", Form::Count, false, "the server's stratum"},
    {"ntp_version", Form::Count, false, "the version of an SNTP reply"},
    {"reference_id", Form::Text, false, "a stratum 1 server's reference"},
    // The databases, the sockets layer and the informational tools.
    {"database", Form::Text, false, "services or protocols"},
    {"version", Form::Text, false, "a version as text"},
    {"high_version", Form::Text, false, "the highest version offered"},
    {"system_status", Form::Text, false, "the sockets layer's status"},
    {"description", Form::Text, false, "the sockets layer's description"},
    {"max_sockets", Form::Count, false, "sockets the system allows"},
    {"max_udp_datagram", Form::Count, false, "the largest UDP datagram, in bytes"},
    {"vendor_info", Form::Text, false, "the vendor's note"},
    {"family", Form::Text, false, "an address family"},
    {"socket_type", Form::Text, false, "a kind of socket"},
    {"protocol_number", Form::Integer, false, "the protocol number a socket is made with"},
    {"created", Form::Flag, false, "a socket of the kind could be made"},
    {"socket_types", Form::Count, false, "kinds of socket tried"},
    {"socket_types_created", Form::Count, false, "kinds of socket that could be made"},
    {"title", Form::Text, false, "a help topic's title"},
    {"lines", Form::List, false, "lines of text"},
    {"tools", Form::Count, false, "tools listed"},
    {"available", Form::Flag, false, "the figure could be read"},
    {"total_kb", Form::Count, false, "memory in KiB"},
    {"free_kb", Form::Count, false, "free disk space in KiB"},
    {"mount_point", Form::Text, false, "the file system measured"},
    {"file_versions", Form::Count, false, "file versions listed"},
    {"label", Form::Text, false, "a preference's label"},
    {"value", Form::Text, false, "a value as shown"},
    {"setting", Form::Any, false, "a setting as stored"},
    {"preferences", Form::Count, false, "preferences listed"},
    {"path", Form::Text, false, "the way echo requests go"},
};
// clang-format on

bool whole(const QJsonValue& value)
{
    // JSON has one number type, which Qt reports as double even for integers. A string such as "5"
    // or a bool stops here.
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // Infinity equals its own floor, so it has to be ruled out separately. 3.0 is whole and 3.5 is
    // not; -2 is whole too, so forms that exclude negative numbers test the sign themselves.
    return std::isfinite(number) && std::floor(number) == number;
}

// An address in its one canonical text (RFC 5952 for IPv6: lower case, the
// longest run of zeros shortened), so that scripts can compare addresses as
// strings.
bool isAddress(const QString& text)
{
    // Address text is plain ASCII, so a real address comes through this conversion unchanged. The
    // bytes are kept because they are both parsed and compared below.
    const QByteArray bytes = text.toLatin1();
    // Sixteen bytes hold an IPv6 address; an IPv4 address fills only the first four.
    unsigned char parsed[16];
    // The IPv6 length includes the terminating null and is also enough for the longest IPv4 text.
    char canonical[INET6_ADDRSTRLEN];
    // No text is valid in both families, so the first one that parses it settles the answer.
    for (const int family : {AF_INET, AF_INET6}) {
        // Parsing alone is not enough, so the address is printed again and compared with the
        // input. "::1" comes back as it was and passes, while "0:0:0:0:0:0:0:1" parses but is
        // printed as "::1" and fails. Upper-case hex digits fail in the same way.
        if (::inet_pton(family, bytes.constData(), parsed) == 1)
            return ::inet_ntop(family, parsed, canonical, sizeof canonical) && bytes == canonical;
    }
    // Host names and the empty string end here, as neither family parses them.
    return false;
}

} // namespace

// Each phrase is worded to follow "not " in the messages of problems(), as in "not a whole
// number". A phrase has to agree with the test that fits() makes for the same form.
QString ResultVocabulary::formText(Form form)
{
    // There is no default case, which lets a compiler warn when a form is added without its
    // phrase.
    switch (form) {
    case Form::Text:
        return QStringLiteral("a string");
    case Form::Line:
        // The doubled backslash makes the message show a backslash and an n rather than break the
        // line.
        return QStringLiteral("a string, line breaks as \\n");
    case Form::Flag:
        return QStringLiteral("true or false");
    case Form::Count:
        return QStringLiteral("a whole number, 0 or more");
    case Form::Integer:
        return QStringLiteral("a whole number");
    case Form::Microseconds:
        return QStringLiteral("whole microseconds");
    case Form::Milliseconds:
        return QStringLiteral("whole milliseconds");
    case Form::Seconds:
        return QStringLiteral("a number of seconds");
    case Form::Percent:
        return QStringLiteral("a number from 0 to 100");
    case Form::Port:
        return QStringLiteral("a port number, 0 to 65535");
    case Form::Address:
        return QStringLiteral("an IP address");
    case Form::DateTime:
        return QStringLiteral("ISO 8601 with its offset");
    case Form::Date:
        return QStringLiteral("an ISO 8601 day");
    case Form::List:
        return QStringLiteral("an array");
    case Form::Any:
        return QStringLiteral("any JSON value");
    }
    // Reached only by a value that is none of the named forms.
    return {};
}

std::span<const Key> ResultVocabulary::keys()
{
    // The table has static storage, so the span, and the pointers that find() returns into the
    // same table, stay valid for as long as the program runs.
    return kKeys;
}

const Key* ResultVocabulary::find(QStringView name)
{
    // A plain scan in table order. Names have to be unique, since a second row with the same name
    // would never be found.
    for (const Key& key : kKeys) {
        // The comparison is exact and minds letter case: "Port" does not find "port". Reading the
        // name as Latin-1 avoids building a QString for every row.
        if (name == QLatin1String(key.name))
            return &key;
    }
    // Callers have to test for null before they use the key.
    return nullptr;
}

// Tells whether a value has the JSON type and range of a form. It knows nothing of nullable keys:
// a JSON null fails every form but Any, so problems() deals with null before it calls this.
bool ResultVocabulary::fits(Form form, const QJsonValue& value)
{
    switch (form) {
    case Form::Text:
        // No content is ruled out: an empty string fits, and so does one with a CR.
        return value.isString();
    case Form::Line:
        // "a\nb" fits and "a\r\nb" does not. ResultFields::addError() converts its text to meet
        // this before it stores "error_text".
        return value.isString() && !value.toString().contains(u'\r');
    case Form::Flag:
        // Only a JSON true or false fits; the number 1 and the string "true" do not.
        return value.isBool();
    case Form::Count:
        // 0 fits, while -1 and 2.5 do not. There is no upper limit.
        return whole(value) && value.toDouble() >= 0;
    case Form::Integer:
    case Form::Microseconds:
    case Form::Milliseconds:
        // Negative numbers are allowed, which a clock offset needs when the server is behind:
        // -1500 fits "offset_us".
        return whole(value);
    case Form::Seconds:
        // Fractions and negative numbers fit, as there is no test for a whole number. The table
        // also uses this form for the rate "bytes_per_second".
        return value.isDouble();
    case Form::Percent:
        // Both ends belong to the range and fractions are allowed: 0, 33.3 and 100 fit, 100.5 does
        // not.
        return value.isDouble() && value.toDouble() >= 0 && value.toDouble() <= 100;
    case Form::Port:
        // 0 and 65535 both fit; 65536 and 80.5 do not. A port written as a string fails as well.
        return whole(value) && value.toDouble() >= 0 && value.toDouble() <= 65535;
    case Form::Address:
        // The text has to be in canonical form, not merely readable as an address.
        return value.isString() && isAddress(value.toString());
    case Form::DateTime: {
        // A time without its offset would be read as local wherever it is read.
        const QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        // A time that ends in "Z" is read as UTC and one that ends in "+02:00" as an offset from
        // UTC, so both fit. Without either ending Qt gives it local time, and it is refused. A
        // value that is not a string yields empty text, which parses to an invalid time.
        return value.isString() && time.isValid() && time.timeSpec() != Qt::LocalTime;
    }
    case Form::Date:
        // The length test holds the value to the ten characters of YYYY-MM-DD, with no time of day
        // after it. The validity test then refuses days that do not exist, such as 30 February.
        return value.isString() && value.toString().size() == 10 &&
               QDate::fromString(value.toString(), Qt::ISODate).isValid();
    case Form::List:
        // The elements are not looked at, so an empty array fits and so does one of mixed types.
        return value.isArray();
    case Form::Any:
        // Even null fits here, yet problems() still reports a null "setting", because that key is
        // not marked nullable.
        return true;
    }
    // A value outside the named forms fits nothing, so problems() would report the key rather than
    // let it pass.
    return false;
}

QStringList ResultVocabulary::problems(const QJsonObject& record)
{
    // Gathers one message for each key at fault instead of stopping at the first, so that one call
    // shows all that is wrong with a record.
    QStringList found;
    // Only keys that are present are examined; a key that a record lacks is not reported.
    // QJsonObject keeps its keys sorted, so the messages come in key order and not in table order.
    for (auto it = record.begin(); it != record.end(); ++it) {
        const Key* key = find(it.key());
        // The unknown key has to be handled first, as the next condition reads through the
        // pointer. A null "rtt_us", as ResultFields::addNoDuration() writes it, passes because its
        // row is nullable. A null "port" gives "port: not null", and 70000 gives "port: not a port
        // number, 0 to 65535".
        if (!key)
            found << it.key() + QStringLiteral(": not a known key");
        else if (it.value().isNull() ? !key->nullable : !fits(key->form, it.value()))
            found << it.key() + QStringLiteral(": not ") +
                         (it.value().isNull() ? QStringLiteral("null") : formText(key->form));
    }
    // An empty list means that every key is known and each value has its form; an empty record
    // gives one too.
    return found;
}
