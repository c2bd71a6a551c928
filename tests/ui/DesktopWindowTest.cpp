// The real window on a desktop of the test's own (see DesktopSession), driven
// as a user and a screen reader drive it: keys through the X server, tabs and
// boxes through the accessibility bus.
#include "fixtures/DesktopSession.h"
#include "fixtures/NetnsLab.h"
#include "fixtures/ScriptedTcpServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Whether something accepts TCP connections on 127.0.0.1:`port`.
bool listening(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    ::close(fd);
    return connected;
}

class DesktopWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // As root the desktop and the window get a network of their own, so
        // that the IDENT and Time ports they use are nobody else's in the suite.
        if (::geteuid() == 0 && NetnsLab::unavailableReason().isEmpty()) {
            ASSERT_TRUE(lab.add("desktop")) << lab.error().toStdString();
            inside = lab.enter("desktop");
            ASSERT_TRUE(inside && inside->ok());
        }
        QString why;
        if (!desktop.start(&why))
            GTEST_SKIP() << "no desktop for the window tests: " << why.toStdString();
    }

    // Writes the history file `name` (newest first) before the window starts.
    void writeHistory(const QString& name, const QStringList& entries)
    {
        QDir().mkpath(home.path() + "/data/Lanterna");
        QFile file(home.path() + "/data/Lanterna/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((entries.join("\r\n") + "\r\n").toUtf8());
    }

    void startWindow()
    {
        QString why;
        ASSERT_TRUE(desktop.startLanterna(home.path(), home.path() + "/hosts", &why)) << why.toStdString();
        ASSERT_TRUE(desktop.xdotool({"search", "--name", "Lanterna 3", "windowactivate", "--sync"}));
    }

    // The tab names with the selected one marked "*".
    QStringList tabs() const
    {
        QStringList names;
        for (const QString& line : desktop.accessible({"tabs"}))
            names << (line.startsWith("1\t") ? "*" : "") + line.section('\t', 1);
        return names;
    }

    void showTab(const QString& name)
    {
        bool pressed = false;
        desktop.accessible({"press-tab", name}, &pressed);
        ASSERT_TRUE(pressed) << name.toStdString();
        ASSERT_TRUE(desktop.waitForAccessible({"tabs"}, "1\t" + name));
    }

    QTemporaryDir home;
    NetnsLab lab;
    std::unique_ptr<NetnsLab::Inside> inside;
    DesktopSession desktop;
};

TEST_F(DesktopWindowTest, AScreenReaderFindsEveryTabByNameAndPicksOne)
{
    ASSERT_NO_FATAL_FAILURE(startWindow());
    const QStringList names = tabs();
    ASSERT_EQ(names.size(), 18) << names.join(", ").toStdString();
    EXPECT_EQ(names.first(), "*Name Server Lookup");
    EXPECT_EQ(names.filter("*").size(), 1);
    EXPECT_TRUE(names.contains("Time Sync"));
    EXPECT_EQ(names.last(), "About");

    ASSERT_NO_FATAL_FAILURE(showTab("Daytime"));
    EXPECT_EQ(tabs().filter("*"), QStringList{"*Daytime"});
    // The page shown is that tab's: its command button is on the screen.
    EXPECT_TRUE(desktop.waitForAccessible({"named", "Daytime"}, "push button\t1"));
    // The help link has a name and takes the focus.
    EXPECT_TRUE(desktop.waitForAccessible({"named", "Help for this tab"}, "\t1\t1"));
}

TEST_F(DesktopWindowTest, EnterOnTimeSyncQueriesWhatWasTypedOnceAndNeverSetsTheClock)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "port 37 needs root in the test's network namespace";
    // A Time reply for 1970: shown, and a time no clock is ever set to, so the
    // machine's clock stays as it is even if Enter ran TimeSync. That Enter
    // does not is for the page's tests, which inject the clock.
    ScriptedTcpServer server;
    QString error;
    ASSERT_TRUE(server.start({ScriptedTcpServer::send(QByteArray::fromHex("83aa7e81"))}, &error, 37))
        << error.toStdString();
    // The history offers a longer address that starts with what is typed; the
    // server answers only on the typed one.
    writeHistory("timesync.dat", {"127.0.0.10"});
    ASSERT_NO_FATAL_FAILURE(startWindow());
    ASSERT_NO_FATAL_FAILURE(showTab("Time Sync"));
    bool focused = false;
    desktop.accessible({"focus", "text"}, &focused);
    ASSERT_TRUE(focused);
    ASSERT_TRUE(desktop.xdotool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"}));
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "40", "127.0.0.1"}));
    ASSERT_TRUE(desktop.xdotool({"key", "Return"}));
    // One press: the typed address was queried, not the one the history offered.
    EXPECT_TRUE(desktop.waitForAccessible({"labels"}, "1970. Delta"))
        << desktop.accessible({"labels"}).join(" | ").toStdString();
    EXPECT_EQ(server.acceptedCount(), 1);
}

