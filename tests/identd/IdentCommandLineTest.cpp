// `lanterna identd` as a user runs it, on ports of 127.0.0.1 in the suite's
// own network namespace.
#include "identd/IdentTestSupport.h"

#include "fixtures/ChildProcess.h"
#include "fixtures/JsonLines.h"
#include "fixtures/ProgramRunner.h"
#include "support/SocketsError.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <csignal>

namespace {
using ident_test::ClientResult;

// A port that nothing listens on just now.
quint16 freePort()
{
    // Binding to port 0 makes the kernel pick an unused port, getsockname reads back which one,
    // and closing the socket gives it up again so that the program under test can bind it. The
    // socket is never listened on or connected, so no connection state is left on the port.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = ident_test::loopback(0);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// The first answer of a server that may still be starting.
ClientResult askOnceListening(quint16 port, const QByteArray& request)
{
    // Only a refused connection is tried again, up to 100 times with 50 ms between, which gives
    // the program about 5 s to start. Any other outcome ends the loop, so the server gets the
    // request at most once, and the tests that count log lines depend on that. If all tries are
    // refused, the last refused result is returned and the caller's check of the reply fails.
    ClientResult result;
    for (int attempt = 0; attempt < 100; ++attempt) {
        result = ident_test::exchange(port, {request}, 0, 5000);
        if (!result.refused)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return result;
}
} // namespace

TEST(IdentCommandLineTest, ServesUntilStoppedAndPrintsEachLogLine)
{
    struct Case {
        int signalNumber;
        int exitStatus;
        const char* lastLine;
    };
    // The exit status follows the shell's rule of 128 plus the signal number: SIGINT is 2 and
    // gives 130, SIGTERM is 15 and gives 143.
    for (const Case& c : {Case{SIGINT, 130, "lanterna: stopped by SIGINT\n"},
                          Case{SIGTERM, 143, "lanterna: stopped by SIGTERM\n"}}) {
        SCOPED_TRACE(c.lastLine);
        // Each case has a home folder of its own, so the log read at the end holds the lines of
        // this run alone.
        QTemporaryDir home;
        const quint16 port = freePort();
        QProcess process;
        endWithThisProgram(process);
        startLanterna(process, {"identd", "--port", QString::number(port)}, home.path());

        EXPECT_EQ(askOnceListening(port, "6191, 23\r\n").reply,
                  "6191, 23 : USERID : UNIX, US-ASCII : user\r\n");
        // ESC and BEL in the request make a terminal title sequence. The reply must name ports 0
        // and 0, and the checks of the output below show how those bytes are printed.
        EXPECT_EQ(ident_test::exchange(port, {"6191, 23\x1b]0;owned\x07\r\n"}, 0, 5000).reply,
                  "0 , 0 : ERROR : INVALID-PORT\r\n");
        QByteArray out;
        // The signal must not go out before the line of the second request has been seen, or the
        // run could end with that line still unread.
        ASSERT_TRUE(readOutputUntil(process, out, "INVALID-PORT")) << out.constData();
        ASSERT_TRUE(readOutputUntil(process, out, "\n", 2000));

        ::kill(pid_t(process.processId()), c.signalNumber);
        ASSERT_TRUE(process.waitForFinished(10000));
        // Output that arrived between the last read and the exit is still buffered in the QProcess
        // and has to be added before the lines are counted.
        out += process.readAllStandardOutput();
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), c.exitStatus) << err.toStdString();
        EXPECT_TRUE(err.endsWith(c.lastLine)) << err.toStdString();
        // A refused connection, unlike one that is merely unanswered, shows that no socket listens
        // on the port any more.
        EXPECT_TRUE(ident_test::exchange(port, {"1, 2\r\n"}, 0, 2000).refused) << "the port is closed";

        const QList<QByteArray> lines = out.split('\n');
        // Two lines that each end in a newline split into three parts, the last one empty, so 3
        // stands for two log lines.
        ASSERT_EQ(lines.size(), 3) << out.constData();
        // Only the end of the line is compared; what stands before " IP:" is left open.
        EXPECT_TRUE(lines[0].endsWith(" IP: 127.0.0.1 - 6191, 23 : USERID : UNIX, US-ASCII : user"))
            << out.constData();
        // The doubled backslashes stand for the printed text \x1b, four plain characters, not for
        // the byte. The CR LF of the refused request is written out in the same way, so the
        // request cannot break its log line in two.
        EXPECT_TRUE(lines[1].endsWith(" IP: 127.0.0.1 - 0 , 0 : ERROR : INVALID-PORT (request "
                                      "\"6191, 23\\x1b]0;owned\\x07\\x0d\\x0a\")"))
            << out.constData();
        EXPECT_FALSE(out.contains('\x1b'));
        // The same lines, with CR LF, are in the log.
        const QByteArray log = readAll(home.path() + "/data/Lanterna/identreq.log");
        // The split took the newline off each line, so CR LF is put back here to compare the whole
        // file byte for byte.
        EXPECT_EQ(log, lines[0] + "\r\n" + lines[1] + "\r\n");
    }
}

