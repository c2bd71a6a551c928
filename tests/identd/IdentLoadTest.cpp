// The IDENT server under load: crowds of clients on 127.0.0.1, while a timer
// on the same event loop shows whether the window would stay alive.
#include "identd/IdentTestSupport.h"

#include "fixtures/ProgramRunner.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

namespace {
using ident_test::ClientResult;

constexpr const char* kRequest = "6191, 23\r\n";
constexpr const char* kAnswer = "6191, 23 : USERID : UNIX, US-ASCII : user\r\n";

// The longest time between two ticks of a 10 ms timer while it lives.
class LoopWatch {
public:
    // The timer fires only while the event loop of this thread runs, so anything that holds the
    // loop up shows as a long gap. With a handler that takes 600 ms, the next tick finds at least
    // 600 on the clock, over the 500 ms that the tests allow.
    LoopWatch()
    {
        clock_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // restart() returns the time since the previous tick and sets the clock to zero in one
            // step, so no time is lost between two gaps.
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
    // A thousand connections take 2000 descriptors here, and the other 200 are room for the files
    // and sockets the process has open besides. The member below is constructed before SetUp runs,
    // so its request for 4096 has already been made when the limit is read.
    void SetUp() override
    {
        // Both ends of every connection are in this process.
        if (ident_test::OpenFileLimit::current() < 2 * 1100)
            GTEST_SKIP() << "the open-file limit cannot be raised to 2200 here";
    }
    ident_test::OpenFileLimit files{4096};
};

TEST_F(IdentLoadTest, ThousandClientsAtOnceEachGetTheirAnswer)
{
    // 1024 places leave room for the whole crowd, and 30 s for a request is longer than the 20 s
    // given to the clients, so neither limit should cut a client off.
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
    // The port is copied so that the thread of the crowd does not read a member of the fixture.
    const quint16 to = port;
    // The empty request makes these clients connect and say nothing. They run on a thread of their
    // own because the server needs this one's event loop to accept them.
    auto silent = std::async(std::launch::async, [to] { return ident_test::crowd(to, 300, {}, 10000); });
    // The real request is sent only once all 300 silent connections are held by the server,
    // otherwise it might be served before the crowd is there.
    ASSERT_TRUE(waitUntil([this] { return server.connectionCount() == 300; }));

    const ClientResult real = ask({kRequest});
    EXPECT_EQ(real.reply, kAnswer);
    EXPECT_LT(real.closedAtMs, 500) << "answered at once";

    // A wait of zero only looks whether the future is ready. Calling get() at once would block the
    // event loop, and with it the time-outs that are to close the silent clients.
    ASSERT_TRUE(waitUntil(
        [&] { return silent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 15000));
    for (const ClientResult& client : silent.get()) {
        EXPECT_TRUE(client.reply.isEmpty());
        // No silent client may be closed before 1800 ms, the time-out less 200 ms of tolerance.
        EXPECT_GE(client.closedAtMs, kTimeoutMs - 200);
    }
    EXPECT_EQ(server.connectionCount(), 0);
    EXPECT_LT(watch.longestGapMs(), 500);
    // A 10 ms timer ticks about 200 times in 2 s; half of that, 100, is asked for, so that a short
    // longest gap cannot come from a timer that hardly ran.
    EXPECT_GT(watch.ticks(), kTimeoutMs / 10 / 2);
}

// `lanterna identd` started with the soft open-file limit that a login hands
// down: the program raises it, and a crowd larger than that limit is served.
TEST(IdentProgramLoadTest, TwoThousandClientsAtOnceEachGetTheirAnswer)
{
    constexpr int kClients = 2000;
    constexpr rlim_t kUsualSoftLimit = 1024;
    // The clients' ends are in this process, one descriptor each, so it asks for 3024 for itself.
    ident_test::OpenFileLimit files{kClients + 1024};
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    // Both limits must reach 2256: the soft one bounds the clients here, the hard one is as far as
    // the server can raise its own.
    if (limit.rlim_cur < kClients + 256 || limit.rlim_max < kClients + 256)
        GTEST_SKIP() << "the open-file limit (hard " << limit.rlim_max << ") leaves no room for " << kClients
                     << " clients and a server";
    // A port that nothing listens on just now.
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = ident_test::loopback(0);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    const quint16 port = ntohs(address.sin_port);

    QTemporaryDir home;
    QProcess process;
    // With a hard limit of 4096 this gives --nofile=1024:4096, so the program starts with room for
    // about half the crowd.
    const QString limits = QStringLiteral("--nofile=%1:%2").arg(kUsualSoftLimit).arg(limit.rlim_max);
    startLanterna(process, {"identd", "--port", QString::number(port)}, home.path(),
                  {"prlimit", limits, "--"});
    ASSERT_TRUE(process.waitForStarted(5000));
    ClientResult first;
    for (int attempt = 0; attempt < 100; ++attempt) {
        first = ident_test::exchange(port, {kRequest}, 0, 5000);
        if (!first.refused)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(first.reply, kAnswer) << process.readAllStandardError().constData();

    // prlimit replaces itself with the command it is given, so the process id is that of the
    // server. The limits are read after the first answer, when the server is known to be up.
    QFile status(QStringLiteral("/proc/%1/limits").arg(process.processId()));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    const QRegularExpression openFiles(QStringLiteral("Max open files +(\\d+) +(\\d+)"));
    const QRegularExpressionMatch match = openFiles.match(QString::fromLatin1(status.readAll()));
    ASSERT_TRUE(match.hasMatch());
    EXPECT_EQ(match.captured(1), match.captured(2)) << "the soft limit raised to the hard one";

    const std::vector<ClientResult> clients = ident_test::whileServing<std::vector<ClientResult>>(
        [port] { return ident_test::crowd(port, kClients, kRequest, 40000); }, 60000);
    int answered = 0;
    for (const ClientResult& client : clients)
        answered += client.reply == kAnswer && client.closedAtMs >= 0 ? 1 : 0;
    EXPECT_EQ(answered, kClients);
    process.terminate();
    EXPECT_TRUE(process.waitForFinished(10000));
}
