// The Database Tests page. The runs list the databases of a database lab (see
// LabDatabases.h), so those tests run only inside one: DatabaseLabTest starts
// this program there.
#include "wsinfo/CDatabaseTest.h"

#include "app/AppContext.h"
#include "app/SettingsStore.h"
#include "fixtures/DatabaseLab.h"
#include "fixtures/EventLoopWait.h"
#include "fixtures/JsonLines.h"
#include "fixtures/RecordingResultsPaneView.h"
#include "fixtures/RecordingView.h"
#include "fixtures/TestFiles.h"
#include "wsinfo/LabDatabases.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Text = CDatabaseTest::Text;
using Entry = DatabaseScan::Entry;

const QString kServicesHeader = QString::fromLatin1(Text::kServicesHeader);
const QString kProtocolsHeader = QString::fromLatin1(Text::kProtocolsHeader);

// The page is given pointers to view and pane. Both are declared before it and so outlive it.
class DatabasePage : public ::testing::Test {
protected:
    // The views and the connection are in place before onCreate(), so the recordings hold the
    // page's first texts too. Hence the initial status is the first entry of statuses().
    DatabasePage()
    {
        page.attachView(&view);
        page.attachResultsView(&pane);
        QObject::connect(&page, &PageBase::commandFinished, [this](bool ok) { finished.append(ok); });
        page.onCreate();
    }

    // Presses Analyze and waits for the run to end.
    bool analyze()
    {
        // Counted before the run starts, so that the wait ends with this run and not with an
        // earlier one. The result tells only that the run ended within 30 seconds; whether it
        // succeeded is in finished.
        const qsizetype before = finished.size();
        page.analyze();
        return waitUntil([&] { return finished.size() > before; }, 30000);
    }
    QStringList statuses() const { return view.textHistory.value(CDatabaseTest::kStatusId); }

    QTemporaryDir dir;
    SettingsStore settings{dir.filePath("settings.conf")};
    AppContext app{settings, dir.path() + "/"};
    RecordingView view;
    RecordingResultsPaneView pane;
    CDatabaseTest page{app};
    QList<bool> finished;
};

// Runs over the lab's databases.
class DatabaseLabPage : public DatabasePage {
protected:
    // A skip in SetUp() keeps the test's body from running. The tests on this fixture also carry
    // the DISABLED_ prefix, so GoogleTest leaves them out of an ordinary run unless told to
    // include disabled tests.
    void SetUp() override
    {
        if (!DatabaseLab::isInside())
            GTEST_SKIP() << "runs inside a database lab only; DatabaseLabTest starts it there";
    }
};

