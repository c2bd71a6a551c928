/*
 * Checks the lines of the About tab on a recording view, and the text that lists the file
 * versions. The memory and disk lines are tested first from given figures, then the figures are
 * read from the real system, then a page is run with its system probe replaced. The page tests
 * build a settings store and an AppContext in a temporary folder, and the view is attached before
 * onCreate() because its texts are what the test reads.
 */
#include "app/CAboutTab.h"

#include "app/AppContext.h"
#include "app/FileVersions.h"
#include "app/SettingsStore.h"
#include "fixtures/RecordingSheet.h"
#include "fixtures/RecordingView.h"
#include "support/SupportLibrary.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Figures = CAboutTab::SystemFigures;

TEST(CAboutTabTest, MemoryAndDiskLinesFromTheSystemsFigures)
{
    struct Case {
        Figures figures;
        const char* memory;
        const char* disk;
    };
    // Bytes become whole kilobytes with the rest dropped: 8 << 30 bytes is 8388608 KB, the 1023
    // bytes added to the first disk figure vanish, and 1023 bytes alone give 0 KB. A figure that
    // is not known gives "Unavailable", which differs from a known 0.
    const Case cases[] = {
        {{8ull << 30, 123456789ull * 1024 + 1023, "/home"},
         "8388608 KB Physical Memory",
         "123456789 KB Free on /home"},
        // Well past what 32 bits hold.
        {{1ull << 45, 5ull << 40, "/"}, "34359738368 KB Physical Memory", "5368709120 KB Free on /"},
        {{1023, 0, "/data"}, "0 KB Physical Memory", "0 KB Free on /data"},
        {{std::nullopt, std::nullopt, ""}, "Unavailable", "Unavailable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disk);
        EXPECT_EQ(CAboutTab::memoryLine(c.figures), c.memory);
        EXPECT_EQ(CAboutTab::diskLine(c.figures), c.disk);
    }
}

TEST(CAboutTabTest, TheSystemGivesMemoryAndTheDataFoldersFileSystemEvenBeforeTheFolderExists)
{
    QTemporaryDir dir;
    // No folder of this path below the temporary one exists, yet the free space and the mount
    // point still have to be found.
    const Figures figures = CAboutTab::readSystem(dir.filePath("not/yet/made/"));
    ASSERT_TRUE(figures.totalMemoryBytes.has_value());
    EXPECT_GT(*figures.totalMemoryBytes, 0u);
    EXPECT_TRUE(figures.freeDiskBytes.has_value());
    EXPECT_TRUE(figures.mountPoint.startsWith('/'));
}

TEST(CAboutTabTest, TheTabShowsItsFourLinesAndLeavesTheResultsButtonsOff)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.conf"));
    AppContext app(settings, dir.path() + "/");
    app.localNameLine = "Local name: here.example";
    RecordingSheet sheet;
    app.sheet = &sheet;
    CAboutTab page(app);
    // The fixed figures keep the test independent of the machine: 2048 * 1024 bytes must show as
    // 2048 KB, and the missing disk figure as "Unavailable".
    page.setSystemProbe([&](const QString& folder) {
        EXPECT_EQ(folder, app.dataFolder());
        return Figures{2048 * 1024, std::nullopt, ""};
    });
    RecordingView view;
    page.attachView(&view);
    page.onCreate();
    EXPECT_EQ(view.texts.value(CAboutTab::MemoryLine), "2048 KB Physical Memory");
    EXPECT_EQ(view.texts.value(CAboutTab::DiskLine), "Unavailable");
    EXPECT_EQ(view.texts.value(CAboutTab::LocalNameLine), "Local name: here.example");
    EXPECT_EQ(view.texts.value(CAboutTab::LocalAddressLine), "");

    // The address the lookup found after the tab was made shows on the next visit.
    app.localAddressLine = "IP Address: 192.0.2.7";
    // onActivate() has to read the shared line again; onCreate() saw it while it was still empty.
    page.onActivate();
    EXPECT_EQ(view.texts.value(CAboutTab::LocalAddressLine), "IP Address: 192.0.2.7");
    for (const bool enabled : sheet.buttons)
        EXPECT_FALSE(enabled);
    EXPECT_FALSE(sheet.okVisible);
}

TEST(CAboutTabTest, LinksAreTheMakersMailAndWebAddresses)
{
    EXPECT_EQ(CAboutTab::mailUrl().toString(), "mailto:lanterna@corvane.example");
    EXPECT_EQ(CAboutTab::webUrl().scheme(), "https");
    EXPECT_TRUE(CAboutTab::webUrl().host().endsWith(".example"));
}

TEST(FileVersionsTest, TheProgramsLineThenOneLinePerLibrary)
{
    const QString program =
        QStringLiteral("lanterna\t%1\t%2").arg(LANTERNA_VERSION, FileVersions::buildDate());
    EXPECT_FALSE(FileVersions::buildDate().isEmpty());
    // The day as a date is the same day (the compiler pads a one-digit day with a blank).
    EXPECT_EQ(FileVersions::buildDay().toString("MMM d yyyy"), FileVersions::buildDate().simplified());
    EXPECT_EQ(FileVersions::text("support 1", "resolver 2 on ldns 1.8.3"),
              program + "\r\nsupport 1\r\nresolver 2 on ldns 1.8.3");
    // An empty library version leaves out its line together with the line break before it.
    EXPECT_EQ(FileVersions::text("support 1", ""), program + "\r\nsupport 1");

    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.conf"));
    AppContext app(settings, dir.path() + "/");
    CAboutTab page(app);
    // With the resolver's version replaced, the page's text can be compared with one built
    // directly by FileVersions::text().
    page.setResolverVersion([] { return QStringLiteral("resolver on ldns"); });
    EXPECT_EQ(page.fileVersionsText(), FileVersions::text(GetDUDEVERE_DLLVersion(), "resolver on ldns"));
}

} // namespace
