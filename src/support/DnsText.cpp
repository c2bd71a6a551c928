/*
 * Words the outcome of a name-service exchange as text with CRLF line ends: replies, failures,
 * dropped datagrams and zone listings. reply() puts a whole reply together from flags(),
 * appendSection() and record(), while a zone listing is built from separate record() calls closed
 * by transferEnded(). Reply codes go through rcodeText(), which joins the name from DnsCodec with
 * the words from rcodeWords(). Each function works from its arguments alone and returns its text,
 * so calls need no order.
 */
#include "support/DnsText.h"

#include "support/DnsCodec.h"

#include <QStringList>

namespace {

const QString kEnd = QStringLiteral("\r\n");

void appendSection(QString& out, const char* title, const QList<DnsRecord>& records)
{
    // An empty section leaves out its title as well.
    if (records.isEmpty())
        return;
    out += QLatin1String(title) + kEnd;
    for (const DnsRecord& record : records)
        out += DnsText::record(record);
}

QString flags(const DnsReply& reply)
{
    // The names follow the order of the table below, so a usual recursive answer reads "qr rd ra".
    // With no bit set the word "none" keeps the header line from ending in nothing.
    QStringList set;
    const std::pair<bool, const char*> all[] = {{reply.qr, "qr"}, {reply.aa, "aa"}, {reply.tc, "tc"},
                                                {reply.rd, "rd"}, {reply.ra, "ra"}, {reply.ad, "ad"},
                                                {reply.cd, "cd"}};
    for (const auto& [on, name] : all) {
        if (on)
            set << QLatin1String(name);
    }
    return set.isEmpty() ? QStringLiteral("none") : set.join(u' ');
}

// Servers that decline ANY (RFC 8482) answer it with one HINFO record whose
// CPU field is "RFC8482".
bool declinesAny(const DnsText::Answered& answer)
{
    // The size test must come before first(), which needs a list that is not empty. The query type
    // is tested because a HINFO record is an ordinary answer to other questions. The quotes in the
    // pattern make it match a whole quoted string, not a part of a longer one.
    return answer.queryType == DnsType::ANY && answer.reply.answer.size() == 1 &&
           answer.reply.answer.first().type == DnsType::HINFO &&
           answer.reply.answer.first().text.contains(QLatin1String("\"RFC8482\""));
}

} // namespace

QString DnsText::reply(const Answered& answer, bool verbose)
{
    const DnsReply& reply = answer.reply;
    QString out;
    if (verbose) {
        out += QStringLiteral("Server: %1 port %2 over %3, %4 ms")
                   .arg(dotted(answer.server))
                   .arg(answer.port)
                   .arg(answer.overStream ? QLatin1String("TCP") : QLatin1String("UDP"))
                   .arg(answer.roundTripMs) +
               kEnd;
        out += QStringLiteral("Header: id %1, %2, flags %3")
                   .arg(reply.id)
                   .arg(DnsCodec::rcodeName(reply.rcode), flags(reply)) +
               kEnd;
        out += QStringLiteral("Counts: question %1, answer %2, authority %3, additional %4")
                   .arg(reply.questionCount)
                   .arg(reply.answerCount)
                   .arg(reply.authorityCount)
                   .arg(reply.additionalCount) +
               kEnd;
    }
    for (const QString& question : reply.questions)
        out += QStringLiteral("Question: ") + question + kEnd;
    // An error code takes the place of the "no records" line, which would mislead when the name
    // does not exist or the server refused. The sections below are printed for either outcome, so
    // an NXDOMAIN reply still shows its authority records.
    if (reply.rcode != DnsRcode::NoError)
        out += QStringLiteral("Reply: ") + rcodeText(reply.rcode) + kEnd;
    else if (reply.answer.isEmpty())
        out += QStringLiteral("Answer: no records of that type") + kEnd;
    appendSection(out, "Answer:", reply.answer);
    if (declinesAny(answer))
        out +=
            QStringLiteral("Note: the server declines ANY queries (RFC 8482); ask for one type at a time.") +
            kEnd;
    appendSection(out, "Authority:", reply.authority);
    appendSection(out, "Additional:", reply.additional);
    // The extra line end leaves a blank line after the reply.
    return out + kEnd;
}

