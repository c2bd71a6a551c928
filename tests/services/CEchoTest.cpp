// The Echo tab against xinetd's echo service over TCP and UDP, and against a
// datagram peer of the test's own that records every datagram it gets.
#include "services/CEcho.h"
#include "services/ServicePageHarness.h"

#include "fixtures/CommandLineStart.h"
#include "fixtures/DatagramRecorder.h"
#include "fixtures/ScriptedTcpServer.h"
#include "fixtures/ScriptedUdpServer.h"
#include "fixtures/XinetdServer.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using State = ServiceSession::State;
using Server = ScriptedTcpServer;

// xinetd is started by the tests that need it and not in SetUp, so those that bring their own peer
// also run where it is not installed.
class EchoTest : public ::testing::Test {
protected:
    // Tests start on TCP whatever the page's own default is; those about datagrams switch to UDP
    // before they connect.
    void SetUp() override { tab.page->setUdp(false); }

    // Connects to `port` and waits until the input box is enabled.
    void connectTo(quint16 port)
    {
        tab.page->setServicePort(port);
        tab.view.texts[tab.hostId()] = "127.0.0.1";
        tab.page->onConnect();
        // Looks at the present status and not at the history, where an earlier session of the same
        // test would already have left this text.
        ASSERT_TRUE(waitUntil([&] { return tab.page->statusText() == "Connected to host."; }));
        EXPECT_TRUE(tab.view.isEnabled(CEcho::kInputId));
        EXPECT_EQ(tab.view.focusHistory.last(), CEcho::kInputId);
    }
    // The user changes the input box to `text`.
    void type(const QString& text)
    {
        // The box is given its whole new text, as an edit control would hold it. The page works
        // out what to send from how that differs from what it has sent: after "a", type("ab")
        // sends "b".
        tab.view.texts[CEcho::kInputId] = text;
        tab.page->onInputChanged();
    }
    bool startXinetd()
    {
        // False means only that xinetd is not installed, and the caller skips. A failed start is
        // recorded as a test failure and still returns true, so it is not mistaken for a reason to
        // skip.
        if (!XinetdServer::available())
            return false;
        QString error;
        EXPECT_TRUE(xinetd.start({"echo-stream", "echo-dgram"}, &error)) << error.toStdString();
        return true;
    }

    ServicePageHarness<CEcho> tab;
    XinetdServer xinetd;
};

} // namespace

