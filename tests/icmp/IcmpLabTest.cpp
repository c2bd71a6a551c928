// The echo paths against real routers and hosts in the routed lab of
// NetnsLab::buildRoutedLab, with packets only inside it, and one more host
// 10.200.3.2 behind a 1400-byte link from the router. The kernel sends its
// no-route errors in a burst of five per source, then one a second: the suite
// asks for two.

#include "IcmpTestSupport.h"
#include "fixtures/NetnsLab.h"
#include "icmp/EchoTransportChoice.h"
#include "icmp/ReceiveTime.h"
#include "support/SocketsError.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Sends ICMP echo requests through a small network of namespaces and checks what the two echo
// paths, EchoService and RawEchoSocket, make of the replies, router errors and silences that come
// back. The suite builds the network once and shares it among the tests, and each test opens its
// own socket inside the client's or router's namespace. An EchoService test sends and waits
// through echoOnce or the finished signal. A raw test sends, starts a wait and then takes the
// outcome from its WaitLog, in that order. Without the network the tests are skipped, and where
// raw sockets are refused the raw ones are too.
constexpr std::uint32_t kRouter = 0x0AC80102;      // 10.200.1.2
constexpr std::uint32_t kDest = 0x0AC80202;        // 10.200.2.2
constexpr std::uint32_t kDropping = 0x0AC80203;    // 10.200.2.3
constexpr std::uint32_t kNoRoute = 0x0AC80909;     // 10.200.9.9
constexpr std::uint32_t kUnreachable = 0x0AC80808; // 10.200.8.8
constexpr std::uint32_t kNarrow = 0x0AC80302;      // 10.200.3.2
// Identifier of the raw requests, and often their sequence number as well. Both bytes are equal,
// so it reads the same in either byte order.
constexpr std::uint16_t kOurs = 0x2B2B;

class IcmpLabTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The narrow host needs a default route, or its replies to the client's subnet would have
        // nowhere to go. The MTU is lowered at both ends of its link: the router's end decides
        // what happens to large requests, the host's end makes it fragment its own large replies.
        lab.build([](NetnsLab& routed) {
            return routed.buildRoutedLab({}) && routed.add("narrow") &&
                   routed.link("router", "10.200.3.1/24", "narrow", "10.200.3.2/24") &&
                   routed.exec("router", {"ip", "link", "set", "to-narrow", "mtu", "1400"}) &&
                   routed.exec("narrow", {"ip", "link", "set", "to-router", "mtu", "1400"}) &&
                   routed.exec("narrow", {"ip", "route", "add", "default", "via", "10.200.3.1"});
        });
    }
    static void TearDownTestSuite() { lab.release(); }
    void SetUp() override
    {
        // A network that cannot be had here skips the test, while one that could be tried but
        // failed to build fails it. Either way the test body does not run, so the bodies can use
        // the lab without checking it again.
        if (!lab.unavailableReason().isEmpty())
            GTEST_SKIP() << lab.unavailableReason().toStdString();
        ASSERT_TRUE(lab.buildError().isEmpty()) << lab.buildError().toStdString();
    }

    // Opens `socket` inside the namespace of `role`.
    template <typename Socket> int openIn(const QString& role, Socket& socket)
    {
        // A Linux socket belongs for life to the namespace it was created in. Only the opening has
        // to happen inside; later sends and reads use the role's network wherever the thread is.
        // The -1 for a namespace that could not be entered differs from both 0 and WSAEACCES, so
        // callers fail on it and do not skip.
        const auto inside = lab->enter(role);
        if (!inside->ok())
            return -1;
        return socket.open();
    }

    static inline SharedLab lab;
    SetClock clock;
};

TEST_F(IcmpLabTest, EchoServiceIsAvailableWhereThePingGroupRangeAdmitsUs)
{
    {
        const auto inside = lab->enter("client");
        ASSERT_TRUE(inside->ok());
        EXPECT_TRUE(EchoService::available());
        // With 0 the probe picks the echo service where it is available; with 1 it takes the raw
        // socket even here.
        EXPECT_EQ(EchoTransportChoice::probe(0).path(), EchoTransportChoice::Path::EchoService);
        EXPECT_EQ(EchoTransportChoice::probe(1).path(), EchoTransportChoice::Path::RawSocket);
    }
    {
        const auto inside = lab->enter("router");
        ASSERT_TRUE(inside->ok());
        EXPECT_FALSE(EchoService::available());
        EXPECT_EQ(EchoTransportChoice::probe(0).path(), EchoTransportChoice::Path::RawSocket);
        EchoService service(clock);
        // The refused open must also leave the service closed, not half open.
        EXPECT_EQ(service.open(), WSAEACCES);
        EXPECT_FALSE(service.isOpen());
    }
}

