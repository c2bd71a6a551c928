// `lanterna traceroute`, run as the real program inside a network namespace
// of the test, whose hops the test plays on loopback.
#include "LoopbackHops.h"
#include "fixtures/EventLoopWait.h"
#include "fixtures/NetnsLab.h"
#include "fixtures/ProgramRunner.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

TEST(TraceCommandLine, PrintsEachHopAsItIsFound)
{
    const QString reason = NetnsLab::unavailableReason();
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    NetnsLab lab;
    ASSERT_TRUE(lab.add("solo") && lab.sysctl("solo", "net.ipv4.icmp_echo_ignore_all", "1"))
        << lab.error().toStdString();
    const auto inside = lab.enter("solo");
    ASSERT_TRUE(inside->ok());

    // Hop 1 answers at once; hop 2, the destination, only when the test says.
    std::optional<LoopbackHops::Probe> held;
    LoopbackHops hops([&held](LoopbackHops& hops, const LoopbackHops::Probe& probe) {
        if (probe.ttl == 1)
            hops.timeExceeded(probe, 0x7F00000B);
        else
            held = probe;
    });
    ASSERT_TRUE(hops.ok());

    QTemporaryDir home;
    QProcess process;
    // With name resolution off, hosts print as "?". The 10 second timeout keeps hop 2 pending
    // while the test looks at the output so far.
    startLanterna(process,
                  {"--set", "Preferences/TTLOption=1", "--set", "TraceSetup/ResolveIPtoName=0", "--set",
                   "TraceSetup/Frequency=1", "--set", "TraceSetup/Timeout=10000", "traceroute", "127.0.0.9"},
                  home.path(), namespaceLauncher(lab.name("solo")));
    QByteArray out;
    const auto outputHas = [&](const QByteArray& text) {
        return waitUntil(
                   [&] {
                       // Reading drains the process's buffer, so the pieces are collected in out.
                       // The wait also ends when the process does, and the second contains() then
                       // tells a match from an early exit.
                       out += process.readAllStandardOutput();
                       return out.contains(text) || process.state() == QProcess::NotRunning;
                   },
                   10000) &&
               out.contains(text);
    };
    ASSERT_TRUE(outputHas("1:Rcvd pkt type 11: [127.0.0.11] ? in ")) << out.constData();
    ASSERT_TRUE(waitUntil([&] { return held.has_value(); })) << "hop 2 was never probed";
    // Hop 2 is still unanswered here, so hop 1's line must have been written during the trace and
    // not saved up for its end.
    EXPECT_EQ(process.state(), QProcess::Running);
    EXPECT_FALSE(out.contains("2:")) << out.constData();

    hops.echoReply(*held, 0x7F000009);
    ASSERT_TRUE(outputHas("For help on packet types, see Help Tab.\n")) << out.constData();
    // It may have ended already, and waitForFinished() is false for a process that has.
    ASSERT_TRUE(process.state() == QProcess::NotRunning || process.waitForFinished(10000));
    // Picks up whatever arrived after the last match, so that the checks below see the complete
    // output.
    out += process.readAllStandardOutput();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    const QString text = QString::fromUtf8(out);
    const QStringList lines = text.split('\n');
    // Guards the indexing below, which would otherwise go out of bounds on truncated output.
    ASSERT_GE(lines.size(), 9) << out.constData();
    EXPECT_EQ(lines[0], "TraceRoute: 48 data bytes to ? [127.0.0.9]");
    EXPECT_TRUE(lines[2].startsWith("1:Rcvd pkt type 11: [127.0.0.11] ? in ")) << out.constData();
    EXPECT_TRUE(lines[3].startsWith("2:Rcvd pkt type 0:  [127.0.0.9] ?, 48 bytes in ")) << out.constData();
    // The time exceeded message from hop 1 counts as a received packet, hence 2 of 2.
    EXPECT_TRUE(text.contains("\nTraceRoute Statistics for 127.0.0.9\n"
                              "2 packets transmitted, 2 packets received, 0% packet loss\n"))
        << out.constData();
}

TEST(TraceCommandLine, UsageAndTheFailureOfANameLookup)
{
    if (!canRunInOwnNetwork())
        GTEST_SKIP() << "needs root for a network namespace";
    struct Case {
        QStringList args;
        int status;
    };
    // A surplus argument is a usage error with status 2, a failed lookup status 1. The .invalid
    // domain is reserved, so the name can't exist.
    const Case cases[] = {
        {{"traceroute", "one", "two"}, 2},
        {{"traceroute", "no-such-host.invalid"}, 1},
    };
    for (const Case& c : cases) {
        QTemporaryDir home;
        const ProgramRun run = runLanterna(c.args, home.path(), true);
        EXPECT_EQ(run.status, c.status) << c.args.join(' ').toStdString() << "\n" << run.err.toStdString();
    }
}
