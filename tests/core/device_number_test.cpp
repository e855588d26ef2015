#include "core/account/device_number.h"

#include <gtest/gtest.h>
#include <set>

namespace welmora {
namespace {

TEST(GenerateDeviceNo, TwentyFourCharactersFromTheAlphabet)
{
    // Walking through every index shows each draw picks its own character from all 36.
    std::uint32_t next = 0;
    std::set<std::uint32_t> bounds;
    const std::string number = generateDeviceNo([&](std::uint32_t bound) {
        bounds.insert(bound);
        return next++ % bound;
    });
    EXPECT_EQ(number, "abcdefghijklmnopqrstuvwx");
    EXPECT_EQ(bounds, std::set<std::uint32_t>{36});

    next = 26;
    EXPECT_EQ(generateDeviceNo([&](std::uint32_t bound) { return next++ % bound; }),
              "0123456789abcdefghijklmn");
}

TEST(StoredDeviceNo, UsableOnlyWhenNotBlank)
{
    struct Case
    {
        std::optional<Json> meta;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {Json::object(), std::nullopt},
        {Json{{"deviceNo", "  "}}, std::nullopt},
        {Json{{"deviceNo", nullptr}}, std::nullopt},
        {Json{{"deviceNo", " abc123 "}, {"updatedAt", 1}}, "abc123"},
        {Json{{"deviceNo", 12345}}, "12345"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(storedDeviceNo(c.meta), c.expected) << (c.meta ? c.meta->dump() : "none");
}

} // namespace
} // namespace welmora
