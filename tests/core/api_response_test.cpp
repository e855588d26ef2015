#include "core/api_response.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

struct AnswerCase
{
    const char* name;
    const char* body;
    std::int64_t code;
    const char* message;
};

class AnswerParsing : public ::testing::TestWithParam<AnswerCase>
{
};

TEST_P(AnswerParsing, CodeAndMessage)
{
    const AnswerCase& c = GetParam();
    const Expected<Json> body = decodeBody(c.body);
    ASSERT_TRUE(body.ok()) << body.error();
    EXPECT_EQ(parseCode(*body), c.code);
    EXPECT_EQ(parseMessage(*body), c.message);
}

const AnswerCase kAnswers[] = {
    {"IntegerCode", R"({"code":200,"message":"好"})", 200, "好"},
    {"NumericTextCode", R"({"code":"200","msg":"  登录 成功  "})", 200, "登录 成功"},
    {"SignedTextCode", R"({"code":" -3 "})", -3, "服务器返回异常"},
    {"FloatCodeIsNoCode", R"({"code":200.0,"message":"x"})", -1, "x"},
    {"FloatCodeFallback", R"({"code":200.0})", -1, "服务器返回异常"},
    {"NonNumericText", R"({"code":"200ok"})", -1, "服务器返回异常"},
    {"BooleanCode", R"({"code":true})", -1, "服务器返回异常"},
    {"MissingCode", R"({"msg":"维护中"})", -1, "维护中"},
    {"UnauthorisedWithoutMessage", R"({"code":401})", 401, "服务器返回异常"},
    {"SuccessWithoutMessage", R"({"code":200})", 200, "操作成功"},
    {"NullMessageSkipped", R"({"code":500,"message":null,"error":"boom"})", 500, "boom"},
    // The first non-null member decides, even when it is blank: a later member is not consulted.
    {"BlankMessageFallsBack", R"({"code":500,"message":"  ","detail":"later"})", 500, "服务器返回异常"},
    {"NumberMessage", R"({"code":1,"detail":42})", 1, "42"},
    {"EmptyBody", "   ", -1, "服务器返回异常"},
    {"ArrayBody", R"([1,2])", -1, "服务器返回异常"},
    {"TextBody", R"("code")", -1, "服务器返回异常"},
};

INSTANTIATE_TEST_SUITE_P(Bodies, AnswerParsing, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeBody, KeepsTheObjectAndRejectsText)
{
    const Expected<Json> object = decodeBody(R"({"code":200,"data":{"token":"t"}})");
    ASSERT_TRUE(object.ok());
    EXPECT_EQ((*object)["data"]["token"], "t");

    const Expected<Json> html = decodeBody("<html><body>502 Bad Gateway</body></html>");
    ASSERT_FALSE(html.ok());
    EXPECT_NE(html.error().find("parse error"), std::string::npos) << html.error();
}

TEST(FormatRawBody, EmptyJsonAndText)
{
    EXPECT_EQ(formatRawBody(" \n "), "<empty>");
    EXPECT_EQ(formatRawBody(R"( {"code":200,"msg":"ok"} )"), "{\n  \"code\": 200,\n  \"msg\": \"ok\"\n}");
    EXPECT_EQ(formatRawBody("  <html>x</html>\n"), "<html>x</html>");
}

} // namespace
} // namespace welmora