TEST(IdentCommandLineTest, PortInUseEndsWithTheBindErrorAndItsCause)
{
    const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = ident_test::loopback(0);
    // A listener on the wildcard address conflicts with a bind of the same port on any local
    // address, so the test does not depend on which address the server takes.
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::listen(holder, 1);
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
    const QString port = QString::number(ntohs(address.sin_port));

    QTemporaryDir home;
    // The holder is closed only after the run has ended; closed earlier, it would free the port
    // and the bind could succeed.
    const ProgramRun run = runLanterna({"identd", "--port", port}, home.path());
    ::close(holder);
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    // The two streams differ: the bind error and its cause go to standard output, the message that
    // names the port goes to standard error.
    EXPECT_TRUE(
        run.out.startsWith("Error binding to ident daemon port. Another ident daemon may be using the "
                           "port:\nAddress already in use"))
        << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Port %1 is in use").arg(port))) << run.err.toStdString();
}

TEST(IdentCommandLineTest, RefusesAPortOutOfRangeOrOtherArguments)
{
    // In turn: an option without its value, one below the lowest port, one above the highest
    // (65535), a value that is no number, and a port given without the option. Each must end with
    // status 2 before anything is written to standard output.
    const QStringList cases[] = {{"--port"}, {"--port", "0"}, {"--port", "65536"}, {"--port", "x"}, {"113"}};
    QTemporaryDir home;
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ProgramRun run = runLanterna(QStringList{"identd"} + args, home.path());
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.contains("usage: lanterna identd [--port N]")) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST(IdentCommandLineTest, JsonGivesEachLogLineAndStopsWithTheSummaryOfWhatWasServed)
{
    QTemporaryDir home;
    const quint16 port = freePort();
    QProcess process;
    endWithThisProgram(process);
    startLanterna(process, {"identd", "--json", "--port", QString::number(port)}, home.path());
    ASSERT_EQ(askOnceListening(port, "6191, 23\r\n").reply, "6191, 23 : USERID : UNIX, US-ASCII : user\r\n");
    // This request has no comma between the ports and a stray ESC, so it is refused.
    ASSERT_EQ(ident_test::exchange(port, {"6191 23\x1b\r\n"}, 0, 5000).reply,
              "0 , 0 : ERROR : INVALID-PORT\r\n");
    QByteArray out;
    ASSERT_TRUE(readOutputUntil(process, out, "INVALID-PORT")) << out.constData();
    ASSERT_TRUE(readOutputUntil(process, out, "\n", 2000));

    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(10000));
    out += process.readAllStandardOutput();
    EXPECT_EQ(process.exitCode(), 130);

    const std::vector<QJsonObject> objects = parseJsonLines(QString::fromUtf8(out));
    // One object for each of the two requests, then the summary, which comes last.
    ASSERT_EQ(objects.size(), 3u) << out.constData();
    for (const QJsonObject& object : objects) {
        EXPECT_EQ(object["tool"].toString(), "identd") << out.constData();
        EXPECT_TRUE(QDateTime::fromString(object["time"].toString(), Qt::ISODateWithMs).isValid());
    }
    // Each record's text is a line of the log, in order.
    const QByteArray log = readAll(home.path() + "/data/Lanterna/identreq.log");
    // The text of a record carries no line end; the log file adds CR LF to each.
    EXPECT_EQ(log,
              (objects[0]["text"].toString() + "\r\n" + objects[1]["text"].toString() + "\r\n").toLatin1());

    struct Expected {
        bool wellFormed;
        const char* request;
        const char* reply;
    };
    // In the order they were sent. The well-formed request is recorded without its line end, while
    // the malformed one keeps every byte, with ESC, CR and LF written as escapes.
    const Expected requests[] = {{true, "6191, 23", "6191, 23 : USERID : UNIX, US-ASCII : user"},
                                 {false, "6191 23\\x1b\\x0d\\x0a", "0 , 0 : ERROR : INVALID-PORT"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject& record = objects[size_t(i)];
        EXPECT_EQ(record["type"].toString(), "log");
        EXPECT_EQ(record["event"].toString(), "request");
        EXPECT_EQ(record["peer_address"].toString(), "127.0.0.1");
        EXPECT_EQ(record["well_formed"].toBool(), requests[i].wellFormed);
        EXPECT_EQ(record["request"].toString(), requests[i].request);
        EXPECT_EQ(record["reply"].toString(), requests[i].reply);
        EXPECT_TRUE(record["text"].toString().contains(" IP: 127.0.0.1 - " + QString(requests[i].reply)));
    }
    // An IDENT request names the port on the machine that is asked first and the asker's port
    // second, so "6191, 23" gives server port 6191 and client port 23. The refused request has no
    // ports to give, and the key is absent rather than 0.
    EXPECT_EQ(objects[0]["server_port"].toInt(), 6191);
    EXPECT_EQ(objects[0]["client_port"].toInt(), 23);
    EXPECT_FALSE(objects[1].contains("server_port"));

    const QJsonObject& summary = objects[2];
    EXPECT_EQ(summary["type"].toString(), "summary");
    EXPECT_EQ(summary["exit"].toString(), "stopped");
    EXPECT_EQ(summary["exit_status"].toInt(), 130);
    EXPECT_EQ(summary["exit_text"].toString(), "stopped by SIGINT");
    // The refused request is a result too: 1 answered and 1 refused make 2, and a malformed
    // request does not count as an error of the server.
    EXPECT_EQ(summary["results"].toInt(), 2);
    EXPECT_EQ(summary["port"].toInt(), port);
    EXPECT_EQ(summary["answered"].toInt(), 1);
    EXPECT_EQ(summary["refused"].toInt(), 1);
    EXPECT_EQ(summary["errors"].toInt(), 0);
}

