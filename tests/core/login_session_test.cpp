#include "core/account/login_session.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

TEST(PhoneNumber, NormaliseAndValidate)
{
    struct Case
    {
        const char* typed;
        const char* normalized;
        bool valid;
    };
    const Case cases[] = {
        {"13800138000", "13800138000", true},         {" 138 0013 8000 ", "13800138000", true},
        {"138\u30000013\t8000", "13800138000", true}, {"19912345678", "19912345678", true},
        {"12800138000", "12800138000", false},        {"1380013800", "1380013800", false},
        {"138001380001", "138001380001", false},      {"23800138000", "23800138000", false},
        {"1380013800a", "1380013800a", false},        {"   ", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalizePhoneNumber(c.typed), c.normalized) << c.typed;
        EXPECT_EQ(isValidPhoneNumber(c.normalized), c.valid) << c.typed;
    }
}

TEST(LoginSession, MembersAndLoggedInFlag)
{
    const Json session = makeLoginSession("13800138000", "dev1", 1700000000123, Json{{"code", 200}});
    EXPECT_EQ(session.dump(), R"({"loggedIn":true,"phoneNumber":"13800138000","deviceNo":"dev1",)"
                              R"("loggedInAt":1700000000123,"loginResponse":{"code":200}})");
    EXPECT_TRUE(isSessionLoggedIn(session));
    EXPECT_FALSE(isSessionLoggedIn(Json{{"loggedIn", "true"}}));
    EXPECT_FALSE(isSessionLoggedIn(Json{{"loggedIn", 1}}));
    EXPECT_FALSE(isSessionLoggedIn(std::nullopt));
    EXPECT_EQ(sessionText(Json{{"phoneNumber", " 138 "}}, "phoneNumber"), "138");
    EXPECT_EQ(sessionText(Json{{"phoneNumber", nullptr}}, "phoneNumber"), std::nullopt);
    EXPECT_EQ(sessionText(std::nullopt, "phoneNumber"), std::nullopt);
}

} // namespace
} // namespace welmora
