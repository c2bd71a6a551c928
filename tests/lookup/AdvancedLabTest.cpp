// The advanced queries against a real name server: `lanterna dns` and
// `lanterna listdomain`, each run in a resolver lab (see ResolverLab.h for its
// zones), and the page tests of AdvancedLabPageTest run there.
#include "fixtures/ResolverLab.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The child finds its settings and data through the XDG variables in a new, empty directory, so a
// run does not touch the files of whoever runs the tests or see what an earlier run saved. `home`
// is removed when this function returns, by which time the Run already holds the exit code.
ResolverLab::Run runInLab(const QString& program, const QStringList& args)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    return ResolverLab::run(program, args, env);
}

QString lanterna()
{
    return QCoreApplication::applicationDirPath() + "/lanterna";
}

// Keeps its newline because the zone listings are compared as whole text; the line-by-line test
// takes it off again.
const char* const kSetUp = "Setting up resolver with this name server.\n";

} // namespace

TEST(AdvancedLabTest, EachRecordTypeGivesTheServersRecords)
{
    // A lab that cannot work here is found out beforehand; one that fails while starting shows up
    // as `labReady` in the loop. GTEST_SKIP returns from the test, so there it leaves the
    // remaining cases unrun.
    if (const QString reason = ResolverLab::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    struct Case {
        QStringList args;
        int exitCode;
        QStringList lines;        // in this order, each a whole line of the output
        QString errorOutput = {}; // standard error holds this as often as `errors` says
        // Cases that leave this at 0 get no check of standard error, even with exit code 1, as in
        // the one whose server name is unknown.
        int errors = 0;
    };
    const Case cases[] = {
        // The lab's search domain goes after a single label.
        {{"twin"},
         0,
         {"Looking up [twin]", "Question: twin.lanterna.test. IN A",
          "Answer:", "twin.lanterna.test.\t60\tIN\tA\t10.0.0.1", "twin.lanterna.test.\t60\tIN\tA\t10.0.0.2",
          "Authority:", "lanterna.test.\t60\tIN\tNS\tns.lanterna.test."}},
        {{"--type", "MX", "twin.lanterna.test"},
         0,
         {"Question: twin.lanterna.test. IN MX", "twin.lanterna.test.\t60\tIN\tMX\t20 mail.lanterna.test.",
          "Additional:", "mail.lanterna.test.\t60\tIN\tA\t10.0.0.25"}},
        {{"--type", "mx", "lanterna.test"}, 0, {"lanterna.test.\t60\tIN\tMX\t10 mail.lanterna.test."}},
        {{"--type", "HINFO", "twin"}, 0, {"twin.lanterna.test.\t60\tIN\tHINFO\t\"PDP-11\" \"UNIX\""}},
        {{"--type", "NS", "lanterna.test"}, 0, {"Answer:", "lanterna.test.\t60\tIN\tNS\tns.lanterna.test."}},
        {{"--type", "SOA", "lanterna.test"},
         0,
         {"lanterna.test.\t60\tIN\tSOA\tns.lanterna.test. hostmaster.lanterna.test. 1 3600 600 86400 60"}},
        {{"--type", "HINFO", "mail"},
         0,
         {"Question: mail.lanterna.test. IN HINFO", "Answer: no records of that type"}},
        {{"missing"}, 0, {"Question: missing.lanterna.test. IN A", "Reply: NXDOMAIN (no such name)"}},
        {{"--nosearch", "twin"}, 0, {"Question: twin. IN A", "Reply: REFUSED (query refused)"}},
        // An address is looked up backwards.
        {{"10.0.0.3"},
         0,
         {"Question: 3.0.0.10.in-addr.arpa. IN PTR",
          "3.0.0.10.in-addr.arpa.\t60\tIN\tPTR\tthird.lanterna.test."}},
        {{"--tcp", "--verbose", "twin"},
         0,
         {"Server: 127.0.0.1 port 53 over TCP, ", "Header: id ",
          "Counts: question 1, answer 2, authority 1, additional 1", "Question: twin.lanterna.test. IN A"}},
        // Several names are asked in turn.
        {{"--type", "MX", "twin", "lanterna.test"},
         0,
         {"Looking up [twin]", "twin.lanterna.test.\t60\tIN\tMX\t20 mail.lanterna.test.",
          "Looking up [lanterna.test]", "lanterna.test.\t60\tIN\tMX\t10 mail.lanterna.test."}},
        // A server given by name is looked up first.
        {{"--server", "ns.lanterna.test", "third"},
         0,
         {"*Setting new name server using resolution from your computer's default name server...", kSetUp,
          "third.lanterna.test.\t60\tIN\tA\t10.0.0.3"}},
        // What ends a name unanswered goes to standard error.
        {{"--server", "127.0.0.2", "--timeout", "1", "--retries", "0", "twin", "mail"},
         1,
         {"Looking up [twin]", "Looking up [mail]"},
         "Timed out: no reply from 127.0.0.2 after 1 try of 1 second.\n",
         2},
        {{"--server", "nowhere.lanterna.test", "twin"}, 1, {"Error getting Name Server address:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ResolverLab::Run run = runInLab(lanterna(), QStringList{"dns"} + c.args);
        if (!run.labReady)
            GTEST_SKIP() << "no resolver lab here: " << run.labError.toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        const QStringList lines = run.out.split('\n');
        // `at` carries over from one wanted line to the next, which makes the order count: once
        // {"twin"} has found "Authority:", the NS line is looked for from there on. A found line
        // stays current, so the next search begins on it.
        qsizetype at = 0;
        for (const QString& line : c.lines) {
            // split() has taken the newlines off the output, so kSetUp would match no line with
            // its own still on.
            const QString want = QString(line).remove('\n');
            // A case may give just the beginning of a line whose rest varies: "Header: id "
            // matches whatever id the query was sent with.
            while (at < lines.size() && !lines[at].startsWith(want))
                ++at;
            // `at` equal to the number of lines means the search ran off the end. It stays there,
            // so later lines of the case fail too and the first message is the one to read.
            EXPECT_LT(at, lines.size()) << "missing or out of order: " << want.toStdString() << "\n"
                                        << run.out.toStdString();
        }
        // With --retries 0 there is one try per name, so asking a silent server for twin and mail
        // must give the time-out line twice, and not on standard output.
        if (c.errors > 0) {
            EXPECT_EQ(run.err.count(c.errorOutput), c.errors) << run.err.toStdString();
            EXPECT_FALSE(run.out.contains(c.errorOutput)) << run.out.toStdString();
        }
    }
}

TEST(AdvancedLabTest, AnyListsEveryTypeTheServerReturns)
{
    if (const QString reason = ResolverLab::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    // The pass with --verbose is the one without --tcp.
    for (const char* transport : {"--verbose", "--tcp"}) {
        SCOPED_TRACE(transport);
        const ResolverLab::Run run = runInLab(lanterna(), {"dns", transport, "--type", "ANY", "twin"});
        if (!run.labReady)
            GTEST_SKIP() << "no resolver lab here: " << run.labError.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // NSD gives one of the name's record sets to ANY; whichever it is, all of it is listed.
        const QString out = run.out;
        // Cuts out the text from the "Answer:" heading to the first blank line or "Authority:"
        // heading. Without an "Answer:" heading section() gives an empty text, and the ASSERT
        // below stops the test before types.first() is reached with no records.
        const QString answer =
            out.section("Answer:\n", 1).section("\n\n", 0, 0).section("\nAuthority:", 0, 0);
        const QStringList records = answer.split('\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(records.isEmpty()) << out.toStdString();
        const QRegularExpression twin("^twin\\.lanterna\\.test\\.\t60\tIN\t(A|MX|HINFO)\t");
        QStringList types;
        for (const QString& record : records) {
            const QRegularExpressionMatch match = twin.match(record);
            ASSERT_TRUE(match.hasMatch()) << record.toStdString();
            types << match.captured(1);
        }
        types.removeDuplicates();
        const int expected = types.first() == "A" ? 2 : 1;
        EXPECT_EQ(records.size(), expected) << out.toStdString();
        EXPECT_TRUE(out.contains("Question: twin.lanterna.test. IN ANY")) << out.toStdString();
    }
}

TEST(AdvancedLabTest, ListDomainListsTheAllowedZoneAndReportsTheRefusedOne)
{
    if (const QString reason = ResolverLab::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    // A zone transfer begins and ends with the SOA record, so this line stands at both ends of the
    // expected listing.
    const QString soa =
        "lanterna.test.\t60\tIN\tSOA\tns.lanterna.test. hostmaster.lanterna.test. 1 3600 600 86400 60\n";
    struct Case {
        QString domain;
        int exitCode;
        QString out;
        QString errorOutput = {}; // standard error contains this
    };
    // The count takes in both copies of the SOA: 2 plus the 12 records between them is 14. A
    // record added to the lab's zone changes the listing and this number together. The refused
    // zone gets the heading lines but no count.
    const Case cases[] = {
        {"lanterna.test", 0,
         QString(kSetUp) + "Listing domain [lanterna.test]\n\n" + soa +
             "lanterna.test.\t60\tIN\tNS\tns.lanterna.test.\n"
             "lanterna.test.\t60\tIN\tMX\t10 mail.lanterna.test.\n"
             "alias.lanterna.test.\t60\tIN\tCNAME\ttwin.lanterna.test.\n"
             "first.lanterna.test.\t60\tIN\tCNAME\tsecond.lanterna.test.\n"
             "mail.lanterna.test.\t60\tIN\tA\t10.0.0.25\n"
             "ns.lanterna.test.\t60\tIN\tA\t127.0.0.1\n"
             "second.lanterna.test.\t60\tIN\tCNAME\tthird.lanterna.test.\n"
             "third.lanterna.test.\t60\tIN\tA\t10.0.0.3\n"
             "twin.lanterna.test.\t60\tIN\tA\t10.0.0.1\n"
             "twin.lanterna.test.\t60\tIN\tA\t10.0.0.2\n"
             "twin.lanterna.test.\t60\tIN\tMX\t20 mail.lanterna.test.\n"
             "twin.lanterna.test.\t60\tIN\tHINFO\t\"PDP-11\" \"UNIX\"\n" +
             soa + "\n14 records listed.\n"},
        {"0.10.in-addr.arpa", 1, QString(kSetUp) + "Listing domain [0.10.in-addr.arpa]\n\n",
         "\nZone transfer of 0.10.in-addr.arpa refused by 127.0.0.1: REFUSED (query refused)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.domain.toStdString());
        const ResolverLab::Run run = runInLab(lanterna(), {"listdomain", c.domain});
        if (!run.labReady)
            GTEST_SKIP() << "no resolver lab here: " << run.labError.toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_EQ(run.out, c.out);
        EXPECT_TRUE(run.err.contains(c.errorOutput)) << run.err.toStdString();
    }
}

// The empty standard output shows that the arguments were refused first: a lookup that starts
// prints "Looking up [...]", and a listing prints the line about setting up the resolver.
TEST(AdvancedLabTest, UsageErrorsAreRefusedBeforeAnyQuery)
{
    if (const QString reason = ResolverLab::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    // In order: no name, a record type `dns` does not take, a negative time-out, an option without
    // its value, an unknown option, two domains where one is taken, and an option that `dns` takes
    // but `listdomain` does not.
    const QStringList cases[] = {
        {"dns"},
        {"dns", "--type", "TXT", "twin"},
        {"dns", "--timeout", "-1", "twin"},
        {"dns", "--timeout"},
        {"dns", "--fast", "twin"},
        {"listdomain", "a.test", "b.test"},
        {"listdomain", "--tcp", "a.test"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ResolverLab::Run run = runInLab(lanterna(), args);
        if (!run.labReady)
            GTEST_SKIP() << "no resolver lab here: " << run.labError.toStdString();
        // Bad arguments give 2, where the failed queries in the tests above give 1.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.contains("usage: lanterna " + args.first())) << run.err.toStdString();
    }
}

TEST(AdvancedLabTest, PagePassesItsTestsInsideTheLab)
{
    if (const QString reason = ResolverLab::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    // The program run in the lab is this same test executable. The filter keeps this test out of
    // the inner run, which would otherwise start itself again without end.
    const ResolverLab::Run run = runInLab(QCoreApplication::applicationFilePath(),
                                          {"--gtest_also_run_disabled_tests", "--gtest_filter=AdvLabPage.*"});
    if (!run.labReady)
        GTEST_SKIP() << "no resolver lab here: " << run.labError.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    // Exit code 0 is not enough, because googletest also gives it when the filter matches nothing
    // or the tests skip themselves. The exact count and the search for SKIPPED cover both; adding
    // or removing a page test means changing the 5.
    EXPECT_TRUE(run.out.contains("[  PASSED  ] 5 tests.")) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("SKIPPED")) << run.out.toStdString();
}
