// The resolver library against scripted name servers on loopback: what it
// makes of bad replies, truncation, silence and the choice of transport.
#include "support/ResolverLibrary.h"

#include "fixtures/EventLoopWait.h"
#include "fixtures/ScriptedDnsServer.h"
#include "support/SocketsError.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Reply = ScriptedDnsServer::Reply;

class ResolverLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // All text is gathered in one string, so the tests can check the order of lines as well as
        // their wording.
        resolver.setOutput([this](const QString& text) { output += text; });
        QObject::connect(&resolver, &ResolverLibrary::finished, [this](bool answered) {
            ++finishedCount;
            lastAnswered = answered;
        });
        // One try of one second keeps the tests of silence short. These values reach the library
        // only through setQueryOptions(), which useServer() calls; a test that changes them later
        // has to call it again.
        options.timeoutSeconds = 1;
        options.retries = 0;
    }

    // Starts `server` and sets the library up with it.
    void useServer(ScriptedDnsServer::Script udp, ScriptedDnsServer::Script tcp)
    {
        QString error;
        // A failed ASSERT_TRUE returns from this helper only; the calling test runs on.
        ASSERT_TRUE(server.start(std::move(udp), std::move(tcp), &error)) << error.toStdString();
        ASSERT_TRUE(resolver.useNameServer("127.0.0.1", server.port()));
        resolver.setQueryOptions(options);
    }
    bool ask(const QString& name = "host.test.")
    {
        // True means that the query started and ended, not that it was answered; lastAnswered
        // tells that. The count is not cleared here, so a test that asks twice must set
        // finishedCount to 0 in between, or the second wait returns at once.
        return resolver.queryHost(name) && waitUntil([this] { return finishedCount > 0; }, 6000);
    }

    ResolverOptions options;
    // The path does not exist, so the name servers of the machine running the tests play no part.
    ResolverLibrary resolver{"/nonexistent/resolv.conf"};
    ScriptedDnsServer server;
    QString output;
    int finishedCount = 0;
    bool lastAnswered = false;
};

// The line expected for the record in ScriptedDnsServer::addressReply() when host.test. is asked
// for.
const QString kAnswer = "host.test.\t60\tIN\tA\t10.9.8.7\r\n";

} // namespace

TEST_F(ResolverLibraryTest, DatagramsThatAreNoReplyAreCountedInOneLineAndTheWaitGoesOn)
{
    struct Case {
        const char* what;
        // Builds the datagram that is sent ahead of the proper answer.
        std::function<Reply(const QByteArray& query)> bad;
        QString line;
    };
    // The text stops before the port number, which differs from one scripted server to the next.
    const QString from = "; the first from 127.0.0.1 port ";
    const Case cases[] = {
        {"wrong id",
         [](const QByteArray& query) {
             QByteArray reply = ScriptedDnsServer::addressReply(query);
             // Byte 1 is the low half of the id. Flipping a bit always gives another id, for
             // example 0x1234 becomes 0x1235.
             reply[1] = char(reply[1] ^ 1);
             return Reply{reply};
         },
         "1 reply ignored: 1 not for this query" + from},
        // The query itself sent back: this query's id, but QR clear.
        {"a query, not a reply", [](const QByteArray& query) { return Reply{query}; },
         "1 reply ignored: 1 marked as a query" + from},
        {"another opcode",
         [](const QByteArray& query) {
             QByteArray reply = ScriptedDnsServer::addressReply(query);
             // The opcode sits in bits 3 to 6 of this byte, so 0x20 sets it to 4. The id still
             // matches, yet the datagram counts as not for this query.
             reply[2] = char(reply[2] | 0x20); // opcode 4, NOTIFY
             return Reply{reply};
         },
         "1 reply ignored: 1 not for this query" + from},
        {"cut short",
         [](const QByteArray& query) { return Reply{ScriptedDnsServer::addressReply(query).left(30)}; },
         "1 reply ignored: 1 malformed" + from},
        {"garbage", [](const QByteArray&) { return Reply{"\x01\x02garbage"}; },
         "1 reply ignored: 1 malformed" + from},
        {"several TSIG records",
         [](const QByteArray& query) {
             return Reply{ScriptedDnsServer::withTsigRecords(ScriptedDnsServer::addressReply(query), 3)};
         },
         "1 reply ignored: 1 malformed" + from},
        {"another port",
         [](const QByteArray& query) {
             // The second field makes the server send from another port. The content is a proper
             // reply, so the sender alone is the reason to ignore it.
             return Reply{ScriptedDnsServer::addressReply(query), true};
         },
         "1 reply ignored: 1 not from the name server" + from},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDnsServer scripted;
        QString error;
        ASSERT_TRUE(scripted.start(
            [&c](const QByteArray& query) {
                // The order matters: the bad datagram comes first, so the answer is found only if
                // the query goes on waiting after it.
                return std::vector<Reply>{c.bad(query), {ScriptedDnsServer::addressReply(query)}};
            },
            nullptr, &error));
        ASSERT_TRUE(resolver.useNameServer("127.0.0.1", scripted.port()));
        resolver.setQueryOptions(options);
        output.clear();
        // Cleared for each case because ask() waits for the count to rise above zero.
        finishedCount = 0;
        ASSERT_TRUE(ask());
        EXPECT_TRUE(lastAnswered);
        const qsizetype ignored = output.indexOf(c.line);
        EXPECT_GE(ignored, 0) << output.toStdString();
        // The line about ignored datagrams has to come before the answer, and the next check
        // allows it only once.
        EXPECT_GT(output.indexOf(kAnswer), ignored) << output.toStdString();
        EXPECT_EQ(output.count("ignored"), 1) << output.toStdString();
    }
    // A second query starts its count again.
    output.clear();
    finishedCount = 0;
    ScriptedDnsServer quiet;
    QString error;
    ASSERT_TRUE(quiet.start(
        [](const QByteArray& query) { return std::vector<Reply>{{ScriptedDnsServer::addressReply(query)}}; },
        nullptr, &error));
    ASSERT_TRUE(resolver.useNameServer("127.0.0.1", quiet.port()));
    ASSERT_TRUE(ask());
    EXPECT_FALSE(output.contains("ignored")) << output.toStdString();
}

