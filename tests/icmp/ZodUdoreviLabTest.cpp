// Whole scans on both echo paths through the routed lab of
// NetnsLab::buildRoutedLab, packets only inside it:
//   client 10.200.1.1 -- 10.200.1.2 router 10.200.2.1 -- 10.200.2.2 dest
// The dest also holds 10.200.2.10 to 10.200.2.19; 10.200.2.3 drops echo
// requests; the router answers for any other address of 10.200.2.0/24 with
// host unreachable once its neighbour lookup fails (about 3 s), and for
// 10.200.8.0/24 at once. The test's thread stays in the client namespace
// while a scan runs, so every socket the tab opens is there.

#include "ZodUdoreviPageHarness.h"
#include "fixtures/JsonLines.h"
#include "fixtures/NetnsLab.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTimer>

namespace {

struct Path {
    const char* name;
    int ttlOption; // 0 takes the echo service, which the client admits; 1 the raw socket
    bool parallel; // the parallel scan, which must give the same lines
};

void PrintTo(const Path& path, std::ostream* os)
{
    *os << path.name;
}

QStringList liveHosts(int first, int last)
{
    QStringList addresses;
    for (int host = first; host <= last; ++host)
        addresses << QString("10.200.2.%1").arg(host);
    return addresses;
}

class ZodUdoreviLabTest : public ::testing::TestWithParam<Path> {
protected:
    static void SetUpTestSuite()
    {
        lab.build([](NetnsLab& routed) {
            QStringList extra;
            for (int host = 10; host <= 19; ++host)
                extra << QString("10.200.2.%1/24").arg(host);
            return routed.buildRoutedLab(extra);
        });
    }
    static void TearDownTestSuite() { lab.release(); }
    void SetUp() override
    {
        if (!lab.unavailableReason().isEmpty())
            GTEST_SKIP() << lab.unavailableReason().toStdString();
        ASSERT_TRUE(lab.buildError().isEmpty()) << lab.buildError().toStdString();
        // A neighbour the router failed to find in an earlier test would be
        // reported unreachable at once rather than after its lookup.
        ASSERT_TRUE(lab->exec("router", {"ip", "neigh", "flush", "all"})) << lab->error().toStdString();
        inside = lab->enter("client");
        ASSERT_TRUE(inside->ok());
        tab.setSetting("Retries", 0);
        tab.setSetting("Timeout", 400);
        tab.setSetting("ParallelScan", GetParam().parallel ? 1 : 0);
    }
    void create() { tab.create(GetParam().ttlOption); }

    static inline SharedLab lab;
    std::unique_ptr<NetnsLab::Inside> inside;
    ZodUdoreviPageHarness tab;
};

TEST_P(ZodUdoreviLabTest, ARangeBehindTheRouterListsItsLiveHostsOnly)
{
    create();
    ASSERT_TRUE(tab.run("10.200.2.8", "10.200.2.21", 30000));
    EXPECT_EQ(tab.results(), scanText("10.200.2.8", "10.200.2.21", liveHosts(10, 19), 14));
}

TEST_P(ZodUdoreviLabTest, TheIgnoreBoxDecidesWhetherTheRoutersUnreachableCounts)
{
    struct Case {
        bool ignore;
        QStringList lines;
        int attemptsEach;
    };
    const Case cases[] = {
        // Ignored, the router's answer leaves the attempt unanswered, and the
        // address is tried again.
        {true, {}, 2},
        // Counted, it is listed under the router's own address.
        {false, {"10.200.1.2", "10.200.1.2"}, 1},
    };
    tab.setSetting("Retries", 1);
    tab.setSetting("Timeout", 2000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ignore ? "ignored" : "counted");
        create();
        tab.page->onIgnoreGatewayToggled(c.ignore);
        const qsizetype attemptsBefore = tab.statuses().filter("Ping ").size();
        ASSERT_TRUE(tab.run("10.200.8.1", "10.200.8.2"));
        const QString note = !c.ignore && GetParam().parallel
                                 ? "\r\nNote: routers rate-limit their unreachable messages, so a parallel "
                                   "scan lists only a few gateway answers."
                                 : "";
        QString expected = scanText("10.200.8.1", "10.200.8.2", c.lines, 2);
        expected.insert(expected.lastIndexOf("\r\n2 IP addresses"), note);
        EXPECT_EQ(tab.results(), expected);
        if (!GetParam().parallel)
            EXPECT_EQ(tab.statuses().filter("Ping ").size() - attemptsBefore, 2 * c.attemptsEach);
    }
}

