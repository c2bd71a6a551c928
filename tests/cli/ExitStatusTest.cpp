// The exit status of `lanterna TOOL` and what goes to which stream, run as the
// real program: against Debian's NSD in a resolver lab, and against scripted
// servers in a network namespace of the test's own. The stop signals (130 and
// 143) are in CommandLineOutputTest.
#include "fixtures/NetnsLab.h"
#include "fixtures/ProgramRunner.h"
#include "fixtures/ResolverLab.h"
#include "fixtures/ScriptedDnsServer.h"
#include "fixtures/ScriptedTcpServer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Server = ScriptedTcpServer;

// Where a row runs.
enum class Place {
    ResolverLab, // a lab of its own with NSD on 127.0.0.1 port 53 (see ResolverLab.h)
    Peers,       // the test's namespace: the scripted servers below on 127.0.0.1
};

struct Row {
    const char* name;
    Place place;
    QStringList args;
    int status;
    // Standard output holds this (empty: nothing at all).
    QString outHolds;
    // Standard error holds this (empty: not checked).
    QString errHolds;
    // The hosts file the run is given: none, a missing file or an empty one.
    enum class Hosts { Default, Missing, Empty } hosts = Hosts::Default;
};

class ExitStatusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString reason = NetnsLab::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        if (const QString reason = ResolverLab::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(lab.add("peers")) << lab.error().toStdString();
        ASSERT_TRUE(lab.enablePingSockets("peers")) << lab.error().toStdString();
        // 127.0.0.1 keeps every echo request; 127.0.0.2 answers.
        ASSERT_TRUE(lab.dropEchoRequests("peers", "127.0.0.1")) << lab.error().toStdString();
        const auto inside = lab.enter("peers");
        ASSERT_TRUE(inside && inside->ok());
        QString error;
        ASSERT_TRUE(daytime.start({Server::send("Sun Jan  3 04:00:00 2027\r\n")}, &error, 13))
            << error.toStdString();
        // A time server that closes the connection without sending the time.
        ASSERT_TRUE(time.start({}, &error, 37)) << error.toStdString();
    }

    ProgramRun run(const Row& row)
    {
        if (row.place == Place::ResolverLab)
            return runLanterna(row.args, home.path(), true);
        QStringList launcher = namespaceLauncher(lab.name("peers"));
        const QString hostsFile = home.filePath(row.hosts == Row::Hosts::Missing ? "missing-hosts" : "hosts");
        if (row.hosts == Row::Hosts::Empty) {
            QFile empty(hostsFile);
            EXPECT_TRUE(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        if (row.hosts != Row::Hosts::Default)
            launcher << "env"
                     << "LANTERNA_HOSTS_FILE=" + hostsFile;
        QProcess process;
        startLanterna(process, row.args, home.path(), launcher);
        ProgramRun result;
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
        } else if (process.exitStatus() == QProcess::NormalExit) {
            result.status = process.exitCode();
        }
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    NetnsLab lab;
    Server daytime;
    Server time;
    QTemporaryDir home;
};

} // namespace

TEST_F(ExitStatusTest, EachEndHasItsStatusAndItsErrorTextOnStandardError)
{
    const QStringList twoPings{"--set", "PingSetup/NumberOfPackets=2", "--set", "PingSetup/Timeout=300",
                               "ping"};
    const Row rows[] = {
        // 0: the command produced its result.
        {"a reply", Place::Peers, {"daytime", "127.0.0.1"}, 0, "Sun Jan  3 04:00:00 2027"},
        {"a ping answered", Place::Peers, twoPings + QStringList{"127.0.0.2"}, 0, "2 packets received"},
        {"a zone transfer",
         Place::ResolverLab,
         {"listdomain", "--server", "127.0.0.1", "lanterna.test"},
         0,
         "mail"},
        // 1: an error text, and nothing on standard output.
        {"a name that does not resolve",
         Place::ResolverLab,
         {"daytime", "nosuch.invalid"},
         1,
         "",
         "Error getting host address"},
        {"a refused connection", Place::Peers, {"daytime", "127.0.0.2"}, 1, "", "Connection refused"},
        {"a hosts file that is missing",
         Place::Peers,
         {"scan", "--verify"},
         1,
         "",
         "Unable to open hosts file",
         Row::Hosts::Missing},
        {"an empty hosts file",
         Place::Peers,
         {"scan", "--verify"},
         1,
         "",
         "Hosts file is 0 bytes long",
         Row::Hosts::Empty},
        // 1: cut short, or without the result the command exists for.
        {"every reply lost", Place::Peers, twoPings + QStringList{"127.0.0.1"}, 1, "0 packets received"},
        {"a refused range",
         Place::Peers,
         {"scan", "10.0.0.9", "10.0.0.1"},
         1,
         "0 IP addresses responded",
         "End IP must be greater than or equal to start IP."},
        {"a time server that closes without the time",
         Place::Peers,
         {"timesync", "127.0.0.1"},
         1,
         "",
         "lanterna: the server closed the connection without a reply"},
        {"a refused zone transfer",
         Place::ResolverLab,
         {"listdomain", "--server", "127.0.0.1", "0.10.in-addr.arpa"},
         1,
         "Listing domain [0.10.in-addr.arpa]",
         "Zone transfer of 0.10.in-addr.arpa refused by 127.0.0.1: REFUSED"},
        // 2: a usage error, with nothing run.
        {"a usage error", Place::Peers, {"ping", "a", "b"}, 2, "", "usage: lanterna ping"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ProgramRun result = run(row);
        EXPECT_EQ(result.status, row.status) << result.out.toStdString() << result.err.toStdString();
        if (row.outHolds.isEmpty())
            EXPECT_EQ(result.out, "") << result.err.toStdString();
        else
            EXPECT_TRUE(result.out.contains(row.outHolds)) << result.out.toStdString();
        EXPECT_TRUE(result.err.contains(row.errHolds))
            << result.err.toStdString() << result.out.toStdString();
    }
}
