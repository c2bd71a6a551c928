// Name-service messages: the reply bytes ldns is given and the text printed
// from them, and the queries built from a name as typed. Printed replies
// hold no control character but TAB and their CR LF line ends; a message with
// several TSIG records never parses (LeakSanitizer sees what ldns would lose
// of them); only a header of the query's id, QR and opcode passes the header
// check; a query reads
// back with its id, flags and one question; a framed message comes off a
// stream whole. The input is the query's id, type and flags and the name,
// then the reply.
#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "support/DnsCodec.h"
#include "support/DnsText.h"

using FuzzCheck::require;

namespace {

void checkReply(const QByteArray& wire, int queryType)
{
    const DnsCodec::Parsed parsed = DnsCodec::parseReply(wire);
    require(parsed.reply.has_value() != !parsed.error.isEmpty(), "a reply parses or says why not");
    require(!parsed.reply || DnsCodec::tsigRecordCount(wire, 2) < 2, "several TSIG records never parse");
    if (wire.size() >= 2) {
        const quint16 id = quint16(quint8(wire[0]) << 8 | quint8(wire[1]));
        const DnsCodec::HeaderCheck header = DnsCodec::checkHeader(wire, id);
        require(header.verdict != DnsCodec::HeaderCheck::Verdict::Answer ||
                    (parsed.reply ? parsed.reply->qr && parsed.reply->opcode == 0 : true),
                "a header that passes is a reply to a query");
        require(DnsCodec::checkHeader(wire, quint16(id + 1)).verdict !=
                    DnsCodec::HeaderCheck::Verdict::Answer,
                "another id never passes");
    }
    if (!parsed.reply)
        return;
    for (const bool verbose : {false, true}) {
        const QString text = DnsText::reply({*parsed.reply, queryType, 0x7F000001, 53, 12, false}, verbose);
        require(FuzzCheck::isCleanText(text, true), "a printed reply is clean, CR LF line ends");
    }
    for (const QList<DnsRecord>* section :
         {&parsed.reply->answer, &parsed.reply->authority, &parsed.reply->additional}) {
        for (const DnsRecord& record : *section)
            require(!record.text.contains(u'\n') && !record.text.contains(u'\r'),
                    "a record prints on one line");
    }
    require(FuzzCheck::isCleanText(DnsText::rcodeText(parsed.reply->rcode), true),
            "a reply code prints cleanly");
}

void checkQuery(quint16 id, const QString& name, int type, bool recursion)
{
    const DnsCodec::Built built = DnsCodec::buildQuery(id, name, type, recursion);
    require(built.wire.isEmpty() != built.error.isEmpty(), "a query is built or says why not");
    if (built.wire.isEmpty())
        return;
    const DnsCodec::Parsed parsed = DnsCodec::parseReply(built.wire);
    require(parsed.reply.has_value(), "a query built reads back");
    require(parsed.reply->id == id && parsed.reply->rd == recursion && !parsed.reply->qr &&
                parsed.reply->questionCount == 1 && parsed.reply->questions.size() == 1,
            "a query reads back with its id, flags and one question");
    require(FuzzCheck::isCleanText(parsed.reply->questions.first(), true), "a question prints cleanly");
}

void checkFraming(const QByteArray& message, const QByteArray& tail)
{
    if (message.size() > 0xFFFF)
        return;
    QByteArray stream = DnsCodec::framed(message) + tail;
    require(DnsCodec::takeFramed(stream) == message && stream == tail, "a framed message comes off whole");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const quint16 id = input.takeUint16();
    const int type = input.takeUint16();
    const bool recursion = input.takeBool();
    const QString name = input.takeText();
    const QByteArray wire = input.rest();

    checkReply(wire, type);
    checkQuery(id, name, type, recursion);
    checkFraming(wire, name.toUtf8());
    return 0;
}
