// The Ping tab on recording views: its texts, settings, buttons and views, and
// whole sets against this host's loopback on the raw socket.

#include "PingPageHarness.h"
#include "WithoutRawSockets.h"
#include "fixtures/CommandLineStart.h"
#include "fixtures/FileSizeLimit.h"
#include "fixtures/NetnsLab.h"
#include "fixtures/TestFiles.h"
#include "icmp/MillisecondClock.h"
#include "icmp/PingSetCsv.h"
#include "icmp/RawEchoSocket.h"
#include "support/SocketsError.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A raw socket reads every echo reply of its network namespace, so sets
// against loopback run in a namespace of their own where one can be made:
// tests running side by side would otherwise show each other's replies as
// "Not our packet.".
class CPingLoopbackTest : public ::testing::Test {
protected:
    // The namespace is entered before the trial socket opens, because a socket belongs to the
    // network namespace its thread is in at that moment. Where no namespace can be made, the tests
    // still run against the host's own loopback; they are skipped only when a raw socket cannot be
    // opened.
    void SetUp() override
    {
        if (NetnsLab::unavailableReason().isEmpty()) {
            ASSERT_TRUE(lab.add("solo")) << lab.error().toStdString();
            inside = lab.enter("solo");
            ASSERT_TRUE(inside->ok());
        }
        RawEchoSocket socket(MillisecondClock::program());
        if (socket.open() != 0)
            GTEST_SKIP() << "raw ICMP sockets need CAP_NET_RAW";
    }

    // Members are destroyed in reverse order: the harness goes first, then the stay in the
    // namespace, and the lab that made it last.
    NetnsLab lab;
    // Stays null where no namespace can be made, so it may be dereferenced only after the check in
    // SetUp().
    std::unique_ptr<NetnsLab::Inside> inside;
    PingPageHarness tab;
};

TEST_F(CPingLoopbackTest, LocalhostWithDefaultSettingsOnTheRawSocket)
{
    tab.create(1);
    // The blanks around the name must be gone from the header, from the saved "lastQuery" and from
    // the host history, all compared below.
    ASSERT_TRUE(tab.run("  localhost "));

    const QStringList lines = tab.lines();
    // One header, five replies, the statistics title, the counts, the round trip and the help line
    // make ten. The blank lines that separate these parts in the results text are not counted.
    ASSERT_EQ(lines.size(), 10) << tab.results().toStdString();
    EXPECT_EQ(lines[0], "Pinging localhost [127.0.0.1] with 48 data bytes");
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(lines[i].startsWith("Reply type 0 from 127.0.0.1: 48 bytes in "))
            << lines[i].toStdString();
        // 64 is the usual initial TTL on Linux, and no router stands on the way through loopback
        // to lower it.
        EXPECT_TRUE(lines[i].endsWith(" msec. TTL: 64")) << lines[i].toStdString();
    }
    EXPECT_EQ(lines[6], "PING Statistics for localhost");
    EXPECT_EQ(lines[7], "5 packets transmitted, 5 packets received, 0% packet loss");
    EXPECT_TRUE(lines[8].startsWith("round-trip (ms) min/avg/max = "));
    EXPECT_EQ(lines[9], "For help on packet types, see Help Tab.");

    ASSERT_EQ(tab.page->table().rowCount(), 5);
    // Rows count from 0, so this is the fifth and last reply of the default five.
    const QStringList row = tab.page->table().row(4);
    EXPECT_EQ(row[0], "127.0.0.1");
    EXPECT_EQ(row[1], "48");
    EXPECT_EQ(row[3], "64");
    EXPECT_EQ(row[4], "0");
    EXPECT_EQ(row[5], "");

    EXPECT_TRUE(
        tab.page->summaryText().startsWith("Pinging localhost [127.0.0.1] with 48 data bytes\r\n"
                                           "Statistics for localhost\r\n"
                                           "5 packets transmitted, 5 packets received, 0% packet loss"));
    EXPECT_EQ(tab.view.texts[CPing::kSummaryId], tab.page->summaryText());
    EXPECT_EQ(tab.pane.paneText, ResultsPane::paneText(tab.results(), false));
    // The history holds each status text in turn, so a step left out or shown twice fails too.
    // "Getting host by name." appears because "localhost" has to be looked up.
    EXPECT_EQ(tab.view.textHistory[CPing::kStatusId],
              QStringList({"Ready.", "Getting host by name.", "Pinging...", "Ready."}));
    EXPECT_EQ(tab.finished, QList<bool>{true});
    EXPECT_EQ(tab.settings.readText("PingSetup", "lastQuery", ""), "localhost");
    EXPECT_EQ(tab.page->hostHistory().entries(), QStringList{"localhost"});
}

