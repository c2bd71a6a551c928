#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, TenNumbersRoundTrip)
{
    const QString text = "2,3,-32000,-32000,-1,-8,100,50,900,650";
    const auto placement = WindowPlacement::parse(text);
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->flags, WindowPlacement::WPF_RESTORETOMAXIMIZED);
    EXPECT_EQ(placement->showCmd, WindowPlacement::SW_SHOWMAXIMIZED);
    EXPECT_EQ(placement->minX, -32000);
    EXPECT_EQ(placement->minY, -32000);
    EXPECT_EQ(placement->maxX, -1);
    EXPECT_EQ(placement->maxY, -8);
    EXPECT_EQ(placement->left, 100);
    EXPECT_EQ(placement->top, 50);
    EXPECT_EQ(placement->right, 900);
    EXPECT_EQ(placement->bottom, 650);
    EXPECT_EQ(placement->text(), text);
    EXPECT_EQ(WindowPlacement::parse(placement->text()), placement);
}

TEST(WindowPlacement, FlagsTakeTheWholeUnsignedRange)
{
    const auto placement = WindowPlacement::parse("4294967295,1,0,0,0,0,0,0,0,0");
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->flags, 4294967295u);
    EXPECT_EQ(placement->text(), "4294967295,1,0,0,0,0,0,0,0,0");
}

TEST(WindowPlacement, RejectsAnythingButTenNumbers)
{
    const char* const texts[] = {
        "0,1,-1,-1,-1,-1,10,10,500",              // 9
        "0,1,-1,-1,-1,-1,10,10,500,400,7",        // 11
        "-1,1,-1,-1,-1,-1,10,10,500,400",         // negative flags
        "0,-1,-1,-1,-1,-1,10,10,500,400",         // negative show command
        "4294967296,1,-1,-1,-1,-1,10,10,500,400", // flags beyond 32 bits
        "0,1,-1,-1,-1,-1,10,10,500,2147483648",   // coordinate beyond int
        "0,1,-1,-1,-1,-1,10,10,500,400x",
        "0,1,-1,-1,-1,-1,10,10,500,",
        "",
    };
    for (const char* text : texts)
        EXPECT_FALSE(WindowPlacement::parse(text)) << text;
}

} // namespace
