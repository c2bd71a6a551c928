// The Trace Route tab on recording views against routers played on loopback:
// whole traces on both echo paths, names, retries, odd datagrams, Stop in
// each phase, and a Ping beside a trace on the raw socket.

#include "LoopbackHops.h"
#include "TracePageHarness.h"
#include "fixtures/CommandLineStart.h"
#include "fixtures/NetnsLab.h"
#include "support/SocketsError.h"

#include <QSemaphore>
#include <gtest/gtest.h>

#include <map>

namespace {

constexpr std::uint32_t kDestination = 0x7F000009; // 127.0.0.9
constexpr std::uint32_t kPingTarget = 0x7F000008;  // 127.0.0.8

// The router at hop `hop`: 127.0.0.10 + hop.
constexpr std::uint32_t router(int hop)
{
    // Hop 3 is 0x7F00000A + 3 = 127.0.0.13. Hops count from 1, so no router falls on the
    // destination at 127.0.0.9.
    return 0x7F00000A + std::uint32_t(hop);
}

// Names by address for the hops; dotted names stand for themselves.
// `gate`, when given, holds every answer until the test releases it.
HostLookup::Resolver namesResolver(std::map<quint32, QString> names, std::shared_ptr<QSemaphore> gate = {})
{
    // The first function turns names into addresses, the second addresses into names; both return
    // 0 or a sockets error. Each keeps its own share of the gate, so the semaphore lives as long
    // as a resolver that may wait on it.
    return {
        [gate](const QString& name, HostEntry& entry) {
            // The wait gives up after five seconds and the lookup goes on, so a test that fails
            // before releasing the gate does not leave a lookup stuck.
            if (gate)
                gate->tryAcquire(1, 5000);
            if (const std::optional<quint32> dotted = HostLookup::parseDottedAddress(name)) {
                entry.officialName = name;
                entry.addresses = {*dotted};
                return 0;
            }
            // Any name that is not a dotted address is unknown, so "nowhere.lab" fails at once and
            // "slow.lab" as soon as the gate lets it.
            return WSAHOST_NOT_FOUND;
        },
        [names, gate](quint32 address, HostEntry& entry) {
            if (gate)
                gate->tryAcquire(1, 5000);
            const auto found = names.find(address);
            // An address left out of the map has no name, and the page shows "?" for it.
            if (found == names.end())
                return WSAHOST_NOT_FOUND;
            entry.officialName = found->second;
            entry.addresses = {address};
            return 0;
        },
    };
}

// Answers as a path of `routers` routers before the destination: time
// exceeded from router(ttl) below it, the echo reply from the destination
// (or any other address asked) at and above it.
LoopbackHops::Script chain(int routers)
{
    return [routers](LoopbackHops& hops, const LoopbackHops::Probe& probe) {
        if (probe.destination == kDestination && probe.ttl <= routers)
            hops.timeExceeded(probe, router(probe.ttl));
        else
            hops.echoReply(probe, probe.destination);
    };
}

QString statistics(const QString& host, const QString& counts, const QString& roundTrip = {})
{
    // The round-trip line is left out when empty, as the page does for a trace without a single
    // answer.
    return "\r\n\r\nTraceRoute Statistics for " + host + "\r\n" + counts +
           (roundTrip.isEmpty() ? QString() : "\r\n" + roundTrip) +
           "\r\n\r\nFor help on packet types, see Help Tab.";
}

// One way of sending the requests. The name becomes part of the test's name, so it may hold only
// letters and digits; `raw` picks the texts expected where the two paths differ.
struct Path {
    const char* name;
    int ttlOption; // 0 takes the echo service where it may, 1 the raw socket
    bool raw;
};

// Each test runs in a namespace of its own whose kernel answers no echo
// request, so that only the hops of the test's script answer, and no other
// test's datagrams reach its raw sockets.
class TraceLoopbackTest : public ::testing::TestWithParam<Path> {
protected:
    void SetUp() override
    {
        // There is no running without a namespace as in the Ping tests: the host's own kernel
        // would answer the requests that the scripted hops are meant to answer.
        const QString reason = NetnsLab::unavailableReason();
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(lab.add("solo") && lab.enablePingSockets("solo") &&
                    lab.sysctl("solo", "net.ipv4.icmp_echo_ignore_all", "1"))
            << lab.error().toStdString();
        inside = lab.enter("solo");
        ASSERT_TRUE(inside->ok());
        // Tried for the echo service as well, because the hops' time-exceeded messages cannot be
        // sent without a raw socket, whichever way the page sends its requests.
        RawEchoSocket socket(MillisecondClock::program());
        if (socket.open() != 0)
            GTEST_SKIP() << "raw ICMP sockets need CAP_NET_RAW";
        // Keeps the wait before each hop short; the tests override it where they need a long one.
        tab.setSetting("Frequency", 1);
    }
    // Not part of SetUp(), so that each test can first put its settings and its resolver in place
    // for the page to start with.
    void create() { tab.create(GetParam().ttlOption); }
    // The Type column of an accepted answer: the ICMP type on the raw
    // socket, the status text on the echo service.
    QString typeCell(bool fromDestination) const
    {
        // 11 is ICMP time exceeded, from a router on the way; 0 is the echo reply, which the
        // destination alone sends.
        if (GetParam().raw)
            return fromDestination ? "0" : "11";
        return fromDestination ? "type 0" : "type 11";
    }