TEST_F(CPingLoopbackTest, DottedAddressWithoutResolvingShowsNoNameAfterANamedSet)
{
    tab.setSetting("ResolveIPtoName", 0);
    tab.setSetting("Frequency", 1);
    tab.setSetting("NumberOfPackets", 1);
    // A setting of 4 comes out as 12 data bytes in the header and the reply line, 8 more than the
    // setting.
    tab.setSetting("PacketLength", 4);
    tab.create(2);
    // The named set runs first so that a name left over from it would show up in the second
    // header, where "?" is expected.
    ASSERT_TRUE(tab.run("localhost"));
    ASSERT_TRUE(tab.run("127.0.0.1"));
    // value() gives an empty string for a line that does not exist, so a result that is too short
    // fails the comparison instead of reading past the list's end.
    EXPECT_EQ(tab.lines().value(0), "Pinging ? [127.0.0.1] with 12 data bytes");
    // The 39 characters end just before the round-trip time, which differs from run to run.
    EXPECT_EQ(tab.lines().value(1).left(39), "Reply type 0 from 127.0.0.1: 12 bytes i");
    // No lookup for the address: the status goes straight to pinging.
    EXPECT_EQ(tab.view.textHistory[CPing::kStatusId].mid(4), QStringList({"Pinging...", "Ready."}));
}

TEST_F(CPingLoopbackTest, ATtlTheSocketRefusesWarnsAndTheSetGoesOn)
{
    // Stored and entered values are held to 1 to 255, so only this test's
    // dialog can hand the page the time-to-live of 0 that the system refuses.
    tab.setSetting("Frequency", 1);
    tab.setSetting("NumberOfPackets", 2);
    tab.setSetting("ResolveIPtoName", 0);
    tab.create(1);
    tab.page->onSetup();
    // onSetup() only opens the dialog; the test plays the user by calling answerDialog. Without an
    // open dialog there is nothing to answer, so the test stops.
    ASSERT_TRUE(tab.pingView.answerDialog);
    // Starting from a copy of the current setup keeps the two packets and the cleared name lookup,
    // so that the time-to-live alone changes.
    PingSetup refused = tab.page->setup();
    refused.ttl = 0;
    tab.pingView.answerDialog(refused);
    ASSERT_TRUE(tab.run("127.0.0.1"));
    const QString header = "Pinging ? [127.0.0.1] with 48 data bytes\r\n";
    const QString warning =
        socketsErrorText(WSAEINVAL) + "setsockopt() error setting TTL\r\nThe data may not be valid.\r\n";
    // In the results a blank line parts the warning from the first reply; in the summary the
    // statistics follow the warning directly.
    EXPECT_TRUE(tab.results().startsWith(header + warning + "\r\nReply type 0 from 127.0.0.1: 48 bytes in "))
        << tab.results().toStdString();
    EXPECT_TRUE(tab.results().contains("2 packets transmitted, 2 packets received, 0% packet loss"));
    EXPECT_TRUE(tab.page->summaryText().startsWith(header + warning + "Statistics for 127.0.0.1"));
}

