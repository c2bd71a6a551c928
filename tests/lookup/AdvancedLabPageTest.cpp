// Page tests of the advanced queries that need the lab's name server: they run
// only inside a resolver lab (AdvancedLabTest starts this program there).
#include "fixtures/ResolverLab.h"
#include "lookup/LookupPageFixture.h"

#include <QFile>
#include <QSignalSpy>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
using Text = CGetHostName::Text;

// AdvancedLabTest picks these tests by this class name and turns on disabled tests for that run.
// The DISABLED_ prefix keeps them out of an ordinary run, so a new test here needs it too.
class AdvLabPage : public LookupPageFixture {
protected:
    void SetUp() override
    {
        // A skip here keeps the test body from running, but googletest still calls TearDown(), so
        // onReset() also has to work on a page that was not created.
        if (!ResolverLab::isInside())
            GTEST_SKIP() << "runs inside a resolver lab only; AdvancedLabTest starts it there";
        page.attachLookupView(&lookupView);
        page.onCreate();
        // Connected after onCreate(), so `statuses` starts empty and holds only what the test
        // itself causes.
        QObject::connect(&page, &PageBase::statusTextChanged,
                         [this](const QString& text) { statuses << text; });
    }
    void TearDown() override { page.onReset(); }

    // Opens the dialog and presses OK with `server` as the current server, or
    // the root server with `useRoot`.
    void setUpServer(const QString& server, bool useRoot = false, int timeoutSeconds = 5)
    {
        page.advancedQuerySetup();
        ASSERT_TRUE(lookupView.answer);
        // Starting from the values shown leaves every field that the helper does not set as the
        // page offered it.
        ResolverSetup values = lookupView.shown;
        (useRoot ? values.rootServer : values.defaultServer) = server;
        values.useRootServer = useRoot;
        values.options.timeoutSeconds = timeoutSeconds;
        // accept() has to find nothing wrong with the values before they go back to the page;
        // nullopt means no complaint.
        ASSERT_EQ(values.accept(), std::nullopt);
        lookupView.answer(values);
    }
    QString fileText(const char* name) const
    {
        QFile file(app.dataFilePath(name));
        // The marker tells a file that is missing from one that is empty.
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString("<none>");
    }

    RecordingLookupView lookupView;
    QStringList statuses;
};
} // namespace

TEST_F(AdvLabPage, DISABLED_FirstAdvQueryUsesTheConfiguredServerAndShowsItAsCurrent)
{
    // The blanks must be gone from the output, the stored last query and the history, which all
    // have plain "twin" below.
    type(" twin ");
    QSignalSpy finished(&page, &PageBase::commandFinished);
    page.advancedQuery();
    // advancedQuery() returns while the query is still running; its outcome arrives through the
    // event loop in waitIdle().
    EXPECT_TRUE(page.isBusy());
    EXPECT_TRUE(page.isAnimating());
    // A second command while one runs only beeps.
    page.listDomain();
    EXPECT_EQ(view.beeps, 1);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(page.results().text().startsWith("Setting up resolver with this name server.\r\n"
                                                 "Looking up [twin]\r\n\r\n"
                                                 "Question: twin.lanterna.test. IN A\r\n"
                                                 "Answer:\r\n"
                                                 "twin.lanterna.test.\t60\tIN\tA\t10.0.0.1\r\n"))
        << page.results().text().toStdString();
    // The refused listDomain() left no status text, so these three are the query's own.
    EXPECT_EQ(statuses,
              QStringList({"Activating name server connection...please wait...", "[twin]", "Ready."}));
    EXPECT_FALSE(page.isAnimating());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_TRUE(page.isResolverActive());
    EXPECT_EQ(page.resolverSetup().defaultServer, "127.0.0.1");
    // The configured server is current for this run only.
    EXPECT_EQ(settings.readText("NSLOOKUPSetup", "DefaultServer", "<unset>"), "<unset>");
    EXPECT_EQ(lastQuery(), "twin");
    EXPECT_EQ(page.hostHistory().entries(), QStringList({"twin"}));

    // The next query keeps the resolver that is set up.
    statuses.clear();
    type("lanterna.test");
    page.listDomain();
    ASSERT_TRUE(waitIdle());
    // The text begins with the listing itself: the old output is gone, and no line about setting
    // up a resolver comes first, as it did for the first query.
    EXPECT_TRUE(
        page.results().text().startsWith("Listing domain [lanterna.test]\r\n\r\nlanterna.test.\t60\tIN\tSOA"))
        << page.results().text().toStdString();
    EXPECT_TRUE(page.results().text().endsWith("\r\n14 records listed.\r\n"));
    EXPECT_EQ(statuses, QStringList({"[lanterna.test]", "Ready."}));

    page.advancedQuerySetup();
    // The dialog shows the server in use, although none is stored in the settings.
    EXPECT_EQ(lookupView.shown.defaultServer, "127.0.0.1");
}

