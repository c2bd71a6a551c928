// `lanterna echo` and `lanterna chargen`, run as the real program in a resolver
// lab of its own, where xinetd serves echo and chargen on their well-known
// ports, TCP and UDP.
#include "fixtures/HostRoot.h"
#include "fixtures/ProgramRunner.h"
#include "fixtures/ResolverLab.h"
#include "fixtures/ScriptedTcpServer.h"
#include "fixtures/XinetdServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs lanterna's echo and chargen commands as child processes and checks exit status, standard
// output and standard error. SetUp writes an xinetd configuration into the fixture's directory,
// and run() hands a shell script to the resolver lab, which starts xinetd from that file when
// asked, runs lanterna and passes its exit status back. The last test goes without the lab and
// sets a scripted server on port 7 instead. Output is compared whole for echo, but for chargen
// only by its beginning and its rate lines, since the amount of data varies.
const QString kHeader = "[Chargen response from Server: 127.0.0.1]\n\n!\"#$%&'()*+,-./0123";

class EchoChargenCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so every test here, the scripted
        // one included, depends on these three conditions.
        if (!hasHostRoot())
            GTEST_SKIP() << "needs the machine's root: xinetd serves ports 7 and 19 as root";
        if (!XinetdServer::available())
            GTEST_SKIP() << "needs xinetd";
        if (const QString reason = ResolverLab::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        // The defaults lift xinetd's limits on running servers and on connections per second, so
        // that it doesn't turn clients away.
        QString config = "defaults\n{\n  instances = UNLIMITED\n  cps = 100000 1\n}\n";
        for (const auto& [service, port] : {std::pair{"echo", 7}, std::pair{"chargen", 19}}) {
            for (const bool udp : {false, true}) {
                // INTERNAL lets xinetd answer by itself, and UNLISTED spares the service an entry
                // in the system's service list. Both protocols share a service name, so the id has
                // to tell them apart: echo over UDP becomes echo-dgram, with protocol udp, wait
                // yes and port 7. The first arg() call fills %1 to %4 together, and the second
                // fills the %5 that is left.
                config += QString("service %1\n{\n  type = INTERNAL UNLISTED\n  id = %1-%2\n"
                                  "  socket_type = %2\n  protocol = %3\n  wait = %4\n  user = root\n"
                                  "  bind = 127.0.0.1\n  port = %5\n}\n")
                              .arg(service, udp ? "dgram" : "stream", udp ? "udp" : "tcp", udp ? "yes" : "no")
                              .arg(port);
            }
        }
        QFile file(dir.filePath("xinetd.conf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed, and so flushed, when it goes out of scope at the end of SetUp,
        // before a test body calls run().
        file.write(config.toUtf8());
    }

    // Runs lanterna with `args` in a resolver lab, with xinetd when `withServers` is set.
    ResolverLab::Run run(const QStringList& args, bool withServers = true)
    {
        // With -dontfork xinetd stays the process the shell put in the background, so $! is the
        // right one to kill. The wait loop gives up after 200 tries of 0.05 s, about 10 s, with
        // status 98, which can't be mistaken for the 0, 1 and 2 the tests expect from lanterna.
        // The status of lanterna is saved at once because the kill and wait after it would
        // overwrite $?.
        const QString script = QString(R"(if [ -n "$WITH_SERVERS" ]; then
  xinetd -f "$DIR/xinetd.conf" -dontfork -pidfile "$DIR/pid" -filelog "$DIR/log" & server=$!
  tries=0
  until grep -q "Started working" "$DIR/log" 2>/dev/null; do
    tries=$((tries + 1)); [ $tries -gt 200 ] && exit 98; sleep 0.05
  done
fi
"$LANTERNA" "$@"; status=$?
[ -n "$WITH_SERVERS" ] && kill $server && wait $server
exit $status
)");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // xinetd is usually installed in an sbin directory, which an ordinary user's PATH may
        // lack.
        env.insert("PATH", env.value("PATH") + ":/usr/sbin:/sbin");
        env.insert("DIR", dir.path());
        env.insert("LANTERNA", QCoreApplication::applicationDirPath() + "/lanterna");
        env.insert("WITH_SERVERS", withServers ? "1" : "");
        // Settings and data that follow the XDG variables land in the test's own directory, apart
        // from those of the user running the tests.
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        // The "sh" after the script becomes $0; without it the first of the arguments would be
        // taken for $0 and be missing from "$@".
        return ResolverLab::run("/bin/sh", QStringList{"-c", script, "sh"} + args, env, 30000);
    }

    // Holds the xinetd files as well as the config and data directories. Each test gets a new
    // fixture object and so a new directory, removed with it.
    QTemporaryDir dir;
};

} // namespace

TEST_F(EchoChargenCommandLineTest, EchoPrintsTheEchoOfTheTextAndItsLineEnd)
{
    struct Case {
        QStringList args;
        QString out;
    };
    // The CR LF sent comes back and is one line end.
    const Case cases[] = {
        {{"echo", "127.0.0.1", "hello there"}, "hello there\n"},
        {{"echo", "--udp", "localhost", "hello there"}, "hello there\n"},
        // Lines alike are each printed.
        {{"echo", "127.0.0.1", "same\nsame\nsame"}, "same\nsame\nsame\n"},
        {{"echo", "--udp", "127.0.0.1", "same\nsame\nsame"}, "same\nsame\nsame\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ResolverLab::Run result = run(c.args);
        // Without a working lab the status and output say nothing about lanterna, so the test
        // stops here.
        ASSERT_TRUE(result.labReady) << result.labError.toStdString();
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.out, c.out);
        // The connection message belongs on standard error, which leaves nothing but the echoed
        // text on standard output.
        EXPECT_TRUE(result.err.contains("Connected to host.\n")) << result.err.toStdString();
    }
}

