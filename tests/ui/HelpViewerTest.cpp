#include "ui/HelpViewer.h"
#include "app/HelpSite.h"
#include "app/SettingsStore.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <functional>
#include <gtest/gtest.h>

namespace {

class HelpViewerTest : public ::testing::Test {
protected:
    QUrl shippedPage(const char* name) const { return HelpSite::pageUrl(store, name); }
    QList<HelpViewer*> viewers() const { return window.findChildren<HelpViewer*>(); }

    QTemporaryDir dir;
    SettingsStore store{dir.path() + "/s.conf"};
    QWidget window;
};

TEST_F(HelpViewerTest, AShippedPageOpensInTheWindowsOwnViewer)
{
    // The first call passes a child widget and the second the window itself; both have to lead to
    // the same single viewer.
    auto* owner = new QWidget(&window);
    window.show();
    ASSERT_TRUE(HelpViewer::open(shippedPage("ping"), owner));
    ASSERT_EQ(viewers().size(), 1);
    HelpViewer* viewer = viewers().front();
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->isWindow());
    EXPECT_EQ(viewer->browser()->source(), shippedPage("ping"));
    EXPECT_EQ(viewer->windowTitle(), "Ping - Lanterna help");
    EXPECT_TRUE(viewer->browser()->toPlainText().contains("ICMP echo requests"));

    // The next page goes to the same viewer, and its links lead on within it.
    ASSERT_TRUE(HelpViewer::open(shippedPage("traceroute"), &window));
    EXPECT_EQ(viewers(), QList<HelpViewer*>{viewer});
    EXPECT_EQ(viewer->browser()->source(), shippedPage("traceroute"));
    // Its first link, to the index, from the keyboard.
    viewer->browser()->setFocus();
    // Tab moves the focus to the first link in the browser and Return follows it.
    QTest::keyClick(viewer->browser(), Qt::Key_Tab);
    QTest::keyClick(viewer->browser(), Qt::Key_Return);
    EXPECT_EQ(viewer->browser()->source().toLocalFile(),
              QUrl(HelpSite::defaultSite()).toLocalFile() + "/index.html");
    EXPECT_TRUE(viewer->browser()->isBackwardAvailable());
}

TEST_F(HelpViewerTest, EscapeCtrlWAndTheCloseButtonCloseTheViewer)
{
    const struct {
        const char* what;
        std::function<void(HelpViewer*)> close;
    } ways[] = {
        {"Escape", [](HelpViewer* viewer) { QTest::keyClick(viewer->browser(), Qt::Key_Escape); }},
        {"Ctrl+W",
         [](HelpViewer* viewer) { QTest::keyClick(viewer->browser(), Qt::Key_W, Qt::ControlModifier); }},
        {"Close",
         [](HelpViewer* viewer) {
             for (QPushButton* button : viewer->findChildren<QPushButton*>())
                 if (button->text() == "Close")
                     button->click();
         }},
    };
    window.show();
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        ASSERT_TRUE(HelpViewer::open(shippedPage("ping"), &window));
        HelpViewer* viewer = viewers().front();
        ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
        viewer->browser()->setFocus();
        way.close(viewer);
        EXPECT_FALSE(viewer->isVisible());
        // The main window stays.
        EXPECT_TRUE(window.isVisible());
    }
}

TEST_F(HelpViewerTest, AMissingPageOpensNothing)
{
    window.show();
    EXPECT_FALSE(HelpViewer::open(QUrl::fromLocalFile(dir.path() + "/activehelp/nonehelp.html"), &window));
    // A viewer that exists but stays hidden is accepted here; only a visible one fails.
    for (HelpViewer* viewer : viewers())
        EXPECT_FALSE(viewer->isVisible());
}

} // namespace
