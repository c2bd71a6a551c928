// Page tests that need this computer's name to be known: they run only inside
// a resolver lab (ResolverLabTest starts this program there), where the
// computer is "labhost" and the hosts file names it.
#include "fixtures/ResolverLab.h"
#include "lookup/LookupPageFixture.h"
#include "support/SocketsError.h"

#include <QSignalSpy>

#include <cstring>
#include <unistd.h>

namespace {
using Text = CGetHostName::Text;

// The tests carry the DISABLED_ prefix, so an ordinary run of the program passes them over.
// ResolverLabTest runs them with the flag that includes disabled tests.
class LabPage : public LookupPageFixture {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp(), and the test body is then not run.
        if (!ResolverLab::isInside())
            GTEST_SKIP() << "runs inside a resolver lab only; ResolverLabTest starts it there";
        inWindow();
    }
    void TearDown() override { setHostName("labhost"); }

    // sethostname takes the length without the closing zero, so "" sets a name of length 0. It
    // returns 0 on success; the tests assert this, as their results mean nothing under the old
    // name.
    static bool setHostName(const char* name) { return ::sethostname(name, std::strlen(name)) == 0; }
};
} // namespace

TEST_F(LabPage, DISABLED_CreationShowsTheNetworkHintThenThisComputersNameAndAddress)
{
    settings.writeText(CGetHostName::kSettingsSection, "lastQuery", "earlier.lanterna.test");
    page.onCreate();
    // Checked before the event loop runs: the hint fills the results while the local query is
    // still under way.
    EXPECT_EQ(page.results().text(), Text::kNetworkHint);
    EXPECT_EQ(status(), Text::kGettingHostByName);
    EXPECT_TRUE(page.isLocalHostMode());
    // This is the computer's own short name. The resolver's full name, labhost.lanterna.test,
    // replaces it once the answer is in.
    EXPECT_EQ(app.localNameLine, "Local name: labhost");
    EXPECT_EQ(view.texts.value(CGetHostName::HostCombo), "earlier.lanterna.test");
    EXPECT_TRUE(view.messageBoxes.isEmpty());
    EXPECT_TRUE(app.socketsAvailable);

    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(page.results().text(), "This Computer's Name and IP Address:\r\n"
                                     "Translated Name: labhost.lanterna.test\r\n"
                                     "IP Address: 10.0.0.7\r\n"
                                     "Alias: labhost");
    EXPECT_EQ(status(), Text::kReady);
    EXPECT_FALSE(page.isLocalHostMode());
    EXPECT_EQ(app.localNameLine, "Local name: labhost.lanterna.test");
    EXPECT_EQ(app.localAddressLine, "IP Address: 10.0.0.7");
    // The local query is not the user's: neither remembered nor in the history.
    EXPECT_EQ(lastQuery(), "earlier.lanterna.test");
    EXPECT_TRUE(page.hostHistory().entries().isEmpty());

    // The next query is the user's own.
    page.simpleQuery();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(page.results().text(), "Error getting host address:\r\n" + socketsErrorText(WSAHOST_NOT_FOUND));
    EXPECT_EQ(page.hostHistory().entries(), QStringList({"earlier.lanterna.test"}));
    page.onReset();
}

// With an empty name there is nothing to look up, so the query ends inside onCreate(). That is why
// the checks need no wait and the signal has already come with false.
TEST_F(LabPage, DISABLED_UnknownLocalNameSaysSo)
{
    ASSERT_TRUE(setHostName(""));
    QSignalSpy finished(&page, &PageBase::commandFinished);
    page.onCreate();
    EXPECT_EQ(view.beeps, 1);
    EXPECT_EQ(page.results().text(), "Cannot determine local host name.\r\n");
    EXPECT_FALSE(page.isLocalHostMode());
    EXPECT_FALSE(page.isBusy());
    EXPECT_EQ(status(), Text::kReady);
    EXPECT_EQ(app.localNameLine, "Local name: ");
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished.first().first().toBool());
    page.onReset();
}

// "stranger" is set as the computer's name but is unknown to the lab's resolver. The lookup fails,
// the short name stays on display and the address line stays empty.
TEST_F(LabPage, DISABLED_LocalNameTheResolverDoesNotKnowEndsTheLocalQuery)
{
    ASSERT_TRUE(setHostName("stranger"));
    page.onCreate();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(page.results().text().startsWith("Error getting host address:\r\n"))
        << page.results().text().toStdString();
    EXPECT_FALSE(page.isLocalHostMode());
    EXPECT_EQ(app.localNameLine, "Local name: stranger");
    EXPECT_EQ(app.localAddressLine, "");

    type("twin.lanterna.test");
    page.simpleQuery();
    ASSERT_TRUE(waitIdle());
    // The bracketed heading belongs to the user's queries; the local query has a heading of its
    // own. Seeing it here proves that the failed lookup left local mode.
    EXPECT_TRUE(page.results().text().startsWith("[twin.lanterna.test]\r\n"))
        << page.results().text().toStdString();
    page.onReset();
}

TEST_F(LabPage, DISABLED_StopEndsTheLocalQuery)
{
    page.onCreate();
    page.stop();
    EXPECT_FALSE(page.isLocalHostMode());
    EXPECT_EQ(status(), Text::kReady);
    // Runs the event loop for 300 ms so that a late answer could arrive. The hint and the empty
    // address line must survive it.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(page.results().text(), Text::kNetworkHint);
    EXPECT_EQ(app.localAddressLine, "");
}
