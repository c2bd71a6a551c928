/*
 * Checks how a window placement is read from and written to a line of ten comma-separated numbers,
 * and how its normal rectangle is brought onto a screen. The order in the text is flags, showCmd,
 * minX, minY, maxX, maxY, left, top, right, bottom. parse() gives an empty result for text that
 * isn't exactly ten numbers in range; fittedRect() gives one when the rectangle has no area or
 * there is no screen.
 */
#include "app/WindowPlacement.h"

#include <climits>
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
    // This is 2^32 - 1, the largest value the flags can hold; reading it as a signed 32-bit number
    // would fail or turn it negative.
    const auto placement = WindowPlacement::parse("4294967295,1,0,0,0,0,0,0,0,0");
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->flags, 4294967295u);
    EXPECT_EQ(placement->text(), "4294967295,1,0,0,0,0,0,0,0,0");
}

TEST(WindowPlacement, RejectsAnythingButTenNumbers)
{
    // Of the entries without a remark, "400x" and the one with the trailing comma do split into
    // ten fields, so counting fields isn't enough: the last one must be a whole number too.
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

TEST(WindowPlacement, NormalRectangleIsFittedOntoAnAvailableScreen)
{
    const QRect primary(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1280, 1024);
    struct Case {
        const char* what;
        int left, top, right, bottom;
        QList<QRect> screens;
        std::optional<QRect> expected;
    };
    // The right and bottom edges lie just outside the rectangle, so the width is 900 - 100 = 800.
    // A rectangle that sticks out keeps its size and is moved: 1832 + 1000 passes 1920, so left
    // becomes 1920 - 1000 = 920, and top 1080 - 600 = 480. It is cut down only when larger than
    // the screen. The widest corners are 2^32 - 1 apart, more than an int holds, so the size must
    // be worked out in a wider type.
    const Case cases[] = {
        {"inside", 100, 50, 900, 650, {primary}, QRect(100, 50, 800, 600)},
        {"88 x 27 visible", 1832, 1053, 2832, 1653, {primary}, QRect(920, 480, 1000, 600)},
        {"larger than the screen", -10, -10, 3000, 2000, {primary}, primary},
        {"widest corners", INT_MIN, INT_MIN, INT_MAX, INT_MAX, {primary}, primary},
        {"beyond every screen", -5000, -5000, -4200, -4400, {primary, right}, QRect(0, 0, 800, 600)},
        {"far out", INT_MAX - 800, 0, INT_MAX, 600, {primary}, QRect(1120, 0, 800, 600)},
        {"on the second screen", 2000, 100, 2800, 700, {primary, right}, QRect(2000, 100, 800, 600)},
        {"off the second screen's edge", 3000, 100, 3800, 700, {primary, right}, QRect(2400, 100, 800, 600)},
        {"no width", 100, 50, 100, 650, {primary}, std::nullopt},
        {"upside down", 100, 650, 900, 50, {primary}, std::nullopt},
        {"no screen", 100, 50, 900, 650, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        WindowPlacement placement;
        placement.left = c.left;
        placement.top = c.top;
        placement.right = c.right;
        placement.bottom = c.bottom;
        EXPECT_EQ(placement.fittedRect(c.screens), c.expected) << c.what;
    }
}

} // namespace
