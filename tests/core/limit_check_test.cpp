#include "core/box/limit_check.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

BoxMetrics sizes(double expandCm, double cutCm)
{
    BoxMetrics m;
    m.expandSize = expandCm;
    m.cutSize = cutCm;
    return m;
}

TEST(LimitCheck, OrderAndSizeTexts)
{
    EXPECT_EQ(buildOrderSizeText(LengthUnit::cm, 70.4, 204), "204*70.4");
    EXPECT_EQ(buildOrderSizeText(LengthUnit::m, 70.4, 204), "2.04*0.704");
    EXPECT_EQ(buildSizeText(LengthUnit::cm, 204, 70.4), "204.0 cm × 70.4 cm");
    EXPECT_EQ(buildSizeText(LengthUnit::inch, 204, 70.4), "80.31 inch × 27.72 inch");
}

TEST(LimitCheck, Cases)
{
    const struct
    {
        LengthUnit unit;
        double expandCm;
        double cutCm;
        bool crease;
        const char* lengthLimit;
        const char* widthLimit;
        const char* message; // nullptr: within the limits
    } cases[] = {
        {LengthUnit::cm, 204, 70.4, true, "250", "250", nullptr},
        {LengthUnit::cm, 364, 70.4, true, "250", "250",
         "长度超限：当前展开长度 364.0 cm，限制 250.0 cm，请查看纸箱尺寸。"},
        {LengthUnit::cm, 184, 70.4, false, "250", "250", nullptr},
        {LengthUnit::cm, 364, 70.4, false, "250", "60",
         "宽度超限：当前裁切宽度 70.4 cm，限制 60.0 cm，请查看纸箱尺寸。"},
        {LengthUnit::cm, 364, 270, true, "250", "250",
         "尺寸超限：当前 364.0 × 270.0 cm，限制 250.0 × 250.0 cm，请查看纸箱尺寸。"},
        {LengthUnit::cm, 204, 270, true, "250", "", nullptr},
        {LengthUnit::cm, 204, 270, true, "250", "0", nullptr},
        {LengthUnit::cm, 204, 270, true, "250", "abc", nullptr},
        {LengthUnit::m, 250.04, 70.4, true, "2.5", "", nullptr},
        {LengthUnit::m, 250.06, 70.4, true, " 2.5 ", "",
         "长度超限：当前展开长度 2.501 m，限制 2.500 m，请查看纸箱尺寸。"},
    };
    for (const auto& c : cases) {
        const auto message =
            checkMachineLimits(c.unit, sizes(c.expandCm, c.cutCm), c.crease, c.lengthLimit, c.widthLimit);
        SCOPED_TRACE(testing::Message() << unitName(c.unit) << " " << c.expandCm << " x " << c.cutCm);
        if (c.message) {
            EXPECT_EQ(message.value_or("<none>"), c.message);
        } else {
            EXPECT_FALSE(message.has_value()) << *message;
        }
    }
}

} // namespace
} // namespace welmora
