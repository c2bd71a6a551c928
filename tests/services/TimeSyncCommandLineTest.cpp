// `lanterna timesync`, run as the real program in a resolver lab of its own,
// where xinetd serves the Time protocol on port 37 (TCP and UDP) and chronyd
// SNTP on port 123, or beside a scripted SNTP server. No run here sets the
// clock.
#include "fixtures/ChronyServer.h"
#include "fixtures/HostRoot.h"
#include "fixtures/JsonLines.h"
#include "fixtures/ProgramRunner.h"
#include "fixtures/ResolverLab.h"
#include "fixtures/ScriptedDnsServer.h"
#include "fixtures/XinetdServer.h"
#include "services/SystemClock.h"
#include "services/TimeProtocol.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixture for runs against real servers. SetUp writes the server configurations into dir, and run
// starts the wanted servers in a lab, waits until they listen, runs the program and stops them
// again, so each run has servers of its own.
class TimeSyncCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The checks come before any file is written. A skip in SetUp also keeps the test body
        // from running.
        if (!hasHostRoot())
            GTEST_SKIP() << "needs the machine's root: the servers listen on ports 37 and 123";
        if (!XinetdServer::available() || !ChronyServer::available())
            GTEST_SKIP() << "needs xinetd and chronyd (Debian packages xinetd and chrony)";
        if (const QString reason = ResolverLab::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        // The high connection rate and the unlimited instances keep xinetd from pausing the
        // service when runs come close together.
        QString xinetd = "defaults\n{\n  instances = UNLIMITED\n  cps = 100000 1\n}\n";
        // One block for each socket type. Both services are called time, so each needs its own id,
        // and UNLISTED lets the port be given here rather than looked up. A datagram service takes
        // wait = yes, a stream service wait = no.
        for (const char* kind : {"stream", "dgram"}) {
            xinetd += QString("service time\n{\n  type = INTERNAL UNLISTED\n  id = time-%1\n"
                              "  socket_type = %1\n  protocol = %2\n  wait = %3\n  user = root\n"
                              "  bind = 127.0.0.1\n  port = 37\n}\n")
                          .arg(kind, kind == QLatin1String("stream") ? "tcp" : "udp",
                               kind == QLatin1String("stream") ? "no" : "yes");
        }
        writeFile("xinetd.conf", xinetd.toUtf8());
        // Port 0 turns off chronyd's command port. The local line lets it serve the machine's own
        // clock without any source of its own and as stratum 1, which is what the expected SNTP
        // output shows.
        const QString chrony = QString("bindaddress 127.0.0.1\nport 123\ncmdport 0\n"
                                       "pidfile %1/chronyd.pid\ndriftfile %1/drift\nlocal stratum 1\n")
                                   .arg(dir.path());
        writeFile("chrony.conf", ("allow 127.0.0.1\n" + chrony).toUtf8());
        // Allowing only a far documentation address, chronyd listens but
        // ignores this client.
        writeFile("silent.conf", ("allow 192.0.2.1\n" + chrony).toUtf8());
    }

    void writeFile(const QString& name, const QByteArray& contents)
    {
        QFile file(dir.filePath(name));
        // A failed ASSERT leaves only this function, so SetUp goes on to the next file, but
        // googletest does not run a test body after a fatal failure in SetUp.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // Passed to the script as the SERVERS variable; None becomes an empty string, which skips both
    // the start and the stop.
    enum class Servers { None, Answering, Silent };

    // Runs lanterna with `args` in a lab: with xinetd and chronyd answering, with
    // only a chronyd that answers nobody, or with no servers.
    ResolverLab::Run run(const QStringList& args, Servers servers = Servers::Answering)
    {
        // chronyd gets -x so that it never adjusts the machine's clock. The loop waits until UDP
        // port 123 is bound and, when answering, xinetd's log says it has started; after 200
        // pauses of 0.05 s, about ten seconds, it gives up with status 98, which the program's own
        // 0, 1 and 2 cannot be mistaken for. The program's status is saved before the servers are
        // stopped, since kill and wait would replace it.
        const QString script = QString(R"(if [ "$SERVERS" = answering ]; then
  xinetd -f "$DIR/xinetd.conf" -dontfork -pidfile "$DIR/pid" -filelog "$DIR/log" & xinetd=$!
  chronyd -d -x -u root -f "$DIR/chrony.conf" >"$DIR/chrony.log" 2>&1 & chrony=$!
elif [ "$SERVERS" = silent ]; then
  chronyd -d -x -u root -f "$DIR/silent.conf" >"$DIR/chrony.log" 2>&1 & chrony=$!
fi
if [ -n "$SERVERS" ]; then
  tries=0
  until ss -Hlun | grep -q "127.0.0.1:123 " &&
        { [ "$SERVERS" = silent ] || grep -q "Started working" "$DIR/log" 2>/dev/null; }; do
    tries=$((tries + 1)); [ $tries -gt 200 ] && exit 98; sleep 0.05
  done
fi
"$LANTERNA" "$@"; status=$?
[ -n "$SERVERS" ] && kill $xinetd $chrony && wait
exit $status
)");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The server programs are usually installed in the sbin directories, which a user's PATH
        // may leave out.
        env.insert("PATH", env.value("PATH") + ":/usr/sbin:/sbin");
        env.insert("DIR", dir.path());
        // The program is expected in the same directory as the test executable.
        env.insert("LANTERNA", QCoreApplication::applicationDirPath() + "/lanterna");
        env.insert("SERVERS", servers == Servers::Answering ? "answering"
                              : servers == Servers::Silent  ? "silent"
                                                            : "");
        // Keeps the program's settings and data inside the temporary directory, away from those of
        // the user running the tests.
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        // In POSIX notation the sign is reversed, so this is two hours east of UTC. Local time
        // mistaken for UTC would then show as two hours in the Time protocol's delta.
        env.insert("TZ", "XST-2");
        // After -c, the word following the script becomes $0, so "sh" fills that place and args
        // arrive whole as "$@".
        return ResolverLab::run("/bin/sh", QStringList{"-c", script, "sh"} + args, env, 30000);
    }

    // googletest builds a new fixture for each test, so each has an empty directory, removed with
    // its contents afterwards.
    QTemporaryDir dir;
};

} // namespace

