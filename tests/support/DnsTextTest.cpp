/*
 * Pins the wording that DnsText gives to a parsed reply, a failure and a tally of ignored
 * datagrams. Each test fills the structures by hand, so no socket, parser or event loop takes
 * part. Apart from the RFC 8482 note, which is only searched for, whole strings are compared with
 * their tabs and CRLF line ends, so a change of wording in the formatter has to be made here as
 * well.
 */
#include "support/DnsText.h"

#include <gtest/gtest.h>

namespace {
DnsReply twinReply()
{
    DnsReply reply;
    // The counts are fields of their own beside the record lists, so a record added below needs
    // its count raised too. The reply code stays at its default, which the verbose header shows as
    // NOERROR.
    reply.id = 7;
    reply.qr = reply.aa = reply.rd = true;
    reply.questionCount = 1;
    reply.answerCount = 2;
    reply.authorityCount = 1;
    reply.questions = {"twin.test. IN A"};
    reply.answer = {{1, "twin.test.\t60\tIN\tA\t10.0.0.1"}, {1, "twin.test.\t60\tIN\tA\t10.0.0.2"}};
    reply.authority = {{2, "test.\t60\tIN\tNS\tns.test."}};
    return reply;
}
// The first octet is the highest byte: 0x7F is 127, which gives 127.0.0.1.
constexpr quint32 kServer = 0x7F000001;
} // namespace

TEST(DnsTextTest, ReplyListsQuestionAndSectionsAndVerboseAddsTheHeader)
{
    const DnsReply reply = twinReply();
    // Both forms end in this text. The verbose one only puts lines ahead of it, and the closing
    // blank line belongs to both.
    const QString records = "Question: twin.test. IN A\r\n"
                            "Answer:\r\n"
                            "twin.test.\t60\tIN\tA\t10.0.0.1\r\n"
                            "twin.test.\t60\tIN\tA\t10.0.0.2\r\n"
                            "Authority:\r\n"
                            "test.\t60\tIN\tNS\tns.test.\r\n"
                            "\r\n";
    // The 3 ms and port 53 leave no trace here, because the server line is part of the verbose
    // form alone.
    EXPECT_EQ(DnsText::reply({reply, 1, kServer, 53, 3, false}, false), records);
    EXPECT_EQ(DnsText::reply({reply, 1, kServer, 5353, 12, true}, true),
              "Server: 127.0.0.1 port 5353 over TCP, 12 ms\r\n"
              "Header: id 7, NOERROR, flags qr aa rd\r\n"
              "Counts: question 1, answer 2, authority 1, additional 0\r\n" +
                  records);
}

TEST(DnsTextTest, ReplyCodesAndEmptyAnswersAreSaid)
{
    struct Case {
        int rcode;
        QString line;
    };
    const Case cases[] = {
        {0, "Answer: no records of that type"},
        {2, "Reply: SERVFAIL (server failure)"},
        {3, "Reply: NXDOMAIN (no such name)"},
        {5, "Reply: REFUSED (query refused)"},
        {9, "Reply: NOTAUTH (server not authoritative for the zone)"},
        {11, "Reply: 11"},
    };
    // The question is listed whatever the reply code. Code 0 with no records still gets a line of
    // its own, and a code without a known name, such as 11, is shown as its bare number.
    for (const Case& c : cases) {
        DnsReply reply;
        reply.rcode = c.rcode;
        reply.questions = {"x.test. IN MX"};
        EXPECT_EQ(DnsText::reply({reply, 15, kServer, 53, 0, false}, false),
                  "Question: x.test. IN MX\r\n" + c.line + "\r\n\r\n");
    }
}

