// The Whois tab driven through its views against scripted whois servers on
// loopback addresses.
#include "services/CWhois.h"
#include "services/ServicePageHarness.h"

#include "app/HostHistory.h"
#include "fixtures/ScriptedTcpServer.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using Server = ScriptedTcpServer;

// The Whois dialogs for tests: each call is recorded and waits for the test to answer.
struct RecordingWhoisView : WhoisPageView {
    // Returns without deciding anything, so a test can look at the offered values first and then
    // press OK or close the dialog itself, as often and as late as it needs.
    void runSetupDialog(const WhoisSetup& values, const QStringList& serverChoices,
                        const QStringList& proxyChoices,
                        std::function<std::optional<Refusal>(WhoisSetup&)> check,
                        std::function<void(std::optional<WhoisSetup>)> done) override
    {
        setupShown = values;
        serverChoicesShown = serverChoices;
        proxyChoicesShown = proxyChoices;
        setupCheck = std::move(check);
        setupDone = std::move(done);
    }
    void runResponseDialog(std::function<QString(const QString&)> refusal,
                           std::function<void(std::optional<QString>)> done) override
    {
        // Tests wait for this count to rise. Both callbacks are stored before control returns to
        // the waiting loop, so they are ready once the wait ends.
        ++responseDialogs;
        responseRefusal = std::move(refusal);
        responseDone = std::move(done);
    }
    // Presses OK with `entered`: the refusal, or nothing once the dialog closed.
    std::optional<Refusal> pressSetupOk(WhoisSetup entered)
    {
        // The check takes its setup by reference and `entered` is a copy of this method's own:
        // whatever the check changes goes on to setupDone, while the caller's values stay as
        // typed.
        if (auto refusal = setupCheck(entered))
            return refusal;
        // setupDone is emptied before the callback runs, so one dialog can be closed only once,
        // and a dialog opened from within the callback would keep the callbacks it stores.
        std::exchange(setupDone, {})(entered);
        return std::nullopt;
    }
    // Closes the open question; nullopt stands for Cancel. Without an open question the function
    // is empty and the call throws std::bad_function_call.
    void answer(std::optional<QString> response) { std::exchange(responseDone, {})(std::move(response)); }

    // A test edits a copy of this, so that the fields it does not touch go back to the page as
    // they came.
    WhoisSetup setupShown;
    QStringList serverChoicesShown, proxyChoicesShown;
    // Stays set after the dialog closes, unlike setupDone. While it is empty, no Setup dialog has
    // been asked for in this test.
    std::function<std::optional<Refusal>(WhoisSetup&)> setupCheck;
    std::function<void(std::optional<WhoisSetup>)> setupDone;
    // Never reset; a test that runs several sessions compares it with the count it took before.
    int responseDialogs = 0;
    // Gives the text of the refusal, or an empty string for a response that may be sent.
    std::function<QString(const QString&)> responseRefusal;
    std::function<void(std::optional<QString>)> responseDone;
};

constexpr quint32 loopback(int last)
{
    return 0x7F000000u | quint32(last);
}

// GoogleTest builds a new fixture for each test, so a count or a setup left by one test does not
// reach the next.
class WhoisTabTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the page gets the address of a finished
    // view.
    WhoisTabTest() { tab.page->attachWhoisView(&dialogs); }

    // Starts `server` with `script` on 127.0.0.1 and makes it the whois host.
    void serve(Server& server, std::vector<Server::Step> script)
    {
        QString error;
        ASSERT_TRUE(server.start(std::move(script), &error)) << error.toStdString();
        // The server was given no port, so its port can be read only after the start. This sets
        // the port of the page's own queries; a referral that names no port still goes to 43,
        // where the tests below place their referred servers.
        tab.page->setServicePort(server.port());
        useSetup([](WhoisSetup& s) { s.whoisHost = "127.0.0.1"; });
    }
    // Changes the setup as the Setup dialog would, through the settings it reads.
    void useSetup(const std::function<void(WhoisSetup&)>& change)
    {
        // Starting from the stored setup makes changes add up: a test can call serve() and then
        // replace only the whois host. The page takes the new values over in onCreate(), so the
        // write has to come before it.
        WhoisSetup setup = WhoisSetup::read(tab.settings);
        change(setup);
        setup.write(tab.settings);
        tab.page->onCreate();
    }
    QString results() const { return tab.page->results().text(); }

    ServicePageHarness<CWhois> tab;
    RecordingWhoisView dialogs;
};

