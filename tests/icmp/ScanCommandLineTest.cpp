// `lanterna scan`, run as the real program in a resolver lab of its own, with
// LANTERNA_HOSTS_FILE naming a file of the test.
#include "fixtures/ProgramRunner.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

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
        hosts.write("127.0.0.3 three");
    }
    const QByteArray savedVariable = qgetenv("LANTERNA_HOSTS_FILE");
    qputenv("LANTERNA_HOSTS_FILE", hostsPath.toLocal8Bit());
    const QByteArray systemBefore = contentsOf("/etc/hosts");

    const ProgramRun scan =
        runLanterna({"scan", "--add-to-hosts", "127.0.0.1", "127.0.0.2"}, home.path(), true);
    const ProgramRun verify =
        runLanterna({"--set", "ZodUdoreviSetup/Timeout=200", "scan", "--verify"}, home.path(), true);
    const ProgramRun usage = runLanterna({"scan", "127.0.0.1"}, home.path());
    qputenv("LANTERNA_HOSTS_FILE", savedVariable);

    EXPECT_EQ(scan.status, 0) << scan.err.toStdString();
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
