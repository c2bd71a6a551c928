// The records the Name Server Lookup page gives beside its text, checked
// against the text of the same run: the page runs in a resolver lab (see
// ResolverLab.h for its zones), started there by the last test of this file.
#include "fixtures/CommandLineStart.h"
#include "fixtures/JsonLines.h"
#include "fixtures/ProgramRunner.h"
#include "fixtures/ResolverLab.h"
#include "lookup/LookupPageFixture.h"
#include "support/SocketsError.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A field that is missing or is not an array comes back as an empty list, and an element that is
// not a string as an empty entry, so a comparison of lists shows a wrong element instead of
// dropping it.
QStringList jsonStrings(const QJsonValue& value)
{
    QStringList strings;
    for (const QJsonValue& item : value.toArray())
        strings << item.toString();
    return strings;
}

// The first capture of `pattern` in `text`, "" when it does not match.
QString captured(const QString& text, const QString& pattern, int group = 1)
{
    // The multiline option lets ^ and $ match at each line of the text. The line ends are turned
    // into plain \n first, on a copy: with \r\n the \r would end up inside a capture such as (.*).
    // Group 0 gives the whole match, which the tests use to cut out one line and search only
    // within it.
    return QRegularExpression(pattern, QRegularExpression::MultilineOption)
        .match(QString(text).replace("\r\n", "\n"))
        .captured(group);
}

// Each test runs a tool with run(), then compares the sink's records with the results text of that
// same run, so the two outputs check each other. The names start with DISABLED_ because the tests
// need the lab's zones: a plain run passes over them, and LookupRecordsLabTest starts this program
// again inside the lab with disabled tests turned on.
class LookupRecordsLabPage : public LookupPageFixture {
protected:
    void SetUp() override
    {
        // This covers disabled tests started by hand outside the lab. The skip leaves SetUp()
        // before the page is created.
        if (!ResolverLab::isInside())
            GTEST_SKIP() << "runs inside a resolver lab only; LookupRecordsLabTest starts it there";
        page.attachResultSink(&sink);
        page.onCreate();
    }
    // Google Test calls this after a skipped SetUp() too, so onReset() also has to cope with a
    // page whose onCreate() never ran.
    void TearDown() override { page.onReset(); }

    // Runs one command-line tool on the page and waits for its end.
    void run(const char* tool, const QStringList& args)
    {
        // Some tests call run() several times; clearing here makes records() answer for the latest
        // run alone. The tests need the same of text(), since they collect every matching line in
        // it.
        sink.results.clear();
        page.setCommandLineTool(QLatin1String(tool));
        QString error;
        // A failed ASSERT leaves run() only: the calling test goes on to its own checks.
        ASSERT_TRUE(startFromCommandLine(page, args, &error)) << error.toStdString();
        ASSERT_TRUE(waitIdle(20000));
    }
    std::vector<QJsonObject> records(const char* type) const { return ofType(sink.results, type); }
    QString text() const { return page.results().text(); }

    // The page gets its address. As a member of the derived class it is destroyed before the page,
    // but TearDown() has reset the page by then.
    RecordingResultSink sink;
};

// Asks for a full name, a name without a dot and an address. "query" must be the entry as typed,
// while "name" is the translated name the text shows.
TEST_F(LookupRecordsLabPage, DISABLED_HostRecordHoldsWhatTheTextShows)
{
    for (const char* host : {"alias.lanterna.test", "printer", "10.0.0.1"}) {
        SCOPED_TRACE(host);
        run("lookup", {host});
        const std::vector<QJsonObject> hosts = records("host");
        ASSERT_EQ(hosts.size(), 1u) << text().toStdString();
        const QJsonObject& found = hosts.front();
        EXPECT_EQ(found["query"].toString(), host);
        EXPECT_EQ(found["name"].toString(), captured(text(), "^Translated Name: (.*)$").trimmed());
        QStringList addresses, aliases;
        // The numbers given to mid() are the lengths of the labels: "IP Address: " has 12
        // characters and "Alias: " has 7. The lists are compared in order, so the record must keep
        // the order of the lines.
        for (const QString& line : text().split("\r\n")) {
            if (line.startsWith("IP Address: "))
                addresses << line.mid(12);
            if (line.startsWith("Alias: "))
                aliases << line.mid(7);
        }
        // Without this, a run that printed no address and reported none would pass the next check.
        // Aliases may be empty.
        EXPECT_FALSE(addresses.isEmpty());
        EXPECT_EQ(jsonStrings(found["addresses"]), addresses);
        EXPECT_EQ(jsonStrings(found["aliases"]), aliases);
        // "hosts" is 1 after the second and third runs too, so the counts start again with each
        // run.
        EXPECT_EQ(page.resultSummary(), QJsonObject({{"hosts", 1}, {"errors", 0}}));
    }
}