QByteArray longAnswer()
{
    QByteArray text;
    for (int line = 0; text.size() < 13 * 1024; ++line)
        text += "remarks: line " + QByteArray::number(line) + " of a long whois record\n";
    return text;
}

} // namespace

// Other tests build on these defaults: the referral tests do not switch referrals on, and the
// direct queries do not switch the proxy off.
TEST_F(WhoisTabTest, StartsWithTheDefaultsAndAnEmptyPane)
{
    EXPECT_EQ(tab.page->hostText(), "help");
    EXPECT_EQ(tab.page->setup().whoisHost, "whois.iana.org");
    EXPECT_EQ(tab.page->setup().serverListHost, "whois.iana.org");
    EXPECT_EQ(tab.page->setup().serverListQuery, "whois-servers");
    EXPECT_FALSE(tab.page->setup().useProxy);
    EXPECT_TRUE(tab.page->setup().followReferrals);
    EXPECT_EQ(results(), "");
    EXPECT_EQ(tab.view.texts.value(CWhois::kStatusId), "Ready.");
    EXPECT_EQ(tab.view.texts.value(CWhois::kProxyLabelId), "");
}

TEST_F(WhoisTabTest, QueryShowsTheHeaderAndTheAnswerWithTheWhoisStatusTexts)
{
    Server server;
    serve(server, {Server::readLine(), Server::send("domain: a.test\nstatus: active\n")});
    ASSERT_TRUE(tab.run("a.test"));
    EXPECT_EQ(server.received(), "a.test\r\n");
    EXPECT_EQ(results(), "[Query: a.test, Server: 127.0.0.1]\r\n\r\ndomain: a.test\r\nstatus: active\r\n");
    // The pane is compared with the text that the results prepare for display, not with the raw
    // results.
    EXPECT_EQ(tab.pane.paneText, tab.page->results().paneText(results(), false));
    EXPECT_EQ(tab.finished, QList<bool>{true});
    QStringList statuses = tab.statuses();
    // Only the first of equal texts is kept, so the closing "Ready." disappears behind the one
    // shown at the start. That is why the last status gets a check of its own below.
    statuses.removeDuplicates();
    EXPECT_EQ(statuses,
              QStringList({"Ready.", "Connecting to WHOIS server.", "Sending request to WHOIS server.",
                           "Host contacted. Waiting for reply...", "Receiving data from WHOIS server."}));
    EXPECT_EQ(tab.statuses().last(), "Ready.");
    EXPECT_EQ(tab.page->hostHistory().entries(), QStringList{"a.test"});
    EXPECT_EQ(tab.settings.readText("WhoisSetup", "lastQuery", ""), "a.test");
}

