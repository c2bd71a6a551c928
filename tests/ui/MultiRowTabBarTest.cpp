#include "ui/MultiRowTabBar.h"
#include "ui/MultiRowTabWidget.h"

#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(MultiRowTabBarTest, RowsAreAsFewAsTheWidthAllowsAndAsEvenAsThatAllows)
{
    // Each case gives tab widths, a row width and the index at which each row starts. Four tabs of
    // 10 in 30 would fill greedily as 30 and 10; starting the second row at 2 gives 20 and 20. For
    // 30, 10, 10, 10, 30 in 60, greedy gives 60 and 30, while a break at 3 gives 50 and 40. Seven
    // tabs of 40 in three rows need at least one row of three, so 120 is the narrowest possible.
    const struct {
        const char* name;
        QList<int> widths;
        int width;
        QList<int> starts;
    } cases[] = {
        {"no tabs", {}, 100, {}},
        {"all in one row", {10, 20, 30}, 60, {0}},
        {"greedy 3 + 1 evened to 2 + 2", {10, 10, 10, 10}, 30, {0, 2}},
        {"evened where the widths differ", {30, 10, 10, 10, 30}, 60, {0, 3}},
        {"even already", {20, 20, 20, 20, 20}, 60, {0, 3}},
        {"a tab wider than the row gets a row of its own", {50, 10, 10}, 30, {0, 1}},
        {"three rows", {40, 40, 40, 40, 40, 40, 40}, 130, {0, 3, 6}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MultiRowTabBar::rowStarts(c.widths, c.width), c.starts) << c.name;
}

class TabWidgetTest : public ::testing::Test {
protected:
    TabWidgetTest()
    {
        for (const char* caption : {"Name Server Lookup", "Finger", "Ping", "Trace Route", "Whois",
                                    "What's New at CorvaneSW", "ZodUdorevi", "Daytime"})
            tabs.addTab(new QLabel(QString::fromLatin1(caption)), QString::fromLatin1(caption));
        // Sizing from the bar's own hint lets the width follow the font in use.
        tabs.resize(tabs.tabBar()->minimumSizeHint().width() * 3, 300);
        tabs.show();
    }
    MultiRowTabBar& bar() const { return *tabs.tabBar(); }

    MultiRowTabWidget tabs;
};

TEST_F(TabWidgetTest, EveryCaptionHasItsPlaceAndTheCurrentRowIsNextToThePage)
{
    ASSERT_GT(bar().rowCount(), 1);
    for (int current : {0, tabs.count() - 1, 3}) {
        tabs.setCurrentIndex(current);
        EXPECT_EQ(bar().height(), bar().rowCount() * bar().tabRect(0).height());
        // Collects the rectangles seen so far, so a tab overlapping an earlier one is caught
        // whatever rows they are in.
        QRegion covered;
        for (int i = 0; i < tabs.count(); ++i) {
            const QRect rect = bar().tabRect(i);
            EXPECT_TRUE(bar().rect().contains(rect)) << i;
            EXPECT_FALSE(covered.intersects(rect)) << i;
            EXPECT_GE(rect.width(), bar().fontMetrics().horizontalAdvance(tabs.tabText(i))) << i;
            covered += rect;
            // Reading order within a row is the tabs' order.
            if (i > 0 && rect.y() == bar().tabRect(i - 1).y()) {
                EXPECT_GT(rect.x(), bar().tabRect(i - 1).x()) << i;
            }
        }
        EXPECT_EQ(bar().tabRect(current).bottom(), bar().rect().bottom()) << current;
        EXPECT_EQ(tabs.widget(current)->isVisible(), true) << current;
    }
}

TEST_F(TabWidgetTest, AClickOrAnArrowKeyChangesTheTab)
{
    QSignalSpy changes(&tabs, &MultiRowTabWidget::currentChanged);
    QTest::mouseClick(&bar(), Qt::LeftButton, {}, bar().tabRect(5).center());
    EXPECT_EQ(tabs.currentIndex(), 5);
    EXPECT_TRUE(tabs.widget(5)->isVisible());
    QTest::mouseClick(&bar(), Qt::RightButton, {}, bar().tabRect(2).center());
    EXPECT_EQ(tabs.currentIndex(), 5);

    bar().setFocus();
    const struct {
        Qt::Key key;
        // Starting from tab 5, the third Right stays on 7, the last tab, instead of wrapping to 0.
        int to;
    } steps[] = {{Qt::Key_Right, 6}, {Qt::Key_Right, 7}, {Qt::Key_Right, 7}, {Qt::Key_Left, 6}};
    for (const auto& step : steps) {
        QTest::keyClick(&bar(), step.key);
        EXPECT_EQ(tabs.currentIndex(), step.to);
    }
    tabs.setCurrentIndex(0);
    QTest::keyClick(&bar(), Qt::Key_Left);
    EXPECT_EQ(tabs.currentIndex(), 0);
    // The five changes are the left click to 5, the keys to 6, 7 and back to 6, and
    // setCurrentIndex(0). The right click and the arrow presses at either end must emit nothing.
    EXPECT_EQ(changes.count(), 5);
    EXPECT_EQ(changes.last().first().toInt(), 0);
}

TEST_F(TabWidgetTest, AssistiveToolsSeeOneNamedPageTabPerTabAndCanPressOne)
{
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&bar());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    EXPECT_FALSE(list->text(QAccessible::Name).isEmpty());
    ASSERT_EQ(list->childCount(), tabs.count());
    for (int i = 0; i < tabs.count(); ++i) {
        QAccessibleInterface* tab = list->child(i);
        ASSERT_NE(tab, nullptr) << i;
        EXPECT_EQ(tab->role(), QAccessible::PageTab) << i;
        EXPECT_EQ(tab->text(QAccessible::Name), tabs.tabText(i)) << i;
        EXPECT_EQ(tab->parent(), list) << i;
        EXPECT_EQ(list->indexOfChild(tab), i) << i;
        // The same object each time, and where the tab is drawn.
        EXPECT_EQ(list->child(i), tab) << i;
        EXPECT_EQ(tab->rect().center(), bar().mapToGlobal(bar().tabRect(i).center())) << i;
        EXPECT_EQ(list->childAt(tab->rect().center().x(), tab->rect().center().y()), tab) << i;
        EXPECT_EQ(tab->state().selected, i == 0) << i;
    }
    EXPECT_EQ(list->child(tabs.count()), nullptr);

    QAccessibleInterface* whois = list->child(4);
    QAccessibleActionInterface* action = whois->actionInterface();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    action->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tabs.currentIndex(), 4);
    EXPECT_TRUE(tabs.widget(4)->isVisible());
    EXPECT_TRUE(whois->state().selected);
    EXPECT_FALSE(list->child(0)->state().selected);
}

} // namespace
