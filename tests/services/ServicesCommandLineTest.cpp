// `lanterna daytime HOST` and `lanterna quote HOST`, run as the real program.
// The services listen on their own well-known ports, so each run happens in a
// resolver lab of its own (which also answers the names the program looks up),
// where xinetd serves ports 13 and 17.
#include "fixtures/HostRoot.h"
#include "fixtures/ResolverLab.h"
#include "fixtures/XinetdServer.h"
#include "support/SocketsError.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sent unchanged by cat and compared whole with what the program prints, so its line ends must
// stay plain \n.
constexpr const char* kQuote = "The quote of the day.\nIt has two lines.\n";

// One temporary directory per test holds the served quote, the xinetd configuration and log, and
// the program's own settings. SetUp writes the input files, and run() starts everything else
// inside the lab.
class ServicesCommandLineTest : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so past these checks
    // root, xinetd and the lab are all there.
    void SetUp() override
    {
        if (!hasHostRoot())
            GTEST_SKIP() << "needs the machine's root: xinetd serves ports 13 and 17 as root";
        if (!XinetdServer::available())
            GTEST_SKIP() << "needs xinetd";
        if (const QString reason = ResolverLab::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        writeFile("quote.txt", kQuote);
        // xinetd answers daytime itself (INTERNAL), while qotd runs cat on the quote file for each
        // connection. UNLISTED lets the entries name their ports here instead of having them
        // looked up in the system's services list.
        writeFile("xinetd.conf",
                  QString("defaults\n{\n}\n"
                          "service daytime\n{\n  type = INTERNAL UNLISTED\n  id = daytime-stream\n"
                          "  socket_type = stream\n  protocol = tcp\n  wait = no\n  user = root\n"
                          "  bind = 127.0.0.1\n  port = 13\n}\n"
                          "service qotd\n{\n  type = UNLISTED\n  socket_type = stream\n"
                          "  protocol = tcp\n  wait = no\n  user = root\n  server = /bin/cat\n"
                          "  server_args = %1\n  bind = 127.0.0.1\n  port = 17\n}\n")
                      .arg(dir.filePath("quote.txt"))
                      .toUtf8());
    }

    void writeFile(const QString& name, const QByteArray& contents)
    {
        // The file is closed, and so flushed, when this object goes out of scope; xinetd can then
        // read all of it.
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // Runs lanterna with `args` in a resolver lab, with xinetd serving daytime
    // and quote when `withServers` is set.
    ResolverLab::Run run(const QStringList& args, bool withServers = true)
    {
        // Waits for xinetd's log to report that it works, as connecting earlier could be refused.
        // 200 tries of 0.05 s give it about 10 s, well within the 30 s given to the whole run;
        // then the script exits with 98, a status no test expects. The program's status is saved
        // before xinetd is stopped, because kill and wait would overwrite it.
        const QString script = QString(R"(if [ -n "$WITH_SERVERS" ]; then
  rm -f "$DIR/log" # an earlier run's log would say it works before this one does
  xinetd -f "$DIR/xinetd.conf" -dontfork -pidfile "$DIR/pid" -filelog "$DIR/log" & server=$!
  tries=0
  until grep -q "Started working" "$DIR/log" 2>/dev/null; do
    tries=$((tries + 1)); [ $tries -gt 200 ] && exit 98; sleep 0.05
  done
fi
"$LANTERNA" "$@"; status=$?
[ -n "$WITH_SERVERS" ] && kill $server && wait $server
exit $status
)");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // xinetd often lives in an sbin directory that an ordinary PATH lacks. Added at the end,
        // these do not override programs found earlier.
        env.insert("PATH", env.value("PATH") + ":/usr/sbin:/sbin");
        env.insert("DIR", dir.path());
        env.insert("LANTERNA", QCoreApplication::applicationDirPath() + "/lanterna");
        env.insert("WITH_SERVERS", withServers ? "1" : "");
        // Keeps settings and data in the test's directory, away from those of the user who runs
        // the tests.
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        // The word sh after the script becomes $0, so args start at $1 and "$@" passes them on
        // intact, even one that holds a blank or a line break.
        return ResolverLab::run("/bin/sh", QStringList{"-c", script, "sh"} + args, env, 30000);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ServicesCommandLineTest, PrintsTheResultsWithUnixLineEnds)
{
    const ResolverLab::Run daytime = run({"daytime", "127.0.0.1"});
    ASSERT_TRUE(daytime.labReady) << daytime.labError.toStdString();
    EXPECT_EQ(daytime.exitCode, 0) << daytime.err.toStdString();
    // The time changes from run to run, so only its form is checked; "5 MAR 2024 08:15:30 UTC"
    // would fit. The \n in the pattern leaves no room for a carriage return.
    static const QRegularExpression daytimeOutput(
        R"(^\[127\.0\.0\.1\]\n\n\d{1,2} [A-Z]{3} \d{4} \d\d:\d\d:\d\d \S+\n\n\[End of daytime message\]\n$)");
    EXPECT_TRUE(daytimeOutput.match(daytime.out).hasMatch()) << daytime.out.toStdString();

    // A name instead of an address makes the program look the host up, which shows in the progress
    // texts. Those go to standard error, so standard output holds the results alone.
    const ResolverLab::Run quote = run({"quote", "localhost"});
    EXPECT_EQ(quote.exitCode, 0) << quote.err.toStdString();
    EXPECT_EQ(quote.out, QString("[localhost]\n\n") + kQuote + "\n[End of quote message]\n");
    EXPECT_TRUE(quote.err.contains("Getting host by name.\n")) << quote.err.toStdString();
    EXPECT_TRUE(quote.err.endsWith("Ready.\n")) << quote.err.toStdString();
}

TEST_F(ServicesCommandLineTest, ErrorTextsExitWithOneAndUsageErrorsWithTwo)
{
    struct Case {
        QStringList args;
        int status;
        QString out;
        QString errorOutput = {}; // standard error contains this
    };
    const Case cases[] = {
        // The error text that ends a command goes to standard error, apart from the results.
        {{"quote", "127.0.0.1"},
         1,
         "",
         "Error connecting to host:\n" + socketsErrorText(WSAECONNREFUSED) + "\n"},
        {{"daytime", " "}, 1, "", "Host Computer Name is missing.\n"},
        // Refused before the results are emptied, so they still hold the description.
        {{"daytime", QString(256, 'x')},
         1,
         "Retrieves the daytime at a host per RFC 867.\n",
         "Please enter no more than 255 characters."},
        {{"daytime", "127.0.0.1\n10.6.6.6"},
         1,
         "Retrieves the daytime at a host per RFC 867.\n",
         "Please enter no control characters or line breaks."},
        // Nothing to connect to: no results, so standard error says why.
        {{"daytime", "0.0.0.0"},
         1,
         "",
         "lanterna: the host's address is 0.0.0.0, so there is nothing to reach\n"},
        {{"daytime", "one", "two"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').left(40).toStdString());
        const ResolverLab::Run result = run(c.args, false);
        ASSERT_TRUE(result.labReady) << result.labError.toStdString();
        EXPECT_EQ(result.exitCode, c.status) << result.err.toStdString();
        EXPECT_EQ(result.out, c.out);
        EXPECT_TRUE(result.err.contains(c.errorOutput)) << result.err.toStdString();
    }
}