// The Time protocol counts whole seconds, and a second may tick between the server's reading and
// the program's. The pattern therefore takes 00 or -1, the form spanText gives to a span one
// second short.
TEST_F(TimeSyncCommandLineTest, PrintsTheServersClockAndTheDifferenceByEachProtocol)
{
    // The servers read the machine's clock, as the program does: no difference.
    static const QRegularExpression rfc868(
        R"(^Time Server Clock: .+ \d{4}\. Delta: 0 days 00:00:(00|-1)\n$)");
    // The version is 1 because that is what the request carries. The delta must have 0 before the
    // point, so the two clocks may differ by less than one second.
    static const QRegularExpression sntp(
        R"(^SNTP Server Info: Stratum=1,  NTP version=1,  Ref Clock ID=.{4,12} \(see RFC 1769\)\n)"
        R"(Time Server Clock: .+ \d{4}\. Delta: -?0\.\d{6} seconds\n$)");
    const struct {
        QStringList args;
        const QRegularExpression& output;
    } cases[] = {
        {{"timesync", "127.0.0.1"}, rfc868},
        {{"timesync", "--type", "udp", "localhost"}, rfc868},
        {{"timesync", "--type", "sntp", "127.0.0.1"}, sntp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ResolverLab::Run result = run(c.args);
        // Without a working lab, the exit code and output would say nothing about the program.
        ASSERT_TRUE(result.labReady) << result.labError.toStdString();
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_TRUE(c.output.match(result.out).hasMatch()) << result.out.toStdString();
        // Progress goes to standard error, which leaves standard output with the result alone, as
        // the anchored patterns demand.
        EXPECT_TRUE(result.err.contains("Host contacted. Waiting for reply...\n"))
            << result.err.toStdString();
    }
}

TEST_F(TimeSyncCommandLineTest, NoReplyEndsAfterFiveSecondsAndUsageErrorsExitWithTwo)
{
    QElapsedTimer clock;
    clock.start();
    // The silent chronyd keeps the port bound, so no "port unreachable" comes back to end the wait
    // early; only the program's own time limit can.
    const ResolverLab::Run silent = run({"timesync", "--type", "sntp", "127.0.0.1"}, Servers::Silent);
    ASSERT_TRUE(silent.labReady) << silent.labError.toStdString();
    EXPECT_EQ(silent.exitCode, 1);
    // The measured time includes starting the lab, so only a lower bound means anything. 4500 ms
    // leaves some room below the five seconds.
    EXPECT_GE(clock.elapsed(), 4500);
    EXPECT_TRUE(silent.err.contains("lanterna: no reply came from the server within the time limit"))
        << silent.err.toStdString();
    EXPECT_EQ(silent.out, "");

    // One row for each kind of misuse: no host, an unknown type, two hosts, and a timeout of zero.
    const struct {
        QStringList args;
        const char* error;
    } usage[] = {
        {{"timesync"}, "usage: lanterna timesync"},
        {{"timesync", "--type", "ntp", "h"}, "--type takes tcp, udp or sntp"},
        {{"timesync", "a", "b"}, "usage: lanterna timesync"},
        {{"timesync", "--timeout", "0", "h"}, "--timeout needs a number of seconds"},
    };
    for (const auto& c : usage) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // No server is needed, because the arguments are refused before anything is sent. Status 2
        // sets this apart from the 1 of a failed exchange.
        const ResolverLab::Run result = run(c.args, Servers::None);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.err.contains(c.error)) << result.err.toStdString();
    }
}

