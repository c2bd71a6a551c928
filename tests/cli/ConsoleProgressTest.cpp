// The progress line on standard error: its words, that it is rewritten in
// place and erased on a terminal, and that nothing of it reaches a pipe.
#include "cli/ConsoleProgress.h"

#include "fixtures/ProgramRunner.h"
#include "fixtures/ResolverLab.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Unit = WorkProgress::Unit;

TEST(ConsoleProgress, SaysHowFarEachKindOfWorkHasCome)
{
    struct Case {
        const char* tool;
        WorkProgress progress;
        QString text;
    };
    const Case cases[] = {
        {"scan", {Unit::Addresses, 37, 256, 4}, "scan: 37 of 256 addresses, 4 responders"},
        {"traceroute", {Unit::Hops, 5, 30, std::nullopt}, "traceroute: hop 5 of 30"},
        {"geturl", {Unit::Bytes, 1'234'567, 50'000'000, std::nullopt}, "geturl: 1.2 MB of 50.0 MB"},
        // Without a Content-Length only what came so far is known.
        {"geturl", {Unit::Bytes, 1'234'567, 0, std::nullopt}, "geturl: 1.2 MB"},
        {"geturl", {Unit::Bytes, 512, 0, std::nullopt}, "geturl: 512 bytes"},
        {"dbtest", {Unit::Ports, 300, 1024, std::nullopt}, "dbtest: 300 of 1024 ports"},
        {"dbtest", {Unit::Protocols, 20, 256, std::nullopt}, "dbtest: 20 of 256 protocols"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConsoleProgress::text(c.tool, c.progress), c.text);
}

TEST(ConsoleProgress, RewritesOneLineOnATerminalAndNothingElsewhere)
{
    const WorkProgress first{Unit::Hops, 1, 30, std::nullopt};
    const WorkProgress second{Unit::Hops, 2, 30, std::nullopt};
    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal ? "a terminal" : "a pipe");
        QString err;
        QTextStream stream(&err);
        ConsoleProgress progress(stream, "traceroute", terminal);
        progress.show(first);
        progress.show(second);
        progress.erase();
        progress.erase(); // nothing shown: nothing to erase
        progress.show(first);
        progress.show(std::nullopt);
        EXPECT_EQ(err, terminal
                           ? QString("\rtraceroute: hop 1 of 30\033[K\rtraceroute: hop 2 of 30\033[K\r\033[K"
                                     "\rtraceroute: hop 1 of 30\033[K\r\033[K")
                           : QString());
    }
}

TEST(ConsoleProgress, WaitsWhileStandardOutputIsPartWayThroughALine)
{
    QString err;
    QTextStream stream(&err);
    ConsoleProgress progress(stream, "geturl", true);
    bool midLine = true;
    progress.setHeldBack([&midLine] { return midLine; });
    progress.show(WorkProgress{Unit::Bytes, 512, 0, std::nullopt});
    EXPECT_EQ(err, "");
    midLine = false;
    progress.show(WorkProgress{Unit::Bytes, 1024, 0, std::nullopt});
    EXPECT_EQ(err, "\rgeturl: 1.0 kB\033[K");
}

// A scan of loopback run as a user would: once with standard error on a
// pseudo-terminal (script(1) gives the program one), once with it a pipe.
TEST(ConsoleProgress, AScanShowsItOnATerminalOnlyAndPrintsTheSameResults)
{
    if (!canRunInOwnNetwork())
        GTEST_SKIP() << "the resolver lab needs root and its tools";
    const QString script = QStandardPaths::findExecutable("script");
    if (script.isEmpty())
        GTEST_SKIP() << "script(1) of util-linux is not installed";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QStringList scan{"scan", "127.0.0.1", "127.0.0.40"};

    const ProgramRun piped = runLanterna(scan, home.path(), true);
    ASSERT_EQ(piped.status, 0) << piped.err.toStdString();
    EXPECT_FALSE(piped.err.contains('\r')) << piped.err.toStdString();
    EXPECT_FALSE(piped.err.contains("addresses")) << piped.err.toStdString();

    // Standard output goes to a file, so that what script(1) passes on is
    // standard error alone, as the terminal got it.
    const QString outFile = home.filePath("out.txt");
    const QString command = QString("exec '%1' %2 >'%3'").arg(lanternaProgram(), scan.join(' '), outFile);
    const ResolverLab::Run onTerminal =
        ResolverLab::run(script, {"-qefc", command, "/dev/null"}, lanternaEnvironment(home.path()), 30000);
    ASSERT_TRUE(onTerminal.labReady) << onTerminal.labError.toStdString();
    ASSERT_EQ(onTerminal.exitCode, 0) << onTerminal.err.toStdString();
    const QString terminal = onTerminal.out;
    EXPECT_TRUE(
        terminal.contains(QRegularExpression("\rscan: \\d+ of 40 addresses, \\d+ responders\033\\[K")))
        << terminal.toStdString();
    // Each line shown is rewritten or erased before anything else is written,
    // and erased at the end.
    const QRegularExpression notErased("\rscan: [^\r]*\033\\[K(?!\r)");
    EXPECT_FALSE(terminal.contains(notErased)) << terminal.toStdString();

    QFile out(outFile);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const auto withoutTimes = [](QString text) {
        return text.replace(QRegularExpression("\\d+(\\.\\d+)? ?ms"), "T");
    };
    EXPECT_EQ(withoutTimes(QString::fromUtf8(out.readAll())), withoutTimes(piped.out));
}