// AutoPing with its log folder full (a file-size limit fails the writes as a
// full disk does): every set is still shown, each log's failure is told once
// for the whole run of failures and its end once, and no log is ever left
// with part of an entry.
TEST_F(CPingLoopbackTest, AutoPingOnAFullDiskShowsEverySetAndTellsEachLogsFailureOnce)
{
    tab.setSetting("NumberOfPackets", 2);
    tab.setSetting("Frequency", 10);
    tab.setSetting("AutoPingFrequency", 1);
    tab.setSetting("AutoPingLogAllData", 1);
    // A fixed time lets the date line of the log entry be compared exactly, along with the date
    // that starts the CSV row.
    tab.now = [] { return QDateTime(QDate(2023, 3, 5), QTime(14, 7, 9)); };
    tab.create(1);
    QStringList notices;
    QObject::connect(&tab.app.writeReporter, &WriteReporter::noticed,
                     [&](const WriteReporter::Notice& notice) { notices << notice.text; });
    // Counted apart from tab.finished, so that a failed log write can neither swallow the end of a
    // set nor report it twice unnoticed.
    int sets = 0;
    QObject::connect(tab.page.get(), &CPing::setFinished, [&] { ++sets; });
    // Just under the limit: the next entry of either log does not fit.
    constexpr int kLimit = 4096;
    // 4096 - 10 = 4086 bytes leave room for ten more. A plain append would therefore get ten bytes
    // in before it fails, which is just the partial entry that must not stay behind.
    const QByteArray earlierLog(kLimit - 10, 'L');
    // Padded to the same 4086 bytes, header included. The padding has no line end, so the row
    // logged later starts right after the last 'C', where mid() cuts below.
    const QByteArray earlierCsv =
        PingSetCsv::header() + QByteArray(kLimit - 10 - PingSetCsv::header().size(), 'C');
    const QString logPath = tab.page->autoPingLog().filePath();
    const QString csvPath = tab.page->csvLog().filePath();
    // The files are filled after create(), which loads earlier sets for the graph from the CSV
    // log. The bars counted below are thus those of this run alone.
    ASSERT_TRUE(writeAll(logPath, earlierLog));
    ASSERT_TRUE(writeAll(csvPath, earlierCsv));

    // The optional lets reset() lift the limit in the middle of the test; if an ASSERT returns
    // early, its destructor does the same.
    std::optional<FileSizeLimit> full(std::in_place, kLimit);
    tab.view.texts[CPing::kHostId] = "127.0.0.1";
    tab.page->onAutoPingToggled(true);
    // It takes two failing sets to tell one notice for a run of failures from one notice for each
    // failure.
    ASSERT_TRUE(waitUntil([&] { return tab.finished.size() == 2; }, 8000));
    EXPECT_EQ(sets, 2);
    EXPECT_TRUE(tab.results().contains("2 packets transmitted, 2 packets received, 0% packet loss"))
        << tab.results().toStdString();
    // The graph gets its bars from the finished sets themselves: neither of these two reached the
    // CSV log.
    EXPECT_EQ(tab.page->graph().bars().size(), 2u);
    // Two sets and two logs make four failed entries but only two notices. "File too large" is the
    // system's text for a write beyond the file-size limit.
    EXPECT_EQ(notices, QStringList({"Cannot write autoping.log: File too large",
                                    "Cannot write autoping.csv: File too large"}));
    EXPECT_EQ(readAll(logPath), earlierLog);
    EXPECT_EQ(readAll(csvPath), earlierCsv);

    // Room again: the next set is logged whole, and both logs say they work.
    full.reset();
    ASSERT_TRUE(waitUntil([&] { return tab.finished.size() == 3; }, 8000));
    // AutoPing goes off before the files are read, so that no fourth set can add an entry or
    // replace the results they are compared with.
    tab.page->onAutoPingToggled(false);
    // The first two notices are the failures checked above; from the third on come the recoveries.
    EXPECT_EQ(notices.mid(2),
              QStringList({"autoping.log is written again.", "autoping.csv is written again."}));
    // A log entry is the set's results text without this closing line, so its length is cut from
    // the end before comparing.
    const QString helpLine = "\r\n\r\nFor help on packet types, see Help Tab.";
    EXPECT_EQ(QString::fromLatin1(readAll(logPath)), QString::fromLatin1(earlierLog) +
                                                         "\r\n\r\n\t\t***\r\nSun, 05 Mar 2023 14:07:09\r\n" +
                                                         tab.results().chopped(helpLine.size()));
    const QList<QByteArray> csvRows = readAll(csvPath).mid(earlierCsv.size()).split('\n');
    ASSERT_EQ(csvRows.size(), 2); // one row and the empty piece after its line end
    EXPECT_TRUE(csvRows[0].startsWith("2023-03-05T")) << csvRows[0].constData();
}

