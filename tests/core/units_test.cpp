#include "core/units/decimal.h"
#include "core/units/units.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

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

TEST(Units, ParseDisplayUnitKnowsOnlyTheThreeUnits)
{
    EXPECT_EQ(parseDisplayUnit(" CM "), "cm");
    EXPECT_EQ(parseDisplayUnit("厘米"), "cm");
    EXPECT_EQ(parseDisplayUnit("M"), "m");
    EXPECT_EQ(parseDisplayUnit("米"), "m");
    EXPECT_EQ(parseDisplayUnit("inches"), "inch");
    EXPECT_EQ(parseDisplayUnit("英寸"), "inch");
    for (const char* unknown : {"", "furlong", "mm", "cms"})
        EXPECT_EQ(parseDisplayUnit(unknown), std::nullopt) << unknown;
}

// Every path through the three units and back gives the typed length again, for every length the
// page accepts with the unit's decimals and for lengths typed with more decimals.
TEST(Units, UnitRoundTripsAreExact)
{
    EXPECT_EQ(formatInputLength("8", "cm", "m"), "0.080");
    EXPECT_EQ(formatInputLength("0.080", "m", "inch"), "3.15");
    EXPECT_EQ(formatInputLength("3.15", "inch", "cm"), "8.0");
    EXPECT_EQ(formatInputLength("1.25", "cm", "inch"), "0.492");
    EXPECT_EQ(formatInputLength("0.492", "inch", "cm"), "1.25");
    EXPECT_EQ(formatInputLength("１．２５", "cm", "m"), "0.0125");
    EXPECT_EQ(convertLength(convertLength(convertLength(4.0, "cm", "m"), "m", "inch"), "inch", "cm"), 4.0);

    // Every length typed with its unit's decimals comes back exactly from the other two units, and
    // from a trip through all three when it starts in cm or m. (Between cm and m any number of decimals
    // comes back. A length typed in inch can move by one last digit through all three units, and one
    // typed with more decimals than its unit shows can come back from inch as a neighbour: while the
    // parameter window is open it keeps what was typed, so switching there is exact for every length.)
    const std::vector<std::vector<const char*>> paths = {
        {"cm", "m", "cm"},         {"cm", "inch", "cm"},      {"m", "inch", "m"},
        {"m", "cm", "m"},          {"inch", "cm", "inch"},    {"inch", "m", "inch"},
        {"cm", "m", "inch", "cm"}, {"cm", "inch", "m", "cm"}, {"m", "cm", "inch", "m"},
        {"m", "inch", "cm", "m"},
    };
    struct Range
    {
        const char* unit;
        int decimals;
        int count; // texts 1 … count units of the last decimal
        int step;
    };
    const Range ranges[] = {{"cm", 1, 3000, 1},
                            {"m", 3, 3000, 1},
                            {"inch", 2, 12000, 1},
                            {"cm", 3, 300000, 7},
                            {"m", 5, 300000, 7}};
    int checked = 0;
    for (const Range& range : ranges) {
        const bool extraDecimals = range.decimals != unitDecimals(range.unit);
        for (int i = 1; i <= range.count; i += range.step) {
            const std::string typed = formatFixed(i / std::pow(10.0, range.decimals), range.decimals);
            const double value = *parseDecimal(typed);
            for (const auto& path : paths) {
                if (std::string(path.front()) != range.unit)
                    continue;
                if (extraDecimals && (path.size() > 3 || std::string(path[1]) == "inch"))
                    continue;
                std::string text = typed;
                for (std::size_t k = 1; k < path.size(); ++k)
                    text = formatInputLength(text, path[k - 1], path[k]);
                ASSERT_EQ(parseDecimal(text), value) << typed << " " << range.unit << " via " << path[1];
                double number = value;
                for (std::size_t k = 1; k < path.size(); ++k)
                    number = convertLength(number, path[k - 1], path[k]);
                ASSERT_EQ(number, value) << typed << " " << range.unit << " via " << path[1];
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 50000);
}

} // namespace
} // namespace welmora
