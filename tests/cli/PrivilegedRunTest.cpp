// The program given CAP_NET_RAW, CAP_NET_BIND_SERVICE and CAP_SYS_TIME as file
// capabilities, run by a normal user (nobody): what each tool keeps of them,
// and what a privileged run makes of the variables that load code.
#include "fixtures/ChildProcess.h"
#include "fixtures/ProgramRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* kFileCapabilities = "cap_net_raw,cap_net_bind_service,cap_sys_time+ep";
const QStringList kAsNobody{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};

constexpr quint64 bit(int capability)
{
    return quint64(1) << capability;
}

// The union over the process's threads of one "CapXxx:" mask: capabilities
// belong to each thread, and any one of them could use what it holds.
quint64 threadsMask(qint64 pid, const char* field)
{
    quint64 mask = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task + "/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(field))
                mask |= line.mid(qsizetype(qstrlen(field))).trimmed().toULongLong(nullptr, 16);
        }
    }
    return mask;
}

quint64 heldBy(qint64 pid)
{
    return threadsMask(pid, "CapPrm:") | threadsMask(pid, "CapEff:") | threadsMask(pid, "CapInh:") |
           threadsMask(pid, "CapAmb:");
}

// A TCP listener on 127.0.0.1 that takes a connection and never answers.
class SilentServer {
public:
    explicit SilentServer(quint16 port = 0)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(fd_, 4) == 0 && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentServer()
    {
        if (client_ >= 0)
            ::close(client_);
        ::close(fd_);
    }
    quint16 port() const { return port_; }
    // True once a client has connected, within `timeoutMs`.
    bool accepted(int timeoutMs = 10000)
    {
        pollfd readable{fd_, POLLIN, 0};
        if (::poll(&readable, 1, timeoutMs) <= 0)
            return false;
        client_ = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        return client_ >= 0;
    }

private:
    int fd_ = -1;
    int client_ = -1;
    quint16 port_ = 0;
};

// Sets environment variables of this process, which the program inherits,
// while the object lives.
class EnvironmentScope {
public:
    explicit EnvironmentScope(const QList<std::pair<QByteArray, QByteArray>>& variables)
    {
        for (const auto& [name, value] : variables) {
            names_ << name;
            qputenv(name.constData(), value);
        }
    }
    ~EnvironmentScope()
    {
        for (const QByteArray& name : names_)
            qunsetenv(name.constData());
    }

private:
    QList<QByteArray> names_;
};

} // namespace

class PrivilegedRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP()
                << "needs root: to give a copy of the program file capabilities, and to run as nobody";
        // Some file systems of /tmp refuse the extended attribute that holds
        // file capabilities; the build tree's may not.
        for (const QString& parent : {QDir::tempPath(), QCoreApplication::applicationDirPath()}) {
            folder_ = std::make_unique<QTemporaryDir>(parent + "/privileged-XXXXXX");
            program_ = folder_->filePath("lanterna");
            if (folder_->isValid() && QFile::copy(lanternaProgram(), program_) &&
                QProcess::execute("setcap", {kFileCapabilities, program_}) == 0)
                break;
            program_.clear();
        }
        if (program_.isEmpty())
            GTEST_SKIP() << "no folder here keeps file capabilities (setcap failed)";
        ::chmod(folder_->path().toLocal8Bit().constData(), 0755);
        // The normal user writes its settings there.
        ASSERT_TRUE(home_.isValid());
        ::chmod(home_.path().toLocal8Bit().constData(), 0777);
    }

    void start(QProcess& process, const QStringList& args, const QString& program = {})
    {
        startLanterna(process, args, home_.path(), kAsNobody, program.isEmpty() ? program_ : program);
        ASSERT_TRUE(process.waitForStarted(5000));
    }

    std::unique_ptr<QTemporaryDir> folder_;
    QString program_;
    QTemporaryDir home_;
};

