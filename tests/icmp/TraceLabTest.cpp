// Whole traces on both echo paths through the chain lab of
// NetnsLab::buildChainLab, client - r1 - r2 - r3 - target, with packets only
// inside it. Router k answers from 10.201.k.2; the target is 10.201.4.2. The
// test's thread stays in the client namespace while a trace runs, so every
// socket the tab opens is there.

#include "TracePageHarness.h"
#include "fixtures/JsonLines.h"
#include "fixtures/NetnsLab.h"
#include "fixtures/ProgramRunner.h"
#include "fixtures/ResolverLab.h"
#include "icmp/RawEchoSocket.h"
#include "support/HostLookup.h"
#include "support/SocketsError.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QString kTarget = NetnsLab::chainHop(4);
// The notes after the statistics, with the hop in place of %1 and the attempt of %2.
const QString kSilentHopNote =
    "\r\nNote: hop %1 sent nothing back, but later hops answered: its router drops or rate-limits its "
    "time-exceeded messages, and the path through it works.";
const QString kRetriedHopNote =
    "\r\nNote: hop %1 answered only on attempt %2: its router rate-limits its ICMP "
    "messages, and the path through it works.";

struct Path {
    const char* name;
    int ttlOption; // 0 takes the echo service, which the client admits; 1 the raw socket
    bool raw;
};

void PrintTo(const Path& path, std::ostream* os)
{
    *os << path.name;
}

// Round trips vary from run to run: "in 3 msec" reads "in N msec", and the
// round-trip line reads "N/N/N" when min <= avg <= max and keeps its numbers
// otherwise, so that a comparison of the whole text shows them.
QString masked(QString text)
{
    static const QRegularExpression roundTrip(R"(min/avg/max = (\d+)/(\d+)/(\d+))");
    const QRegularExpressionMatch match = roundTrip.match(text);
    if (match.hasMatch()) {
        const qint64 min = match.captured(1).toLongLong();
        const qint64 avg = match.captured(2).toLongLong();
        const qint64 max = match.captured(3).toLongLong();
        if (min <= avg && avg <= max)
            text.replace(match.capturedStart(), match.capturedLength(), "min/avg/max = N/N/N");
    }
    static const QRegularExpression milliseconds(R"(in \d+ msec\.)");
    return text.replace(milliseconds, "in N msec.");
}

// The rows, one text each, with the "msec" column's number read as "N".
QStringList maskedRows(const ResultTable& table)
{
    static const QRegularExpression number(R"(^\d+$)");
    QStringList rows;
    for (int index = 0; index < table.rowCount(); ++index) {
        QStringList row = table.row(index);
        if (row.size() > 3 && number.match(row[3]).hasMatch())
            row[3] = "N";
        rows << row.join(" | ");
    }
    return rows;
}

// One hop as the tab writes it: its line of the classic view and its row.
struct Hop {
    QString line;
    QStringList row;
};

Hop timeExceeded(const Path& path, int ttl)
{
    const QString from = NetnsLab::chainHop(ttl);
    return {QString("%1:Rcvd pkt type 11: [%2] ? in N msec.").arg(ttl).arg(from),
            {QString::number(ttl), from, "?", "N", path.raw ? "11" : "type 11", ""}};
}

Hop reached(const Path& path, int ttl)
{
    return {QString("%1:Rcvd pkt type 0:  [%2] ?, 48 bytes in N msec.").arg(ttl).arg(kTarget),
            {QString::number(ttl), kTarget, "?", "N", path.raw ? "0" : "type 0",
             path.raw ? "Received 48 bytes." : ""}};
}

Hop silent(int ttl)
{
    return {QString("%1:No packet received from this hop.").arg(ttl),
            {QString::number(ttl), "*", "*", "*", "*", "No packet received from this hop."}};
}

