// The Name Server Lookup page without a name server: its lookups go to a test
// resolver that knows only localhost and dotted texts. Answers from the
// system resolver and a real name server: ResolverLabTest.
#include "lookup/LookupPageFixture.h"

#include "fixtures/CommandLineStart.h"
#include "fixtures/LoopbackResolver.h"
#include "fixtures/TestFiles.h"

#include "support/SocketsError.h"

#include <QFile>
#include <QSignalSpy>

namespace {
using Text = CGetHostName::Text;
// inet_addr gives the same value for this address as for a text it cannot read, so the page takes
// it for a name. Tests can thus go down the by-name path with a text the test resolver answers.
constexpr const char* kBroadcast = "255.255.255.255";
} // namespace

class CGetHostNameTest : public LookupPageFixture {
protected:
    // Set on the shared `app` before a test body runs, so it is in place for the further pages
    // that some tests build on the same `app`.
    CGetHostNameTest() { app.resolver = loopbackResolver(); }
};

TEST_F(CGetHostNameTest, SimpleQueryLooksUpByNameOrByAddress)
{
    struct Case {
        const char* typed;
        const char* host;
        const char* status;
    };
    const Case cases[] = {
        {"  255.255.255.255 ", kBroadcast, Text::kGettingHostByName}, // inet_addr rejects it: a name
        {"localhost", "localhost", Text::kGettingHostByName},
        {"127.0.0.1", "127.0.0.1", Text::kGettingHostByAddress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        view.textHistory.clear();
        type(c.typed);
        page.simpleQuery();
        // These checks come before waitIdle() lets the answer in, so they see the page as
        // simpleQuery() left it: busy, with the first status showing and the trimmed host already
        // saved as the last query.
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(page.hostText(), c.host);
        EXPECT_TRUE(page.isBusy());
        EXPECT_TRUE(page.isAnimating());
        EXPECT_EQ(lastQuery(), c.host);
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(view.textHistory.value(CGetHostName::Status),
                  QStringList({c.status, Text::kParsingResults, Text::kReady}));
        EXPECT_FALSE(page.isAnimating());
        EXPECT_TRUE(page.results().text().startsWith(QString("[%1]\r\nTranslated Name: ").arg(c.host)))
            << page.results().text().toStdString();
    }
    // The broadcast address comes back from the resolver as a name of its own.
    type(kBroadcast);
    page.simpleQuery();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(page.results().text(),
              "[255.255.255.255]\r\nTranslated Name: 255.255.255.255\r\nIP Address: 255.255.255.255");
    // The pane gets the same results with bare line feeds, where the page's own text has CR LF.
    EXPECT_EQ(pane.paneText,
              "[255.255.255.255]\nTranslated Name: 255.255.255.255\nIP Address: 255.255.255.255");
}

TEST_F(CGetHostNameTest, QueryWhileOneRunsOnlyBeeps)
{
    type(kBroadcast);
    page.simpleQuery();
    // Taken after the first query has made its calls, so whatever the second one does to the view
    // shows up as a difference: one beep. The host of the running lookup must stay as well, though
    // the field now says localhost.
    const QStringList calls = view.calls;
    type("localhost");
    page.simpleQuery();
    EXPECT_EQ(view.calls, calls + QStringList{"beep"});
    EXPECT_EQ(page.hostText(), kBroadcast);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(page.results().text().startsWith("[255.255.255.255]"));
}

TEST_F(CGetHostNameTest, StopCancelsTheLookupAndItNeverReports)
{
    QSignalSpy finished(&page, &PageBase::commandFinished);
    type(kBroadcast);
    page.simpleQuery();
    // Drops the status of the start, so that the next check sees those of stop() alone.
    view.textHistory.clear();
    page.stop();
    EXPECT_EQ(view.textHistory.value(CGetHostName::Status),
              QStringList({Text::kAttemptingCancellation, Text::kReady}));
    EXPECT_EQ(view.focusHistory.last(), CGetHostName::HostCombo);
    EXPECT_FALSE(page.isBusy());
    EXPECT_FALSE(page.isAnimating());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished.first().first().toBool());

    // The resolver answers this name at once; its answer is dropped.
    waitUntil([] { return false; }, 300);
    // The wait above is on a condition that never holds, so it just lets events be handled for 300
    // ms. A late answer would show here as result text or as a second commandFinished.
    EXPECT_EQ(page.results().text(), "");
    EXPECT_EQ(finished.size(), 1);

    // Stop when nothing runs only says so.
    view.textHistory.clear();
    // With nothing to cancel there is no cancellation status and no further commandFinished; the
    // count stays at the 1 from the first stop().
    page.stop();
    EXPECT_EQ(view.textHistory.value(CGetHostName::Status), QStringList({Text::kReady}));
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(CGetHostNameTest, EmptyHostBeepsAndSaysItIsMissing)
{
    QSignalSpy finished(&page, &PageBase::commandFinished);
    type(" \t ");
    page.simpleQuery();
    EXPECT_EQ(view.beeps, 1);
    EXPECT_EQ(page.results().text(), Text::kHostMissing);
    EXPECT_FALSE(page.isBusy());
    // The refusal comes before anything is stored, so neither a last query nor a history file
    // comes into being, yet the command still reports its end, with false.
    EXPECT_EQ(lastQuery(), "<unset>");
    EXPECT_FALSE(QFile::exists(page.hostHistory().filePath()));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished.first().first().toBool());
}

