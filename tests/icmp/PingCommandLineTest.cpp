// `lanterna ping`, run as the real program in a network namespace of its own.
#include "fixtures/ProgramRunner.h"

#include <QRegularExpression>
#include <QTemporaryDir>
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
    };
    const Case cases[] = {
        {{"ping", "no-such-host.invalid"}, 1},
        {{"ping", "one", "two"}, 2},
    };
    for (const Case& c : cases) {
        QTemporaryDir home;
        const ProgramRun run = runLanterna(c.args, home.path(), true);
        EXPECT_EQ(run.status, c.status) << c.args.join(' ').toStdString() << "\n" << run.err.toStdString();
    }
}
