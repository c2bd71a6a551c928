// The Finger tab's page: its query rules and request forms on the wire of a
// scripted server, its Setup, and real answers of Debian's fingerd.
#include "services/CFingerClient.h"
#include "services/FingerPageView.h"
#include "services/ServicePageHarness.h"

#include "fixtures/CommandLineStart.h"
#include "fixtures/FingerdLab.h"
#include "fixtures/ScriptedTcpServer.h"
#include "fixtures/XinetdServer.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using Server = ScriptedTcpServer;
using State = ServiceSession::State;

// Starts with a line end of its own, so an answer that already ends in one is followed by an empty
// line before the marker.
const QString kEndMarker = "\r\n[End of finger server message]";

// Holds the Setup dialog open until the test answers it.
struct SetupRecorder : FingerPageView {
    // Returns at once with the dialog still unanswered. The test then fills in the entry through
    // `setup` and closes the dialog by calling `done`, with true for OK and false for Cancel.
    void runSetupDialog(FingerSetup& opened, std::function<void(bool)> answer) override
    {
        // Points at the object the caller passed in and does not own it.
        setup = &opened;
        done = std::move(answer);
        // Counted so that a test can show that a call to onSetup opened no dialog.
        ++opens;
    }
    FingerSetup* setup = nullptr;
    std::function<void(bool)> done;
    int opens = 0;
};

class FingerClientTest : public ::testing::Test {
protected:
    FingerClientTest() { tab.page->attachFingerView(&setupView); }

    // Starts the server on the script and points the page at its port. The server belongs to the
    // test, which must keep it alive until the query has ended.
    void serve(Server& server, std::vector<Server::Step> script)
    {
        QString error;
        ASSERT_TRUE(server.start(std::move(script), &error)) << error.toStdString();
        tab.page->setServicePort(server.port());
    }
    // Sets the proxy through the Setup dialog, as the user does.
    void setUpProxy(const QString& host, bool use)
    {
        tab.page->onSetup();
        ASSERT_NE(setupView.setup, nullptr);
        // The order is that of the dialog. accept() checks the entry and returns an empty text
        // when it is fine; then `done` tells the page to take the values over.
        ASSERT_EQ(setupView.setup->accept(host, use), "");
        setupView.done(true);
        // Cleared so that the check for null above proves, at the next call, that the dialog was
        // opened again.
        setupView.setup = nullptr;
    }

    ServicePageHarness<CFingerClient> tab;
    SetupRecorder setupView;
};

} // namespace

// First the page with nothing stored, then one whose settings were filled beforehand.
TEST_F(FingerClientTest, StartsWithItsStoredValues)
{
    EXPECT_EQ(tab.page->hostText(), "root@localhost");
    EXPECT_EQ(tab.page->results().text(), "");
    EXPECT_FALSE(tab.page->useProxy());
    EXPECT_EQ(tab.view.texts.value(CFingerClient::kProxyLabelId), "");
    EXPECT_EQ(tab.view.focusHistory, QList<int>{1007});

    ServicePageHarness<CFingerClient> stored;
    stored.settings.writeText("Finger", "lastQuery", "bob@example.test");
    stored.settings.writeText("Finger", "ProxyHost", "proxy.example.test");
    // The switch is kept in another section than the proxy's host name, so both have to be
    // written.
    stored.settings.writeInt("FingerSetup", "UseProxy", 1);
    // The stored values are read here, so the settings must be filled before this call.
    stored.page->onCreate();
    EXPECT_EQ(stored.page->hostText(), "bob@example.test");
    EXPECT_TRUE(stored.page->useProxy());
    EXPECT_EQ(stored.page->proxyHost(), "proxy.example.test");
    EXPECT_EQ(stored.view.texts.value(CFingerClient::kProxyLabelId), "Proxy active");
}

