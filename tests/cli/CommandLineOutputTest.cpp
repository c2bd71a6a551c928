// How `lanterna TOOL` writes its results while it runs: the quote tool against
// a scripted server on port 17, each run in a network namespace of its own.
#include "fixtures/NetnsLab.h"
#include "fixtures/ProgramRunner.h"
#include "fixtures/ScriptedTcpServer.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Server = ScriptedTcpServer;
constexpr quint16 kQuotePort = 17;

class CommandLineOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString reason = NetnsLab::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
    }

    // A namespace of its own for each server: a closed connection keeps port 17
    // in TIME_WAIT, which a new listener there would run into.
    QString serveQuote(const QString& role, std::vector<Server::Step> script)
    {
        if (!lab.add(role)) {
            ADD_FAILURE() << lab.error().toStdString();
            return {};
        }
        const auto inside = lab.enter(role);
        auto& server = servers.emplace_back(std::make_unique<Server>());
        QString error;
        if (!inside->ok() || !server->start(std::move(script), &error, kQuotePort)) {
            ADD_FAILURE() << "no quote server: " << error.toStdString();
            return {};
        }
        return lab.name(role);
    }

    NetnsLab lab;
    std::vector<std::unique_ptr<Server>> servers;
    QTemporaryDir home;
};

// Runs `lanterna quote 127.0.0.1` in namespace `netns` with its standard output
// on a new pseudo-terminal (standard error goes nowhere) and returns what the
// terminal got, byte for byte.
QByteArray quoteOnTerminal(const QString& netns, const QString& home, int* status)
{
    QStringList command = namespaceLauncher(netns) + QStringList{lanternaProgram(), "quote", "127.0.0.1"};
    std::vector<QByteArray> words;
    for (const QString& word : command)
        words.push_back(word.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> variables;
    for (const QString& variable : lanternaEnvironment(home).toStringList())
        variables.push_back(variable.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    // Raw output, so the terminal hands the bytes on unchanged (no LF to CR LF).
    termios raw{};
    cfmakeraw(&raw);
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, &raw, nullptr);
    if (child < 0)
        return {};
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    QByteArray shown;
    const QDeadlineTimer deadline(20000);
    for (;;) {
        pollfd ready{terminal, POLLIN, 0};
        if (::poll(&ready, 1, int(qMax<qint64>(deadline.remainingTime(), 0))) <= 0)
            break;
        char buffer[4096];
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got <= 0)
            break; // EIO once the program has closed its end
        shown.append(buffer, got);
    }
    ::kill(child, SIGKILL); // only if it is still there after the deadline
    int waited = 0;
    ::waitpid(child, &waited, 0);
    ::close(terminal);
    *status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
    return shown;
}

} // namespace

TEST_F(CommandLineOutputTest, ResultsComeWhileItRunsAndAStopSignalPrintsThemAll)
{
    struct Case {
        const char* name;
        std::vector<Server::Step> script;
        QByteArray seenWhileRunning;
        int signal;
        int status;
        QByteArray out;
    };
    const Case cases[] = {
        {"interrupted reply",
         {Server::send("first line\r\npartial"), Server::hold()},
         "first line\npartial",
         SIGINT,
         130,
         "[127.0.0.1]\n\nfirst line\npartial\n"},
        // A server that never sends can be stopped too; no time limit applies to it.
        {"silent server", {Server::hold()}, "[127.0.0.1]\n\n", SIGTERM, 143, "[127.0.0.1]\n\n"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString netns = serveQuote(QString("run%1").arg(index++), c.script);
        ASSERT_FALSE(netns.isEmpty());
        QProcess process;
        startLanterna(process, {"quote", "127.0.0.1"}, home.path(), namespaceLauncher(netns));
        QByteArray out;
        ASSERT_TRUE(readOutputUntil(process, out, c.seenWhileRunning))
            << out.constData() << process.readAllStandardError().constData();
        ASSERT_EQ(process.state(), QProcess::Running) << "the lines came before the end";

        ::kill(pid_t(process.processId()), c.signal);
        ASSERT_TRUE(process.waitForFinished(10000));
        out += process.readAllStandardOutput();
        const QByteArray err = process.readAllStandardError();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "the signal is handled, not fatal";
        EXPECT_EQ(process.exitCode(), c.status) << err.constData();
        EXPECT_EQ(out, c.out);
        EXPECT_TRUE(err.endsWith("Attempting cancellation...\nReady.\nlanterna: stopped by " +
                                 QByteArray(c.signal == SIGINT ? "SIGINT" : "SIGTERM") + "\n"))
            << err.constData();
    }
}

TEST_F(CommandLineOutputTest, AHostileReplyReachesTheTerminalAsVisibleMarks)
{
    // Retitles the window, clears the screen, sets a colour, and sends an
    // eight-bit CSI and a bell.
    const QString netns =
        serveQuote("tty", {Server::send("\x1b]0;pwned\x07\x1b[2J\x1b[31mred\xc2\x9b\r\nbell\x07\ttab\r\n")});
    ASSERT_FALSE(netns.isEmpty());
    int status = -1;
    const QByteArray shown = quoteOnTerminal(netns, home.path(), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(shown,
              "[127.0.0.1]\n\n^[]0;pwned^G^[[2J^[[31mredM-^[\nbell^G\ttab\n\n[End of quote message]\n");
    for (const char* control : {"\x1b", "\x07", "\xc2\x9b", "\r"})
        EXPECT_FALSE(shown.contains(control)) << "a control character reached the terminal";
}
