// `lanterna ping|traceroute|scan --json`, run as the real program in a network
// namespace of its own, with only loopback up.
#include "fixtures/FileSizeLimit.h"
#include "fixtures/JsonLines.h"
#include "fixtures/ProgramRunner.h"
#include "fixtures/TestFiles.h"
#include "support/FileLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>

namespace {

const QStringList kQuickPing = {"--set", "PingSetup/NumberOfPackets=3", "--set", "PingSetup/Frequency=10"};

// Every line is an object of `tool` with a type and a time stamp, and only the
// last one is the summary, which counts the others and tells how it ended.
void expectRecordsAndSummary(const QString& out, const QString& tool, int status, const QString& exit)
{
    const std::vector<QJsonObject> objects = parseJsonLines(out);
    ASSERT_FALSE(objects.empty());
    for (const QJsonObject& object : objects) {
        EXPECT_EQ(object["tool"].toString(), tool) << out.toStdString();
        EXPECT_FALSE(object["type"].toString().isEmpty()) << out.toStdString();
        EXPECT_TRUE(QDateTime::fromString(object["time"].toString(), Qt::ISODateWithMs).isValid())
            << out.toStdString();
    }
    EXPECT_EQ(ofType(objects, "summary").size(), 1u) << out.toStdString();
    const QJsonObject& summary = objects.back();
    EXPECT_EQ(summary["type"].toString(), "summary");
    EXPECT_EQ(summary["results"].toInt(), int(objects.size()) - 1);
    EXPECT_EQ(summary["exit_status"].toInt(), status);
    EXPECT_EQ(summary["exit"].toString(), exit);
}

class HostsFileScope {
public:
    explicit HostsFileScope(const QString& path, const QByteArray& contents)
        : saved_(qgetenv("LANTERNA_HOSTS_FILE"))
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(contents);
        qputenv("LANTERNA_HOSTS_FILE", path.toLocal8Bit());
    }
    ~HostsFileScope() { qputenv("LANTERNA_HOSTS_FILE", saved_); }

private:
    QByteArray saved_;
};

} // namespace

