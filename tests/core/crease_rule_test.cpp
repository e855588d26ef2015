// The one crease rule: across the cut width the parts always add up to the board's cut width, for
// every style and both crease choices, in centimetres and as each display unit prints them.
#include "core/box/box_metrics.h"
#include "core/box/crease_rule.h"
#include "core/units/decimal.h"
#include "core/units/units.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numeric>

namespace welmora {
namespace {

// A printed length in whole steps of the unit's last decimal.
long long printedSteps(double value, LengthUnit unit)
{
    const int decimals = unitDecimals(unit);
    return std::llround(*parseDecimal(formatFixed(value, decimals)) * std::pow(10, decimals));
}

TEST(CreaseRule, PartsAddUpToTheCutWidthForEveryStyleAndCrease)
{
    const struct
    {
        PaperBoxType style;
        std::size_t parts; // 0: a flat sheet has no crease
    } styles[] = {
        {PaperBoxType::type1, 3}, {PaperBoxType::type2, 3}, {PaperBoxType::type3, 3},
        {PaperBoxType::type4, 3}, {PaperBoxType::type5, 2}, {PaperBoxType::type6, 0},
        {PaperBoxType::type7, 3},
    };
    // Boxes with awkward sizes, so that the allowance and the rounding both matter.
    const struct
    {
        double length, width, height, edge;
    } boxes[] = {{30, 20, 10, 0.4}, {88, 64, 33.3, 0.5}, {60.7, 40.3, 29.9, 4}, {25.4, 12.7, 2.54, 0}};
    for (const auto& s : styles) {
        for (const bool continuous : {true, false}) {
            for (const auto& b : boxes) {
                SCOPED_TRACE(testing::Message() << title(s.style) << (continuous ? " 连做 " : " 不连做 ")
                                                << b.width << "×" << b.height << " edge " << b.edge);
                const BoxMetrics metrics = calculateBoxMetrics({b.length, b.width, b.height, 4}, continuous,
                                                               s.style, b.edge, 100, 0, 1);
                const std::vector<double> parts = creaseParts(s.style, b.width, b.height, metrics.cutSize);
                ASSERT_EQ(parts.size(), s.parts);
                if (parts.empty())
                    continue;
                EXPECT_NEAR(std::accumulate(parts.begin(), parts.end(), 0.0), metrics.cutSize, 1e-9);
                // A record without a stored cut width creases to the calculator's.
                EXPECT_NEAR(recordCutWidth(s.style, b.width, b.height, b.edge, 0), metrics.cutSize, 1e-9);
                EXPECT_EQ(recordCutWidth(s.style, b.width, b.height, b.edge, 12.5), 12.5);
                for (const LengthUnit unit : kLengthUnits) {
                    SCOPED_TRACE(unitName(unit));
                    const std::vector<double> shown =
                        displayCreaseParts(s.style, parts, metrics.cutSize, unit);
                    ASSERT_EQ(shown.size(), parts.size());
                    long long sum = 0;
                    for (const double part : shown)
                        sum += printedSteps(part, unit);
                    EXPECT_EQ(sum, printedSteps(fromCm(metrics.cutSize, unit), unit));
                }
            }
        }
    }
}

TEST(CreaseRule, FlapsCarryTheEdgeAllowance)
{
    const struct
    {
        PaperBoxType style;
        double width, height, cut;
        std::vector<double> parts;
    } cases[] = {
        {PaperBoxType::type1, 20, 10, 30.4, {10.2, 10, 10.2}},
        {PaperBoxType::type3, 20, 10, 50.4, {20.2, 10, 20.2}},
        {PaperBoxType::type4, 20, 10, 40.4, {10.2, 10, 20.2}},
        {PaperBoxType::type5, 20, 10, 20.4, {10, 10.4}},
        {PaperBoxType::type6, 20, 10, 20.4, {}},
        {PaperBoxType::type7, 20, 5, 30.4, {5.2, 20, 5.2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(title(c.style));
        const std::vector<double> parts = creaseParts(c.style, c.width, c.height, c.cut);
        ASSERT_EQ(parts.size(), c.parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i)
            EXPECT_NEAR(parts[i], c.parts[i], 1e-9);
    }
    // Printed, the panels keep their size and the flaps take the steps the rounding misses.
    const struct
    {
        PaperBoxType style;
        double width, height, cut;
        LengthUnit unit;
        const char* text;
    } printed[] = {
        {PaperBoxType::type4, 20, 10, 40.5, LengthUnit::cm, "10.3-10-20.2"},
        {PaperBoxType::type4, 20, 10, 40.5, LengthUnit::m, "0.102-0.1-0.203"},
        {PaperBoxType::type4, 20, 10, 40.5, LengthUnit::inch, "4.04-3.94-7.96"},
        {PaperBoxType::type1, 20, 10, 30.5, LengthUnit::cm, "10.3-10-10.2"},
        {PaperBoxType::type5, 20, 10, 20.46, LengthUnit::cm, "10-10.5"},
        {PaperBoxType::type7, 20, 5, 30.1, LengthUnit::cm, "5.1-20-5"},
    };
    for (const auto& p : printed) {
        SCOPED_TRACE(testing::Message() << title(p.style) << " " << unitName(p.unit));
        EXPECT_EQ(creaseText(displayCreaseParts(p.style, creaseParts(p.style, p.width, p.height, p.cut),
                                                p.cut, p.unit),
                             p.unit),
                  p.text);
    }
    EXPECT_EQ(creaseText({}, LengthUnit::cm), "-");
    EXPECT_EQ(creaseText({10.2, 10, 20.2}, LengthUnit::cm), "10.2-10-20.2");
    EXPECT_EQ(creaseText({0.102, 0.1, 0.202}, LengthUnit::m), "0.102-0.1-0.202");
}

TEST(CreaseRule, RecordStylesAndPieces)
{
    const struct
    {
        const char* boxType;
        bool continuous;
        PaperBoxType style;
        bool halves;
    } cases[] = {
        {"普通/平包箱型1", false, PaperBoxType::type1, true},
        {"普通/平包箱型2", true, PaperBoxType::type2, false},
        {"全包箱型", false, PaperBoxType::type3, true},
        {"半包箱型", true, PaperBoxType::type4, false},
        {"有底无盖", false, PaperBoxType::type5, true},
        {"有盖无底", false, PaperBoxType::type5, true},
        {"其他", false, PaperBoxType::type6, false},
        {" 天地盖 ", false, PaperBoxType::type7, false},
        {"", true, PaperBoxType::type2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boxType);
        EXPECT_EQ(recordBoxStyle(c.boxType, c.continuous), c.style);
        EXPECT_EQ(madeInHalves(c.style, c.continuous), c.halves);
        EXPECT_EQ(orderPieces(c.style, c.continuous, 300), c.halves ? 600 : 300);
    }
    EXPECT_EQ(orderPieces(PaperBoxType::type1, false, 99.5), 200); // 99.5 boxes print as 100
    EXPECT_EQ(orderPieces(PaperBoxType::type1, false, std::nan("")), 0);
    EXPECT_EQ(orderPieces(PaperBoxType::type1, false, 1e300), 2'000'000'000'000'000);
}

TEST(CreaseRule, PartsAlongTheBlankStartAtTheJoint)
{
    // 60 × 40 × 30, joint 4 cm.
    const struct
    {
        PaperBoxType style;
        bool halves;
        double expand;
        std::vector<double> parts;
    } cases[] = {
        {PaperBoxType::type2, false, 204, {4, 60, 40, 60, 40}},
        // A spare allowance of 1: each panel takes 0.5.
        {PaperBoxType::type2, false, 206, {4, 60.5, 40.5, 60.5, 40.5}},
        {PaperBoxType::type1, true, 105, {4, 60.5, 40.5}},
        {PaperBoxType::type3, false, 204, {4, 60, 40, 60, 40}},
        {PaperBoxType::type5, true, 104, {4, 60, 40}},
        // The tray's end walls with half the ears' allowance each: 4 + 60 + 2 × 30 = 124.
        {PaperBoxType::type7, false, 124, {32, 60, 32}},
        {PaperBoxType::type6, false, 60, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << title(c.style) << " " << c.expand);
        const std::vector<double> parts = lengthParts(c.style, c.halves, 60, 40, 4, c.expand);
        ASSERT_EQ(parts.size(), c.parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i)
            EXPECT_NEAR(parts[i], c.parts[i], 1e-9) << i;
    }
    // Printed in inch, 4 + 60.7 + 40.3 + 60.7 + 40.3 = 206 cm is 81.1 inch: the parts print 1.57, 23.9,
    // 15.87, 23.9, 15.87 = 81.11, and the last panel gives back the step the rounding added.
    const std::vector<double> inch = displayLengthParts(
        lengthParts(PaperBoxType::type2, false, 60.7, 40.3, 4, 206), 206, LengthUnit::inch);
    EXPECT_EQ(inch, (std::vector<double>{1.57, 23.9, 15.87, 23.9, 15.86}));
}

TEST(CreaseRule, PartsAlongTheBlankAddUpToTheExpandedLengthForEveryStyleCreaseAndUnit)
{
    const struct
    {
        double length, width, height, ear, spare;
    } boxes[] = {
        {60, 40, 30, 4, 0}, {60.7, 40.3, 29.9, 3.5, 1.25}, {25.4, 12.7, 2.54, 0, -0.3}, {88, 64, 33.3, 8, 2}};
    for (int position = 0; position < kPaperBoxTypeCount; ++position) {
        const PaperBoxType style = paperBoxTypeAt(position);
        for (const bool continuous : {true, false}) {
            for (const auto& b : boxes) {
                const BoxMetrics m = calculateBoxMetrics({b.length, b.width, b.height, b.ear}, continuous,
                                                         style, 0.4, 100, b.spare, 1);
                const std::vector<double> parts = lengthParts(style, madeInHalves(style, continuous),
                                                              b.length, b.width, b.ear, m.expandSize);
                SCOPED_TRACE(testing::Message() << title(style) << (continuous ? " 连做 " : " 不连做 ")
                                                << b.length << " spare " << b.spare);
                if (style == PaperBoxType::type6) {
                    EXPECT_TRUE(parts.empty());
                    continue;
                }
                EXPECT_NEAR(std::accumulate(parts.begin(), parts.end(), 0.0), m.expandSize, 1e-9);
                for (const LengthUnit unit : kLengthUnits) {
                    SCOPED_TRACE(unitName(unit));
                    const std::vector<double> shown = displayLengthParts(parts, m.expandSize, unit);
                    long long sum = 0;
                    for (const double part : shown)
                        sum += printedSteps(part, unit);
                    EXPECT_EQ(sum, printedSteps(fromCm(m.expandSize, unit), unit));
                }
            }
        }
    }
}

} // namespace
} // namespace welmora