TEST_F(EchoTest, EachChangeOfTheInputBoxIsOneDatagram)
{
    struct Case {
        const char* name;
        QStringList edits; // the input box after each change
        QList<QByteArray> sent;
    };
    // The length decides what goes out. A longer text sends the characters past the old length,
    // with a line end as CR LF: "one" to "one\n" sends "\r\n". A shorter one sends an empty
    // datagram. One of equal length, "abc" to "abd", sends nothing. Text goes out as UTF-8, so the
    // accented letter takes two bytes.
    const Case cases[] = {
        {"three typed letters", {"a", "ab", "abc"}, {"a", "b", "c"}},
        {"a pasted line", {"Hello, echo server"}, {"Hello, echo server"}},
        {"Enter", {"one", "one\n", "one\ntwo"}, {"one", "\r\n", "two"}},
        {"deleting", {"abc", "ab", "a"}, {"abc", "", ""}},
        {"overtyping one character", {"abc", "abd"}, {"abc"}},
        {"text that is not ASCII", {QString("caf") + QChar(0xE9)}, {"caf\xc3\xa9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own recorder and its own session. Connect empties the input box, so
        // the first edit is measured against an empty text and not against the last case's.
        DatagramRecorder peer;
        tab.page->setUdp(true);
        connectTo(peer.port());
        for (const QString& edit : c.edits)
            type(edit);
        waitUntil([&] { return peer.datagrams().size() >= c.sent.size(); }, 2000);
        // The wait above ends as soon as the expected number has arrived. These 50 ms let a
        // surplus datagram show up, which matters most where an edit should send nothing.
        waitUntil([] { return false; }, 50);
        EXPECT_EQ(peer.datagrams(), c.sent);
        // Needed before the next round: Connect does nothing while a session runs.
        tab.page->onStopButton();
    }
}

TEST_F(EchoTest, TcpEchoOfEachLetterAppearsAsItIsTypedAndDeletingSendsNothing)
{
    if (!startXinetd())
        GTEST_SKIP() << "xinetd is not installed";
    connectTo(xinetd.port("echo-stream"));
    EXPECT_EQ(tab.page->results().text(), "");
    const QString typed[] = {"a", "ab", "abc"};
    for (const QString& text : typed) {
        type(text);
        // The echo of this letter comes back before the next one is typed.
        ASSERT_TRUE(waitUntil([&] { return tab.page->results().text() == text; })) << text.toStdString();
    }
    // The box shrinks to two characters, and the next text has three, so just the line end is
    // sent. Its echo joins what the pane already shows, giving "abc" and a line end although the
    // box now holds "ab".
    type("ab"); // nothing goes over TCP
    type("ab\n");
    ASSERT_TRUE(waitUntil([&] { return tab.page->results().text() == "abc\r\n"; }))
        << "CR LF sent and echoed: one line end";
    EXPECT_TRUE(tab.page->isBusy());
    EXPECT_EQ(tab.page->state(), State::Receiving);

    tab.page->onStopButton();
    EXPECT_FALSE(tab.view.isEnabled(CEcho::kInputId));
    EXPECT_FALSE(tab.page->isBusy());
    EXPECT_EQ(tab.statuses().last(), "Ready.");
}

TEST_F(EchoTest, UdpEchoOfEveryDatagram)
{
    if (!startXinetd())
        GTEST_SKIP() << "xinetd is not installed";
    tab.page->setUdp(true);
    connectTo(xinetd.port("echo-dgram"));
    type("x");
    ASSERT_TRUE(waitUntil([&] { return tab.page->results().text() == "x"; }));
    // After "x" the new part is " line" and a line end. Its echo is added to the "x" in the pane,
    // which makes up the whole line expected below.
    type("x line\n");
    ASSERT_TRUE(waitUntil([&] { return tab.page->results().text() == "x line\r\n"; }));
    // Emptying the box sends a datagram without bytes. On a TCP socket a read of 0 bytes means
    // that the peer has closed, but on a UDP socket it is an ordinary datagram, so the session
    // must go on.
    type("");
    waitUntil([] { return false; }, 200);
    EXPECT_TRUE(tab.page->isBusy()) << "an empty datagram ends nothing";
    tab.page->onStopButton();
}

TEST_F(EchoTest, TypingWithoutAConnectionShowsNotConnected)
{
    DatagramRecorder peer;
    tab.page->setServicePort(peer.port());
    // Typing before Connect puts the error in the results and starts no session. The text stays in
    // the box, which lets the Connect below show that it clears both.
    type("a");
    EXPECT_EQ(tab.page->results().text(),
              "Error: Not connected to a host.\r\nEnter a hostname and press connect.");
    EXPECT_FALSE(tab.page->isBusy());

    // Connect empties both boxes and starts counting what was sent anew.
    tab.page->setUdp(true);
    connectTo(peer.port());
    EXPECT_EQ(tab.view.texts.value(CEcho::kInputId), "");
    EXPECT_EQ(tab.page->results().text(), "");
    // One character again, as in the refused "a". Had that one been counted as sent, "b" would
    // have the same length and nothing would go out.
    type("b");
    ASSERT_TRUE(waitUntil([&] { return peer.datagrams() == QList<QByteArray>{"b"}; }));
    tab.page->onStopButton();
    type("bc");
    EXPECT_EQ(tab.page->results().text(),
              "Error: Not connected to a host.\r\nEnter a hostname and press connect.");
}

TEST_F(EchoTest, AServerThatClosesEndsTheSessionWithoutAMarkerAndTheBoxStaysEnabled)
{
    ScriptedTcpServer server;
    QString error;
    // The server reads the two bytes of "hi", answers, and closes when its script ends. The lone
    // line feed it sends appears in the pane as CR LF.
    ASSERT_TRUE(server.start({Server::readBytes(2), Server::send("bye\n")}, &error)) << error.toStdString();
    connectTo(server.port());
    type("hi");
    ASSERT_TRUE(waitUntil([&] { return !tab.page->isBusy(); }));
    EXPECT_EQ(tab.page->results().text(), "bye\r\n");
    // A close by the server counts as success, unlike a refused connection, which finishes with
    // false.
    EXPECT_EQ(tab.finished, QList<bool>{true});
    EXPECT_TRUE(tab.view.isEnabled(CEcho::kInputId));
    // The box can still be typed in, but there is no session to send through: the error takes the
    // place of the server's last answer.
    type("hi!");
    EXPECT_EQ(tab.page->results().text(),
              "Error: Not connected to a host.\r\nEnter a hostname and press connect.");
}

TEST_F(EchoTest, SwitchingProtocolOrLeavingTheTabDisconnects)
{
    DatagramRecorder peer;
    ScriptedTcpServer server;
    QString error;
    // The server keeps the connection open, so the session can end only from the page's side.
    ASSERT_TRUE(server.start({Server::hold()}, &error)) << error.toStdString();
    connectTo(server.port());
    EXPECT_FALSE(tab.page->datagramSession());
    // Changing the protocol during a session ends it, and the new choice holds for the next
    // Connect.
    tab.page->setUdp(true);
    EXPECT_FALSE(tab.page->isBusy());
    EXPECT_FALSE(tab.view.isEnabled(CEcho::kInputId));

    // The next Connect uses UDP.
    connectTo(peer.port());
    EXPECT_TRUE(tab.page->datagramSession());
    type("u");
    ASSERT_TRUE(waitUntil([&] { return peer.datagrams() == QList<QByteArray>{"u"}; }));
    tab.page->onDeactivate();
    EXPECT_FALSE(tab.page->isBusy());
    EXPECT_FALSE(tab.view.isEnabled(CEcho::kInputId));
    // Leaving an idle tab changes nothing.
    const QStringList statuses = tab.statuses();
    tab.page->onDeactivate();
    EXPECT_EQ(tab.statuses(), statuses);
}

TEST_F(EchoTest, ConnectDuringASessionDoesNothingAndAnEmptyEntryIsRefused)
{
    DatagramRecorder peer;
    tab.page->setUdp(true);
    connectTo(peer.port());
    type("abc");
    // A Connect that took effect would empty the input box. The text still being there, with no
    // beep, shows that the action was passed over.
    tab.page->onDefaultAction();
    EXPECT_EQ(tab.view.beeps, 0);
    EXPECT_EQ(tab.view.texts.value(CEcho::kInputId), "abc");
    EXPECT_TRUE(tab.page->isBusy());
    tab.page->onStopButton();

    tab.view.texts[tab.hostId()] = "  ";
    // An entry of blanks counts as empty. The page beeps and says so in the results without
    // starting a session.
    tab.page->onConnect();
    EXPECT_EQ(tab.view.beeps, 1);
    EXPECT_EQ(tab.page->results().text(), "No host name entered.");
    EXPECT_FALSE(tab.page->isBusy());
}

TEST_F(EchoTest, SaveToFileHeadsTheResponseWithTheServer)
{
    ScriptedUdpServer peer; // echoes each datagram
    QString error;
    ASSERT_TRUE(peer.start({}, &error)) << error.toStdString();
    tab.page->setUdp(true);
    tab.view.saveFileName = tab.dir.filePath("echo.txt");
    // Nothing received yet: nothing to save.
    tab.page->onSheetCommand(SheetCommand::SaveToFile);
    ASSERT_EQ(tab.view.messageBoxes.size(), 1);
    EXPECT_EQ(tab.view.messageBoxes.first().caption, "Echo");

    connectTo(peer.port());
    type("pong\n");
    ASSERT_TRUE(waitUntil([&] { return tab.page->results().text() == "pong\r\n"; }));
    // The pane now has text to save, but the session still runs, so no file may appear. The same
    // command works after the stop.
    tab.page->onSheetCommand(SheetCommand::SaveToFile);
    EXPECT_FALSE(QFile::exists(tab.view.saveFileName)) << "results commands wait for the session";
    tab.page->onStopButton();
    tab.page->onSheetCommand(SheetCommand::SaveToFile);
    // The header is added on saving, as the pane shows just the echo. The file has plain line
    // feeds where the pane has CR LF.
    QFile saved(tab.view.saveFileName);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // One line end for the echoed line.
    EXPECT_EQ(saved.readAll(), QByteArray("[Echo response from Server: 127.0.0.1]\n\npong\n"));
}

TEST_F(EchoTest, AnEchoThatStopsPartWayEndsTheCommandLineAtItsLimitButNotTheWindow)
{
    ScriptedTcpServer server;
    QString error;
    // The server answers a whole line with its first three letters and then keeps silent without
    // closing, so neither an end of connection nor further data ends the wait. Both sessions below
    // get this script.
    ASSERT_TRUE(server.start({Server::readLine(), Server::send("hel"), Server::hold()}, &error))
        << error.toStdString();
    tab.page->setServicePort(server.port());

    // The window's session has no time limit: it waits for the user.
    connectTo(server.port());
    type("hello\n");
    ASSERT_TRUE(waitUntil([&] { return tab.page->results().text() == "hel"; }));
    // Longer than the one second given to the command line below, so a window session with that
    // limit would have ended by now.
    waitUntil([] { return false; }, 1500);
    EXPECT_TRUE(tab.page->isBusy());
    tab.page->onStopButton();

    // The command line's --timeout bounds the wait for each next piece too.
    tab.finished.clear();
    QString usage;
    // The arguments after the timeout are the host and the text to send, which the page sends
    // without anyone typing.
    ASSERT_TRUE(startFromCommandLine(*tab.page, {"--timeout", "1", "127.0.0.1", "hello"}, &usage))
        << usage.toStdString();
    ASSERT_TRUE(waitUntil([&] { return !tab.finished.isEmpty(); }, 4000));
    EXPECT_EQ(tab.page->results().text(), "hel");
    // The end is recorded as a receive timeout, and the part that arrived stays in the pane with
    // no error text added.
    EXPECT_EQ(tab.quietEnds, QList{PageBase::QuietEnd::ReceiveTimedOut});
    EXPECT_FALSE(tab.page->isBusy());
}

TEST_F(EchoTest, NothingListeningIsRefusedOverUdpAsOverTcp)
{
    for (const bool udp : {false, true}) {
        SCOPED_TRACE(udp ? "UDP" : "TCP");
        tab.finished.clear();
        tab.page->setUdp(udp);
        // A port is asked for by protocol, since one that is free for TCP may be in use for UDP.
        tab.page->setServicePort(unusedLoopbackPort(udp));
        tab.view.texts[tab.hostId()] = "127.0.0.1";
        tab.page->onConnect();
        // Over UDP the first datagram sent is what the port refuses.
        if (udp) {
            // Connecting a UDP socket sends nothing, so the page reports a connection even though
            // nobody listens. The refusal can come only after a datagram has gone out.
            ASSERT_TRUE(waitUntil([&] { return tab.page->statusText() == "Connected to host."; }));
            type("anyone?");
        }
        ASSERT_TRUE(waitUntil([&] { return !tab.finished.isEmpty(); }));
        EXPECT_EQ(tab.finished, QList<bool>{false});
        EXPECT_FALSE(tab.page->isBusy());
        EXPECT_EQ(tab.page->results().text(),
                  "Error connecting to host:\r\nConnection refused (error 10061: WSAECONNREFUSED).");
    }
}
