#include "core/units/decimal.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace welmora {
namespace {

// Slow exact reference: writes the full decimal expansion of a double with big-integer arithmetic and
// rounds it by hand, exact ties away from zero.
std::string exactReference(double value, int decimals)
{
    const bool negative = std::signbit(value);
    int exp2 = 0;
    const double fraction = std::frexp(std::fabs(value), &exp2);
    std::uint64_t mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exp2 -= 53;
    // Big integer in base 1e9, least significant limb first.
    std::vector<std::uint32_t> limbs;
    for (std::uint64_t m = mantissa; m; m /= 1000000000)
        limbs.push_back(static_cast<std::uint32_t>(m % 1000000000));
    auto multiply = [&](std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs) {
            const std::uint64_t v = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(v % 1000000000);
            carry = v / 1000000000;
        }
        while (carry) {
            limbs.push_back(static_cast<std::uint32_t>(carry % 1000000000));
            carry /= 1000000000;
        }
    };
    int fractionDigits = 0;
    if (exp2 >= 0) {
        for (int i = 0; i < exp2; ++i)
            multiply(2);
    } else {
        // m / 2^k = m * 5^k / 10^k
        for (int i = 0; i < -exp2; ++i)
            multiply(5);
        fractionDigits = -exp2;
    }
    std::string digits;
    for (auto it = limbs.rbegin(); it != limbs.rend(); ++it) {
        std::string part = std::to_string(*it);
        if (it != limbs.rbegin())
            part.insert(0, 9 - part.size(), '0');
        digits += part;
    }
    if (digits.empty())
        digits = "0";
    if (static_cast<int>(digits.size()) <= fractionDigits)
        digits.insert(0, static_cast<std::size_t>(fractionDigits - static_cast<int>(digits.size()) + 1), '0');
    std::string intPart = digits.substr(0, digits.size() - static_cast<std::size_t>(fractionDigits));
    std::string fracPart = digits.substr(digits.size() - static_cast<std::size_t>(fractionDigits));
    fracPart.append(static_cast<std::size_t>(decimals + 1), '0');
    const std::string kept = fracPart.substr(0, static_cast<std::size_t>(decimals));
    const char next = fracPart[static_cast<std::size_t>(decimals)];
    // Away from zero at an exact tie, so a digit 5 or more always rounds up in magnitude.
    std::string number = intPart + kept;
    if (next >= '5') {
        int i = static_cast<int>(number.size()) - 1;
        for (; i >= 0 && number[static_cast<std::size_t>(i)] == '9'; --i)
            number[static_cast<std::size_t>(i)] = '0';
        if (i < 0)
            number.insert(number.begin(), '1');
        else
            ++number[static_cast<std::size_t>(i)];
    }
    std::string out = number.substr(0, number.size() - static_cast<std::size_t>(decimals));
    if (decimals > 0)
        out += "." + number.substr(number.size() - static_cast<std::size_t>(decimals));
    return negative ? "-" + out : out;
}

