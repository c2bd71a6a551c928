// `lanterna daytime HOST` and `lanterna quote HOST`, run as the real program.
// The services listen on their own well-known ports, so each run happens in a
// network namespace of its own where xinetd serves ports 13 and 17.
#include "fixtures/HostRoot.h"
#include "fixtures/XinetdServer.h"
#include "support/SocketsError.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr const char* kQuote = "The quote of the day.\nIt has two lines.\n";

struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

class ServicesCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!hasHostRoot())
            GTEST_SKIP() << "needs the machine's root: xinetd serves ports 13 and 17 as root";
        if (!XinetdServer::available() || QStandardPaths::findExecutable("unshare").isEmpty())
            GTEST_SKIP() << "needs xinetd and unshare";
        writeFile("quote.txt", kQuote);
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
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // Runs lanterna with `args` in a new network namespace, with xinetd serving
    // daytime and quote when `withServers` is set.
    ProgramRun run(const QStringList& args, bool withServers = true)
    {
        const QString script = QString(R"(ip link set lo up || exit 97
if [ -n "$WITH_SERVERS" ]; then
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
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", env.value("PATH") + ":/usr/sbin:/sbin");
        env.insert("DIR", dir.path());
        env.insert("LANTERNA", QCoreApplication::applicationDirPath() + "/lanterna");
        env.insert("WITH_SERVERS", withServers ? "1" : "");
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        process.setProcessEnvironment(env);
        process.start("unshare", QStringList{"-n", "--", "sh", "-c", script, "sh"} + args);
        if (!process.waitForFinished(30000))
            return {-1, {}, "did not finish"};
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ServicesCommandLineTest, PrintsTheResultsWithUnixLineEnds)
{
    const ProgramRun daytime = run({"daytime", "127.0.0.1"});
    ASSERT_NE(daytime.status, 97) << "no network namespace: " << daytime.err.toStdString();
    EXPECT_EQ(daytime.status, 0) << daytime.err.toStdString();
    static const QRegularExpression daytimeOutput(
        R"(^\[127\.0\.0\.1\]\n\n\d{1,2} [A-Z]{3} \d{4} \d\d:\d\d:\d\d \S+\n\n\[End of daytime message\]\n$)");
    EXPECT_TRUE(daytimeOutput.match(daytime.out).hasMatch()) << daytime.out.toStdString();

    const ProgramRun quote = run({"quote", "localhost"});
    EXPECT_EQ(quote.status, 0) << quote.err.toStdString();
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
        {{"quote", "127.0.0.1"}, 1, "Error connecting to host:\n" + socketsErrorText(WSAECONNREFUSED) + "\n"},
        {{"daytime", " "}, 1, "Host Computer Name is missing.\n"},
        // Refused before the results are emptied, so they still hold the description.
        {{"daytime", QString(256, 'x')},
         1,
         "Retrieves the daytime at a host per RFC 867.\n",
         "Please enter no more than 255 characters."},
        {{"daytime", "127.0.0.1\n10.6.6.6"},
         1,
         "Retrieves the daytime at a host per RFC 867.\n",
         "Please enter no control characters or line breaks."},
        {{"daytime", "0.0.0.0"}, 0, ""},
        {{"daytime", "one", "two"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').left(40).toStdString());
        const ProgramRun result = run(c.args, false);
        ASSERT_NE(result.status, 97) << "no network namespace: " << result.err.toStdString();
        EXPECT_EQ(result.status, c.status) << result.err.toStdString();
        EXPECT_EQ(result.out, c.out);
        EXPECT_TRUE(result.err.contains(c.errorOutput)) << result.err.toStdString();
    }
}
