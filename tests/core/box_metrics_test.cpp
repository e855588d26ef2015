#include "core/box/box_metrics.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace welmora {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ValidateBoxMetricInput, ChecksInOrder)
{
    const struct
    {
        BoxLayoutInput input;
        double edge;
        const char* message; // nullptr: accepted
    } cases[] = {
        {{60, 40, 30, 4}, 0.4, nullptr},
        {{0, 40, 30, 4}, 0.4, "长、宽、高必须为正数"},
        {{60, 40, -1, 4}, 0.4, "长、宽、高必须为正数"},
        {{40, 60, 30, 4}, 0.4, "数据错误：长不能小于宽"},
        {{301, 40, 30, -1}, 0.4, "接口耳朵长度不能为负数"}, // before the range check
        {{301, 40, 30, 4}, 0.4, "长宽高超出常规范围，请输入合理尺寸"},
        {{300, 300, 200, 4}, 0.4, nullptr},
        {{300, 40, 200.1, 4}, 0.4, "长宽高超出常规范围，请输入合理尺寸"},
        {{60, 40, 30, 60}, 0.4, nullptr},
        {{60, 40, 30, 60.5}, 0.4, "接口耳朵长度超出常规范围"},
        {{60, 40, 30, 4}, -0.1, "总宽加的毛边不能为负数"},
        {{kNaN, 40, 30, 4}, 0.4, nullptr},
        {{60, 40, 30, kNaN}, kNaN, nullptr},
    };
    for (const auto& c : cases) {
        const auto message = validateBoxMetricInput(c.input, c.edge);
        if (c.message)
            EXPECT_EQ(message.value_or("<none>"), c.message) << c.input.length << "/" << c.input.width;
        else
            EXPECT_FALSE(message.has_value()) << *message;
    }
}

TEST(CalculateBoxMetrics, WorkedExampleBoardDefaults)
{
    const BoxMetrics m = calculateBoxMetrics({60, 40, 30, 4}, true, PaperBoxType::type2, 0.4, 100, 0, 1);
    EXPECT_DOUBLE_EQ(m.expandSize, 204);
    EXPECT_DOUBLE_EQ(m.cutSize, 70.4);
    EXPECT_DOUBLE_EQ(m.area, 143.616);
    EXPECT_DOUBLE_EQ(m.total, 143.616);
    EXPECT_DOUBLE_EQ(m.volume, 7.2);
    EXPECT_DOUBLE_EQ(m.edge, 0.4);
    EXPECT_EQ(m.formulaText, "(( 0 + 长 + 宽 )*2+4) × (宽 + 高 + 0.4) / 10000 × 数量");
}

TEST(CalculateBoxMetrics, EveryStyleBothWays)
{
    // L 60, W 40, H 30, E 4, edge 0.4, S 1.
    const struct
    {
        PaperBoxType style;
        bool crease;
        double expand;
        double cut;
        int blanks;
        const char* text;
    } cases[] = {
        // Made in halves (不连做), a slotted box takes two blanks of the half size: its area counts both.
        {PaperBoxType::type1, true, 206, 70.4, 1, "(( 1 + 长 + 宽 )*2+4) × (宽 + 高 + 0.4) / 10000 × 数量"},
        {PaperBoxType::type1, false, 105, 70.4, 2, "(1 + 长 + 宽 +4) × (宽 + 高 + 0.4) / 10000 × 数量 × 2"},
        {PaperBoxType::type2, false, 105, 70.4, 2, "(1 + 长 + 宽 +4) × (宽 + 高 + 0.4) / 10000 × 数量 × 2"},
        {PaperBoxType::type3, true, 206, 110.4, 1,
         "[4 + (长 + 宽 + 1) × 2] × [0.4 + 宽 + 高 + 宽] ÷ 10000 × 数量"},
        {PaperBoxType::type3, false, 105, 110.4, 2,
         "[4 + 长 + 宽 + 1] × [0.4 + 宽 + 高 + 宽] ÷ 10000 × 数量 × 2"},
        {PaperBoxType::type4, true, 206, 90.4, 1,
         "[4 + (长 + 宽 + 1) × 2] × [0.4 + 宽 + 高 + 宽/2] ÷ 10000 × 数量"},
        {PaperBoxType::type4, false, 105, 90.4, 2,
         "[4 + 长 + 宽 + 1] × [0.4 + 宽 + 高 + 宽/2] ÷ 10000 × 数量 × 2"},
        {PaperBoxType::type5, true, 206, 50.4, 1,
         "[4 + (长 + 宽 + 1) × 2] × [0.4 + 高 + 宽/2] ÷ 10000 × 数量"},
        {PaperBoxType::type5, false, 105, 50.4, 2,
         "[4 + 长 + 宽 + 1] × [0.4 + 高 + 宽/2] ÷ 10000 × 数量 × 2"},
        // A plain sheet: no joint on its length.
        {PaperBoxType::type6, true, 60, 40.4, 1, "长 × [0.4 + 宽] ÷ 10000 × 数量"},
        {PaperBoxType::type6, false, 60, 40.4, 1, "长 × [0.4 + 宽] ÷ 10000 × 数量"},
        {PaperBoxType::type7, true, 124, 100.4, 1,
         "[4 + 长 + (高 × 2)] × [0.4 + 宽 + (高 × 2)] ÷ 10000 × 数量"},
        {PaperBoxType::type7, false, 124, 100.4, 1,
         "[4 + 长 + (高 × 2)] × [0.4 + 宽 + (高 × 2)] ÷ 10000 × 数量"},
    };
    for (const auto& c : cases) {
        const BoxMetrics m = calculateBoxMetrics({60, 40, 30, 4}, c.crease, c.style, 0.4, 10, 1, 2.5);
        SCOPED_TRACE(testing::Message() << position(c.style) << " crease " << c.crease);
        EXPECT_DOUBLE_EQ(m.expandSize, c.expand);
        EXPECT_DOUBLE_EQ(m.cutSize, c.cut);
        EXPECT_EQ(m.blanksPerBox, c.blanks);
        EXPECT_DOUBLE_EQ(m.area, c.expand * c.cut / 10000 * 10 * c.blanks);
        EXPECT_DOUBLE_EQ(m.total, 2.5 * m.area);
        EXPECT_EQ(m.formulaText, c.text);
    }
}

