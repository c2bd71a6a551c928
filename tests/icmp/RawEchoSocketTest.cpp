#include "icmp/RawEchoSocket.h"

#include "IcmpTestSupport.h"
#include "fixtures/NetnsLab.h"
#include "support/SocketOptions.h"
#include "support/SocketsError.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStandardPaths>
#include <algorithm>

namespace {

constexpr std::uint16_t kOurs = 0x4C7A;

// Each test has a network namespace of its own: a raw socket sees every ICMP
// message of its namespace, and tests may run side by side.
class RawEchoSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString reason = NetnsLab::unavailableReason();
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(lab.add("solo")) << lab.error().toStdString();
        const auto inside = lab.enter("solo");
        ASSERT_TRUE(inside->ok());
        // Has to happen while the thread is in the namespace: a Linux socket belongs for life to
        // the network namespace it was created in.
        const int error = socket.open();
        if (error == WSAEACCES)
            GTEST_SKIP() << "raw ICMP sockets need CAP_NET_RAW";
        ASSERT_EQ(error, 0) << socketsErrorText(error).toStdString();
    }

    NetnsLab lab;
    // Declared before the socket, which is built on it, as the log is built on the socket; members
    // are destroyed in reverse order.
    SetClock clock;
    RawEchoSocket socket{clock};
    WaitLog log{socket};
};

TEST_F(RawEchoSocketTest, LoopbackAnswerIsTheReplyNeverTheOutgoingRequest)
{
    // On loopback the raw socket would see each request before its reply.
    for (std::uint32_t round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        clock.value = round * 1000;
        ASSERT_EQ(socket.sendEcho(kOurs, kOurs, 48, kLoopback), 56);
        EXPECT_EQ(socket.lastSendTime(), round * 1000);
        clock.value = round * 1000 + 37;
        socket.wait(3000);
        ASSERT_TRUE(log.next());
        ASSERT_TRUE(log.last.has_value());
        const ReceivedDatagram& datagram = *log.last;
        EXPECT_EQ(datagram.type, 0);
        EXPECT_EQ(standingFor(datagram, kOurs, kOurs, kLoopback), EchoAnswerClassifier::Standing::Answer);
        EXPECT_EQ(datagram.headerLength, 20);
        EXPECT_EQ(datagram.dataBytes(), 48);
        EXPECT_EQ(datagram.ttlText(), "64");
        EXPECT_EQ(datagram.sender, kLoopback);
        // Read when the clock shows 37 ms after the send; the time the reply
        // lay in the socket is real time.
        EXPECT_EQ(log.received.readAt, round * 1000 + 37);
        EXPECT_LT(log.received.age, 37u);
        EXPECT_EQ(datagram.roundTrip(log.received), 37u - log.received.age);
    }
    socket.wait(200);
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.timeouts, 1);
    EXPECT_EQ(socket.close(), 0);
    EXPECT_FALSE(socket.isOpen());
}

TEST_F(RawEchoSocketTest, EachReplyIsTimedInMicrosecondsFromItsOwnRequest)
{
    // Two requests out before either reply is read: the first reply is a late
    // one, and must not be timed from the second request.
    clock.value = 1000;
    ASSERT_EQ(socket.sendEcho(kOurs, kOurs, 48, kLoopback), 56);
    clock.value = 1005;
    ASSERT_EQ(socket.sendEcho(kOurs, kOurs, 48, kLoopback), 56);
    clock.value = 1020;
    for (const std::uint32_t sent : {1000u, 1005u}) {
        SCOPED_TRACE(sent);
        socket.wait(3000);
        ASSERT_TRUE(log.next());
        ASSERT_TRUE(log.last.has_value());
        ASSERT_EQ(log.last->sendTime, sent);
        EXPECT_EQ(log.received.readAtUs, 1020000);
        const std::int64_t untilRead = 1020000 - std::int64_t(sent) * 1000;
        EXPECT_EQ(socket.roundTripMicroseconds(*log.last, log.received), untilRead - log.received.ageUs);
        EXPECT_EQ(socket.microsecondsSinceLastSend(log.received), 15000 - log.received.ageUs);
    }
    // A send time the socket no longer remembers is known to the millisecond.
    ReceivedDatagram forgotten = *log.last;
    forgotten.sendTime = 990;
    EXPECT_EQ(socket.roundTripMicroseconds(forgotten, log.received),
              std::int64_t(forgotten.roundTrip(log.received)) * 1000);
}

TEST_F(RawEchoSocketTest, WaitWithoutAnswerTimesOut)
{
    QElapsedTimer elapsed;
    elapsed.start();
    socket.wait(150);
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.timeouts, 1);
    EXPECT_FALSE(log.last.has_value());
    // The 10 ms below the requested 150 tolerate a timer that fires slightly early.
    EXPECT_GE(elapsed.elapsed(), 140);
    EXPECT_FALSE(socket.isWaiting());
}

