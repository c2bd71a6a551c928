// Every tool's command line as a script writer meets it: --help, usage errors
// and the global options, run as the real program over the tool registry.
#include "fixtures/JsonLines.h"
#include "fixtures/ProgramRunner.h"
#include "fixtures/TestFiles.h"
#include "tabs/ToolRegistry.h"

#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Every file under `folder` with its bytes.
QMap<QString, QByteArray> filesUnder(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, readAll(path));
    }
    return files;
}

struct CountedRun {
    ProgramRun run;
    // Packets that left through loopback, the only interface of the run's
    // network; -1 when the run had no network of its own (not root).
    long sentPackets = -1;
};

// Runs the program in a network namespace of its own when it may, and counts
// what it sent there.
CountedRun runCounted(const QStringList& args, const QString& home)
{
    if (geteuid() != 0)
        return {runLanterna(args, home), -1};
    const QString countFile = home + "/../sent-" + QString::number(getpid());
    const QStringList launcher = {"unshare",
                                  "-n",
                                  "--",
                                  "sh",
                                  "-c",
                                  "ip link set lo up && \"$0\" \"$@\"; s=$?; "
                                  "awk '$1 == \"lo:\" { print $11 }' /proc/net/dev > '" +
                                      countFile + "'; exit $s"};
    QProcess process;
    startLanterna(process, args, home, launcher);
    CountedRun counted;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(3000);
        counted.run = {-1, {}, "did not finish"};
        return counted;
    }
    counted.run = {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                   QString::fromUtf8(process.readAllStandardError())};
    bool ok = false;
    counted.sentPackets = readAll(countFile).trimmed().toLong(&ok);
    if (!ok)
        counted.sentPackets = -2;
    QFile::remove(countFile);
    return counted;
}

class ToolCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A settings file and a history list of a user's, which nothing here may touch.
        ASSERT_TRUE(writeAll(home.path() + "/config/Corvane/Lanterna 3.00.conf",
                             "[PingSetup]\nTimeout=1500\nlastQuery=192.0.2.7\n"));
        ASSERT_TRUE(writeAll(home.path() + "/data/Lanterna/ping.dat", "192.0.2.7\n"));
        before = filesUnder(home.path());
    }

    QTemporaryDir home;
    QMap<QString, QByteArray> before;
};

TEST_F(ToolCommandLineTest, EveryToolsHelpPrintsItsUsageAndDoesNothingElse)
{
    for (const ToolRegistry::Tool& tool : ToolRegistry::allTools()) {
        const QString name = QLatin1String(tool.declaration->name);
        SCOPED_TRACE(name.toStdString());
        // A host after the option: help wins wherever it stands before "--".
        const CountedRun help = runCounted({name, "127.0.0.1", "--help"}, home.path());
        EXPECT_EQ(help.run.status, 0) << help.run.err.toStdString();
        EXPECT_TRUE(help.run.out.startsWith("Usage: lanterna " + name)) << help.run.out.toStdString();
        EXPECT_TRUE(help.run.out.contains("\n  --json ")) << help.run.out.toStdString();
        EXPECT_TRUE(help.run.out.contains("\nExample:\n  lanterna " + name)) << help.run.out.toStdString();
        EXPECT_EQ(help.run.err, "");
        if (help.sentPackets != -1)
            EXPECT_EQ(help.sentPackets, 0);
        for (const QStringList& same :
             {QStringList{"help", name}, QStringList{"--help", name}, {name, "-h"}}) {
            const ProgramRun again = runLanterna(same, home.path());
            EXPECT_EQ(again.status, 0) << same.join(' ').toStdString();
            EXPECT_EQ(again.out, help.run.out) << same.join(' ').toStdString();
        }
        EXPECT_EQ(filesUnder(home.path()), before);
    }
}

TEST_F(ToolCommandLineTest, TheProgramsHelpListsEveryToolOnALineOfItsOwn)
{
    const ProgramRun help = runLanterna({"--help"}, home.path());
    EXPECT_EQ(help.status, 0);
    for (const ToolRegistry::Tool& tool : ToolRegistry::allTools()) {
        const QString line = QString("\n  %1").arg(QLatin1String(tool.declaration->name)).leftJustified(16) +
                             QString::fromUtf8(tool.declaration->summary) + "\n";
        EXPECT_TRUE(help.out.contains(line)) << line.toStdString();
        EXPECT_LE(line.size(), 81) << line.toStdString();
    }
    EXPECT_EQ(filesUnder(home.path()), before);
}

