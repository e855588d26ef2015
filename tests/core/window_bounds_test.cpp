#include "core/desktop/window_bounds.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

TEST(WindowBounds, SavedValues)
{
    using List = std::vector<std::string>;
    const struct
    {
        const char* name;
        std::optional<List> saved;
        double width;
        double height;
        bool hasPosition;
        double left;
        double top;
    } cases[] = {
        {"never saved", std::nullopt, 1280, 800, false, 0, 0},
        {"as saved", List{"120.0", "80.5", "1000.0", "700.0"}, 1000, 700, true, 120, 80.5},
        {"width 719", List{"10", "20", "719", "700"}, 1280, 800, true, 10, 20},
        {"height 559", List{"10", "20", "800", "559"}, 1280, 800, true, 10, 20},
        {"minimum exactly", List{"10", "20", "720", "560"}, 720, 560, true, 10, 20},
        {"left -10000", List{"-10000", "20", "900", "600"}, 900, 600, false, 0, 0},
        {"top -9999.5 is kept", List{"5", "-9999.5", "900", "600"}, 900, 600, true, 5, -9999.5},
        {"three entries", List{"10", "20", "900"}, 1280, 800, false, 0, 0},
        {"five entries", List{"10", "20", "900", "600", "1"}, 1280, 800, false, 0, 0},
        {"height not a number", List{"10", "20", "900", "高"}, 1280, 800, true, 10, 20},
        {"left not a number", List{"", "20", "900", "600"}, 900, 600, false, 0, 0},
        {"infinite size", List{"10", "20", "1e400", "600"}, 1280, 800, true, 10, 20},
        {"far off screen", List{"9000", "-9000", "900", "600"}, 900, 600, true, 9000, -9000},
    };
    for (const auto& c : cases) {
        const WindowPlacement p = placementFromSavedBounds(c.saved);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        EXPECT_EQ(p.hasPosition, c.hasPosition);
        if (c.hasPosition) {
            EXPECT_EQ(p.left, c.left);
            EXPECT_EQ(p.top, c.top);
        }
    }
}

TEST(WindowBounds, TextsAreShortestWithAFraction)
{
    EXPECT_EQ(savedBoundsTexts(120, -8, 1280, 800),
              (std::vector<std::string>{"120.0", "-8.0", "1280.0", "800.0"}));
    EXPECT_EQ(savedBoundsTexts(0.5, 1.25, 1000.1, 700),
              (std::vector<std::string>{"0.5", "1.25", "1000.1", "700.0"}));
}

} // namespace
} // namespace welmora
