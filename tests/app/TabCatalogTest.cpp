/*
 * Pins the tab order by position and by enumerator, a help page for one tab and none for About,
 * and that a tool name finds its tab while an unknown name finds nothing.
 */
#include "app/TabCatalog.h"
#include "tabs/ToolRegistry.h"

#include <gtest/gtest.h>

TEST(TabCatalog, FixedOrderStartsWithNameServerLookupAndEndsWithAbout)
{
    ASSERT_EQ(TabCatalog::tabs().size(), 18u);
    EXPECT_STREQ(TabCatalog::tab(0).caption, "Name Server Lookup");
    EXPECT_STREQ(TabCatalog::tab(TabCatalog::Daytime).caption, "Daytime");
    EXPECT_STREQ(TabCatalog::tab(17).caption, "About");
    EXPECT_EQ(TabCatalog::helpFileName(TabCatalog::TraceRoute), "traceroutehelp.html");
    EXPECT_TRUE(TabCatalog::helpFileName(TabCatalog::About).isEmpty());
    EXPECT_EQ(ToolRegistry::find("quote")->tabIndex, TabCatalog::Quote);
    EXPECT_FALSE(ToolRegistry::find("nosuchtool"));
}
