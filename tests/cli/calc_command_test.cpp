#include "cli/process_runner.h"
#include "core/base/json.h"
#include "core/box/calculation.h"
#include "core/box/limit_check.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

testing::ProcessResult calc(std::vector<std::string> args)
{
    args.insert(args.begin(), "calc");
    return testing::runProcess(WELMORA_CLI_PATH, args);
}

TEST(CalcCommand, BoardDefaults)
{
    const auto r = calc({"--length", "60", "--width", "40", "--height", "30"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Json j = Json::parse(r.out);
    std::vector<std::string> keys;
    for (const auto& item : j.items())
        keys.push_back(item.key());
    const std::vector<std::string> expected = {
        "style",   "typeIndex", "unit",        "message", "area",     "total",         "expandSize",
        "cutSize", "volume",    "formulaText", "edge",    "sizeText", "orderSizeText", "limitMessage"};
    // The board grade's members follow (see calc_grade_test.cpp).
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 14), expected);
    EXPECT_EQ(j["style"], "普通/平包箱型2");
    EXPECT_EQ(j["typeIndex"], 1);
    EXPECT_EQ(j["unit"], "cm");
    EXPECT_TRUE(j["message"].is_null());
    EXPECT_DOUBLE_EQ(j["area"].get<double>(), 143.616);
    EXPECT_DOUBLE_EQ(j["expandSize"].get<double>(), 204);
    EXPECT_DOUBLE_EQ(j["cutSize"].get<double>(), 70.4);
    EXPECT_DOUBLE_EQ(j["volume"].get<double>(), 7.2);
    EXPECT_EQ(j["formulaText"], "(( 0 + 长 + 宽 )*2+4) × (宽 + 高 + 0.4) / 10000 × 数量");
    EXPECT_EQ(j["sizeText"], "204.0 cm × 70.4 cm");
    EXPECT_EQ(j["orderSizeText"], "204*70.4");
    EXPECT_TRUE(j["limitMessage"].is_null());
}

// --customer names the customer first, as a row of welmora batch does, and changes nothing else.
TEST(CalcCommand, TheCustomerComesFirstAndTheRestStaysAsItIs)
{
    const std::vector<std::string> box = {"--length", "60", "--width", "40", "--height", "30"};
    const auto plain = calc(box);
    std::vector<std::string> named = box;
    named.insert(named.end(), {"--customer", "  华强,包装 "});
    const auto r = calc(named);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Json j = Json::parse(r.out);
    ASSERT_EQ(j.begin().key(), "customer");
    EXPECT_EQ(j["customer"], "华强,包装");
    j.erase("customer");
    EXPECT_EQ(j, Json::parse(plain.out));
    EXPECT_FALSE(Json::parse(plain.out).contains("customer"));
}

TEST(CalcCommand, MessagesAndOptions)
{
    const struct
    {
        std::vector<std::string> args;
        int exitCode;
        const char* member;
        const char* text;
    } cases[] = {
        {{"--length", "100", "--width", "80", "--height", "30"},
         1,
         "limitMessage",
         "长度超限：当前展开长度 364.0 cm，限制 250.0 cm，请查看纸箱尺寸。"},
        {{"--length", "100", "--width", "80", "--height", "30", "--crease", "off"},
         0,
         "orderSizeText",
         "184*110.4"},
        {{"--length", "100", "--width", "80", "--height", "30", "--length-limit", ""},
         0,
         "orderSizeText",
         "364*110.4"},
        {{"--length", "40", "--width", "60", "--height", "30"}, 1, "message", "数据错误：长不能小于宽"},
        {{"--length", "0", "--width", "0", "--height", "30"}, 1, "message", "长、宽、高必须为正数"},
        {{"--length", "1.03", "--width", "0.2", "--height", "0.3", "--unit", "M", "--length-limit", "2.5"},
         0,
         "sizeText",
         "2.500 m × 0.504 m"},
        {{"--length", "1.0303", "--width", "0.2", "--height", "0.3", "--unit", "米", "--length-limit", "2.5"},
         1,
         "limitMessage",
         "长度超限：当前展开长度 2.501 m，限制 2.500 m，请查看纸箱尺寸。"},
        {{"--length", "60", "--width", "40", "--height", "30", "--tab", "carton"},
         0,
         "formulaText",
         "(( 0 + 长 + 宽 )*2+8) × (宽 + 高 + 4) / 10000 × 数量"},
        {{"--length=60", "--width=40", "--height=30", "--style", "天地盖", "--spare", "1.25"},
         0,
         "style",
         "天地盖"},
        {{"--length", "30", "--width", "20", "--height", "10", "--unit", "inch"},
         0,
         "sizeText",
         "101.57 inch × 30.16 inch"},
    };
    for (const auto& c : cases) {
        const auto r = calc(c.args);
        SCOPED_TRACE(c.args[1] + " " + c.args.back());
        ASSERT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        const Json j = Json::parse(r.out);
        EXPECT_EQ(j[c.member], c.text);
    }
}