namespace {

// Runs the program without CAP_SYS_TIME, even as root, so that no run can set
// the machine's clock whatever the program decides.
const QStringList kWithoutClockPrivilege{"setpriv", "--inh-caps=-sys_time", "--bounding-set=-sys_time", "--"};

// Tells whether a program started through the launcher could still set the clock. It runs grep on
// /proc/self/status that way, so grep reports the capabilities it was itself left with. Any doubt
// counts as true, which stops the calling test before the program is run.
bool mayHoldClockPrivilege(const QStringList& launcher)
{
    QProcess probe;
    // The launcher's list ends in "--", so setpriv takes what follows as the command and not as
    // its own options.
    probe.start(launcher.first(),
                launcher.mid(1) + QStringList{"grep", "-E", "^Cap(Prm|Eff):", "/proc/self/status"});
    if (!probe.waitForFinished(5000) || probe.exitCode() != 0)
        return true;
    // CAP_SYS_TIME is capability number 25, so the mask is 0x2000000.
    constexpr quint64 kSysTime = quint64(1) << 25;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        // A line is a name, a tab and a hexadecimal mask: 000001ffffffffff has the bit,
        // 000001fffdffffff does not. The output ends in a newline, so the last piece of the split
        // is empty and is passed over.
        if (!line.isEmpty() && (line.split('\t').last().toULongLong(nullptr, 16) & kSysTime))
            return true;
    }
    return false;
}

} // namespace

TEST(TimeSyncSetClockCommandLine, AReplyThatFailsTheChecksExitsWithOneAndTheReasonAndSetsNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: the scripted server listens on port 123";
    // Stops the test before any run with --set-clock if the privilege could still be held.
    ASSERT_FALSE(mayHoldClockPrivilege(kWithoutClockPrivilege)) << "setpriv did not drop CAP_SYS_TIME";
    using Answer = std::function<QByteArray(const QByteArray&)>;
    // The hostile replies carry the machine's own time, so that even a run
    // that got to set the clock would leave it as it is.
    const Answer kissCode = [](const QByteArray& request) {
        // Byte 1, the stratum, stays zero; that is what makes the reference identifier a kiss
        // code.
        QByteArray reply(48, '\0');
        reply[0] = 0x24; // version 4, server
        reply.replace(12, 4, "RATE");
        // Returns the request's transmit timestamp as the originate. Otherwise the reply would be
        // refused as not answering this request, before the kiss code is looked at.
        reply.replace(24, 8, request.mid(40, 8));
        // Moves the clock to the 1900 count: 1700000000 becomes 3908988800.
        const quint32 now = quint32(SystemClock::nowUtcMs() / 1000) + TimeProtocol::kEpochDifference;
        for (int i = 0; i < 4; ++i)
            reply[32 + i] = reply[40 + i] = char(now >> (24 - 8 * i));
        return reply;
    };
    // The request comes back unchanged, with first byte 0x0B: version 1 and mode 3. Its originate
    // is zero as well, but the mode is reported first.
    const Answer reflected = [](const QByteArray& request) { return request; };
    const struct {
        const char* what;
        Answer answer;
        const char* reason;
        const char* info;
    } cases[] = {
        {"kiss code", kissCode, "The server sent a kiss code: RATE (stratum 0); no time was taken.",
         "SNTP Server Info: Stratum=0,  NTP version=4"},
        {"own request", reflected, "The reply is not a time server's (mode 3); no time was taken.",
         "SNTP Server Info: Stratum=0,  NTP version=1"},
    };
    QTemporaryDir home;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDnsServer server;
        QString error;
        // A copy for the lambda below to capture by value, so that the server's handler does not
        // depend on the table row.
        const Answer answer = c.answer;
        if (!server.start(
                [answer](const QByteArray& request) {
                    return std::vector<ScriptedDnsServer::Reply>{{answer(request)}};
                },
                nullptr, &error, 123))
            GTEST_SKIP() << "port 123 is taken (run the tests in a network namespace of their own): "
                         << error.toStdString();
        // Each reply is tried with both outputs, because the reason appears in a different place
        // in each.
        for (bool json : {false, true}) {
            QStringList args{"timesync", "--type", "sntp", "--set-clock", "127.0.0.1"};
            // Position 1 puts the option directly after the subcommand name.
            if (json)
                args.insert(1, "--json");
            QProcess process;
            startLanterna(process, args, home.path(), kWithoutClockPrivilege);
            // Well above the five-second reply limit, so running out of time here means the
            // program hung.
            ASSERT_TRUE(process.waitForFinished(15000));
            const QString out = QString::fromUtf8(process.readAllStandardOutput());
            const QString err = QString::fromUtf8(process.readAllStandardError());
            EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
            // A refused setting would say so: the program never tried.
            EXPECT_FALSE(err.contains("CAP_SYS_TIME")) << err.toStdString();
            EXPECT_FALSE(out.contains("Time Server Clock")) << out.toStdString();
            if (!json) {
                // The server information is printed even for a refused reply, but nothing may
                // follow it on standard output.
                EXPECT_EQ(out, QString(c.info) + "\n") << out.toStdString();
                EXPECT_TRUE(err.contains(c.reason)) << err.toStdString();
                continue;
            }
            // In JSON the refusal is a single record of type error whose text is exactly the
            // reason, and no time record is written. The size is asserted first because errors[0]
            // is read next.
            const auto records = parseJsonLines(out);
            EXPECT_TRUE(ofType(records, "time").empty());
            const auto errors = ofType(records, "error");
            ASSERT_EQ(errors.size(), 1u) << out.toStdString();
            EXPECT_EQ(errors[0].value("error_text").toString(), c.reason);
        }
    }
}

