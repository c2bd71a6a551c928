// The TTL compatibility option of the Preferences tab decides the echo path of
// the next Ping; a set that runs keeps the path it started on.

#include "PingPageHarness.h"
#include "WithoutRawSockets.h"
#include "app/CPreferences.h"
#include "fixtures/NetnsLab.h"

#include <gtest/gtest.h>

namespace {

TEST(PingTtlOption, TheNextPingTakesTheOptionAndARunningSetKeepsItsPath)
{
    // A namespace that admits every group to ICMP datagram sockets, and a
    // thread without raw sockets: only the echo service works, so the path a
    // set takes shows in whether it gets its replies.
    const QString reason = NetnsLab::unavailableReason();
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    NetnsLab lab;
    ASSERT_TRUE(lab.add("solo")) << lab.error().toStdString();
    ASSERT_TRUE(lab.enablePingSockets("solo")) << lab.error().toStdString();
    const auto inside = lab.enter("solo");
    ASSERT_TRUE(inside->ok());
    const WithoutRawSockets withoutRaw;
    ASSERT_TRUE(withoutRaw.ok());

    PingPageHarness tab;
    tab.setSetting("ResolveIPtoName", 0);
    tab.setSetting("NumberOfPackets", 3);
    tab.setSetting("Frequency", 100);
    tab.create(0);
    CPreferences preferences(tab.app);

    // Switched to Other once the first echo is out: the set goes on on the echo service.
    tab.view.texts[CPing::kHostId] = "127.0.0.1";
    tab.page->onPing();
    ASSERT_TRUE(waitUntil([&] { return tab.page->statistics().sent >= 1; }, 5000));
    ASSERT_TRUE(tab.page->isBusy());
    preferences.onTtlOptionClicked(2);
    ASSERT_TRUE(waitUntil([&] { return !tab.finished.isEmpty(); }, 10000));
    EXPECT_TRUE(tab.results().contains("3 packets transmitted, 3 packets received, 0% packet loss"))
        << tab.results().toStdString();

    // The next one takes the raw socket, which this thread may not open.
    ASSERT_TRUE(tab.run("127.0.0.1"));
    EXPECT_TRUE(tab.results().contains("Error Cannot PING: Raw sockets not available/usable."));
    EXPECT_TRUE(tab.results().contains("the TTL option Winsock 2.0 or Other allows no other way"))
        << tab.results().toStdString();

    preferences.onTtlOptionClicked(0);
    ASSERT_TRUE(tab.run("127.0.0.1"));
    EXPECT_TRUE(tab.results().contains("3 packets received")) << tab.results().toStdString();
    EXPECT_EQ(tab.finished, QList<bool>({true, false, true}));
}

} // namespace