// Runs each query to its end and compares the exact bytes the server received.
TEST_F(FingerClientTest, SendsTheRequestFormOfTheQuery)
{
    struct Case {
        const char* name;
        QString query;
        bool verbose;
        QString proxy; // empty: none
        QByteArray request;
    };
    const Case cases[] = {
        {"one user", "alice@127.0.0.1", false, "", "alice\r\n"},
        {"verbose", "alice@127.0.0.1", true, "", "/W alice\r\n"},
        {"everybody", "@127.0.0.1", false, "", "\r\n"},
        {"everybody, verbose", "@127.0.0.1", true, "", "/W \r\n"},
        {"forwarded by the last host", "alice@10.9.9.9@127.0.0.1", false, "", "alice@10.9.9.9\r\n"},
        {"through the proxy, verbose ignored", "alice@10.9.9.9", true, "127.0.0.1", "alice@10.9.9.9\r\n"},
        {"through the proxy, no host", "alice@", false, "127.0.0.1", "alice@\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case without a proxy hands back the host the page already has and unticks its use, so
        // a proxy left by an earlier case plays no part.
        setUpProxy(c.proxy.isEmpty() ? tab.page->proxyHost() : c.proxy, !c.proxy.isEmpty());
        tab.page->setVerbose(c.verbose);
        // A new server for each case, so that received() holds the one request of that case.
        Server server;
        serve(server, {Server::readLine(), Server::send("Login: alice\t\t\tName: Alice\r\n")});
        // run() comes back when the query has finished, so the request and the results can be
        // compared without a further wait.
        ASSERT_TRUE(tab.run(c.query));
        EXPECT_EQ(server.received(), c.request);
        EXPECT_EQ(tab.page->results().text(),
                  "[" + c.query + "]\r\n\r\nLogin: alice\t\t\tName: Alice\r\n" + kEndMarker);
        EXPECT_EQ(tab.finished.last(), true);
    }
}

TEST_F(FingerClientTest, TheCommandLineTakesTheVerboseFlagAndATimeout)
{
    struct Case {
        QStringList args;
        QByteArray request;
    };
    // Options may stand before or after the query, as the last two cases show with the same
    // request.
    const Case cases[] = {
        {{"alice@127.0.0.1"}, "alice\r\n"},
        {{"--verbose", "alice@127.0.0.1"}, "/W alice\r\n"},
        {{"alice@127.0.0.1", "--timeout", "5", "--verbose"}, "/W alice\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        Server server;
        serve(server, {Server::readLine(), Server::send("ok\r\n")});
        QString error;
        // The list of finished queries grows from case to case, so the wait is for one entry more
        // than before and not for a list that has something in it.
        const qsizetype before = tab.finished.size();
        ASSERT_TRUE(startFromCommandLine(*tab.page, c.args, &error)) << error.toStdString();
        ASSERT_TRUE(waitUntil([&] { return tab.finished.size() > before; }));
        EXPECT_EQ(server.received(), c.request);
    }
}

TEST_F(FingerClientTest, AQueryItCannotRouteOrSendIsRefusedAndNothingIsRecorded)
{
    Server server;
    // Nothing should reach this server. It listens so that a query that got through by mistake
    // would be seen as an accepted connection.
    serve(server, {Server::readLine(), Server::send("never\r\n")});
    const QString format = "Format is login@hostcomputername";
    struct Case {
        QString query;
        bool proxyInUse;
        QString message;
    };
    // The case with the proxy has to come last, because the proxy stays set from then on. It shows
    // that the "@" is required even when the host to connect to is already known.
    const Case cases[] = {
        {"   ", false, format},
        {"alice", false, format + "\r\nMissing @ symbol"},
        {"alice@  ", false, format + "\r\nMissing host name right @ symbol"},
        {"alice", true, format + "\r\nMissing @ symbol"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        if (c.proxyInUse)
            setUpProxy("127.0.0.1", true);
        // Set back to 0 so that the count below belongs to this query.
        tab.view.beeps = 0;
        tab.command(c.query);
        EXPECT_EQ(tab.view.beeps, 1);
        EXPECT_EQ(tab.page->results().text(), c.message);
        EXPECT_FALSE(tab.page->isBusy());
        // A refused query still reports that it has finished, with false, so whoever waits for its
        // end is not left waiting.
        EXPECT_EQ(tab.finished.last(), false);
    }
    // A line break would make a second request line: refused before anything else.
    tab.command("alice@127.0.0.1\r\nroot");
    // This refusal comes as a message box, unlike those above, which beep and write to the
    // results. Afterwards the focus is back on the entry.
    EXPECT_EQ(tab.view.messageBoxes,
              (QList<RecordingView::MessageBox>{{"Please enter no control characters or line breaks.",
                                                 "Finger", PageView::Icon::Exclamation}}));
    EXPECT_EQ(tab.view.focusHistory.last(), 1007);
    EXPECT_FALSE(tab.page->isBusy());

    EXPECT_TRUE(tab.animation.isEmpty());
    // A connection started by mistake would need a moment to reach the server, so the count is
    // read after a short wait.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(server.acceptedCount(), 0);
    EXPECT_FALSE(QFile::exists(tab.app.dataFilePath("finger.dat")));
    // The word "absent" is the value to return when the key does not exist. Getting it back shows
    // that nothing was written, not even an empty text.
    EXPECT_EQ(tab.settings.readText("Finger", "lastQuery", "absent"), "absent");
}

TEST_F(FingerClientTest, RecordsTheWholeQueryAndShowsItsSendingStatus)
{
    Server server;
    serve(server, {Server::readLine(), Server::send("Plan:\r\nNone.\r\n")});
    // The blanks around the query are trimmed before it is recorded: both the history and the last
    // query hold it without them.
    ASSERT_TRUE(tab.run("  alice@127.0.0.1 "));
    EXPECT_EQ(tab.page->hostHistory().entries(), QStringList{"alice@127.0.0.1"});
    EXPECT_EQ(tab.settings.readText("Finger", "lastQuery", ""), "alice@127.0.0.1");
    // The answer is one short send, so it is taken to arrive as one chunk with a single "Receiving
    // data...". The first "Ready." dates from before the query.
    EXPECT_EQ(tab.statuses(),
              (QStringList{"Ready.", "Connecting to remote host.", "Sending Finger request.",
                           "Host contacted. Waiting for reply...", "Receiving data...", "Ready."}));
}

TEST_F(FingerClientTest, ChunksAreAppendedWhileThePaneStaysAtItsTop)
{
    QByteArray answer;
    // The line numbers make the lines differ, so a chunk lost, doubled or out of order would
    // change the text.
    for (int line = 0; answer.size() < 10000; ++line)
        answer += "Line " + QByteArray::number(line) + "\tof a long plan.\r\n";
    Server server;
    // The pause between the halves makes it likely that they arrive in separate reads, so that
    // appending to a pane with text in it is tested.
    serve(server, {Server::readLine(), Server::send(answer.left(5000)), Server::pause(50),
                   Server::send(answer.mid(5000))});
    // Drops the calls made while the page was set up, so the counts below cover this query alone.
    tab.pane.calls.clear();
    ASSERT_TRUE(tab.run("bob@127.0.0.1"));
    EXPECT_EQ(tab.page->results().text(),
              "[bob@127.0.0.1]\r\n\r\n" + QString::fromLatin1(answer) + kEndMarker);
    EXPECT_EQ(tab.pane.calls.count("setText"), 2); // emptied, then the header
    // A lower bound, because the way TCP divides the answer into reads is not fixed.
    EXPECT_GE(tab.pane.calls.filter("append: ").size(), 4);
    // Moving the caret to the last line would scroll the pane away from the top of the answer.
    EXPECT_EQ(tab.pane.calls.count("caretLastLine"), 0);
}

TEST_F(FingerClientTest, PrintBeepsWhileAQueryRuns)
{
    Server server;
    serve(server, {Server::readLine(), Server::hold()});
    tab.command("alice@127.0.0.1");
    // In this state the request is sent and the server is silent, so the query cannot end while
    // the commands are tried.
    ASSERT_TRUE(waitUntil([&] { return tab.page->state() == State::Waiting; }));
    for (SheetCommand command : {SheetCommand::Print, SheetCommand::Copy, SheetCommand::Find}) {
        tab.view.beeps = 0;
        tab.pane.calls.clear();
        tab.page->onSheetCommand(command);
        // Print answers with one beep, while Copy and Find are passed over in silence. None of the
        // three may touch the pane.
        EXPECT_EQ(tab.view.beeps, command == SheetCommand::Print ? 1 : 0);
        EXPECT_TRUE(tab.pane.calls.isEmpty());
    }
    tab.page->onStop();
}

TEST_F(FingerClientTest, SetupChangesTheProxyOnOkOnly)
{
    tab.page->onSetup();
    ASSERT_EQ(setupView.opens, 1);
    EXPECT_FALSE(setupView.setup->useProxy());
    EXPECT_EQ(setupView.setup->proxyHost(), "");
    // The first dialog has not been answered yet, so this call must be ignored.
    tab.page->onSetup();
    EXPECT_EQ(setupView.opens, 1) << "one dialog at a time";

    // Cancel leaves everything as it was.
    setupView.done(false);
    EXPECT_FALSE(tab.page->useProxy());
    EXPECT_EQ(tab.settings.readText("Finger", "ProxyHost", "absent"), "absent");

    // The blanks around the name are there to be trimmed: the page, the settings and the history
    // must all hold it without them.
    setUpProxy(" proxy.example.test ", true);
    EXPECT_TRUE(tab.page->useProxy());
    EXPECT_EQ(tab.page->proxyHost(), "proxy.example.test");
    EXPECT_EQ(tab.settings.readText("Finger", "ProxyHost", ""), "proxy.example.test");
    EXPECT_EQ(tab.settings.readInt("FingerSetup", "UseProxy", 0), 1);
    EXPECT_EQ(tab.view.texts.value(CFingerClient::kProxyLabelId), "Proxy active");

    // The dialog opens on what was set; unticked, the proxy host is kept but not used.
    tab.page->onSetup();
    EXPECT_TRUE(setupView.setup->useProxy());
    EXPECT_EQ(setupView.setup->proxyHost(), "proxy.example.test");
    EXPECT_EQ(setupView.setup->history().entries(), QStringList{"proxy.example.test"});
    // Use is switched off with the same host name. The page goes back to direct connections and
    // the label empties, while the switch is stored as 0.
    ASSERT_EQ(setupView.setup->accept("proxy.example.test", false), "");
    setupView.done(true);
    EXPECT_FALSE(tab.page->useProxy());
    EXPECT_EQ(tab.view.texts.value(CFingerClient::kProxyLabelId), "");
    EXPECT_EQ(tab.settings.readInt("FingerSetup", "UseProxy", 1), 0);

    // Setup does nothing while a query runs.
    Server server;
    serve(server, {Server::readLine(), Server::hold()});
    tab.command("alice@127.0.0.1");
    tab.page->onSetup();
    // The three are the cancelled dialog, the one in setUpProxy and the reopened one. A fourth
    // would mean that the call during the query had opened another.
    EXPECT_EQ(setupView.opens, 3);
    tab.page->onStop();
}

// Works on the dialog's own object without a page, so what accept() stores by itself can be told
// from what the page does after OK.
TEST(FingerSetupTest, OkChecksTheProxyEntry)
{
    struct Case {
        const char* name;
        QString entry;
        bool use;
        QString refusal;
        QString proxyHost; // once accepted
        QStringList history;
    };
    // A proxy in use is trimmed, must not be empty and goes into the history. One not in use is
    // kept with its blanks and not recorded. Control characters are refused in both cases, because
    // the name is stored either way. The long name has 256 characters, one more than is allowed.
    const Case cases[] = {
        {"used, trimmed and recorded", "  proxy.test ", true, "", "proxy.test", {"proxy.test"}},
        {"used and empty", "   ", true, "Whois firewall proxy host name is missing.", "", {}},
        {"not used: no check, nothing recorded", "", false, "", "", {}},
        {"not used: kept as typed", " other ", false, "", " other ", {}},
        {"a line break",
         "proxy.test\r\n10.6.6.6",
         true,
         "Please enter no control characters or line breaks.",
         "",
         {}},
        {"a line break, even unused",
         "a\nb",
         false,
         "Please enter no control characters or line breaks.",
         "",
         {}},
        {"too long", QString(256, 'p'), true, "Please enter no more than 255 characters.", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory for each case, so that settings and history start out empty.
        QTemporaryDir dir;
        SettingsStore settings(dir.filePath("settings.conf"));
        AppContext app(settings, dir.path() + "/");
        FingerSetup setup(app, "", nullptr);
        EXPECT_EQ(setup.accept(c.entry, c.use), c.refusal);
        const bool accepted = c.refusal.isEmpty();
        EXPECT_EQ(setup.history().entries(), c.history);
        // The default of -1 tells a switch that was not written from one stored as 0. A refused
        // entry leaves -1; an accepted one that is not used gives 0.
        EXPECT_EQ(settings.readInt("FingerSetup", "UseProxy", -1), accepted ? int(c.use) : -1);
        if (accepted) {
            EXPECT_EQ(setup.proxyHost(), c.proxyHost);
        }
        // The history file appears only with a first entry, so a refused or unused proxy leaves no
        // file behind.
        EXPECT_EQ(QFile::exists(app.dataFilePath("fingrprx.dat")), !c.history.isEmpty());
    }
}

namespace {
class FingerdTest : public ::testing::Test {
protected:
    // Skips where the lab cannot be set up, but fails when it should work and does not. The lab
    // must be running before it can be entered, and the test then stays inside for as long as
    // `inside` is held.
    void SetUp() override
    {
        if (const QString reason = FingerdLab::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        QString error;
        ASSERT_TRUE(lab.start(&error)) << error.toStdString();
        inside = lab.enter();
        ASSERT_TRUE(inside->ok());
        tab.page->attachFingerView(&setupView);
    }
    // What finger shows of a user of the lab, as fingerd sends it.
    static QString answerFor(const QString& login, const QString& name, const QByteArray& plan)
    {
        // A negative width pads on the right. "alice" gets ten blanks to fill 15 places before the
        // tabs, and "/home/alice" gets 14 to fill 25.
        QString answer = QString("Login: %1").arg(login, -15) + "\t\t\tName: " + name + "\r\n" +
                         QString("Directory: %1").arg("/home/" + login, -25) + "\tShell: /bin/sh\r\n" +
                         "Never logged in.\r\nNo mail.\r\nPlan:\r\n";
        // The plan is kept with plain line feeds, while the answer comes over the wire with CR LF.
        return answer + QString::fromLatin1(plan).replace("\n", "\r\n");
    }

    FingerdLab lab;
    // Members are destroyed in reverse order, so the page's harness goes first, then this, and the
    // lab last.
    std::unique_ptr<NetnsLab::Inside> inside;
    ServicePageHarness<CFingerClient> tab;
    SetupRecorder setupView;
};
} // namespace

TEST_F(FingerdTest, AUserAnswersWithHeaderDaemonBytesAndEndMarker)
{
    ASSERT_TRUE(tab.run("alice@127.0.0.1"));
    EXPECT_EQ(tab.page->results().text(), "[alice@127.0.0.1]\r\n\r\n" +
                                              answerFor("alice", "Alice Lab", FingerdLab::alicePlan()) +
                                              kEndMarker);
    // One "Receiving data..." per chunk, however the daemon's writes fall.
    QStringList statuses;
    for (const QString& status : tab.statuses()) {
        // Keeps a status only when it differs from the one before: three times "Receiving data..."
        // in a row becomes one, while "Ready." at both ends stays twice.
        if (statuses.isEmpty() || statuses.last() != status)
            statuses << status;
    }
    EXPECT_EQ(statuses, (QStringList{"Ready.", "Connecting to remote host.", "Sending Finger request.",
                                     "Host contacted. Waiting for reply...", "Receiving data...", "Ready."}));
    EXPECT_EQ(tab.finished, QList<bool>{true});
}

TEST_F(FingerdTest, ALongPlanArrivesWhole)
{
    // Makes sure the plan is still big enough for the test: at more than four receive buffers it
    // cannot arrive in one read.
    ASSERT_GT(FingerdLab::bobPlan().size(), 4 * ServiceSession::kReceiveBufferSize);
    // With the verbose flag the daemon's answer is expected in the same layout as without it.
    tab.page->setVerbose(true);
    ASSERT_TRUE(tab.run("bob@127.0.0.1"));
    EXPECT_EQ(tab.page->results().text(),
              "[bob@127.0.0.1]\r\n\r\n" + answerFor("bob", "Bob Lab", FingerdLab::bobPlan()) + kEndMarker);
}

TEST_F(FingerdTest, AForwardingFingerdActsAsProxy)
{
    // The answer alice's own host gives. Forwarding must add nothing to it, so the same text is
    // expected by both routes below.
    const QString alice = answerFor("alice", "Alice Lab", FingerdLab::alicePlan());
    // Forwarded by the host after the last "@".
    ASSERT_TRUE(tab.run("alice@127.0.0.1@127.0.0.2"));
    EXPECT_EQ(tab.page->results().text(), "[alice@127.0.0.1@127.0.0.2]\r\n\r\n" + alice + kEndMarker);

    // Through the proxy set up, which gets the whole query: one that does not
    // forward says so.
    const struct {
        QString proxy;
        QString answer;
    } proxies[] = {
        {"127.0.0.2", alice},
        {"127.0.0.3", "fingerd: forwarding not allowed\r\n"},
    };
    // The second proxy replaces the first through the same dialog, and the query stays the same,
    // so the differing answers come from the proxies.
    for (const auto& p : proxies) {
        SCOPED_TRACE(p.proxy.toStdString());
        tab.page->onSetup();
        ASSERT_EQ(setupView.setup->accept(p.proxy, true), "");
        setupView.done(true);
        ASSERT_TRUE(tab.run("alice@127.0.0.1"));
        // The header names the query as typed and not the proxy that was asked.
        EXPECT_EQ(tab.page->results().text(), "[alice@127.0.0.1]\r\n\r\n" + p.answer + kEndMarker);
    }
}

TEST_F(FingerdTest, FingerdsRefusalsAreShownAsItsAnswer)
{
    const struct {
        QString query;
        QString answer;
    } cases[] = {
        {"alice@127.0.0.2@127.0.0.1", "fingerd: forwarding not allowed\r\n"},
        {"@127.0.0.3", "Please supply a username\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        ASSERT_TRUE(tab.run(c.query));
        EXPECT_EQ(tab.page->results().text(), "[" + c.query + "]\r\n\r\n" + c.answer + kEndMarker);
        // The protocol has no error code, so a refusal is text like any other answer, and the
        // query counts as successful.
        EXPECT_EQ(tab.finished.last(), true);
    }
}
