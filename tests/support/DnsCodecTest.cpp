#include "support/DnsCodec.h"

#include <gtest/gtest.h>

TEST(DnsCodecTest, QueryCarriesIdFlagsAndQuestion)
{
    struct Case {
        QString name;
        int type;
        bool recursion;
        const char* hex;
    };
    const Case cases[] = {
        // id 1234, RD, one question: "a.b" MX IN
        {"a.b", 15, true,
         "123401000001000000000000016101620000"
         "0f0001"},
        // the final period changes nothing; no RD without recursion
        {"a.b.", 1, false,
         "123400000001000000000000016101620000"
         "010001"},
        {"example.test", 255, true, "123401000001000000000000076578616d706c6504746573740000ff0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // For "a.b" the name goes out as 01 61 01 62 00: each label behind its length, then a
        // zero. Type 15 follows as 000f and class IN as 0001.
        const DnsCodec::Built built = DnsCodec::buildQuery(0x1234, c.name, c.type, c.recursion);
        EXPECT_EQ(built.error, "");
        EXPECT_EQ(built.wire.toHex(), QByteArray(c.hex));
    }
}

TEST(DnsCodecTest, NamesThatAreNoDomainNamesAreRefused)
{
    // A label holds at most 63 bytes, so 64 is the shortest one that is too long. "a..b" has an
    // empty label in the middle.
    for (const QString& name : {QString(64, 'x') + ".test", QString("a..b")}) {
        const DnsCodec::Built built = DnsCodec::buildQuery(1, name, 1, true);
        EXPECT_TRUE(built.wire.isEmpty()) << name.toStdString();
        EXPECT_EQ(built.error, "\"" + name + "\" is not a domain name");
    }
}

TEST(DnsCodecTest, ReplyGivesHeaderQuestionAndRecordsInPresentation)
{
    // id 0xbeef, QR AA RD RA, NXDOMAIN is not set: NOERROR; "a.b" A with one
    // answer 10.9.8.7 and one authority NS "ns.b".
    const QByteArray wire = QByteArray::fromHex("beef8580000100010001000001610162000001000"
                                                "1c00c000100010000003c00040a090807"
                                                "c00e000200010000012c0005026e73c00e");
    const DnsCodec::Parsed parsed = DnsCodec::parseReply(wire);
    ASSERT_TRUE(parsed.reply) << parsed.error.toStdString();
    const DnsReply& reply = *parsed.reply;
    EXPECT_EQ(reply.id, 0xbeef);
    EXPECT_EQ(reply.rcode, 0);
    EXPECT_TRUE(reply.qr && reply.aa && reply.rd && reply.ra);
    EXPECT_FALSE(reply.tc || reply.ad || reply.cd);
    EXPECT_EQ(reply.questions, QList<QString>({"a.b. IN A"}));
    EXPECT_EQ(reply.answer,
              QList<DnsRecord>({{1, "a.b.\t60\tIN\tA\t10.9.8.7", "a.b.", "IN", 60, {"10.9.8.7"}}}));
    EXPECT_EQ(reply.authority, QList<DnsRecord>({{2, "b.\t300\tIN\tNS\tns.b.", "b.", "IN", 300, {"ns.b."}}}));
    EXPECT_TRUE(reply.additional.isEmpty());
    EXPECT_EQ(reply.answerCount, 1);
    EXPECT_EQ(reply.authorityCount, 1);
}

TEST(DnsCodecTest, BytesThatAreNoMessageGiveTheParsersReason)
{
    const QByteArray cases[] = {
        "",
        "hello",
        // a header that promises an answer the packet does not hold
        QByteArray::fromHex("beef8180000100010000000001610162000001000"
                            "1"),
        // a name pointer that points at itself
        QByteArray::fromHex("beef81800001000000000000c00c00010001"),
    };
    for (const QByteArray& wire : cases) {
        const DnsCodec::Parsed parsed = DnsCodec::parseReply(wire);
        EXPECT_FALSE(parsed.reply) << wire.toHex().constData();
        EXPECT_FALSE(parsed.error.isEmpty()) << wire.toHex().constData();
    }
}

TEST(DnsCodecTest, StreamMessagesAreTakenWholeOneAtATime)
{
    EXPECT_EQ(DnsCodec::framed("abc"), QByteArray::fromHex("0003616263"));
    // The second frame is 302 bytes long, 2 of length and 300 of payload; only its first 100 bytes
    // have come so far.
    QByteArray stream = DnsCodec::framed("abc") + DnsCodec::framed(QByteArray(300, 'x')).left(100);
    EXPECT_EQ(DnsCodec::takeFramed(stream), QByteArray("abc"));
    EXPECT_EQ(DnsCodec::takeFramed(stream), std::nullopt);
    // An incomplete frame stays in the stream, so that later bytes can complete it: 100 + 202 =
    // 302.
    EXPECT_EQ(stream.size(), 100);
    stream += QByteArray(202, 'x');
    EXPECT_EQ(DnsCodec::takeFramed(stream), QByteArray(300, 'x'));
    EXPECT_TRUE(stream.isEmpty());
    // One byte is half a length prefix, too little even to know the size.
    QByteArray one = QByteArray::fromHex("00");
    EXPECT_EQ(DnsCodec::takeFramed(one), std::nullopt);
}

TEST(DnsCodecTest, HeaderCheckPassesOnlyTheReplyToTheQuery)
{
    using Verdict = DnsCodec::HeaderCheck::Verdict;
    struct Case {
        const char* hex;
        Verdict verdict;
        QString detail;
    };
    const Case cases[] = {
        {"beef81800000000000000000", Verdict::Answer, ""},
        // Reply codes and the other flags are the parser's business.
        {"beef87830000000000000000", Verdict::Answer, ""},
        {"beef8180000000000000", Verdict::Malformed, "10 bytes, shorter than a header"},
        {"", Verdict::Malformed, "0 bytes, shorter than a header"},
        {"beee81800000000000000000", Verdict::NotOurs, "id 48878"},
        {"beef01000000000000000000", Verdict::NotReply, "QR clear"},
        // Another id says more than a clear QR.
        {"beee01000000000000000000", Verdict::NotOurs, "id 48878"},
        {"beef90000000000000000000", Verdict::NotOurs, "opcode 2"},
        {"beeff8000000000000000000", Verdict::NotOurs, "opcode 15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        const DnsCodec::HeaderCheck check = DnsCodec::checkHeader(QByteArray::fromHex(c.hex), 0xbeef);
        EXPECT_EQ(check.verdict, c.verdict);
        EXPECT_EQ(check.detail, c.detail);
    }
}

TEST(DnsCodecTest, SeveralTsigRecordsAreRefusedBeforeParsing)
{
    // "a.b" A answered with 10.9.8.7, then `additional` records, counted in the header.
    const auto reply = [](int additional, const QByteArray& records) {
        return QByteArray::fromHex("beef8180000100010000") + QByteArray(1, char(0)) +
               QByteArray(1, char(additional)) +
               QByteArray::fromHex("01610162000001000"
                                   "1c00c000100010000003c00040a090807") +
               records;
    };
    // A TSIG record owned by the root: algorithm ".", time 0, fudge 300, no
    // MAC, the original id, no error, no other data.
    const QByteArray tsig = QByteArray::fromHex("0000fa00ff000000000011000000000000000"
                                                "12c0000beef00000000");
    // The same with its owner given by a pointer to the question's name.
    const QByteArray pointedTsig = QByteArray::fromHex("c00c00fa00ff000000000011000000000000000"
                                                       "12c0000beef00000000");
    const QByteArray address = QByteArray::fromHex("c00c000100010000003c00040a090806");
    struct Case {
        const char* what;
        QByteArray wire;
        int tsigCount;
        bool parses;
    };
    const Case cases[] = {
        {"one", reply(1, tsig), 1, true},
        {"one among others", reply(3, address + tsig + address), 1, true},
        {"two", reply(2, tsig + pointedTsig), 2, false},
        {"three", reply(3, tsig + tsig + tsig), 2, false},
        // The reader stops at the cut record: one whole TSIG, held and freed as usual.
        {"the second cut short", reply(2, tsig + tsig.left(12)), 1, true},

        // More records promised than sent: the walk stops where the bytes do.
        {"promised", reply(4, tsig), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DnsCodec::tsigRecordCount(c.wire, 2), c.tsigCount);
        const DnsCodec::Parsed parsed = DnsCodec::parseReply(c.wire);
        EXPECT_EQ(parsed.reply.has_value(), c.parses) << parsed.error.toStdString();
        if (c.tsigCount > 1)
            EXPECT_EQ(parsed.error, "more than one TSIG record");
    }
    EXPECT_EQ(DnsCodec::tsigRecordCount(reply(3, tsig + tsig + tsig), 5), 3);
}
