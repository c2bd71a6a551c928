/*
 * Shows the brief help in the Help tab's widget and compares it with the text and the
 * acknowledgements the application supplies. It then triples the pane's font and checks that the
 * tab stops grow with it, measuring them afresh from the current font each time.
 */
#include "ui/info/HelpTabWidget.h"

#include "app/AppContext.h"
#include "app/BriefHelp.h"
#include "app/CHelpTab.h"
#include "app/ResultsPane.h"
#include "app/SettingsStore.h"
#include "ui/ResultsPaneWidget.h"

#include <QFontMetricsF>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextOption>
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

    // Two indents, at 5 and 10 average characters of the pane's font.
    const auto expectStops = [&widget] {
        const qreal character = QFontMetricsF(widget.helpPane()->font()).averageCharWidth();
        const QList<QTextOption::Tab> tabs = widget.helpPane()->document()->defaultTextOption().tabs();
        ASSERT_EQ(tabs.size(), 2);
        EXPECT_DOUBLE_EQ(tabs[0].position, 5 * character);
        EXPECT_DOUBLE_EQ(tabs[1].position, 10 * character);
    };
    expectStops();

    QFont font = widget.helpPane()->font();
    const qreal before = widget.helpPane()->tabStopDistance();
    EXPECT_GT(before, 0);
    font.setPointSizeF(font.pointSizeF() * 3);
    widget.helpPane()->setFont(font);
    // The font is three times as large, but widths need not scale exactly, so more than double is
    // enough here; the stops are compared exactly below.
    EXPECT_GT(widget.helpPane()->tabStopDistance(), before * 2);
    expectStops();
}

} // namespace