TEST_P(ZodUdoreviLabTest, LateUnreachablesAboutEarlierAddressesCountForNoOther)
{
    // The router's unreachable messages for .4 to .9 come about 3 s after
    // each request, while later addresses are pinged: none of them is their
    // answer, and with the box clear nothing but the live hosts is listed.
    create();
    tab.page->onIgnoreGatewayToggled(false);
    ASSERT_TRUE(tab.run("10.200.2.4", "10.200.2.12", 30000));
    QString expected = scanText("10.200.2.4", "10.200.2.12", liveHosts(10, 12), 9);
    if (GetParam().parallel)
        expected.insert(expected.lastIndexOf("\r\n3 IP addresses"),
                        "\r\nNote: routers rate-limit their unreachable messages, so a parallel scan lists "
                        "only a few gateway answers.");
    EXPECT_EQ(tab.results(), expected);
}

TEST_P(ZodUdoreviLabTest, AnotherPingerBesideTheScanListsNoSilentAddress)
{
    // Another program pings a live host all along; on the raw path its
    // replies reach the tab's socket too.
    RawEchoSocket other(MillisecondClock::program());
    ASSERT_EQ(other.open(), 0);
    std::uint16_t sequence = 0;
    QTimer pinger;
    QObject::connect(&pinger, &QTimer::timeout, [&] { other.sendEcho(0x7777, ++sequence, 56, 0x0AC80202); });
    pinger.start(5);
    create();
    ASSERT_TRUE(tab.run("10.200.2.3", "10.200.2.3"));
    EXPECT_EQ(tab.results(), scanText("10.200.2.3", "10.200.2.3", {}, 1));
    EXPECT_GT(sequence, 20);
}

TEST_P(ZodUdoreviLabTest, EachResponderGivesARecordWithTheAddressOfItsLine)
{
    create();
    RecordingResultSink sink;
    tab.page->attachResultSink(&sink);
    ASSERT_TRUE(tab.run("10.200.2.8", "10.200.2.12"));
    QStringList listed = tab.results().split("\r\n", Qt::SkipEmptyParts);
    const QString countLine = listed.takeLast();
    listed.removeFirst(); // the heading
    ASSERT_EQ(listed, liveHosts(10, 12)) << tab.results().toStdString();
    ASSERT_EQ(sink.results.size(), size_t(listed.size()));
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const QJsonObject& record = sink.results[size_t(i)];
        EXPECT_EQ(record["type"].toString(), "responder");
        EXPECT_EQ(record["address"].toString(), listed[i]);
        EXPECT_EQ(record["pinged"].toString(), listed[i]);
        const qint64 us = record["rtt_us"].toInteger(-1);
        EXPECT_TRUE(us >= 0 && us < 400 * 1000) << us;
        EXPECT_EQ(record["rtt_ms"].toInteger(), us / 1000);
    }
    static const QRegularExpression count(
        R"(^(\d+) IP addresses responded from a total of (\d+) IP addresses pinged\.$)");
    const QRegularExpressionMatch match = count.match(countLine);
    ASSERT_TRUE(match.hasMatch()) << countLine.toStdString();
    EXPECT_EQ(tab.page->resultSummary(), QJsonObject({{"responders", match.captured(1).toInt()},
                                                      {"scanned", match.captured(2).toInt()}}));
}

INSTANTIATE_TEST_SUITE_P(BothPaths, ZodUdoreviLabTest,
                         ::testing::Values(Path{"EchoService", 0, false}, Path{"RawSocket", 1, false},
                                           Path{"ParallelEchoService", 0, true},
                                           Path{"ParallelRawSocket", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