    NetnsLab lab;
    std::unique_ptr<NetnsLab::Inside> inside;
    TracePageHarness tab;
};

TEST_P(TraceLoopbackTest, FullTraceWithHopNames)
{
    // Hop 2 is left without a name on purpose, to see that a "?" in the middle neither stops the
    // trace nor shifts the names after it.
    tab.app.resolver =
        namesResolver({{router(1), "r1.lab"}, {router(3), "r3.lab"}, {kDestination, "target.lab"}});
    create();
    // The hops must be listening before run() sends the first request, or hop 1 would go
    // unanswered.
    LoopbackHops hops(chain(3));
    ASSERT_TRUE(hops.ok());
    ASSERT_TRUE(tab.run("127.0.0.9")) << tab.results().toStdString();

    // The dotted entry is looked up first, so the header shows the destination's name, while the
    // statistics keep to what was entered.
    const QString header = "TraceRoute: 48 data bytes to target.lab [127.0.0.9]\r\n";
    // The times can be compared exactly because the page reads the harness's clock, which stands
    // still unless a test adds to it.
    EXPECT_EQ(tab.results(),
              header +
                  "\r\n1:Rcvd pkt type 11: [127.0.0.11] r1.lab in 0 msec."
                  "\r\n2:Rcvd pkt type 11: [127.0.0.12] ? in 0 msec."
                  "\r\n3:Rcvd pkt type 11: [127.0.0.13] r3.lab in 0 msec."
                  "\r\n4:Rcvd pkt type 0:  [127.0.0.9] target.lab, 48 bytes in 0 msec." +
                  statistics("127.0.0.9", "4 packets transmitted, 4 packets received, 0% packet loss",
                             "round-trip (ms) min/avg/max = 0/0/0"));
    // The received bytes are noted in the last column on the raw socket only; the echo service
    // leaves that cell empty.
    const QString lastCell = GetParam().raw ? "Received 48 bytes." : "";
    EXPECT_EQ(tab.rows(), QList<QStringList>({
                              {"1", "127.0.0.11", "r1.lab", "0", typeCell(false), ""},
                              {"2", "127.0.0.12", "?", "0", typeCell(false), ""},
                              {"3", "127.0.0.13", "r3.lab", "0", typeCell(false), ""},
                              {"4", "127.0.0.9", "target.lab", "0", typeCell(true), lastCell},
                          }));
    EXPECT_EQ(tab.page->summaryText(),
              header +
                  "Statistics for 127.0.0.9\r\n4 packets transmitted, 4 packets received, 0% packet loss"
                  "\r\nround-trip (ms) min/avg/max = 0/0/0\r\n\r\nFor help on packet types, see Help Tab.");
    EXPECT_EQ(tab.finished, QList<bool>{true});
    EXPECT_EQ(tab.view.texts[CTraceRoute::kStatusId], "Ready.");
    EXPECT_EQ(tab.page->phase(), CTraceRoute::Phase::Idle);
    // Four hops, four requests: a hop that answers at once is not asked again.
    EXPECT_EQ(hops.probes().size(), 4);
}

TEST_P(TraceLoopbackTest, LocalhostAnswersAtTheFirstHop)
{
    // Here the kernel answers for itself.
    ASSERT_TRUE(lab.sysctl("solo", "net.ipv4.icmp_echo_ignore_all", "0")) << lab.error().toStdString();
    create();
    ASSERT_TRUE(tab.run(" localhost ")) << tab.results().toStdString();

    // No router stands before the host's own address, so a TTL of 1 reaches it and the trace is
    // over after one hop.
    EXPECT_EQ(tab.results(),
              "TraceRoute: 48 data bytes to localhost [127.0.0.1]\r\n"
              "\r\n1:Rcvd pkt type 0:  [127.0.0.1] localhost, 48 bytes in 0 msec." +
                  statistics("localhost", "1 packets transmitted, 1 packets received, 0% packet loss",
                             "round-trip (ms) min/avg/max = 0/0/0"));
    EXPECT_EQ(tab.rows(), QList<QStringList>({{"1", "127.0.0.1", "localhost", "0", typeCell(true),
                                               GetParam().raw ? "Received 48 bytes." : ""}}));
    EXPECT_EQ(tab.settings.readText("TraceSetup", "lastQuery", ""), "localhost");
    EXPECT_EQ(tab.page->hostHistory().entries(), QStringList{"localhost"});
}

TEST_P(TraceLoopbackTest, StartingHopCountsFromItsOwnTtlAndNoNameIsAskedWithTheBoxClear)
{
    // Seven routers and a start at 5 leave hops 5, 6 and 7 to routers and hop 8 to the
    // destination.
    tab.setSetting("StartingHop", 5);
    tab.setSetting("ResolveIPtoName", 0);
    // The resolver does know hop 5, so if the page asked for its name in spite of the cleared box,
    // the name would stand in place of "?".
    tab.app.resolver = namesResolver({{router(5), "never.asked"}});
    create();
    LoopbackHops hops(chain(7));
    ASSERT_TRUE(hops.ok());
    ASSERT_TRUE(tab.run("127.0.0.9")) << tab.results().toStdString();

    // The lines carry the TTL, but the statistics count the hops tried: 8 - 5 + 1 = 4, not 8.
    EXPECT_EQ(tab.results(),
              "TraceRoute: 48 data bytes to ? [127.0.0.9]\r\n"
              "\r\n5:Rcvd pkt type 11: [127.0.0.15] ? in 0 msec."
              "\r\n6:Rcvd pkt type 11: [127.0.0.16] ? in 0 msec."
              "\r\n7:Rcvd pkt type 11: [127.0.0.17] ? in 0 msec."
              "\r\n8:Rcvd pkt type 0:  [127.0.0.9] ?, 48 bytes in 0 msec." +
                  statistics("127.0.0.9", "4 packets transmitted, 4 packets received, 0% packet loss",
                             "round-trip (ms) min/avg/max = 0/0/0"));
    ASSERT_EQ(tab.rows().size(), 4);
    EXPECT_EQ(tab.rows().first().first(), "5");
    // The TTLs as they arrived, which shows that hops 1 to 4 were left out on the wire and not
    // merely in the text.
    QList<int> ttls;
    for (const LoopbackHops::Probe& probe : hops.probes())
        ttls << probe.ttl;
    EXPECT_EQ(ttls, QList<int>({5, 6, 7, 8}));
}

TEST_P(TraceLoopbackTest, StartingHopAboveTheMaximumEndsAtTheFirstTick)
{
    // A maximum of 3 below a start of 5 leaves no hop to try.
    tab.setSetting("TTL", 3);
    tab.setSetting("StartingHop", 5);
    tab.setSetting("ResolveIPtoName", 0);
    create();
    LoopbackHops hops(chain(7));
    ASSERT_TRUE(hops.ok());
    ASSERT_TRUE(tab.run("127.0.0.9"));

    // With nothing sent there is nothing to divide by: the loss is given as 100% and the
    // round-trip line is left out. The trace still counts as having run, so it finishes with true.
    EXPECT_EQ(tab.results(),
              "TraceRoute: 48 data bytes to ? [127.0.0.9]\r\n" +
                  statistics("127.0.0.9", "0 packets transmitted, 0 packets received, 100% packet loss"));
    EXPECT_TRUE(hops.probes().isEmpty());
    EXPECT_EQ(tab.finished, QList<bool>{true});
}

TEST_P(TraceLoopbackTest, SilentHopsAndRetriedHopsGetTheirLinesAndANoteEach)
{
    // One retry means two attempts, so the silent hop costs two timeouts of 200 before the trace
    // moves on.
    tab.setSetting("Retries", 1);
    tab.setSetting("Timeout", 200);
    tab.setSetting("ResolveIPtoName", 0);
    create();
    // Hop 2 never answers, hop 3 only on its second attempt.
    LoopbackHops hops([](LoopbackHops& hops, const LoopbackHops::Probe& probe) {
        // Attempts count from 1, so hop 3 loses its first request and answers the second.
        if (probe.ttl == 2 || (probe.ttl == 3 && probe.attempt == 1))
            return;
        if (probe.ttl <= 3)
            hops.timeExceeded(probe, router(probe.ttl));
        else
            hops.echoReply(probe, kDestination);
    });
    ASSERT_TRUE(hops.ok());
    ASSERT_TRUE(tab.run("127.0.0.9")) << tab.results().toStdString();

    // Six requests go out, 1 + 2 + 2 + 1, but the statistics count hops: 4 transmitted, 3
    // received, and 1 of 4 is 25% lost. The notes come after the help line, one for the hop that
    // stayed silent and one for the hop that needed a retry.
    EXPECT_EQ(
        tab.results(),
        "TraceRoute: 48 data bytes to ? [127.0.0.9]\r\n"
        "\r\n1:Rcvd pkt type 11: [127.0.0.11] ? in 0 msec."
        "\r\n2:No packet received from this hop."
        "\r\n3:Rcvd pkt type 11: [127.0.0.13] ? in 0 msec."
        "\r\n4:Rcvd pkt type 0:  [127.0.0.9] ?, 48 bytes in 0 msec." +
            statistics("127.0.0.9", "4 packets transmitted, 3 packets received, 25% packet loss",
                       "round-trip (ms) min/avg/max = 0/0/0") +
            "\r\nNote: hop 2 sent nothing back, but later hops answered: its router drops or rate-limits "
            "its time-exceeded messages, and the path through it works."
            "\r\nNote: hop 3 answered only on attempt 2: its router rate-limits its ICMP messages, and the "
            "path through it works.");
    EXPECT_EQ(tab.rows().at(1), QStringList({"2", "*", "*", "*", "*", "No packet received from this hop."}));
    // "Retries" 1: two attempts at the silent hop.
    const auto attemptsAt = [&](int ttl) {
        // Counted from what the hops received, since the page's own statistics do not show the
        // retries.
        return std::count_if(hops.probes().begin(), hops.probes().end(),
                             [ttl](const LoopbackHops::Probe& probe) { return probe.ttl == ttl; });
    };
    EXPECT_EQ(attemptsAt(2), 2);
    EXPECT_EQ(attemptsAt(3), 2);
}

TEST_P(TraceLoopbackTest, ProgressShowsTheHopOfTheTtlLimitAndGoesAtTheEnd)
{
    tab.setSetting("Retries", 0);
    tab.setSetting("Timeout", 300);
    tab.setSetting("ResolveIPtoName", 0);
    // The bar measures against this limit, not against the length of the path, which the page
    // cannot know beforehand.
    tab.setSetting("TTL", 12);
    create();
    // Hop 2 is silent: its wait is long enough for the bar to show it.
    LoopbackHops hops([](LoopbackHops& hops, const LoopbackHops::Probe& probe) {
        if (probe.ttl == 2)
            return;
        if (probe.ttl <= 3)
            hops.timeExceeded(probe, router(probe.ttl));
        else
            hops.echoReply(probe, kDestination);
    });
    ASSERT_TRUE(hops.ok());
    ASSERT_TRUE(tab.run("127.0.0.9")) << tab.results().toStdString();

    // Each entry is one call to show progress; one without a value takes the bar away.
    const QList<std::optional<WorkProgress>>& shown = tab.view.progress;
    // Hop 1, the silent hop 2 and the removal of the bar are the least there can be. Later hops
    // may pass too quickly to be shown, so no exact number is asked for.
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown.back(), std::nullopt);
    QList<qint64> hopsShown;
    // Stops one short of the end, because the last entry is the removal and has no value to look
    // at.
    for (qsizetype i = 0; i + 1 < shown.size(); ++i) {
        ASSERT_TRUE(shown[i].has_value());
        EXPECT_EQ(shown[i]->unit, WorkProgress::Unit::Hops);
        EXPECT_EQ(shown[i]->total, 12);
        hopsShown.append(shown[i]->done);
    }
    EXPECT_EQ(hopsShown.front(), 1);
    EXPECT_TRUE(hopsShown.contains(2)) << "the silent hop's long wait";
    // The same hop may be shown several times during a long wait, but the bar must never go back.
    EXPECT_TRUE(std::is_sorted(hopsShown.begin(), hopsShown.end()));
    // The destination answers at hop 4, so the bar goes away far below its total of 12.
    EXPECT_LE(hopsShown.back(), 4);
}

