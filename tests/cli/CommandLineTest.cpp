// The command-line front end, run as the real program.
#include "fixtures/JsonLines.h"
#include "fixtures/ProgramRunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Both options answer on standard output and end with status 0, without a tool being named.
TEST(CommandLine, HelpAndVersion)
{
    QTemporaryDir home;
    const ProgramRun help = runLanterna({"--help"}, home.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: lanterna")) << help.out.toStdString();
    const ProgramRun version = runLanterna({"--version"}, home.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Lanterna " LANTERNA_VERSION "\n");
}

TEST(CommandLine, UsageErrorsExitWithTwo)
{
    QTemporaryDir home;
    // In order: an unknown tool, an option without its value, a setting without a section, a
    // setting without a value, and a well-formed setting with no tool after it.
    const QList<QStringList> cases = {
        {"nosuchtool"},
        {"--set"},
        {"--set", "NoSlash=1", "ping"},
        {"--set", "Section/Key", "ping"},
        {"--set", "Preferences/Banner=0"},
    };
    for (const QStringList& args : cases) {
        const ProgramRun run = runLanterna(args, home.path());
        EXPECT_EQ(run.status, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty()) << args.join(' ').toStdString();
    }
}

TEST(CommandLine, SetRejectsWhatNoReaderWouldTake)
{
    QTemporaryDir home;
    // One case for each kind of refusal: a misspelt key, a number below its range, text where a
    // number belongs, and a value outside a short list of choices. The message names what would be
    // accepted.
    const std::pair<QStringList, const char*> cases[] = {
        {{"--set", "PingSetup/Timout=1000", "ping", "127.0.0.1"}, "unknown setting \"PingSetup/Timout\""},
        {{"--set", "PingSetup/NumberOfPackets=-1", "ping", "127.0.0.1"},
         "PingSetup/NumberOfPackets takes an integer from 1 to 256, not \"-1\""},
        {{"--set", "PingSetup/Frequency=fast", "ping", "127.0.0.1"},
         "PingSetup/Frequency takes an integer from 1 to 5000, not \"fast\""},
        {{"--set", "Preferences/TTLOption=7", "ping", "127.0.0.1"},
         "Preferences/TTLOption takes 0, 1 or 2, not \"7\""},
    };
    for (const auto& [args, error] : cases) {
        const ProgramRun run = runLanterna(args, home.path());
        EXPECT_EQ(run.status, 2) << args.join(' ').toStdString();
        // Standard error is compared whole, so the refusal is the one thing said. Together with
        // the empty standard output it shows that the ping did not go ahead.
        EXPECT_EQ(run.err, QString("lanterna: --set %1\n").arg(error)) << args.join(' ').toStdString();
        EXPECT_EQ(run.out, "");
    }
}

TEST(CommandLine, SetOverridesAreNeverWritten)
{
    QTemporaryDir home;
    // The address 0 has nothing to reach: the tool starts up and ends at once.
    runLanterna({"--set", "PingSetup/Timeout=1234", "daytime", "0.0.0.0"}, home.path());
    // The run keeps its settings below the temporary home, so the file read here was made by this
    // run.
    QFile conf(home.path() + "/config/Corvane/Lanterna 3.00.conf");
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly)) << "start-up records the data folder";
    const QByteArray text = conf.readAll();
    // Shows that start-up did write settings to this file. Without it, the search for 1234 below
    // would also pass on an empty file.
    EXPECT_TRUE(text.contains("path=")) << text.constData();
    EXPECT_FALSE(text.contains("1234")) << text.constData();
}

TEST(CommandLine, SetOverridesHoldFromStartUp)
{
    // The history preference is read at start-up: an override must already hold then.
    struct Case {
        QStringList args;
        bool historyWritten;
    };
    // The first case is the control: without an override the host is recorded. Only against that
    // does the missing file in the second case show that the override held.
    const Case cases[] = {
        {{"daytime", "0.0.0.0"}, true},
        {{"--set", "Preferences/SavePreviousEntries=0", "daytime", "0.0.0.0"}, false},
    };
    for (const Case& c : cases) {
        // A new home for each case, because the history file left by the first would otherwise
        // make the second fail.
        QTemporaryDir home;
        const ProgramRun run = runLanterna(c.args, home.path());
        // The address 0 is recorded and then has nothing to connect to.
        EXPECT_EQ(run.status, 1) << run.err.toStdString();
        EXPECT_EQ(QFile::exists(home.path() + "/data/Lanterna/daytime.dat"), c.historyWritten)
            << c.args.join(' ').toStdString();
    }
}

// --json takes standard output whole: a usage error prints nothing there, and
// a run that ends quietly or is refused still ends with its summary.
TEST(CommandLine, JsonOutputIsObjectsOnlyAndEndsWithTheSummary)
{
    QTemporaryDir home;
    // Ping takes one host, so the second one is a usage error, found before the tool starts; that
    // is why not even a summary is printed.
    const ProgramRun usage = runLanterna({"ping", "--json", "a", "b"}, home.path());
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.out, "");

    const ProgramRun quiet = runLanterna({"daytime", "--json", "0.0.0.0"}, home.path());
    EXPECT_EQ(quiet.status, 1) << quiet.err.toStdString();
    const std::vector<QJsonObject> objects = parseJsonLines(quiet.out);
    // The summary is the only object: an address with nothing to reach gives no error record of
    // its own, and the reason stands in exit_text.
    ASSERT_EQ(objects.size(), 1u) << quiet.out.toStdString();
    EXPECT_EQ(objects[0].value("type"), "summary");
    EXPECT_EQ(objects[0].value("tool"), "daytime");
    EXPECT_EQ(objects[0].value("exit"), "error");
    // The summary repeats the status the process itself ends with, so a reader of the output alone
    // learns it too.
    EXPECT_EQ(objects[0].value("exit_status"), 1);
    EXPECT_EQ(objects[0].value("exit_text"), "the host's address is 0.0.0.0, so there is nothing to reach");

    // An entry refused before anything is sent is an error record too.
    const ProgramRun refused = runLanterna({"daytime", "--json", "a\x01b"}, home.path());
    // Status 1, not 2: the arguments are well formed, and it is the tool that turns the host down.
    EXPECT_EQ(refused.status, 1);
    // Picked out by type, since the summary follows in the same output.
    const std::vector<QJsonObject> errors = ofType(parseJsonLines(refused.out), "error");
    ASSERT_EQ(errors.size(), 1u) << refused.out.toStdString();
    // The refused host comes back unchanged after parsing, control character included.
    EXPECT_EQ(errors[0].value("host"), "a\x01b");
    EXPECT_EQ(errors[0].value("error_text"), "Please enter no control characters or line breaks.");
}