TEST(IcmpJsonCommandLine, EachToolPrintsOneObjectPerResultAndItsSummaryLast)
{
    if (!canRunInOwnNetwork())
        GTEST_SKIP() << "needs root for a network namespace and a raw ICMP socket";
    struct Case {
        const char* tool;
        QStringList args;
        int status;
        const char* exit;
        QJsonObject summary; // these figures of the summary
        const char* recordType;
        int records; // of recordType
    };
    const Case cases[] = {
        {"ping",
         kQuickPing + QStringList{"ping", "--json", "127.0.0.1"},
         0,
         "completed",
         {{"sent", 3}, {"received", 3}, {"lost", 0}, {"loss_percent", 0}},
         "reply",
         3},
        // Only loopback is up: every request fails to go out, and a set
        // without a reply has no result.
        {"ping",
         kQuickPing + QStringList{"ping", "--json", "10.9.9.9"},
         1,
         "error",
         {{"sent", 3}, {"received", 0}, {"lost", 3}, {"loss_percent", 100}},
         "error",
         3},
        {"ping", {"ping", "--json", "no-such-host.invalid"}, 1, "error", {}, "error", 1},
        {"traceroute",
         {"traceroute", "--json", "127.0.0.1"},
         0,
         "completed",
         {{"hops", 1}, {"reached", true}, {"destination", "127.0.0.1"}},
         "hop",
         1},
        {"scan",
         {"scan", "--json", "127.0.0.1", "127.0.0.3"},
         0,
         "completed",
         {{"scanned", 3}, {"responders", 3}},
         "responder",
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QTemporaryDir home;
        const ProgramRun run = runLanterna(c.args, home.path(), true);
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        expectRecordsAndSummary(run.out, c.tool, c.status, c.exit);
        const std::vector<QJsonObject> objects = parseJsonLines(run.out);
        EXPECT_EQ(ofType(objects, c.recordType).size(), size_t(c.records)) << run.out.toStdString();
        for (auto it = c.summary.begin(); it != c.summary.end(); ++it)
            EXPECT_EQ(objects.back()[it.key()], it.value()) << it.key().toStdString();
    }
}

TEST(IcmpJsonCommandLine, AnErrorTheTextShowsComesWithItsNumberAndItsText)
{
    if (!canRunInOwnNetwork())
        GTEST_SKIP() << "needs root for a network namespace";
    struct Case {
        QStringList args;
        bool socketsError; // else the tab's own refusal, number 0
    };
    const Case cases[] = {
        {{"ping", "no-such-host.invalid"}, true},
        {{"traceroute", "no-such-host.invalid"}, true},
        {{"scan", "127.0.0.9", "127.0.0.1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QTemporaryDir home;
        const ProgramRun text = runLanterna(c.args, home.path(), true);
        const ProgramRun json = runLanterna(c.args + QStringList{"--json"}, home.path(), true);
        EXPECT_EQ(json.status, text.status);
        const std::vector<QJsonObject> errors = ofType(parseJsonLines(json.out), "error");
        ASSERT_EQ(errors.size(), 1u) << json.out.toStdString();
        const int code = errors[0]["error_code"].toInt(-1);
        // The error text stands on standard error, apart from the results.
        if (c.socketsError)
            EXPECT_TRUE(text.err.contains(QString("(error %1: WSA").arg(code)))
                << code << text.err.toStdString();
        else
            EXPECT_EQ(code, 0);
        EXPECT_TRUE(text.err.simplified().contains(errors[0]["error_text"].toString()))
            << errors[0]["error_text"].toString().toStdString() << "\n"
            << text.err.toStdString();
        EXPECT_FALSE(text.out.simplified().contains(errors[0]["error_text"].toString()))
            << text.out.toStdString();
    }
}

// Scripts rely on these keys: a renamed or dropped key fails here.
TEST(IcmpJsonCommandLine, EachTypeHasItsStableKeys)
{
    if (!canRunInOwnNetwork())
        GTEST_SKIP() << "needs root for a network namespace and a raw ICMP socket";
    QTemporaryDir home;
    const HostsFileScope hosts(home.filePath("hosts"), "127.0.0.1 localhost\n127.0.0.2 two\n");
    // With the exit status of each: a ping set with every request failed has no result.
    const std::pair<QStringList, int> runs[] = {
        {kQuickPing + QStringList{"ping", "--json", "127.0.0.1"}, 0},
        {kQuickPing + QStringList{"ping", "--json", "10.9.9.9"}, 1},
        {{"traceroute", "--json", "127.0.0.1"}, 0},
        {{"scan", "--json", "127.0.0.1", "127.0.0.1"}, 0},
        {{"scan", "--json", "--verify"}, 0},
    };
    // Keys every such object has, and keys it may have.
    struct Keys {
        QStringList always;
        QStringList sometimes = {};
    };
    const QStringList rtt = {"rtt_us", "rtt_ms"};
    const QStringList setFigures = {"sent", "received", "lost", "loss_percent"};
    const QStringList setTimes = {"rtt_min_us", "rtt_min_ms", "rtt_avg_us",
                                  "rtt_avg_ms", "rtt_max_us", "rtt_max_ms"};
    const QStringList ending = {"schema", "results", "exit", "exit_status"};
    const std::map<QString, Keys> expected = {
        {"ping/reply",
         {QStringList{"number", "address", "bytes", "icmp_type", "icmp_code"} + rtt,
          {"ttl", "status_code", "status_text"}}},
        {"ping/error", {{"number", "address", "error_code", "error_text"}}},
        {"ping/statistics", {setFigures + setTimes + QStringList{"host", "address"}}},
        {"ping/summary", {setFigures + setTimes + ending}},
        {"traceroute/hop",
         {QStringList{"ttl", "attempt", "address", "name", "from_destination", "icmp_type", "icmp_code",
                      "bytes"} +
              rtt,
          {"status_code", "status_text"}}},
        {"traceroute/summary", {QStringList{"hops", "reached", "host", "destination"} + ending}},
        {"scan/responder", {QStringList{"pinged", "address", "name"} + rtt, {"hosts_file"}}},
        {"scan/entry", {QStringList{"address", "name", "responded"} + rtt}},
        {"scan/summary", {ending, {"scanned", "responders", "entries"}}},
    };
    QSet<QString> seen;
    for (const auto& [args, status] : runs) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ProgramRun run = runLanterna(args, home.path(), true);
        ASSERT_EQ(run.status, status) << run.err.toStdString();
        for (const QJsonObject& object : parseJsonLines(run.out)) {
            const QString kind = object["tool"].toString() + "/" + object["type"].toString();
            seen.insert(kind);
            const auto keys = expected.find(kind);
            ASSERT_NE(keys, expected.end()) << kind.toStdString();
            QSet<QString> allowed(keys->second.always.begin(), keys->second.always.end());
            allowed += QSet<QString>(keys->second.sometimes.begin(), keys->second.sometimes.end());
            allowed += QSet<QString>{"tool", "type", "time"};
            for (const QString& key : keys->second.always)
                EXPECT_TRUE(object.contains(key)) << kind.toStdString() << " lacks " << key.toStdString();
            for (const QString& key : object.keys())
                EXPECT_TRUE(allowed.contains(key)) << kind.toStdString() << " has " << key.toStdString();
        }
    }
    EXPECT_EQ(seen.size(), qsizetype(expected.size())) << "a type of the table never came";
}

TEST(IcmpJsonCommandLine, AnInterruptEndsAPingSetWithItsStatisticsAndTheSummaryOfWhatCame)
{
    if (!canRunInOwnNetwork())
        GTEST_SKIP() << "needs root for a network namespace and a raw ICMP socket";
    QTemporaryDir home;
    QProcess process;
    startLanterna(process,
                  {"--set", "PingSetup/NumberOfPackets=20", "--set", "PingSetup/Frequency=500", "ping",
                   "--json", "127.0.0.1"},
                  home.path(), ownNetworkLauncher());
    QByteArray out;
    ASSERT_TRUE(readOutputUntil(process, out, R"("type":"reply")")) << out.constData();
    ASSERT_EQ(process.state(), QProcess::Running);
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(10000));
    out += process.readAllStandardOutput();
    EXPECT_EQ(process.exitCode(), 130);

    const QString text = QString::fromUtf8(out);
    expectRecordsAndSummary(text, "ping", 130, "stopped");
    const std::vector<QJsonObject> objects = parseJsonLines(text);
    const QJsonObject& summary = objects.back();
    EXPECT_EQ(summary["exit_text"].toString(), "stopped by SIGINT");
    const int replies = int(ofType(objects, "reply").size());
    EXPECT_GE(replies, 1);
    EXPECT_EQ(summary["received"].toInt(), replies);
    EXPECT_LT(summary["sent"].toInt(), 20);
    // The set's own record comes before the summary, with the same figures.
    ASSERT_GE(objects.size(), 2u);
    const QJsonObject& set = objects[objects.size() - 2];
    EXPECT_EQ(set["type"].toString(), "statistics");
    for (const char* key : {"sent", "received", "lost", "loss_percent", "rtt_avg_us", "rtt_avg_ms"})
        EXPECT_EQ(set[key], summary[key]) << key;
}

// `ping --autoping` runs a set at once and then one per interval until it is
// stopped, between two sets as well; each set is a statistics record and a row
// of the CSV log, as in the window.
TEST(IcmpJsonCommandLine, AutoPingRunsSetsUntilStoppedAndLogsEachOne)
{
    if (!canRunInOwnNetwork())
        GTEST_SKIP() << "needs root for a network namespace and a raw ICMP socket";
    QTemporaryDir home;
    QProcess process;
    startLanterna(process,
                  {"--set", "PingSetup/NumberOfPackets=2", "--set", "PingSetup/Frequency=10", "--set",
                   "PingSetup/AutoPingFrequency=1", "ping", "--autoping", "--json", "127.0.0.1"},
                  home.path(), ownNetworkLauncher());
    QByteArray first;
    ASSERT_TRUE(readOutputUntil(process, first, R"("type":"statistics")")) << first.constData();
    QByteArray second;
    ASSERT_TRUE(readOutputUntil(process, second, R"("type":"statistics")")) << second.constData();
    ASSERT_EQ(process.state(), QProcess::Running);
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(10000));
    const QString text = QString::fromUtf8(first + second + process.readAllStandardOutput());
    EXPECT_EQ(process.exitCode(), 130);
    expectRecordsAndSummary(text, "ping", 130, "stopped");

    const std::vector<QJsonObject> sets = ofType(parseJsonLines(text), "statistics");
    ASSERT_GE(sets.size(), 2u) << text.toStdString();
    QFile csv(home.path() + "/data/Lanterna/autoping.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << csv.fileName().toStdString();
    const QList<QByteArray> rows = csv.readAll().split('\n');
    // The header, a row per set and the empty piece after the last line end.
    EXPECT_EQ(rows.size(), qsizetype(sets.size()) + 2) << rows.join('\n').constData();
}

// AutoPing with a log it cannot write (a file-size limit, which the program
// inherits, fails the writes as a full disk does): the sets go on, the
// failure is told once, as a line on standard error and one "error" record,
// and its end once, as a line and a "notice", when the limit is lifted.
TEST(IcmpJsonCommandLine, AutoPingOnAFullDiskTellsTheLogsFailureOnceAndAgainWhenItIsWritten)
{
    if (!canRunInOwnNetwork())
        GTEST_SKIP() << "needs root for a network namespace and a raw ICMP socket";
    QTemporaryDir home;
    constexpr int kLimit = 4096;
    const QString logPath = home.path() + "/data/Lanterna/autoping.log";
    const QByteArray earlierLog(kLimit - 10, 'L');
    ASSERT_TRUE(QDir().mkpath(home.path() + "/data/Lanterna"));
    {
        QFile log(logPath);
        ASSERT_TRUE(log.open(QIODevice::WriteOnly) && log.write(earlierLog) == earlierLog.size());
    }
    QProcess process;
    {
        const FileSizeLimit full(kLimit);
        startLanterna(process,
                      {"--set", "PingSetup/NumberOfPackets=2", "--set", "PingSetup/Frequency=10", "--set",
                       "PingSetup/AutoPingFrequency=1", "--set", "PingSetup/AutoPingLogAllData=1", "ping",
                       "--autoping", "--json", "127.0.0.1"},
                      home.path(), ownNetworkLauncher());
        ASSERT_TRUE(process.waitForStarted());
    }
    QByteArray first;
    ASSERT_TRUE(readOutputUntil(process, first, R"("type":"statistics")")) << first.constData();
    QByteArray second;
    ASSERT_TRUE(readOutputUntil(process, second, R"("type":"statistics")")) << second.constData();
    {
        // Under the log's lock, as its writers hold it: a cut write is cut back before it ends.
        const FileLock lock(FileLock::pathFor(logPath));
        ASSERT_TRUE(lock.locked());
        EXPECT_EQ(readAll(logPath), earlierLog);
    }
    // Room again, as when the disk has been cleaned up: the next set is logged.
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    ASSERT_EQ(::prlimit(pid_t(process.processId()), RLIMIT_FSIZE, &unlimited, nullptr), 0);
    QByteArray third;
    ASSERT_TRUE(readOutputUntil(process, third, R"("type":"notice")")) << third.constData();
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(10000));
    const QString text = QString::fromUtf8(first + second + third + process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 130) << err.toStdString();
    expectRecordsAndSummary(text, "ping", 130, "stopped");

    EXPECT_EQ(err.count("Cannot write autoping.log: File too large\n"), 1) << err.toStdString();
    EXPECT_EQ(err.count("autoping.log is written again.\n"), 1) << err.toStdString();
    const std::vector<QJsonObject> records = parseJsonLines(text);
    const std::vector<QJsonObject> errors = ofType(records, "error");
    ASSERT_EQ(errors.size(), 1u) << text.toStdString();
    EXPECT_EQ(errors[0]["file"].toString(), "autoping.log");
    EXPECT_EQ(errors[0]["error_code"].toInt(), EFBIG);
    EXPECT_EQ(errors[0]["error_text"].toString(), "Cannot write autoping.log: File too large");
    const std::vector<QJsonObject> notices = ofType(records, "notice");
    ASSERT_EQ(notices.size(), 1u) << text.toStdString();
    EXPECT_EQ(notices[0]["text"].toString(), "autoping.log is written again.");
    // The limit may be lifted in time for the second set's entry, which is
    // written just after its statistics record.
    EXPECT_GE(ofType(records, "statistics").size(), 2u);
    // The entries of the sets logged since, each whole.
    const QByteArray logged = readAll(logPath);
    ASSERT_TRUE(logged.startsWith(earlierLog));
    const QByteArray since = logged.mid(earlierLog.size());
    EXPECT_TRUE(since.startsWith("\r\n\r\n\t\t***\r\n")) << since.constData();
    static const QRegularExpression endsWithRoundTrip(R"(\r\nround-trip \(ms\) min/avg/max = \d+/\d+/\d+$)");
    EXPECT_TRUE(endsWithRoundTrip.match(QString::fromUtf8(since)).hasMatch()) << since.constData();
}