// Each tool, held at the point where it waits on the network, with what it
// holds then.
TEST_F(PrivilegedRunTest, EachToolHoldsOnlyTheCapabilityItsWorkNeeds)
{
    SilentServer web;
    // Time servers are asked on port 37; this one never answers, so no clock is set.
    SilentServer time(37);
    ASSERT_NE(web.port(), 0);
    ASSERT_NE(time.port(), 0) << "port 37 is taken";
    struct Case {
        QStringList args;
        SilentServer* server;
        quint64 held;
    };
    const Case cases[] = {
        {{"geturl", QStringLiteral("http://127.0.0.1:%1/").arg(web.port())}, &web, 0},
        {{"timesync", "127.0.0.1"}, &time, 0},
        {{"--set", "Preferences/Banner=0", "timesync", "--set-clock", "127.0.0.1"}, &time, bit(CAP_SYS_TIME)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess process;
        start(process, c.args);
        ASSERT_TRUE(c.server->accepted()) << process.readAllStandardError().constData();
        EXPECT_EQ(heldBy(process.processId()), c.held);
        process.kill();
        process.waitForFinished(5000);
    }
}

TEST_F(PrivilegedRunTest, PingKeepsRawSocketsOnly)
{
    QProcess process;
    start(process, {"ping", "--autoping", "127.0.0.1"});
    QByteArray out;
    // No ping group admits nobody here: the replies come through the raw socket.
    ASSERT_TRUE(readOutputUntil(process, out, "Reply type 0 from 127.0.0.1")) << out.constData();
    EXPECT_EQ(heldBy(process.processId()), bit(CAP_NET_RAW));
    process.kill();
    process.waitForFinished(5000);
}

TEST_F(PrivilegedRunTest, IdentServerBindsPort113ThenHoldsNothing)
{
    QProcess process;
    start(process, {"identd", "--port", "113"});
    // Listening is announced once the port is bound.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    QByteArray err;
    while (!err.contains("listening on port 113") && std::chrono::steady_clock::now() < deadline &&
           process.state() == QProcess::Running) {
        process.waitForReadyRead(50);
        err += process.readAllStandardError();
    }
    ASSERT_TRUE(err.contains("IDENT server listening on port 113.")) << err.constData();
    EXPECT_EQ(heldBy(process.processId()), 0u);
    process.terminate();
    process.waitForFinished(5000);
}

TEST_F(PrivilegedRunTest, IdentServerRefusesAnotherServicesPortToAUser)
{
    for (const char* port : {"22", "1"}) {
        SCOPED_TRACE(port);
        QProcess process;
        start(process, {"identd", "--port", port});
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 2);
        const QByteArray err = process.readAllStandardError();
        EXPECT_TRUE(err.contains(QByteArray("port ") + port + " is below 1024 and not the IDENT port 113"))
            << err.constData();
    }
}

// The window loads its platform plugin at start. Plugin tracing shows where Qt
// looked: a user's plugin folder must not be among them, and the user's switch
// for that tracing must not work either. The same copy without capabilities
// shows that both would.
TEST_F(PrivilegedRunTest, WindowLoadsNoPluginFromTheUsersFolder)
{
    const QTemporaryDir plugins;
    ASSERT_TRUE(QDir(plugins.path()).mkpath("platforms"));
    ::chmod(plugins.path().toLocal8Bit().constData(), 0755);
    const QString plain = folder_->filePath("lanterna-plain");
    ASSERT_TRUE(QFile::copy(lanternaProgram(), plain));
    // The factory loader's lines show every folder searched; QT_DEBUG_PLUGINS
    // adds the plugin loader's.
    const EnvironmentScope environment({{"QT_QPA_PLATFORM", "offscreen"},
                                        {"QT_LOGGING_RULES", "qt.core.plugin.factoryloader=true"},
                                        {"QT_DEBUG_PLUGINS", "1"},
                                        {"QT_PLUGIN_PATH", plugins.path().toLocal8Bit()}});
    struct Case {
        const char* name;
        QString program;
        bool secure;
    };
    for (const Case& c : {Case{"with capabilities", program_, true}, Case{"without", plain, false}}) {
        SCOPED_TRACE(c.name);
        QProcess process;
        start(process, {}, c.program);
        // Platform themes are looked for after the platform plugin is loaded.
        QByteArray err;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!err.contains("/platformthemes\"") && std::chrono::steady_clock::now() < deadline &&
               process.state() == QProcess::Running) {
            process.waitForReadyRead(50);
            err += process.readAllStandardError();
        }
        process.kill();
        process.waitForFinished(5000);
        ASSERT_TRUE(err.contains("/platformthemes\"")) << err.constData();
        EXPECT_EQ(err.contains(plugins.path().toLocal8Bit()), !c.secure) << err.constData();
        EXPECT_EQ(err.contains("qt.core.plugin.loader"), !c.secure) << err.constData();
    }
}
