// Name Server Lookup against a real name server: `lanterna lookup HOST` and the
// page tests of LabPageTest, each run in a resolver lab (see ResolverLab.h for
// its hosts file and zones).
#include "fixtures/ResolverLab.h"
#include "support/SocketsError.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives every run a settings and data folder of its own, so that the user's files stay untouched
// and no run sees the remembered query or history of another. The folder is deleted when this
// function returns.
ResolverLab::Run runInLab(const QString& program, const QStringList& args)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    return ResolverLab::run(program, args, env);
}

// The command prints plain \n line ends, where the page's own text has \r\n.
QString lookupError(int error)
{
    return "Error getting host address:\n" + socketsErrorText(error);
}

} // namespace

TEST(ResolverLabTest, LookupPrintsTheResolversAnswer)
{
    if (const QString reason = ResolverLab::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    struct Case {
        QString host;
        int exitCode;
        QString out;
        QString refusal = {}; // refused before the lookup, with this on standard error
    };
    const QString longName(255, 'a');
    const Case cases[] = {
        {"alias.lanterna.test", 0,
         "[alias.lanterna.test]\nTranslated Name: twin.lanterna.test\nIP Address: 10.0.0.1\n"
         "IP Address: 10.0.0.2\nAlias: alias.lanterna.test"},
        {"first.lanterna.test", 0,
         "[first.lanterna.test]\nTranslated Name: third.lanterna.test\nIP Address: 10.0.0.3\n"
         "Alias: first.lanterna.test\nAlias: second.lanterna.test"},
        {"lp", 0,
         "[lp]\nTranslated Name: printer.lanterna.test\nIP Address: 10.0.1.5\nAlias: printer\nAlias: lp"},
        {"10.0.0.1", 0, "[10.0.0.1]\nTranslated Name: twin.lanterna.test\nIP Address: 10.0.0.1"},
        {"10.0.0.3", 0, "[10.0.0.3]\nTranslated Name: third.lanterna.test\nIP Address: 10.0.0.3"},
        {"twin.lanterna.test.", 0,
         "[twin.lanterna.test.]\nTranslated Name: twin.lanterna.test\nIP Address: 10.0.0.1\n"
         "IP Address: 10.0.0.2"},
        {"missing.lanterna.test", 1, lookupError(WSAHOST_NOT_FOUND)},
        {"10.0.0.99", 1, lookupError(WSAHOST_NOT_FOUND)},
        // Typed text the resolver refuses is its failure, shown like any other.
        {"twin lanterna.test", 1, {}},
        {longName, 1, {}},
        // A control character never reaches the resolver.
        {"tw\x01in.lanterna.test", 1, {}, "Please enter no control characters or line breaks."},
    };
    const QString lanterna = QCoreApplication::applicationDirPath() + "/lanterna";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        const ResolverLab::Run run = runInLab(lanterna, {"lookup", c.host});
        if (!run.labReady)
            GTEST_SKIP() << "no resolver lab here: " << run.labError.toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        // The terminal's final line end is not part of the results.
        const QString out = run.out.endsWith('\n') ? run.out.chopped(1) : run.out;
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(out, "");
            EXPECT_TRUE(run.err.contains(c.refusal)) << run.err.toStdString();
        } else if (c.exitCode != 0) {
            // The failure's text goes to standard error, and nothing to standard output.
            EXPECT_EQ(out, "");
            EXPECT_TRUE(run.err.contains(c.out.isEmpty() ? "Error getting host address:\n" : c.out + "\n"))
                << run.err.toStdString();
        } else {
            EXPECT_EQ(out, c.out);
        }
    }
}

TEST(ResolverLabTest, PagePassesItsTestsInsideTheLab)
{
    if (const QString reason = ResolverLab::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    // Starts this same test program again inside the lab. The filter lets only the LabPage tests
    // through, so the inner run cannot reach this test and start yet another.
    const ResolverLab::Run run = runInLab(QCoreApplication::applicationFilePath(),
                                          {"--gtest_also_run_disabled_tests", "--gtest_filter=LabPage.*"});
    if (!run.labReady)
        GTEST_SKIP() << "no resolver lab here: " << run.labError.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // Exit code 0 is not enough, since a run whose tests were all skipped also ends with it. The
    // count must follow the number of LabPage tests: adding a fifth means changing the 4 here.
    EXPECT_TRUE(run.out.contains("[  PASSED  ] 4 tests.")) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("SKIPPED")) << run.out.toStdString();
}
