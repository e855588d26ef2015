#include "core/box/calculation.h"

#include <cmath>
#include <gtest/gtest.h>

namespace welmora {
namespace {

CalcRequest request(LengthUnit unit = LengthUnit::cm)
{
    CalcRequest r;
    r.unit = unit;
    r.length = "60";
    r.width = "40";
    r.height = "30";
    r.ear = "4";
    r.edge = "0.4";
    r.spare = "0";
    r.quantity = "100";
    r.unitPrice = "1";
    return r;
}

TEST(ReadCalcNumber, TypedForms)
{
    const struct
    {
        CalcField field;
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {CalcField::length, "60", 60},
        {CalcField::length, "６０", 60},
        {CalcField::length, " １２．５ ", 12.5},
        {CalcField::length, "12。5", 12.5},
        {CalcField::spare, "－１", -1},
        {CalcField::length, "", 0},
        {CalcField::length, "72.5 cm", std::nullopt},
        {CalcField::length, "abc", std::nullopt},
        {CalcField::length, "1,500", std::nullopt}, // grouping only in the quantity
        {CalcField::quantity, "1,500", 1500},
        {CalcField::quantity, "１，５００", 1500},
        {CalcField::quantity, "12,345,678.5", 12345678.5},
        {CalcField::quantity, "1,5", std::nullopt},
        {CalcField::quantity, "1,50", std::nullopt},
        {CalcField::quantity, "1500,000", std::nullopt},
        {CalcField::quantity, ",500", std::nullopt},
        {CalcField::quantity, "1,500,", std::nullopt},
        {CalcField::quantity, "1.5,00", std::nullopt},
        {CalcField::unitPrice, "1,500", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(calcFieldLabel(c.field)) + " " + c.text);
        EXPECT_EQ(readCalcNumber(c.field, c.text), c.value);
    }
}

TEST(RunCalculation, RulesInOrder)
{
    const struct
    {
        LengthUnit unit;
        std::string CalcRequest::*field;
        const char* text;
        const char* message; // nullptr: accepted
    } cases[] = {
        {LengthUnit::cm, &CalcRequest::length, "72.5 cm", "请输入数字：长"},
        {LengthUnit::cm, &CalcRequest::quantity, "1,5", "请输入数字：数量"},
        {LengthUnit::cm, &CalcRequest::spare, "x", "请输入数字：备用参数"},
        {LengthUnit::cm, &CalcRequest::length, "1e400", "长宽高超出常规范围，请输入合理尺寸"},
        {LengthUnit::cm, &CalcRequest::length, "0", "长、宽、高必须为正数"},
        {LengthUnit::cm, &CalcRequest::quantity, "1e400", "数值过大：数量不能超过 1000000000"},
        {LengthUnit::cm, &CalcRequest::quantity, "1e308", "数值过大：数量不能超过 1000000000"},
        {LengthUnit::cm, &CalcRequest::quantity, "1000000001", "数值过大：数量不能超过 1000000000"},
        {LengthUnit::cm, &CalcRequest::quantity, "1000000000", nullptr},
        {LengthUnit::cm, &CalcRequest::quantity, "0", "数量必须大于 0"},
        {LengthUnit::cm, &CalcRequest::quantity, "", "数量必须大于 0"},
        {LengthUnit::cm, &CalcRequest::quantity, "1,500", nullptr},
        {LengthUnit::cm, &CalcRequest::unitPrice, "1e308", "数值过大：单价不能超过 1000000000"},
        {LengthUnit::cm, &CalcRequest::unitPrice, "-1", "单价不能为负数"},
        {LengthUnit::cm, &CalcRequest::unitPrice, "0", nullptr},
        {LengthUnit::cm, &CalcRequest::unitPrice, "1000000000", nullptr},
        {LengthUnit::cm, &CalcRequest::spare, "-1e308", "备用参数超出常规范围"},
        {LengthUnit::cm, &CalcRequest::spare, "-300", "备用参数超出常规范围"},
        {LengthUnit::cm, &CalcRequest::spare, "60", nullptr},
        {LengthUnit::cm, &CalcRequest::spare, "-60", nullptr},
        {LengthUnit::m, &CalcRequest::spare, "0.6", nullptr},
        {LengthUnit::m, &CalcRequest::spare, "0.61", "备用参数超出常规范围"},
        {LengthUnit::inch, &CalcRequest::spare, "23.62", nullptr},
        {LengthUnit::inch, &CalcRequest::spare, "23.63", "备用参数超出常规范围"},
        {LengthUnit::cm, &CalcRequest::edge, "60.5", "总宽加的毛边超出常规范围"},
        {LengthUnit::cm, &CalcRequest::ear, "1e999", "接口耳朵长度超出常规范围"},
        {LengthUnit::cm, &CalcRequest::length, "６０", nullptr},
    };
    for (const auto& c : cases) {
        CalcRequest r = request(c.unit);
        if (c.unit != LengthUnit::cm) {
            r.length = "0.6";
            r.width = "0.4";
            r.height = "0.3";
            r.ear = "0";
            r.edge = "0";
            if (c.unit == LengthUnit::inch)
                r.length = r.width = r.height = "10";
        }
        r.*c.field = c.text;
        SCOPED_TRACE(std::string(unitName(c.unit)) + " " + c.text);
        const CalcOutcome out = calculate(r);
        if (c.message) {
            EXPECT_EQ(out.message.value_or("<none>"), c.message);
        } else {
            EXPECT_FALSE(out.message.has_value()) << *out.message;
            for (double v : {out.metrics.area, out.metrics.total, out.metrics.expandSize, out.metrics.cutSize,
                             out.metrics.volume})
                EXPECT_TRUE(std::isfinite(v) && v >= 0) << v;
        }
    }
}

TEST(RunCalculation, ResultsThatAreNotPositiveOrFinite)
{
    // A spare allowance within its range can still leave nothing of a tiny box's blank.
    CalcRequest tiny = request();
    tiny.length = tiny.width = tiny.height = "1";
    tiny.ear = "0";
    tiny.spare = "-60";
    EXPECT_EQ(calculate(tiny).message.value_or(""), "计算结果无效：展开尺寸必须为正数，请检查备用参数");

    // Each input at the top of its range: the results stay finite and are accepted.
    CalcRequest large = request();
    large.length = large.width = "300";
    large.height = "200";
    large.ear = large.edge = large.spare = "60";
    large.quantity = large.unitPrice = "1e9";
    const CalcOutcome out = calculate(large);
    EXPECT_FALSE(out.message.has_value());
    EXPECT_TRUE(std::isfinite(out.metrics.total));

    // The page's worked example: read in inch, computed in cm.
    CalcRequest inch = request(LengthUnit::inch);
    inch.length = "10";
    inch.width = "10";
    inch.height = "10";
    const CalcOutcome inchOut = calculate(inch);
    EXPECT_EQ(inchOut.input.length, 25.4);
    EXPECT_EQ(inchOut.quantity, 100);
    // Lengths shown in inch after a switch from cm compute as the cm lengths they came from.
    inch.length = "23.62";
    inch.ear = "3.15";
    inch.edge = "1.57";
    inch.spare = "0.492";
    const CalcOutcome switched = calculate(inch);
    EXPECT_EQ(switched.input.length, 60);
    EXPECT_EQ(switched.input.ear, 8);
    EXPECT_EQ(switched.edgeCm, 4);
    EXPECT_EQ(switched.spareCm, 1.25);
    EXPECT_EQ(switched.metrics.formulaText, "(( 1.3 + 长 + 宽 )*2+8) × (宽 + 高 + 4) / 10000 × 数量");
}

// The machine limits are checked only for a request that passes every rule; the message that applies
// carries its severity.
TEST(Calculate, MachineLimitsAndTheSeverityOfTheMessage)
{
    const struct
    {
        const char* name;
        const char* length;
        const char* width;
        const char* lengthLimit;
        const char* widthLimit;
        const char* message;      // validation message, or nullptr
        const char* limitMessage; // or nullptr
        Severity severity;
    } cases[] = {
        {"accepted", "60", "40", "250", "250", nullptr, nullptr, Severity::Success},
        {"no limits", "100", "80", "", "0", nullptr, nullptr, Severity::Success},
        {"length over", "100", "80", "250", "250", nullptr,
         "长度超限：当前展开长度 364.0 cm，限制 250.0 cm，请查看纸箱尺寸。", Severity::Error},
        {"data error wins over the limit", "40", "60", "10", "10", "数据错误：长不能小于宽", nullptr,
         Severity::Error},
        {"a note wins over the limit", "abc", "40", "10", "10", "请输入数字：长", nullptr, Severity::Info},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CalcRequest r = request();
        r.length = c.length;
        r.width = c.width;
        r.lengthLimit = c.lengthLimit;
        r.widthLimit = c.widthLimit;
        const CalcOutcome out = calculate(r);
        EXPECT_EQ(out.message, c.message ? std::optional<std::string>(c.message) : std::nullopt);
        EXPECT_EQ(out.limitMessage,
                  c.limitMessage ? std::optional<std::string>(c.limitMessage) : std::nullopt);
        EXPECT_EQ(out.severity, c.severity);
        EXPECT_EQ(out.accepted(), !c.message && !c.limitMessage);
        const char* shown = c.message ? c.message : c.limitMessage;
        EXPECT_EQ(out.notice(),
                  shown ? std::optional<UserMessage>(UserMessage{c.severity, shown}) : std::nullopt);
    }
}

TEST(FormatResultNumber, DashForWhatNoAcceptedInputGives)
{
    EXPECT_EQ(formatResultNumber(143.616, 2), "143.62");
    EXPECT_EQ(formatResultNumber(0, 4), "0.0000");
    EXPECT_EQ(formatResultNumber(1.4e20, 0), "140000000000000000000");
    EXPECT_EQ(formatResultNumber(1e21, 2), "—");
    EXPECT_EQ(formatResultNumber(1e308, 2), "—");
    EXPECT_EQ(formatResultNumber(HUGE_VAL, 2), "—");
    EXPECT_EQ(formatResultNumber(-HUGE_VAL, 2), "—");
    EXPECT_EQ(formatResultNumber(std::nan(""), 2), "—");
}

} // namespace
} // namespace welmora