TEST_F(ResolverLibraryTest, FloodOfWrongIdsNeitherHoldsOffTheTimeOutNorTheAnswer)
{
    const auto wrongId = [](const QByteArray& query) {
        QByteArray reply = ScriptedDnsServer::addressReply(query);
        // Flips the top bit of the id's high byte, so 0x1234 becomes 0x9234 and no query id can
        // match its own flood.
        reply[0] = char(reply[0] ^ 0x80);
        return reply;
    };
    struct Case {
        const char* what;
        bool answerAfter; // the real answer comes once the flood has gone on for a while
    };
    for (const Case c : {Case{"flood alone", false}, Case{"flood, then the answer", true}}) {
        SCOPED_TRACE(c.what);
        ScriptedDnsServer flooding;
        QString error;
        ASSERT_TRUE(flooding.start(
            [&](const QByteArray& query) {
                // The third field is how long, in milliseconds, the datagram is sent over and
                // over. Alone, the flood lasts 4000 ms and outlives the time-out of one second.
                // With an answer it lasts 300 ms, followed by 200 ms of answers, which together
                // stay inside that second.
                std::vector<Reply> replies{{wrongId(query), false, c.answerAfter ? 300 : 4000}};
                // The answer comes again and again for a while: one sent alone
                // might find the socket's buffer still full of the flood.
                if (c.answerAfter)
                    replies.push_back({ScriptedDnsServer::addressReply(query), false, 200});
                return replies;
            },
            nullptr, &error));
        ASSERT_TRUE(resolver.useNameServer("127.0.0.1", flooding.port()));
        resolver.setQueryOptions(options);
        QStringList notes;
        qint64 notOurs = 0;
        // Kept so that it can be disconnected at the end of the pass: the slot refers to locals of
        // this pass, while the resolver lives on into the next.
        const QMetaObject::Connection noting =
            QObject::connect(&resolver, &ResolverLibrary::ignoredDatagrams,
                             [&](const DnsIgnored& datagrams, const QString& text) {
                                 notes << text;
                                 notOurs = datagrams.count(DnsIgnored::Why::NotOurs);
                                 EXPECT_EQ(datagrams.total(), notOurs);
                             });
        output.clear();
        finishedCount = 0;
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(resolver.queryHost("host.test."));
        ASSERT_TRUE(waitUntil([this] { return finishedCount > 0; }, 6000));
        // The time-out of one second holds while the flood goes on for four.
        EXPECT_LT(clock.elapsed(), c.answerAfter ? 1000 : 1500);
        EXPECT_EQ(lastAnswered, c.answerAfter);
        // One note for the whole query, however many datagrams were ignored.
        ASSERT_EQ(notes.size(), 1) << output.left(500).toStdString();
        EXPECT_TRUE(
            notes.first().contains(QRegularExpression("^[0-9]{2,} replies ignored: [0-9]+ not for this "
                                                      "query; the first from 127.0.0.1 port [0-9]+ \\(id ")))
            << notes.first().toStdString();
        // arg() fills both places marked %1 with the same number, so the total and the single
        // reason must agree: 250 ignored gives "250 replies ignored: 250 not".
        EXPECT_TRUE(notes.first().startsWith(QString("%1 replies ignored: %1 not").arg(notOurs)));
        // With an answer there are five lines: the note, the question, the "Answer:" heading, the
        // record and the blank line. Without one there are two: the note and the time-out.
        EXPECT_EQ(output.count("\r\n"), c.answerAfter ? 5 : 2) << output.left(500).toStdString();
        QObject::disconnect(noting);
    }
}

