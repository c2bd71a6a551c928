// `lanterna TOOL --json` for the service tools, run as the real program in the
// test's network namespace against scripted servers on the services' own
// ports, each set of them on a loopback address of its own.
#include "services/GetUrlRequest.h"
#include "services/TimeProtocol.h"

#include "fixtures/JsonLines.h"
#include "fixtures/ProgramRunner.h"
#include "fixtures/ScriptedTcpServer.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using Server = ScriptedTcpServer;

// Runs the program with --json once per case and checks the JSON lines it prints. Scripted servers
// play the services on loopback addresses, and the output is parsed into objects and held against
// two tables of keys: one by record type, one by tool for the summary. expectJsonLines checks what
// all output shares, typeRuns the order of record types, and keyMismatch the exact set of keys.
// The servers must be listening before the program starts. The second test interrupts runs that
// would otherwise last minutes and checks that the output is still complete.
constexpr quint32 loopback(int last)
{
    // The argument fills the low byte, so it must lie within 0 to 255: 171 gives 0x7F0000AB, which
    // is 127.0.0.171.
    return 0x7F000000u | quint32(last);
}

// The keys of each type of record: those it always has and those it may have.
struct Keys {
    QStringList always;
    QStringList sometimes = {};
};
const QMap<QString, Keys>& recordKeys()
{
    // In each entry the first list holds the required keys and the second, where there is one, the
    // optional ones. A new record type needs a row here: looking up an unlisted type gives empty
    // Keys, and keyMismatch then reports its keys as unknown.
    static const QMap<QString, Keys> keys{
        {"chunk", {{"address", "bytes", "port", "text"}}},
        {"error", {{"error_code", "error_text", "host"}, {"server"}}},
        {"server", {{"server", "port", "query"}, {"proxy"}}},
        {"response", {{"headers", "status_code", "status_text", "url"}, {"redirect"}}},
        {"page", {{"text"}}},
        {"file", {{"bytes_written", "file"}}},
        {"rate", {{"bytes", "bytes_per_second", "seconds"}}},
        {"echo", {{"address", "bytes", "port", "sent_text", "text"}, {"rtt_ms", "rtt_us"}}},
        {"time",
         {{"address", "clock_set", "offset_ms", "offset_us", "port", "protocol", "server_time", "time_value"},
          {"ntp_version", "reason", "reference_id", "stratum"}}},
    };
    return keys;
}
// The summary's keys by tool, besides those of every summary.
const QMap<QString, Keys>& summaryKeys()
{
    static const QMap<QString, Keys> keys{
        {"daytime", {{}}},
        {"quote", {{}}},
        {"finger", {{}}},
        {"whois", {{"servers"}}},
        {"geturl", {{"redirects", "url"}, {"bytes_written", "file"}}},
        {"chargen", {{"bytes_per_second", "protocol", "seconds"}}},
        {"echo", {{"bytes_sent"}}},
        {"timesync", {{"protocol"}}},
    };
    return keys;
}
// exit_text is optional: the run stopped by a signal below expects it to say why.
const Keys kEverySummary{{"bytes_received", "chunks", "exit", "exit_status", "results", "schema"},
                         {"exit_text"}};

// The keys `object` has besides "tool", "type" and "time", against `keys`
// (and `more`); empty when they match, otherwise what is wrong.
QString keyMismatch(const QJsonObject& object, const Keys& keys, const Keys& more = {})
{
    // Kept in a variable because keys() returns a new list at each call, and both iterators must
    // come from the same one.
    const QStringList keysHad = object.keys();
    QSet<QString> have(keysHad.begin(), keysHad.end());
    // These three are on all records and are checked by expectJsonLines, so the tables leave them
    // out.
    have -= QSet<QString>{"tool", "type", "time"};
    const QStringList always = keys.always + more.always;
    QSet<QString> allowed(always.begin(), always.end());
    allowed += QSet<QString>(keys.sometimes.begin(), keys.sometimes.end());
    allowed += QSet<QString>(more.sometimes.begin(), more.sometimes.end());
    // Missing keys are looked for first, so a required key that was renamed is reported under its
    // old name and not as an unknown new one.
    for (const QString& key : always) {
        if (!have.contains(key))
            return "no \"" + key + "\"";
    }
    for (const QString& key : have) {
        if (!allowed.contains(key))
            return "an unknown \"" + key + "\"";
    }
    return {};
}

