// The IDENT server under load: crowds of clients on 127.0.0.1, while a timer
// on the same event loop shows whether the window would stay alive.
#include "identd/IdentTestSupport.h"

#include <QTimer>

namespace {
using ident_test::ClientResult;

constexpr const char* kRequest = "6191, 23\r\n";
constexpr const char* kAnswer = "6191, 23 : USERID : UNIX, US-ASCII : user\r\n";

// The longest time between two ticks of a 10 ms timer while it lives.
class LoopWatch {
public:
    // The clock starts together with the timer, so a stall before the first tick counts too.
    LoopWatch()
    {
        clock_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // restart() returns the time since the last tick and begins the next measurement. Work
            // that blocks the event loop delays the tick and shows up here as a long gap.
            longestGapMs_ = std::max(longestGapMs_, clock_.restart());
            ++ticks_;
        });
        timer_.start(10);
    }
    qint64 longestGapMs() const { return longestGapMs_; }
    int ticks() const { return ticks_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longestGapMs_ = 0;
    int ticks_ = 0;
};
} // namespace

class IdentLoadTest : public IdentServerFixture {
protected:
    // 1100 connections with two descriptors each need 2200 open files, hence a skip instead of a
    // failure where the limit stays lower.
    void SetUp() override
    {
        // Both ends of every connection are in this process.
        if (ident_test::OpenFileLimit::current() < 2 * 1100)
            GTEST_SKIP() << "the open-file limit cannot be raised to 2200 here";
    }
    // Constructed with the fixture, so the higher limit is already asked for when SetUp() checks
    // it.
    ident_test::OpenFileLimit files{4096};
};

TEST_F(IdentLoadTest, ThousandClientsAtOnceEachGetTheirAnswer)
{
    // 1024 places leave room for all 1000 clients, and the 30 s time-out lies beyond the crowd's
    // 20 s, so neither limit cuts a client off.
    server.setLimits({.requestTimeoutMs = 30000, .maxConnections = 1024});
    startServer();
    LoopWatch watch;
    const quint16 to = port;
    const std::vector<ClientResult> clients = ident_test::whileServing<std::vector<ClientResult>>(
        [to] { return ident_test::crowd(to, 1000, kRequest, 20000); }, 30000);
    int answered = 0;
    for (const ClientResult& client : clients)
        answered += client.reply == kAnswer && client.closedAtMs >= 0 ? 1 : 0;
    EXPECT_EQ(answered, 1000);
    EXPECT_EQ(server.connectionCount(), 0);
    EXPECT_EQ(log().count('\n'), 1000);
    EXPECT_LT(watch.longestGapMs(), 500);
}

TEST_F(IdentLoadTest, SilentCrowdDoesNotHoldUpARealRequestAndIsClosedAfterTheTimeOut)
{
    constexpr int kTimeoutMs = 2000;
    server.setLimits({.requestTimeoutMs = kTimeoutMs, .maxConnections = 1024});
    startServer();
    LoopWatch watch;
    const quint16 to = port;
    // The crowd sends nothing and runs on a thread of its own, because the server needs this
    // thread's event loop. Its 10 s outlast the server's 2 s, so the server is the one that
    // closes.
    auto silent = std::async(std::launch::async, [to] { return ident_test::crowd(to, 300, {}, 10000); });
    // The real request has to meet a server already holding all 300 silent connections.
    ASSERT_TRUE(waitUntil([this] { return server.connectionCount() == 300; }));

    const ClientResult real = ask({kRequest});
    EXPECT_EQ(real.reply, kAnswer);
    // Far below the 2000 ms time-out, so the answer cannot have waited for the silent clients to
    // be dropped.
    EXPECT_LT(real.closedAtMs, 500) << "answered at once";

    // Asks for the result with a zero wait. Blocking in get() at this point would stop the event
    // loop that has to time the clients out.
    ASSERT_TRUE(waitUntil(
        [&] { return silent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 15000));
    for (const ClientResult& client : silent.get()) {
        EXPECT_TRUE(client.reply.isEmpty());
        // The client's clock and the server's timer do not start at the same moment, so 200 ms are
        // allowed: 1800 ms is enough.
        EXPECT_GE(client.closedAtMs, kTimeoutMs - 200);
    }
    EXPECT_EQ(server.connectionCount(), 0);
    EXPECT_LT(watch.longestGapMs(), 500);
    // Without a tick the longest gap would stay 0 and pass. At 10 ms a tick, 2000 ms give about
    // 200, and more than half of them must have come.
    EXPECT_GT(watch.ticks(), kTimeoutMs / 10 / 2);
}
