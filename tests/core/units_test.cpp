#include "core/units.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

TEST(Units, NormalizeDisplayUnit)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {" M ", "m"}, {"Inch", "inch"}, {"英寸", "inch"}, {"in", "inch"},         {"inches", "inch"},
        {"米", "m"},  {"meter", "m"},   {"METERS", "m"},  {"厘米", "cm"},         {"centimeters", "cm"},
        {"mm", "cm"}, {"", "cm"},       {"feet", "cm"},   {"\u3000m\u00a0", "m"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeDisplayUnit(c.in), c.out) << c.in;
}

} // namespace
} // namespace welmora

namespace welmora {
namespace {

TEST(Units, FormatAndConvertLengths)
{
    EXPECT_EQ(formatLength("cm", 60), "60.0");
    EXPECT_EQ(formatLength("m", 0.6), "0.600");
    EXPECT_EQ(formatLength("inch", 23.622), "23.62");
    EXPECT_EQ(formatLength("cm", 1.25), "1.3");
    EXPECT_EQ(formatLength("m", 2.5), "2.500");
    EXPECT_EQ(trimTrailingZeros(formatLength("m", 2.5)), "2.5");
    EXPECT_EQ(unitLabelUpper(" inch"), "INCH");
    EXPECT_EQ(unitLabelUpper("xx"), "CM");
    EXPECT_EQ(unitLabel("米"), "m");
    EXPECT_DOUBLE_EQ(toCm(2, "m"), 200);
    EXPECT_DOUBLE_EQ(fromCm(2.54, "inch"), 1);
}

TEST(Units, TrimTrailingZeros)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {{"12.50", "12.5"}, {"12.000", "12"}, {"0.0", "0"}, {"100", "100"}, {"", ""}, {"10", "10"}};
    for (const auto& c : cases)
        EXPECT_EQ(trimTrailingZeros(c.in), c.out) << c.in;
}

TEST(Units, FormatInputLength)
{
    EXPECT_EQ(formatInputLength("abc", "cm", "m"), "abc");
    EXPECT_EQ(formatInputLength(" x ", "cm", "m"), " x "); // unchanged, not trimmed
    EXPECT_EQ(formatInputLength(" 40 ", "cm", "inch"), "15.75");
    EXPECT_EQ(formatInputLength("60", "cm", "m"), "0.600");
    EXPECT_EQ(formatInputLength("0.600", "m", "cm"), "60.0");
    EXPECT_EQ(formatInputLength("", "cm", "m"), "");
}

TEST(Units, VisibleLengthValueAndToNumber)
{
    EXPECT_DOUBLE_EQ(visibleLengthValue("m", 2.5004), 2.5);
    EXPECT_DOUBLE_EQ(visibleLengthValue("m", 2.5006), 2.501);
    EXPECT_DOUBLE_EQ(visibleLengthValue("cm", 1.25), 1.3);
    EXPECT_DOUBLE_EQ(toNumber(" 12.5 "), 12.5);
    EXPECT_DOUBLE_EQ(toNumber("12cm"), 0);
    EXPECT_DOUBLE_EQ(toNumber(""), 0);
}

} // namespace
} // namespace welmora
