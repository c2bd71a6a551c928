// Whole Ping sets on both echo paths in the routed lab of
// NetnsLab::buildRoutedLab, with packets only inside it. The dest also holds
// 10.200.2.4 (drops 1 of 3 echo requests), .5 (2 of 3) and .6 (3 of 5).
// The test's thread stays in the client namespace while a set runs, so every
// socket the tab opens is there.

#include "PingPageHarness.h"
#include "fixtures/JsonLines.h"
#include "fixtures/NetnsLab.h"
#include "fixtures/TestFiles.h"
#include "fixtures/TimeZoneScope.h"
#include "icmp/PingOutcome.h"
#include "icmp/RawEchoSocket.h"
#include "support/SocketsError.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// One echo path as a test parameter. ttlOption goes into the app context when the page is created;
// raw only tells a test which wording and which checks to expect, so the two fields must agree.
struct Path {
    const char* name;
    int ttlOption; // 0 takes the echo service, which the client admits; 1 the raw socket
    bool raw;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing parameter by its name
// instead of as raw bytes.
void PrintTo(const Path& path, std::ostream* os)
{
    *os << path.name;
}

class PingLabTest : public ::testing::TestWithParam<Path> {
protected:
    static void SetUpTestSuite()
    {
        QString drops;
        // Each rule checks the request type and the address before numgen, so a counter advances
        // only for echo requests to its own address. With mod 5 and { 0, 2, 4 }, five requests in
        // a row lose three and keep two.
        for (const char* rule :
             {"ip daddr 10.200.2.4 numgen inc mod 3 0", "ip daddr 10.200.2.5 numgen inc mod 3 { 0, 1 }",
              "ip daddr 10.200.2.6 numgen inc mod 5 { 0, 2, 4 }"})
            drops += QString("add rule ip lossy input icmp type echo-request %1 drop; ").arg(rule);
        lab.build([&drops](NetnsLab& routed) {
            // The client has no way to 10.200.7.0/24: a send there fails at once.
            return routed.buildRoutedLab({"10.200.2.4/24", "10.200.2.5/24", "10.200.2.6/24"}) &&
                   routed.exec("client", {"ip", "route", "add", "unreachable", "10.200.7.0/24"}) &&
                   routed.nft(
                       "dest",
                       "add table ip lossy; add chain ip lossy input { type filter hook input priority 0; "
                       "}; " +
                           drops);
        });
    }
    static void TearDownTestSuite() { lab.release(); }
    void SetUp() override
    {
        // A machine that cannot provide the lab skips the test, but a lab that failed to build is
        // a failure below.
        if (!lab.unavailableReason().isEmpty())
            GTEST_SKIP() << lab.unavailableReason().toStdString();
        ASSERT_TRUE(lab.buildError().isEmpty()) << lab.buildError().toStdString();
        // Entered before the page exists, as a socket belongs to the network namespace its thread
        // is in when it is opened.
        inside = lab->enter("client");
        ASSERT_TRUE(inside->ok());
        // Fast sets of three, without reverse lookups.
        tab.setSetting("ResolveIPtoName", 0);
        tab.setSetting("Frequency", 5);
        tab.setSetting("Timeout", 300);
        tab.setSetting("NumberOfPackets", 3);
    }
    // Left to each test rather than done in SetUp, so that its own settings are stored before the
    // page starts.
    void create() { tab.create(GetParam().ttlOption); }
    // Lines between the header and the statistics.
    QStringList replyLines() const
    {
        const QStringList lines = tab.lines();
        // indexOf with a regular expression matches whole strings, hence the trailing .* after the
        // fixed words. Index 0 is the header: with three reply lines the statistics stand at index
        // 4 and mid(1, 3) gives the replies. A missing statistics line gives -1 and so an empty
        // list.
        const qsizetype end = lines.indexOf(QRegularExpression("PING Statistics for .*"));
        return end < 1 ? QStringList() : lines.mid(1, end - 1);
    }

