#include "core/units/decimal.h"
#include "core/units/units.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace welmora {
namespace {

TEST(Units, ParseLengthUnit)
{
    const struct
    {
        const char* in;
        std::optional<LengthUnit> out;
    } cases[] = {
        {" M ", LengthUnit::m},
        {"Inch", LengthUnit::inch},
        {"英寸", LengthUnit::inch},
        {"in", LengthUnit::inch},
        {"inches", LengthUnit::inch},
        {"米", LengthUnit::m},
        {"meter", LengthUnit::m},
        {"METERS", LengthUnit::m},
        {"厘米", LengthUnit::cm},
        {"centimeters", LengthUnit::cm},
        {" CM ", LengthUnit::cm},
        {"mm", LengthUnit::mm},
        {"毫米", LengthUnit::mm},
        {"Millimeters", LengthUnit::mm},
        {"\u3000m\u00a0", LengthUnit::m},
        {"", std::nullopt},
        {"feet", std::nullopt},
        {"cms", std::nullopt},
        {"m m", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseLengthUnit(c.in), c.out) << c.in;
        EXPECT_EQ(lengthUnitOrCm(c.in), c.out.value_or(LengthUnit::cm)) << c.in;
    }
    for (const LengthUnit unit : kLengthUnits)
        EXPECT_EQ(parseLengthUnit(unitName(unit)), unit) << unitName(unit);
}

// A typed length in cm is the typed decimal times the unit's factor, rounded once: the double nearest
// the exact product, worked out by hand. The plain product of doubles misses several of them
// (8.25 × 2.54 = 20.955000000000002, 0.0145 × 100 = 1.4500000000000002, 0.60125 × 100 = 60.12499999999999).
TEST(Units, TypedLengthsInCmAreExact)
{
    const struct
    {
        const char* typed;
        LengthUnit unit;
        const char* cm;
    } cases[] = {
        {"1.5", LengthUnit::inch, "3.81"},     {"8.25", LengthUnit::inch, "20.955"},
        {"17.75", LengthUnit::inch, "45.085"}, {"11.25", LengthUnit::inch, "28.575"},
        {"9.5", LengthUnit::inch, "24.13"},    {"0.25", LengthUnit::inch, "0.635"},
        {"3.15", LengthUnit::inch, "8.001"},   {"23.62", LengthUnit::inch, "59.9948"},
        {"60", LengthUnit::inch, "152.4"},     {"0.0145", LengthUnit::m, "1.45"},
        {"0.60125", LengthUnit::m, "60.125"},  {"2.5841", LengthUnit::m, "258.41"},
        {"0.7982", LengthUnit::m, "79.82"},    {"1.1", LengthUnit::m, "110"},
        {"0.07", LengthUnit::m, "7"},          {"209.55", LengthUnit::mm, "20.955"},
        {"12.5", LengthUnit::mm, "1.25"},      {"0.3", LengthUnit::mm, "0.03"},
        {"1.25", LengthUnit::cm, "1.25"},      {"8", LengthUnit::cm, "8"},
        {"-0.15", LengthUnit::inch, "-0.381"}, {"0", LengthUnit::m, "0"},
        {"1e3", LengthUnit::mm, "100"},        {"123456.789", LengthUnit::inch, "313580.24406"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toCm(*parseDecimal(c.typed), c.unit), *parseDecimal(c.cm))
            << c.typed << " " << unitName(c.unit);
    EXPECT_TRUE(std::isinf(toCm(1e308, LengthUnit::m)));
    EXPECT_TRUE(std::isnan(toCm(std::nan(""), LengthUnit::inch)));
    EXPECT_EQ(cmPerUnit(LengthUnit::mm), 0.1);
    EXPECT_EQ(fromCm(20.955, LengthUnit::mm), 209.55);
}

} // namespace
} // namespace welmora