TEST(DatabaseTestLines, EachEntryAsTheResultsShowIt)
{
    // The entry's fields are number, name, protocol and aliases. An entry without a protocol is
    // formatted as one of the protocols database.
    struct Case {
        Entry entry;
        QString line;
    };
    // Pairs at the limits: a service name of 64 characters is printed and one of 65 gives the
    // error text, while a protocol name of 1100 is cut to 1023. Without aliases the tab before the
    // empty column stays.
    const Case cases[] = {
        {{7, "echo", "tcp", {}}, "7\techo\ttcp\r\n"},
        {{65535, "last", "udp", {}}, "65535\tlast\tudp\r\n"},
        {{8, QString(64, 'n'), "tcp", {}}, "8\t" + QString(64, 'n') + "\ttcp\r\n"},
        {{8, QString(65, 'n'), "udp", {}}, "8\tERROR return string > 64 chars\tudp\r\n"},
        // Protocols: every alias followed by a blank, also the last.
        {{17, "udp", {}, {"UDP", "DGRAM"}}, "17\tudp\tUDP DGRAM \r\n"},
        {{99, "bare", {}, {}}, "99\tbare\t\r\n"},
        {{1, QString(1100, 'p'), {}, {"P"}}, "1\t" + QString(1023, 'p') + "\tP \r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDatabaseTest::entryLine(c.entry), c.line) << c.entry.name.left(20).toStdString();
}

TEST_F(DatabasePage, EachChoiceShowsItsIntroUntilItHasRun)
{
    EXPECT_EQ(page.results().text(), CDatabaseTest::introText(CDatabaseTest::Services));
    EXPECT_EQ(page.statusText(), Text::kInitialStatus);
    page.setChoice(CDatabaseTest::Protocols);
    EXPECT_EQ(page.results().text(), CDatabaseTest::introText(CDatabaseTest::Protocols));
    EXPECT_TRUE(page.results().text().endsWith("Checks protocols 0 - 255.\r\n"));
    page.setChoice(CDatabaseTest::Services);
    EXPECT_TRUE(
        page.results().text().endsWith("This may take several minutes-->\r\n\tpress \"stop\" to cancel."));
    // The intro is shown but is not a result, so nothing is kept for a choice that has not run.
    EXPECT_TRUE(page.resultOf(CDatabaseTest::Services).isEmpty());
}

TEST_F(DatabasePage, ARunShowsThePortsDoneOfAllAtMostTenTimesASecond)
{
    // The services run over this machine's database: many slices, a fraction of a second.
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(analyze());
    const qint64 elapsed = took.elapsed();

    // At least one progress report and the empty entry that takes the bar away.
    ASSERT_GE(view.progress.size(), 2);
    EXPECT_EQ(view.progress.back(), std::nullopt) << "the bar goes when the run ends";
    // With a strict comparison from 0 on, even the first report must have some ports done.
    qint64 lastDone = 0;
    // Leaves out the last entry, which is the empty one checked above.
    for (qsizetype i = 0; i + 1 < view.progress.size(); ++i) {
        const std::optional<WorkProgress>& shown = view.progress[i];
        ASSERT_TRUE(shown.has_value()) << "ended only at the end, entry " << i;
        EXPECT_EQ(shown->unit, WorkProgress::Unit::Ports);
        EXPECT_EQ(shown->total, 65535);
        EXPECT_GT(shown->done, lastDone);
        EXPECT_LE(shown->done, 65535);
        lastDone = shown->done;
    }
    // One report for each 100 ms, with three to spare for the first, the last and the empty entry:
    // a run of 450 ms may record 7.
    EXPECT_LE(view.progress.size(), elapsed / 100 + 3) << "in " << elapsed << " ms";
    EXPECT_EQ(statuses().back(), "Ready.") << "the status texts stay as they were";

    // The protocols run counts numbers 0-255.
    view.progress.clear();
    page.setChoice(CDatabaseTest::Protocols);
    ASSERT_TRUE(analyze());
    ASSERT_FALSE(view.progress.isEmpty());
    EXPECT_EQ(view.progress.front()->unit, WorkProgress::Unit::Protocols);
    // Both ends count: 0 to 255 are 256 numbers.
    EXPECT_EQ(view.progress.front()->total, 256);
    EXPECT_EQ(view.progress.back(), std::nullopt);
}

TEST_F(DatabaseLabPage, DISABLED_ServicesRunListsEachPortTcpThenUdp)
{
    ASSERT_TRUE(analyze());
    const QString expected = kServicesHeader + LabDatabases::serviceLines();
    EXPECT_EQ(page.results().text(), expected);
    EXPECT_EQ(page.resultOf(CDatabaseTest::Services), expected);
    // The page keeps "\r\n" in its results, while the pane is given the same text with "\n".
    EXPECT_EQ(pane.paneText, QString(expected).replace("\r\n", "\n"));
    EXPECT_FALSE(page.isBusy());
    EXPECT_EQ(finished, QList<bool>{true});

    // Progress: rising multiples of 25 up to the last one of the range, then "Ready.".
    const QStringList shown = statuses();
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown.first(), Text::kInitialStatus);
    EXPECT_EQ(shown.last(), Text::kReady);
    // 65525 is 2621 x 25; the next multiple, 65550, lies beyond the last port, 65535.
    EXPECT_EQ(shown.at(shown.size() - 2), "Port: 65525");
    int previous = 0;
    static const QRegularExpression portStatus("^Port: (\\d+)$");
    // Drops the initial status at the front and "Ready." at the end, leaving only the port
    // statuses.
    for (const QString& status : shown.mid(1, shown.size() - 2)) {
        const QRegularExpressionMatch match = portStatus.match(status);
        ASSERT_TRUE(match.hasMatch()) << status.toStdString();
        const int port = match.captured(1).toInt();
        EXPECT_EQ(port % 25, 0);
        EXPECT_GT(port, previous);
        previous = port;
    }
}

TEST_F(DatabaseLabPage, DISABLED_ProtocolsRunListsEachNumberWithItsAliases)
{
    page.setChoice(CDatabaseTest::Protocols);
    ASSERT_TRUE(analyze());
    EXPECT_EQ(page.results().text(), kProtocolsHeader + LabDatabases::protocolLines());
    // mid(1) drops the initial status. The whole run shows a single number, the highest multiple
    // of 25 that is not above 255.
    EXPECT_EQ(statuses().mid(1), QStringList({"Proto: 250", "Ready."}));
}

TEST_F(DatabaseLabPage, DISABLED_StopAtPort1000KeepsTheLinesSoFar)
{
    // A complete run first, to have the text that the stopped one must be the beginning of.
    ASSERT_TRUE(analyze());
    const QString complete = page.results().text();

    // Stops the run from inside the page's own signal, so stop() has to work while the page is
    // still handling that status change.
    QObject::connect(&page, &PageBase::statusTextChanged, [this](const QString& status) {
        if (status == "Port: 1000")
            page.stop();
    });
    ASSERT_TRUE(analyze());
    const QString stopped = page.results().text();
    EXPECT_TRUE(complete.startsWith(stopped));
    // The line for port 1000 is there although the stop came with the status for 1000: the lines
    // up to a status are written before it is shown.
    EXPECT_TRUE(stopped.endsWith("1000\tportal\ttcp\r\n")) << stopped.toStdString();
    EXPECT_EQ(page.resultOf(CDatabaseTest::Services), stopped);
    EXPECT_EQ(page.statusText(), Text::kReady);
    EXPECT_FALSE(page.isBusy());

    // Nothing of the stopped run comes later.
    QTest::qWait(200);
    EXPECT_EQ(page.results().text(), stopped);
    EXPECT_EQ(page.statusText(), Text::kReady);
}

TEST_F(DatabaseLabPage, DISABLED_EachChoiceKeepsItsLastOutput)
{
    ASSERT_TRUE(analyze());
    const QString services = page.results().text();
    page.setChoice(CDatabaseTest::Protocols);
    // A choice that has not run shows its intro even when the other one has results.
    EXPECT_EQ(page.results().text(), CDatabaseTest::introText(CDatabaseTest::Protocols));
    ASSERT_TRUE(analyze());
    const QString protocols = page.results().text();

    page.setChoice(CDatabaseTest::Services);
    // Switching back brings out the stored output, in the page and in the pane, with no new run.
    EXPECT_EQ(page.results().text(), services);
    EXPECT_EQ(pane.paneText, QString(services).replace("\r\n", "\n"));
    page.setChoice(CDatabaseTest::Protocols);
    EXPECT_EQ(page.results().text(), protocols);
}

TEST_F(DatabaseLabPage, DISABLED_RunKeepsItsLinesForItsOwnChoiceWhenTheUserSwitches)
{
    page.setChoice(CDatabaseTest::Protocols);
    ASSERT_TRUE(analyze());
    const QString protocols = page.results().text();

    page.setChoice(CDatabaseTest::Services);
    // Called directly and not through the helper, which would wait for the end; the choice has to
    // change while this run is going.
    page.analyze();
    ASSERT_TRUE(page.isBusy());
    page.setChoice(CDatabaseTest::Protocols);
    // Analyze for the other choice waits for the run, like every command.
    page.analyze();
    // Waits for the page to be idle, as the run to wait for is the one started for the services.
    ASSERT_TRUE(waitUntil([&] { return !page.isBusy(); }, 30000));
    // The services run ended while the protocols were chosen. Their earlier output is still shown
    // and still stored, so the run's lines went neither to the pane nor to the wrong choice.
    EXPECT_EQ(page.results().text(), protocols);
    EXPECT_EQ(pane.paneText, QString(protocols).replace("\r\n", "\n"));
    EXPECT_EQ(page.resultOf(CDatabaseTest::Protocols), protocols);

    page.setChoice(CDatabaseTest::Services);
    EXPECT_EQ(page.results().text(), kServicesHeader + LabDatabases::serviceLines());
}

TEST_F(DatabaseLabPage, DISABLED_ResultsCommandsWaitForTheRun)
{
    // The name the recording view gives back when the page asks where to save.
    view.saveFileName = dir.filePath("saved.txt");
    page.analyze();
    ASSERT_TRUE(page.isBusy());
    // Everything asked for during a run is dropped and not kept for later: finished holds one
    // entry at the end, and the only save caption comes from the command given after the run.
    page.analyze();
    page.onSheetCommand(SheetCommand::Copy);
    page.onSheetCommand(SheetCommand::SaveToFile);
    page.onSheetCommand(SheetCommand::Find);
    EXPECT_TRUE(view.clipboardHistory.isEmpty());
    EXPECT_TRUE(view.saveCaptions.isEmpty());
    EXPECT_FALSE(pane.calls.contains("find"));
    ASSERT_TRUE(waitUntil([&] { return !page.isBusy(); }, 30000));
    EXPECT_EQ(page.results().text(), kServicesHeader + LabDatabases::serviceLines());
    EXPECT_EQ(finished, QList<bool>{true});

    page.onSheetCommand(SheetCommand::SaveToFile);
    EXPECT_EQ(view.saveCaptions, QStringList{Text::kSaveCaption});
    // The file gets "\n" line ends and UTF-8, unlike the "\r\n" text kept by the page.
    EXPECT_EQ(readAll(view.saveFileName),
              QString(kServicesHeader + LabDatabases::serviceLines()).replace("\r\n", "\n").toUtf8());
}

TEST_F(DatabaseLabPage, DISABLED_EachEntryIsARecordOfWhatItsLineShows)
{
    // What differs between the two databases: the record's type, the key its number is stored
    // under and the database name in the summary.
    struct Case {
        CDatabaseTest::Choice choice;
        const char* type;
        const char* numberKey;
        const char* database;
    };
    for (const Case& c : {Case{CDatabaseTest::Services, "service", "port", "services"},
                          Case{CDatabaseTest::Protocols, "protocol", "number", "protocols"}}) {
        SCOPED_TRACE(c.type);
        RecordingResultSink sink;
        page.attachResultSink(&sink);
        page.setChoice(c.choice);
        ASSERT_TRUE(analyze());
        // The lines after the header, each split into its columns.
        const QStringList lines = page.results().text().split("\r\n", Qt::SkipEmptyParts).mid(2);
        // The header takes two non-empty lines, which mid(2) has dropped; each line left must have
        // its record.
        ASSERT_EQ(sink.results.size(), size_t(lines.size()));
        for (size_t i = 0; i < sink.results.size(); ++i) {
            const QJsonObject& record = sink.results[i];
            const QStringList columns = lines[qsizetype(i)].split('\t');
            SCOPED_TRACE(lines[qsizetype(i)].toStdString());
            EXPECT_EQ(record["type"].toString(), c.type);
            EXPECT_EQ(QString::number(record[c.numberKey].toInt()), columns[0]);
            const QString name = record["name"].toString();
            // The record holds the full name even where the line shows the error text in its
            // place.
            EXPECT_EQ(name.size() > CDatabaseTest::kMaxServiceName ? Text::kLongName : name, columns[1]);
            QStringList aliases;
            for (const QJsonValue& alias : record["aliases"].toArray())
                aliases << alias.toString();
            if (c.choice == CDatabaseTest::Services)
                EXPECT_EQ(record["protocol"].toString(), columns[2]);
            else
                EXPECT_EQ(aliases, columns[2].split(' ', Qt::SkipEmptyParts));
        }
        // The number of entries in the summary is that of the records sent to the sink.
        EXPECT_EQ(page.resultSummary(),
                  QJsonObject({{"database", c.database}, {"entries", int(sink.results.size())}}));
        if (c.choice == CDatabaseTest::Services) {
            // The text shows no aliases of a service; the record has them.
            EXPECT_EQ(sink.results[4]["name"].toString(), "smtp");
            EXPECT_EQ(sink.results[4]["aliases"].toArray(), QJsonArray({"mail"}));
            // The third service has the overlong name, which its line does not show but its record
            // does.
            EXPECT_EQ(sink.results[2]["name"].toString(), LabDatabases::kLongName);
        }
    }
}

TEST(DatabaseLabScan, DISABLED_StoppedScanReportsNothingOnceAnotherStarts)
{
    if (!DatabaseLab::isInside())
        GTEST_SKIP() << "runs inside a database lab only";
    DatabaseScan scan;
    QList<Entry> reported;
    bool done = false;
    QObject::connect(&scan, &DatabaseScan::sliceDone,
                     [&](const QList<Entry>& entries, int, int) { reported += entries; });
    QObject::connect(&scan, &DatabaseScan::finished, [&] { done = true; });
    // Stopped and started again without a return to the event loop, so lookups of the services may
    // still be under way when the protocols scan begins. None of their entries may turn up in
    // reported.
    scan.start(DatabaseScan::Database::Services, 1, 65535);
    scan.stop();
    scan.start(DatabaseScan::Database::Protocols, 0, 255);
    ASSERT_TRUE(waitUntil([&] { return done; }, 30000));
    // Compared as a whole, so one stray service entry, a missing protocol or a different order
    // fails the test.
    const QList<Entry> protocols{{0, "ip", {}, {"IP"}},
                                 {17, "udp", {}, {"UDP", "DGRAM"}},
                                 {99, "bare", {}, {}},
                                 {255, "top", {}, {"TOP"}}};
    EXPECT_EQ(reported, protocols);
    // Slices still being looked up when the scan goes are dropped with it.
    scan.start(DatabaseScan::Database::Services, 1, 65535);
}

} // namespace