    static inline SharedLab lab;
    // Declared before tab, so that the page is destroyed first and this object outlives it.
    std::unique_ptr<NetnsLab::Inside> inside;
    PingPageHarness tab;
};

TEST_P(PingLabTest, LocalhostGivesFiveRepliesWithTheOfficialName)
{
    tab.settings.writeInt("PingSetup", "NumberOfPackets", 5);
    tab.settings.writeInt("PingSetup", "Frequency", 200);
    tab.settings.writeInt("PingSetup", "Timeout", 3000);
    create();
    ASSERT_TRUE(tab.run("localhost"));
    EXPECT_EQ(tab.lines().value(0), "Pinging localhost [127.0.0.1] with 48 data bytes");
    const QString reply = "Reply type 0 from 127.0.0.1: 48 bytes in ";
    const QStringList replies = replyLines();
    ASSERT_EQ(replies.size(), 5) << tab.results().toStdString();
    for (const QString& line : replies)
        EXPECT_TRUE(line.startsWith(reply) && line.endsWith(" TTL: 64")) << line.toStdString();
    // The line break before the 5 keeps a count such as 15 from matching, and the round-trip line
    // must follow the loss line directly.
    EXPECT_TRUE(tab.results().contains(
        "\r\n5 packets transmitted, 5 packets received, 0% packet loss\r\nround-trip"));
}

// An ICMP error from a router is an answer: it ends the round, counts as received and shows the
// router's address, though the host itself was never reached.
TEST_P(PingLabTest, RouterAnswersTimeExceededAndHostUnreachable)
{
    tab.setSetting("NumberOfPackets", 2);
    create();
    struct Case {
        const char* host;
        int ttl;
        const char* rawLine;
        const char* rawStatus;
        const char* serviceLine;
    };
    const Case cases[] = {
        {"10.200.2.2", 1, "Rcvd pkt type 11 (Time Exceed) Code=0: [10.200.1.2]", "Type=Time Exceed, Code=0",
         "Reply type 11 from 10.200.1.2: "},
        {"10.200.8.8", 64, "Rcvd pkt type 3 (Dest unreachable) Code=1: [10.200.1.2]",
         "Type=Dest unreachable, Code=1", "Reply type 3: Host unreachable from 10.200.1.2: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        // onSetup() makes the page hand its callback to the recording view; only then can
        // answerDialog be called. The values start from the page's current setup, so just the TTL
        // changes.
        tab.page->onSetup();
        PingSetup values = tab.page->setup();
        values.ttl = c.ttl;
        tab.pingView.answerDialog(values);
        ASSERT_TRUE(tab.run(c.host));
        const QStringList replies = replyLines();
        ASSERT_EQ(replies.size(), 2) << tab.results().toStdString();
        for (const QString& line : replies)
            EXPECT_TRUE(GetParam().raw ? line == c.rawLine : line.startsWith(c.serviceLine))
                << line.toStdString();
        EXPECT_TRUE(tab.results().contains("2 packets transmitted, 2 packets received, 0% packet loss"));
        EXPECT_EQ(tab.page->table().row(0).value(0), "10.200.1.2");
        // The raw path does not time an error message, so there is no round-trip line. The service
        // path gives error replies a time, so these checks are not for it.
        if (GetParam().raw) {
            EXPECT_EQ(tab.page->table().row(1).value(5), c.rawStatus);
            EXPECT_FALSE(tab.results().contains("round-trip"));
        }
    }
}

// With sets of three the loss percentage is cut, not rounded: 1 lost of 3 gives 33 and 2 of 3 give
// 66.
TEST_P(PingLabTest, DroppedRequestsTimeOutAndCountAsLoss)
{
    create();
    struct Case {
        const char* host;
        int timeouts;
        const char* loss;
    };
    const Case cases[] = {
        {"10.200.2.3", 3, "3 packets transmitted, 0 packets received, 100% packet loss"},
        {"10.200.2.4", 1, "3 packets transmitted, 2 packets received, 33% packet loss"},
        {"10.200.2.5", 2, "3 packets transmitted, 1 packets received, 66% packet loss"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        ASSERT_TRUE(tab.run(c.host));
        EXPECT_EQ(replyLines().count("Timeout: No data received from target host."), c.timeouts);
        EXPECT_TRUE(tab.results().contains(c.loss)) << tab.results().toStdString();
        EXPECT_EQ(tab.results().contains("round-trip"), c.timeouts < 3);
        // Three rows after each set, not six or nine, show that a new set empties the table first.
        EXPECT_EQ(tab.page->table().rowCount(), 3);
    }
    EXPECT_EQ(tab.page->table().row(0),
              QStringList({"10.200.2.5", "*", "*", "*", "*", "Timeout: No data received from target host."}));
}

// With a time-out of 20 s, only Stop can end the round within the second allowed below.
TEST_P(PingLabTest, StopInAWaitEndsItAtOnce)
{
    tab.setSetting("Timeout", 20000);
    tab.setSetting("NumberOfPackets", 5);
    create();
    tab.view.texts[CPing::kHostId] = "10.200.2.3";
    tab.page->onPing();
    ASSERT_TRUE(waitUntil([&] { return tab.page->phase() == CPing::Phase::Rounds; }, 3000));
    // Past the first tick: the first request waits for its answer.
    QTest::qWait(100);
    tab.page->onStop();
    // Checked before the event loop runs again: onStop() itself writes the time-out line, and the
    // finish signal may follow later.
    EXPECT_TRUE(tab.results().endsWith("\r\nTimeout: No data received from target host."));
    ASSERT_TRUE(waitUntil([&] { return !tab.finished.isEmpty(); }, 1000));
    // Loss is counted over the requests sent, here one, not over the five asked for.
    EXPECT_TRUE(tab.results().contains("1 packets transmitted, 0 packets received, 100% packet loss"));
    EXPECT_EQ(tab.view.texts[CPing::kStatusId], "Ready.");
}

TEST_P(PingLabTest, AutoPingLogsOneAlarmBeforeTheFullSet)
{
    tab.setSetting("NumberOfPackets", 5);
    tab.setSetting("Timeout", 150);
    tab.setSetting("AutoPingFrequency", 1);
    tab.setSetting("AutoPingLogAllData", 1);
    create();
    tab.page->setLogTime([] { return QDateTime(QDate(2023, 3, 5), QTime(14, 7, 9)); });
    tab.view.texts[CPing::kHostId] = "10.200.2.6";
    tab.page->onAutoPingToggled(true);
    ASSERT_TRUE(waitUntil([&] { return !tab.finished.isEmpty(); }, 5000));
    // Turned off before the next tick can add a second set to the log.
    tab.page->onAutoPingToggled(false);

    QFile log(tab.page->autoPingLog().filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromLatin1(log.readAll());
    const QString stamp = "\r\n\r\n\t\t***\r\nSun, 05 Mar 2023 14:07:09";
    // The log holds two stamped entries: the alarm, on the stamp's own line, then the results on
    // new lines. The results text ends with a help hint that is not logged, so its length is cut
    // off the end before the comparison.
    EXPECT_EQ(logged,
              stamp + " lost packet count went above autoping threshold" + stamp + "\r\n" +
                  tab.results().chopped(QString("\r\n\r\nFor help on packet types, see Help Tab.").size()));
    EXPECT_TRUE(logged.contains("5 packets transmitted, 2 packets received, 60% packet loss"));
    EXPECT_EQ(tab.view.beeps, 2);
}

TEST_P(PingLabTest, AutoPingSkipsTicksWhileASetRunsAndStopEndsIt)
{
    // Sets of 1.5 s against ticks every second: the tick in the middle of a
    // set is skipped, so sets start two seconds apart.
    tab.setSetting("Frequency", 375);
    tab.setSetting("AutoPingFrequency", 1);
    create();
    QElapsedTimer clock;
    QList<qint64> starts;
    QObject::connect(tab.page.get(), &CPing::statusTextChanged, [&](const QString& status) {
        if (status == "Pinging...")
            starts.append(clock.elapsed());
    });
    tab.view.texts[CPing::kHostId] = "10.200.2.2";
    // Started just before AutoPing is switched on, so starts[0] is the wait for the first tick:
    // about 1000 ms, not 0.
    clock.start();
    tab.page->onAutoPingToggled(true);
    // Ticks come at 1, 2, 3 and 4 s: the set from 1 to 2.5 s swallows the tick at 2 s, the next
    // starts at 3 s and ends at 4.5 s. Stop then comes before the tick at 5 s.
    ASSERT_TRUE(waitUntil([&] { return tab.finished.size() == 2; }, 8000));
    tab.page->onStop();
    QTest::qWait(1300); // past the next tick
    // Still two starts after the wait: Stop between sets switches AutoPing off as well.
    ASSERT_EQ(starts.size(), 2);
    EXPECT_NEAR(starts[0], 1000, 300);
    EXPECT_NEAR(starts[1] - starts[0], 2000, 300);
    EXPECT_EQ(tab.finished, QList<bool>({true, true}));
    EXPECT_TRUE(tab.results().contains("3 packets transmitted, 3 packets received, 0% packet loss"));
}

TEST_P(PingLabTest, AutoPingSetsGoToTheCsvLogAndEverySetToTheGraph)
{
    // The row's time is written in UTC with a Z; with the local zone at UTC the fixed 14:07:09
    // comes out unchanged.
    const TimeZoneScope zone(kZoneUtc);
    tab.setSetting("NumberOfPackets", 5);
    tab.setSetting("Timeout", 150);
    tab.setSetting("AutoPingFrequency", 1);
    tab.now = [] { return QDateTime(QDate(2023, 3, 5), QTime(14, 7, 9)); };
    create();
    QStringList roundTrips; // the figures of each set's round-trip line
    // The figures are read as each set finishes, because the next set replaces the results text.
    QObject::connect(tab.page.get(), &PageBase::commandFinished, [&] {
        const QRegularExpressionMatch line =
            QRegularExpression("round-trip \\(ms\\) min/avg/max = (\\d+)/(\\d+)/(\\d+)").match(tab.results());
        roundTrips << (line.hasMatch() ? line.captured(1) + "," + line.captured(2) + "," + line.captured(3)
                                       : "");
    });
    // 3 of 5 dropped: two AutoPing sets, then a set by hand of 1 of 3 dropped.
    tab.view.texts[CPing::kHostId] = "10.200.2.6";
    tab.page->onAutoPingToggled(true);
    ASSERT_TRUE(waitUntil([&] { return tab.finished.size() == 2; }, 8000));
    tab.page->onAutoPingToggled(false);
    tab.page->onSetup();
    PingSetup three = tab.page->setup();
    three.numberOfPackets = 3;
    tab.pingView.answerDialog(three);
    ASSERT_TRUE(tab.run("10.200.2.4"));

    ASSERT_EQ(roundTrips.size(), 3);
    // The times vary from run to run, so each row takes its three figures from the text of its own
    // set. The rest is fixed: 3 lost of 5 is 60%.
    const QString row = "2023-03-05T14:07:09Z,10.200.2.6,10.200.2.6,5,2,60,%1\r\n";
    // Two rows for three sets: the set started by hand is not logged.
    EXPECT_EQ(QString::fromUtf8(readAll(tab.page->csvLog().filePath())),
              "time,host,address,sent,received,loss_percent,rtt_min_ms,rtt_avg_ms,rtt_max_ms\r\n" +
                  row.arg(roundTrips[0]) + row.arg(roundTrips[1]));
    EXPECT_FALSE(roundTrips[0].isEmpty());

    const PingGraphModel& graph = tab.page->graph();
    std::vector<std::uint32_t> losses;
    for (const PingGraphModel::Bar& bar : graph.bars())
        losses.push_back(bar.lossPercent);
    EXPECT_EQ(losses, (std::vector<std::uint32_t>{60, 60, 33}));
    const std::deque<PingGraphModel::Point>& points = graph.points();
    // One point for each request: 5 + 5 + 3 = 13. Those without a round trip are the dropped ones,
    // 3 + 3 + 1 = 7.
    EXPECT_EQ(points.size(), 13u);
    EXPECT_EQ(std::count_if(points.begin(), points.end(), [](const auto& p) { return !p.roundTrip; }), 7);
}

TEST_P(PingLabTest, AutoPingNotifiesExactlyWhenTheThresholdRuleFires)
{
    tab.setSetting("AutoPingFrequency", 1);
    create();
    struct Case {
        const char* host;
        bool autoPing;
        int threshold;
        bool notify;
        const char* message; // empty: no alarm
    };
    // The recording notifier joins title and message with a colon and a space, so the end of this
    // string is that separator.
    const char* title = "Lanterna AutoPing: ";
    // A loss of 100% is never above a threshold of 100, so the fourth case can alarm only through
    // the rule for no answer at all. The "-" is just a text that is not empty: it asks for beeps
    // and is not compared, as notify is false.
    const Case cases[] = {
        {"10.200.2.2", true, 0, true, ""},
        {"10.200.2.4", true, 33, true, ""}, // 33% is not above 33%
        {"10.200.2.4", true, 32, true, "10.200.2.4: 33% packet loss, above the threshold of 32%"},
        {"10.200.2.3", true, 100, true, "10.200.2.3: no answer, 100% packet loss"},
        {"10.200.2.5", true, 50, false, "-"}, // beeps, no notification
        {"10.200.2.3", false, 0, true, ""},   // a set by hand has no alarms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " threshold " + std::to_string(c.threshold));
        tab.page->onSetup();
        PingSetup values = tab.page->setup();
        values.autoPingPercentThreshold = c.threshold;
        values.autoPingNotify = c.notify;
        tab.pingView.answerDialog(values);
        tab.notifier.messages.clear();
        tab.view.beeps = 0;
        if (c.autoPing) {
            // finished keeps growing over the cases, so the wait is for one more entry than
            // before.
            const qsizetype before = tab.finished.size();
            tab.view.texts[CPing::kHostId] = c.host;
            tab.page->onAutoPingToggled(true);
            ASSERT_TRUE(waitUntil([&] { return tab.finished.size() > before; }, 5000));
            tab.page->onAutoPingToggled(false);
        } else {
            ASSERT_TRUE(tab.run(c.host));
        }
        const bool alarm = *c.message != '\0';
        EXPECT_EQ(tab.view.beeps, alarm ? 2 : 0);
        EXPECT_EQ(tab.notifier.messages,
                  alarm && c.notify ? QStringList{title + QString(c.message)} : QStringList());
    }
}

TEST_P(PingLabTest, AnotherPingersReplyIsNotOurs)
{
    if (!GetParam().raw)
        GTEST_SKIP() << "the echo service only ever sees its own replies";
    tab.setSetting("NumberOfPackets", 1);
    tab.setSetting("Timeout", 2000);
    create();
    tab.page->setEchoIdentifier(0x2222);
    // Opened in the same namespace, so both raw sockets receive the ICMP packets that come to the
    // client.
    RawEchoSocket other(MillisecondClock::program());
    ASSERT_EQ(other.open(), 0);
    tab.view.texts[CPing::kHostId] = "10.200.2.3";
    tab.page->onPing();
    // Sending the other request only after ours is out makes its reply arrive while the round
    // waits.
    ASSERT_TRUE(waitUntil([&] { return tab.page->statistics().sent == 1; }, 3000));
    ASSERT_EQ(other.sendEcho(0x1111, 0x1111, 48, 0x0AC80202), 56);
    ASSERT_TRUE(waitUntil([&] { return !tab.finished.isEmpty(); }, 5000));
    // Shown, but the round waits on for its own answer, here to its time-out.
    EXPECT_EQ(replyLines(),
              QStringList({"Received 76 bytes from 10.200.2.2. Not our packet.", PingOutcome::kTimeoutText}));
    // 76 is the whole datagram, a 20-byte IP header and 56 bytes of ICMP; the TTL of 63 is 64 less
    // one hop at the router.
    EXPECT_EQ(tab.page->table().row(1), QStringList({"10.200.2.2", "76", "*", "63", "0", "Not our packet."}));
    EXPECT_EQ(tab.page->table().row(0).value(5), PingOutcome::kTimeoutText);
    EXPECT_TRUE(tab.results().contains("1 packets transmitted, 0 packets received, 100% packet loss"));
}

// The router answers a request to an address of its link that nobody holds
// only when its address resolution gives up, about 3 s later: the other
// pinger's reply comes first, and the round still takes its own answer.
TEST_P(PingLabTest, TheRoundsOwnAnswerAfterAnotherPingersReplyIsTaken)
{
    if (!GetParam().raw)
        GTEST_SKIP() << "the echo service only ever sees its own replies";
    tab.setSetting("NumberOfPackets", 1);
    // Long enough for the router's late answer, so a time-out cannot end the round first.
    tab.setSetting("Timeout", 6000);
    create();
    RawEchoSocket other(MillisecondClock::program());
    ASSERT_EQ(other.open(), 0);
    tab.view.texts[CPing::kHostId] = "10.200.2.9";
    tab.page->onPing();
    ASSERT_TRUE(waitUntil([&] { return tab.page->statistics().sent == 1; }, 3000));
    ASSERT_EQ(other.sendEcho(0x1111, 0x1111, 48, 0x0AC80202), 56);
    ASSERT_TRUE(waitUntil([&] { return !tab.finished.isEmpty(); }, 8000));
    EXPECT_EQ(replyLines(), QStringList({"Received 76 bytes from 10.200.2.2. Not our packet.",
                                         "Rcvd pkt type 3 (Dest unreachable) Code=1: [10.200.1.2]"}));
    EXPECT_TRUE(tab.results().contains("1 packets transmitted, 1 packets received, 0% packet loss"));
}

// Each pinger's raw socket gets the other's replies too, queued while it
// waits between requests.
TEST_P(PingLabTest, TwoPingersAtOnceLoseNothing)
{
    if (!GetParam().raw)
        GTEST_SKIP() << "the echo service only ever sees its own replies";
    tab.setSetting("NumberOfPackets", 30);
    tab.setSetting("Timeout", 1000);
    create();
    PingPageHarness second;
    second.settings.writeInt("PingSetup", "ResolveIPtoName", 0);
    second.settings.writeInt("PingSetup", "Frequency", 5);
    second.settings.writeInt("PingSetup", "Timeout", 1000);
    second.settings.writeInt("PingSetup", "NumberOfPackets", 30);
    second.create(GetParam().ttlOption);
    // Each harness has an identifier pool of its own; two processes' pingers differ.
    second.page->setEchoIdentifier(tab.page->echoIdentifier() + 1);
    // onPing() returns while the set runs; both sets then share this thread's event loop in the
    // wait below.
    for (PingPageHarness* pinger : {&tab, &second}) {
        pinger->view.texts[CPing::kHostId] = "10.200.2.2";
        pinger->page->onPing();
    }
    ASSERT_TRUE(waitUntil([&] { return !tab.finished.isEmpty() && !second.finished.isEmpty(); }, 10000));
    // Without an overlap the loss check below would prove nothing, so at least one pinger must
    // have seen a foreign reply.
    EXPECT_TRUE(tab.results().contains("Not our packet.") || second.results().contains("Not our packet."))
        << "the pingers never overlapped";
    for (const PingPageHarness* pinger : {&tab, &second}) {
        EXPECT_TRUE(pinger->results().contains("30 packets transmitted, 30 packets received, 0% packet loss"))
            << pinger->results().toStdString();
    }
}

// A request that cannot leave the host reads the same on both paths, at once.
TEST_P(PingLabTest, ARequestThatCannotGoOutShowsTheSendError)
{
    struct Case {
        const char* name;
        const char* host;
        int packetLength;
        bool dontFragment;
        int error;
    };
    // The first host falls under the unreachable route added for the suite. In the second the
    // route is fine, but 2000 bytes with fragmentation forbidden do not fit the link.
    const Case cases[] = {
        {"no route", "10.200.7.7", 40, false, WSAEHOSTUNREACH},
        {"too big for the link with Don't Fragment", "10.200.2.2", 2000, true, WSAEMSGSIZE},
    };
    tab.setSetting("NumberOfPackets", 2);
    tab.setSetting("Timeout", 3000);
    create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tab.page->onSetup();
        PingSetup values = tab.page->setup();
        values.packetLength = c.packetLength;
        values.dontFragmentPackets = c.dontFragment;
        tab.pingView.answerDialog(values);
        QElapsedTimer elapsed;
        elapsed.start();
        ASSERT_TRUE(tab.run(c.host));
        // Waiting for answers would take two time-outs, 6 s; staying under 2 s shows that a failed
        // send ends its round without a wait.
        EXPECT_LT(elapsed.elapsed(), 2000);
        const QString line = "sendto error: " + socketsErrorText(c.error);
        EXPECT_EQ(replyLines(), QStringList({line, line})) << tab.results().toStdString();
        EXPECT_EQ(tab.page->table().row(0).value(5), "Error: " + socketsErrorText(c.error));
    }
}

// A round trip in microseconds agrees with the milliseconds the text shows
// for it, within a tick of the millisecond clock on either side.
void expectMicrosecondsNear(const QJsonObject& record, const QString& name)
{
    // toInteger(-1) turns a missing key into -1. The first check is needed for that: -1 / 1000 is
    // 0, within 1 of a missing ms value, so the second check alone would pass. With 11876 us and
    // 12 ms the difference is 1, which is allowed.
    const qint64 us = record[name + "_us"].toInteger(-1);
    const qint64 ms = record[name + "_ms"].toInteger(-1);
    EXPECT_GE(us, 0) << name.toStdString();
    EXPECT_LE(std::abs(us / 1000 - ms), 1) << name.toStdString() << ": " << us << " us, " << ms << " ms";
}

TEST_P(PingLabTest, EachRequestAndTheSetGiveRecordsWithTheValuesOfTheirLines)
{
    struct Case {
        const char* host;
        int ttl;
    };
    // Replies and a time-out (one request in three dropped); time exceeded from the router.
    const Case cases[] = {{"10.200.2.4", 64}, {"10.200.2.2", 1}};
    create();
    RecordingResultSink sink;
    tab.page->attachResultSink(&sink);
    // Fits echo replies on both paths and the service path's error replies, whose status text is
    // taken by the first group. The TTL group is optional.
    static const QRegularExpression replyLine(
        R"(^Reply (.+) from ([\d.]+): (\d+) bytes in (\d+) msec\.(?: TTL: (\d+))?$)");
    static const QRegularExpression lossLine(
        R"(^(\d+) packets transmitted, (\d+) packets received, (\d+)% packet loss$)");
    static const QRegularExpression roundTripLine(R"(^round-trip \(ms\) min/avg/max = (\d+)/(\d+)/(\d+)$)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        tab.page->onSetup();
        PingSetup values = tab.page->setup();
        values.ttl = c.ttl;
        tab.pingView.answerDialog(values);
        sink.results.clear();
        ASSERT_TRUE(tab.run(c.host));
        const QStringList lines = replyLines();
        // One record for each line shown, then one for the set.
        ASSERT_EQ(sink.results.size(), size_t(lines.size() + 1)) << tab.results().toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonObject& record = sink.results[size_t(i)];
            const QString& line = lines[i];
            const QString type = record["type"].toString();
            SCOPED_TRACE(line.toStdString());
            EXPECT_EQ(record["number"].toInt(), i + 1);
            if (type == "timeout") {
                EXPECT_EQ(line, PingOutcome::kTimeoutText);
                EXPECT_EQ(record["address"].toString(), c.host);
                continue;
            }
            // On the raw path an error line has no time, so it does not fit replyLine; it is
            // rebuilt from the record's values instead.
            if (type == "message" && GetParam().raw) {
                EXPECT_EQ(line, QString("Rcvd pkt type %1 (%2) Code=%3: [%4]")
                                    .arg(record["icmp_type"].toInt())
                                    .arg(record["icmp_text"].toString())
                                    .arg(record["icmp_code"].toInt())
                                    .arg(record["address"].toString()));
                EXPECT_EQ(record["icmp_type"].toInt(), 11);
                continue;
            }
            ASSERT_TRUE(type == "reply" || type == "message") << type.toStdString();
            const QRegularExpressionMatch match = replyLine.match(line);
            ASSERT_TRUE(match.hasMatch());
            EXPECT_EQ(match.captured(1), type == "reply" ? "type 0" : record["status_text"].toString());
            EXPECT_EQ(record["icmp_type"].toInt(), type == "reply" ? 0 : 11);
            EXPECT_EQ(record["address"].toString(), match.captured(2));
            EXPECT_EQ(record["bytes"].toInt(), match.captured(3).toInt());
            EXPECT_EQ(record["rtt_ms"].toInteger(), match.captured(4).toLongLong());
            // Without a TTL in the line the group is empty and gives 0, as does a record without
            // the key.
            EXPECT_EQ(record["ttl"].toInt(), match.captured(5).toInt());
            expectMicrosecondsNear(record, "rtt");
        }

        const QJsonObject& set = sink.results.back();
        EXPECT_EQ(set["type"].toString(), "statistics");
        EXPECT_EQ(set["host"].toString(), c.host);
        const QStringList all = tab.lines();
        // lines() is the header, the reply lines, the statistics header and the loss line: with
        // three replies the loss stands at index 5 and the round trip at 6.
        const QRegularExpressionMatch loss = lossLine.match(all.value(lines.size() + 2));
        ASSERT_TRUE(loss.hasMatch()) << tab.results().toStdString();
        EXPECT_EQ(set["sent"].toInt(), loss.captured(1).toInt());
        EXPECT_EQ(set["received"].toInt(), loss.captured(2).toInt());
        EXPECT_EQ(set["lost"].toInt(), loss.captured(1).toInt() - loss.captured(2).toInt());
        EXPECT_EQ(set["loss_percent"].toInt(), loss.captured(3).toInt());
        const QRegularExpressionMatch roundTrip = roundTripLine.match(all.value(lines.size() + 3));
        // Without a round trip line the round trips are there, as null.
        EXPECT_TRUE(set.contains("rtt_avg_ms"));
        // isNull() is false for a missing key too, which is why the key's presence is checked
        // first.
        EXPECT_EQ(roundTrip.hasMatch(), !set["rtt_avg_ms"].isNull());
        if (roundTrip.hasMatch()) {
            const char* names[] = {"rtt_min", "rtt_avg", "rtt_max"};
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(set[QString(names[k]) + "_ms"].toInteger(), roundTrip.captured(k + 1).toLongLong());
                expectMicrosecondsNear(set, names[k]);
            }
        }
        // The summary of the command line is the last set's figures.
        QJsonObject figures = set;
        for (const char* key : {"type", "host", "address"})
            figures.remove(key);
        EXPECT_EQ(tab.page->resultSummary(), figures);
    }
}

// The name function gives test names ending in /EchoService and /RawSocket, so one path can be
// chosen with a filter.
INSTANTIATE_TEST_SUITE_P(BothPaths, PingLabTest,
                         ::testing::Values(Path{"EchoService", 0, false}, Path{"RawSocket", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