TEST(IdentCommandLineTest, JsonGivesAStartFailureAsAnErrorEvent)
{
    const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = ident_test::loopback(0);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::listen(holder, 1);
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);

    QTemporaryDir home;
    const ProgramRun run =
        runLanterna({"identd", "--json", "--port", QString::number(ntohs(address.sin_port))}, home.path());
    ::close(holder);
    EXPECT_EQ(run.status, 1);
    const std::vector<QJsonObject> objects = parseJsonLines(run.out);
    ASSERT_EQ(objects.size(), 2u) << run.out.toStdString();
    const QJsonObject& failure = objects[0];
    EXPECT_EQ(failure["event"].toString(), "error");
    // The failure is reported under its Winsock code, not the errno value of the failed bind.
    EXPECT_EQ(failure["error_code"].toInt(), WSAEADDRINUSE);
    EXPECT_EQ(failure["error_text"].toString(), socketsErrorText(WSAEADDRINUSE));
    // The JSON text keeps CR LF before the cause, where the plain output of the same failure has a
    // bare newline.
    EXPECT_EQ(failure["text"].toString(),
              "Error binding to ident daemon port. Another ident daemon may be using "
              "the port:\r\n" +
                  socketsErrorText(WSAEADDRINUSE));
    // A summary follows even when the server never started, with the failed start counted as its
    // one error.
    EXPECT_EQ(objects[1]["exit"].toString(), "error");
    EXPECT_EQ(objects[1]["errors"].toInt(), 1);
    EXPECT_EQ(objects[1]["answered"].toInt(), 0);
}

// Requests alike within one second give log lines alike, and each is an event
// of its own: the output has one line for each.
TEST(IdentCommandLineTest, IdenticalLogLinesArePrintedEachTime)
{
    QTemporaryDir home;
    const quint16 port = freePort();
    QProcess process;
    endWithThisProgram(process);
    startLanterna(process, {"identd", "--port", QString::number(port)}, home.path());
    const QByteArray reply = "6191, 23 : USERID : UNIX, US-ASCII : user\r\n";
    ASSERT_EQ(askOnceListening(port, "6191, 23\r\n").reply, reply);
    // Counting starts at 1 because askOnceListening has already had one request served, which
    // makes ten in all.
    for (int i = 1; i < 10; ++i)
        ASSERT_EQ(ident_test::exchange(port, {"6191, 23\r\n"}, 0, 5000).reply, reply) << i;
    QByteArray out;
    // The newline is part of the pattern, so a line that has been read only in part is not counted
    // yet.
    const auto lineCount = [&] { return out.count(" - 6191, 23 : USERID : UNIX, US-ASCII : user\n"); };
    // Reads until ten whole lines are there or 10 s have passed. The short wait of 50 ms lets the
    // deadline be checked even when no output comes.
    for (const QDeadlineTimer deadline(10000); lineCount() < 10 && !deadline.hasExpired();) {
        process.waitForReadyRead(50);
        out += process.readAllStandardOutput();
    }
    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(10000));
    out += process.readAllStandardOutput();
    EXPECT_EQ(lineCount(), 10) << out.constData();
    // Ten newlines in total mean that standard output holds nothing besides the ten log lines.
    EXPECT_EQ(out.count('\n'), 10) << out.constData();
    // The log file has them all too.
    EXPECT_EQ(readAll(home.path() + "/data/Lanterna/identreq.log").count("\r\n"), 10);
}
