// The IDENT server against clients on 127.0.0.1.
#include "identd/IdentTestSupport.h"

#include "identd/IdentTexts.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <algorithm>
#include <linux/capability.h>
#include <sys/syscall.h>

namespace {
using ident_test::ClientResult;

// The two numbers come back at the head of each accepted answer below, and the CR LF tells the
// server that the request is complete.
constexpr const char* kRequest = "6191, 23\r\n";
// The answer to a request that cannot be read has 0 , 0 in place of the ports. The configured
// INVALID-PORT answer in the first test differs: it repeats 6191, 23.
constexpr const char* kRefused = "0 , 0 : ERROR : INVALID-PORT\r\n";

// Splitting "a\r\nb\r\n" gives "a\r", "b\r" and an empty tail, which is dropped so that size() is
// the number of lines. Lines keep their '\r', and an empty log gives an empty list.
QList<QByteArray> logLines(const QByteArray& log)
{
    QList<QByteArray> lines = log.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Takes CAP_NET_BIND_SERVICE out of this thread's effective set while the
// object lives, as for a program run without it.
class WithoutBindCapability {
public:
    WithoutBindCapability()
    {
        ok_ = ::syscall(SYS_capget, &header_, saved_) == 0;
        // The change goes into a copy, because the destructor writes saved_ back as it was read.
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        // The capability's number is below 32, so its bit is in the first of the two words. It
        // stays in the permitted set, and that is what lets the destructor raise it again.
        lowered[0].effective &= ~(1u << CAP_NET_BIND_SERVICE);
        ok_ = ok_ && ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutBindCapability() { ::syscall(SYS_capset, &header_, saved_); }
    bool ok() const { return ok_; }

private:
    // Version 3 of the header goes with two data structures per call, hence the arrays of two; pid
    // 0 means the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool ok_ = false;
};
} // namespace

class IdentServerTest : public IdentServerFixture {};

TEST_F(IdentServerTest, AnswersWithTheResponseConfiguredAtTheTimeOfTheRequest)
{
    startServer();
    // The index is the value written to IdentResponseType: 0 answers with the user name, 1 to 4
    // with one of the errors.
    const char* replies[] = {
        "6191, 23 : USERID : UNIX, US-ASCII : labuser\r\n",
        "6191, 23 : ERROR : INVALID-PORT\r\n",
        "6191, 23 : ERROR : NO-USER\r\n",
        "6191, 23 : ERROR : HIDDEN-USER\r\n",
        "6191, 23 : ERROR : UNKNOWN-ERROR\r\n",
    };
    set("IDENTUserName", QStringLiteral("labuser"));
    // The server is started once, before the loop, so five different replies show that the setting
    // is read anew for each request.
    for (int type = 0; type < 5; ++type) {
        SCOPED_TRACE(type);
        set("IdentResponseType", type);
        const ClientResult result = ask({kRequest});
        EXPECT_EQ(result.reply, replies[type]);
        EXPECT_GE(result.closedAtMs, 0) << "the server closes after its answer";
    }
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(IdentServerTest, LogLineStartsWithTheLocalTimeAndThePeer)
{
    startServer();
    // The log has whole seconds, so the window is a second wider on both sides. The check below
    // also drops the milliseconds of `before`: a request at 12:00:05.300 is stamped 12:00:05 and
    // compared with 12:00:04.000.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_EQ(ask({kRequest}).reply, "6191, 23 : USERID : UNIX, US-ASCII : user\r\n");
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    const QByteArray written = log();
    // The pattern is anchored at both ends, so a second log line would make the match fail.
    static const QRegularExpression line(
        "^(\\w{3}, \\d{2} \\w{3} \\d{4} \\d{2}:\\d{2}:\\d{2}) IP: 127\\.0\\.0\\.1 - 6191, 23 : USERID : "
        "UNIX, US-ASCII : user\\r\\n$");
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(written));
    ASSERT_TRUE(match.hasMatch()) << written.toStdString();
    // The C locale reads English day and month names, whatever the locale of the machine that runs
    // the test.
    const QDateTime stamp = QLocale::c().toDateTime(match.captured(1), "ddd, dd MMM yyyy HH:mm:ss");
    EXPECT_TRUE(stamp >= before.addMSecs(-before.time().msec()) && stamp <= after) << written.toStdString();

    set("EnableIdentLogging", 0);
    EXPECT_EQ(ask({kRequest}).reply, "6191, 23 : USERID : UNIX, US-ASCII : user\r\n");
    EXPECT_EQ(log(), written) << "logging off writes nothing";
}

TEST_F(IdentServerTest, RequestInPiecesGetsOneAnswer)
{
    startServer();
    // The second split also parts CR from LF, so the server has to hold an unfinished line until
    // the LF alone arrives.
    const QList<QByteArrayList> splits = {{"6191,", " 23\r\n"}, {"6", "191, 23\r", "\n"}};
    for (const QByteArrayList& pieces : splits) {
        SCOPED_TRACE(pieces.join('|').toStdString());
        // The pause makes it likely that the pieces reach the server in separate reads; sent back
        // to back they could arrive as one.
        EXPECT_EQ(ask(pieces, 150).reply, "6191, 23 : USERID : UNIX, US-ASCII : user\r\n");
    }
    // Two requests give two log lines, although five pieces were sent.
    EXPECT_EQ(logLines(log()).size(), 2);
}

TEST_F(IdentServerTest, MalformedRequestGetsInvalidPortAndOneEscapedLogLine)
{
    startServer();
    // In turn: no comma, a port of 0, a port above 65535, a long run without a line end, a long
    // run of line ends, and a bad first line followed by text shaped like a log entry. The client
    // keeps its sending side open, so the end of input cannot be what prompts the answer.
    const QByteArray cases[] = {
        "6191 23\r\n",
        "0, 23\r\n",
        "6191, 70000\r\n",
        QByteArray(5 * 1024, 'A'),
        QByteArray(5 * 1024, '\n'),
        "6191\r\nThu, 01 Jan 1970 00:00:00 IP: 6.6.6.6 - 1, 1 : USERID : UNIX, US-ASCII : root\r\n",
    };
    for (const QByteArray& request : cases) {
        SCOPED_TRACE(request.left(30).toStdString());
        // The log grows from case to case, so only the bytes after this length belong to the
        // request at hand.
        const QByteArray before = log();
        EXPECT_EQ(ask({request}).reply, kRefused);
        const QList<QByteArray> added = logLines(log().mid(before.size()));
        // This has to stop the test on failure, since first() must not be called on an empty list.
        // One line also means that line breaks inside the request did not start a new entry.
        ASSERT_EQ(added.size(), 1);
        EXPECT_TRUE(added.first().contains(" IP: 127.0.0.1 - 0 , 0 : ERROR : INVALID-PORT (request \""))
            << added.first().toStdString();
        // The closing quote and bracket show that the entry is finished even for the 5 KiB
        // requests; the '\r' is left over from splitting at '\n'.
        EXPECT_TRUE(added.first().endsWith("\")\r")) << added.first().toStdString();
    }
    // A line that follows a good request is never read, so it never reaches the log.
    const QByteArray before = log();
    EXPECT_EQ(ask({"6191, 23\r\nfake line\r\n"}).reply, "6191, 23 : USERID : UNIX, US-ASCII : user\r\n");
    EXPECT_EQ(logLines(log().mid(before.size())).size(), 1);
}

TEST_F(IdentServerTest, RequestWithoutLineEndIsAnsweredWhenTheClientStopsSending)
{
    startServer();
    const quint16 to = port;
    const ClientResult result = ident_test::whileServing<ClientResult>([to] {
        // This client has its own socket code because exchange() does not end its sending side.
        // SHUT_WR closes that direction alone, so the reply can still come back.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = ident_test::loopback(to);
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::send(fd, "6191, 23", 8, MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        ClientResult got;
        char buffer[256];
        pollfd readable{fd, POLLIN, 0};
        while (::poll(&readable, 1, 5000) > 0) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            got.reply.append(buffer, n);
        }
        ::close(fd);
        return got;
    });
    // The ports are good, but without a line end the request counts as malformed.
    EXPECT_EQ(result.reply, kRefused);
}

TEST_F(IdentServerTest, SilentClientIsClosedAfterTheTimeOut)
{
    server.setLimits({.requestTimeoutMs = 400, .maxConnections = 16});
    startServer();
    const ClientResult silent = ask({}, 0, 5000);
    EXPECT_TRUE(silent.reply.isEmpty());
    // The lower bound leaves 50 ms of slack under the 400 ms limit. It also catches a connection
    // that was not closed at all, as closedAtMs is then -1.
    EXPECT_GE(silent.closedAtMs, 350);
    EXPECT_LT(silent.closedAtMs, 2000);
    // A request that takes too long in pieces is cut off the same way.
    const ClientResult slow = ask({"6191,", " 23\r\n"}, 1000, 5000);
    // The second piece leaves after 1000 ms, when the 400 ms are long over, so the two halves of a
    // good request get no answer.
    EXPECT_TRUE(slow.reply.isEmpty());
    EXPECT_EQ(server.connectionCount(), 0);
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(IdentServerTest, AtTheCapTheOldestUnansweredConnectionMakesRoom)
{
    constexpr int kTimeoutMs = 1500;
    server.setLimits({.requestTimeoutMs = kTimeoutMs, .maxConnections = 3});
    startServer();
    const quint16 to = port;
    // The crowd waits on its own thread while this one runs the event loop. Its 8000 ms are far
    // more than the server's 1500, so the closes come from the server.
    auto silent = std::async(std::launch::async, [to] { return ident_test::crowd(to, 3, {}, 8000); });
    // All three places must be taken before the real client connects; otherwise it could find one
    // free and nobody would have to go.
    ASSERT_TRUE(waitUntil([this] { return server.connectionCount() == 3; }));
    const ClientResult real = ask({kRequest});
    EXPECT_EQ(real.reply, "6191, 23 : USERID : UNIX, US-ASCII : user\r\n");
    // Calling get() straight away would block the event loop, and with it the server's time-outs
    // that the remaining clients are waiting for.
    ASSERT_TRUE(waitUntil(
        [&] { return silent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000));
    // One silent client went to make room for the real one, the others at the time-out.
    int madeRoom = 0;
    for (const ClientResult& client : silent.get()) {
        EXPECT_TRUE(client.reply.isEmpty());
        // A client that was not closed has -1, which the next line would count as an early close,
        // so it has to fail here first.
        ASSERT_GE(client.closedAtMs, 0);
        // Closes before 1500 - 500 = 1000 ms are taken as making room; those by time-out come at
        // about 1500 ms.
        madeRoom += client.closedAtMs < kTimeoutMs - 500 ? 1 : 0;
    }
    EXPECT_EQ(madeRoom, 1);
    EXPECT_EQ(server.connectionCount(), 0);
}

// A burst is accepted before any of its requests is read: at the cap, the
// oldest connection may hold a whole request that has come but not been read.
TEST_F(IdentServerTest, AtTheCapAWholeRequestIsAnsweredAndAnIncompleteOneMakesRoom)
{
    server.setLimits({.requestTimeoutMs = 1500, .maxConnections = 2});
    startServer();
    struct Client {
        QByteArray sent;
        QByteArray expected;
    };
    // In the order they connect; the cap is reached at the third, the fourth and the fifth.
    const std::vector<Client> clients{
        {"1, 1\r\n", "1, 1 : USERID : UNIX, US-ASCII : user\r\n"},
        {"6191,", {}}, // not a whole request: the first to make room
        {"2, 2\r\n", "2, 2 : USERID : UNIX, US-ASCII : user\r\n"},
        {{}, {}}, // silent: closed at the time-out
        {"3, 3\r\n", "3, 3 : USERID : UNIX, US-ASCII : user\r\n"},
    };
    // All connect and send while the event loop is not running: the server
    // takes them in one accept event.
    std::vector<int> fds;
    for (const Client& client : clients) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = ident_test::loopback(port);
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::send(fd, client.sent.constData(), size_t(client.sent.size()), MSG_NOSIGNAL),
                  client.sent.size());
        fds.push_back(fd);
    }
    std::vector<QByteArray> replies(clients.size());
    std::vector<bool> closed(clients.size(), false);
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> closedAtMs(clients.size(), -1);
    const bool allClosed = waitUntil(
        [&] {
            for (std::size_t i = 0; i < fds.size(); ++i) {
                char buffer[256];
                ssize_t got = 0;
                while (!closed[i] && (got = ::recv(fds[i], buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
                    replies[i].append(buffer, got);
                if (!closed[i] && (got == 0 || (got < 0 && errno != EAGAIN))) {
                    closed[i] = true;
                    closedAtMs[i] = clock.elapsed();
                }
            }
            return std::all_of(closed.begin(), closed.end(), [](bool c) { return c; });
        },
        5000);
    for (int fd : fds)
        ::close(fd);
    ASSERT_TRUE(allClosed);
    for (std::size_t i = 0; i < clients.size(); ++i) {
        SCOPED_TRACE(clients[i].sent.constData());
        EXPECT_EQ(replies[i], clients[i].expected);
    }
    EXPECT_LT(closedAtMs[1], 1000) << "closed to make room, not at the time-out";
    EXPECT_GE(closedAtMs[3], 1000) << "the cap had room for it once the burst was served";
    EXPECT_EQ(server.counts().answered, 3);
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(IdentServerTest, StopClosesTheListeningSocketAndStartReadsTheSwitch)
{
    startServer();
    // The spy is made after the first start, so the two signals expected at the end are those of
    // stop() and of the last start(). The start with the switch off gives none.
    QSignalSpy running(&server, &IdentServer::runningChanged);
    server.stop();
    EXPECT_FALSE(server.isRunning());
    EXPECT_TRUE(ask({kRequest}).refused);

    set("EnableIdent", 0);
    server.start();
    EXPECT_FALSE(server.isRunning());
    // Being switched off is not a failure, so there is no text to show.
    EXPECT_TRUE(server.startFailure().isEmpty());
    set("EnableIdent", 1);
    // The fixture asks for port 0, a free one picked at each start. The old number is set here
    // because ask() goes on using the port stored by startServer().
    app.identPort = port;
    server.start();
    ASSERT_TRUE(server.isRunning());
    EXPECT_EQ(ask({kRequest}).reply, "6191, 23 : USERID : UNIX, US-ASCII : user\r\n");
    EXPECT_EQ(running.size(), 2);
}

TEST_F(IdentServerTest, SecondServerOnThePortLogsTheBindErrorAndNamesTheCause)
{
    startServer();
    // The second server gets its own settings and data folder, so its log holds nothing from the
    // first.
    QTemporaryDir otherDir;
    SettingsStore otherSettings(otherDir.filePath("settings.conf"));
    LanternaApp other(otherSettings, otherDir.path() + "/");
    other.context().identPort = port;
    IdentServer second(other.context());
    QSignalSpy logged(&second, &IdentServer::logged);
    second.start();
    EXPECT_FALSE(second.isRunning());
    const QString log = QString::fromLatin1(readAll(other.context().dataFilePath(IdentServer::kLogFile)));
    EXPECT_TRUE(log.startsWith("Error binding to ident daemon port. Another ident daemon may be using the "
                               "port:\r\nAddress already in use"))
        << log.toStdString();
    EXPECT_EQ(logged.size(), 1);
    EXPECT_EQ(second.startFailure(), QString::fromLatin1(IdentTexts::kPortInUse).arg(port));
    // The first one goes on answering.
    EXPECT_EQ(ask({kRequest}).reply, "6191, 23 : USERID : UNIX, US-ASCII : user\r\n");
}

TEST_F(IdentServerTest, PrivilegedPortWithoutTheCapabilityNamesTheFix)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to take the capability away from itself";
    // The capability is lowered for this thread, the one that calls start(), and comes back when
    // the object goes at the end of the test.
    WithoutBindCapability unprivileged;
    ASSERT_TRUE(unprivileged.ok());
    app.identPort = 113;
    server.start();
    EXPECT_FALSE(server.isRunning());
    EXPECT_EQ(server.startFailure(), QString::fromLatin1(IdentTexts::kPortPrivileged).arg(113));
    // The text is also checked for both remedies, so rewording kPortPrivileged without them fails
    // even though the comparison above still holds.
    EXPECT_TRUE(server.startFailure().contains("CAP_NET_BIND_SERVICE"));
    EXPECT_TRUE(server.startFailure().contains("net.ipv4.ip_unprivileged_port_start"));
    EXPECT_TRUE(log().startsWith("Error binding to ident daemon port."));
}

TEST_F(IdentServerTest, OutOfDescriptorsTheServerRestsAndThenAnswers)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' runtime opens descriptors of its own to check memory, "
                    "and this test leaves none";
#endif
    startServer();
    // Connected before the limit comes down: the kernel queues it for accept.
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = ident_test::loopback(port);
    // The connection completes in the kernel. The event loop does not run between here and the
    // lower limit, so the server cannot have accepted it yet.
    ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    QSignalSpy logged(&server, &IdentServer::logged);
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    // No descriptor below the lowest free one can be had: nor any at all.
    const int lowestFree = ::dup(0);
    ::close(lowestFree);
    rlimit exhausted = saved;
    // Descriptor numbers must be below the soft limit: if 12 is the lowest free one, a limit of 12
    // leaves 0 to 11, all taken. The hard limit stays, so the old value can be restored.
    exhausted.rlim_cur = rlim_t(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &exhausted), 0);
    // The condition is never true, so this just runs the event loop for 600 ms.
    waitUntil([] { return false; }, 600);
    ::setrlimit(RLIMIT_NOFILE, &saved);

    // A few failures while it rests, not one per turn of the event loop.
    ASSERT_GE(logged.size(), 1);
    // The waiting connection keeps the listening socket readable, so without a rest each turn of
    // the loop would fail and log again.
    EXPECT_LE(logged.size(), 5);
    EXPECT_TRUE(logged.first().first().toString().startsWith(
        "Error accepting connection to ident server:\r\nToo many open sockets"))
        << logged.first().first().toString().toStdString();
    EXPECT_TRUE(server.isRunning());

    // The connection made before the shortage is used again, which shows that it stayed in the
    // queue and was served once descriptors were back.
    const ClientResult answered = ident_test::whileServing<ClientResult>([client] {
        ::send(client, kRequest, std::strlen(kRequest), MSG_NOSIGNAL);
        ClientResult got;
        char buffer[256];
        pollfd readable{client, POLLIN, 0};
        while (::poll(&readable, 1, 5000) > 0) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            got.reply.append(buffer, n);
        }
        ::close(client);
        return got;
    });
    EXPECT_EQ(answered.reply, "6191, 23 : USERID : UNIX, US-ASCII : user\r\n");
}