std::string shown(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// Consecutive records of one type count once.
QStringList typeRuns(const std::vector<QJsonObject>& objects)
{
    // For example, server, chunk, chunk, server, chunk, summary becomes server, chunk, server,
    // chunk, summary. Tests can thus fix the order without depending on how TCP splits the data
    // into chunks.
    QStringList runs;
    for (const QJsonObject& object : objects) {
        const QString type = object.value("type").toString();
        if (runs.isEmpty() || runs.last() != type)
            runs << type;
    }
    return runs;
}

// Every line of `out` is one object of `tool` with its type and time, the
// summary comes last, once, and counts the records before it.
void expectJsonLines(const QString& out, const QString& tool, int status, const char* exit)
{
    ASSERT_TRUE(out.endsWith('\n'));
    const std::vector<QJsonObject> objects = parseJsonLines(out);
    // back() below needs at least one object. A failed ASSERT leaves just this helper, and the
    // calling test goes on.
    ASSERT_FALSE(objects.empty());
    for (const QJsonObject& object : objects) {
        EXPECT_EQ(object.value("tool").toString(), tool) << shown(object);
        EXPECT_FALSE(object.value("type").toString().isEmpty());
        EXPECT_TRUE(QDateTime::fromString(object.value("time").toString(), Qt::ISODateWithMs).isValid());
    }
    const QJsonObject summary = objects.back();
    EXPECT_EQ(summary.value("type").toString(), "summary");
    EXPECT_EQ(ofType(objects, "summary").size(), 1u);
    // The summary does not count itself: two chunks and a summary are three objects, and results
    // is 2.
    EXPECT_EQ(summary.value("results").toInteger(), qint64(objects.size() - 1));
    EXPECT_EQ(summary.value("exit").toString(), exit);
    EXPECT_EQ(summary.value("exit_status").toInt(), status);
}

class ServicesJsonCommandLine : public ::testing::Test {
protected:
    // Returns void because ASSERT_TRUE needs that. If the port cannot be bound, the failure is
    // recorded but the test carries on.
    void start(Server& server, std::vector<Server::Step> script, quint16 port, int last)
    {
        QString error;
        ASSERT_TRUE(server.start(std::move(script), &error, port, loopback(last))) << error.toStdString();
    }
    QTemporaryDir home;
};

} // namespace

// Each tool's records, and the keys of each type: scripts rely on these.
TEST_F(ServicesJsonCommandLine, EachToolWritesItsRecordsWithTheirKeysAndASummaryLast)
{
    const QString page = "http://127.0.0.172/";
    // Built with the program's own request code, so that the server knows how many bytes to read
    // before it answers.
    const QByteArray request = GetUrlRequest::build(GetUrlRequest::parse(page), false);
    const QByteArray now = [] {
        const quint32 value = quint32(QDateTime::currentSecsSinceEpoch()) + TimeProtocol::kEpochDifference;
        // The time service sends its 32-bit count with the highest byte first: 0x01020304 goes out
        // as 01 02 03 04. The length is passed explicitly below, so a zero byte does not cut the
        // value short.
        const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        return QByteArray(bytes, sizeof bytes);
    }();
    // These stay in scope for the whole test, so the servers listen until the last run is over.
    Server daytime, quote, echo, chargen, time, finger, whois, referred, web, redirecting;
    start(daytime, {Server::send("1 JAN 2027 17:30:00 UTC\r\n")}, 13, 171);
    start(quote, {Server::send("A quote.\nOf two lines.\n")}, 17, 171);
    start(echo, {Server::readLine(), Server::send("hello\r\n")}, 7, 171);
    start(chargen, {Server::sendForever("!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGH\r\n")}, 19, 171);
    start(time, {Server::send(now)}, 37, 171);
    start(finger, {Server::readLine(), Server::send("Login: alice\r\n")}, 79, 171);
    start(whois,
          {Server::readLine(), Server::send("Domain: a.test\r\nReferralServer: whois://127.0.0.172\r\n")}, 43,
          171);
    // The referral target and the redirect target use the same ports as the servers that point to
    // them, 43 and 80, so they need a second address, 127.0.0.172.
    start(referred, {Server::readLine(), Server::send("Registrant: Lab\r\n")}, 43, 172);
    start(redirecting,
          {Server::readBytes(
               int(GetUrlRequest::build(GetUrlRequest::parse("http://127.0.0.171/"), false).size())),
           Server::send("HTTP/1.0 302 Found\r\nLocation: " + page.toLatin1() + "\r\n\r\n")},
          80, 171);
    start(web,
          {Server::readBytes(int(request.size())),
           Server::send("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<p>Lab page</p>\n")},
          80, 172);

    const QString saved = home.filePath("saved.html");
    // The whois run expects server and chunk twice, once for the first server and once for the one
    // it refers to. The redirected geturl run lists response once, since neighbouring responses
    // are merged. The two runs with status 1 use an address where this test starts no server and a
    // blank host.
    const struct Run {
        QString tool;
        QStringList args;
        int status;
        QStringList types; // in order, consecutive ones of a type counted once
    } runs[] = {
        {"daytime", {"daytime", "--json", "127.0.0.171"}, 0, {"chunk", "summary"}},
        {"quote", {"quote", "127.0.0.171", "--json"}, 0, {"chunk", "summary"}},
        {"echo", {"echo", "--json", "127.0.0.171", "hello"}, 0, {"echo", "summary"}},
        {"chargen", {"chargen", "--json", "--seconds", "1", "127.0.0.171"}, 0, {"chunk", "rate", "summary"}},
        {"timesync", {"timesync", "--json", "--type", "tcp", "127.0.0.171"}, 0, {"time", "summary"}},
        {"finger", {"finger", "--json", "alice@127.0.0.171"}, 0, {"chunk", "summary"}},
        {"whois",
         {"whois", "--json", "--server", "127.0.0.171", "a.test"},
         0,
         {"server", "chunk", "server", "chunk", "summary"}},
        {"geturl",
         {"--set", "GetURLSetup/FollowRedirects=1", "geturl", "--json", "http://127.0.0.171/"},
         0,
         {"response", "page", "summary"}},
        {"geturl", {"geturl", "--json", "--output", saved, page}, 0, {"response", "file", "summary"}},
        {"quote", {"quote", "--json", "127.0.0.173"}, 1, {"error", "summary"}},
        {"daytime", {"daytime", "--json", " "}, 1, {"error", "summary"}},
    };
    // Gathered over all runs, so that a type in the table that no run produces is noticed at the
    // end.
    QSet<QString> typesSeen;
    for (const Run& run : runs) {
        SCOPED_TRACE(run.args.join(' ').toStdString());
        const ProgramRun result = runLanterna(run.args, home.path());
        EXPECT_EQ(result.status, run.status) << result.err.toStdString();
        const QString& tool = run.tool;
        expectJsonLines(result.out, tool, run.status, run.status == 0 ? "completed" : "error");
        const std::vector<QJsonObject> objects = parseJsonLines(result.out);
        EXPECT_EQ(typeRuns(objects), run.types) << result.out.toStdString();
        for (const QJsonObject& object : objects) {
            const QString type = object.value("type").toString();
            typesSeen << type;
            // A summary is checked against the common keys together with those of its tool, any
            // other record against the row for its type.
            const QString wrong = type == "summary"
                                      ? keyMismatch(object, kEverySummary, summaryKeys().value(tool))
                                      : keyMismatch(object, recordKeys().value(type));
            // keyMismatch returns a null string on a match, which Qt compares as equal to an empty
            // one.
            EXPECT_EQ(wrong, "") << "in " << shown(object);
        }
    }
    // Every type of the table came.
    for (const QString& type : recordKeys().keys())
        EXPECT_TRUE(typesSeen.contains(type)) << type.toStdString();
    EXPECT_TRUE(QFile::exists(saved));
}