TEST(CPingTest, WithNeitherEchoPathTheSetEndsAtOnceWithTheFailureLines)
{
    // A new namespace admits no group to ICMP datagram sockets, and the
    // thread gives up its raw-socket capability.
    const QString reason = NetnsLab::unavailableReason();
    // Unlike the fixture above, this test cannot fall back on the host's own namespace, where the
    // group range may well admit the process to the echo service.
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    NetnsLab lab;
    ASSERT_TRUE(lab.add("solo")) << lab.error().toStdString();
    const auto inside = lab.enter("solo");
    ASSERT_TRUE(inside->ok());
    // Declared before the harness, so it outlives the page: whatever raw socket the page tries to
    // open, it does so without the capability.
    const WithoutRawSockets withoutRaw;
    ASSERT_TRUE(withoutRaw.ok());

    PingPageHarness tab;
    tab.setSetting("ResolveIPtoName", 0);
    // With 0 the echo service is tried first and the raw socket after it, which is why the
    // ICMP.DLL lines come before those on raw sockets.
    tab.create(0);
    ASSERT_TRUE(tab.run("127.0.0.1", 3000));
    EXPECT_EQ(tab.finished, QList<bool>{false});
    // Six line ends fall within this text, two of them making the blank line. The count of 6 below
    // therefore allows no further line after the cause.
    const QString fiveLines = "Error Cannot PING: ICMP.DLL load failure."
                              "\r\nNormally, an error here is due to the use of a non-Microsoft Winsock."
                              "\r\nICMP.DLL is not supported by non-Microsoft Winsocks."
                              "\r\n\r\nError Cannot PING: Raw sockets not available/usable."
                              "\r\nRaw sockets with the ability to set socket options are required for PING."
                              "\r\nCause: raw ICMP sockets need the CAP_NET_RAW capability";
    EXPECT_TRUE(tab.results().startsWith(fiveLines)) << tab.results().toStdString();
    EXPECT_EQ(tab.results().count("\r\n"), 6); // the cause and fix are one line, the last
    EXPECT_EQ(tab.page->summaryText(), tab.results());
    EXPECT_FALSE(tab.page->isBusy());
    EXPECT_EQ(tab.page->phase(), CPing::Phase::Idle);
    EXPECT_EQ(tab.view.texts[CPing::kStatusId], "Ready.");
    EXPECT_EQ(tab.page->table().rowCount(), 0);

    // The tab is idle again: the next command runs.
    tab.view.texts[CPing::kHostId] = "";
    tab.page->onPing();
    // Being equal, not just contained, shows that a new command replaces the old failure text
    // instead of adding to it.
    EXPECT_EQ(tab.results(), "Error: No hostname or IP entered.");
}

TEST(CPingTest, EchoServiceGoneInTheMiddleOfASetLeavesTheRestUnanswered)
{
    const QString reason = NetnsLab::unavailableReason();
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    NetnsLab lab;
    // Admitting the group to ICMP datagram sockets puts the set on the echo service, so this test
    // needs no trial of a raw socket.
    ASSERT_TRUE(lab.add("solo") && lab.enablePingSockets("solo")) << lab.error().toStdString();
    const auto inside = lab.enter("solo");
    ASSERT_TRUE(inside->ok());

    PingPageHarness tab;
    tab.setSetting("ResolveIPtoName", 0);
    // The pause between requests gives the test time to shut the service after the first request
    // and before the second.
    tab.setSetting("Frequency", 300);
    tab.setSetting("NumberOfPackets", 3);
    tab.create(0);
    tab.view.texts[CPing::kHostId] = "127.0.0.1";
    tab.page->onPing();
    ASSERT_TRUE(waitUntil([&] { return tab.page->statistics().sent == 1; }, 3000));
    // A range whose low end lies above its high end holds no group, so the kernel refuses new ICMP
    // datagram sockets from now on.
    ASSERT_TRUE(lab.sysctl("solo", "net.ipv4.ping_group_range", "1 0")) << lab.error().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !tab.finished.isEmpty(); }, 5000)) << tab.results().toStdString();

    const QStringList lines = tab.lines();
    // The header, three packet lines and at least one line of statistics; the indexes used below
    // stay within these.
    ASSERT_GE(lines.size(), 5) << tab.results().toStdString();
    EXPECT_TRUE(lines[1].startsWith("Reply type 0 from 127.0.0.1: 48 bytes in ")) << lines[1].toStdString();
    EXPECT_EQ(lines.mid(2, 2), QStringList(2, "Timeout: No data received from target host."));
    // Two of three lost is 66.67 percent; the page cuts the fraction off and does not round up to
    // 67.
    EXPECT_TRUE(tab.results().contains("3 packets transmitted, 1 packets received, 66% packet loss"));
    EXPECT_EQ(tab.page->table().rowCount(), 3);
    // Lost replies do not make a set a failure: it ran to its end. A set that cannot run at all
    // finishes with false.
    EXPECT_EQ(tab.finished, QList<bool>{true});
}

