// The Character Generator tab against xinetd's chargen service over TCP and
// UDP, against a port where nothing listens, and against a scripted
// server whose replies are far longer than xinetd's.
#include "services/CChargen.h"
#include "services/ServicePageHarness.h"

#include "fixtures/DatagramRecorder.h"
#include "fixtures/ScriptedUdpServer.h"
#include "fixtures/XinetdServer.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Anchored at both ends, so rates() picks a status that is a rate from end to end, such as "512
// chars/sec", and passes over "Receiving data from CHARGEN server."
const QRegularExpression kRate("^[0-9]+ chars/sec$");
// The header, then the start of xinetd's first line of characters.
const QString kStart = "[Chargen response from Server: 127.0.0.1]\r\n\r\n!\"#$%&'()*+,-./0123";

class ChargenTest : public ::testing::Test {
protected:
    // A skip or a failed ASSERT in SetUp keeps googletest from running the test's body, so the
    // tests can use xinetd's ports without checking it again.
    void SetUp() override
    {
        if (!XinetdServer::available())
            GTEST_SKIP() << "xinetd is not installed";
        QString error;
        ASSERT_TRUE(xinetd.start({"chargen-stream", "chargen-dgram"}, &error)) << error.toStdString();
    }
    // The protocol is set before the command, because the page refuses to change it once a session
    // runs. This returns without waiting for the server; the callers wait for the state they need.
    void connectTo(quint16 port, bool udp)
    {
        tab.page->setUdp(udp);
        tab.page->setServicePort(port);
        tab.command("127.0.0.1");
    }
    QStringList rates() const { return tab.statuses().filter(kRate); }

    XinetdServer xinetd;
    ServicePageHarness<CChargen> tab;
};

} // namespace

TEST_F(ChargenTest, TcpShowsTheFirstCharactersThenOnlyTheRateEachSecond)
{
    connectTo(xinetd.port("chargen-stream"), false);
    // Waits until the text is past the limit, not just at it. From then on the pane must stay as
    // it is, so the copy taken next can be compared with a later one.
    ASSERT_TRUE(waitUntil([&] { return tab.page->results().text().size() > CChargen::kDisplayLimit; }));
    const QString shown = tab.page->results().text();
    EXPECT_TRUE(shown.startsWith(kStart)) << shown.left(80).toStdString();
    // At most one chunk past the limit.
    EXPECT_LE(shown.size(), CChargen::kDisplayLimit + 2 * ServiceSession::kReceiveBufferSize);

    // Two rates, since a single one would not show that the timer repeats. At one a second they
    // need about two of the four seconds allowed.
    ASSERT_TRUE(waitUntil([&] { return rates().size() >= 2; }, 4000));
    EXPECT_EQ(tab.page->results().text(), shown) << "the pane stops growing";
    // The session goes on counting what it no longer shows. The shown text also includes the
    // header, which the server did not send.
    EXPECT_GT(tab.page->byteCount(), quint64(shown.size()));
    const QStringList statuses = tab.statuses();
    EXPECT_TRUE(statuses.contains("Receiving data from CHARGEN server."));
    EXPECT_EQ(statuses.last(), rates().last()) << "nothing else overwrites the rate";
    EXPECT_TRUE(tab.page->isBusy());

    tab.page->onStop();
    EXPECT_FALSE(tab.page->isBusy());
    EXPECT_EQ(tab.statuses().last(), "Ready.");
    EXPECT_FALSE(tab.page->results().text().contains("[End"));
    const qsizetype rateCount = rates().size();
    // The condition is never true, so this waits out its 1300 ms. That is longer than the second
    // between two rates, so a timer still running would add one to the list.
    waitUntil([] { return false; }, 1300);
    EXPECT_EQ(rates().size(), rateCount) << "the rate timer ends with the session";
}

TEST_F(ChargenTest, UdpProvokesRepliesAndShowsTheirRate)
{
    connectTo(xinetd.port("chargen-dgram"), true);
    // Over UDP the service sends only in answer to a datagram, so a count above 0 also shows that
    // the page sent one.
    ASSERT_TRUE(waitUntil([&] { return tab.page->byteCount() > 0; }));
    EXPECT_TRUE(tab.page->results().text().startsWith(kStart));
    ASSERT_TRUE(waitUntil([&] { return !rates().isEmpty(); }, 6000));
    EXPECT_TRUE(tab.page->isBusy());
    tab.page->onStop();
}

