// `lanterna geturl --output`, run as the real program against scripted servers
// whose reply never ends: under an address-space limit its memory stays
// bounded, and however the run ends (by itself, SIGINT or SIGKILL) the file
// keeps its old contents and nothing is left beside it.
#include "fixtures/EventLoopWait.h"
#include "fixtures/ProgramRunner.h"
#include "fixtures/ScriptedTcpServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {
using S = ScriptedTcpServer;
const QByteArray kOld = "the old contents";
constexpr qint64 kAddressSpaceKib = 1024 * 1024;

class GetUrlEndlessReplyCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = home.filePath("saved.bin");
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(kOld);
    }

    void serve(std::vector<S::Step> reply)
    {
        reply.insert(reply.begin(), S::readRequest());
        QString error;
        ASSERT_TRUE(server.start(reply, &error)) << error.toStdString();
    }
    void start(const QStringList& launcher = {})
    {
        startLanterna(program,
                      {"geturl", "--output", file, QString("http://127.0.0.1:%1/").arg(server.port())},
                      home.path(), launcher);
    }
    // The count of the last "N bytes read." status so far.
    qint64 bytesRead()
    {
        err += program.readAllStandardError();
        const qsizetype end = err.lastIndexOf(" bytes read.");
        if (end < 0)
            return 0;
        const qsizetype start = err.lastIndexOf('\n', end) + 1;
        return err.mid(start, end - start).toLongLong();
    }
    // The most memory the program has had resident, in KiB.
    qint64 peakResidentKib() const
    {
        QFile status(QString("/proc/%1/status").arg(program.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        const QRegularExpressionMatch match =
            QRegularExpression("VmHWM:\\s+(\\d+) kB").match(status.readAll());
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    }
    QByteArray savedContents() const
    {
        QFile saved(file);
        return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray("(none)");
    }
    QStringList filesInHome() const { return QDir(home.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir home;
    QString file;
    ScriptedTcpServer server;
    QProcess program;
    QByteArray err;
};
} // namespace

TEST_F(GetUrlEndlessReplyCommandLineTest, AHeaderBlockWithoutEndFailsTheRunAndKeepsTheFile)
{
    serve({S::send("HTTP/1.0 200 OK\r\n"), S::sendForever("X-Pad: " + QByteArray(1000, 'a') + "\r\n")});
    start(addressSpaceLauncher(kAddressSpaceKib));
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 1);
    err += program.readAllStandardError();
    EXPECT_TRUE(err.contains("Incomplete page: the reply's header block runs past 65536 bytes. " +
                             file.toUtf8() + " was left as it was."))
        << err.toStdString();
    EXPECT_EQ(savedContents(), kOld);
    EXPECT_EQ(filesInHome(), QStringList{"saved.bin"});
}

TEST_F(GetUrlEndlessReplyCommandLineTest, SigintMidBodyKeepsTheFileAndSaysHowMuchCame)
{
    serve({S::send("HTTP/1.0 200 OK\r\nContent-Length: 100000000000\r\n\r\n"),
           S::sendForever(QByteArray(64 * 1024, 'b'))});
    start(addressSpaceLauncher(kAddressSpaceKib));
    // Past the 64 MiB a shown page may hold: a saved body is never held whole.
    ASSERT_TRUE(waitUntil([&] { return bytesRead() > 100 * 1024 * 1024; }, 30000)) << err.toStdString();
    const qint64 peak = peakResidentKib();
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 64 * 1024);
    EXPECT_EQ(filesInHome(), QStringList{"saved.bin"}) << "the body goes to a file without a name";
    ::kill(static_cast<pid_t>(program.processId()), SIGINT);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 130);
    err += program.readAllStandardError();
    EXPECT_TRUE(QRegularExpression("Incomplete page: \\d+ of 100000000000 bytes came\\. " +
                                   QRegularExpression::escape(file) + " was left as it was\\.")
                    .match(QString::fromUtf8(err))
                    .hasMatch())
        << err.toStdString();
    EXPECT_EQ(savedContents(), kOld);
    EXPECT_EQ(filesInHome(), QStringList{"saved.bin"});
}

TEST_F(GetUrlEndlessReplyCommandLineTest, AKilledRunLeavesNothingBesideTheFile)
{
    serve({S::send("HTTP/1.0 200 OK\r\nContent-Length: 10000000\r\n\r\n" + QByteArray(1000 * 1000, 'k')),
           S::hold()});
    start();
    ASSERT_TRUE(waitUntil([&] { return bytesRead() >= 1000 * 1000; }, 10000)) << err.toStdString();
    program.kill();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(savedContents(), kOld);
    EXPECT_EQ(filesInHome(), QStringList{"saved.bin"});
}