TEST_F(ResolverLibraryTest, SilentServerTimesOutAfterEveryTry)
{
    // One retry makes two tries. At one second each, the wait lasts at least 2000 ms and the
    // server sees two queries. It has to be set before useServer() hands the options over.
    options.retries = 1;
    useServer([](const QByteArray&) { return std::vector<Reply>{}; }, nullptr);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(ask());
    EXPECT_GE(clock.elapsed(), 2000);
    EXPECT_LT(clock.elapsed(), 3500);
    EXPECT_FALSE(lastAnswered);
    EXPECT_EQ(server.udpQueries(), 2);
    EXPECT_EQ(output, "Timed out: no reply from 127.0.0.1 after 2 tries of 1 second each.\r\n");
}

// With an output of their own, the lines of a query that ended unanswered or
// never started go there, and only the answers go to the output.
TEST_F(ResolverLibraryTest, FailuresGoToTheFailureOutputWhenThereIsOne)
{
    QString failures;
    resolver.setFailureOutput([&](const QString& text) { failures += text; });
    // No server has been set up yet, so the query does not start: the call returns false and the
    // reason goes to the failure output.
    EXPECT_FALSE(resolver.queryHost("host.test."));
    EXPECT_EQ(failures, "No name server is set up.\r\n");
    failures.clear();
    useServer(
        [](const QByteArray& query) {
            // The letters of a label stand unchanged in the query's bytes, so the script can tell
            // the two names apart without parsing.
            if (query.contains("silent"))
                return std::vector<Reply>{};
            return std::vector<Reply>{{ScriptedDnsServer::addressReply(query)}};
        },
        nullptr);
    ASSERT_TRUE(ask());
    EXPECT_TRUE(lastAnswered);
    // Without this the second ask() would return on the count left by the first, before the silent
    // query has timed out.
    finishedCount = 0;
    ASSERT_TRUE(ask("silent.test."));
    EXPECT_FALSE(lastAnswered);
    EXPECT_TRUE(output.contains(kAnswer)) << output.toStdString();
    // The output still holds the first answer, so this shows that the failure line did not go to
    // both places.
    EXPECT_FALSE(output.contains("Timed out")) << output.toStdString();
    EXPECT_EQ(failures, "Timed out: no reply from 127.0.0.1 after 1 try of 1 second.\r\n");
}

TEST_F(ResolverLibraryTest, AbortEndsTheWaitAndNothingMoreIsWritten)
{
    useServer([](const QByteArray&) { return std::vector<Reply>{}; }, nullptr);
    // Started directly, because ask() would wait for the end of the query.
    ASSERT_TRUE(resolver.queryHost("host.test."));
    EXPECT_TRUE(resolver.isRunning());
    // A condition that is never true just runs the event loop for the given time, here long enough
    // to have the query under way but well short of its time-out.
    waitUntil([] { return false; }, 100);
    resolver.abortQuery();
    EXPECT_FALSE(resolver.isRunning());
    // Runs past the time-out of one second, so a timer left behind by the abort would show itself
    // as a finished signal or a line of output.
    waitUntil([] { return false; }, 1500);
    EXPECT_EQ(finishedCount, 0);
    EXPECT_EQ(output, "");
}

