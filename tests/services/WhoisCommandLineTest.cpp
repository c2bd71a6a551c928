// `lanterna whois`, run as the real program against scripted whois servers on
// loopback addresses of their own, on the whois port.
#include "fixtures/ProgramRunner.h"
#include "fixtures/ScriptedTcpServer.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Server = ScriptedTcpServer;

// The number becomes the last byte of 127.0.0.x and must stay within 0 to 255: 81 is 0x51, giving
// 0x7F000051, or 127.0.0.81.
constexpr quint32 loopback(int last)
{
    return 0x7F000000u | quint32(last);
}

// Every caller passes a different last byte, so the servers can all use port 43 without competing
// for it. A failed start ends only this helper, with the test marked as failed.
void startServer(Server& server, std::vector<Server::Step> script, int last)
{
    QString error;
    ASSERT_TRUE(server.start(std::move(script), &error, 43, loopback(last))) << error.toStdString();
}

} // namespace

TEST(WhoisCommandLine, QueriesTheServerGivenAndAnswersAQuestionWithCancel)
{
    Server server;
    // The pause separates the question from the rest of the reply, so the program meets the
    // question mark before the record has arrived.
    startServer(server,
                {Server::readLine(), Server::send("Show all records? "), Server::pause(300),
                 Server::send("\r\ndomain: a.test\r\n")},
                81);
    QTemporaryDir home;
    const ProgramRun run = runLanterna({"whois", "--server", "127.0.0.81", "a.test"}, home.path());
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // The CR LF pairs of the reply come out as plain LF, and the header is followed by an empty
    // line.
    EXPECT_EQ(run.out, "[Query: a.test, Server: 127.0.0.81]\n\nShow all records? \ndomain: a.test\n");
    // Nobody answers on the command line: nothing follows the query.
    EXPECT_EQ(server.received(), "a.test\r\n");
    EXPECT_TRUE(run.err.contains("Sending request to WHOIS server.\n")) << run.err.toStdString();
}

TEST(WhoisCommandLine, EnumAsksTheServerListHost)
{
    Server list;
    startServer(list, {Server::readLine(), Server::send("whois.a.test\n")}, 82);
    QTemporaryDir home;
    // The --set option replaces the configured list host for this run, which keeps the query on
    // loopback.
    const ProgramRun run =
        runLanterna({"--set", "WhoisSetup/WhoisServerListHost=127.0.0.82", "whois", "--enum"}, home.path());
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(list.received(), "whois-servers\r\n");
    EXPECT_EQ(run.out, "[Query: whois-servers, Server: 127.0.0.82]\n\nwhois.a.test\n");
}

TEST(WhoisCommandLine, ASilentServerEndsAtTheTimeout)
{
    Server silent;
    startServer(silent, {Server::hold()}, 83);
    QTemporaryDir home;
    QElapsedTimer clock;
    clock.start();
    const ProgramRun run =
        runLanterna({"whois", "--timeout", "1", "--server", "127.0.0.83", "a.test"}, home.path());
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    // The bound is ten times the timeout asked for, which leaves room for a slow program start.
    EXPECT_LT(clock.elapsed(), 10000);
    // The header is printed before any reply, so it appears even when the server says nothing.
    EXPECT_EQ(run.out, "[Query: a.test, Server: 127.0.0.83]\n\n");
    EXPECT_TRUE(run.err.contains("--timeout")) << run.err.toStdString();
}

TEST(WhoisCommandLine, ASilentReferredServerEndsAtTheTimeoutToo)
{
    Server first, silent;
    // The first server answers at once and names the second, so the timeout can only come from the
    // referred connection.
    startServer(first, {Server::readLine(), Server::send("refer: 127.0.0.85\n")}, 84);
    startServer(silent, {Server::hold()}, 85);
    QTemporaryDir home;
    QElapsedTimer clock;
    clock.start();
    const ProgramRun run =
        runLanterna({"whois", "--timeout", "1", "--server", "127.0.0.84", "a.test"}, home.path());
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(run.out, "[Query: a.test, Server: 127.0.0.84]\n\nrefer: 127.0.0.85\n\n"
                       "[Query: a.test, Server: 127.0.0.85]\n\n");
    // One accepted connection proves that the referral was followed and that the silent server was
    // not tried again.
    EXPECT_EQ(silent.acceptedCount(), 1);
}

TEST(WhoisCommandLine, UsageErrorsExitWithTwo)
{
    // In order: a query beside --enum, a zero timeout, two options without their value, and an
    // unknown option.
    const QStringList cases[] = {
        {"whois", "--enum", "a.test"}, {"whois", "--timeout", "0", "a.test"}, {"whois", "--timeout"},
        {"whois", "--server"},         {"whois", "--bogus", "a.test"},
    };
    QTemporaryDir home;
    for (const QStringList& args : cases) {
        const ProgramRun run = runLanterna(args, home.path());
        EXPECT_EQ(run.status, 2) << args.join(' ').toStdString() << "\n" << run.err.toStdString();
        // Empty output shows that the arguments are refused before a query header is printed.
        EXPECT_EQ(run.out, "") << args.join(' ').toStdString();
    }
}