TEST_F(WhoisTabTest, AnswersOfEveryLineEndAndLengthArriveWholeWithCrLf)
{
    const QByteArray big = longAnswer();
    QByteArray bigShown = big;
    bigShown.replace("\n", "\r\n");
    // `answer` holds the steps after the query has been read. With no steps the server just
    // closes, which still counts as a finished run and leaves the header alone.
    const struct {
        const char* name;
        std::vector<Server::Step> answer;
        QByteArray shown;
    } cases[] = {
        {"CR only", {Server::send("a: 1\rb: 2\r")}, "a: 1\r\nb: 2\r\n"},
        {"LF only", {Server::send("a: 1\nb: 2\n")}, "a: 1\r\nb: 2\r\n"},
        {"CR LF", {Server::send("a: 1\r\nb: 2\r\n")}, "a: 1\r\nb: 2\r\n"},
        {"13 KB in several chunks", {Server::send(big)}, bigShown},
        {"closes without an answer", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Server::Step> script{Server::readLine()};
        script.insert(script.end(), c.answer.begin(), c.answer.end());
        Server server;
        // Each case has a server and thus a port of its own, so the page has to be pointed at it
        // anew. The results hold only the latest query, as the comparison with the full text
        // shows.
        serve(server, script);
        ASSERT_TRUE(tab.run("q"));
        EXPECT_EQ(results(), "[Query: q, Server: 127.0.0.1]\r\n\r\n" + QString::fromLatin1(c.shown));
    }
}

TEST_F(WhoisTabTest, AProxyGetsTheQueryAtTheWhoisHost)
{
    Server proxy;
    serve(proxy, {Server::readLine(), Server::send("answer through the proxy\n")});
    // Has to follow serve(), which sets the whois host to 127.0.0.1. The port set there stays, and
    // this is how the page finds the proxy.
    useSetup([](WhoisSetup& s) {
        s.whoisHost = "whois.far.test";
        s.proxyHost = "127.0.0.1";
        s.useProxy = true;
    });
    EXPECT_EQ(tab.view.texts.value(CWhois::kProxyLabelId), "Proxy active");
    ASSERT_TRUE(tab.run("a.test"));
    // The whois host travels behind an "@" in the query line, and the connection itself goes to
    // the proxy.
    EXPECT_EQ(proxy.received(), "a.test@whois.far.test\r\n");
    EXPECT_EQ(results(), "[Query: a.test, Server: whois.far.test, Proxy: 127.0.0.1]\r\n\r\n"
                         "answer through the proxy\r\n");
}

TEST_F(WhoisTabTest, AReferralGoesThroughTheProxyToo)
{
    // The proxy plays the same answer to every connection: the second names the
    // server already asked, so the chain ends there.
    Server proxy;
    serve(proxy, {Server::readLine(), Server::send("refer: whois.next.test\n")});
    useSetup([](WhoisSetup& s) {
        s.whoisHost = "whois.far.test";
        s.proxyHost = "127.0.0.1";
        s.useProxy = true;
    });
    ASSERT_TRUE(tab.run("a.test"));
    // The server collects the lines of both connections in order. The second one reaches the proxy
    // on its own port too, although a direct referral without a port would go to 43.
    EXPECT_EQ(proxy.received(), "a.test@whois.far.test\r\na.test@whois.next.test\r\n");
    // One empty line separates an answer from the next header: the answer's own CR LF, then
    // another.
    EXPECT_EQ(results(), "[Query: a.test, Server: whois.far.test, Proxy: 127.0.0.1]\r\n\r\n"
                         "refer: whois.next.test\r\n\r\n"
                         "[Query: a.test, Server: whois.next.test, Proxy: 127.0.0.1]\r\n\r\n"
                         "refer: whois.next.test\r\n");
}

TEST_F(WhoisTabTest, RefusedQueriesAndServersStartNoSession)
{
    const QString control = "Please enter no control characters or line breaks.";
    // A bad query is refused before anything is recorded; a bad host is found only after the query
    // has gone into the history and "lastQuery". That is why `recorded` is false in the two rows
    // with a bad query and true in the others.
    const struct {
        const char* name;
        QString query;
        std::function<void(WhoisSetup&)> setup;
        QString results;    // after the refusal
        bool recorded;      // history and "lastQuery" written
        QString messageBox; // shown instead of a results text
    } cases[] = {
        {"empty query", "  ", [](WhoisSetup&) {}, "Error: No WHOIS query command entered.", false, ""},
        {"no whois host", "a.test", [](WhoisSetup& s) { s.whoisHost = ""; }, "No whois host specified.", true,
         ""},
        {"proxy on without a host", "a.test", [](WhoisSetup& s) { s.useProxy = true; },
         "No whois host specified.", true, ""},
        {"line break in the query", "a.test\r\nsecond line", [](WhoisSetup&) {}, "", false, control},
        {"control character in the whois host", "a.test", [](WhoisSetup& s) { s.whoisHost = "w\rhost"; },
         control, true, ""},
        {"control character in the proxy", "a.test",
         [](WhoisSetup& s) {
             s.useProxy = true;
             s.proxyHost = "proxy\n.test";
         },
         control, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A tab for each row, because beeps, message boxes, finished signals and the history add
        // up within one harness.
        ServicePageHarness<CWhois> fresh;
        WhoisSetup setup = WhoisSetup::read(fresh.settings);
        c.setup(setup);
        setup.write(fresh.settings);
        fresh.page->onCreate();
        fresh.command(c.query);
        EXPECT_FALSE(fresh.page->isBusy());
        EXPECT_EQ(fresh.page->results().text(), c.results);
        EXPECT_EQ(fresh.pane.paneText, c.results);
        // A refusal is still reported as finished, once and as failed, but the animation never
        // starts because no session did.
        EXPECT_EQ(fresh.finished, QList<bool>{false});
        EXPECT_EQ(fresh.animation, QList<bool>{});
        EXPECT_EQ(!fresh.page->hostHistory().entries().isEmpty(), c.recorded);
        // The fallback "unset" tells a value that was never written from one that was written.
        EXPECT_EQ(fresh.settings.readText("WhoisSetup", "lastQuery", "unset") != "unset", c.recorded);
        // A refusal shows itself in one of two ways: a beep with a text in the results, or a
        // message box with the results left empty.
        if (c.messageBox.isEmpty()) {
            EXPECT_EQ(fresh.view.beeps, 1);
            EXPECT_TRUE(fresh.view.messageBoxes.isEmpty());
        } else {
            ASSERT_EQ(fresh.view.messageBoxes.size(), 1);
            EXPECT_EQ(fresh.view.messageBoxes.first().text, c.messageBox);
        }
    }
}

TEST_F(WhoisTabTest, EnumHostsAsksTheListHostOnceAndIsRefusedWhileBusy)
{
    Server list;
    QString error;
    ASSERT_TRUE(list.start({Server::readLine(), Server::send("whois.a.test\nwhois.b.test\n")}, &error, 0,
                           loopback(31)))
        << error.toStdString();
    // The page has one service port for both hosts, so the list host and the whois host can differ
    // only in their address here, .31 and .32.
    tab.page->setServicePort(list.port());
    // The Whois host has nothing listening; only the list host answers, on the same port.
    useSetup([](WhoisSetup& s) {
        s.whoisHost = "127.0.0.32";
        s.serverListHost = "127.0.0.31";
    });
    // Puts the list query into the query field and sends it to the list host. Nothing listens at
    // .32 yet, so a request sent to the whois host by mistake could not bring this answer.
    tab.page->onEnumHosts();
    EXPECT_EQ(tab.view.texts.value(CWhois::kQueryId), "whois-servers");
    ASSERT_TRUE(waitUntil([&] { return !tab.finished.isEmpty(); }));
    EXPECT_EQ(list.received(), "whois-servers\r\n");
    EXPECT_EQ(results(),
              "[Query: whois-servers, Server: 127.0.0.31]\r\n\r\nwhois.a.test\r\nwhois.b.test\r\n");

    // The next Query goes to the whois host again, and Enum Hosts pressed while
    // it runs changes neither its query nor the server of the next one.
    Server hold;
    // Takes the list server's port at the whois host's address. It keeps the connection open
    // without answering, so the query is still running when Enum Hosts is pressed.
    ASSERT_TRUE(hold.start({Server::hold()}, &error, list.port(), loopback(32))) << error.toStdString();
    tab.command("a.test");
    EXPECT_EQ(tab.page->serverText(), "127.0.0.32");
    // The refusal is measured as one more beep, whatever the count was before.
    const int beeps = tab.view.beeps;
    tab.page->onEnumHosts();
    EXPECT_EQ(tab.view.beeps, beeps + 1);
    EXPECT_EQ(tab.view.texts.value(CWhois::kQueryId), "a.test");
    tab.page->onStop();
    // A second query shows that the refused Enum Hosts left no trace: it goes to the whois host,
    // not to the list host.
    tab.command("b.test");
    EXPECT_EQ(tab.page->serverText(), "127.0.0.32");
    tab.page->onStop();
}

TEST_F(WhoisTabTest, TheLookupErrorNamesTheServer)
{
    useSetup([](WhoisSetup& s) { s.whoisHost = "no-such-host.test"; });
    // run() being true says only that the command came to its end; here it ends with an error.
    // Names under .test are reserved and do not resolve in the public DNS.
    ASSERT_TRUE(tab.run("a.test"));
    EXPECT_TRUE(results().startsWith("Error getting whois host [no-such-host.test] address:\r\n"))
        << results().toStdString();
    // The host name has to be filled into the message; a leftover placeholder would show as "%s".
    EXPECT_FALSE(results().contains("%s"));
    EXPECT_FALSE(results().contains("[Query:")); // the error replaces the header
    EXPECT_TRUE(tab.statuses().contains("Getting WHOIS server by name."));
    EXPECT_EQ(tab.statuses().last(), "Ready.");
}

TEST_F(WhoisTabTest, AQuestionWaitsForTheResponseWhichGoesOutOnTheSameConnection)
{
    struct Case {
        const char* name;
        std::optional<QString> response; // nullopt: Cancel
        QByteArray received;             // by the server
    };
    // An empty response and Cancel differ on the wire: the first sends a bare CR LF, the second
    // sends nothing at all.
    const Case cases[] = {
        {"OK", QString("yes"), "a.test\r\nyes\r\n"},
        {"OK with nothing typed", QString(""), "a.test\r\n\r\n"},
        {"Cancel", std::nullopt, "a.test\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Server server;
        // The question has no line end, and the server stays quiet after it.
        std::vector<Server::Step> script{Server::readLine(), Server::send("Show all records? ")};
        // With a response the server reads it before going on. After Cancel no line will come, so
        // it pauses for 200 ms and then sends the rest by itself.
        if (c.response)
            script.push_back(Server::readLine());
        else
            script.push_back(Server::pause(200));
        // The leading line feed ends the line of the question, so "record 2" starts on a line of
        // its own in the results.
        script.push_back(Server::send("\nrecord 2\n"));
        serve(server, script);
        const int dialogsBefore = dialogs.responseDialogs;
        tab.command("a.test");
        ASSERT_TRUE(waitUntil([&] { return dialogs.responseDialogs > dialogsBefore; }));
        // While the question is open nothing more is read.
        QThread::msleep(300);
        // The 300 ms slept are longer than the server's pause of 200 ms. In the Cancel case
        // "record 2" has therefore been sent by now, and its absence shows that the page holds
        // back its reading.
        QCoreApplication::processEvents();
        EXPECT_FALSE(results().contains("record 2"));
        EXPECT_TRUE(tab.page->isBusy());
        EXPECT_EQ(dialogs.responseRefusal("a\nb"), "Please enter no control characters or line breaks.");
        // One character over the limit of 255.
        EXPECT_EQ(dialogs.responseRefusal(QString(256, 'y')), "Please enter no more than 255 characters.");
        EXPECT_EQ(dialogs.responseRefusal("yes"), "");
        dialogs.answer(c.response);
        ASSERT_TRUE(waitUntil([&] { return !tab.page->isBusy(); }));
        EXPECT_EQ(server.received(), c.received);
        // The same text in all three cases: the response is sent but not shown among the results.
        EXPECT_EQ(results(), "[Query: a.test, Server: 127.0.0.1]\r\n\r\nShow all records? \r\nrecord 2\r\n");
        EXPECT_EQ(dialogs.responseDialogs, dialogsBefore + 1);
    }
}

TEST_F(WhoisTabTest, AResponseAfterStopGoesNowhere)
{
    Server server;
    serve(server, {Server::readLine(), Server::send("Continue?"), Server::hold()});
    tab.command("a.test");
    ASSERT_TRUE(waitUntil([&] { return dialogs.responseDialogs == 1; }));
    // Stops the session while the question is open. The view still holds its callback, so the late
    // answer below does reach the page, which has to drop it.
    tab.page->onStop();
    EXPECT_FALSE(tab.page->isBusy());
    dialogs.answer(QString("yes"));
    // Gives a line sent by mistake the time to arrive; the server holds the connection open and
    // would record it.
    QThread::msleep(100);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.received(), "a.test\r\n");
    EXPECT_EQ(results(), "[Query: a.test, Server: 127.0.0.1]\r\n\r\nContinue?");
    EXPECT_EQ(tab.statuses().last(), "Ready.");
}

TEST_F(WhoisTabTest, ReferralsAreFollowedToThreeFurtherServersEachOnce)
{
    // 127.0.0.1 refers to 127.0.0.41 on the whois port, which names its registrar
    // 127.0.0.42, which refers to a whois:// address with a port, which refers once more.
    Server first, second, third, fourth, fifth;
    QString error;
    // Started before the third server, whose referral has to name this port, and the port is known
    // only once the server runs.
    ASSERT_TRUE(fourth.start({Server::readLine(), Server::send("refer: 127.0.0.43\n")}, &error))
        << error.toStdString();
    ASSERT_TRUE(third.start({Server::readLine(), Server::send("ReferralServer: whois://127.0.0.1:" +
                                                              QByteArray::number(fourth.port()) + "\r\n")},
                            &error, 43, loopback(42)))
        << error.toStdString();
    // The leading blanks are part of the test: an indented registrar line counts as a referral
    // too.
    ASSERT_TRUE(second.start({Server::readLine(), Server::send("   Registrar WHOIS Server: 127.0.0.42\r\n")},
                             &error, 43, loopback(41)))
        << error.toStdString();
    // Ready to answer at the address the fourth server names, so that no connection here proves
    // the limit and not a failed attempt.
    ASSERT_TRUE(fifth.start({Server::readLine(), Server::send("never asked\n")}, &error, 43, loopback(43)))
        << error.toStdString();
    serve(first, {Server::readLine(), Server::send("refer:        127.0.0.41\n")});
    ASSERT_TRUE(tab.run("a.test"));
    // The header names the host without its port, so the first and the fourth server both appear
    // as 127.0.0.1. They differ only in the port, and the fourth is asked all the same: a server
    // counts as already asked by host and port together.
    EXPECT_EQ(results(), "[Query: a.test, Server: 127.0.0.1]\r\n\r\n"
                         "refer:        127.0.0.41\r\n\r\n"
                         "[Query: a.test, Server: 127.0.0.41]\r\n\r\n"
                         "   Registrar WHOIS Server: 127.0.0.42\r\n\r\n"
                         "[Query: a.test, Server: 127.0.0.42]\r\n\r\n"
                         "ReferralServer: whois://127.0.0.1:" +
                             QString::number(fourth.port()) +
                             "\r\n\r\n"
                             "[Query: a.test, Server: 127.0.0.1]\r\n\r\n"
                             "refer: 127.0.0.43\r\n");
    for (Server* server : {&second, &third, &fourth})
        EXPECT_EQ(server->received(), "a.test\r\n");
    EXPECT_EQ(fifth.acceptedCount(), 0);
    // The whole chain is one command: one finished signal at the end, and an animation that starts
    // once and stops once.
    EXPECT_EQ(tab.finished, QList<bool>{true});
    EXPECT_EQ(tab.animation, (QList<bool>{true, false}));
}

TEST_F(WhoisTabTest, AReferralLoopEndsAndReferralsCanBeTurnedOff)
{
    Server a, b;
    serve(a, {Server::readLine(), Server::send("ReferralServer: whois://127.0.0.51\n")});
    QString error;
    // Server `a` has to be running by now, since the way back names its port. With exactly that
    // port the referral points to a server already asked, and the chain ends.
    const QByteArray back = "ReferralServer: whois://127.0.0.1:" + QByteArray::number(a.port()) + "\n";
    ASSERT_TRUE(b.start({Server::readLine(), Server::send(back)}, &error, 43, loopback(51)))
        << error.toStdString();
    const QString first = "[Query: a.test, Server: 127.0.0.1]\r\n\r\nReferralServer: whois://127.0.0.51\r\n";
    ASSERT_TRUE(tab.run("a.test"));
    EXPECT_EQ(results(), first + "\r\n[Query: a.test, Server: 127.0.0.51]\r\n\r\n" +
                             QString::fromLatin1(back).replace("\n", "\r\n"));
    EXPECT_EQ(a.acceptedCount(), 1);
    EXPECT_EQ(b.acceptedCount(), 1);

    useSetup([](WhoisSetup& s) { s.followReferrals = false; });
    ASSERT_TRUE(tab.run("a.test"));
    // Without referrals the text ends after the first answer, with no empty line and no second
    // header. `b` still counts the single connection of the run before.
    EXPECT_EQ(results(), first);
    EXPECT_EQ(b.acceptedCount(), 1);
}

TEST_F(WhoisTabTest, AReferralThatFailsKeepsTheAnswersBefore)
{
    Server a;
    serve(a, {Server::readLine(), Server::send("refer: 127.0.0.61\n")});
    ASSERT_TRUE(tab.run("a.test"));
    // Unlike a failed lookup of the first host, this error stands below the header of the server
    // it concerns, and the first answer stays above it.
    EXPECT_TRUE(
        results().startsWith("[Query: a.test, Server: 127.0.0.1]\r\n\r\nrefer: 127.0.0.61\r\n\r\n"
                             "[Query: a.test, Server: 127.0.0.61]\r\n\r\nError connecting to host:\r\n"))
        << results().toStdString();
    // One failed referral makes the whole command count as failed, even though the first server
    // answered.
    EXPECT_EQ(tab.finished, QList<bool>{false});
}

TEST_F(WhoisTabTest, SetupChecksRecordsAndStoresTheServers)
{
    tab.page->onSetup();
    // Stops the test here if no dialog came, since pressing OK would call an empty function.
    ASSERT_TRUE(dialogs.setupCheck);
    EXPECT_EQ(dialogs.serverChoicesShown.first(), "whois.iana.org");
    EXPECT_TRUE(dialogs.proxyChoicesShown.isEmpty());

    WhoisSetup entered = dialogs.setupShown;
    // Blanks alone count as no host.
    entered.whoisHost = "  ";
    auto refusal = dialogs.pressSetupOk(entered);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, "No whois host specified.");
    EXPECT_EQ(refusal->focusControlId, CWhois::kServerEntryId);

    entered.whoisHost = " whois.mine.test ";
    // A missing proxy is refused once the proxy is switched on; the host above, with blanks around
    // it, passes.
    entered.useProxy = true;
    entered.proxyHost = "";
    refusal = dialogs.pressSetupOk(entered);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, "Whois firewall proxy host name is missing.");
    EXPECT_EQ(refusal->focusControlId, CWhois::kProxyEntryId);

    // A tab inside the name is a control character. The focus goes to the proxy field, so the user
    // lands on the entry to correct.
    entered.proxyHost = "proxy\t.test";
    refusal = dialogs.pressSetupOk(entered);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->focusControlId, CWhois::kProxyEntryId);

    entered.proxyHost = "proxy.test";
    entered.followReferrals = false;
    // No refusal means the dialog closed and the page took the values. The blanks around the host
    // are gone in the setup as well as in the settings.
    EXPECT_FALSE(dialogs.pressSetupOk(entered));
    EXPECT_EQ(tab.page->setup().whoisHost, "whois.mine.test");
    EXPECT_EQ(tab.settings.readText("WhoisSetup", "WhoisHost", ""), "whois.mine.test");
    EXPECT_EQ(tab.settings.readText("WhoisSetup", "ProxyHost", ""), "proxy.test");
    EXPECT_EQ(tab.settings.readText("WhoisSetup", "WhoisServerListHost", ""), "whois.iana.org");
    EXPECT_EQ(tab.settings.readText("WhoisSetup", "WhoisServerListHostQueryString", ""), "whois-servers");
    // "UseProxy" lies in the section "WhoisServerSetup", the other values in "WhoisSetup". Stored
    // setups are read back by these names, so they have to stay as they are.
    EXPECT_EQ(tab.settings.readInt("WhoisServerSetup", "UseProxy", 0), 1);
    EXPECT_EQ(tab.settings.readInt("WhoisSetup", "FollowReferrals", 1), 0);
    EXPECT_EQ(tab.view.texts.value(CWhois::kProxyLabelId), "Proxy active");

    // The user's entry is recorded; the shipped servers never are.
    EXPECT_EQ(HostHistory::parseLines(HostHistory::readFile(tab.dir.filePath("whoissrv.dat")).contents),
              QStringList{"whois.mine.test"});
    EXPECT_EQ(HostHistory::parseLines(HostHistory::readFile(tab.dir.filePath("whoisprx.dat")).contents),
              QStringList{"proxy.test"});
    tab.page->onSetup();
    // The user's own servers come before the shipped one in the choices.
    EXPECT_EQ(dialogs.serverChoicesShown.mid(0, 2), QStringList({"whois.mine.test", "whois.iana.org"}));
    EXPECT_EQ(dialogs.proxyChoicesShown, QStringList{"proxy.test"});
    // Closes the second dialog as Cancel does; the setup of the first one remains.
    dialogs.setupDone(std::nullopt);
    EXPECT_EQ(tab.page->setup().proxyHost, "proxy.test");
}

TEST_F(WhoisTabTest, SetupDoesNothingWhileAQueryRuns)
{
    Server server;
    // The server holds the connection without an answer, so the query is still running when Setup
    // is pressed.
    serve(server, {Server::hold()});
    tab.command("a.test");
    tab.page->onSetup();
    // Still empty, so the page never asked the view for a dialog.
    EXPECT_FALSE(dialogs.setupCheck);
    tab.page->onStop();
}
