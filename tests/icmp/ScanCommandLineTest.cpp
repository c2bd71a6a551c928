// `lanterna scan`, run as the real program in a resolver lab of its own, with
// LANTERNA_HOSTS_FILE naming a file of the test.
#include "fixtures/ProgramRunner.h"
#include "fixtures/ResolverLab.h"
#include "fixtures/TestFiles.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives a marker text, so it is not mistaken for an empty one when
// contents are compared.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(ScanCommandLine, AddsRespondersToTheNamedHostsFileVerifiesItAndLeavesTheSystemsAlone)
{
    if (!canRunInOwnNetwork())
        GTEST_SKIP() << "a resolver lab needs root and its packages";
    QTemporaryDir home;
    const QString hostsPath = home.filePath("hosts");
    {
        QFile hosts(hostsPath);
        ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
        // The missing line end is deliberate: an entry added straight after it would run into this
        // line. The block closes the file, so the text is on disk before the program starts.
        hosts.write("127.0.0.3 three");
    }
    // The program finds the test's file through this variable. The old value is put back once the
    // last run is over and before the first check.
    const QByteArray savedVariable = qgetenv("LANTERNA_HOSTS_FILE");
    qputenv("LANTERNA_HOSTS_FILE", hostsPath.toLocal8Bit());
    const QByteArray systemBefore = contentsOf("/etc/hosts");

    const ProgramRun scan =
        runLanterna({"scan", "--add-to-hosts", "127.0.0.1", "127.0.0.2"}, home.path(), true);
    // Has to come after the scan, as it checks the entries the scan has just written along with
    // the one that was there before.
    const ProgramRun verify =
        runLanterna({"--set", "ZodUdoreviSetup/Timeout=200", "scan", "--verify"}, home.path(), true);
    // One address without --verify is incomplete, which gives the usage text and status 2.
    const ProgramRun usage = runLanterna({"scan", "127.0.0.1"}, home.path());
    qputenv("LANTERNA_HOSTS_FILE", savedVariable);

    EXPECT_EQ(scan.status, 0) << scan.err.toStdString();
    // The second address has no name: it shows as "?" and counts as a responder, but the hosts
    // file below gets no entry for it.
    EXPECT_EQ(scan.out,
              "[ZodUdorevi Ping Scan of 127.0.0.1 -> 127.0.0.2]\n\n127.0.0.1\tlocalhost\n127.0.0.2\t?\n"
              "\n2 IP addresses responded from a total of 2 IP addresses pinged.\n");
    // The file's last line gets its line end before anything is added.
    EXPECT_EQ(contentsOf(hostsPath),
              "127.0.0.3 three\n#Lanterna IP entries entered after this point in normal and uppercase.\n"
              "127.0.0.1    localhost\n127.0.0.1    LOCALHOST\n");
    EXPECT_EQ(contentsOf("/etc/hosts"), systemBefore);

    EXPECT_EQ(verify.status, 0) << verify.err.toStdString();
    EXPECT_EQ(verify.out, "127.0.0.3\tthree\tOK\n127.0.0.1\tlocalhost\tOK\n127.0.0.1\tLOCALHOST\tOK\n");

    EXPECT_EQ(usage.status, 2);
    EXPECT_TRUE(usage.err.contains(
        "lanterna: scan: give START and END, or --verify without them\n"
        "usage: lanterna scan [--add-to-hosts] [--no-ignore-gateway] [--verify] [START] [END]"))
        << usage.err.toStdString();
}

