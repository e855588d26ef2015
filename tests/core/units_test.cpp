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
        {" M ", "m"},  {"Inch", "inch"}, {"英寸", "inch"}, {"in", "inch"},    {"inches", "inch"},
        {"米", "m"},   {"meter", "m"},   {"METERS", "m"},  {"厘米", "cm"},   {"centimeters", "cm"},
        {"mm", "cm"},  {"", "cm"},       {"feet", "cm"},   {"\u3000m\u00a0", "m"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeDisplayUnit(c.in), c.out) << c.in;
}

} // namespace
} // namespace welmora
