/*
 * Checks the start of the program: startUp moves the stored preferences and the system code into
 * the shared context, and startSockets then reports whether networking can be used. Both take
 * their outside input from the test, as a function that returns the system code and as an injected
 * socket result. A system code of 0 makes startUp fail, while a socket failure leaves its message
 * in the return value and the view.
 */
#include "app/LanternaApp.h"
#include "app/SettingsStore.h"
#include "fixtures/RecordingView.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The order of the members matters: store needs dir, and app needs both.
struct AppFixture : ::testing::Test {
    QTemporaryDir dir;
    SettingsStore store{dir.path() + "/Lanterna 3.00.conf"};
    LanternaApp app{store, dir.path() + "/data/"};
};
} // namespace

TEST_F(AppFixture, FreshStoreGivesHistoryOnAutomaticTtlNoTrayAndRecordsThePath)
{
    ASSERT_TRUE(app.startUp([] { return 0x98765432u; }));
    EXPECT_TRUE(app.context().historyEnabled);
    EXPECT_EQ(app.context().ttlOption, 0);
    EXPECT_FALSE(app.context().minimizeToTray);
    EXPECT_EQ(app.context().osCode, 0x98765432u);
    EXPECT_EQ(store.readText("Preferences", "path", ""), dir.path() + "/data/");
}

TEST_F(AppFixture, StoredPreferencesAreRead)
{
    // The preferences have to be written before startUp, which copies them into the context.
    store.writeInt("Preferences", "SavePreviousEntries", 0);
    store.writeInt("Preferences", "TTLOption", 2);
    store.writeInt("Preferences", "MinimizeToTray", 1);
    ASSERT_TRUE(app.startUp([] { return 1u; }));
    EXPECT_FALSE(app.context().historyEnabled);
    EXPECT_EQ(app.context().ttlOption, 2);
    EXPECT_TRUE(app.context().minimizeToTray);
}

TEST(LanternaApp, AnUnknownTtlOptionIsAutomaticDetection)
{
    // Both the echo path and the TTL socket option follow this one value.
    const std::pair<int, int> cases[] = {{7, 0}, {-1, 0}, {3, 0}, {1, 1}, {2, 2}};
    // Only 0, 1 and 2 are options; 3 and -1 are the nearest values outside and become 0.
    for (const auto& [stored, read] : cases) {
        QTemporaryDir dir;
        SettingsStore store{dir.path() + "/Lanterna 3.00.conf"};
        store.writeInt("Preferences", "TTLOption", stored);
        LanternaApp app{store, dir.path() + "/data/"};
        ASSERT_TRUE(app.startUp([] { return 1u; }));
        EXPECT_EQ(app.context().ttlOption, read) << stored;
    }
}

TEST_F(AppFixture, UnidentifiedSystemEndsStartUp)
{
    EXPECT_FALSE(app.startUp([] { return 0u; }));
}

TEST_F(AppFixture, SocketsStartUpSucceedsWithVersionOneOne)
{
    RecordingView view;
    EXPECT_EQ(app.startSockets(view), "");
    EXPECT_TRUE(app.context().socketsAvailable);
    EXPECT_EQ(app.context().socketsData.version, 0x0101);
    // 65535 less 20 bytes of IP header and 8 of UDP header.
    EXPECT_EQ(app.context().socketsData.maxUdpDatagram, 65507);
    EXPECT_TRUE(view.messageBoxes.isEmpty());
    app.shutDown();
    EXPECT_FALSE(app.context().socketsAvailable);
}

TEST_F(AppFixture, SocketsStartUpFailuresBeepAndShowTheirMessage)
{
    struct Case {
        int error;
        std::uint16_t granted;
        const char* message;
    };
    // Either half can fail alone: the first row has an error with an acceptable version, the
    // second no error but a version other than 0x0101.
    const Case cases[] = {
        {10091, 0x0101, "Windows Sockets DLL not found."},
        {0, 0x0002, "Windows Sockets DLL version 1.1 or newer not found."},
    };
    for (const Case& c : cases) {
        RecordingView view;
        // Has to come before startSockets, which uses the result.
        app.sockets().setInjectedStartupResult(c.error, c.granted);
        EXPECT_EQ(app.startSockets(view), c.message);
        EXPECT_FALSE(app.context().socketsAvailable);
        EXPECT_EQ(view.beeps, 1);
        ASSERT_EQ(view.messageBoxes.size(), 1);
        EXPECT_EQ(view.messageBoxes.first().text, c.message);
        EXPECT_EQ(view.messageBoxes.first().caption, "Name Server Lookup");
    }
}
