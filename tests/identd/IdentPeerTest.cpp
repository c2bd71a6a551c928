// A real peer that asks IDENT: Debian's IRC server ngircd, in a network
// namespace of the test's own, names each client by the user id that this
// server reports for the client's connection.
#include "identd/IdentTestSupport.h"

#include "fixtures/ChildProcess.h"
#include "fixtures/CommandLineStart.h"
#include "fixtures/JsonLines.h"
#include "fixtures/NetnsLab.h"
#include "fixtures/ProgramRunner.h"
#include "fixtures/RecordingResultsPaneView.h"
#include "identd/CServers.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {
// The configuration written in SetUp names the same port in its text, so the two must change
// together.
constexpr quint16 kIrcPort = 6667;
constexpr const char* kNgircd = "/usr/sbin/ngircd";

// Registers `nick` with the IRC server from inside the lab and returns what the
// server said up to its welcome (numeric 001), or all it said within the time.
QByteArray registerNick(const NetnsLab& lab, const QByteArray& nick)
{
    // The thread is in the namespace as long as this object lives, and the socket made below
    // belongs to that namespace. If it cannot be entered, the empty result fails the caller's
    // check.
    const auto inside = lab.enter("irc");
    QByteArray said;
    if (!inside->ok())
        return said;
    QElapsedTimer clock;
    clock.start();
    int fd = -1;
    // The IRC server may still be starting, so the connection is tried for up to 10 s, with a new
    // socket each time. An fd of -1 after the loop means that none succeeded.
    while (clock.elapsed() < 10000) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = ident_test::loopback(kIrcPort);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            break;
        ::close(fd);
        fd = -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (fd < 0)
        return said;
    const QByteArray hello = "NICK " + nick + "\r\nUSER x 0 * :Real\r\n";
    ::send(fd, hello.constData(), size_t(hello.size()), MSG_NOSIGNAL);
    char buffer[4096];
    // The clock has run since before the first try to connect, so the 20 s cover both phases.
    // Polling for 100 ms at a time lets the deadline be checked while the server is silent, as it
    // may be while it waits for the IDENT answer.
    while (clock.elapsed() < 20000 && !said.contains(" 001 ")) {
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, 100) <= 0)
            continue;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        said.append(buffer, got);
    }
    ::close(fd);
    return said;
}
} // namespace