TEST_F(ChargenTest, UdpOrTcpWithoutAServiceIsRefusedAlike)
{
    // Over UDP the port unreachable that answers the first "gofigure" ends the
    // session as a refused TCP connection does, timers and all.
    for (const bool udp : {false, true}) {
        SCOPED_TRACE(udp ? "UDP" : "TCP");
        // The list keeps the results of earlier sessions. Without this the UDP round's wait would
        // be met at once by the entry of the TCP round.
        tab.finished.clear();
        connectTo(unusedLoopbackPort(udp), udp);
        ASSERT_TRUE(waitUntil([&] { return !tab.finished.isEmpty(); }, 3000));
        EXPECT_EQ(tab.finished, QList<bool>{false});
        EXPECT_FALSE(tab.page->isBusy());
        EXPECT_EQ(tab.page->results().text(),
                  "Error connecting to host:\r\nConnection refused (error 10061: WSAECONNREFUSED).");
        const QStringList statuses = tab.statuses();
        waitUntil([] { return false; }, 1300);
        EXPECT_EQ(tab.statuses(), statuses) << "no rate timer outlives the session";
        EXPECT_EQ(tab.page->byteCount(), 0u);
    }
}

TEST_F(ChargenTest, LeavingTheTabStopsItAndTheProtocolStaysWhileItRuns)
{
    connectTo(xinetd.port("chargen-stream"), false);
    ASSERT_TRUE(waitUntil([&] { return tab.page->byteCount() > 0; }));
    tab.page->setUdp(true);
    EXPECT_FALSE(tab.page->udp()) << "locked while the session runs";
    tab.page->onDeactivate();
    EXPECT_FALSE(tab.page->isBusy());
    EXPECT_EQ(tab.statuses().last(), "Ready.");
    tab.page->setUdp(true);
    EXPECT_TRUE(tab.page->udp());

    // A new session counts from 0.
    connectTo(xinetd.port("chargen-dgram"), true);
    // Checked before the next wait, while no reply has been counted yet: the bytes of the stopped
    // TCP session must be gone from both the count and the pane.
    EXPECT_EQ(tab.page->byteCount(), 0u);
    EXPECT_EQ(tab.page->results().text(), "[Chargen response from Server: 127.0.0.1]\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return tab.page->byteCount() > 0; }));
    tab.page->onDeactivate();
    EXPECT_FALSE(tab.page->isBusy());
}

TEST(ChargenProvokingTest, OneGofigureAtConnectAndOneEachSecond)
{
    DatagramRecorder peer;
    ServicePageHarness<CChargen> tab;
    tab.page->setUdp(true);
    tab.page->setServicePort(peer.port());
    tab.command("127.0.0.1");
    // Datagrams are due at connect and after about one and two seconds. Stopping the wait at 2.4
    // seconds leaves room on both sides: the third has arrived and a fourth is not due until three
    // seconds.
    waitUntil([] { return false; }, 2400);
    EXPECT_EQ(peer.datagrams(), QList<QByteArray>(3, "gofigure"));
    tab.page->onStop();
    waitUntil([] { return false; }, 1200);
    EXPECT_EQ(peer.datagrams().size(), 3) << "the provoking timer ends with the session";
}

TEST(ChargenDatagramSizeTest, RepliesOfTenThousandBytesAreCountedWholeUnlessTheBufferCutsThem)
{
    // A hundred lines of 98 characters and CR LF.
    QByteArray reply;
    for (int line = 0; line < 100; ++line) {
        for (int i = 0; i < 98; ++i)
            reply += char('!' + (line + i) % 94);
        reply += "\r\n";
    }
    ScriptedUdpServer server;
    QString error;
    ASSERT_TRUE(server.start(reply, &error)) << error.toStdString();
    const QString header = "[Chargen response from Server: 127.0.0.1]\r\n\r\n";
    const struct Case {
        int buffer;
        qsizetype kept; // of each reply
        QString shown;  // the results
    } cases[] = {
        {ServiceSession::kMaxDatagramSize, 10000, header + QString::fromLatin1(reply)},
        {4096, 4096,
         header + QString::fromLatin1(reply.left(4096)) +
             "\r\n[datagram longer than 4096 bytes: the rest of it was cut off]\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buffer);
        ServicePageHarness<CChargen> tab;
        tab.page->setUdp(true);
        tab.page->setServicePort(server.port());
        tab.page->setDatagramBufferSize(c.buffer);
        tab.command("127.0.0.1");
        // Two replies are waited for, 20000 bytes or 8192 when cut, so that the results can be
        // seen to hold one reply while the count holds more.
        ASSERT_TRUE(waitUntil([&] { return tab.page->byteCount() >= quint64(2 * c.kept); }));
        tab.page->onStop();
        // More replies may arrive before the stop, so the check is for whole replies: three cut
        // ones make 12288, which 4096 divides. Counting a cut reply as 10000 would leave a
        // remainder.
        EXPECT_EQ(tab.page->byteCount() % c.kept, 0u);
        // The first reply is shown, and no more: it passes the display limit.
        EXPECT_TRUE(tab.page->results().text() == c.shown)
            << tab.page->results().text().right(100).toStdString();
    }
}