TEST(CalcCommand, UsageErrors)
{
    const struct
    {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--length", "60", "--width", "40", "--height", "30", "--colour", "red"}, "--colour"},
        {{"--length", "60", "--width", "40", "--height"}, "--height"},
        {{"--length", "6O", "--width", "40", "--height", "30"}, "--length"},
        {{"--width", "40", "--height", "30"}, "--length"},
        {{"--length", "60", "--width", "40", "--height", "30", "--crease", "maybe"}, "--crease"},
        {{"--length", "60", "--width", "40", "--height", "30", "--width-limit", "wide"}, "--width-limit"},
    };
    for (const auto& c : cases) {
        const auto r = calc(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.mentions;
        EXPECT_EQ(r.out, "") << c.mentions;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    const auto unknown = testing::runProcess(WELMORA_CLI_PATH, {"frobnicate"});
    EXPECT_EQ(unknown.exitCode, 2);
}

// Out-of-range input and results that are not finite or not positive: exit 1, the message in
// "message", results null, and nothing in the output that is not a plain, short number.
TEST(CalcCommand, RefusedNumbersAreMessagesWithoutResults)
{
    const struct
    {
        std::vector<std::string> extra;
        const char* message;
    } cases[] = {
        {{"--quantity", "1e400"}, "数值过大：数量不能超过 1000000000"},
        {{"--quantity", "1e308"}, "数值过大：数量不能超过 1000000000"},
        {{"--price", "1e308"}, "数值过大：单价不能超过 1000000000"},
        {{"--price", "-1"}, "单价不能为负数"},
        {{"--quantity", "0"}, "数量必须大于 0"},
        {{"--spare", "-1e308"}, "备用参数超出常规范围"},
        {{"--spare", "-300"}, "备用参数超出常规范围"},
        {{"--spare", "1e400"}, "备用参数超出常规范围"},
        {{"--edge", "1e308"}, "总宽加的毛边超出常规范围"},
        {{"--ear", "1e308"}, "接口耳朵长度超出常规范围"},
        {{"--length", "1e308"}, "长宽高超出常规范围，请输入合理尺寸"},
        {{"--length", "1", "--width", "1", "--height", "1", "--ear", "0", "--spare", "-60"},
         "计算结果无效：展开尺寸必须为正数，请检查备用参数"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--length", "60", "--width", "40", "--height", "30"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        SCOPED_TRACE(c.extra[0] + " " + c.extra[1]);
        const auto r = calc(args);
        ASSERT_EQ(r.exitCode, 1) << r.out << r.err;
        for (const char* bad : {"Infinity", "NaN", "inf", "nan"})
            EXPECT_EQ(r.out.find(bad), std::string::npos) << bad << " in " << r.out;
        // No number longer than a double's shortest form.
        std::size_t run = 0;
        for (char ch : r.out) {
            run = (ch >= '0' && ch <= '9') ? run + 1 : 0;
            ASSERT_LT(run, 18u) << r.out;
        }
        const Json j = Json::parse(r.out);
        EXPECT_EQ(j["message"], c.message);
        for (const char* member : {"area", "total", "expandSize", "cutSize", "volume", "edge", "formulaText",
                                   "sizeText", "orderSizeText"})
            EXPECT_TRUE(j[member].is_null()) << member;
    }
}

TEST(CalcCommand, FullWidthDigitsAndGroupedQuantity)
{
    const auto plain = calc({"--length", "60", "--width", "40", "--height", "30", "--quantity", "1500"});
    const auto typed =
        calc({"--length", "６０", "--width", "４０", "--height", "３０．０", "--quantity", "1,500"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ASSERT_EQ(typed.exitCode, 0) << typed.err;
    EXPECT_EQ(typed.out, plain.out);
    EXPECT_DOUBLE_EQ(Json::parse(typed.out)["area"].get<double>(), 143.616 * 15);
}

TEST(CalcCommand, UnknownUnitOrStyleIsAUsageErrorListingTheChoices)
{
    const struct
    {
        std::vector<std::string> extra;
        std::vector<const char*> mentions;
    } cases[] = {
        {{"--unit", "furlong"}, {"--unit", "cm、m、inch", "furlong"}},
        {{"--unit", ""}, {"--unit", "cm、m、inch"}},
        {{"--style", "圆筒"}, {"--style", "普通、全包、半包、有地无盖、有盖无底、天地盖、其他", "圆筒"}},
        {{"--length", "72.5 cm"}, {"--length", "72.5 cm"}},
        {{"--quantity", "1,5"}, {"--quantity"}},
        {{"--spare", ""}, {"--spare"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--length", "60", "--width", "40", "--height", "30"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto r = calc(args);
        EXPECT_EQ(r.exitCode, 2) << c.extra[0];
        EXPECT_EQ(r.out, "");
        for (const char* m : c.mentions)
            EXPECT_NE(r.err.find(m), std::string::npos) << m << " not in " << r.err;
    }
    // The words of the parameter window and the old spelling still work.
    for (const char* style : {"有底无盖", "有盖无底", "天地盖"}) {
        const auto r = calc({"--length", "60", "--width", "40", "--height", "30", "--style", style});
        EXPECT_EQ(r.exitCode, 0) << style << r.err;
    }
}

// The program prints what core's calculate() gives for the same request: the calculator page stores
// and shows the outcome of that same function, so the two cannot disagree.
TEST(CalcCommand, PrintsTheOutcomeOfTheCoreCalculation)
{
    const struct
    {
        const char* unit;
        const char* tab;
        const char* style;
        bool crease;
        const char* length;
        const char* width;
        const char* height;
        const char* ear;
        const char* edge;
        const char* spare;
        const char* quantity;
        const char* price;
        const char* lengthLimit;
        const char* widthLimit;
    } cases[] = {
        {"cm", "board", "普通", true, "60", "40", "30", "4", "0.4", "0", "100", "1", "250", "250"},
        {"inch", "carton", "半包", false, "23.62", "15.75", "11.81", "3.15", "1.57", "0", "1,500", "２.5",
         "98.43", ""},
        {"m", "board", "全包", true, "0.452", "0.31", "0.205", "0.035", "0.006", "0.05", "12", "3.75", "3",
         "2.2"},
        {"cm", "carton", "天地盖", true, "50.5", "30.25", "12", "8", "4", "-1.5", "7", "0", "250", "250"},
        {"cm", "board", "有底无盖", false, "33", "22", "11", "5", "1", "2", "1", "8.8", "", "0"},
        {"cm", "board", "其他", true, "60", "40", "30", "4", "0.4", "0", "100", "1", "250", "250"},
        {"cm", "board", "普通", true, "40", "60", "30", "4", "0.4", "0", "100", "1", "250", "250"},
        {"cm", "carton", "全包", true, "40", "30", "0", "8", "4", "0", "100", "1", "250", "250"},
        {"inch", "board", "普通", true, "23.62", "15.75", "11.81", "1.57", "0.16", "0", "0", "1", "98.43",
         "98.43"},
        {"cm", "carton", "半包", true, "60", "40", "30", "8", "4", "-61", "100", "1", "250", "250"},
        {"m", "board", "普通", true, "0.6", "0.4", "0.3", "0.04", "0.004", "0", "100", "1", "2", "2.5"},
        {"inch", "carton", "全包", true, "23.62", "15.75", "11.81", "3.15", "1.57", "0", "100", "1", "50",
         "20"},
        {"cm", "board", "普通", false, "100", "80", "30", "4", "0.4", "0", "100", "1", "100", "60"},
        {"cm", "board", "普通", true, "60", "40", "30", "4", "0.4", "0", "1e400", "1", "250", "250"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + c.tab + " " + c.style + " " + c.length + "×" + c.width +
                     "×" + c.height + " spare " + c.spare + " quantity " + c.quantity);
        const auto r = calc({"--unit",         c.unit,        "--tab",         c.tab,
                             "--style",        c.style,       "--crease",      c.crease ? "on" : "off",
                             "--length",       c.length,      "--width",       c.width,
                             "--height",       c.height,      "--ear",         c.ear,
                             "--edge",         c.edge,        "--spare",       c.spare,
                             "--quantity",     c.quantity,    "--price",       c.price,
                             "--length-limit", c.lengthLimit, "--width-limit", c.widthLimit});
        CalcRequest request;
        request.unit = *parseLengthUnit(c.unit);
        request.length = c.length;
        request.width = c.width;
        request.height = c.height;
        request.ear = c.ear;
        request.edge = c.edge;
        request.spare = c.spare;
        request.quantity = c.quantity;
        request.unitPrice = c.price;
        request.continuousCrease = c.crease;
        request.style = typeFromBoxType(c.style, c.crease);
        request.lengthLimit = c.lengthLimit;
        request.widthLimit = c.widthLimit;
        const CalcOutcome outcome = calculate(request);

        ASSERT_EQ(r.exitCode, outcome.accepted() ? 0 : 1) << r.out << r.err;
        const Json j = Json::parse(r.out);
        const auto text = [](const std::optional<std::string>& t) { return t ? Json(*t) : Json(nullptr); };
        EXPECT_EQ(j["message"], text(outcome.message));
        EXPECT_EQ(j["limitMessage"], text(outcome.limitMessage));
        EXPECT_EQ(j["style"], title(request.style));
        EXPECT_EQ(j["typeIndex"], position(request.style));
        if (outcome.message) {
            EXPECT_TRUE(j["area"].is_null());
            continue;
        }
        const BoxMetrics& m = outcome.metrics;
        EXPECT_EQ(j["area"], m.area);
        EXPECT_EQ(j["total"], m.total);
        EXPECT_EQ(j["expandSize"], m.expandSize);
        EXPECT_EQ(j["cutSize"], m.cutSize);
        EXPECT_EQ(j["volume"], m.volume);
        EXPECT_EQ(j["edge"], m.edge);
        EXPECT_EQ(j["formulaText"], m.formulaText);
        EXPECT_EQ(j["sizeText"], resultSizeText(request.unit, m));
        EXPECT_EQ(j["orderSizeText"], buildOrderSizeText(request.unit, m.cutSize, m.expandSize));
    }
}

TEST(CalcCommand, Help)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"calc", "--help"}}) {
        const auto r = testing::runProcess(WELMORA_CLI_PATH, args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_NE(r.out.find("用法"), std::string::npos);
        EXPECT_NE(r.out.find("Usage"), std::string::npos);
    }
}

} // namespace
} // namespace welmora
