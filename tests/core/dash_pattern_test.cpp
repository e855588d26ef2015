#include "core/box/dash_pattern.h"

#include <cmath>
#include <gtest/gtest.h>

namespace welmora {
namespace {

TEST(DashPattern, DashesAlongALine)
{
    const struct
    {
        const char* name;
        Point2 from;
        Point2 to;
        DashPattern pattern;
        std::vector<std::pair<double, double>> dashes; // along the line
    } cases[] = {
        {"strip, last dash whole", {0, 0}, {13, 0}, kStripDashes, {{0, 5}, {8, 13}}},
        {"strip, last dash cut at the end", {0, 0}, {0, 11}, kStripDashes, {{0, 5}, {8, 11}}},
        {"strip, start inside a gap", {0, 0}, {16.5, 0}, kStripDashes, {{0, 5}, {8, 13}, {16, 16.5}}},
        {"strip, zero length", {3, 3}, {3, 3}, kStripDashes, {}},
        {"tray, 6 on 4 off", {0, 0}, {23, 0}, kTrayDashes, {{0, 6}, {10, 16}, {20, 23}}},
        {"tray, ends exactly at a gap", {0, 0}, {16, 0}, kTrayDashes, {{0, 6}, {10, 16}}},
        {"tray, too short to draw", {0, 0}, {0.00005, 0}, kTrayDashes, {}},
        {"diagonal, backwards", {10, 10}, {4, 2}, kStripDashes, {{0, 5}, {8, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dashes = dashSegments(c.from, c.to, c.pattern);
        ASSERT_EQ(dashes.size(), c.dashes.size());
        const double length = std::hypot(c.to.x - c.from.x, c.to.y - c.from.y);
        for (std::size_t i = 0; i < dashes.size(); ++i) {
            const double ux = (c.to.x - c.from.x) / length;
            const double uy = (c.to.y - c.from.y) / length;
            EXPECT_NEAR(dashes[i].from.x, c.from.x + ux * c.dashes[i].first, 1e-9);
            EXPECT_NEAR(dashes[i].from.y, c.from.y + uy * c.dashes[i].first, 1e-9);
            EXPECT_NEAR(dashes[i].to.x, c.from.x + ux * c.dashes[i].second, 1e-9);
            EXPECT_NEAR(dashes[i].to.y, c.from.y + uy * c.dashes[i].second, 1e-9);
        }
        if (!dashes.empty()) {
            // The last dash never runs past the end of the line.
            EXPECT_LE(std::hypot(dashes.back().to.x - c.from.x, dashes.back().to.y - c.from.y),
                      length + 1e-9);
        }
    }
}

TEST(DashPattern, BrokenInputDrawsNothing)
{
    EXPECT_TRUE(dashSegments({0, 0}, {std::nan(""), 0}, kStripDashes).empty());
    EXPECT_TRUE(dashSegments({0, 0}, {10, 0}, DashPattern{5, 0, 0}).empty());
}

} // namespace
} // namespace welmora