TEST_F(CGetHostNameTest, EntryTheFieldCannotTakeIsRefusedUnlookedUp)
{
    // Plays the part of an earlier answer. An empty host writes its message into the results; an
    // entry refused here must leave them alone and use a message box instead.
    page.results().setText("earlier results");
    // The first entry is one character over the limit of 255. The second has a line break, which
    // would split it in two in a history file that holds one host per line.
    const struct {
        QString entry;
        QString message;
    } cases[] = {
        {QString(256, 'a'), "Please enter no more than 255 characters."},
        {"localhost\r\nexample.com", "Please enter no control characters or line breaks."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.left(40).toStdString());
        view.messageBoxes.clear();
        type(c.entry);
        page.simpleQuery();
        ASSERT_EQ(view.messageBoxes.size(), 1);
        EXPECT_EQ(view.messageBoxes.first(),
                  (RecordingView::MessageBox{c.message, "Name Server Lookup", PageView::Icon::Exclamation}));
        EXPECT_EQ(page.results().text(), "earlier results");
        EXPECT_FALSE(page.isBusy());
        EXPECT_EQ(lastQuery(), "<unset>");
        EXPECT_TRUE(page.hostHistory().entries().isEmpty());
    }
}

TEST_F(CGetHostNameTest, QueriedHostsGoToTheHistoryOnce)
{
    // Four queries leave two hosts: the repeated address adds nothing, and localhost matches
    // LocalHost in another letter case, so the first spelling stays.
    for (const char* typed : {kBroadcast, kBroadcast, "LocalHost", "localhost"}) {
        type(typed);
        page.simpleQuery();
        ASSERT_TRUE(waitIdle());
    }
    EXPECT_EQ(page.hostHistory().entries(), QStringList({"LocalHost", kBroadcast}));
    QFile file(app.dataFilePath("nslookup.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file has the oldest host first, the reverse of entries() above.
    EXPECT_EQ(file.readAll(), "255.255.255.255\r\nLocalHost\r\n");
    // The last query is stored as typed, whatever spelling the history keeps.
    EXPECT_EQ(lastQuery(), "localhost");
}

TEST_F(CGetHostNameTest, SocketsStartUpFailureIsShownAndSkipsTheLocalQuery)
{
    struct Case {
        int error;
        std::uint16_t granted;
        const char* message;
    };
    // Start-up can fail in two ways: with an error code, or with error 0 but a granted version
    // other than the 0x0101 of the first case. Both must lead to one beep and a stop box, with a
    // message of their own.
    const Case cases[] = {
        {WSASYSNOTREADY, 0x0101, "Windows Sockets DLL not found."},
        {0, 0x0002, "Windows Sockets DLL version 1.1 or newer not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        RecordingView tabView;
        RecordingResultsPaneView tabPane;
        // Declared after its views, so it is destroyed before them and the pointers it was given
        // stay valid for its whole life.
        CGetHostName tab(app);
        tab.attachView(&tabView);
        tab.attachResultsView(&tabPane);
        // Without this the test would prove little, since creation on the command line starts no
        // query anyway. The injected result in turn has to be set before onCreate(), which is
        // where the page meets it.
        inWindow();
        lanterna.sockets().setInjectedStartupResult(c.error, c.granted);
        tab.onCreate();
        EXPECT_EQ(tabView.beeps, 1);
        EXPECT_EQ(tabView.messageBoxes, QList<RecordingView::MessageBox>(
                                            {{c.message, "Name Server Lookup", PageView::Icon::Stop}}));
        EXPECT_EQ(tab.statusText(), c.message);
        EXPECT_EQ(tabView.texts.value(CGetHostName::Status), c.message);
        EXPECT_FALSE(tab.isLocalHostMode());
        EXPECT_FALSE(tab.isBusy());
        EXPECT_EQ(tab.results().text(), "");
        EXPECT_EQ(tabView.texts.value(CGetHostName::HostCombo), "localhost");
        EXPECT_EQ(app.localNameLine, "");
        tab.onReset();
    }
}

TEST_F(CGetHostNameTest, CreationOnTheCommandLineFillsTheControlsOnly)
{
    settings.writeText(CGetHostName::kSettingsSection, "lastQuery", "earlier.example");
    // There is no inWindow() before this, so creation puts the saved query into the host field but
    // looks nothing up.
    page.onCreate();
    EXPECT_EQ(status(), Text::kReady);
    EXPECT_FALSE(page.isBusy());
    EXPECT_EQ(page.results().text(), "");
    EXPECT_EQ(view.texts.value(CGetHostName::HostCombo), "earlier.example");
    EXPECT_EQ(view.focusHistory, QList<int>({CGetHostName::HostCombo}));
    for (int id : {CGetHostName::SimpleQuery, CGetHostName::AdvQuerySetup, CGetHostName::AdvQuery,
                   CGetHostName::ListDomain})
        EXPECT_TRUE(view.isEnabled(id)) << id;

    QString error;
    EXPECT_FALSE(startFromCommandLine(page, {}, &error));
    EXPECT_TRUE(error.startsWith("usage: lanterna lookup HOST")) << error.toStdString();
    EXPECT_FALSE(startFromCommandLine(page, {"a", "b"}, &error));

    QSignalSpy finished(&page, &PageBase::commandFinished);
    // A successful start just sets the lookup going; the results are read once commandFinished has
    // come, with true for success.
    ASSERT_TRUE(startFromCommandLine(page, {kBroadcast}, &error));
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_TRUE(page.resultsText().startsWith("[255.255.255.255]\r\n"));
    page.onReset();
}

TEST_F(CGetHostNameTest, BannerFollowsTheSettingTwoAndAHalfSecondsAfterCreation)
{
    settings.writeInt("Preferences", "Banner", 0);
    QSignalSpy banner(&page, &CGetHostName::bannerChanged);
    page.onCreate();
    page.onActivate();
    // The setting is already 0, yet the banner shows at first, because the page does not act on
    // the setting until the delay is over.
    EXPECT_TRUE(page.isBannerShown());
    // The two waits bracket the 2.5 seconds: the banner must still be there after 2 and be gone
    // within 2 more.
    EXPECT_FALSE(waitUntil([&] { return !page.isBannerShown(); }, 2000));
    ASSERT_TRUE(waitUntil([&] { return !page.isBannerShown(); }, 2000));
    EXPECT_FALSE(app.showBanner);
    EXPECT_FALSE(banner.last().first().toBool());

    // Read once: later changes come through the program-wide choice.
    settings.writeInt("Preferences", "Banner", 1);
    // Longer than the 2.5 second delay, so a timer that repeated would have read the 1 by now.
    waitUntil([] { return false; }, 2600);
    EXPECT_FALSE(page.isBannerShown());
    app.showBanner = true;
    page.onActivate();
    EXPECT_TRUE(page.isBannerShown());
}

TEST_F(CGetHostNameTest, ResultsCommandsWaitForTheQuery)
{
    type(kBroadcast);
    page.simpleQuery();
    // While the query runs, Copy and Save are passed over in silence and Print answers with a
    // beep; none of them reaches the clipboard or opens a box.
    page.onSheetCommand(SheetCommand::Copy);
    page.onSheetCommand(SheetCommand::SaveToFile);
    EXPECT_EQ(view.beeps, 0);
    page.onSheetCommand(SheetCommand::Print);
    EXPECT_EQ(view.beeps, 1);
    EXPECT_TRUE(view.clipboardHistory.isEmpty());
    EXPECT_TRUE(view.messageBoxes.isEmpty());
    page.stop();

    // After stop() the page is idle with empty results, so Save is now acted on and says that
    // there is nothing to save.
    page.onSheetCommand(SheetCommand::SaveToFile);
    EXPECT_EQ(view.messageBoxes, QList<RecordingView::MessageBox>({{"Nothing to save. Command cancelled.",
                                                                    "NSLOOKUP", PageView::Icon::Stop}}));
}

TEST_F(CGetHostNameTest, EnterRunsSimpleQuery)
{
    type(kBroadcast);
    page.onDefaultAction();
    EXPECT_EQ(status(), Text::kGettingHostByName);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(page.results().text().startsWith("[255.255.255.255]"));
}

TEST_F(CGetHostNameTest, ServerListsComeFromTheirFilesAndKeepEachServerOnceAcrossARestart)
{
    const QString current = app.dataFilePath("nslkdef.dat");
    const QString root = app.dataFilePath("nslkroot.dat");
    ASSERT_TRUE(writeAll(current, "192.0.2.1\r\n192.0.2.53\r\n"));
    ASSERT_TRUE(writeAll(root, "a.root-servers.net.\r\n"));

    // Each opening of the dialog reads the files; OK with a server already in
    // its list (in any letter case) leaves the file as it was.
    RecordingLookupView lookupView;
    page.attachLookupView(&lookupView);
    page.advancedQuerySetup();
    // `answer` is the callback the page leaves with the view; calling it with the edited values
    // stands for closing the dialog with OK.
    ASSERT_TRUE(lookupView.answer);
    EXPECT_EQ(lookupView.currentShown, QStringList({"192.0.2.53", "192.0.2.1"}));
    EXPECT_EQ(lookupView.rootShown, QStringList({"a.root-servers.net."}));
    ResolverSetup values = lookupView.shown;
    values.defaultServer = "192.0.2.1";
    // Differs from the entry in the file by letter case alone, so it must not be added a second
    // time.
    values.rootServer = "A.ROOT-SERVERS.NET.";
    ASSERT_EQ(values.accept(), std::nullopt);
    lookupView.answer(values);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(readAll(current), "192.0.2.1\r\n192.0.2.53\r\n");
    EXPECT_EQ(readAll(root), "a.root-servers.net.\r\n");

    // A new server goes to the end of its file and heads the list after a restart.
    page.advancedQuerySetup();
    values = lookupView.shown;
    values.defaultServer = "192.0.2.99";
    ASSERT_EQ(values.accept(), std::nullopt);
    lookupView.answer(values);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(readAll(current), "192.0.2.1\r\n192.0.2.53\r\n192.0.2.99\r\n");

    // A second page on the same `app` plays the restart: it has the files and settings to go by,
    // not the lists held by the first page.
    CGetHostName restarted{app};
    RecordingView restartedView;
    RecordingLookupView restartedLookupView;
    restarted.attachView(&restartedView);
    restarted.attachLookupView(&restartedLookupView);
    restarted.onCreate();
    restarted.advancedQuerySetup();
    ASSERT_TRUE(restartedLookupView.answer);
    EXPECT_EQ(restartedLookupView.currentShown, QStringList({"192.0.2.99", "192.0.2.53", "192.0.2.1"}));
    EXPECT_EQ(restartedLookupView.rootShown, QStringList({"a.root-servers.net."}));
    // The server chosen last comes back as the default, besides heading the list.
    EXPECT_EQ(restartedLookupView.shown.defaultServer, "192.0.2.99");
}