TEST_F(ResolverLibraryTest, TruncatedReplyIsAskedAgainOverTcp)
{
    useServer(
        [](const QByteArray& query) {
            // The truncated reply holds no records. Taken as final, it would read as an empty
            // answer, so the address can only have come over TCP.
            QByteArray reply = ScriptedDnsServer::emptyReply(query);
            reply[2] = char(reply[2] | 0x02); // TC
            return std::vector<Reply>{{reply}};
        },
        [](const QByteArray& query) { return std::vector<Reply>{{ScriptedDnsServer::addressReply(query)}}; });
    options.verbose = true;
    // useServer() has already handed over the options without `verbose`, so they are passed again.
    resolver.setQueryOptions(options);
    QStringList notes;
    QObject::connect(&resolver, &ResolverLibrary::noted, [&](const QString& text) { notes << text; });
    // Left empty until the signal comes, so that no reply at all is not mistaken for a reply over
    // UDP.
    std::optional<bool> repliedOverStream;
    qint64 roundTripUs = -1;
    QObject::connect(&resolver, &ResolverLibrary::replied,
                     [&](const DnsReply&, const DnsRequest&, qint64 us, bool overStream) {
                         repliedOverStream = overStream;
                         roundTripUs = us;
                     });
    ASSERT_TRUE(ask());
    EXPECT_TRUE(lastAnswered);
    EXPECT_EQ(notes, QStringList{"The reply was truncated; asking again over TCP."});
    EXPECT_EQ(repliedOverStream, true);
    // The signal carries microseconds and the text whole milliseconds, rounded down: 1999 is shown
    // as 1 ms.
    EXPECT_TRUE(output.contains(QString(" over TCP, %1 ms\r\n").arg(roundTripUs / 1000)))
        << output.toStdString();
    // The switch costs one query on each transport; the UDP query is not repeated first.
    EXPECT_EQ(server.udpQueries(), 1);
    EXPECT_EQ(server.tcpQueries(), 1);
    EXPECT_TRUE(output.startsWith("The reply was truncated; asking again over TCP.\r\n"
                                  "Server: 127.0.0.1 port " +
                                  QString::number(server.port()) + " over TCP"))
        << output.toStdString();
    EXPECT_TRUE(output.contains(kAnswer)) << output.toStdString();
}

TEST_F(ResolverLibraryTest, VirtualCircuitAsksATcpOnlyServer)
{
    // Set before useServer(), which passes the options on.
    options.virtualCircuit = true;
    // Without a UDP script there is only TCP to answer, so a query that tried UDP first would not
    // get through in the expected way.
    useServer(nullptr, [](const QByteArray& query) {
        return std::vector<Reply>{{ScriptedDnsServer::addressReply(query)}};
    });
    ASSERT_TRUE(ask());
    EXPECT_TRUE(lastAnswered);
    EXPECT_EQ(server.tcpQueries(), 1);
    EXPECT_EQ(output, "Question: host.test. IN A\r\nAnswer:\r\n" + kAnswer + "\r\n");
}