TEST_F(RawEchoSocketTest, CancelledWaitReportsNothingAndTheAnswerIsReadByTheNextWait)
{
    ASSERT_EQ(socket.sendEcho(kOurs, kOurs, 48, kLoopback), 56);
    socket.wait(3000);
    socket.cancelWait();
    EXPECT_FALSE(socket.isWaiting());
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(log.reports, 0);

    socket.wait(3000);
    ASSERT_TRUE(log.next());
    ASSERT_TRUE(log.last.has_value());
    EXPECT_EQ(standingFor(*log.last, kOurs, kOurs, kLoopback), EchoAnswerClassifier::Standing::Answer);
}

TEST_F(RawEchoSocketTest, TtlGoesThroughTheChosenOptionNumber)
{
    const std::pair<int, TtlSocketOption> cases[] = {
        {0, {kWsSolSocket, kWsSoIpTtl}}, // the description of this sockets layer names neither stack
        {1, {kWsIpProtoIp, kWsIpTtl}},
        {2, {kWsSolSocket, kWsSoIpTtl}},
    };
    for (const auto& [option, expected] : cases) {
        SCOPED_TRACE(option);
        socket.chooseTtlOption(option, "Lanterna sockets layer on Linux (POSIX sockets)");
        EXPECT_EQ(socket.ttlOption(), expected);
        EXPECT_EQ(socket.setTtl(1), 0);
        EXPECT_EQ(socket.setTtl(255), 0);
        // The TTL field of an IPv4 header is 8 bits wide, so 255 is the last value that fits.
        EXPECT_EQ(socket.setTtl(256), WSAEINVAL);
    }
    EXPECT_EQ(socket.setDontFragment(), 0);
}

TEST_F(RawEchoSocketTest, AnotherPingersReplyIsNotOurPacket)
{
    if (QStandardPaths::findExecutable("ping").isEmpty())
        GTEST_SKIP() << "ping is not installed (Debian package iputils-ping)";
    struct Case {
        const char* name;
        QStringList options;
        int headerLength;
    };
    // iputils sends 56 data bytes; the whole datagram is reported. With
    // record-route the reply's IP header carries 40 bytes of options.
    const Case cases[] = {
        {"plain", {}, 20},
        {"record-route", {"-R"}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        socket.wait(5000);
        ASSERT_TRUE(lab.exec("solo", QStringList{"ping", "-n", "-c", "1", "-W", "3"} + c.options +
                                         QStringList{"127.0.0.1"}))
            << lab.error().toStdString();
        ASSERT_TRUE(log.next());
        ASSERT_TRUE(log.last.has_value()) << "timeouts: " << log.timeouts;
        EXPECT_EQ(log.last->type, 0);
        EXPECT_EQ(standingFor(*log.last, kOurs, kOurs, kLoopback), EchoAnswerClassifier::Standing::Foreign);
        EXPECT_EQ(log.last->headerLength, c.headerLength);
        EXPECT_EQ(log.last->size, c.headerLength + 64);
    }
}

// Datagrams that answer nothing neither end a wait nor stretch it, however
// many come; the first few of them are for showing, the rest only dropped.
TEST_F(RawEchoSocketTest, WaitingOnKeepsTheWaitsTimeAndShowsOnlyTheFirstPassedOver)
{
    constexpr int kReplies = 20;
    std::vector<bool> shown;
    QObject context;
    QObject::connect(&socket, &RawEchoSocket::datagramReceived, &context,
                     [&](const ReceivedDatagram&, const ReceiveTime&) { shown.push_back(socket.waitOn()); });
    for (std::uint16_t sequence = 1; sequence <= kReplies; ++sequence)
        ASSERT_EQ(socket.sendEcho(0x1111, sequence, 8, kLoopback), 16);
    QElapsedTimer elapsed;
    elapsed.start();
    socket.wait(600);
    ASSERT_TRUE(log.next(3000));
    while (log.timeouts == 0 && log.next(3000)) {
    }
    EXPECT_EQ(log.timeouts, 1);
    EXPECT_GE(elapsed.elapsed(), 590);
    EXPECT_LT(elapsed.elapsed(), 1100);
    ASSERT_EQ(shown.size(), size_t(kReplies));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), true), 16);
    EXPECT_TRUE(std::is_partitioned(shown.begin(), shown.end(), [](bool s) { return s; }));

    // A new wait shows again.
    ASSERT_EQ(socket.sendEcho(0x1111, 99, 8, kLoopback), 16);
    socket.wait(600);
    ASSERT_TRUE(log.next(3000));
    ASSERT_EQ(shown.size(), size_t(kReplies + 1));
    EXPECT_TRUE(shown.back());
    socket.cancelWait();
}

} // namespace