// A long run stopped by SIGINT ends with the summary of what it did.
TEST_F(ServicesJsonCommandLine, SigintEndsWithTheSummaryOfWhatCame)
{
    Server chargen, whois;
    start(chargen, {Server::sendForever(QByteArray(64, 'x') + "\r\n")}, 19, 174);
    // One line arrives and then the connection stays open, so the lookup is still unfinished when
    // the signal comes.
    start(whois, {Server::readLine(), Server::send("Domain: slow.test\r\n"), Server::hold()}, 43, 174);
    // The 600 seconds given to each run far exceed the waits of this test, so it is the signal
    // that ends the run. Waiting for the named record first makes sure there is something to sum
    // up.
    const struct {
        QStringList args;
        QByteArray waitFor; // in the output, before the signal
    } runs[] = {
        {{"chargen", "--json", "--seconds", "600", "127.0.0.174"}, R"("type":"rate")"},
        {{"whois", "--json", "--server", "127.0.0.174", "--timeout", "600", "slow.test"},
         R"("type":"chunk")"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.args.join(' ').toStdString());
        QProcess process;
        startLanterna(process, run.args, home.path());
        QByteArray out;
        ASSERT_TRUE(readOutputUntil(process, out, run.waitFor)) << out.toStdString();
        ::kill(pid_t(process.processId()), SIGINT);
        ASSERT_TRUE(process.waitForFinished(10000));
        // Adds what was written after readOutputUntil returned, the summary included, to the part
        // already read.
        out += process.readAllStandardOutput();
        // 130 is 128 plus 2, the number of SIGINT, by shell custom. The program has to catch the
        // signal and exit with this code itself, since it still has a summary to write.
        EXPECT_EQ(process.exitCode(), 130);
        const QString text = QString::fromUtf8(out);
        expectJsonLines(text, run.args.first(), 130, "stopped");
        const std::vector<QJsonObject> objects = parseJsonLines(text);
        const QJsonObject summary = objects.back();
        EXPECT_EQ(summary.value("exit_text").toString(), "stopped by SIGINT");
        if (run.args.first() == "chargen") {
            const std::vector<QJsonObject> rates = ofType(objects, "rate");
            ASSERT_FALSE(rates.empty());
            // More data may come between the last rate record and the stop, so the total may be
            // larger than that record's, while the seconds must match it.
            EXPECT_GE(summary.value("bytes_received").toInteger(), rates.back().value("bytes").toInteger());
            EXPECT_EQ(summary.value("seconds").toInteger(), rates.back().value("seconds").toInteger());
        } else {
            // The one line sent is 19 bytes with its line end: 17 characters, then CR and LF.
            EXPECT_EQ(summary.value("bytes_received").toInteger(),
                      QByteArray("Domain: slow.test\r\n").size());
            EXPECT_EQ(summary.value("chunks").toInt(), 1);
            EXPECT_EQ(summary.value("servers").toInt(), 1);
        }
    }
}
