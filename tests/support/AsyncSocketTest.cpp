/*
 * Drives AsyncSocket over real loopback connections and checks that it keeps the event rules of
 * Windows Sockets. A plain blocking socket plays the peer, and a log collects what the socketEvent
 * signal reports. Events arrive only while the event loop runs, so the tests act, then wait for an
 * event or let the loop settle to show that none comes. The usual order is create, bind, connect
 * or listen, then asyncSelect with the events wanted.
 */
#include "support/AsyncSocket.h"

#include "fixtures/EventLoopWait.h"
#include "support/SocketOptions.h"
#include "support/SocketsError.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr quint32 kLoopback = 0x7F000001;

struct Event {
    qintptr handle;
    int event;
    int error;
    // Lets whole event lists be compared, so that an extra event or a wrong error code fails a
    // test.
    bool operator==(const Event&) const = default;
};

// gtest finds this function by argument-dependent lookup and uses it to print events in failure
// messages.
void PrintTo(const Event& e, std::ostream* os)
{
    *os << "{" << e.handle << ", " << e.event << ", " << e.error << "}";
}

// Records every event of one socket.
struct EventLog {
    explicit EventLog(AsyncSocket& socket)
    {
        // The lambda keeps the address of this log and has no context object, so the log must stay
        // in place and alive while the socket can still emit.
        QObject::connect(&socket, &AsyncSocket::socketEvent, [this](qintptr handle, int event, int error) {
            events.push_back({handle, event, error});
        });
    }
    bool has(int event) const
    {
        for (const Event& e : events) {
            if (e.event == event)
                return true;
        }
        return false;
    }
    int count(int event) const
    {
        int n = 0;
        for (const Event& e : events)
            n += e.event == event ? 1 : 0;
        return n;
    }
    std::vector<Event> events;
};

// Lets queued events through for a while, for checking that none come.
void settle(int ms = 150)
{
    // The condition is never true, so the event loop runs for the full time.
    waitUntil([] { return false; }, ms);
}

// A plain blocking socket of the test, the peer of the socket under test.
class PlainSocket {
public:
    // A descriptor of -1 means that no socket is held.
    explicit PlainSocket(int fd = -1) : fd_(fd) {}
    ~PlainSocket() { closeNow(); }
    PlainSocket(const PlainSocket&) = delete;
    PlainSocket& operator=(const PlainSocket&) = delete;