TEST_F(IcmpLabTest, EchoServiceReportsAnswersAndRouterErrorsWithTheirStatus)
{
    EchoService service(clock);
    ASSERT_EQ(openIn("client", service), 0);
    struct Case {
        const char* name;
        std::uint32_t destination;
        int ttl;
        bool answered;
        std::uint32_t address;
        std::uint32_t status;
        int replyTtl;
    };
    // The reply TTL tells how far the answer travelled: 64 from loopback or the adjacent router,
    // 63 from the destination, since the router takes one off. The dropped request runs to its
    // time limit and has neither address nor TTL. The last row repeats the second to show that the
    // service still works after errors and a time-out.
    const Case cases[] = {
        {"loopback", kLoopback, 64, true, kLoopback, 0, 64},
        {"beyond the router", kDest, 64, true, kDest, 0, 63},
        {"TTL runs out at the router", kDest, 1, true, kRouter, 11013, 64},
        {"router has no route", kNoRoute, 64, true, kRouter, 11002, 64},
        {"router rejects as host unreachable", kUnreachable, 64, true, kRouter, 11003, 64},
        {"dropped", kDropping, 64, false, 0, 11010, 0},
        {"again beyond the router", kDest, 64, true, kDest, 0, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = echoOnce(service, c.destination, 48, {c.ttl, 0, false}, 700);
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->answered, c.answered);
        EXPECT_EQ(reply->address, c.address);
        EXPECT_EQ(reply->status, c.status) << EchoStatus::text(reply->status).toStdString();
        EXPECT_EQ(reply->ttl, c.replyTtl);
        // The data size is compared for real echo replies only; a router's error is not expected
        // to return the 48 bytes.
        if (c.status == 0) {
            EXPECT_EQ(reply->dataSize, 48);
        }
    }
}

TEST_F(IcmpLabTest, EchoServiceTimesOutAfterTheTimeout)
{
    EchoService service(clock);
    ASSERT_EQ(openIn("client", service), 0);
    QElapsedTimer elapsed;
    elapsed.start();
    const auto reply = echoOnce(service, kDropping, 48, {}, 400);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->status, EchoStatus::kTimedOut);
    // Allows 10 ms below the 400 asked for, so a timer firing slightly early does not fail the
    // test.
    EXPECT_GE(elapsed.elapsed(), 390);
    EXPECT_EQ(EchoStatus::text(reply->status), "Request timed out.");
}

TEST_F(IcmpLabTest, EchoServiceDontFragmentKeepsLargeRequestsHome)
{
    EchoService service(clock);
    ASSERT_EQ(openIn("client", service), 0);
    // 2000 data bytes with 8 of ICMP and 20 of IP header make 2028, too much for one packet on the
    // client's link. Without the don't-fragment flag the request travels in pieces and the reply
    // comes back with its full data.
    const auto fragmented = echoOnce(service, kDest, 2000, {64, 0, false}, 2000);
    ASSERT_TRUE(fragmented.has_value());
    EXPECT_EQ(fragmented->status, 0u);
    EXPECT_EQ(fragmented->dataSize, 2000);

    const auto whole = echoOnce(service, kDest, 2000, {64, 0, true}, 2000);
    ASSERT_TRUE(whole.has_value());
    // The status comes without an answer: the request was refused on the client itself, so no host
    // has replied.
    EXPECT_FALSE(whole->answered);
    EXPECT_EQ(whole->status, EchoStatus::kPacketTooBig);
}

TEST_F(IcmpLabTest, EchoServiceCancelReportsNothing)
{
    EchoService service(clock);
    ASSERT_EQ(openIn("client", service), 0);
    int reports = 0;
    QObject::connect(&service, &EchoService::finished, [&](const EchoReply&) { ++reports; });
    ASSERT_TRUE(service.sendEcho(kDest, QByteArray(48, '\0'), {}, 200));
    service.cancel();
    EXPECT_FALSE(service.isPending());
    // The condition is never true, so this runs the event loop for the full 400 ms. That is twice
    // the cancelled request's time limit, long enough for either its reply or its time-out to show
    // up as a report.
    waitUntil([] { return false; }, 400);
    EXPECT_EQ(reports, 0);
    // The cancelled request's reply is not taken for the next one's.
    const auto reply = echoOnce(service, kDropping, 48, {}, 300);
    // This destination drops everything, so a success here could only be the earlier reply from
    // kDest.
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->status, EchoStatus::kTimedOut);
}