TEST_P(TraceLoopbackTest, StopEndsEachWaitAsTheTraceItselfWould)
{
    struct Case {
        const char* name;
        CTraceRoute::Phase phase; // Stop is pressed in it
        const char* host;
        int frequency, timeout, retries;
        bool slowNames;
        const char* results; // after the header; "": the statistics of no hop; nullptr: nothing at all
        bool ok;
    };
    // A hop whose wait is cut short is written as unanswered and counted as sent, just as if its
    // time had run out: 1 transmitted, 0 received.
    const QString silentHop =
        "\r\n1:No packet received from this hop." +
        statistics("127.0.0.9", "1 packets transmitted, 0 packets received, 100% packet loss");
    // The answer was already in when Stop came, so it counts as received; the name that was still
    // being looked up is given as "?".
    const QString namedHop =
        "\r\n1:Rcvd pkt type 11: [127.0.0.11] ? in 0 msec." +
        statistics("127.0.0.9", "1 packets transmitted, 1 packets received, 0% packet loss",
                   "round-trip (ms) min/avg/max = 0/0/0");
    // The cases hold bare pointers into these strings, so both must stay alive and unchanged until
    // the loop is done.
    const std::string silent = silentHop.toStdString();
    const std::string named = namedHop.toStdString();
    // Each case makes the wait it is about the long one: 5000 for the hop timer, 20000 for the
    // answer. For the pause, a timeout of 50 ends the first attempt quickly, and the retries left
    // over give the page something to pause for.
    const Case cases[] = {
        {"destination's lookup", CTraceRoute::Phase::LookingUp, "slow.lab", 1, 3000, 0, true, nullptr, false},
        {"hop timer", CTraceRoute::Phase::AwaitingHop, "127.0.0.9", 5000, 3000, 0, false, "", true},
        {"wait for an answer", CTraceRoute::Phase::Waiting, "127.0.0.9", 1, 20000, 2, false, silent.c_str(),
         true},
        {"pause between attempts", CTraceRoute::Phase::Pausing, "127.0.0.9", 2000, 50, 3, false,
         silent.c_str(), true},
        {"hop's name", CTraceRoute::Phase::NamingHop, "127.0.0.9", 1, 3000, 0, true, named.c_str(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a page of its own, since its settings must be in place before create()
        // and its results must start out empty.
        TracePageHarness trace;
        // The semaphore starts at zero, so the first lookup already waits until the test lets it
        // through.
        auto gate = std::make_shared<QSemaphore>();
        trace.app.resolver = namesResolver({{router(1), "r1.lab"}}, c.slowNames ? gate : nullptr);
        trace.setSetting("Frequency", c.frequency);
        trace.setSetting("Timeout", c.timeout);
        trace.setSetting("Retries", c.retries);
        // A dotted destination is named only in the case of the hop's name,
        // whose lookups the gate holds; the destination's own goes first.
        trace.setSetting("ResolveIPtoName", c.phase == CTraceRoute::Phase::NamingHop ? 1 : 0);
        trace.create(GetParam().ttlOption);
        const bool answers = c.phase == CTraceRoute::Phase::NamingHop;
        LoopbackHops hops([answers](LoopbackHops& hops, const LoopbackHops::Probe& probe) {
            if (answers)
                hops.timeExceeded(probe, router(probe.ttl));
        });
        ASSERT_TRUE(hops.ok());
        // start() returns while the trace is running; run() would wait for its end, and Stop could
        // not be pressed in between.
        trace.start(c.host);
        if (c.phase == CTraceRoute::Phase::NamingHop) {
            // Let the destination's name through, then hold the hop's.
            ASSERT_TRUE(waitUntil([&] { return trace.page->phase() == CTraceRoute::Phase::LookingUp; }));
            // One permit only: the destination's lookup uses it up, and the hop's lookup then
            // finds the gate shut again and holds the page in NamingHop.
            gate->release();
        }
        ASSERT_TRUE(waitUntil([&] { return trace.page->phase() == c.phase; }, 8000))
            << trace.results().toStdString();
        // The checks below come with no further wait for events, so the trace has to be finished
        // by the time onStop() returns.
        trace.page->onStop();
        // Lets the held lookups return now instead of after their five seconds. It comes after
        // Stop so that their answers arrive late, at a page that is already idle.
        gate->release(4);

        // Only a trace stopped during the destination's lookup finishes with false; once the
        // header is written, Stop is an ordinary end.
        EXPECT_EQ(trace.finished, QList<bool>{c.ok});
        EXPECT_EQ(trace.page->phase(), CTraceRoute::Phase::Idle);
        EXPECT_FALSE(trace.page->isBusy());
        EXPECT_EQ(trace.view.texts[CTraceRoute::kStatusId], "Ready.");
        EXPECT_EQ(trace.view.focusHistory.value(trace.view.focusHistory.size() - 1), CTraceRoute::kHostId);
        const QString header = "TraceRoute: 48 data bytes to ? [127.0.0.9]\r\n";
        // The null pointer has to be ruled out before the next branch reads the first character.
        if (!c.results)
            EXPECT_EQ(trace.results(), "");
        else if (!*c.results)
            EXPECT_EQ(trace.results(), header + "\r\n\r\nTraceRoute Statistics for 127.0.0.9"
                                                "\r\n\r\nFor help on packet types, see Help Tab.");
        else
            EXPECT_EQ(trace.results(), header + c.results);
        // Nothing comes after the end, not even the held answers.
        const QString atStop = trace.results();
        // The condition never holds, so this just lets events run for 100 ms and gives a late
        // answer or timer its chance to do harm.
        waitUntil([] { return false; }, 100);
        EXPECT_EQ(trace.results(), atStop);
        EXPECT_EQ(trace.finished.size(), 1);
    }
}

// Each test of the fixture runs once per path, with the name of the path at the end of its own.
INSTANTIATE_TEST_SUITE_P(BothPaths, TraceLoopbackTest,
                         ::testing::Values(Path{"EchoService", 0, false}, Path{"RawSocket", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A suite of its own, so that its tests get the setup above but are run with the raw socket alone,
// where a page also receives answers to the requests of others.
class TraceRawLoopbackTest : public TraceLoopbackTest {};

TEST_P(TraceRawLoopbackTest, OddDatagramsAreShownButOnlyAnswersEndHopsAndCountTheirTimes)
{
    tab.setSetting("ResolveIPtoName", 0);
    // Hop 3 waits out all its attempts.
    tab.setSetting("Timeout", 300);
    create();
    LoopbackHops hops([this](LoopbackHops& hops, const LoopbackHops::Probe& probe) {
        switch (probe.ttl) {
        case 2: {
            // First a late answer to hop 1, which the page lets pass, then
            // the router's "host unreachable".
            LoopbackHops::Probe earlier = probe;
            // The low four bits of the first byte give the length of the IP header in 32-bit
            // words: 5 * 4 = 20 bytes without options. The ICMP header starts there, with its
            // identifier at offset 4 and its sequence number at offset 6.
            const int header = (probe.datagram[0] & 0x0F) * 4;
            const std::uint16_t sequence = probe.sequence - 1;
            std::memcpy(earlier.datagram.data() + header + 6, &sequence, 2);
            // Goes out before the real answer, so the page has to pass it over and keep waiting.
            // It leaves no line in the results.
            hops.timeExceeded(earlier, router(1));
            hops.unreachable(probe, router(2), 1);
            break;
        }
        case 3: {
            // Another program's request, answered half a second later, on
            // every attempt: shown each time, it is never the hop's answer,
            // and its time must not enter the statistics.
            LoopbackHops::Probe foreign = probe;
            const int header = (probe.datagram[0] & 0x0F) * 4;
            // An identifier other than the page's own is what makes the quoted request a foreign
            // one; the rest of the datagram stays as sent.
            const std::uint16_t identifier = probe.identifier + 1;
            std::memcpy(foreign.datagram.data() + header + 4, &identifier, 2);
            // Three attempts move the clock on by 1500 in all, yet min/avg/max must stay 0/0/0: a
            // time taken from a foreign answer would show there at once.
            tab.clock.value += 500;
            hops.timeExceeded(foreign, router(3));
            break;
        }
        case 4:
            // The line for this answer begins with 3 although it is hop 4: hops 1 and 2 are the
            // two replies counted so far, plus 1. It still ends the hop and counts as received,
            // which makes 4 of 5 and a loss of 20%.
            hops.error(probe, router(4), 12, 0);
            break;
        case 5:
            hops.echoReply(probe, kDestination);
            break;
        default:
            hops.timeExceeded(probe, router(probe.ttl));
        }
    });
    ASSERT_TRUE(hops.ok());
    ASSERT_TRUE(tab.run("127.0.0.9")) << tab.results().toStdString();

    // Lines of datagrams that are no answer carry the reply count + 1.
    EXPECT_EQ(tab.results(),
              "TraceRoute: 48 data bytes to ? [127.0.0.9]\r\n"
              "\r\n1:Rcvd pkt type 11: [127.0.0.11] ? in 0 msec."
              "\r\n2:Rcvd pkt type 3 (Dest unreachable) Code=1: [127.0.0.12]"
              "\r\n3:Received 56 bytes from 127.0.0.13. Not our packet."
              "\r\n3:Received 56 bytes from 127.0.0.13. Not our packet."
              "\r\n3:Received 56 bytes from 127.0.0.13. Not our packet."
              "\r\n3:No packet received from this hop."
              "\r\n3:Rcvd pkt type 12 (Param Problem) Code=0: [127.0.0.14]"
              "\r\n5:Rcvd pkt type 0:  [127.0.0.9] ?, 48 bytes in 0 msec." +
                  statistics("127.0.0.9", "5 packets transmitted, 4 packets received, 20% packet loss",
                             "round-trip (ms) min/avg/max = 0/0/0") +
                  "\r\nNote: hop 3 sent nothing back, but later hops answered: its router drops or "
                  "rate-limits its time-exceeded messages, and the path through it works.");
    // Every row goes in at its TTL - 1: the hops' own rows stay in TTL order,
    // and those of the datagrams passed over follow them.
    const QStringList notOurs{"3", "127.0.0.13", "*", "*", "11", "Not our packet. Received 56 bytes."};
    // The three foreign rows go in at index 2 while hop 3 is waiting. The hop's own row then goes
    // in at 2 as well and pushes them down, and hops 4 and 5 do the same at 3 and 4, so the
    // foreign rows end up last.
    EXPECT_EQ(tab.rows(), QList<QStringList>({
                              {"1", "127.0.0.11", "?", "0", "11", ""},
                              {"2", "127.0.0.12", "*", "*", "3", "Type=Dest unreachable, Code=1"},
                              {"3", "*", "*", "*", "*", "No packet received from this hop."},
                              {"4", "127.0.0.14", "*", "*", "12", "Type=Param Problem, Code=0"},
                              {"5", "127.0.0.9", "?", "0", "0", "Received 48 bytes."},
                              notOurs,
                              notOurs,
                              notOurs,
                          }));
}

TEST_P(TraceRawLoopbackTest, AHopTtlTheSocketRefusesIsReportedAndTheHopProbedAnyway)
{
    tab.setSetting("ResolveIPtoName", 0);
    create();
    // Stored and entered values stay within 1 to 255, so only this test's
    // dialog can hand the page a TTL that the system refuses.
    tab.page->onSetup();
    ASSERT_TRUE(tab.traceView.answerDialog);
    // 256 is the first TTL above the allowed range. The maximum has to rise with it, because a
    // start above the maximum would end the trace before any request.
    TraceSetup beyond = tab.page->setup();
    beyond.ttl = 300;
    beyond.startingHop = 256;
    tab.traceView.answerDialog(beyond);
    // Without routers the destination answers whatever TTL the request really carries, so the
    // outcome does not hang on the value left in force after the refusal.
    LoopbackHops hops(chain(0));
    ASSERT_TRUE(hops.ok());
    ASSERT_TRUE(tab.run("127.0.0.9")) << tab.results().toStdString();

    const QString header = "TraceRoute: 48 data bytes to ? [127.0.0.9]\r\n";
    const QString refused = socketsErrorText(WSAEINVAL) + "--setsockopt error setting TTL\r\n";
    // The refused TTL still numbers the hop, and the warning stands between header and hop lines;
    // in the summary it comes right before the statistics.
    EXPECT_EQ(tab.results(),
              header + refused + "\r\n256:Rcvd pkt type 0:  [127.0.0.9] ?, 48 bytes in 0 msec." +
                  statistics("127.0.0.9", "1 packets transmitted, 1 packets received, 0% packet loss",
                             "round-trip (ms) min/avg/max = 0/0/0"));
    EXPECT_TRUE(tab.page->summaryText().startsWith(header + refused + "Statistics for 127.0.0.9"));
    ASSERT_EQ(hops.probes().size(), 1);
}

TEST_P(TraceRawLoopbackTest, APingAndATraceAtOnceTakeOnlyTheirOwnAnswers)
{
    tab.setSetting("ResolveIPtoName", 0);
    create();
    PingPageHarness ping;
    ping.setSetting("ResolveIPtoName", 0);
    ping.setSetting("Frequency", 1);
    ping.setSetting("NumberOfPackets", 6);
    // One program: the two tabs draw from one pool of identifiers.
    ping.app.echoIdentifiers = EchoIdentifierPool::of(tab.app);
    // The shared pool is handed over before the page is created, so that both pages have drawn
    // their identifiers from it when they are compared.
    ping.create(1);
    // Both raw sockets receive the replies to both pages, and the identifier is what tells them
    // apart; two equal ones would let a page take the other's answers.
    EXPECT_NE(ping.page->echoIdentifier(), tab.page->echoIdentifier());
    // The ping's target answers for itself; the trace's path has two routers.
    LoopbackHops hops(chain(2));
    ASSERT_TRUE(hops.ok());

    ping.view.texts[CPing::kHostId] = "127.0.0.8";
    ping.page->onPing();
    // Started without waiting for the ping, so that the trace's answers arrive while the set of
    // six is still under way.
    tab.start("127.0.0.9");
    ASSERT_TRUE(waitUntil([&] { return !ping.finished.isEmpty() && !tab.finished.isEmpty(); }, 20000));

    // Each sees the other's answers, but only ever as not its own: such an
    // answer is shown with "Not our packet." and ends neither a hop nor a
    // round, so the destination answers at its own hop and no request is lost.
    const QStringList traceLines = tab.results().split("\r\n");
    // The two filters together pick accepted answers that name the ping's target, and a trace to
    // another address may have none.
    EXPECT_EQ(traceLines.filter(":Rcvd pkt").filter("[127.0.0.8]"), QStringList());
    for (const QString& line : traceLines.filter("Not our packet"))
        EXPECT_TRUE(line.endsWith("from 127.0.0.8. Not our packet.")) << line.toStdString();
    // Compared as a whole list, so a hop ended too early by a foreign answer would show up as a
    // wrong or extra line.
    EXPECT_EQ(traceLines.filter(":Rcvd pkt"),
              QStringList({"1:Rcvd pkt type 11: [127.0.0.11] ? in 0 msec.",
                           "2:Rcvd pkt type 11: [127.0.0.12] ? in 0 msec.",
                           "3:Rcvd pkt type 0:  [127.0.0.9] ?, 48 bytes in 0 msec."}))
        << tab.results().toStdString();
    EXPECT_TRUE(tab.results().contains("3 packets transmitted, 3 packets received, 0% packet loss"));
    EXPECT_TRUE(ping.results().contains("6 packets transmitted, 6 packets received, 0% packet loss"))
        << ping.results().toStdString();
    const QStringList pingLines = ping.lines();
    // Checked first because the loop below would pass without looking at anything if there were no
    // reply lines.
    EXPECT_FALSE(pingLines.filter("Reply type 0").isEmpty()) << ping.results().toStdString();
    for (const QString& line : pingLines.filter("Reply type"))
        EXPECT_TRUE(line.startsWith("Reply type 0 from 127.0.0.8:")) << line.toStdString();
    // The reverse of the check above: an answer from the ping's own target must never be turned
    // away as foreign.
    for (const QString& line : pingLines.filter("Not our packet"))
        EXPECT_FALSE(line.contains("from 127.0.0.8.")) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(RawSocket, TraceRawLoopbackTest, ::testing::Values(Path{"RawSocket", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CTraceRouteTest, EntriesThatStartNoTrace)
{
    // Scripted names only: none of these reaches a socket or the machine's resolver.
    TracePageHarness tab;
    tab.app.resolver = namesResolver({});
    tab.setSetting("ResolveIPtoName", 0);
    tab.create();
    // Collects the commands that end without writing a line, which the results text cannot tell
    // from commands that did nothing.
    QList<PageBase::QuietEnd> quietEnds;
    QObject::connect(tab.page.get(), &PageBase::commandEndedQuietly,
                     [&](PageBase::QuietEnd why) { quietEnds << why; });

    tab.start("   ");
    EXPECT_EQ(tab.view.beeps, 1);
    EXPECT_EQ(tab.results(), "Host Computer Name or IP is missing.");
    EXPECT_EQ(tab.page->summaryText(), "Host Computer Name or IP is missing.");
    EXPECT_EQ(tab.settings.readText("TraceSetup", "lastQuery", "unset"), "unset");

    // run() tells only that the command came to an end; whether it succeeded is left to
    // tab.finished, checked at the bottom.
    ASSERT_TRUE(tab.run("nowhere.lab"));
    const QString lookupError = "Error getting host address:\r\n" + socketsErrorText(WSAHOST_NOT_FOUND);
    EXPECT_EQ(tab.results(), lookupError);
    EXPECT_EQ(tab.page->summaryText(), lookupError);

    // An address of 0.0.0.0 ends the command without a word.
    ASSERT_TRUE(tab.run("0.0.0.0"));
    EXPECT_EQ(tab.results(), "");
    // One entry after three commands: the blank host and the failed lookup wrote their errors and
    // so did not end quietly.
    EXPECT_EQ(quietEnds, QList<PageBase::QuietEnd>{PageBase::QuietEnd::NoAddress});

    // A quiet end is reported as a failure like the other two, so the caller still learns that no
    // trace was made.
    EXPECT_EQ(tab.finished, (QList<bool>{false, false, false}));
    EXPECT_FALSE(tab.page->isBusy());
    EXPECT_EQ(tab.view.texts[CTraceRoute::kStatusId], "Ready.");
    EXPECT_EQ(tab.settings.readText("TraceSetup", "lastQuery", "unset"), "0.0.0.0");
    // The newest entry comes first. Failed hosts are remembered too, unlike the blank entry, which
    // was turned away before anything was saved.
    EXPECT_EQ(tab.page->hostHistory().entries(), QStringList({"0.0.0.0", "nowhere.lab"}));
}

TEST(CTraceRouteTest, SetupDialogWritesAllSevenOnOkAndSetsTheMaximumHops)
{
    TracePageHarness tab;
    tab.setSetting("StartingHop", 0); // read as the nearest bound
    tab.create();
    tab.page->onSetup();
    ASSERT_TRUE(tab.traceView.dialogValues.has_value());
    // Equal to the defaults even though 0 was stored: the starting hop is raised to its lower
    // bound, which is also its default.
    EXPECT_EQ(*tab.traceView.dialogValues, TraceSetup());
    tab.traceView.answerDialog(std::nullopt);
    EXPECT_EQ(tab.settings.readInt("TraceSetup", "Frequency", -1), -1);

    // The values are given by position, so a change in the order of the fields of TraceSetup would
    // silently give them other meanings.
    const TraceSetup changed{9, 100, 1, 16, 0, 1, true};
    tab.page->onSetup();
    tab.traceView.answerDialog(changed);
    EXPECT_EQ(tab.page->setup(), changed);
    // Read afresh from the settings, which catches a value that reached the page but was never
    // written, or was written under another key.
    EXPECT_EQ(TraceSetup::read(tab.settings), changed);
    EXPECT_EQ(tab.settings.readInt("TraceSetup", "DontFragmentPackets", -1), 1);
}

TEST(CTraceRouteTest, ViewsSharedButtonsCaptionAndCommandLine)
{
    TracePageHarness tab;
    tab.create();
    EXPECT_EQ(tab.traceView.listShown, true);
    EXPECT_TRUE(tab.traceView.checked[CTraceRoute::kListViewId]);
    EXPECT_TRUE(tab.traceView.checked[CTraceRoute::kResolveId]);
    EXPECT_EQ(tab.view.texts[CTraceRoute::kHostId], "localhost");

    // The page opens in the list view, so going to classic first makes both steps real changes.
    for (const CTraceRoute::ViewType type : {CTraceRoute::ViewType::Classic, CTraceRoute::ViewType::List}) {
        const bool classic = type == CTraceRoute::ViewType::Classic;
        tab.page->onViewType(type);
        EXPECT_EQ(tab.traceView.listShown, !classic);
        EXPECT_EQ(tab.settings.readInt("TraceSetup", "ViewType", -1), int(type));
        EXPECT_EQ(tab.sheet.enabled[SheetView::Find], classic);
        EXPECT_EQ(tab.sheet.enabled[SheetView::Copy], classic);
        for (SheetView::Button b : {SheetView::Print, SheetView::SaveToFile, SheetView::AutoPaste})
            EXPECT_TRUE(tab.sheet.enabled[b]);
    }
    tab.page->onResolveToggled(false);
    EXPECT_EQ(tab.settings.readInt("TraceSetup", "ResolveIPtoName", -1), 0);

    // The tab reads "Trace Route"; its message boxes say "TraceRoute".
    tab.page->onSheetCommand(SheetCommand::SaveToFile);
    // No trace has been run on this page, so there is nothing to save and the command ends in this
    // box.
    EXPECT_EQ(tab.view.messageBoxes,
              (QList<RecordingView::MessageBox>{
                  {"Nothing to save. Command cancelled.", "TraceRoute", PageView::Icon::Stop}}));

    QString error;
    EXPECT_FALSE(startFromCommandLine(*tab.page, {"one", "two"}, &error));
    EXPECT_TRUE(error.startsWith("usage: lanterna traceroute [HOST]\n")) << error.toStdString();
}

} // namespace
