// `lanterna geturl`, run as the real program against nginx on loopback.
#include "fixtures/ProgramRunner.h"
#include "fixtures/WebLab.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
class GetUrlCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString reason;
        if (!WebLab::available(&reason))
            GTEST_SKIP() << reason.toStdString();
        lab.addPage("/index.html", "<html><body>\n<h1>Lab &amp; page</h1>\n</body></html>\n");
        ASSERT_TRUE(lab.makeCertificates(&reason)) << reason.toStdString();
        ASSERT_TRUE(lab.startNginx(&reason)) << reason.toStdString();
    }

    QTemporaryDir home;
    WebLab lab;
};
} // namespace

TEST_F(GetUrlCommandLineTest, PrintsThePlainOrTheFullText)
{
    ProgramRun run = runLanterna({"geturl", lab.url("/index.html")}, home.path());
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "    \n  Lab & page  \n    \n");

    run = runLanterna({"geturl", "--headers", lab.url("/index.html")}, home.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.startsWith("HTTP/1.1 200 OK\n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith("\n\n<html><body>\n<h1>Lab &amp; page</h1>\n</body></html>\n"));
    // The command line never fetches the news page by itself.
    EXPECT_EQ(lab.requests().size(), 2);
}

TEST_F(GetUrlCommandLineTest, SavesTheBodyByteForByte)
{
    QByteArray binary;
    // Every byte value, NUL and CR LF pairs among them, in no regular order.
    for (quint32 i = 0; i < 3 * 1000 * 1000; ++i)
        binary += static_cast<char>((i * 7919u) >> 3);
    lab.addPage("/data.bin", binary);
    const QString file = home.filePath("saved.bin");
    const ProgramRun run = runLanterna({"geturl", "--output", file, lab.url("/data.bin")}, home.path());
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // Saved like a download: the text is not printed as well.
    EXPECT_EQ(run.out, "");
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(saved.readAll(), QCryptographicHash::Sha256),
              QCryptographicHash::hash(binary, QCryptographicHash::Sha256));
}

// A body that cannot be saved is a failed command, not a success.
TEST_F(GetUrlCommandLineTest, AFileThatCannotBeWrittenFailsTheCommand)
{
    const QString file = home.filePath("no such folder/saved.html");
    const ProgramRun run = runLanterna({"geturl", "--output", file, lab.url("/index.html")}, home.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("Could not write " + file)) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(GetUrlCommandLineTest, RefusesAUsageOrAUrlItCannotFetch)
{
    struct Case {
        QStringList args;
        int status;
        QString err;
    };
    const Case cases[] = {
        {{"geturl"}, 2, "usage: lanterna geturl"},
        {{"geturl", "--output"}, 2, "usage: lanterna geturl"},
        {{"geturl", "--timeout", "0", "http://127.0.0.1/"}, 2, "--timeout"},
        {{"geturl", "ftp://127.0.0.1/"}, 1, "Please, http address required"},
        {{"geturl", "http://me:pw@127.0.0.1/"}, 1, "user name or password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ProgramRun run = runLanterna(c.args, home.path());
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(run.err.contains(c.err)) << run.err.toStdString();
    }
}

TEST_F(GetUrlCommandLineTest, AnHttpsPageOfAnUntrustedServerFails)
{
    // The lab's CA is not among the system's.
    const ProgramRun run =
        runLanterna({"geturl", QString("https://127.0.0.1:%1/index.html").arg(lab.tlsPort())}, home.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.contains("TLS error: unable to get local issuer certificate\n"))
        << run.err.toStdString();
    EXPECT_TRUE(lab.requests().isEmpty());
}

// A device or a FIFO named as the output is written into and stays what it
// was: replacing it would take it from whoever else uses it.
TEST_F(GetUrlCommandLineTest, WritesIntoADeviceOrAFifoWithoutReplacingIt)
{
    const QString fifo = home.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    struct Case {
        QString path;
        bool (*stillIs)(mode_t);
    } const cases[] = {
        {"/dev/null", [](mode_t mode) { return S_ISCHR(mode); }},
        {fifo, [](mode_t mode) { return S_ISFIFO(mode); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const ProgramRun run =
            runLanterna({"geturl", "--output", c.path, lab.url("/index.html")}, home.path());
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(c.path).constData(), &st), 0);
        EXPECT_TRUE(c.stillIs(st.st_mode));
    }
    char got[256] = {};
    EXPECT_EQ(QByteArray(got, static_cast<int>(::read(reader, got, sizeof got))),
              "<html><body>\n<h1>Lab &amp; page</h1>\n</body></html>\n");
    ::close(reader);

    // Standard output is a pipe here, which no path names but the kernel's own link.
    const ProgramRun toStdout =
        runLanterna({"geturl", "--output", "/dev/stdout", lab.url("/index.html")}, home.path());
    EXPECT_EQ(toStdout.status, 0) << toStdout.err.toStdString();
    EXPECT_EQ(toStdout.out, "<html><body>\n<h1>Lab &amp; page</h1>\n</body></html>\n");

    // A FIFO no one reads fails before anything is asked, instead of waiting for a reader.
    const qsizetype asked = lab.requests().size();
    const ProgramRun run = runLanterna({"geturl", "--output", fifo, lab.url("/index.html")}, home.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("Could not write " + fifo + ": No such device or address"))
        << run.err.toStdString();
    EXPECT_EQ(lab.requests().size(), asked);
}