TEST_F(ResolverLibraryTest, StreamFailuresSayWhatHappened)
{
    struct Case {
        const char* what;
        ScriptedDnsServer::Script tcp;
        // Only the start is compared, since the rest of a line may hold the system's error text or
        // a random id.
        QString start;
        DnsFailure::Kind kind;
        // A Winsock code where the socket itself failed, and 0 where the connection worked but the
        // reply did not.
        int socketsError;
    };
    const Case cases[] = {
        {"closed without a reply", [](const QByteArray&) { return std::vector<Reply>{}; },
         "127.0.0.1 closed the connection before its reply was complete.", DnsFailure::Kind::ConnectionClosed,
         0},
        {"no listener", nullptr, "Cannot talk to 127.0.0.1: ", DnsFailure::Kind::Network, WSAECONNREFUSED},
        {"wrong id",
         [](const QByteArray& query) {
             QByteArray reply = ScriptedDnsServer::addressReply(query);
             // Changes the id as in the datagram tests, but the outcome differs: on a stream a
             // wrong id ends the query as malformed, whereas a datagram is ignored and the wait
             // goes on.
             reply[0] = char(reply[0] ^ 1);
             return std::vector<Reply>{{reply}};
         },
         "Bad reply from 127.0.0.1: reply id ", DnsFailure::Kind::Malformed, 0},
    };
    std::vector<std::pair<DnsFailure, QString>> failures;
    // Connected once for all cases, which is why the list is emptied at the end of each pass.
    QObject::connect(&resolver, &ResolverLibrary::failedWith,
                     [&](const DnsFailure& failure, const DnsRequest&, const QString& text) {
                         failures.push_back({failure, text});
                     });
    options.virtualCircuit = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDnsServer scripted;
        QString error;
        // UDP is served but stays silent, so falling back to it could not produce an answer.
        ASSERT_TRUE(scripted.start([](const QByteArray&) { return std::vector<Reply>{}; }, c.tcp, &error));
        ASSERT_TRUE(resolver.useNameServer("127.0.0.1", scripted.port()));
        resolver.setQueryOptions(options);
        output.clear();
        finishedCount = 0;
        ASSERT_TRUE(ask());
        EXPECT_FALSE(lastAnswered);
        EXPECT_TRUE(output.startsWith(c.start)) << output.toStdString();
        EXPECT_EQ(output.count("\r\n"), 1) << output.toStdString();
        // The failure behind the line comes with it.
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures.front().first.kind, c.kind);
        EXPECT_EQ(failures.front().first.socketsError, c.socketsError);
        // The signal's text has no line end; the output adds it.
        EXPECT_EQ(failures.front().second + "\r\n", output);
        failures.clear();
    }
}