TEST(CPingTest, EmptyHostBeepsAndSaysSo)
{
    PingPageHarness tab;
    tab.create();
    // Blanks are trimmed before the check, so an entry of nothing else counts as empty.
    tab.view.texts[CPing::kHostId] = "   ";
    tab.page->onPing();
    EXPECT_EQ(tab.view.beeps, 1);
    EXPECT_EQ(tab.results(), "Error: No hostname or IP entered.");
    EXPECT_EQ(tab.page->summaryText(), "Error: No hostname or IP entered.");
    EXPECT_EQ(tab.finished, QList<bool>{false});
    EXPECT_FALSE(tab.page->isBusy());
    // The fallback "unset" is no value the page would store, so getting it back proves that
    // nothing was saved.
    EXPECT_EQ(tab.settings.readText("PingSetup", "lastQuery", "unset"), "unset");
}

TEST(CPingTest, AnEntryTheFieldCannotTakeIsRefusedBeforeAnythingElse)
{
    PingPageHarness tab;
    tab.create();
    // Text to be found untouched afterwards: a refused entry leaves the results alone, while an
    // empty one replaces them with its error.
    tab.page->results().setText("earlier results");
    // 256 characters is one more than the field takes. The second entry is short enough, and its
    // line break alone gets it refused.
    const struct {
        QString entry;
        QString message;
    } cases[] = {
        {QString(256, 'a'), "Please enter no more than 255 characters."},
        {"127.0.0.1\n10.6.6.6", "Please enter no control characters or line breaks."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.left(40).toStdString());
        // The boxes pile up in the view, so each case starts from none; tab.finished is left to
        // gather one end per case.
        tab.view.messageBoxes.clear();
        tab.view.texts[CPing::kHostId] = c.entry;
        tab.page->onPing();
        EXPECT_EQ(tab.view.messageBoxes,
                  (QList<RecordingView::MessageBox>{{c.message, "Ping", PageView::Icon::Exclamation}}));
        EXPECT_EQ(tab.view.focusHistory.last(), CPing::kHostId);
        EXPECT_EQ(tab.results(), "earlier results");
        EXPECT_FALSE(tab.page->isBusy());
    }
    // A refusal still reports the end of the command, so nothing that waits for it is left
    // hanging.
    EXPECT_EQ(tab.finished, (QList<bool>{false, false}));
    EXPECT_TRUE(tab.page->hostHistory().entries().isEmpty());
    EXPECT_FALSE(QFile::exists(tab.app.dataFilePath("ping.dat")));
    EXPECT_EQ(tab.settings.readText("PingSetup", "lastQuery", "unset"), "unset");
}