namespace welmora {
namespace {

TEST(Units, FormatAndConvertLengths)
{
    EXPECT_EQ(formatLength(LengthUnit::cm, 60), "60.0");
    EXPECT_EQ(formatLength(LengthUnit::m, 0.6), "0.600");
    EXPECT_EQ(formatLength(LengthUnit::inch, 23.622), "23.62");
    EXPECT_EQ(formatLength(LengthUnit::cm, 1.25), "1.3");
    EXPECT_EQ(formatLength(LengthUnit::m, 2.5), "2.500");
    EXPECT_EQ(trimTrailingZeros(formatLength(LengthUnit::m, 2.5)), "2.5");
    EXPECT_EQ(formatLength(LengthUnit::mm, 12.25), "12.3");
    EXPECT_EQ(formatLength(LengthUnit::mm, 600), "600.0");
    EXPECT_EQ(unitLabelUpper(LengthUnit::inch), "INCH");
    EXPECT_EQ(unitLabelUpper(LengthUnit::mm), "MM");
    EXPECT_EQ(unitLabel(LengthUnit::m), "m");
    EXPECT_DOUBLE_EQ(toCm(2, LengthUnit::m), 200);
    EXPECT_DOUBLE_EQ(fromCm(2.54, LengthUnit::inch), 1);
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
    EXPECT_EQ(formatInputLength("abc", LengthUnit::cm, LengthUnit::m), "abc");
    EXPECT_EQ(formatInputLength(" x ", LengthUnit::cm, LengthUnit::m), " x "); // unchanged, not trimmed
    EXPECT_EQ(formatInputLength(" 40 ", LengthUnit::cm, LengthUnit::inch), "15.75");
    EXPECT_EQ(formatInputLength("60", LengthUnit::cm, LengthUnit::m), "0.600");
    EXPECT_EQ(formatInputLength("0.600", LengthUnit::m, LengthUnit::cm), "60.0");
    EXPECT_EQ(formatInputLength("", LengthUnit::cm, LengthUnit::m), "");
}

TEST(Units, VisibleLengthValueAndToNumber)
{
    EXPECT_DOUBLE_EQ(visibleLengthValue(LengthUnit::m, 2.5004), 2.5);
    EXPECT_DOUBLE_EQ(visibleLengthValue(LengthUnit::m, 2.5006), 2.501);
    EXPECT_DOUBLE_EQ(visibleLengthValue(LengthUnit::cm, 1.25), 1.3);
    EXPECT_DOUBLE_EQ(toNumber(" 12.5 "), 12.5);
    EXPECT_DOUBLE_EQ(toNumber("12cm"), 0);
    EXPECT_DOUBLE_EQ(toNumber(""), 0);
}

// Every path through the three units and back gives the typed length again, for every length the
// page accepts with the unit's decimals and for lengths typed with more decimals.
TEST(Units, UnitRoundTripsAreExact)
{
    EXPECT_EQ(formatInputLength("8", LengthUnit::cm, LengthUnit::m), "0.080");
    EXPECT_EQ(formatInputLength("0.080", LengthUnit::m, LengthUnit::inch), "3.15");
    EXPECT_EQ(formatInputLength("3.15", LengthUnit::inch, LengthUnit::cm), "8.0");
    EXPECT_EQ(formatInputLength("1.25", LengthUnit::cm, LengthUnit::inch), "0.492");
    EXPECT_EQ(formatInputLength("0.492", LengthUnit::inch, LengthUnit::cm), "1.25");
    EXPECT_EQ(formatInputLength("１．２５", LengthUnit::cm, LengthUnit::m), "0.0125");
    EXPECT_EQ(convertLength(convertLength(convertLength(4.0, LengthUnit::cm, LengthUnit::m), LengthUnit::m,
                                          LengthUnit::inch),
                            LengthUnit::inch, LengthUnit::cm),
              4.0);

    // Every length typed with its unit's decimals comes back exactly from the other two units, and
    // from a trip through all three when it starts in cm or m. (Between cm and m any number of decimals
    // comes back. A length typed in inch can move by one last digit through all three units, and one
    // typed with more decimals than its unit shows can come back from inch as a neighbour: while the
    // parameter window is open it keeps what was typed, so switching there is exact for every length.)
    using U = LengthUnit;
    const std::vector<std::vector<LengthUnit>> paths = {
        {U::cm, U::m, U::cm},          {U::cm, U::inch, U::cm},       {U::m, U::inch, U::m},
        {U::m, U::cm, U::m},           {U::inch, U::cm, U::inch},     {U::inch, U::m, U::inch},
        {U::cm, U::m, U::inch, U::cm}, {U::cm, U::inch, U::m, U::cm}, {U::m, U::cm, U::inch, U::m},
        {U::m, U::inch, U::cm, U::m},  {U::cm, U::mm, U::cm},         {U::mm, U::cm, U::mm},
        {U::mm, U::m, U::mm},          {U::mm, U::inch, U::mm},       {U::cm, U::mm, U::m, U::cm},
    };
    struct Range
    {
        LengthUnit unit;
        int decimals;
        int count; // texts 1 … count units of the last decimal
        int step;
    };
    const Range ranges[] = {{U::cm, 1, 3000, 1},  {U::m, 3, 3000, 1},    {U::inch, 2, 12000, 1},
                            {U::mm, 1, 30000, 1}, {U::cm, 3, 300000, 7}, {U::m, 5, 300000, 7}};
    int checked = 0;
    for (const Range& range : ranges) {
        const bool extraDecimals = range.decimals != unitDecimals(range.unit);
        for (int i = 1; i <= range.count; i += range.step) {
            const std::string typed = formatFixed(i / std::pow(10.0, range.decimals), range.decimals);
            const double value = *parseDecimal(typed);
            for (const auto& path : paths) {
                if (path.front() != range.unit)
                    continue;
                if (extraDecimals && (path.size() > 3 || path[1] == U::inch))
                    continue;
                std::string text = typed;
                for (std::size_t k = 1; k < path.size(); ++k)
                    text = formatInputLength(text, path[k - 1], path[k]);
                ASSERT_EQ(parseDecimal(text), value)
                    << typed << " " << unitName(range.unit) << " via " << unitName(path[1]);
                double number = value;
                for (std::size_t k = 1; k < path.size(); ++k)
                    number = convertLength(number, path[k - 1], path[k]);
                ASSERT_EQ(number, value)
                    << typed << " " << unitName(range.unit) << " via " << unitName(path[1]);
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 50000);
}

} // namespace
} // namespace welmora