TEST(ResolverLibraryConfigTest, DefaultServerAndDomainComeFromTheConfiguration)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("resolv.conf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The IPv6 server comes first and is passed over, so the default is the first IPv4 address. Of
    // the two search domains the first is the one appended.
    file.write("# a comment\nnameserver ::1\nnameserver 192.0.2.53\nnameserver 192.0.2.54\n"
               "search example.test other.test\n");
    file.close();

    ResolverLibrary resolver(path);
    QString name;
    ASSERT_TRUE(resolver.useDefaultNameServer(&name));
    EXPECT_EQ(name, "192.0.2.53");

    struct Case {
        QString host;
        int type;
        bool append;
        QString name;
        int questionType;
    };
    const Case cases[] = {
        {"host", 1, true, "host.example.test", 1},
        {"host", 1, false, "host", 1},
        {"host.sub", 15, true, "host.sub", 15},
        {"host.", 2, true, "host.", 2},
        // An address asked for its A record is looked up backwards.
        {"10.1.2.3", 1, true, "3.2.1.10.in-addr.arpa.", 12},
        {"10.1.2.3", 15, true, "10.1.2.3", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        ResolverOptions options;
        options.appendDefaultDomain = c.append;
        resolver.setQueryOptions(options);
        resolver.setQueryType(c.type);
        EXPECT_EQ(resolver.questionName(c.host), c.name);
        EXPECT_EQ(resolver.questionType(c.host), c.questionType);
    }

    ResolverLibrary unconfigured(dir.filePath("missing.conf"));
    // Filled beforehand to show that a failed call clears the name instead of leaving the old
    // value.
    name = "stale";
    EXPECT_FALSE(unconfigured.useDefaultNameServer(&name));
    EXPECT_EQ(name, "");
    EXPECT_FALSE(unconfigured.queryHost("host"));
}

TEST(ResolverLibraryConfigTest, VersionNamesTheLibraryAndLdns)
{
    // LANTERNA_VERSION is a string literal that the compiler joins to its neighbours. The
    // comparison stops after "1." so that any ldns 1.x passes.
    EXPECT_TRUE(ResolverLibrary::version().startsWith("Lanterna resolver " LANTERNA_VERSION " on ldns 1."))
        << ResolverLibrary::version().toStdString();
}

namespace {

QByteArray withRecord(const QByteArray& query, const char* recordHex)
{
    QByteArray reply = ScriptedDnsServer::emptyReply(query);
    // Byte 7 is the low half of the answer count, which has to match the one record appended.
    reply[7] = 1;
    // The record lands right after the question. Its name c00c is a pointer to offset 12, just
    // past the header, where the question's name starts, so the same bytes serve for any zone.
    return reply + QByteArray::fromHex(recordHex);
}

// The zone's SOA, with which a transfer starts and ends.
const char* const soa = "c00c000600010000003c0016"
                        "0000"
                        "00000001"
                        "00000e10"
                        "00000258"
                        "00015180"
                        "0000003c";

} // namespace

TEST_F(ResolverLibraryTest, ZoneTransferStreamsItsRecordsAndTheLoopRunsBetweenThem)
{
    constexpr int kAddresses = 3000;
    // The zone's SOA, then one address per message, then the SOA again.
    useServer(nullptr, [&](const QByteArray& query) {
        // A transfer is complete when the SOA comes a second time, so the first and last messages
        // carry the same record.
        std::vector<Reply> replies{{withRecord(query, soa)}};
        for (int i = 0; i < kAddresses; ++i)
            replies.push_back({withRecord(query, "c00c000100010000003c00040a000001")});
        replies.push_back({withRecord(query, soa)});
        return replies;
    });
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    // An interval of 0 fires on every pass of the event loop, which makes `ticks` a measure of how
    // often the loop ran.
    ticker.start(0);
    QList<int> ticksAtPieces;
    // Replaces the output set in SetUp(), so it has to gather the text itself, and notes the tick
    // count at each piece.
    resolver.setOutput([&](const QString& text) {
        output += text;
        ticksAtPieces << ticks;
    });
    ASSERT_TRUE(resolver.listDomain("zone.test"));
    ASSERT_TRUE(waitUntil([this] { return finishedCount > 0; }, 6000));
    EXPECT_TRUE(lastAnswered) << output.left(300).toStdString();
    EXPECT_EQ(output.count("\tIN\tA\t10.0.0.1\r\n"), kAddresses);
    EXPECT_EQ(output.count("\tIN\tSOA\t"), 2);
    // Both SOA records count as listed: 3000 addresses and 2 make 3002.
    EXPECT_TRUE(output.endsWith(QString("\r\n%1 records listed.\r\n").arg(kAddresses + 2)));
    // The records came in many pieces, with the event loop running in between.
    ASSERT_GT(ticksAtPieces.size(), 10);
    // Had all the records been handed over in a single pass of the loop, both counts would be
    // equal.
    EXPECT_GT(ticksAtPieces.last(), ticksAtPieces.first());
}

TEST_F(ResolverLibraryTest, EndlessZoneTransferStopsAtTheBoundWithOneLine)
{
    // The SOA, then the same address for ever.
    useServer(nullptr, [](const QByteArray& query) {
        // The closing SOA never comes, and the repeats last 30 seconds against a wait of 6, so
        // only the bound can end the listing in time.
        return std::vector<Reply>{{withRecord(query, soa)},
                                  {withRecord(query, "c00c000100010000003c00040a000001"), false, 30000}};
    });
    // 65536 characters, which the stop line words as 64 KiB.
    constexpr qint64 kBound = 64 * 1024;
    resolver.setMaxListingChars(kBound);
    QList<DnsRecord> listed;
    QObject::connect(&resolver, &ResolverLibrary::zoneListed,
                     [&](const QList<DnsRecord>& records) { listed += records; });
    std::optional<DnsFailure> failure;
    QObject::connect(&resolver, &ResolverLibrary::failedWith,
                     [&](const DnsFailure& f, const DnsRequest&, const QString&) { failure = f; });
    ASSERT_TRUE(resolver.listDomain("zone.test"));
    ASSERT_TRUE(waitUntil([this] { return finishedCount > 0; }, 6000));
    EXPECT_FALSE(lastAnswered);
    EXPECT_FALSE(resolver.isRunning());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, DnsFailure::Kind::ListingFull);
    const QString stopLine = "Listing of zone.test stopped: the results keep at most 64 KiB of records.\r\n";
    ASSERT_TRUE(output.endsWith(stopLine)) << output.right(200).toStdString();
    // Whole records up to the bound, each one reported, and nothing after the line.
    const qsizetype records = output.size() - stopLine.size();
    EXPECT_LE(records, kBound);
    // An address line here has 29 characters with its CRLF, so a listing that stops only when the
    // next record no longer fits ends less than 100 short of the bound.
    EXPECT_GT(records, kBound - 100);
    // Each record takes one line and the stop line is the extra one, so the signal and the output
    // must agree on the number of records.
    EXPECT_EQ(output.count("\r\n"), listed.size() + 1);
    // The server's script still has seconds to run, so records handled after the stop would show
    // up here as more text or a second finished signal.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(finishedCount, 1);
    EXPECT_TRUE(output.endsWith(stopLine));
}