TEST_F(EchoChargenCommandLineTest, ChargenPrintsTheFirstCharactersAndOneRatePerSecond)
{
    for (const bool udp : {false, true}) {
        SCOPED_TRACE(udp ? "UDP" : "TCP");
        QStringList args{"chargen", "--seconds", "2", "127.0.0.1"};
        // Index 1 is just behind the command name, giving chargen --udp --seconds 2 127.0.0.1.
        if (udp)
            args.insert(1, "--udp");
        const ResolverLab::Run result = run(args);
        ASSERT_TRUE(result.labReady) << result.labError.toStdString();
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_TRUE(result.out.startsWith(kHeader)) << result.out.left(100).toStdString();
        // Dropping empty parts matters for the end of the output: its final line end would
        // otherwise make the last entry an empty string, not a rate.
        const QStringList lines = result.out.split('\n', Qt::SkipEmptyParts);
        // The anchors make a rate fill its whole line, and the first digit rules out a rate of 0.
        static const QRegularExpression rate("^[1-9][0-9]* chars/sec$");
        // Guards the index size() - 2 used below.
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(rate.match(lines.last()).hasMatch()) << result.out.right(200).toStdString();
        if (udp) {
            // xinetd answers UDP in fits and starts, so a second may pass without
            // data and without a rate.
            EXPECT_GE(lines.filter(rate).size(), 1);
        } else {
            EXPECT_TRUE(rate.match(lines.at(lines.size() - 2)).hasMatch())
                << result.out.right(200).toStdString();
            // Two seconds give exactly two rates over TCP, and the check above has them as the
            // last two lines, with no data between.
            EXPECT_EQ(lines.filter(rate).size(), 2);
        }
    }
}

TEST_F(EchoChargenCommandLineTest, FailuresAndUsageErrors)
{
    struct Case {
        QStringList args;
        int status;
        QString errorOutput; // standard error contains this
    };
    // Wrong arguments give status 2, as opposed to 1 for a connection that fails. An empty text is
    // refused just like a missing one, and 0 seconds is out of range.
    const Case cases[] = {
        {{"echo", "127.0.0.1"}, 2, "usage: lanterna echo"},
        {{"echo", "127.0.0.1", ""}, 2, "usage: lanterna echo"},
        {{"chargen", "--seconds", "0", "127.0.0.1"}, 2, "--seconds needs a number"},
        {{"chargen", "one", "two"}, 2, "usage: lanterna chargen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ResolverLab::Run result = run(c.args, false);
        ASSERT_TRUE(result.labReady) << result.labError.toStdString();
        EXPECT_EQ(result.exitCode, c.status) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(c.errorOutput)) << result.err.toStdString();
    }

    // Nothing serves echo or chargen: refused over UDP as over TCP, long
    // before any time limit. The error text goes to standard error.
    const QString refused = "Error connecting to host:\nConnection refused (error 10061: WSAECONNREFUSED).\n";
    // Chargen has printed its header by then.
    const QString header = "[Chargen response from Server: 127.0.0.1]\n\n";
    const struct {
        QStringList args;
        QString out;
    } refusedRuns[] = {
        {{"echo", "127.0.0.1", "anyone?"}, ""},
        {{"echo", "--udp", "127.0.0.1", "anyone?"}, ""},
        {{"chargen", "127.0.0.1"}, header},
        {{"chargen", "--udp", "127.0.0.1"}, header},
    };
    for (const auto& c : refusedRuns) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QElapsedTimer clock;
        clock.start();
        const ResolverLab::Run result = run(c.args, false);
        ASSERT_TRUE(result.labReady) << result.labError.toStdString();
        EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
        EXPECT_EQ(result.out, c.out);
        EXPECT_TRUE(result.err.contains(refused)) << result.err.toStdString();
        // In milliseconds, and the time for setting up the lab counts too, hence the wide margin.
        EXPECT_LT(clock.elapsed(), 10000);
    }
}

TEST_F(EchoChargenCommandLineTest, AnEchoThatStopsPartWayEndsAtTheTimeLimit)
{
    // Echoes the first three letters of the line, then keeps the connection
    // open without another byte.
    ScriptedTcpServer server;
    QString error;
    // This server listens on the machine's own port 7, not inside a lab, so another service there
    // leads to a skip, not a failure.
    if (!server.start(
            {ScriptedTcpServer::readLine(), ScriptedTcpServer::send("hel"), ScriptedTcpServer::hold()},
            &error, 7))
        GTEST_SKIP() << "port 7 is taken (run the tests in a network namespace of their own): "
                     << error.toStdString();
    QTemporaryDir home;
    QElapsedTimer clock;
    clock.start();
    const ProgramRun run = runLanterna({"echo", "--timeout", "1", "127.0.0.1", "hello"}, home.path());
    // The time limit is 1 second; the rest of the 5 allows for starting the program.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    // The part that did arrive is still printed, and closed with a line end the server never sent.
    EXPECT_EQ(run.out, "hel\n");
    EXPECT_TRUE(run.err.contains("lanterna: timed out waiting for more data from the server"))
        << run.err.toStdString();
}
