/*
 * Shows the Help tab's widget over a real page and checks that the pane holds the read-only help
 * text, that the list has an item for each acknowledgement and that the tab stops grow with the
 * font.
 */
#include "ui/info/HelpTabWidget.h"

#include "app/AppContext.h"
#include "app/BriefHelp.h"
#include "app/CHelpTab.h"
#include "app/ResultsPane.h"
#include "app/SettingsStore.h"
#include "ui/ResultsPaneWidget.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(HelpTabWidgetTest, ShowsTheHelpReadOnlyWithIndentsThatFollowTheFont)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.conf"));
    AppContext app(settings, dir.path() + "/");
    CHelpTab page(app);
    HelpTabWidget widget(page);
    page.attachView(&widget);
    page.onCreate();

    EXPECT_EQ(widget.helpPane()->toPlainText(), ResultsPane::paneText(BriefHelp::text(), false));
    EXPECT_TRUE(widget.helpPane()->isReadOnly());
    EXPECT_EQ(widget.acknowledgements()->count(), BriefHelp::acknowledgements().size());

    QFont font = widget.helpPane()->font();
    const qreal before = widget.helpPane()->tabStopDistance();
    EXPECT_GT(before, 0);
    // Three times the font size has to more than double the tab stop: from 40 pixels it must
    // exceed 80. The gap leaves room for rounding in the font metrics.
    font.setPointSizeF(font.pointSizeF() * 3);
    widget.helpPane()->setFont(font);
    EXPECT_GT(widget.helpPane()->tabStopDistance(), before * 2);
}

} // namespace
