// `lanterna finger`, run as the real program against Debian's fingerd in a
// resolver lab of its own, where the lab's passwd file and home folders are
// mounted and xinetd serves port 79.
#include "fixtures/FingerdLab.h"
#include "fixtures/ResolverLab.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the built program inside a lab with finger servers on loopback addresses and compares its
// exit code, standard output and error output with tables of cases. SetUp skips the test when the
// lab cannot run here, else writes the server's files once into dir. Each case then goes through
// run(), which starts a fresh server, waits for it, runs the program and stops the server again,
// so the cases of a test share the files in dir but no server process.
class FingerCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString reason = FingerdLab::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        if (const QString reason = ResolverLab::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        QString error;
        ASSERT_TRUE(FingerdLab::writeFiles(dir.path(), &error)) << error.toStdString();
    }

    // Runs the program with args inside the lab and returns its exit status and output. The old
    // log is removed first, or the wait would match the line of an earlier run. The wait gives up
    // after 200 sleeps of 0.05 s, some 10 s, with status 98, which no case expects. The program's
    // status is saved before the server is stopped, since kill and wait would overwrite it.
    ResolverLab::Run run(const QStringList& args)
    {
        // Each run has its own xinetd, which is ready once its log says so.
        const QString script = R"(rm -f "$DIR/log"
/bin/sh "$DIR/fingerd.sh" "$DIR" & server=$!
tries=0
until grep -q "Started working" "$DIR/log" 2>/dev/null; do
  tries=$((tries + 1)); [ $tries -gt 200 ] && exit 98; sleep 0.05
done
"$LANTERNA" "$@"; status=$?
kill $server && wait $server
exit $status
)";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", env.value("PATH") + ":/usr/sbin:/sbin");
        env.insert("DIR", dir.path());
        env.insert("LANTERNA", QCoreApplication::applicationDirPath() + "/lanterna");
        // Settings and data go under dir, away from the user's own.
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        // The extra "sh" becomes $0, so that "$@" holds args from the first one on.
        return ResolverLab::run("/bin/sh", QStringList{"-c", script, "sh"} + args, env, 30000);
    }

    QTemporaryDir dir;
};

QString aliceAnswer()
{
    return QString("Login: alice          \t\t\tName: Alice Lab\n"
                   "Directory: /home/alice              \tShell: /bin/sh\n"
                   "Never logged in.\nNo mail.\nPlan:\n") +
           QString::fromLatin1(FingerdLab::alicePlan());
}

} // namespace

TEST_F(FingerCommandLineTest, PrintsTheAnswerOfAQuery)
{
    struct Case {
        QStringList args;
        QString header;
        QString answer;
    };
    const Case cases[] = {
        {{"finger", "alice@127.0.0.1"}, "[alice@127.0.0.1]", aliceAnswer()},
        {{"finger", "--verbose", "alice@127.0.0.1"}, "[alice@127.0.0.1]", aliceAnswer()},
        {{"finger", "alice@127.0.0.1@127.0.0.2"}, "[alice@127.0.0.1@127.0.0.2]", aliceAnswer()},
        // The proxy as set for this run gets the whole query, which one that
        // does not forward refuses.
        {{"--set", "FingerSetup/UseProxy=1", "--set", "Finger/ProxyHost=127.0.0.3", "finger",
          "alice@127.0.0.1"},
         "[alice@127.0.0.1]",
         "fingerd: forwarding not allowed\n"},
        {{"finger", "@127.0.0.3"}, "[@127.0.0.3]", "Please supply a username\n"},
    };
    // The last case also shows that --set was not kept: through the proxy the reply would be the
    // refusal to forward.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ResolverLab::Run result = run(c.args);
        ASSERT_TRUE(result.labReady) << result.labError.toStdString();
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.out, c.header + "\n\n" + c.answer + "\n[End of finger server message]\n");
        EXPECT_TRUE(result.err.contains("Sending Finger request.\n")) << result.err.toStdString();
    }
}

TEST_F(FingerCommandLineTest, ASilentServerEndsAtTheTimeoutAndUsageErrorsExitWithTwo)
{
    struct Case {
        QStringList args;
        int status;
        QString out;
        QString errorOutput;
    };
    // Status 1 is for a request that fails, here by a timeout or a query without @, and 2 for
    // wrong arguments. On a timeout the header has been printed already.
    const Case cases[] = {
        {{"finger", "--timeout", "1", "alice@127.0.0.4"},
         1,
         "[alice@127.0.0.4]\n\n",
         "lanterna: no reply came from the server within the time limit (see --timeout)\n"},
        {{"finger", "alice"}, 1, "", "Format is login@hostcomputername\nMissing @ symbol\n"},
        {{"finger"}, 2, "", "usage: lanterna finger [--verbose] [--timeout SECONDS] QUERY"},
        {{"finger", "a@b", "c@d"}, 2, "", "usage: lanterna finger"},
        {{"finger", "--timeout", "0", "a@b"}, 2, "", "--timeout needs a number of seconds from 1 to 86400"},
        {{"finger", "--timeout"}, 2, "", "--timeout needs a number of seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ResolverLab::Run result = run(c.args);
        ASSERT_TRUE(result.labReady) << result.labError.toStdString();
        EXPECT_EQ(result.exitCode, c.status) << result.err.toStdString();
        EXPECT_EQ(result.out, c.out);
        // Looked for inside the error output, since some entries are just the start of a message.
        EXPECT_TRUE(result.err.contains(c.errorOutput)) << result.err.toStdString();
    }
}