// Destination unreachable from router `router`: on the raw path the line is
// numbered with the replies so far + 1, not with the TTL.
Hop unreachable(const Path& path, int ttl, int router, int repliesBefore)
{
    const QString from = NetnsLab::chainHop(router);
    if (path.raw)
        return {
            QString("%1:Rcvd pkt type 3 (Dest unreachable) Code=1: [%2]").arg(repliesBefore + 1).arg(from),
            {QString::number(ttl), from, "*", "*", "3", "Type=Dest unreachable, Code=1"}};
    return {QString("%1:Rcvd pkt type 3: Host unreachable: [%2] ? in N msec.").arg(ttl).arg(from),
            {QString::number(ttl), from, "?", "N", "type 3: Host unreachable", ""}};
}

// The whole classic text of a trace to the target with "PacketLength" 40.
QString classicText(const QList<Hop>& hops, int transmitted, int received, const QString& notes = {})
{
    QString text = QString("TraceRoute: 48 data bytes to ? [%1]\r\n").arg(kTarget);
    for (const Hop& hop : hops)
        text += "\r\n" + hop.line;
    text += "\r\n\r\nTraceRoute Statistics for " + kTarget;
    text += QString("\r\n%1 packets transmitted, %2 packets received, %3% packet loss")
                .arg(transmitted)
                .arg(received)
                .arg((transmitted - received) * 100 / transmitted);
    if (received > 0)
        text += "\r\nround-trip (ms) min/avg/max = N/N/N";
    return text + "\r\n\r\nFor help on packet types, see Help Tab." + notes;
}

QStringList rowsOf(const QList<Hop>& hops)
{
    QStringList rows;
    for (const Hop& hop : hops)
        rows << hop.row.join(" | ");
    return rows;
}

// An nftables table in one namespace of the lab for the length of a test.
class ScopedRules {
public:
    ScopedRules(NetnsLab& lab, QString role, QString table, const QString& rules)
        : lab_(lab), role_(std::move(role)), table_(std::move(table))
    {
        ok_ = lab_.nft(role_, QString("add table ip %1; %2").arg(table_, rules));
    }
    ~ScopedRules() { lab_.nft(role_, "delete table ip " + table_); }
    bool ok() const { return ok_; }

private:
    NetnsLab& lab_;
    QString role_;
    QString table_;
    bool ok_ = false;
};

class TraceLabTest : public ::testing::TestWithParam<Path> {
protected:
    static void SetUpTestSuite()
    {
        lab.build([](NetnsLab& chain) { return chain.buildChainLab(3); });
    }
    static void TearDownTestSuite() { lab.release(); }
    void SetUp() override
    {
        if (!lab.unavailableReason().isEmpty())
            GTEST_SKIP() << lab.unavailableReason().toStdString();
        ASSERT_TRUE(lab.buildError().isEmpty()) << lab.buildError().toStdString();
        inside = lab->enter("client");
        ASSERT_TRUE(inside->ok());
        tab.pageClock = &MillisecondClock::program();
        // Fast traces without reverse lookups.
        tab.setSetting("ResolveIPtoName", 0);
        tab.setSetting("Frequency", 5);
        tab.setSetting("Timeout", 400);
    }
    void create() { tab.create(GetParam().ttlOption); }
    void expectTrace(const QList<Hop>& hops, int transmitted, int received, const QString& notes = {})
    {
        EXPECT_EQ(masked(tab.results()), classicText(hops, transmitted, received, notes));
        EXPECT_EQ(maskedRows(tab.page->table()), rowsOf(hops));
        EXPECT_EQ(tab.page->statusText(), "Ready.");
    }

    static inline SharedLab lab;
    std::unique_ptr<NetnsLab::Inside> inside;
    TracePageHarness tab;
};