TEST(CalculateBoxMetrics, TwoPieceBoxCountsBothHalves)
{
    // 60 × 40 × 30 made in halves, 100 boxes at 3.5 元/m², the carton tab's allowances (ear 8, edge 4):
    // each half is 8 + 60 + 40 = 108 by 40 + 30 + 4 = 74 cm, 0.7992 m²; 200 halves are 159.84 m², 559.44 元.
    const BoxMetrics m = calculateBoxMetrics({60, 40, 30, 8}, false, PaperBoxType::type1, 4, 100, 0, 3.5);
    EXPECT_DOUBLE_EQ(m.expandSize, 108);
    EXPECT_DOUBLE_EQ(m.cutSize, 74);
    EXPECT_EQ(m.blanksPerBox, 2);
    EXPECT_DOUBLE_EQ(m.area, 159.84);
    EXPECT_DOUBLE_EQ(m.total, 559.44);
    EXPECT_DOUBLE_EQ(m.volume, 7.2);
}

TEST(CalculateBoxMetrics, PlainSheetHasNoJointAndNoVolume)
{
    // 60 × 40 cm with the 0.4 cm edge, 100 sheets: 60 × 40.4 = 0.2424 m² a sheet, nothing to fill.
    const BoxMetrics m = calculateBoxMetrics({60, 40, 30, 4}, true, PaperBoxType::type6, 0.4, 100, 0, 2);
    EXPECT_DOUBLE_EQ(m.expandSize, 60);
    EXPECT_DOUBLE_EQ(m.area, 24.24);
    EXPECT_DOUBLE_EQ(m.total, 48.48);
    EXPECT_EQ(m.volume, 0);
}

TEST(CalculateBoxMetrics, DefaultsAndQuantity)
{
    // A negative ear or edge falls back to the allowance of the crease choice.
    BoxMetrics m = calculateBoxMetrics({60, 40, 30, -2}, false, PaperBoxType::type1, -1, 1, 0, 1);
    EXPECT_DOUBLE_EQ(m.expandSize, 0 + 60 + 40 + 8.0);
    EXPECT_DOUBLE_EQ(m.edge, 4);
    m = calculateBoxMetrics({60, 40, 30, kNaN}, true, PaperBoxType::type2, kNaN, 1, 0, 1);
    EXPECT_DOUBLE_EQ(m.expandSize, 204);
    EXPECT_DOUBLE_EQ(m.edge, 0.4);

    m = calculateBoxMetrics({60, 40, 30, 4}, true, PaperBoxType::type2, 0.4, -5, 0, 3);
    EXPECT_EQ(m.area, 0);
    EXPECT_EQ(m.total, 0);
    EXPECT_EQ(m.volume, 0);

    m = calculateBoxMetrics({kNaN, 40, 30, 4}, true, PaperBoxType::type2, 0.4, 100, 0, 1);
    EXPECT_TRUE(std::isnan(m.expandSize));
    EXPECT_TRUE(std::isnan(m.area));
    EXPECT_TRUE(std::isnan(m.volume));
}

TEST(CalculateBoxMetrics, FormulaNumbers)
{
    const struct
    {
        double spare;
        const char* text;
    } cases[] = {{1.25, "1.3"}, {2, "2"}, {-2, "-2"}, {0.05, "0.1"}, {0.04, "0.0"}, {12.34, "12.3"}};
    for (const auto& c : cases) {
        const BoxMetrics m =
            calculateBoxMetrics({60, 40, 30, 4}, true, PaperBoxType::type2, 0.4, 1, c.spare, 1);
        EXPECT_EQ(m.formulaText,
                  std::string("(( ") + c.text + " + 长 + 宽 )*2+4) × (宽 + 高 + 0.4) / 10000 × 数量");
    }
}

} // namespace
} // namespace welmora