TEST_F(IcmpLabTest, RawSocketSeesRouterErrorsQuotingOurRequest)
{
    struct Case {
        const char* name;
        int ttlOption;
        std::uint32_t destination;
        int ttl;
        int type;
        int code;
    };
    const Case cases[] = {
        {"time exceeded, IP-level TTL option", 1, kDest, 1, 11, 0},
        {"time exceeded, socket-level TTL option", 2, kDest, 1, 11, 0},
        {"host unreachable", 1, kUnreachable, 64, 3, 1},
        {"net unreachable", 1, kNoRoute, 64, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawEchoSocket socket(clock);
        WaitLog log(socket);
        const int error = openIn("client", socket);
        // Only the missing privilege skips, and it ends the whole test, not just this case. Any
        // other error fails at the next check.
        if (error == WSAEACCES)
            GTEST_SKIP() << "raw ICMP sockets need CAP_NET_RAW";
        ASSERT_EQ(error, 0);
        socket.chooseTtlOption(c.ttlOption, QString());
        ASSERT_EQ(socket.setTtl(c.ttl), 0);
        // The return value counts the ICMP message without its IP header: 48 data bytes and 8 of
        // header make 56.
        ASSERT_EQ(socket.sendEcho(kOurs, 5, 48, c.destination), 56);
        socket.wait(2000);
        ASSERT_TRUE(log.next());
        ASSERT_TRUE(log.last.has_value());
        EXPECT_EQ(log.last->type, c.type);
        EXPECT_EQ(log.last->code, c.code);
        EXPECT_EQ(log.last->sender, kRouter);
        // The error comes from the router, not from the destination asked, so the sender cannot
        // tie it to the request. The request quoted inside the error does, which is why its
        // identifier and sequence are checked below.
        EXPECT_EQ(standingFor(*log.last, kOurs, 5, c.destination), EchoAnswerClassifier::Standing::Answer);
        ASSERT_TRUE(log.last->quoted.has_value());
        EXPECT_EQ(log.last->quoted->identifier, kOurs);
        EXPECT_EQ(log.last->quoted->sequence, 5);
    }
}

TEST_F(IcmpLabTest, RawSocketReplyBeyondTheRouterAndTimeOutWhereDropped)
{
    RawEchoSocket socket(clock);
    WaitLog log(socket);
    const int error = openIn("client", socket);
    if (error == WSAEACCES)
        GTEST_SKIP() << "raw ICMP sockets need CAP_NET_RAW";
    ASSERT_EQ(error, 0);

    ASSERT_EQ(socket.sendEcho(kOurs, kOurs, 48, kDest), 56);
    socket.wait(2000);
    ASSERT_TRUE(log.next());
    ASSERT_TRUE(log.last.has_value());
    EXPECT_EQ(standingFor(*log.last, kOurs, kOurs, kDest), EchoAnswerClassifier::Standing::Answer);
    EXPECT_EQ(log.last->ttlText(), "63");
    EXPECT_EQ(log.last->sender, kDest);

    ASSERT_EQ(socket.sendEcho(kOurs, kOurs, 48, kDropping), 56);
    socket.wait(300);
    ASSERT_TRUE(log.next());
    // The same log has served both requests, so exactly one also means that the first did not time
    // out.
    EXPECT_EQ(log.timeouts, 1);
}

TEST_F(IcmpLabTest, RoundTripsEndWhenTheAnswerArrivesNotWhenTheBusyWindowReadsIt)
{
    // The thread is kept busy for kBusyMs after each request, as a window
    // drawing a long list would keep it; the answers come at once meanwhile.
    constexpr int kBusyMs = 200;
    // Sleeping keeps the event loop from running, so an answer waits unread in the socket for the
    // whole period.
    const auto busy = [] { QThread::msleep(kBusyMs); };
    // The kernel turns arrival stamps on for the first socket that asks only
    // after a deferred step; a datagram that comes before is stamped when it
    // is read. A socket asking for them for the whole test, and a moment's
    // wait, take that start-up out of the measurement.
    const int stampingSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_TRUE(ReceiveTime::requestStamps(stampingSocket));
    const auto closeStampingSocket = qScopeGuard([stampingSocket] { ::close(stampingSocket); });
    QThread::msleep(100);
    // Hides the fixture's clock: real elapsed time is measured here, so the program's own clock is
    // needed.
    MillisecondClock& clock = MillisecondClock::program();
    struct Case {
        const char* name;
        bool raw;
        int ttl;
    };
    const Case cases[] = {
        {"raw socket, echo reply", true, 64},
        {"raw socket, time exceeded", true, 1},
        {"echo service, echo reply", false, 64},
        {"echo service, time exceeded", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t roundTrip = 0;
        if (c.raw) {
            RawEchoSocket socket(clock);
            WaitLog log(socket);
            const int error = openIn("client", socket);
            if (error == WSAEACCES)
                GTEST_SKIP() << "raw ICMP sockets need CAP_NET_RAW";
            ASSERT_EQ(error, 0);
            ASSERT_EQ(socket.setTtl(c.ttl), 0);
            ASSERT_EQ(socket.sendEcho(kOurs, kOurs, 48, kDest), 56);
            socket.wait(3000);
            busy();
            ASSERT_TRUE(log.next());
            ASSERT_TRUE(log.last.has_value()) << "timed out";
            EXPECT_EQ(log.last->type, c.ttl == 1 ? 11 : 0);
            // Proves that the read really was delayed by at least 200 ms. Without this, a short
            // round trip below would say nothing about arrival stamps.
            EXPECT_GE(log.received.readAt - socket.lastSendTime(), std::uint32_t(kBusyMs));
            roundTrip = log.received.since(socket.lastSendTime());
            if (c.ttl != 1) {
                EXPECT_EQ(log.last->roundTrip(log.received), roundTrip);
            }
        } else {
            EchoService service(clock);
            ASSERT_EQ(openIn("client", service), 0);
            QObject context;
            std::optional<EchoReply> reply;
            QObject::connect(&service, &EchoService::finished, &context,
                             [&](const EchoReply& r) { reply = r; });
            // The 3000 ms limit is far above the 200 ms sleep, so the busy period cannot turn the
            // answer into a time-out.
            ASSERT_TRUE(service.sendEcho(kDest, QByteArray(48, '\0'), {c.ttl, 0, false}, 3000));
            busy();
            ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }, 5000));
            ASSERT_TRUE(reply->answered);
            EXPECT_EQ(reply->status, c.ttl == 1 ? 11013u : 0u);
            roundTrip = reply->roundTrip;
        }
        // Half the busy period separates the two ways of measuring: a time taken at arrival is a
        // few milliseconds, one taken at reading would be 200 or more.
        EXPECT_LT(roundTrip, std::uint32_t(kBusyMs / 2));
    }
}