// Four scans adding their responders to one hosts file at once take turns at
// its lock: every entry of every scan is added, none refused.
TEST(ScanCommandLine, FourScansAddingAtOnceAddEveryEntry)
{
    if (!canRunInOwnNetwork())
        GTEST_SKIP() << "a resolver lab needs root and its packages";
    // The script below has both numbers written out, as the list 1 2 3 4 and the last address
    // .120, so they have to be changed together.
    constexpr int kScans = 4;
    constexpr int kPerScan = 120;
    QTemporaryDir home;
    const QString hostsPath = home.filePath("hosts");
    ASSERT_TRUE(writeAll(hostsPath, "127.0.0.1 localhost\n"));
    QString names; // the lab's names of the scanned addresses
    for (int scan = 1; scan <= kScans; ++scan) {
        for (int host = 1; host <= kPerScan; ++host)
            names += QString("127.0.%1.%2 h-%1-%2\n").arg(scan).arg(host);
    }
    // Each scan's output in a file of its own; the statuses as the script ends.
    const char* script = R"(lanterna=$0; out=$1; pids=
for r in 1 2 3 4; do
  "$lanterna" scan --add-to-hosts 127.0.$r.1 127.0.$r.120 > "$out/out$r" 2> "$out/err$r" &
  pids="$pids $!"
done
for p in $pids; do wait $p; echo $?; done
)";
    const QByteArray savedVariable = qgetenv("LANTERNA_HOSTS_FILE");
    qputenv("LANTERNA_HOSTS_FILE", hostsPath.toLocal8Bit());
    // The shell takes the arguments after the script as $0, the program, and $1, the directory for
    // the output files.
    const ResolverLab::Run run = ResolverLab::run("/bin/sh", {"-c", script, lanternaProgram(), home.path()},
                                                  lanternaEnvironment(home.path()), 120000, {{}, names});
    qputenv("LANTERNA_HOSTS_FILE", savedVariable);

    ASSERT_TRUE(run.labReady) << run.labError.toStdString();
    // The script waits for the scans one by one in the order it started them and prints the status
    // of each, so four zeros mean that all four succeeded.
    EXPECT_EQ(run.out, "0\n0\n0\n0\n") << run.err.toStdString();
    for (int scan = 1; scan <= kScans; ++scan) {
        const QByteArray out = readAll(home.filePath(QString("out%1").arg(scan)));
        EXPECT_FALSE(out.contains("Error")) << out.constData();
        EXPECT_TRUE(out.contains(QString("%1 IP addresses responded").arg(kPerScan).toUtf8()))
            << out.constData();
    }
    const QByteArray hosts = readAll(hostsPath);
    for (int scan = 1; scan <= kScans; ++scan) {
        for (int host = 1; host <= kPerScan; ++host) {
            // The two spellings are searched for as one text, so a line of another scan written
            // between them would fail the check.
            const QByteArray entry =
                QString("127.0.%1.%2    h-%1-%2\n127.0.%1.%2    H-%1-%2\n").arg(scan).arg(host).toUtf8();
            EXPECT_TRUE(hosts.contains(entry)) << entry.constData();
        }
    }
    // One line from the start, one heading comment from each scan and two lines for each address:
    // 1 + 4 + 2 * 4 * 120 = 965. An entry added twice or a broken line would change the count.
    EXPECT_EQ(hosts.count('\n'), 1 + kScans + 2 * kScans * kPerScan);
}

// A lock kept longer than the bounded wait is refused as a file that cannot
// be opened, and the file is left alone.
TEST(ScanCommandLine, AHostsFileLockedLongerThanTheWaitIsRefused)
{
    if (!canRunInOwnNetwork())
        GTEST_SKIP() << "a resolver lab needs root and its packages";
    QTemporaryDir home;
    const QString hostsPath = home.filePath("hosts");
    const QByteArray contents = "127.0.0.1 localhost\n";
    ASSERT_TRUE(writeAll(hostsPath, contents));
    // The lock belongs to this open file, and O_CLOEXEC keeps the scan from inheriting it. Opening
    // for reading is enough for an exclusive flock, which is advisory and so does not hinder the
    // test's own reading at the end.
    const int holder = ::open(QFile::encodeName(hostsPath).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    const QByteArray savedVariable = qgetenv("LANTERNA_HOSTS_FILE");
    qputenv("LANTERNA_HOSTS_FILE", hostsPath.toLocal8Bit());
    QElapsedTimer timer;
    timer.start();
    const ProgramRun scan =
        runLanterna({"scan", "--add-to-hosts", "127.0.0.1", "127.0.0.1"}, home.path(), true);
    // Taken right after the run, while the lock is still held, so the scan had no chance to get
    // it.
    const qint64 elapsed = timer.elapsed();
    qputenv("LANTERNA_HOSTS_FILE", savedVariable);
    ::close(holder);

    EXPECT_EQ(scan.status, 1) << scan.err.toStdString();
    EXPECT_TRUE(
        scan.err.contains("ZodUdorevi: Unable to open hosts file. Uncheck the \"Add responding IPs to "
                          "hosts file\" button."))
        << scan.err.toStdString();
    // Even the heading line, which names the range, is missing: the refusal comes before any scan
    // output.
    EXPECT_FALSE(scan.out.contains("127.0.0.1")) << scan.out.toStdString();
    // At least 5 seconds show that the program kept trying for the lock and did not give up at the
    // first attempt.
    EXPECT_GE(elapsed, 5000);
    EXPECT_EQ(readAll(hostsPath), contents);
}