TEST(CPingTest, ViewButtonsAndAutoPingSetTheSharedButtons)
{
    PingPageHarness tab;
    tab.create();
    EXPECT_EQ(tab.pingView.view, CPing::ViewType::List);
    EXPECT_TRUE(tab.pingView.checked[CPing::kListViewId]);
    EXPECT_TRUE(tab.pingView.checked[CPing::kResolveId]);

    // Find and Copy need the classic view with AutoPing off; the other shared buttons need only
    // AutoPing off, whatever the view.
    struct Case {
        CPing::ViewType view;
        bool autoPing;
        bool findAndCopy;
        bool others;
    };
    // One page goes through all the cases, so AutoPing is switched both on and off on the way. The
    // last case leaves it on, which the check of Stop after the loop relies on.
    const Case cases[] = {
        {CPing::ViewType::List, false, false, true},    {CPing::ViewType::Classic, false, true, true},
        {CPing::ViewType::Classic, true, false, false}, {CPing::ViewType::List, true, false, false},
        {CPing::ViewType::Graph, false, false, true},   {CPing::ViewType::Graph, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.view) * 10 + c.autoPing);
        tab.page->onViewType(c.view);
        tab.page->onAutoPingToggled(c.autoPing);
        tab.page->onActivate();
        EXPECT_EQ(tab.pingView.view, c.view);
        EXPECT_EQ(tab.pingView.checked[CPing::kGraphViewId], c.view == CPing::ViewType::Graph);
        EXPECT_EQ(tab.settings.readInt("PingSetup", "ViewType", -1), int(c.view));
        EXPECT_EQ(tab.sheet.enabled[SheetView::Find], c.findAndCopy);
        EXPECT_EQ(tab.sheet.enabled[SheetView::Copy], c.findAndCopy);
        for (SheetView::Button b : {SheetView::Print, SheetView::SaveToFile, SheetView::AutoPaste})
            EXPECT_EQ(tab.sheet.enabled[b], c.others);
        EXPECT_EQ(tab.view.isEnabled(CPing::kPingId), !c.autoPing);
        EXPECT_EQ(tab.view.isEnabled(CPing::kSetupId), !c.autoPing);
        EXPECT_FALSE(tab.sheet.okVisible);
    }

    // Stop ends AutoPing and clears its box.
    tab.page->onStop();
    EXPECT_FALSE(tab.page->autoPingChecked());
    EXPECT_FALSE(tab.pingView.checked[CPing::kAutoPingId]);
    EXPECT_TRUE(tab.view.isEnabled(CPing::kPingId));
    // The first entry is the "Ready." from the page's creation. Nothing in the loop above touched
    // the status, so the two texts of Stop follow it directly.
    EXPECT_EQ(tab.view.textHistory[CPing::kStatusId].mid(1),
              QStringList({"Attempting cancellation...", "Ready."}));
}

TEST(CPingTest, SetupDialogWritesItsValuesOnOkOnly)
{
    PingPageHarness tab;
    tab.create();
    tab.page->onSetup();
    ASSERT_TRUE(tab.pingView.dialogValues.has_value());
    EXPECT_EQ(*tab.pingView.dialogValues, PingSetup());
    tab.pingView.answerDialog(std::nullopt);
    // An answer of nullopt stands for Cancel. The fallback of -1 shows that no value was written,
    // not even the unchanged one.
    EXPECT_EQ(tab.settings.readInt("PingSetup", "Frequency", -1), -1);

    PingSetup changed;
    changed.frequency = 77;
    changed.autoPingLogAllData = true;
    changed.autoPingNotify = false;
    tab.page->onSetup();
    tab.pingView.answerDialog(changed);
    EXPECT_EQ(tab.page->setup(), changed);
    EXPECT_EQ(tab.settings.readInt("PingSetup", "Frequency", -1), 77);
    EXPECT_EQ(tab.settings.readInt("PingSetup", "AutoPingLogAllData", -1), 1);
    // This value was not changed in the dialog, yet it is stored: OK writes unchanged values too,
    // not just the differences.
    EXPECT_EQ(tab.settings.readInt("PingSetup", "DontFragmentPackets", -1), 0);
    EXPECT_EQ(tab.settings.readInt("PingSetup", "AutoPingNotify", -1), 0);
}