TEST_F(DesktopWindowTest, TheToggleActionOfEnableIdentStopsAndStartsTheServer)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "port 113 needs root in the test's network namespace";
    ASSERT_NO_FATAL_FAILURE(startWindow());
    ASSERT_NO_FATAL_FAILURE(showTab("IDENT Server"));
    const QString box = "Enable IDENT (RFC 1413) Server";
    ASSERT_TRUE(desktop.waitForAccessible({"checked", box}, "1"));
    ASSERT_TRUE(listening(113));
    bool toggled = false;
    desktop.accessible({"toggle", box}, &toggled);
    ASSERT_TRUE(toggled);
    EXPECT_TRUE(desktop.waitForAccessible({"checked", box}, "0"));
    for (int i = 0; i < 100 && listening(113); ++i)
        ::usleep(50000);
    EXPECT_FALSE(listening(113));
    desktop.accessible({"toggle", box}, &toggled);
    ASSERT_TRUE(toggled);
    EXPECT_TRUE(desktop.waitForAccessible({"checked", box}, "1"));
    for (int i = 0; i < 100 && !listening(113); ++i)
        ::usleep(50000);
    EXPECT_TRUE(listening(113));
}

TEST_F(DesktopWindowTest, TheHelpViewerClosesWithEscapeAndCtrlW)
{
    ASSERT_NO_FATAL_FAILURE(startWindow());
    ASSERT_NO_FATAL_FAILURE(showTab("Ping"));
    for (const char* key : {"Escape", "ctrl+w"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(desktop.xdotool({"search", "--name", "Lanterna 3", "windowactivate", "--sync"}));
        ASSERT_TRUE(desktop.xdotool({"key", "F1"}));
        bool shown = false;
        for (int i = 0; i < 100 && !(shown = desktop.hasWindow("Lanterna help")); ++i)
            ::usleep(50000);
        ASSERT_TRUE(shown);
        ASSERT_TRUE(desktop.xdotool(
            {"search", "--onlyvisible", "--name", "Lanterna help", "windowactivate", "--sync"}));
        ASSERT_TRUE(desktop.xdotool({"key", key}));
        bool gone = false;
        for (int i = 0; i < 100 && !(gone = !desktop.hasWindow("Lanterna help")); ++i)
            ::usleep(50000);
        EXPECT_TRUE(gone);
        EXPECT_TRUE(desktop.hasWindow("Lanterna 3"));
    }
}

TEST_F(DesktopWindowTest, TabReachesTheResultsOnEchoAndDatabaseTests)
{
    ASSERT_NO_FATAL_FAILURE(startWindow());
    for (const char* tab : {"Echo", "Database Tests"}) {
        SCOPED_TRACE(tab);
        ASSERT_NO_FATAL_FAILURE(showTab(tab));
        ASSERT_TRUE(desktop.xdotool({"search", "--name", "Lanterna 3", "windowactivate", "--sync"}));
        // Round the window once: the tab bar, the page, the bottom row.
        QStringList seen;
        for (int step = 0; step < 30; ++step) {
            ASSERT_TRUE(desktop.xdotool({"key", "Tab"}));
            bool ok = false;
            const QStringList focused = desktop.accessible({"focused"}, &ok);
            seen << (ok ? focused.value(0) : QString());
            if (seen.last().startsWith("page tab list") && seen.size() > 1)
                break;
        }
        // Whole-line matches: the role, a tab, the name.
        const qsizetype help = seen.indexOf(QRegularExpression(".*\\tHelp for this tab"));
        const qsizetype results = seen.indexOf("text\tResults");
        EXPECT_GE(help, 0) << seen.join(" | ").toStdString();
        EXPECT_GT(results, help) << seen.join(" | ").toStdString();
    }
}

} // namespace
