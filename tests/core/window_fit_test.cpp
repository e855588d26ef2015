// Windows placed and sized within the screens the program finds, at the office laptop's 1366 × 768 and at
// 1280 × 720, each with a 40 px task bar at the bottom.
#include "core/desktop/window_fit.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

const ScreenArea kLaptop{0, 0, 1366, 728};
const ScreenArea kSmall{0, 0, 1280, 680};
// A second, larger screen to the right of the laptop.
const ScreenArea kRight{1366, 0, 1920, 1040};

WindowPlacement at(double left, double top, double width, double height)
{
    return {width, height, true, left, top};
}

TEST(WindowFit, TheWholeWindowLiesOnAScreen)
{
    const struct
    {
        const char* name;
        WindowPlacement wanted;
        std::vector<ScreenArea> areas;
        double frameWidth, frameHeight;
        WindowPlacement fitted;
    } cases[] = {
        // The default 1280 × 800 is taller than the laptop: 728 less a 30 px title bar.
        {"default on the laptop", {1280, 800, false, 0, 0}, {kLaptop}, 0, 30, at(43, 0, 1280, 698)},
        // Remembered partly below and right of the screen: as large as fits, moved back just enough.
        {"restored off the edge", at(200, 100, 1280, 800), {kLaptop}, 0, 30, at(86, 0, 1280, 698)},
        {"frame on every side", {1280, 800, false, 0, 0}, {kSmall}, 8, 31, at(0, 0, 1272, 649)},
        {"fits as it is", at(100, 40, 900, 600), {kSmall}, 8, 31, at(100, 40, 900, 600)},
        // Remembered on a screen that is gone: centred on the primary one.
        {"screen gone", at(3000, 200, 900, 600), {kLaptop}, 0, 30, at(233, 49, 900, 600)},
        // On the second screen it stays there, with room to spare.
        {"second screen", at(2000, 100, 1280, 800), {kLaptop, kRight}, 0, 30, at(2000, 100, 1280, 800)},
        // Mostly on the second screen, its left edge on the laptop: onto the second screen whole.
        {"across two screens", at(1300, 100, 900, 600), {kLaptop, kRight}, 0, 30, at(1366, 100, 900, 600)},
        {"up and left of the screen", at(-500, -300, 900, 600), {kLaptop}, 0, 30, at(0, 0, 900, 600)},
        {"above the screen", at(100, -200, 900, 600), {kLaptop}, 0, 30, at(100, 0, 900, 600)},
    };
    for (const auto& c : cases) {
        const WindowPlacement fitted = fitPlacement(c.wanted, c.areas, c.frameWidth, c.frameHeight);
        EXPECT_EQ(fitted.width, c.fitted.width) << c.name;
        EXPECT_EQ(fitted.height, c.fitted.height) << c.name;
        EXPECT_TRUE(fitted.hasPosition) << c.name;
        EXPECT_EQ(fitted.left, c.fitted.left) << c.name;
        EXPECT_EQ(fitted.top, c.fitted.top) << c.name;
    }
}

TEST(WindowFit, WithoutScreensTheWindowIsAsWanted)
{
    const WindowPlacement wanted = at(10, 20, 1280, 800);
    const WindowPlacement fitted = fitPlacement(wanted, {}, 8, 31);
    EXPECT_EQ(fitted.width, 1280);
    EXPECT_EQ(fitted.left, 10);
}

} // namespace
} // namespace welmora