TEST(CPingTest, TheGraphStartsWithTodaysSetsFromTheCsvLog)
{
    PingPageHarness tab;
    const QDateTime noon(QDate(2023, 3, 5), QTime(12, 0));
    tab.now = [noon] { return noon; };
    QByteArray csv = PingSetCsv::header();
    // The three times try both sides of midnight: 23:59:30 of the day before must be left out,
    // while 00:00:00 already belongs to today.
    for (const QTime time : {QTime(23, 59, 30), QTime(0, 0, 0), QTime(9, 30, 0)}) {
        PingSetResult set;
        set.time = QDateTime(time.hour() == 23 ? noon.date().addDays(-1) : noon.date(), time);
        set.host = "gateway";
        set.sent = 5;
        set.received = 5;
        set.roundTrips = PingSetResult::RoundTrips{1, 2, 3};
        csv += PingSetCsv::row(set);
    }
    // The log has to be in place before create(), since the page reads it as it starts.
    ASSERT_TRUE(writeAll(tab.app.dataFilePath("autoping.csv"), csv));
    tab.create();
    const std::deque<PingGraphModel::Bar>& bars = tab.page->graph().bars();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].time, QDateTime(noon.date(), QTime(0, 0)).toMSecsSinceEpoch());
    EXPECT_EQ(bars[1].time, QDateTime(noon.date(), QTime(9, 30)).toMSecsSinceEpoch());
}

TEST(CPingTest, ColumnWidthsAreKeptWhenTheWindowCloses)
{
    PingPageHarness tab;
    tab.setSetting("colWidth1", 61);
    tab.create();
    EXPECT_EQ(tab.page->table().columnWidth(0), 118);
    EXPECT_EQ(tab.page->table().columnWidth(1), 61);
    tab.page->table().setColumnWidth(5, 321);
    // Closing the window is what saves the widths: the one changed above as 321, and the one
    // loaded from the settings as the same 61.
    tab.page->onReset();
    EXPECT_EQ(tab.settings.readInt("PingSetup", "colWidth5", -1), 321);
    EXPECT_EQ(tab.settings.readInt("PingSetup", "colWidth1", -1), 61);
}

TEST(CPingTest, AWidthGivenForOneRunIsNotSaved)
{
    PingPageHarness tab;
    // An override is read like a stored value but must not reach the file, even though onReset()
    // saves the widths.
    tab.settings.setOverride("PingSetup", "colWidth2", "99");
    tab.create();
    EXPECT_EQ(tab.page->table().columnWidth(2), 99);
    tab.page->onReset();
    const SettingsStore stored(tab.settings.filePath()); // sees the file, not the override
    EXPECT_EQ(stored.readInt("PingSetup", "colWidth2", -1), -1);
}

TEST(CPingTest, EditAutoPingLogOpensTheLogInTheDataFolderOrSaysWhereItIs)
{
    for (const bool editorStarts : {true, false}) {
        SCOPED_TRACE(editorStarts ? "editor started" : "no editor");
        PingPageHarness tab;
        tab.create();
        tab.pingView.editorStarts = editorStarts;
        const QString log = tab.dir.path() + "/autoping.log";
        tab.page->onEditAutoPingLog();
        EXPECT_EQ(tab.pingView.editedFiles, QStringList{log});
        // Made empty for a handler that opens only files that exist.
        EXPECT_TRUE(QFileInfo(log).isFile());
        // The path is told in a message box only when no editor starts; the log file is made in
        // both cases.
        EXPECT_EQ(tab.view.messageBoxes.size(), editorStarts ? 0 : 1);
        if (!editorStarts) {
            const auto& box = tab.view.messageBoxes.front();
            EXPECT_EQ(box.text, "No text editor could be started.\nThe AutoPing log is the file " + log);
            EXPECT_EQ(box.caption, "Ping");
            EXPECT_EQ(box.icon, PageView::Icon::Information);
        }
    }
}

TEST(CPingTest, CommandLineTakesAtMostOneHost)
{
    PingPageHarness tab;
    tab.create();
    QString error;
    EXPECT_FALSE(startFromCommandLine(*tab.page, {"a", "b"}, &error));
    EXPECT_TRUE(error.startsWith("usage: lanterna ping [--autoping] [HOST]\n")) << error.toStdString();
}

} // namespace