TEST(FormatFixed, Examples)
{
    const struct
    {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {1.25, 1, "1.3"},     {-1.25, 1, "-1.3"},
        {0.125, 2, "0.13"},   {2.675, 2, "2.67"},
        {60, 1, "60.0"},      {0.6, 3, "0.600"},
        {23.622, 2, "23.62"}, {2.5, 0, "3"},
        {-2.5, 0, "-3"},      {0.5, 0, "1"},
        {9.95, 1, "9.9"},     {99.95, 1, "100.0"}, // 99.95 lies above
        {9.5, 0, "10"},       {999.5, 0, "1000"},
        {0.0, 1, "0.0"},      {1e21, 0, "1000000000000000000000"},
        {0.045, 2, "0.04"},   {1.0005, 3, "1.000"},
        {4, 0, "4"},          {-2, 0, "-2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFixed(c.value, c.decimals), c.text) << c.value << " @" << c.decimals;
}

TEST(FormatFixed, SpecialValues)
{
    EXPECT_EQ(formatFixed(std::numeric_limits<double>::quiet_NaN(), 1), "NaN");
    EXPECT_EQ(formatFixed(std::numeric_limits<double>::infinity(), 2), "Infinity");
    EXPECT_EQ(formatFixed(-std::numeric_limits<double>::infinity(), 0), "-Infinity");
}

TEST(FormatFixed, MatchesExactReferenceOnRandomValues)
{
    std::mt19937_64 rng(20261214);
    std::uniform_real_distribution<double> wide(-1e6, 1e6);
    std::uniform_int_distribution<int> cents(-2000000, 2000000);
    std::uniform_int_distribution<int> places(0, 6);
    for (int i = 0; i < 20000; ++i) {
        // Half the values are decimal-looking (x.xx5 and friends), where ties and near-ties live.
        const int decimals = places(rng);
        const double value = (i % 2) ? wide(rng) : cents(rng) / std::pow(10.0, decimals + 1);
        ASSERT_EQ(formatFixed(value, decimals), exactReference(value, decimals)) << value << " @" << decimals;
    }
    // Exact binary ties: k/2^n at n-1 decimals.
    for (int n = 1; n <= 8; ++n) {
        for (int k = -300; k <= 300; k += 7) {
            const double value = std::ldexp(k * 2 + 1, -n);
            ASSERT_EQ(formatFixed(value, n - 1), exactReference(value, n - 1)) << value;
        }
    }
}

TEST(ParseDecimal, Grammar)
{
    const struct
    {
        const char* text;
        bool parses;
        double value;
    } cases[] = {
        {"60", true, 60},
        {" 40 ", true, 40},
        {"+1.5", true, 1.5},
        {"-2", true, -2},
        {"1.", true, 1},
        {".5", true, 0.5},
        {"1e3", true, 1000},
        {"2.5E-1", true, 0.25},
        {"\u30003\u3000", true, 3},
        {"1e400", true, HUGE_VAL},
        {"-1e400", true, -HUGE_VAL},
        {"1e-400", true, 0},
        {"", false, 0},
        {" ", false, 0},
        {".", false, 0},
        {"abc", false, 0},
        {"1,5", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"0x10", false, 0},
        {"1e", false, 0},
        {"--1", false, 0},
        {"1 2", false, 0},
        {"12cm", false, 0},
    };
    for (const auto& c : cases) {
        const auto parsed = parseDecimal(c.text);
        ASSERT_EQ(parsed.has_value(), c.parses) << c.text;
        if (c.parses) {
            EXPECT_EQ(*parsed, c.value) << c.text;
        }
    }
}

TEST(FormatMoney, RoundsTheShownDecimalHalfUp)
{
    // Expected texts worked out by hand from the decimal each literal reads as.
    const struct
    {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {1.005, 2, "1.01"},     {10.045, 2, "10.05"},
        {2.675, 2, "2.68"},     {0.125, 2, "0.13"},
        {1.0049, 2, "1.00"},    {0.005, 2, "0.01"},
        {0.0049, 2, "0.00"},    {0.00005, 4, "0.0001"},
        {9.995, 2, "10.00"},    {999999.995, 2, "1000000.00"},
        {0, 2, "0.00"},         {-0.001, 2, "0.00"},
        {-1.005, 2, "-1.01"},   {486.0, 2, "486.00"},
        {5913.6, 2, "5913.60"}, {0.029568, 4, "0.0296"},
        {1e-9, 2, "0.00"},      {123456789012.345, 2, "123456789012.35"},
        {2.5, 0, "3"},          {1.5e3, 1, "1500.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatMoney(c.value, c.decimals), c.text) << c.value;
    // The binary rounding of formatFixed differs exactly where the shown decimal is a tie.
    EXPECT_EQ(formatFixed(1.005, 2), "1.00");
    EXPECT_EQ(formatFixed(10.045, 2), "10.04");
    EXPECT_EQ(formatMoney(std::numeric_limits<double>::infinity(), 2), "Infinity");
}

TEST(FormatShortest, StoredNumberTexts)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {4.0, "4.0"},         {0.4, "0.4"},
        {150, "150.0"},       {-0.0, "-0.0"},
        {1e21, "1e+21"},      {1e20, "100000000000000000000.0"},
        {1.5e-7, "1.5e-7"},   {0.000001, "0.000001"},
        {123.456, "123.456"}, {2.0 / 3, "0.6666666666666666"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatShortest(c.value), c.text);
}

TEST(ParseInteger, OneOptionalSignThenDigits)
{
    const struct
    {
        const char* text;
        std::optional<long long> value;
    } cases[] = {
        {"200", 200},
        {" +7 ", 7},
        {"-8", -8},
        {"\u3000"
         "42\u3000",
         42},
        {"9223372036854775807", 9223372036854775807LL},
        {"9223372036854775808", std::nullopt},
        {"+-8", std::nullopt},
        {"-+8", std::nullopt},
        {"++8", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
        {"8.0", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseInteger(c.text), c.value) << c.text;
}

TEST(ParseUserNumber, FullWidthAndGrouping)
{
    const struct
    {
        const char* text;
        bool grouping;
        std::optional<double> value;
    } cases[] = {
        {"６０", false, 60},
        {"１２．５", false, 12.5},
        {"＋３", false, 3},
        {"－３", false, -3},
        {"−3", false, -3},
        {"１ｅ３", false, 1000},
        {"1。5", false, 1.5},
        {"\u3000６０\u3000", false, 60},
        {"1,500", false, std::nullopt},
        {"1,500", true, 1500},
        {"-1,500.25", true, -1500.25},
        {"１，５００", true, 1500},
        {"1,5", true, std::nullopt},
        {"15,00", true, std::nullopt},
        {"1,5000", true, std::nullopt},
        {",150", true, std::nullopt},
        {"1,,500", true, std::nullopt},
        {"1.500,5", true, std::nullopt},
        {"６O", false, std::nullopt},
        {"Ａ", false, std::nullopt},
        {"", true, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseUserNumber(c.text, c.grouping), c.value) << c.text << " " << c.grouping;
}

} // namespace
} // namespace welmora