TEST_F(AdvLabPage, DISABLED_EmptyHostIsRefusedBeforeTheResolver)
{
    type("   ");
    page.advancedQuery();
    EXPECT_EQ(view.beeps, 1);
    EXPECT_EQ(page.results().text(), Text::kHostMissing);
    EXPECT_FALSE(page.isBusy());
    EXPECT_FALSE(page.isResolverActive());
    // A refused host is not stored as the last query either.
    EXPECT_EQ(lastQuery(), "<unset>");
}

TEST_F(AdvLabPage, DISABLED_StopDuringTheWaitEndsAtOnceWithReady)
{
    // A name server that takes every query and never answers.
    const int silent = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    address.sin_addr.s_addr = htonl(0x7F000002);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    // With 30 seconds to wait for a reply, the query cannot time out within this test, so its end
    // must come from stop().
    setUpServer("127.0.0.2", false, 30);
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(page.isResolverActive());
    // A dotted address is set up without a lookup.
    EXPECT_FALSE(statuses.contains(Text::kGettingHostByName));

    type("twin");
    QSignalSpy finished(&page, &PageBase::commandFinished);
    page.advancedQuery();
    // Runs the event loop for 200 ms, so that stop() meets a query that is under way.
    waitUntil([] { return false; }, 200);
    ASSERT_TRUE(page.isBusy());
    const QString before = page.results().text();
    // The checks that follow run without the event loop in between, so stop() itself must clear
    // the busy state, set the status and send the signal.
    page.stop();
    EXPECT_FALSE(page.isBusy());
    EXPECT_FALSE(page.isAnimating());
    EXPECT_EQ(status(), Text::kReady);
    ASSERT_EQ(finished.size(), 1);
    // Gives a late result time to show up; it would add text or a second finished signal.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(page.results().text(), before);
    EXPECT_EQ(finished.size(), 1);
    ::close(silent);
}

TEST_F(AdvLabPage, DISABLED_RootChoiceBecomesTheCurrentServerAndTheListsAreRecorded)
{
    setUpServer("ns.lanterna.test.", true);
    EXPECT_TRUE(page.isBusy());
    // Checked before the event loop runs again: these lines are written as soon as OK is pressed.
    EXPECT_EQ(page.results().text(),
              "Activating Options...Please wait...\r\n"
              "*Setting new name server using resolution from your computer's default name "
              "server...\r\n");
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(page.results().text().endsWith("Setting up resolver with this name server.\r\n"));
    // A server given by name adds the first two texts, for its own lookup, ahead of the
    // activation.
    EXPECT_EQ(statuses, QStringList({Text::kGettingHostByName, Text::kParsingResults,
                                     "Activating name server connection...please wait...", Text::kReady}));
    EXPECT_TRUE(page.isResolverActive());
    // Only the root field was filled in, yet the name is stored as the default server too, because
    // the root server was chosen as current.
    EXPECT_EQ(settings.readText("NSLOOKUPSetup", "DefaultServer", "<unset>"), "ns.lanterna.test.");
    EXPECT_EQ(settings.readText("NSLOOKUPSetup", "RootServer", "<unset>"), "ns.lanterna.test.");
    // The 5 seconds are the default of setUpServer().
    EXPECT_EQ(settings.readInt("NSLOOKUPSetup", "Timeout", -1), 5);
    EXPECT_EQ(settings.readInt("NSLOOKUPSetup", "Recursion", -1), 1);
    EXPECT_EQ(fileText("nslkdef.dat"), "ns.lanterna.test.\r\n");
    EXPECT_EQ(fileText("nslkroot.dat"), "ns.lanterna.test.\r\n");

    // The same servers again, in another letter case, are not recorded twice.
    setUpServer("NS.lanterna.test.", true);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(fileText("nslkdef.dat"), "ns.lanterna.test.\r\n");
    page.advancedQuerySetup();
    EXPECT_EQ(lookupView.currentShown, QStringList({"ns.lanterna.test."}));
    EXPECT_EQ(lookupView.rootShown, QStringList({"ns.lanterna.test."}));
}

TEST_F(AdvLabPage, DISABLED_UnknownServerSaysSoAndTheNextQueryTriesTheConfiguredOne)
{
    setUpServer("nowhere.lanterna.test");
    ASSERT_TRUE(waitIdle());
    // The reason that follows this heading is left open, and only the heading and the closing
    // advice are compared.
    EXPECT_TRUE(page.results().text().contains("Error getting Name Server address:\r\n"))
        << page.results().text().toStdString();
    EXPECT_TRUE(
        page.results().text().endsWith("\r\n\r\nPlease use \"Setup\" to choose another Name Server."));
    // With no resolver left active, the next query has to set one up, and it does so with the
    // configured server instead of the name that failed.
    EXPECT_FALSE(page.isResolverActive());
    EXPECT_EQ(status(), Text::kReady);

    type("third");
    page.advancedQuery();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(page.results().text().contains("third.lanterna.test.\t60\tIN\tA\t10.0.0.3\r\n"))
        << page.results().text().toStdString();
    EXPECT_EQ(page.resolverSetup().defaultServer, "127.0.0.1");
}