TEST(TimeSyncSetClockCommandLine, WithoutThePrivilegeOneAlertSaysWhatIsMissingAndHowToHaveIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: the scripted server listens on port 123";
    ASSERT_FALSE(mayHoldClockPrivilege(kWithoutClockPrivilege)) << "setpriv did not drop CAP_SYS_TIME";
    // A good answer with the machine's own time.
    ScriptedDnsServer server;
    QString error;
    const auto answer = [](const QByteArray& request) {
        QByteArray reply(48, '\0');
        reply[0] = 0x24; // version 4, server
        // A stratum from 1 to 15 is needed for a usable reply. With the matching originate and a
        // nonzero transmit time, the answer passes every check, so the program goes on to try the
        // setting.
        reply[1] = 2;
        reply.replace(24, 8, request.mid(40, 8));
        const quint32 now = quint32(SystemClock::nowUtcMs() / 1000) + TimeProtocol::kEpochDifference;
        for (int i = 0; i < 4; ++i)
            reply[32 + i] = reply[40 + i] = char(now >> (24 - 8 * i));
        return std::vector<ScriptedDnsServer::Reply>{{reply}};
    };
    if (!server.start(answer, nullptr, &error, 123))
        GTEST_SKIP() << "port 123 is taken (run the tests in a network namespace of their own): "
                     << error.toStdString();
    QTemporaryDir home;
    QProcess process;
    startLanterna(process, {"timesync", "--type", "sntp", "--set-clock", "127.0.0.1"}, home.path(),
                  kWithoutClockPrivilege);
    ASSERT_TRUE(process.waitForFinished(15000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // The time was received, but the setting that was asked for failed, so the run as a whole
    // counts as failed.
    EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
    // The prefix occurs once per alert, so this also catches the same failure being reported
    // twice.
    EXPECT_EQ(err.count("Time Sync: "), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("Time Sync: Error: Setting the system time needs the privilege to set the clock "
                             "(CAP_SYS_TIME)"))
        << err.toStdString();
    EXPECT_TRUE(err.contains("run the command as root")) << err.toStdString();
    // Nothing was corrected.
    EXPECT_TRUE(out.contains("Delta: ")) << out.toStdString();
    // These words are what sntpDeltaText adds when its flag is true, so their absence shows that
    // the delta was printed as one without a correction.
    EXPECT_FALSE(out.contains("before correction")) << out.toStdString();
}