TEST(DnsTextTest, OnlyALoneRfc8482AnswerToAnyGetsTheNote)
{
    const QString note = "Note: the server declines ANY queries (RFC 8482)";
    DnsReply reply;
    reply.answer = {{13, "x.test.\t3789\tIN\tHINFO\t\"RFC8482\" \"\""}};
    // Type 255 is ANY. The note depends on the type asked for as well as on the record that came.
    EXPECT_TRUE(DnsText::reply({reply, 255, kServer, 53, 0, false}, false).contains(note));
    // A HINFO record asked for as such is only a record.
    EXPECT_FALSE(DnsText::reply({reply, 13, kServer, 53, 0, false}, false).contains(note));
    // With a second record the server has given a real answer, so the HINFO record no longer
    // stands for a refusal.
    reply.answer.append({1, "x.test.\t60\tIN\tA\t10.0.0.1"});
    EXPECT_FALSE(DnsText::reply({reply, 255, kServer, 53, 0, false}, false).contains(note));
}

TEST(DnsTextTest, FailuresAreOneLineEach)
{
    DnsRequest request;
    request.server = kServer;
    request.name = "zone.test";
    request.timeoutMs = 1000;
    request.tries = 2;
    using Kind = DnsFailure::Kind;
    // With two tries the line says "each"; the single try below drops both the plural and that
    // word.
    EXPECT_EQ(DnsText::failure({Kind::TimedOut, {}}, request),
              "Timed out: no reply from 127.0.0.1 after 2 tries of 1 second each.\r\n");
    request.tries = 1;
    request.timeoutMs = 5000;
    EXPECT_EQ(DnsText::failure({Kind::TimedOut, {}}, request),
              "Timed out: no reply from 127.0.0.1 after 1 try of 5 seconds.\r\n");
    // The third field is the server's reply code, 5, worded as in a plain reply.
    EXPECT_EQ(DnsText::failure({Kind::TransferRefused, {}, 5}, request),
              "Zone transfer of zone.test refused by 127.0.0.1: REFUSED (query refused)\r\n");
    EXPECT_EQ(DnsText::failure({Kind::ConnectionClosed, {}}, request),
              "127.0.0.1 closed the connection before its reply was complete.\r\n");
    // The limit arrives as finished text in the failure's detail and is set into the sentence as
    // it stands.
    EXPECT_EQ(DnsText::failure({Kind::ListingFull, "64 MiB"}, request),
              "Listing of zone.test stopped: the results keep at most 64 MiB of records.\r\n");
}

TEST(DnsTextTest, IgnoredDatagramsAreOneLineWithEachReasonAndTheFirst)
{
    using Why = DnsIgnored::Why;
    const auto ignored = [](qint64 notOurs, qint64 notReply, qint64 malformed, qint64 otherSender,
                            quint16 port, const QString& detail) {
        DnsIgnored datagrams;
        // The tallies are an array indexed by the enumerator's value, hence the casts.
        datagrams.counts[int(Why::NotOurs)] = notOurs;
        datagrams.counts[int(Why::NotReply)] = notReply;
        datagrams.counts[int(Why::Malformed)] = malformed;
        datagrams.counts[int(Why::OtherSender)] = otherSender;
        datagrams.from = kServer;
        datagrams.port = port;
        datagrams.detail = detail;
        return DnsText::ignored(datagrams);
    };
    EXPECT_EQ(ignored(1, 0, 0, 0, 53, "id 4661"),
              "1 reply ignored: 1 not for this query; the first from 127.0.0.1 port 53 (id 4661).\r\n");
    EXPECT_EQ(ignored(0, 1, 0, 0, 53, "QR clear"),
              "1 reply ignored: 1 marked as a query; the first from 127.0.0.1 port 53 (QR clear).\r\n");
    // The total is the sum 5500000 + 3 + 2 + 1 = 5500006 and decides between "reply" and
    // "replies". A reason with a count of zero is left out, and an empty detail takes its
    // parentheses with it.
    EXPECT_EQ(ignored(5500000, 3, 2, 1, 40000, {}),
              "5500006 replies ignored: 5500000 not for this query, 3 marked as a query, 2 malformed, 1 not "
              "from the name server; the first from 127.0.0.1 port 40000.\r\n");
    EXPECT_EQ(ignored(0, 0, 1, 0, 53, "more than one TSIG record"),
              "1 reply ignored: 1 malformed; the first from 127.0.0.1 port 53 (more than one TSIG "
              "record).\r\n");
}