TEST_F(IcmpLabTest, RawSocketRequestPassesANarrowLinkUnlessDontFragmentIsSet)
{
    // 1464 data bytes make a 1492-byte datagram: it fits the client's link,
    // not the router's link to the narrow host.
    struct Case {
        const char* name;
        bool dontFragment;
        int type;
        int code;
        std::uint32_t sender;
    };
    const Case cases[] = {
        {"the router fragments it", false, 0, 0, kNarrow},
        {"the router refuses it: fragmentation needed", true, 3, 4, kRouter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forget the path MTU that an earlier refusal taught the client.
        ASSERT_TRUE(lab->exec("client", {"ip", "route", "flush", "cache"})) << lab->error().toStdString();
        RawEchoSocket socket(clock);
        WaitLog log(socket);
        const int error = openIn("client", socket);
        if (error == WSAEACCES)
            GTEST_SKIP() << "raw ICMP sockets need CAP_NET_RAW";
        ASSERT_EQ(error, 0);
        if (c.dontFragment) {
            ASSERT_EQ(socket.setDontFragment(), 0);
        }
        // Sending succeeds in both cases, even with don't-fragment set, because the 1492-byte
        // datagram fits the client's own link. The refusal comes later, from the router, as type 3
        // code 4.
        ASSERT_EQ(socket.sendEcho(kOurs, kOurs, 1464, kNarrow), 1472);
        socket.wait(2000);
        ASSERT_TRUE(log.next());
        ASSERT_TRUE(log.last.has_value()) << "timed out";
        EXPECT_EQ(log.last->type, c.type);
        EXPECT_EQ(log.last->code, c.code);
        EXPECT_EQ(log.last->sender, c.sender);
        if (c.type == 0) {
            EXPECT_EQ(standingFor(*log.last, kOurs, kOurs, kNarrow), EchoAnswerClassifier::Standing::Answer);
            // The reply is as large as the request and crosses the 1400-byte link too, so the full
            // count shows that it was put together again from its fragments.
            EXPECT_EQ(log.last->dataBytes(), 1464);
        }
    }
}

TEST_F(IcmpLabTest, RawSocketDontFragmentRefusesOversizedRequests)
{
    RawEchoSocket socket(clock);
    const int error = openIn("client", socket);
    if (error == WSAEACCES)
        GTEST_SKIP() << "raw ICMP sockets need CAP_NET_RAW";
    ASSERT_EQ(error, 0);
    ASSERT_EQ(socket.setDontFragment(), 0);
    // Here the datagram exceeds the client's own link, so the send itself fails and no router is
    // involved. The error is read straight after, before another call can replace it.
    EXPECT_EQ(socket.sendEcho(kOurs, kOurs, 2000, kDest), -1);
    EXPECT_EQ(lastSocketsError(), WSAEMSGSIZE);
    // A refused send leaves the socket usable: 1000 data bytes and the 8-byte header go out as
    // 1008.
    EXPECT_EQ(socket.sendEcho(kOurs, kOurs, 1000, kDest), 1008);
}

} // namespace