    // Port 0 lets the system choose a free port, which port() reads back afterwards.
    static PlainSocket listening()
    {
        PlainSocket s(::socket(AF_INET, SOCK_STREAM, 0));
        sockaddr_in address = loopback(0);
        ::bind(s.fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(s.fd_, 4);
        return s;
    }
    static sockaddr_in loopback(quint16 port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(kLoopback);
        address.sin_port = htons(port);
        return address;
    }
    // The source is left with -1, so its destructor does not close the descriptor that has moved
    // here.
    PlainSocket(PlainSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    PlainSocket& operator=(PlainSocket&& other) noexcept
    {
        closeNow();
        fd_ = std::exchange(other.fd_, -1);
        return *this;
    }

    quint16 port() const
    {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }
    // Waits at most five seconds, so that a broken loopback fails the test
    // instead of hanging it.
    PlainSocket accept() const
    {
        // The poll result is 1 only when a connection is waiting; a timeout or an error gives an
        // empty socket.
        pollfd waiting{fd_, POLLIN, 0};
        if (::poll(&waiting, 1, 5000) != 1)
            return PlainSocket();
        return PlainSocket(::accept(fd_, nullptr, nullptr));
    }
    // Overwrites the descriptor without closing an earlier one, so call it on an empty socket
    // only.
    void connectTo(quint16 port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(port);
        ASSERT_EQ(::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    void send(const QByteArray& data) const
    {
        ASSERT_EQ(::send(fd_, data.constData(), data.size(), 0), data.size());
    }
    // May be called more than once: after the first call the descriptor is -1 and nothing is
    // closed.
    void closeNow()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// A socket under test connected to an accepted peer.
struct ConnectedPair {
    ConnectedPair()
    {
        // These are EXPECT checks because the ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_EQ(socket.create(AsyncSocket::Type::Stream), 0);
        EXPECT_EQ(socket.bind(), 0);
        const int result = socket.connect(kLoopback, listener.port());
        EXPECT_TRUE(result == 0 || result == WSAEWOULDBLOCK) << result;
        // The kernel completes the connection from the listen queue, so accept works although no
        // event loop has run yet.
        peer = listener.accept();
    }
    // Members are initialised in this order and before the constructor body, so the listener is
    // ready when the socket connects.
    PlainSocket listener = PlainSocket::listening();
    AsyncSocket socket;
    PlainSocket peer;
};

TEST(AsyncSocketTest, ConnectReadAndCloseArriveAsEventsOfTheSocket)
{
    PlainSocket listener = PlainSocket::listening();
    AsyncSocket socket;
    EventLog log(socket);
    ASSERT_EQ(socket.create(AsyncSocket::Type::Stream), 0);
    ASSERT_EQ(socket.bind(), 0);
    ASSERT_EQ(socket.connect(kLoopback, listener.port()), WSAEWOULDBLOCK);
    EXPECT_EQ(lastSocketsError(), WSAEWOULDBLOCK);
    // Events are asked for after the connect has begun, and its result must still be reported.
    ASSERT_EQ(socket.asyncSelect(FD_CONNECT), 0);
    ASSERT_TRUE(waitUntil([&] { return log.has(FD_CONNECT); }));
    EXPECT_EQ(log.events.front(), (Event{socket.handle(), FD_CONNECT, 0}));

    PlainSocket peer = listener.accept();
    // The new selection replaces the old one, so FD_CONNECT is no longer wanted from here on.
    ASSERT_EQ(socket.asyncSelect(FD_READ | FD_CLOSE), 0);
    peer.send("hello");
    ASSERT_TRUE(waitUntil([&] { return log.has(FD_READ); }));

    // More data before the socket is read brings no second FD_READ.
    peer.send(" world");
    settle();
    EXPECT_EQ(log.count(FD_READ), 1);
    char buffer[64] = {};
    // Only 5 of the 11 bytes are taken. The read makes the event due again, and the 6 bytes left
    // over bring the second FD_READ.
    ASSERT_EQ(socket.recv(buffer, 5), 5);
    EXPECT_EQ(QByteArray(buffer, 5), "hello");
    ASSERT_TRUE(waitUntil([&] { return log.count(FD_READ) == 2; }));
    ASSERT_EQ(socket.recv(buffer, sizeof buffer), 6);

    peer.closeNow();
    ASSERT_TRUE(waitUntil([&] { return log.has(FD_CLOSE); }));
    EXPECT_EQ(log.events.back(), (Event{socket.handle(), FD_CLOSE, 0}));
    // The second read emptied the socket, so the close brings no further FD_READ.
    EXPECT_EQ(log.count(FD_READ), 2);
}

TEST(AsyncSocketTest, ConnectToAClosedPortReportsRefused)
{
    quint16 closedPort = 0;
    {
        // The listener closes at the end of this block, which leaves a port number where nobody
        // listens.
        PlainSocket unused = PlainSocket::listening();
        closedPort = unused.port();
    }
    AsyncSocket socket;
    EventLog log(socket);
    ASSERT_EQ(socket.create(AsyncSocket::Type::Stream), 0);
    ASSERT_EQ(socket.connect(kLoopback, closedPort), WSAEWOULDBLOCK);
    ASSERT_EQ(socket.asyncSelect(FD_CONNECT | FD_READ | FD_CLOSE), 0);
    ASSERT_TRUE(waitUntil([&] { return log.has(FD_CONNECT); }));
    settle();
    // The whole list is compared after settling: a failed connect gives its error once, with no
    // FD_READ or FD_CLOSE after it.
    EXPECT_EQ(log.events, (std::vector<Event>{{socket.handle(), FD_CONNECT, WSAECONNREFUSED}}));
}

TEST(AsyncSocketTest, NewEventsAskedForDropThoseNotYetDelivered)
{
    // FD_CONNECT and FD_WRITE are queued together; turning events off (or
    // asking for others) in the FD_CONNECT handler must drop the FD_WRITE.
    struct Case {
        bool reselectInHandler;
        int newEvents;
        std::vector<int> expected;
    };
    // The first case is the control: without a new selection both events arrive, which shows that
    // the FD_WRITE missing from the other two was really dropped.
    const Case cases[] = {
        {false, 0, {FD_CONNECT, FD_WRITE}},
        {true, 0, {FD_CONNECT}},
        {true, FD_READ | FD_CLOSE, {FD_CONNECT}},
    };
    for (const Case& c : cases) {
        PlainSocket listener = PlainSocket::listening();
        AsyncSocket socket;
        std::vector<int> seen;
        QObject::connect(&socket, &AsyncSocket::socketEvent, [&](qintptr, int event, int) {
            seen.push_back(event);
            if (event == FD_CONNECT && c.reselectInHandler)
                socket.asyncSelect(c.newEvents);
        });
        ASSERT_EQ(socket.create(AsyncSocket::Type::Stream), 0);
        ASSERT_EQ(socket.connect(kLoopback, listener.port()), WSAEWOULDBLOCK);
        ASSERT_EQ(socket.asyncSelect(FD_CONNECT | FD_WRITE), 0);
        ASSERT_TRUE(waitUntil([&] { return !seen.empty(); }));
        // The wait above ends at the first event, so this gives a second one time to arrive.
        settle();
        EXPECT_EQ(seen, c.expected) << "reselect " << c.reselectInHandler << " events " << c.newEvents;
    }
}

TEST(AsyncSocketTest, EventsOffStopsReportingAtOnce)
{
    ConnectedPair pair;
    EventLog log(pair.socket);
    ASSERT_EQ(pair.socket.asyncSelect(FD_READ | FD_CLOSE), 0);
    pair.peer.send("data");
    // The event loop has not run since the data was sent, so an FD_READ may be pending here and
    // must be dropped.
    ASSERT_EQ(pair.socket.asyncSelect(0), 0);
    pair.peer.closeNow();
    settle();
    EXPECT_TRUE(log.events.empty());
}

TEST(AsyncSocketTest, EachSocketHasItsOwnHandle)
{
    AsyncSocket socket;
    EXPECT_EQ(socket.handle(), AsyncSocket::kInvalidHandle);
    ASSERT_EQ(socket.create(AsyncSocket::Type::Stream), 0);
    const qintptr first = socket.handle();
    // Creating again on an open socket gives a new handle, so late events of the old one can be
    // told apart.
    ASSERT_EQ(socket.create(AsyncSocket::Type::Stream), 0);
    EXPECT_NE(socket.handle(), first);
    EXPECT_NE(socket.handle(), AsyncSocket::kInvalidHandle);
    EXPECT_EQ(socket.close(), 0);
    EXPECT_EQ(socket.handle(), AsyncSocket::kInvalidHandle);
    // A second close finds no socket and returns the error instead of 0.
    EXPECT_EQ(socket.close(), WSAENOTSOCK);
}

TEST(AsyncSocketTest, CloseTcpTakesWhatArrivedAndClosesTheDescriptor)
{
    struct Case {
        QByteArray sent;
        bool peerCloses;
        int maxBytes;
        QByteArray expected;
    };
    const QByteArray big(10000, 'x');
    // The third case sends more than the limit: of 10000 bytes only the first 4096 are kept.
    const Case cases[] = {
        {"last words", true, 4096, "last words"},
        {"", false, 4096, ""}, // nothing arrives and the peer stays: no wait
        {big, true, 4096, big.left(4096)},
    };
    for (const Case& c : cases) {
        ConnectedPair pair;
        EventLog log(pair.socket);
        if (!c.sent.isEmpty()) {
            pair.peer.send(c.sent);
            // Waiting for FD_READ makes sure that data has reached the socket before it is closed.
            ASSERT_EQ(pair.socket.asyncSelect(FD_READ), 0);
            ASSERT_TRUE(waitUntil([&] { return log.has(FD_READ); }));
            settle(50); // let the rest of a large send arrive
        }
        if (c.peerCloses)
            pair.peer.closeNow();
        // Kept before the close, because the number is needed afterwards to ask the system about
        // it.
        const int fd = pair.socket.nativeDescriptor();
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        const int taken = CloseTCP(pair.socket, out, c.maxBytes);
        // In the case where the peer stays open, this bound fails if the call waits for more data.
        EXPECT_LT(clock.elapsed(), 100);
        EXPECT_EQ(taken, c.expected.size());
        EXPECT_EQ(out, c.expected);
        EXPECT_FALSE(pair.socket.isValid());
        // F_GETFD fails on a descriptor that is not open, which proves that it was really closed.
        EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
    }
}

TEST(AsyncSocketTest, UdpDatagramsGoBothWaysOnLoopback)
{
    AsyncSocket sender;
    AsyncSocket receiver;
    EventLog log(receiver);
    ASSERT_EQ(sender.create(AsyncSocket::Type::Datagram), 0);
    ASSERT_EQ(receiver.create(AsyncSocket::Type::Datagram), 0);
    ASSERT_EQ(sender.bind(kLoopback, 0), 0);
    ASSERT_EQ(receiver.bind(kLoopback, 0), 0);
    // Both sockets were bound to port 0, so the ports chosen by the system have to be read back.
    quint16 senderPort = 0;
    quint16 receiverPort = 0;
    ASSERT_EQ(sender.localName(nullptr, &senderPort), 0);
    ASSERT_EQ(receiver.localName(nullptr, &receiverPort), 0);

    char buffer[64] = {};
    // Nothing has been sent yet: the call must return at once with an error instead of blocking.
    EXPECT_EQ(receiver.recvFrom(buffer, sizeof buffer), -1);
    EXPECT_EQ(lastSocketsError(), WSAEWOULDBLOCK);

    ASSERT_EQ(receiver.asyncSelect(FD_READ), 0);
    ASSERT_EQ(sender.sendTo("ping", 4, kLoopback, receiverPort), 4);
    ASSERT_TRUE(waitUntil([&] { return log.has(FD_READ); }));
    quint32 from = 0;
    quint16 fromPort = 0;
    ASSERT_EQ(receiver.recvFrom(buffer, sizeof buffer, &from, &fromPort), 4);
    EXPECT_EQ(QByteArray(buffer, 4), "ping");
    // The sender's address comes back in host byte order, like the constant.
    EXPECT_EQ(from, kLoopback);
    EXPECT_EQ(fromPort, senderPort);
}

TEST(AsyncSocketTest, ListeningSocketReportsAcceptAndHandsOverTheConnection)
{
    AsyncSocket server;
    EventLog log(server);
    ASSERT_EQ(server.create(AsyncSocket::Type::Stream), 0);
    ASSERT_EQ(server.setOption(kWsSolSocket, kWsSoReuseAddr, 1), 0);
    ASSERT_EQ(server.bind(kLoopback, 0), 0);
    ASSERT_EQ(server.listen(), 0);
    ASSERT_EQ(server.asyncSelect(FD_ACCEPT), 0);
    quint16 port = 0;
    ASSERT_EQ(server.localName(nullptr, &port), 0);

    PlainSocket client;
    // This blocking connect ends without a running event loop, since the kernel completes it from
    // the listen queue.
    client.connectTo(port);
    ASSERT_TRUE(waitUntil([&] { return log.has(FD_ACCEPT); }));
    AsyncSocket connection;
    quint32 peer = 0;
    ASSERT_EQ(server.accept(connection, &peer), 0);
    EXPECT_EQ(peer, kLoopback);
    EXPECT_NE(connection.handle(), server.handle());

    EventLog connectionLog(connection);
    ASSERT_EQ(connection.asyncSelect(FD_READ | FD_CLOSE), 0);
    client.send("113 , 2000\r\n");
    ASSERT_TRUE(waitUntil([&] { return connectionLog.has(FD_READ); }));
    // The accepted connection reports under its own handle, and the listening socket sees no
    // second FD_ACCEPT.
    EXPECT_EQ(connectionLog.events.front().handle, connection.handle());
    EXPECT_EQ(log.count(FD_ACCEPT), 1);
}

int nativeIntOption(const AsyncSocket& socket, int level, int name)
{
    // Stays -1 if the system call fails, which matches none of the expected values.
    int value = -1;
    socklen_t length = sizeof value;
    ::getsockopt(socket.nativeDescriptor(), level, name, &value, &length);
    return value;
}

TEST(AsyncSocketTest, TimeToLiveAndDontFragmentTakeTheirOptionNumbers)
{
    struct Case {
        int level;
        int name;
        int value;
        int nativeName;
        int nativeValue;
    };
    // Two different level and number pairs both set the system's IP_TTL. Don't-fragment has no
    // direct switch here and is read back as a path MTU discovery mode, DO for 1 and DONT for 0.
    const Case cases[] = {
        {kWsIpProtoIp, kWsIpTtl, 17, IP_TTL, 17},
        {kWsSolSocket, kWsSoIpTtl, 33, IP_TTL, 33},
        {kWsIpProtoIp, kWsIpDontFragment, 1, IP_MTU_DISCOVER, IP_PMTUDISC_DO},
        {kWsIpProtoIp, kWsIpDontFragment, 0, IP_MTU_DISCOVER, IP_PMTUDISC_DONT},
    };
    for (const Case& c : cases) {
        AsyncSocket socket;
        ASSERT_EQ(socket.create(AsyncSocket::Type::Datagram), 0);
        EXPECT_EQ(socket.setOption(c.level, c.name, c.value), 0) << c.level << "/" << c.name;
        EXPECT_EQ(nativeIntOption(socket, IPPROTO_IP, c.nativeName), c.nativeValue)
            << c.level << "/" << c.name;
    }
}

TEST(AsyncSocketTest, UnknownOptionsAndClosedSocketsFail)
{
    AsyncSocket socket;
    char byte = 0;
    // Calls that return a byte count give -1 and leave the reason in lastSocketsError, while
    // asyncSelect and setOption return the error code itself.
    EXPECT_EQ(socket.send(&byte, 1), -1);
    EXPECT_EQ(lastSocketsError(), WSAENOTSOCK);
    EXPECT_EQ(socket.asyncSelect(FD_READ), WSAENOTSOCK);

    ASSERT_EQ(socket.create(AsyncSocket::Type::Datagram), 0);
    // An unknown option at a known level gives WSAENOPROTOOPT; an unknown level gives WSAEINVAL,
    // even with a valid option number.
    EXPECT_EQ(socket.setOption(kWsIpProtoIp, 99, 1), WSAENOPROTOOPT);
    EXPECT_EQ(socket.setOption(0x1234, kWsIpTtl, 1), WSAEINVAL);
    EXPECT_EQ(lastSocketsError(), WSAEINVAL);
}

} // namespace
