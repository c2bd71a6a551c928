// `lanterna identd` as a user runs it, on ports of 127.0.0.1 in the suite's
// own network namespace.
#include "identd/IdentTestSupport.h"

#include "fixtures/ChildProcess.h"
#include "fixtures/ProgramRunner.h"

#include <QProcess>
#include <csignal>

namespace {
using ident_test::ClientResult;

// A port that nothing listens on just now.
quint16 freePort()
{
    // Binds to port 0 so that the kernel picks a free port, reads the number back with
    // getsockname() and closes the socket, leaving the port for the program under test.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = ident_test::loopback(0);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The socket address holds the port in network byte order; callers need it as a plain number.
    return ntohs(address.sin_port);
}

// The first answer of a server that may still be starting.
ClientResult askOnceListening(quint16 port, const QByteArray& request)
{
    ClientResult result;
    // Up to 100 tries with 50 ms between them give the program about 5 seconds to begin listening.
    // Only a refused connection is tried again; once one is accepted, its result is returned
    // whatever it holds.
    for (int attempt = 0; attempt < 100; ++attempt) {
        result = ident_test::exchange(port, {request}, 0, 5000);
        if (!result.refused)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return result;
}
} // namespace

// Runs the program once for each signal: one good request, one malformed, then the signal. Exit
// status, both output streams and the log file are compared afterwards.
TEST(IdentCommandLineTest, ServesUntilStoppedAndPrintsEachLogLine)
{
    struct Case {
        int signalNumber;
        int exitStatus;
        const char* lastLine;
    };
    // The exit status follows the shell's custom of 128 plus the signal number: SIGINT is 2 and
    // gives 130, SIGTERM is 15 and gives 143.
    for (const Case& c : {Case{SIGINT, 130, "lanterna: stopped by SIGINT\n"},
                          Case{SIGTERM, 143, "lanterna: stopped by SIGTERM\n"}}) {
        SCOPED_TRACE(c.lastLine);
        // A new home for each round, so the log compared at the end holds only this round's two
        // lines.
        QTemporaryDir home;
        const quint16 port = freePort();
        QProcess process;
        endWithThisProgram(process);
        startLanterna(process, {"identd", "--port", QString::number(port)}, home.path());

        EXPECT_EQ(askOnceListening(port, "6191, 23\r\n").reply,
                  "6191, 23 : USERID : UNIX, US-ASCII : user\r\n");
        // The bytes after the port pair are a terminal sequence that sets the window title. They
        // make the request malformed, and printing them raw would act on the user's terminal.
        EXPECT_EQ(ident_test::exchange(port, {"6191, 23\x1b]0;owned\x07\r\n"}, 0, 5000).reply,
                  "0 , 0 : ERROR : INVALID-PORT\r\n");
        QByteArray out;
        // INVALID-PORT occurs only in the second log line, so waiting for it makes sure both
        // requests were logged before the signal is sent.
        ASSERT_TRUE(readOutputUntil(process, out, "INVALID-PORT")) << out.constData();
        ASSERT_TRUE(readOutputUntil(process, out, "\n", 2000));

        ::kill(pid_t(process.processId()), c.signalNumber);
        ASSERT_TRUE(process.waitForFinished(10000));
        out += process.readAllStandardOutput();
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), c.exitStatus) << err.toStdString();
        EXPECT_TRUE(err.endsWith(c.lastLine)) << err.toStdString();
        EXPECT_TRUE(ident_test::exchange(port, {"1, 2\r\n"}, 0, 2000).refused) << "the port is closed";

        const QList<QByteArray> lines = out.split('\n');
        // Two lines, each ended by a line feed, split into three parts, the last one empty.
        ASSERT_EQ(lines.size(), 3) << out.constData();
        EXPECT_TRUE(lines[0].endsWith(" IP: 127.0.0.1 - 6191, 23 : USERID : UNIX, US-ASCII : user"))
            << out.constData();
        // Control bytes appear as \x and two hex digits, the request's own CR LF included, so the
        // entry stays on one line.
        EXPECT_TRUE(lines[1].endsWith(" IP: 127.0.0.1 - 0 , 0 : ERROR : INVALID-PORT (request "
                                      "\"6191, 23\\x1b]0;owned\\x07\\x0d\\x0a\")"))
            << out.constData();
        EXPECT_FALSE(out.contains('\x1b'));
        // The same lines, with CR LF, are in the log.
        const QByteArray log = readAll(home.path() + "/data/Lanterna/identreq.log");
        EXPECT_EQ(log, lines[0] + "\r\n" + lines[1] + "\r\n");
    }
}

// The test holds a port itself while the program tries to bind it.
TEST(IdentCommandLineTest, PortInUseEndsWithTheBindErrorAndItsCause)
{
    const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = ident_test::loopback(0);
    // The wildcard address covers all local IPv4 addresses, so the program's bind collides
    // whichever of them it asks for.
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::listen(holder, 1);
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
    const QString port = QString::number(ntohs(address.sin_port));

    QTemporaryDir home;
    // runLanterna() returns when the program has ended, so the holder has to stay open until after
    // this call.
    const ProgramRun run = runLanterna({"identd", "--port", port}, home.path());
    ::close(holder);
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    // The log text with the system's cause goes to standard output, the short message for the user
    // to standard error.
    EXPECT_TRUE(
        run.out.startsWith("Error binding to ident daemon port. Another ident daemon may be using the "
                           "port:\nAddress already in use"))
        << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Port %1 is in use").arg(port))) << run.err.toStdString();
}

TEST(IdentCommandLineTest, RefusesAPortOutOfRangeOrOtherArguments)
{
    // In order: a missing value, the numbers just below and just above the range 1 to 65535, a
    // value that is no number, and a port without its option.
    const QStringList cases[] = {{"--port"}, {"--port", "0"}, {"--port", "65536"}, {"--port", "x"}, {"113"}};
    QTemporaryDir home;
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ProgramRun run = runLanterna(QStringList{"identd"} + args, home.path());
        // Status 2 marks wrong usage, as distinct from the 1 of a failed bind. Standard output
        // stays empty because no server was started.
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.contains("usage: lanterna identd [--port N]")) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}
