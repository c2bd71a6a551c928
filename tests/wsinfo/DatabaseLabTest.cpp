// The Database Tests tab over databases of the test's own: `lanterna dbtest`
// and the page tests of CDatabaseTestTest, each run in a database lab.
#include "fixtures/DatabaseLab.h"
#include "fixtures/JsonLines.h"
#include "fixtures/ProgramRunner.h"
#include "wsinfo/CDatabaseTest.h"
#include "wsinfo/LabDatabases.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Skips its tests with the lab's own reason where no lab can be set up; an empty reason means it
// is available.
class DatabaseLabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString reason = DatabaseLab::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
    }

    DatabaseLab::Run run(const QString& program, const QStringList& args)
    {
        DatabaseLab::Run result = DatabaseLab::run(LabDatabases::services(), LabDatabases::protocols(),
                                                   program, args, lanternaEnvironment(home.path()));
        // ADD_FAILURE is used because the fatal assertions need a function returning void. The
        // test goes on with the result, so its own expectations may fail as well.
        if (!result.labReady)
            ADD_FAILURE() << "no database lab: " << result.labError.toStdString();
        return result;
    }

    QTemporaryDir home;
};

// Takes the text by value, so the caller's string keeps its CR LF.
QString withLineFeeds(QString text)
{
    return text.replace("\r\n", "\n");
}

TEST_F(DatabaseLabTest, PagePassesItsTestsInsideTheLab)
{
    const DatabaseLab::Run result =
        run(QCoreApplication::applicationFilePath(),
            {"--gtest_also_run_disabled_tests", "--gtest_filter=DatabaseLabPage.*:DatabaseLabScan.*"});
    EXPECT_EQ(result.exitCode, 0) << result.out.toStdString() << result.err.toStdString();
    EXPECT_TRUE(result.out.contains("[  PASSED  ] 8 tests.")) << result.out.toStdString();
    EXPECT_FALSE(result.out.contains("SKIPPED")) << result.out.toStdString();
}

TEST_F(DatabaseLabTest, CommandLinePrintsEitherDatabase)
{
    struct Case {
        QStringList args;
        QString out;
        QString lastStatus;
    };
    // The last status is not the last number listed: services end at port 65535 but the status at
    // 65525, and protocols end at 255 but the status at 250.
    const Case cases[] = {
        {{"dbtest"},
         QString::fromLatin1(CDatabaseTest::Text::kServicesHeader) + LabDatabases::serviceLines(),
         "Port: 65525"},
        {{"dbtest", "--protocols"},
         QString::fromLatin1(CDatabaseTest::Text::kProtocolsHeader) + LabDatabases::protocolLines(),
         "Proto: 250"},
    };
    for (const Case& c : cases) {
        const DatabaseLab::Run result = run(lanternaProgram(), c.args);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.out, withLineFeeds(c.out));
        // Checks just the end of standard error, as earlier status lines may come before it; the
        // listing itself has to be all of standard output.
        EXPECT_TRUE(result.err.endsWith(c.lastStatus + "\nReady.\n")) << result.err.toStdString();
    }
}

TEST_F(DatabaseLabTest, JsonGivesOneRecordAnEntryThenTheSummary)
{
    const DatabaseLab::Run result = run(lanternaProgram(), {"dbtest", "--json", "--protocols"});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    const std::vector<QJsonObject> objects = parseJsonLines(result.out);
    ASSERT_EQ(objects.size(), 5u) << result.out.toStdString();
    for (const QJsonObject& object : objects) {
        EXPECT_EQ(object["tool"].toString(), "dbtest");
        EXPECT_TRUE(QDateTime::fromString(object["time"].toString(), Qt::ISODateWithMs).isValid());
    }
    EXPECT_EQ(objects[1], QJsonObject({{"tool", "dbtest"},
                                       {"type", "protocol"},
                                       {"time", objects[1]["time"]},
                                       {"number", 17},
                                       {"name", "udp"},
                                       {"aliases", QJsonArray({"UDP", "DGRAM"})}}));
    EXPECT_EQ(objects[2]["aliases"].toArray(), QJsonArray());
    const QJsonObject& summary = objects.back();
    EXPECT_EQ(summary["type"].toString(), "summary");
    EXPECT_EQ(summary["database"].toString(), "protocols");
    EXPECT_EQ(summary["entries"].toInt(), 4);
    EXPECT_EQ(summary["results"].toInt(), 4);
    EXPECT_EQ(summary["exit"].toString(), "completed");
    EXPECT_EQ(summary["exit_status"].toInt(), 0);
}

TEST_F(DatabaseLabTest, CommandLineRefusesOtherArguments)
{
    // Services are what a plain `dbtest` lists, yet naming them as an option is refused.
    const DatabaseLab::Run result = run(lanternaProgram(), {"dbtest", "--services"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_TRUE(result.err.contains("usage: lanterna dbtest [--protocols]")) << result.err.toStdString();
}

} // namespace