TEST_F(LookupRecordsLabPage, DISABLED_UnknownHostIsAnErrorWithTheResolversNumber)
{
    run("lookup", {"missing.lanterna.test"});
    const std::vector<QJsonObject> errors = records("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front()["error_code"].toInt(), WSAHOST_NOT_FOUND);
    // The whole text is compared, not just its end: a failed lookup prints this heading and the
    // message, with no line end after it, and the record carries exactly the same message.
    EXPECT_EQ(text(), "Error getting host address:\r\n" + errors.front()["error_text"].toString());
    EXPECT_EQ(errors.front()["query"].toString(), "missing.lanterna.test");
    EXPECT_TRUE(records("host").empty());
    EXPECT_EQ(page.resultSummary(), QJsonObject({{"hosts", 0}, {"errors", 1}}));
}

// A name server that cannot be found: the record's question is still the
// entry asked about, and the server is named apart from it.
TEST_F(LookupRecordsLabPage, DISABLED_UnknownServerIsAnErrorNamingTheServer)
{
    run("dns", {"--server", "nowhere.lanterna.test", "twin"});
    const std::vector<QJsonObject> errors = records("error");
    ASSERT_EQ(errors.size(), 1u) << text().toStdString();
    EXPECT_EQ(errors.front()["query"].toString(), "twin");
    EXPECT_EQ(errors.front()["server"].toString(), "nowhere.lanterna.test");
    // Any number but 0 will do here; the unknown host test above is the one that pins a number.
    EXPECT_NE(errors.front()["error_code"].toInt(), 0);
    EXPECT_TRUE(records("response").empty());
}

// Takes the verbose text apart line by line and holds each part against the matching field of the
// single response record, then against the record objects. A name that does not exist is still a
// response, with its own status, and counts no error.
TEST_F(LookupRecordsLabPage, DISABLED_ResponseAndRecordsHoldWhatTheVerboseTextShows)
{
    struct Case {
        QStringList args;
        const char* statusText;
        // The total over the answer, authority and additional sections.
        int records;
    };
    const Case cases[] = {
        {{"--verbose", "--type", "MX", "twin"}, "NOERROR", 4},
        {{"--verbose", "--type", "SOA", "lanterna.test"}, "NOERROR", 3},
        {{"--verbose", "--type", "NS", "lanterna.test"}, "NOERROR", 2},
        {{"--verbose", "--tcp", "--type", "A", "twin"}, "NOERROR", 4},
        {{"--verbose", "--type", "A", "missing"}, "no such name", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        run("dns", c.args);
        const std::vector<QJsonObject> responses = records("response");
        ASSERT_EQ(responses.size(), 1u) << text().toStdString();
        const QJsonObject& response = responses.front();
        // Group 0 keeps the whole line, so the short patterns below, such as "(\d+) ms", cannot
        // match somewhere else in the text.
        const QString server = captured(text(), "^Server: (\\S+) port (\\d+) over (\\w+), (\\d+) ms$", 0);
        ASSERT_FALSE(server.isEmpty()) << text().toStdString();
        EXPECT_EQ(response["server"].toString(), captured(server, "Server: (\\S+)"));
        EXPECT_EQ(response["port"].toInt(), captured(server, "port (\\d+)").toInt());
        EXPECT_EQ(response["protocol"].toString(), captured(server, "over (\\w+)").toLower());
        EXPECT_EQ(response["rtt_ms"].toInteger(), captured(server, "(\\d+) ms").toLongLong());
        // The milliseconds are the microseconds cut down, not rounded: 1999 us must be given as 1
        // ms.
        EXPECT_EQ(response["rtt_us"].toInteger() / 1000, response["rtt_ms"].toInteger());
        EXPECT_TRUE(text().contains("Question: " + response["question"].toString() + "\r\n"));
        EXPECT_TRUE(response["question"].toString().endsWith(" IN " + response["query_type"].toString()));
        const QString header = captured(text(), "^Header: id (\\d+), (\\S+), flags (.*)$", 0);
        EXPECT_EQ(response["id"].toInt(), captured(header, "id (\\d+)").toInt());
        EXPECT_EQ(response["status"].toString(), captured(header, ", (\\S+),"));
        EXPECT_EQ(response["status_text"].toString(), c.statusText);
        // The name asked is written as the reply's names are, with the root's dot.
        EXPECT_TRUE(response["name"].toString().endsWith('.')) << response["name"].toString().toStdString();
        // With the check above, this fixes the shape of the question: the name, a space, then the
        // class and type, as in "lanterna.test. IN SOA".
        EXPECT_TRUE(response["question"].toString().startsWith(response["name"].toString() + ' '));
        EXPECT_EQ(jsonStrings(response["flags"]).join(' '), captured(header, "flags (.*)$").trimmed());
        // The counts are looked up in the whole text. The match is case-sensitive and needs a
        // number after the word, so the section title "Answer:" is not taken for it.
        EXPECT_EQ(response["answer_count"].toInt(), captured(text(), "answer (\\d+)").toInt());
        EXPECT_EQ(response["authority_count"].toInt(), captured(text(), "authority (\\d+)").toInt());
        EXPECT_EQ(response["additional_count"].toInt(), captured(text(), "additional (\\d+)").toInt());

        // Each record is a line of its section, in the text's order.
        const std::vector<QJsonObject> found = records("record");
        // The fixed count also keeps the comparison below from passing on two empty lists.
        EXPECT_EQ(int(found.size()), c.records);
        const QStringList lines = text().split("\r\n");
        QString section;
        QStringList shown;
        // Rebuilds the list from the text. A title line sets the section for the lines after it,
        // and a record line is known by its tabs: name, TTL, class, type and data are five
        // columns, so at least four tabs.
        for (const QString& line : lines) {
            static const QRegularExpression title("^(Answer|Authority|Additional):$");
            if (const auto match = title.match(line); match.hasMatch())
                section = match.captured(1).toLower();
            else if (line.count('\t') >= 4)
                shown << section + ' ' + line;
        }
        QStringList reported;
        for (const QJsonObject& record : found) {
            reported << record["section"].toString() + ' ' + record["text"].toString();
            EXPECT_TRUE(record["name"].toString().endsWith('.')) << record["name"].toString().toStdString();
            // "text" must be the other fields joined by tabs. For the zone's SOA, with a TTL of
            // 60, the part after the name is 60, IN, SOA and the data, in that order.
            EXPECT_EQ(record["text"].toString(),
                      QStringList({record["name"].toString(), QString::number(record["ttl"].toInteger()),
                                   record["class"].toString(), record["record_type"].toString(),
                                   record["data"].toString()})
                          .join('\t'));
        }
        // Compared as joined strings, so that order counts and a failure is printed as a
        // difference between lines.
        EXPECT_EQ(reported.join('\n').toStdString(), shown.join('\n').toStdString());
        EXPECT_EQ(page.resultSummary(),
                  QJsonObject({{"responses", 1}, {"records", c.records}, {"errors", 0}}));
    }
}

// Checks the fields a record has beyond its text, split out by type. The same MX question is asked
// twice, once for the MX record and once for the address that comes with it in the additional
// section.
TEST_F(LookupRecordsLabPage, DISABLED_RecordsOfTheCommonTypesCarryTheirFields)
{
    struct Case {
        QStringList args;
        const char* recordType;
        QJsonObject fields;
    };
    const Case cases[] = {
        {{"--type", "MX", "twin"}, "MX", {{"preference", 20}, {"exchange", "mail.lanterna.test."}}},
        {{"--type", "MX", "twin"}, "A", {{"address", "10.0.0.25"}, {"section", "additional"}}},
        {{"--type", "NS", "lanterna.test"}, "NS", {{"name_server", "ns.lanterna.test."}}},
        {{"--type", "SOA", "lanterna.test"},
         "SOA",
         {{"primary_server", "ns.lanterna.test."},
          {"mailbox", "hostmaster.lanterna.test."},
          {"serial", 1},
          {"refresh", 3600},
          {"retry", 600},
          {"expire", 86400},
          {"minimum", 60},
          {"ttl", 60},
          {"class", "IN"},
          {"data", "ns.lanterna.test. hostmaster.lanterna.test. 1 3600 600 86400 60"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recordType);
        run("dns", c.args);
        // One record of the type has all the fields.
        const std::vector<QJsonObject> found = records("record");
        // All the fields must be in one record: a preference from one MX and an exchange from
        // another do not count. Fields the case does not name are ignored.
        const bool seen = std::any_of(found.begin(), found.end(), [&](const QJsonObject& record) {
            bool all = record["record_type"].toString() == c.recordType;
            // A missing field is undefined and equals nothing, and a number never equals a string,
            // so a preference written as "20" would fail against 20.
            for (auto field = c.fields.begin(); field != c.fields.end(); ++field)
                all = all && record[field.key()] == field.value();
            return all;
        });
        EXPECT_TRUE(seen) << text().toStdString();
    }
}

// Lists one zone the server gives out, then one it refuses. The objects must match the listed
// lines in content and order, and the closing line must name the same number.
TEST_F(LookupRecordsLabPage, DISABLED_ZoneListingGivesEachRecordAndARefusalIsAnError)
{
    run("listdomain", {"lanterna.test"});
    const std::vector<QJsonObject> zone = records("record");
    QStringList listed;
    for (const QString& line : text().split("\r\n")) {
        if (line.count('\t') >= 4)
            listed << line;
    }
    QStringList reported;
    for (const QJsonObject& record : zone) {
        EXPECT_EQ(record["section"].toString(), "zone");
        reported << record["text"].toString();
    }
    EXPECT_EQ(reported, listed);
    EXPECT_TRUE(text().endsWith(QString("\r\n%1 records listed.\r\n").arg(zone.size())));
    EXPECT_EQ(page.resultSummary(), QJsonObject({{"records", int(zone.size())}, {"errors", 0}}));

    run("listdomain", {"0.10.in-addr.arpa"});
    const std::vector<QJsonObject> errors = records("error");
    ASSERT_EQ(errors.size(), 1u) << text().toStdString();
    const QJsonObject& refused = errors.front();
    EXPECT_EQ(refused["reason"].toString(), "transfer_refused");
    // The same status in three forms: the DNS response code, its name and the words for it.
    EXPECT_EQ(refused["status_code"].toInt(), 5);
    EXPECT_EQ(refused["status"].toString(), "REFUSED");
    EXPECT_EQ(refused["status_text"].toString(), "query refused");
    EXPECT_EQ(refused["server"].toString(), "127.0.0.1");
    EXPECT_TRUE(text().endsWith(refused["error_text"].toString() + "\r\n")) << text().toStdString();
    EXPECT_TRUE(refused["error_text"].toString().startsWith("Zone transfer of 0.10.in-addr.arpa refused"));
}

TEST_F(LookupRecordsLabPage, DISABLED_SilentServerIsATimedOutError)
{
    // The bound socket is never read, so a query to it just waits. With nothing bound to the port,
    // the system could answer that it is unreachable, and the page would see a refusal instead of
    // a time-out.
    const int silent = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    address.sin_addr.s_addr = htonl(0x7F000002);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // One try of one second, far inside the 20 seconds run() waits. The socket has to stay open
    // until run() returns, so it is closed only after it.
    run("dns", {"--server", "127.0.0.2", "--timeout", "1", "--retries", "0", "twin"});
    ::close(silent);
    const std::vector<QJsonObject> errors = records("error");
    ASSERT_EQ(errors.size(), 1u) << text().toStdString();
    EXPECT_EQ(errors.front()["reason"].toString(), "timed_out");
    EXPECT_EQ(errors.front()["error_code"].toInt(), WSAETIMEDOUT);
    EXPECT_EQ(errors.front()["server"].toString(), "127.0.0.2");
    EXPECT_TRUE(text().endsWith(errors.front()["error_text"].toString() + "\r\n")) << text().toStdString();
    EXPECT_TRUE(records("response").empty());
    EXPECT_EQ(page.resultSummary(), QJsonObject({{"responses", 0}, {"records", 0}, {"errors", 1}}));
}

// Both callers give a fresh temporary folder as the home, so no run finds what an earlier one left
// there.
ResolverLab::Run runInLab(const QString& program, const QStringList& args, const QString& home)
{
    return ResolverLab::run(program, args, lanternaEnvironment(home));
}

} // namespace

// Starts this same program inside the lab. The filter names only the page's tests, so the inner
// run does not come back to this one.
TEST(LookupRecordsLabTest, PagePassesItsTestsInsideTheLab)
{
    if (const QString reason = ResolverLab::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    QTemporaryDir home;
    const ResolverLab::Run run =
        runInLab(QCoreApplication::applicationFilePath(),
                 {"--gtest_also_run_disabled_tests", "--gtest_filter=LookupRecordsLabPage.*"}, home.path());
    // The tools may be there and the lab still fail to start; that is a skip, not a failure.
    if (!run.labReady)
        GTEST_SKIP() << "no resolver lab here: " << run.labError.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // An exit code of 0 is not enough, since a filter that matches nothing also gives it. The
    // number is that of the tests in LookupRecordsLabPage and has to change with them.
    EXPECT_TRUE(run.out.contains("[  PASSED  ] 7 tests.")) << run.out.toStdString();
    // Skipped tests do not fail a run either, so they are looked for by name.
    EXPECT_FALSE(run.out.contains("SKIPPED")) << run.out.toStdString();
}

// `lanterna dns --json`, `lookup --json` and `listdomain --json` as a script
// reads them: one object a line, each with its tool, type and time, the summary
// last with the exit status.
TEST(LookupRecordsLabTest, JsonOutputIsOneObjectALineEndedByTheSummary)
{
    if (const QString reason = ResolverLab::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    struct Case {
        QStringList args;
        int exitStatus;
        const char* exit;
        QJsonObject counts;
        QStringList types; // in order, before the summary
    };
    // The name "missing" is an error for lookup, which exits with 1, but for dns it is a reply
    // like any other: that run completes with 0. Its five objects are a response with two records,
    // then a response with one.
    const Case cases[] = {
        {{"lookup", "--json", "twin"}, 0, "completed", {{"hosts", 1}, {"errors", 0}}, {"host"}},
        {{"lookup", "--json", "missing"}, 1, "error", {{"hosts", 0}, {"errors", 1}}, {"error"}},
        {{"dns", "--json", "--type", "NS", "lanterna.test", "missing"},
         0,
         "completed",
         {{"responses", 2}, {"records", 3}, {"errors", 0}},
         {"response", "record", "record", "response", "record"}},
        {{"listdomain", "--json", "0.10.in-addr.arpa"},
         1,
         "error",
         {{"records", 0}, {"errors", 1}},
         {"error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QTemporaryDir home;
        const ResolverLab::Run run = runInLab(lanternaProgram(), c.args, home.path());
        if (!run.labReady)
            GTEST_SKIP() << "no resolver lab here: " << run.labError.toStdString();
        EXPECT_EQ(run.exitCode, c.exitStatus) << run.err.toStdString();
        const std::vector<QJsonObject> objects = parseJsonLines(run.out);
        // An ASSERT, because objects.back() below needs at least one object.
        ASSERT_EQ(objects.size(), size_t(c.types.size() + 1)) << run.out.toStdString();
        QStringList types;
        for (const QJsonObject& object : objects) {
            EXPECT_EQ(object["tool"].toString(), c.args.first()) << run.out.toStdString();
            EXPECT_TRUE(QDateTime::fromString(object["time"].toString(), Qt::ISODateWithMs).isValid());
            types << object["type"].toString();
        }
        EXPECT_EQ(types, c.types + QStringList{"summary"});
        const QJsonObject& summary = objects.back();
        EXPECT_EQ(summary["exit"].toString(), c.exit);
        EXPECT_EQ(summary["exit_status"].toInt(), c.exitStatus);
        // The summary does not count itself: the dns case gives 5, from 2 responses and 3 records.
        EXPECT_EQ(summary["results"].toInt(), c.types.size());
        for (auto count = c.counts.begin(); count != c.counts.end(); ++count)
            EXPECT_EQ(summary[count.key()], count.value()) << count.key().toStdString();
    }
}