class IdentPeerTest : public IdentServerFixture {
protected:
    void SetUp() override
    {
        if (const QString reason = NetnsLab::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        if (!QFileInfo::exists(kNgircd))
            GTEST_SKIP() << "ngircd is not installed";
        ASSERT_TRUE(lab.add("irc")) << lab.error().toStdString();
        // Ident = yes is what makes ngircd ask this server about each client.
        ASSERT_TRUE(writeAll(dir.filePath("ngircd.conf"),
                             "[Global]\nName = irc.lab.test\nInfo = lab\nListen = 127.0.0.1\nPorts = 6667\n"
                             "PidFile = " +
                                 dir.filePath("ngircd.pid").toUtf8() +
                                 "\nServerUID = 0\nServerGID = 0\nMotdPhrase = lab\n"
                                 "[Options]\nIdent = yes\nDNS = yes\nPAM = no\n"));
        endWithThisProgram(ircd);
        // Both streams go into one channel, so that readAll() in a failed check shows everything
        // ngircd said.
        ircd.setProcessChannelMode(QProcess::MergedChannels);
        const QStringList launcher = namespaceLauncher(lab.name("irc"));
        // The launcher's first word is the program and the rest are its arguments, with ngircd's
        // command after them. The option -n keeps ngircd in the foreground, so it stays the
        // process that TearDown ends.
        ircd.start(launcher.first(),
                   launcher.mid(1) + QStringList{kNgircd, "-n", "-f", dir.filePath("ngircd.conf")});
        ASSERT_TRUE(ircd.waitForStarted(5000));
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when ngircd was never started.
        if (ircd.state() != QProcess::NotRunning) {
            ircd.terminate();
            ircd.waitForFinished(5000);
        }
    }
    QByteArray welcome(const QByteArray& nick)
    {
        // While the client waits for its welcome, ngircd asks the IDENT server, which answers from
        // this thread's event loop, so the client has to run beside that loop. The 30 s exceed the
        // 20 s after which registerNick gives up.
        return ident_test::whileServing<QByteArray>([this, nick] { return registerNick(lab, nick); }, 30000);
    }

    NetnsLab lab;
    QProcess ircd;
};

TEST_F(IdentPeerTest, IrcServerNamesTheClientByTheConfiguredUser)
{
    // ngircd asks on the standard IDENT port, so a freely chosen one would not be found.
    app.identPort = 113;
    set("IDENTUserName", QStringLiteral("labuser"));
    {
        // Only the start happens inside the namespace. A socket stays in the one it was created
        // in, so the server goes on listening there after the block has brought the thread back.
        const auto inside = lab.enter("irc");
        ASSERT_TRUE(inside->ok());
        server.start();
    }
    ASSERT_TRUE(server.isRunning()) << server.startFailure().toStdString();

    const QByteArray answered = welcome("tester");
    EXPECT_TRUE(answered.contains(" 001 tester ") && answered.contains("tester!labuser@"))
        << answered.constData() << ircd.readAll().constData();
    // ngircd asks with blanks around the comma; the pair goes back as it came.
    static const QRegularExpression asked(
        R"( IP: 127\.0\.0\.1 - \d+ , 6667 : USERID : UNIX, US-ASCII : labuser\r\n$)");
    // The first port is the client's own, picked by the kernel and so matched as any number; the
    // second is that of the IRC server, which is the one asking.
    EXPECT_TRUE(asked.match(QString::fromLatin1(log())).hasMatch()) << log().constData();

    // Without an answer the server marks the user name as unconfirmed.
    server.stop();
    // The server is stopped first, so the query finds no listener. ngircd then falls back on the
    // name x from the USER line of registerNick and puts a tilde before it.
    const QByteArray unanswered = welcome("other");
    EXPECT_TRUE(unanswered.contains("other!~x@")) << unanswered.constData();
}

TEST_F(IdentPeerTest, CommandLinePageGivesEachLogLineAsARecordOfTheRequest)
{
    set("IDENTUserName", QStringLiteral("labuser"));
    CServers page(app);
    RecordingResultsPaneView pane;
    RecordingResultSink sink;
    page.attachResultsView(&pane);
    page.attachResultSink(&sink);
    {
        const auto inside = lab.enter("irc");
        ASSERT_TRUE(inside->ok());
        QString error;
        ASSERT_TRUE(startFromCommandLine(page, {"--port", "113"}, &error)) << error.toStdString();
    }
    ASSERT_TRUE(page.isBusy());
    const QByteArray answered = welcome("tester");
    ASSERT_TRUE(answered.contains("tester!labuser@")) << answered.constData();
    // The record and the summary are checked after the reset, so both must outlast the end of the
    // run.
    page.onReset();

    ASSERT_EQ(sink.results.size(), 1u) << log().constData();
    const QJsonObject& record = sink.results.front();
    // The text of the run: the pane's line and the log file.
    EXPECT_EQ(pane.paneText, QString::fromLatin1(log()).replace("\r\n", "\n"));
    // The record holds the log line without its CR LF.
    EXPECT_EQ(record["text"].toString() + "\r\n", QString::fromLatin1(log()));
    // The groups are the peer's address, the pair of ports as it was asked, the two ports alone,
    // and the rest of the reply. From "40000 , 6667 : USERID" they take "40000 , 6667", then 40000
    // and 6667, then the text from USERID on.
    static const QRegularExpression line(R"( IP: (\S+) - ((\d+) , (\d+)) : (.*)$)");
    const QRegularExpressionMatch shown = line.match(record["text"].toString());
    ASSERT_TRUE(shown.hasMatch()) << record["text"].toString().toStdString();
    EXPECT_EQ(record["type"].toString(), "log");
    EXPECT_EQ(record["event"].toString(), "request");
    EXPECT_EQ(record["peer_address"].toString(), shown.captured(1));
    EXPECT_GT(record["peer_port"].toInt(), 0);
    EXPECT_EQ(record["request"].toString(), shown.captured(2));
    EXPECT_EQ(record["server_port"].toInt(), shown.captured(3).toInt());
    // The client port of the record is the IRC server's, as that server is the client of the IDENT
    // request.
    EXPECT_EQ(record["client_port"].toInt(), kIrcPort);
    EXPECT_EQ(shown.captured(4).toInt(), kIrcPort);
    EXPECT_TRUE(record["well_formed"].toBool());
    // The reply repeats the pair with its blanks, so it can be put together again from the groups
    // of the log line.
    EXPECT_EQ(record["reply"].toString(), shown.captured(2) + " : " + shown.captured(5));
    EXPECT_EQ(page.resultSummary(),
              QJsonObject({{"port", 113}, {"answered", 1}, {"refused", 0}, {"errors", 0}}));
}
