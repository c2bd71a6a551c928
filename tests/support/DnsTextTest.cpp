/*
 * Checks the text DnsText makes of replies, failures and ignored datagrams, down to the tabs and
 * line ends. Replies are filled in by hand as DnsReply values, so neither a packet nor a server is
 * involved. Most expectations compare the whole text, so a change of wording or spacing in DnsText
 * has to be made here too.
 */
#include "support/DnsText.h"

#include <gtest/gtest.h>

namespace {
// A reply with two answers and one authority record. The counts are fields of their own and are
// set here to match the lists.
DnsReply twinReply()
{
    DnsReply reply;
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
constexpr quint32 kServer = 0x7F000001;
} // namespace

TEST(DnsTextTest, ReplyListsQuestionAndSectionsAndVerboseAddsTheHeader)
{
    const DnsReply reply = twinReply();
    // The additional section is empty and gets no heading. A blank line closes the text. The
    // verbose form puts its three lines in front of this same text.
    const QString records = "Question: twin.test. IN A\r\n"
                            "Answer:\r\n"
                            "twin.test.\t60\tIN\tA\t10.0.0.1\r\n"
                            "twin.test.\t60\tIN\tA\t10.0.0.2\r\n"
                            "Authority:\r\n"
                            "test.\t60\tIN\tNS\tns.test.\r\n"
                            "\r\n";
    // After the reply come the type asked for, the server, its port, the milliseconds taken and
    // whether TCP was used, as the verbose line below shows with 5353, 12 and true.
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
    // Code 0 with an empty answer is a success without data, so it gets an answer line rather than
    // a reply line. Code 11 has no name in the text and is shown as a bare number.
    const Case cases[] = {
        {0, "Answer: no records of that type"},
        {2, "Reply: SERVFAIL (server failure)"},
        {3, "Reply: NXDOMAIN (no such name)"},
        {5, "Reply: REFUSED (query refused)"},
        {9, "Reply: NOTAUTH (server not authoritative for the zone)"},
        {11, "Reply: 11"},
    };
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
    // Type 13 is HINFO, and 255 in the calls below is the query type ANY. The note needs both the
    // question and this record to fit.
    reply.answer = {{13, "x.test.\t3789\tIN\tHINFO\t\"RFC8482\" \"\""}};
    EXPECT_TRUE(DnsText::reply({reply, 255, kServer, 53, 0, false}, false).contains(note));
    // A HINFO record asked for as such is only a record.
    EXPECT_FALSE(DnsText::reply({reply, 13, kServer, 53, 0, false}, false).contains(note));
    // With a second record the server has given real data, so the note must go.
    reply.answer.append({1, "x.test.\t60\tIN\tA\t10.0.0.1"});
    EXPECT_FALSE(DnsText::reply({reply, 255, kServer, 53, 0, false}, false).contains(note));
}

TEST(DnsTextTest, FailuresAndIgnoredDatagramsAreOneLineEach)
{
    DnsRequest request;
    request.server = kServer;
    request.name = "zone.test";
    request.timeoutMs = 1000;
    request.tries = 2;
    using Kind = DnsFailure::Kind;
    // 1000 ms is written as "1 second". "each" appears for two tries and is dropped for one, and
    // both nouns follow their own number.
    EXPECT_EQ(DnsText::failure({Kind::TimedOut, {}}, request),
              "Timed out: no reply from 127.0.0.1 after 2 tries of 1 second each.\r\n");
    request.tries = 1;
    request.timeoutMs = 5000;
    EXPECT_EQ(DnsText::failure({Kind::TimedOut, {}}, request),
              "Timed out: no reply from 127.0.0.1 after 1 try of 5 seconds.\r\n");
    // The third value is the reply code; 5 is worded as in the reply text above.
    EXPECT_EQ(DnsText::failure({Kind::TransferRefused, {}, 5}, request),
              "Zone transfer of zone.test refused by 127.0.0.1: REFUSED (query refused)\r\n");
    EXPECT_EQ(DnsText::failure({Kind::ConnectionClosed, {}}, request),
              "127.0.0.1 closed the connection before its reply was complete.\r\n");
    // The last field is the foreign id, already in text form, and is printed as it stands.
    EXPECT_EQ(DnsText::ignored({DnsIgnored::Why::WrongId, kServer, 53, "4661"}),
              "Ignored a reply from 127.0.0.1 port 53 with id 4661, which is not this query's.\r\n");
    EXPECT_EQ(DnsText::ignored({DnsIgnored::Why::OtherSender, kServer, 40000, {}}),
              "Ignored a datagram from 127.0.0.1 port 40000, which is not the name server.\r\n");
}
