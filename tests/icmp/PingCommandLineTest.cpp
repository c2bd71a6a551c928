// `lanterna ping`, run as the real program in a network namespace of its own.
#include "fixtures/FileSizeLimit.h"
#include "fixtures/JsonLines.h"
#include "fixtures/ProgramRunner.h"
#include "fixtures/TestFiles.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

TEST(PingCommandLine, PrintsTheSetAndItsStatistics)
{
    if (!canRunInOwnNetwork())
        GTEST_SKIP() << "needs root for a network namespace and a raw ICMP socket";
    QTemporaryDir home;
    const ProgramRun run = runLanterna(
        {"--set", "PingSetup/NumberOfPackets=2", "--set", "PingSetup/Frequency=10", "ping", "localhost"},
        home.path(), true);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // Matches standard output from its first line to its last, with only the times left open. A
    // missing or third reply, or a status text mixed in, fails the match.
    static const QRegularExpression expected(
        R"(^Pinging localhost \[127\.0\.0\.1\] with 48 data bytes\n\n)"
        R"((Reply type 0 from 127\.0\.0\.1: 48 bytes in \d+ msec\. TTL: 64\n){2}\n)"
        R"(PING Statistics for localhost\n2 packets transmitted, 2 packets received, 0% packet loss\n)"
        R"(round-trip \(ms\) min/avg/max = \d+/\d+/\d+\n\nFor help on packet types, see Help Tab\.\n$)");
    EXPECT_TRUE(expected.match(run.out).hasMatch()) << run.out.toStdString();
    EXPECT_TRUE(run.err.endsWith("Ready.\n")) << run.err.toStdString();
}

TEST(PingCommandLine, ErrorsAndUsage)
{
    if (!canRunInOwnNetwork())
        GTEST_SKIP() << "needs root for a network namespace";
    struct Case {
        QStringList args;
        int status;
        // A case that leaves this out checks the exit status alone, since every string contains
        // the empty one.
        QString errorOutput = {}; // standard error contains this
    };
    // Status 1 is for a host that cannot be pinged, 2 for a command line that is wrong, such as
    // one naming two hosts.
    const Case cases[] = {
        {{"ping", "no-such-host.invalid"}, 1},
        {{"ping", "one", "two"}, 2},
        // Nothing to send to and no results: standard error says why.
        {{"--set", "PingSetup/ResolveIPtoName=0", "ping", "0.0.0.0"},
         1,
         "lanterna: the host's address is 0.0.0.0, so there is nothing to reach\n"},
    };
    for (const Case& c : cases) {
        // A new home for each case, so that nothing one run saves reaches the next.
        QTemporaryDir home;
        const ProgramRun run = runLanterna(c.args, home.path(), true);
        EXPECT_EQ(run.status, c.status) << c.args.join(' ').toStdString() << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.errorOutput)) << run.err.toStdString();
    }
}