QString DnsText::failure(const DnsFailure& failure, const DnsRequest& request)
{
    const QString server = dotted(request.server);
    switch (failure.kind) {
    case DnsFailure::Kind::TimedOut: {
        // Two tries of 5000 ms read "after 2 tries of 5 seconds each", and one try of 1000 ms
        // reads "after 1 try of 1 second".
        const int seconds = request.timeoutMs / 1000;
        return QStringLiteral("Timed out: no reply from %1 after %2 %3 of %4 second%5%6.")
                   .arg(server)
                   .arg(request.tries)
                   .arg(request.tries == 1 ? QLatin1String("try") : QLatin1String("tries"))
                   .arg(seconds)
                   .arg(seconds == 1 ? QString() : QStringLiteral("s"))
                   .arg(request.tries == 1 ? QString() : QStringLiteral(" each")) +
               kEnd;
    }
    case DnsFailure::Kind::Network:
        // arg() with several strings fills all the places in one pass, so a "%1" inside the detail
        // is left as it stands; chained calls would replace it.
        return QStringLiteral("Cannot talk to %1: %2").arg(server, failure.detail) + kEnd;
    case DnsFailure::Kind::ConnectionClosed:
        return QStringLiteral("%1 closed the connection before its reply was complete.").arg(server) + kEnd;
    case DnsFailure::Kind::Malformed:
        return QStringLiteral("Bad reply from %1: %2").arg(server, failure.detail) + kEnd;
    case DnsFailure::Kind::TransferRefused:
        return QStringLiteral("Zone transfer of %1 refused by %2: %3")
                   .arg(request.name, server, rcodeText(failure.rcode)) +
               kEnd;
    case DnsFailure::Kind::ListingFull:
        return QStringLiteral("Listing of %1 stopped: the results keep at most %2 of records.")
                   .arg(request.name, failure.detail) +
               kEnd;
    }
    // The switch covers all six kinds and has no default, so a compiler can warn when a new kind
    // is not handled here.
    return {};
}

// Call this only when total() is above zero, since the sentence names a first sender in any case.
// With two datagrams NotOurs and one OtherSender it begins "3 replies ignored: 2 not for this
// query, 1 not from the name server".
QString DnsText::ignored(const DnsIgnored& datagrams)
{
    using Why = DnsIgnored::Why;
    // The order here is the order in the sentence and does not depend on the enum's; reasons with
    // a count of zero are left out.
    const std::pair<Why, const char*> reasons[] = {
        {Why::NotOurs, "not for this query"},
        // Our own id with QR clear: a query, most likely ours sent back.
        {Why::NotReply, "marked as a query"},
        {Why::Malformed, "malformed"},
        {Why::OtherSender, "not from the name server"},
    };
    QStringList parts;
    for (const auto& [why, words] : reasons) {
        if (datagrams.count(why) > 0)
            parts << QStringLiteral("%1 %2").arg(datagrams.count(why)).arg(QLatin1String(words));
    }
    const qint64 total = datagrams.total();
    QString first =
        QStringLiteral("the first from %1 port %2").arg(dotted(datagrams.from)).arg(datagrams.port);
    // DnsExchange gives no detail for a datagram from another sender, as it drops that one before
    // reading its header.
    if (!datagrams.detail.isEmpty())
        first += QStringLiteral(" (%1)").arg(datagrams.detail);
    return QStringLiteral("%1 %2 ignored: %3; %4.")
               .arg(total)
               .arg(total == 1 ? QLatin1String("reply") : QLatin1String("replies"))
               .arg(parts.join(QStringLiteral(", ")), first) +
           kEnd;
}

QString DnsText::truncated()
{
    return QStringLiteral("The reply was truncated; asking again over TCP.") + kEnd;
}

QString DnsText::record(const DnsRecord& record)
{
    // DnsCodec has trimmed the line feed that ldns prints, so this is the record's only line end.
    return record.text + kEnd;
}

QString DnsText::transferEnded(qint64 recordCount)
{
    return kEnd + QStringLiteral("%1 records listed.").arg(recordCount) + kEnd;
}

QString DnsText::rcodeText(int rcode)
{
    const QString name = DnsCodec::rcodeName(rcode);
    const QString words = rcodeWords(rcode);
    // Code 3 gives "NXDOMAIN (no such name)". For a code that rcodeWords() has no words for, both
    // strings are the name from DnsCodec, and the comparison keeps it from appearing twice.
    return words != name ? name + QStringLiteral(" (") + words + u')' : name;
}

QString DnsText::rcodeWords(int rcode)
{
    const char* words = nullptr;
    switch (rcode) {
    case 1:
        words = "format error";
        break;
    case DnsRcode::ServFail:
        words = "server failure";
        break;
    case DnsRcode::NxDomain:
        words = "no such name";
        break;
    case 4:
        words = "not implemented";
        break;
    case DnsRcode::Refused:
        words = "query refused";
        break;
    case 9:
        words = "server not authoritative for the zone";
        break;
    }
    return words ? QString::fromLatin1(words) : DnsCodec::rcodeName(rcode);
}

// Takes the address in host byte order, highest byte first: 0x01020304 prints the numbers 1, 2, 3
// and 4. The top byte needs no mask, because shifting an unsigned 32-bit value by 24 leaves just
// eight bits.
QString DnsText::dotted(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}