TEST_F(ToolCommandLineTest, EveryToolRefusesWhatItDoesNotTakeBeforeDoingAnything)
{
    for (const ToolRegistry::Tool& tool : ToolRegistry::allTools()) {
        const QString name = QLatin1String(tool.declaration->name);
        const bool takesArguments = !tool.declaration->positionals.empty();
        struct Case {
            QStringList args;
            QString error;
        };
        const Case cases[] = {
            {{name, "--no-such-option", "127.0.0.1"},
             "lanterna: " + name + ": unknown option \"--no-such-option\"\n"},
            {{name, "-Z", "127.0.0.1"}, "lanterna: " + name + ": unknown option \"-Z\"\n"},
            // With --json anywhere a usage error still leaves standard output empty.
            {{"--json", name, "--no-such-option"}, "unknown option \"--no-such-option\""},
            {{name, "--no-such-option", "--json"}, "unknown option \"--no-such-option\""},
            {{"--set", "PingSetup/NoSuchKey=1", name},
             "lanterna: --set unknown setting \"PingSetup/NoSuchKey\"\n"},
            {{"--no-such-global", name}, "lanterna: unknown option \"--no-such-global\"\n"},
            // After "--" an option's name is an argument; a tool that takes none says so.
            {{name, "--", "--help"}, takesArguments ? QString() : "unexpected argument \"--help\""},
        };
        for (const Case& c : cases) {
            if (c.error.isEmpty())
                continue;
            SCOPED_TRACE(c.args.join(' ').toStdString());
            const CountedRun refused = runCounted(c.args, home.path());
            EXPECT_EQ(refused.run.status, 2) << refused.run.err.toStdString();
            EXPECT_TRUE(refused.run.err.contains(c.error)) << refused.run.err.toStdString();
            EXPECT_EQ(refused.run.out, "");
            if (refused.sentPackets != -1)
                EXPECT_EQ(refused.sentPackets, 0);
            EXPECT_EQ(filesUnder(home.path()), before);
        }
    }
}

TEST_F(ToolCommandLineTest, JsonHoldsBeforeTheToolAndAmongItsArguments)
{
    // The address 0 is refused after start-up, so each run ends with its summary.
    for (const QStringList& args : {QStringList{"--json", "daytime", "0.0.0.0"},
                                    {"daytime", "0.0.0.0", "--json"},
                                    {"daytime", "--json", "0.0.0.0"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ProgramRun run = runLanterna(args, home.path());
        EXPECT_EQ(run.status, 1) << run.err.toStdString();
        const std::vector<QJsonObject> objects = parseJsonLines(run.out);
        ASSERT_EQ(objects.size(), 1u) << run.out.toStdString();
        EXPECT_EQ(objects[0].value("type"), "summary");
        EXPECT_EQ(objects[0].value("tool"), "daytime");
    }
}

TEST_F(ToolCommandLineTest, AnOptionThatStandsForASettingIsNeverWritten)
{
    // The protocol is taken before the address is refused: the run reaches the
    // point where the window stores its choice.
    const ProgramRun run = runLanterna({"timesync", "--type", "sntp", "0.0.0.0"}, home.path());
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    const QByteArray settings = readAll(home.path() + "/config/Corvane/Lanterna 3.00.conf");
    EXPECT_FALSE(settings.contains("TimeServiceType")) << settings.constData();

    const ProgramRun refused = runLanterna({"timesync", "--type", "ntp", "127.0.0.1"}, home.path());
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.contains("--type takes tcp, udp or sntp, not \"ntp\""))
        << refused.err.toStdString();
}

TEST_F(ToolCommandLineTest, EveryLastQueryAToolKeepsCanBeSetForARun)
{
    // Each service tab reads its last query when it starts.
    for (const char* section : {"EchoSetup", "ChargenSetup", "DaytimeSetup", "QuoteSetup", "GetURLSetup",
                                "Finger", "TimeSync", "WhoisSetup"}) {
        const ProgramRun run =
            runLanterna({"--set", QString(section) + "/lastQuery=x", "daytime", "0.0.0.0"}, home.path());
        EXPECT_EQ(run.status, 1) << section << ": " << run.err.toStdString();
    }
}

} // namespace
