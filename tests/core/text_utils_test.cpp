#include "core/base/text_utils.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

// Each byte that does not begin a well-formed sequence becomes one U+FFFD; what is well-formed stays.
TEST(TextUtils, InvalidUtf8IsReplacedBytePerByte)
{
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    const struct
    {
        std::string in;
        std::string out;
    } cases[] = {
        {"", ""},
        {"abc 长 \xF0\x9F\x93\xA6", "abc 长 \xF0\x9F\x93\xA6"},
        {"\xff\xfe客户", r + r + "客户"},
        {"K\xc3", "K" + r},
        {"\xC0\x80", r + r},                      // overlong NUL
        {"\xED\xA0\x80", r + r + r},              // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},      // above U+10FFFF
        {"长\xE9\x95长", "长" + r + r + "长"},    // a character cut off before another
        {"\xB3\xA4", r + r},                      // GB18030's 长
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"}, // U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(replaceInvalidUtf8(c.in), c.out) << c.in;
        EXPECT_EQ(isWellFormedUtf8(c.in), c.in == c.out) << c.in;
    }
}

} // namespace
} // namespace welmora