TEST_P(TraceLabTest, TracesEveryHopFromTheStartingHopUpToTheTargetOrTheMaximum)
{
    const Path& path = GetParam();
    struct Case {
        const char* name;
        int startingHop;
        int ttl;
        QList<Hop> hops;
    };
    const Case cases[] = {
        {"the whole chain",
         1,
         64,
         {timeExceeded(path, 1), timeExceeded(path, 2), timeExceeded(path, 3), reached(path, 4)}},
        {"from hop 3", 3, 64, {timeExceeded(path, 3), reached(path, 4)}},
        {"two hops, the target not reached", 1, 2, {timeExceeded(path, 1), timeExceeded(path, 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tab.setSetting("StartingHop", c.startingHop);
        tab.setSetting("TTL", c.ttl);
        create();
        ASSERT_TRUE(tab.run(kTarget));
        expectTrace(c.hops, int(c.hops.size()), int(c.hops.size()));
    }
}

TEST_P(TraceLabTest, ASilentHopGetsItsLineAndTheTraceGoesOnWithANote)
{
    const Path& path = GetParam();
    ScopedRules rules(*lab, "r2", "silent",
                      "add chain ip silent output { type filter hook output priority 0; }; "
                      "add rule ip silent output icmp type time-exceeded drop");
    ASSERT_TRUE(rules.ok()) << lab->error().toStdString();
    tab.setSetting("Retries", 0);
    create();
    ASSERT_TRUE(tab.run(kTarget));
    expectTrace({timeExceeded(path, 1), silent(2), timeExceeded(path, 3), reached(path, 4)}, 4, 3,
                kSilentHopNote.arg(2));
}

TEST_P(TraceLabTest, ARouterThatRejectsGivesADestinationUnreachableLineAndTheTraceGoesOn)
{
    const Path& path = GetParam();
    // r2 rejects just the probes that would run out at r3: the TTL has been
    // taken down by one at r1 and r2 when the forward hook sees them.
    ScopedRules rules(*lab, "r2", "refuse",
                      "add chain ip refuse forward { type filter hook forward priority 0; }; "
                      "add rule ip refuse forward ip ttl 1 icmp type echo-request "
                      "reject with icmp type host-unreachable");
    ASSERT_TRUE(rules.ok()) << lab->error().toStdString();
    create();
    ASSERT_TRUE(tab.run(kTarget));
    expectTrace({timeExceeded(path, 1), timeExceeded(path, 2), unreachable(path, 3, 2, 2), reached(path, 4)},
                4, 4);
}

TEST_P(TraceLabTest, ARouterWithTheDefaultRateLimitAnswersOnARetryAndTheNoteSaysSo)
{
    const Path& path = GetParam();
    inside.reset();
    NetnsLab limited("limited-");
    ASSERT_TRUE(limited.buildChainLab(3, {"r2"})) << limited.error().toStdString();
    const auto limitedInside = limited.enter("client");
    ASSERT_TRUE(limitedInside->ok());
    // Spend r2's burst of six time-exceeded messages toward the client; its
    // bucket then fills by one a second, so the first two probes of hop 2 go
    // unanswered and the third, 1.2 s after the burst, is answered (the
    // second, on a slow machine).
    {
        RawEchoSocket drain(MillisecondClock::program());
        ASSERT_EQ(drain.open(), 0);
        ASSERT_EQ(drain.setTtl(2), 0);
        const std::uint32_t target = HostLookup::parseDottedAddress(kTarget).value();
        for (std::uint16_t sequence = 0; sequence < 8; ++sequence)
            ASSERT_EQ(drain.sendEcho(0x1111, sequence, 48, target), 56);
        QTest::qWait(100); // the answers land on this socket, not on the tab's
    }
    tab.setSetting("Retries", 3);
    tab.setSetting("Timeout", 600);
    create();
    ASSERT_TRUE(tab.run(kTarget, 20000));
    const QStringList statuses = tab.view.textHistory[CTraceRoute::kStatusId];
    int attempts = 0;
    while (statuses.contains(QString("Tracing...Hop 2, Packet %1").arg(attempts + 1)))
        ++attempts;
    EXPECT_GE(attempts, 2);
    EXPECT_FALSE(statuses.contains("Tracing...Hop 3, Packet 2"));
    expectTrace({timeExceeded(path, 1), timeExceeded(path, 2), timeExceeded(path, 3), reached(path, 4)}, 4, 4,
                kRetriedHopNote.arg(2).arg(attempts));
}

// The client has no route out of the chain: every probe fails to go out,
// and reads the same on both paths.
TEST_P(TraceLabTest, AProbeThatCannotGoOutShowsTheSendErrorAndTheTraceGoesOn)
{
    tab.setSetting("TTL", 2);
    tab.setSetting("Timeout", 3000);
    create();
    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(tab.run("10.202.7.7"));
    EXPECT_LT(elapsed.elapsed(), 2000);
    const QString error = socketsErrorText(WSAENETUNREACH);
    EXPECT_EQ(tab.rows(), QList<QStringList>({{"1", "*", "*", "*", "*", "Error: " + error},
                                              {"2", "*", "*", "*", "*", "Error: " + error}}))
        << tab.results().toStdString();
    EXPECT_EQ(tab.results().count("sendto error: " + error), 2) << tab.results().toStdString();
}

// A raw socket sees all ICMP of the host: another pinger's replies reach the
// trace, queued while it pauses between hops and read first by the next hop's
// wait. They are shown, but no hop ends on them.
TEST_P(TraceLabTest, APingerBesideTheTraceNeitherEndsAHopNorShiftsTheTarget)
{
    if (!GetParam().raw)
        GTEST_SKIP() << "the echo service only ever sees its own answers";
    RawEchoSocket beside(MillisecondClock::program());
    ASSERT_EQ(beside.open(), 0);
    const std::uint32_t target = HostLookup::parseDottedAddress(kTarget).value();
    std::uint16_t sent = 0;
    QTimer pinger;
    QObject::connect(&pinger, &QTimer::timeout, [&] {
        if (sent < 2000)
            beside.sendEcho(0x1111, ++sent, 48, target);
    });
    pinger.start(5);
    tab.setSetting("Frequency", 60);
    tab.setSetting("Timeout", 1000);
    create();
    ASSERT_TRUE(tab.run(kTarget));
    pinger.stop();

    static const QRegularExpression notOurs(
        R"(\r\n\d+:Received 76 bytes from 10\.201\.4\.2\. Not our packet\.)");
    QString text = tab.results();
    EXPECT_TRUE(text.contains(notOurs)) << "the pinger's replies never reached the trace";
    text.remove(notOurs);
    const Path& path = GetParam();
    const QList<Hop> hops{timeExceeded(path, 1), timeExceeded(path, 2), timeExceeded(path, 3),
                          reached(path, 4)};
    EXPECT_EQ(masked(text), classicText(hops, 4, 4));
    QStringList rows = maskedRows(tab.page->table());
    rows.removeIf([](const QString& row) { return row.endsWith("Not our packet. Received 76 bytes."); });
    EXPECT_EQ(rows, rowsOf(hops));
}

TEST_P(TraceLabTest, EachProbeGivesARecordWithTheValuesOfItsLine)
{
    // Hop 2 stays silent, so that the trace has answers, a time-out and the target.
    ScopedRules rules(*lab, "r2", "silent",
                      "add chain ip silent output { type filter hook output priority 0; }; "
                      "add rule ip silent output icmp type time-exceeded drop");
    ASSERT_TRUE(rules.ok()) << lab->error().toStdString();
    tab.setSetting("Retries", 0);
    create();
    RecordingResultSink sink;
    tab.page->attachResultSink(&sink);
    ASSERT_TRUE(tab.run(kTarget));

    static const QRegularExpression answer(
        R"(^(\d+):Rcvd pkt (type \d+): +\[([\d.]+)\] \?(?:, (\d+) bytes)? in (\d+) msec\.$)");
    static const QRegularExpression silence(R"(^(\d+):No packet received from this hop\.$)");
    QStringList lines = tab.results().split("\r\n", Qt::SkipEmptyParts);
    lines = lines.mid(1, lines.indexOf(QRegularExpression("TraceRoute Statistics for .*")) - 1);
    ASSERT_EQ(lines.size(), 4) << tab.results().toStdString();
    ASSERT_EQ(sink.results.size(), size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QJsonObject& record = sink.results[size_t(i)];
        SCOPED_TRACE(lines[i].toStdString());
        EXPECT_EQ(record["attempt"].toInt(), 1);
        if (const QRegularExpressionMatch match = silence.match(lines[i]); match.hasMatch()) {
            EXPECT_EQ(record["type"].toString(), "timeout");
            EXPECT_EQ(record["ttl"].toInt(), match.captured(1).toInt());
            continue;
        }
        const QRegularExpressionMatch match = answer.match(lines[i]);
        ASSERT_TRUE(match.hasMatch());
        EXPECT_EQ(record["type"].toString(), "hop");
        EXPECT_EQ(record["ttl"].toInt(), match.captured(1).toInt());
        EXPECT_EQ(QString("type %1").arg(record["icmp_type"].toInt()), match.captured(2));
        EXPECT_EQ(record["address"].toString(), match.captured(3));
        EXPECT_EQ(record["from_destination"].toBool(), record["address"].toString() == kTarget);
        EXPECT_EQ(record.contains("bytes"), !match.captured(4).isEmpty());
        EXPECT_EQ(record["rtt_ms"].toInteger(), match.captured(5).toLongLong());
        EXPECT_LE(std::abs(record["rtt_us"].toInteger() / 1000 - record["rtt_ms"].toInteger()), 1);
        EXPECT_TRUE(record.contains("name") && record["name"].isNull()) << "no name was looked up";
    }
    EXPECT_EQ(tab.page->resultSummary(),
              QJsonObject({{"hops", 4}, {"reached", true}, {"host", kTarget}, {"destination", kTarget}}));
}

INSTANTIATE_TEST_SUITE_P(BothPaths, TraceLabTest,
                         ::testing::Values(Path{"EchoService", 0, false}, Path{"RawSocket", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// `lanterna traceroute` in the chain's client, with names for some hops in the
// hosts file of a resolver lab standing in that namespace: r3 has none.
TEST(TraceCommandLine, NamesHopsFromTheHostsFileAndTheRestAsQuestionMarks)
{
    if (const QString reason = NetnsLab::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    if (const QString reason = ResolverLab::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    NetnsLab lab;
    ASSERT_TRUE(lab.buildChainLab(3)) << lab.error().toStdString();
    const ResolverLab::Place place{lab.name("client"), "10.201.1.2 r1.chain.test r1\n"
                                                       "10.201.2.2 r2.chain.test r2\n"
                                                       "10.201.4.2 target.chain.test target\n"};
    const QString expected = "TraceRoute: 48 data bytes to target.chain.test [10.201.4.2]\n"
                             "\n"
                             "1:Rcvd pkt type 11: [10.201.1.2] r1.chain.test in N msec.\n"
                             "2:Rcvd pkt type 11: [10.201.2.2] r2.chain.test in N msec.\n"
                             "3:Rcvd pkt type 11: [10.201.3.2] ? in N msec.\n"
                             "4:Rcvd pkt type 0:  [10.201.4.2] target.chain.test, 48 bytes in N msec.\n"
                             "\n"
                             "TraceRoute Statistics for target\n"
                             "4 packets transmitted, 4 packets received, 0% packet loss\n"
                             "round-trip (ms) min/avg/max = N/N/N\n"
                             "\n"
                             "For help on packet types, see Help Tab.\n";
    // TTLOption 0 takes the echo service, which the client admits; 1 the raw socket.
    for (const char* ttlOption : {"0", "1"}) {
        SCOPED_TRACE(std::string("TTLOption ") + ttlOption);
        QTemporaryDir home;
        const ResolverLab::Run run =
            ResolverLab::run(lanternaProgram(),
                             {"--set", QString("Preferences/TTLOption=") + ttlOption, "--set",
                              "TraceSetup/Frequency=5", "traceroute", "target"},
                             lanternaEnvironment(home.path()), 30000, place);
        ASSERT_TRUE(run.labReady) << run.labError.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(masked(run.out), expected);
        EXPECT_TRUE(run.err.endsWith("Ready.\n")) << run.err.toStdString();
    }
}

} // namespace
