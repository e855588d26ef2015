#include "core/account/api_response.h"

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

    // The user reads a Chinese sentence; the parser's English detail is kept for the trace.
    std::string detail;
    const Expected<Json> html = decodeBody("<html><body>502 Bad Gateway</body></html>", &detail);
    ASSERT_FALSE(html.ok());
    EXPECT_EQ(html.error(), "服务器返回的内容无法识别");
    EXPECT_NE(detail.find("parse error"), std::string::npos) << detail;
    EXPECT_EQ(decodeBody("{\"code\":").error(), "服务器返回的内容无法识别");
}

TEST(FormatRawBody, EmptyJsonAndText)
{
    EXPECT_EQ(formatRawBody(" \n "), "<empty>");
    EXPECT_EQ(formatRawBody(R"( {"code":200,"msg":"ok"} )"), "{\n  \"code\": 200,\n  \"msg\": \"ok\"\n}");
    EXPECT_EQ(formatRawBody("  <html>x</html>\n"), "<html>x</html>");
}

TEST(DecodeBody, RefusesDeepNestingAndOversizedBodies)
{
    const std::string deep = std::string(15000, '[') + std::string(15000, ']');
    const std::string atLimit =
        "{\"a\":" + std::string(kMaxAnswerNesting - 1, '[') + std::string(kMaxAnswerNesting - 1, ']') + "}";
    const std::string pastLimit =
        "{\"a\":" + std::string(kMaxAnswerNesting, '[') + std::string(kMaxAnswerNesting, ']') + "}";
    // Brackets inside strings, escaped quotes included, are text, not nesting.
    const std::string bracketsInText = R"({"msg":"\")" + std::string(500, '[') + R"("})";
    EXPECT_FALSE(decodeBody(deep).ok());
    EXPECT_EQ(decodeBody(deep).error(), "响应内容嵌套过深");
    EXPECT_TRUE(decodeBody(atLimit).ok());
    EXPECT_FALSE(decodeBody(pastLimit).ok());
    ASSERT_TRUE(decodeBody(bracketsInText).ok());
    EXPECT_EQ(parseMessage(*decodeBody(bracketsInText)), "\"" + std::string(500, '['));
    const std::string oversized = "{\"a\":\"" + std::string(kMaxAnswerBytes, 'x') + "\"}";
    EXPECT_FALSE(decodeBody(oversized).ok());
}

TEST(FormatRawBody, CutsLongAndDeepBodiesWithoutReindenting)
{
    const std::string deep = std::string(15000, '[') + std::string(15000, ']');
    const std::string shownDeep = formatRawBody(deep);
    EXPECT_LE(shownDeep.size(), kMaxTraceBytes + 64);
    EXPECT_EQ(shownDeep.rfind(std::string(kMaxTraceBytes, '['), 0), 0u);
    EXPECT_NE(shownDeep.find("（已截断，共 30000 字节）"), std::string::npos) << shownDeep.substr(4000);

    // A cut never splits a character: 2,000 three-byte characters cut at 4,096 bytes keep 1,365 of them.
    const std::string chinese = [] {
        std::string text;
        for (int i = 0; i < 2000; ++i)
            text += "箱";
        return text;
    }();
    const std::string shownChinese = formatRawBody(chinese);
    EXPECT_EQ(shownChinese.rfind(std::string(chinese, 0, 1365 * 3) + "…", 0), 0u);

    // A short deep-but-allowed body is re-indented; past the nesting limit it is shown as it came.
    const std::string pastLimit =
        std::string(kMaxAnswerNesting + 1, '[') + std::string(kMaxAnswerNesting + 1, ']');
    EXPECT_EQ(formatRawBody(pastLimit), pastLimit);
}

TEST(MaskTokens, KeepsOnlyTheLastCharactersOfTokenMembers)
{
    struct Case
    {
        const char* text;
        const char* masked;
    };
    const Case cases[] = {
        {R"({"token":"abcdefghijkl"})", R"({"token":"***ijkl"})"},
        {R"({"data": {"accessToken" : "s3cr3t-value-99"}})", R"({"data": {"accessToken" : "***e-99"}})"},
        {R"({"TOKEN":"short"})", R"({"TOKEN":"***"})"},
        // Escaped quotes inside the value do not end it early.
        {R"({"token":"ab\"cdefghij"})", R"({"token":"***ghij"})"},
        // Members after a masked one are read from their own start.
        {R"({"token":"abcdefghijkl","refreshToken":"zyxwvutsrqpo","n":"x"})",
         R"({"token":"***ijkl","refreshToken":"***rqpo","n":"x"})"},
        // A member named otherwise, a token that is not text, and "token" as a value stay as they are.
        {R"({"name":"token","token":12,"x":"y"})", R"({"name":"token","token":12,"x":"y"})"},
        // A cut trace whose token value has no end is masked to the end.
        {R"({"token":"abcdefghijklmnop)", R"({"token":"***mnop)"},
        {"not json", "not json"},
        // Phone numbers are masked like tokens, under any of their usual names.
        {R"({"phoneNumber": "13800138000", "deviceNo": "d-1"})",
         R"({"phoneNumber": "***8000", "deviceNo": "d-1"})"},
        {R"({"data":{"PHONE":"13912345678","mobile":"15000001111"}})",
         R"({"data":{"PHONE":"***5678","mobile":"***1111"}})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maskTokens(c.text), c.masked) << c.text;
}

} // namespace
} // namespace welmora