TEST(PingCommandLine, RepliesComeOneByOneAndAnInterruptEndsTheSetWithItsStatistics)
{
    if (!canRunInOwnNetwork())
        GTEST_SKIP() << "needs root for a network namespace and a raw ICMP socket";
    QTemporaryDir home;
    QProcess process;
    // Twenty requests a second apart keep the set going for about 20 seconds, which leaves time to
    // interrupt it after the first reply.
    startLanterna(
        process,
        {"--set", "PingSetup/NumberOfPackets=20", "--set", "PingSetup/Frequency=1000", "ping", "127.0.0.1"},
        home.path(), ownNetworkLauncher());
    QByteArray out;
    ASSERT_TRUE(readOutputUntil(process, out, "Reply type 0 from 127.0.0.1")) << out.constData();
    // Output held back until the end would bring the first reply only as the program exits, so it
    // must still be running here.
    ASSERT_EQ(process.state(), QProcess::Running) << "the first reply came a second into a 20-second set";

    ::kill(pid_t(process.processId()), SIGINT);
    // Ten seconds is less than what remains of the set, so a program that ignores the signal fails
    // here instead of finishing by itself.
    ASSERT_TRUE(process.waitForFinished(10000));
    // Adds what came after the part that readOutputUntil already took, so that the checks below
    // see the whole output.
    out += process.readAllStandardOutput();
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // 128 plus the number of SIGINT, 2, as shells report a program ended by that signal.
    EXPECT_EQ(process.exitCode(), 130) << err.toStdString();
    // Captures only the number sent. The number received stays open, since the interrupt can fall
    // between a request and its reply.
    static const QRegularExpression statistics(
        R"(\nPING Statistics for 127.0.0.1\n(\d+) packets transmitted, \d+ packets received, )");
    const QRegularExpressionMatch match = statistics.match(QString::fromUtf8(out));
    ASSERT_TRUE(match.hasMatch()) << out.constData();
    // Fewer than the 20 asked for shows that the interrupt cut the set short.
    EXPECT_LT(match.captured(1).toInt(), 20);
    EXPECT_TRUE(out.endsWith("For help on packet types, see Help Tab.\n")) << out.constData();
    EXPECT_TRUE(err.endsWith("lanterna: stopped by SIGINT\n")) << err.toStdString();
}

// The settings and the history list cannot be written (a file-size limit,
// which the program inherits, fails the writes as a full disk does): the set
// runs, and each file's failure is told once on standard error and as one
// "error" record, though the settings fail at start-up and again for the host.
TEST(PingCommandLine, SettingsAndHistoryThatCannotBeWrittenAreToldOnceEach)
{
    if (!canRunInOwnNetwork())
        GTEST_SKIP() << "needs root for a network namespace and a raw ICMP socket";
    QTemporaryDir home;
    constexpr int kLimit = 4096;
    const QString settingsPath = home.path() + "/config/Corvane/Lanterna 3.00.conf";
    const QString historyPath = home.path() + "/data/Lanterna/ping.dat";
    // With its prefix and line end this is 4089 bytes, 7 below the limit, and the history below is
    // 4088. Both files fit as they are, but a write that adds more than a few bytes crosses the
    // limit.
    const QByteArray settings = "# " + QByteArray(kLimit - 10, 's') + "\n";
    const QByteArray history = QByteArray(kLimit - 10, 'h') + "\r\n";
    // Both files are written before the limit is set, so the test's own writes are not subject to
    // it.
    ASSERT_TRUE(writeAll(settingsPath, settings));
    ASSERT_TRUE(writeAll(historyPath, history));

    QProcess process;
    {
        // The limit has to be in force when the program starts, so the guard lives until the start
        // is confirmed.
        const FileSizeLimit full(kLimit);
        startLanterna(process, {"--set", "PingSetup/NumberOfPackets=1", "ping", "--json", "127.0.0.1"},
                      home.path(), ownNetworkLauncher());
        ASSERT_TRUE(process.waitForStarted());
    }
    ASSERT_TRUE(process.waitForFinished(20000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // Files that cannot be saved do not make the ping itself fail.
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    // Counted, not just searched for, so that a second message about the same file fails the test.
    EXPECT_EQ(err.count("Cannot write Lanterna 3.00.conf: File too large\n"), 1) << err.toStdString();
    EXPECT_EQ(err.count("Cannot write ping.dat: File too large\n"), 1) << err.toStdString();
    QStringList files;
    for (const QJsonObject& error : ofType(parseJsonLines(out), "error"))
        files << error["file"].toString();
    // The comparison includes the order: the settings fail first, at start-up, and the history
    // after them.
    EXPECT_EQ(files, QStringList({"Lanterna 3.00.conf", "ping.dat"})) << out.toStdString();
    EXPECT_EQ(ofType(parseJsonLines(out), "statistics").size(), 1u) << out.toStdString();
    // A failed write must leave the old file whole, neither cut short nor partly replaced.
    EXPECT_EQ(readAll(settingsPath), settings);
    EXPECT_EQ(readAll(historyPath), history);
}
