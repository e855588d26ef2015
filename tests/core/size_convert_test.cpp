#include "core/units/size_convert.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

TEST(SizeConvert, FormatsSixDecimalsTrimmed)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {100.0, "100"},
        {39.37007874015748, "39.370079"},
        {0.3048, "0.3048"},
        {-200.0, "-200"},
        {0.0000004, "0"},
        {-0.0000004, "-0"},
        // 5e-7 as a double lies just below the tie, so it rounds towards zero.
        {0.0000005, "0"},
        {-0.0000005, "-0"},
        {0.00000051, "0.000001"},
        {-0.00000051, "-0.000001"},
        {1e6, "1000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatSizeValue(c.value), c.text) << c.value;
}

// What the three fields show after each edit, starting from empty fields unless a row says otherwise.
struct EditCase
{
    const char* name;
    SizeConvertTexts before;
    LenUnit edited;
    const char* typed;
    SizeConvertTexts after;
};

TEST(SizeConvert, ConvertsTheOtherTwoFields)
{
    const SizeConvertTexts shown{"1", "100", "39.370079"};
    const EditCase cases[] = {
        {"1 m", {}, LenUnit::M, "1", {"1", "100", "39.370079"}},
        {"12 inch", {}, LenUnit::Inch, "12", {"0.3048", "30.48", "12"}},
        {"1 cm", {}, LenUnit::Cm, "1", {"0.01", "1", "0.393701"}},
        {"typed text kept as typed", {}, LenUnit::M, " 0.50 ", {" 0.50 ", "50", "19.685039"}},
        {"0 then point", {"0", "0", "0"}, LenUnit::M, "0.", {"0.", "0", "0"}},
        {"then the 5", {"0.", "0", "0"}, LenUnit::M, "0.5", {"0.5", "50", "19.685039"}},
        {"-2 m", {}, LenUnit::M, "-2", {"-2", "-200", "-78.740157"}},
        {"exponent", {}, LenUnit::Cm, "2.54e1", {"0.254", "2.54e1", "10"}},
        {"tiny negative", {}, LenUnit::Cm, "-0.00001", {"-0", "-0.00001", "-0.000004"}},
        {"not a number keeps all", shown, LenUnit::Cm, "abc", shown},
        {"lone sign keeps all", shown, LenUnit::M, "-", shown},
        {"empty clears all", shown, LenUnit::Inch, "", {}},
        {"blanks clear all", shown, LenUnit::Cm, " \u3000 ", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(convertSizeInput(c.before, c.edited, c.typed), c.after) << c.name;
    }
}

} // namespace
} // namespace welmora
