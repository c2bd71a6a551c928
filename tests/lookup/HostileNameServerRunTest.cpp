// The real program against a name server that floods and never ends, in a
// network namespace of its own (the server listens on port 53 there), under a
// 1 GiB address-space limit: the time-out holds and the memory stays bounded.
#include "fixtures/JsonLines.h"
#include "fixtures/NetnsLab.h"
#include "fixtures/ProgramRunner.h"
#include "fixtures/ScriptedDnsServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

using Reply = ScriptedDnsServer::Reply;

class HostileNameServerRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString reason = NetnsLab::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(lab.add("dns")) << lab.error().toStdString();
    }

    // A new server in place of the last one, so that a flood of the last ends first.
    void startServer(ScriptedDnsServer::Script udp, ScriptedDnsServer::Script tcp)
    {
        server.reset();
        server = std::make_unique<ScriptedDnsServer>();
        const auto inside = lab.enter("dns");
        ASSERT_TRUE(inside && inside->ok());
        QString error;
        ASSERT_TRUE(server->start(std::move(udp), std::move(tcp), &error, 53)) << error.toStdString();
    }

    void start(QProcess& process, const QStringList& args)
    {
        startLanterna(process, args, home.path(),
                      namespaceLauncher(lab.name("dns")) + addressSpaceLauncher(1024 * 1024));
        ASSERT_TRUE(process.waitForStarted(5000));
    }

    NetnsLab lab;
    std::unique_ptr<ScriptedDnsServer> server;
    QTemporaryDir home;
};

// The peak resident size of process `pid` in KiB, from VmHWM.
qint64 peakResidentKiB(qint64 pid)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch match =
        QRegularExpression("VmHWM:\\s+(\\d+) kB").match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

} // namespace

TEST_F(HostileNameServerRun, TimeOutHoldsUnderAFloodOfWrongIds)
{
    const QStringList query{"dns", "--server", "127.0.0.1", "--timeout", "2", "--retries", "0", "host.test."};
    const QString ignoredLine = "[0-9]+ replies ignored: [0-9]+ not for this query; the first from 127.0.0.1 "
                                "port 53 \\(id [0-9]+\\)\\.";
    const QString timedOut = "Timed out: no reply from 127.0.0.1 after 1 try of 2 seconds.";
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "records" : "text");
        startServer(
            [](const QByteArray& query) {
                QByteArray reply = ScriptedDnsServer::addressReply(query);
                reply[0] = char(reply[0] ^ 0x80);
                return std::vector<Reply>{{reply, false, 20000}};
            },
            nullptr);
        QProcess process;
        QElapsedTimer clock;
        clock.start();
        start(process, json ? query.mid(0, 1) + QStringList{"--json"} + query.mid(1) : query);
        ASSERT_TRUE(process.waitForFinished(10000)) << "still running after 10 s";
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_LT(out.size(), 4096) << out.left(1000).toStdString();
        EXPECT_EQ(out.count(" ignored: "), 1) << out.toStdString();
        if (!json) {
            EXPECT_TRUE(out.contains(QRegularExpression("\n" + ignoredLine + "\n"))) << out.toStdString();
            // The line that ends the query unanswered goes to standard error.
            const QString err = QString::fromUtf8(process.readAllStandardError());
            EXPECT_TRUE(err.contains(timedOut + "\n")) << err.toStdString();
            EXPECT_FALSE(out.contains(timedOut)) << out.toStdString();
            continue;
        }
        const std::vector<QJsonObject> records = parseJsonLines(out);
        const std::vector<QJsonObject> ignored = ofType(records, "ignored");
        ASSERT_EQ(ignored.size(), 1) << out.toStdString();
        EXPECT_GT(ignored[0]["ignored"].toInteger(), 10);
        EXPECT_EQ(ignored[0]["not_for_query"].toInteger(), ignored[0]["ignored"].toInteger());
        EXPECT_EQ(ignored[0]["malformed"].toInteger(), 0);
        EXPECT_EQ(ignored[0]["other_sender"].toInteger(), 0);
        EXPECT_EQ(ignored[0]["first_address"].toString(), "127.0.0.1");
        EXPECT_EQ(ignored[0]["first_port"].toInt(), 53);
        EXPECT_TRUE(ignored[0]["first_detail"].toString().startsWith("id "));
        EXPECT_TRUE(
            QRegularExpression("^" + ignoredLine + "$").match(ignored[0]["text"].toString()).hasMatch());
        const std::vector<QJsonObject> errors = ofType(records, "error");
        ASSERT_EQ(errors.size(), 1) << out.toStdString();
        EXPECT_EQ(errors[0]["reason"].toString(), "timed_out");
        EXPECT_EQ(errors[0]["error_text"].toString(), timedOut);
    }
}

TEST_F(HostileNameServerRun, EndlessZoneTransferStreamsWithoutHoldingIt)
{
    // The zone's SOA, then messages of 200 long TXT records each for as long as the test runs.
    constexpr int kPerMessage = 200;
    startServer(nullptr, [](const QByteArray& query) {
        QByteArray soa = ScriptedDnsServer::emptyReply(query);
        soa[7] = 1;
        soa += QByteArray::fromHex("c00c000600010000003c001600000000000100000e1000000258000151800000003c");
        QByteArray texts = ScriptedDnsServer::emptyReply(query);
        texts[7] = char(kPerMessage);
        for (int i = 0; i < kPerMessage; ++i)
            texts += QByteArray::fromHex("c00c001000010000003c0100ff") + QByteArray(255, 'x');
        return std::vector<Reply>{{soa}, {texts, false, 120000}};
    });
    struct Case {
        const char* what;
        QStringList args;
        QByteArray record; // once in each record's output
    };
    const Case cases[] = {
        {"text", {"listdomain", "--server", "127.0.0.1", "zone.test"}, "\tIN\tTXT\t\""},
        {"records", {"listdomain", "--json", "--server", "127.0.0.1", "zone.test"}, "\"type\":\"record\""},
    };
    // Far more than the results of the window keep: held as text, it would
    // take most of the address space (less on a sanitizer build, which streams
    // several times slower).
    constexpr qint64 kStreamed = (kUnderAddressSanitizer ? 32LL : 256LL) * 1024 * 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess process;
        start(process, c.args);
        qint64 streamed = 0;
        qint64 records = 0;
        QByteArray tail;
        QElapsedTimer clock;
        clock.start();
        // Only the count and the end of the output are kept here.
        while (streamed < kStreamed && process.state() == QProcess::Running && clock.elapsed() < 60000) {
            process.waitForReadyRead(100);
            const QByteArray piece = tail + process.readAllStandardOutput();
            streamed += piece.size() - tail.size();
            records += piece.count(c.record) - tail.count(c.record);
            tail = piece.right(200);
        }
        ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
        EXPECT_GE(streamed, kStreamed) << "streamed in 60 s";
        EXPECT_GT(records, streamed / 1000);
        const qint64 peakKiB = peakResidentKiB(process.processId());
        EXPECT_GT(peakKiB, 0);
        // About 20 MiB: the program, Qt and one message at a time.
        if (!kUnderAddressSanitizer)
            EXPECT_LT(peakKiB, 128 * 1024);
        ::kill(pid_t(process.processId()), SIGTERM);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 128 + SIGTERM);
        EXPECT_TRUE(process.readAllStandardError().endsWith("lanterna: stopped by SIGTERM\n"));
    }
}
