#include "core/board/formula_grade.h"
#include "core/board/inline_grade.h"
#include "core/units/decimal.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

BoardGrade grade(const std::string& name, const std::string& layers, const FluteTable& flutes)
{
    auto parsed = parseInlineGrade(layers, flutes);
    EXPECT_TRUE(parsed) << parsed.error();
    parsed.value().name = name;
    return parsed.value();
}

CalcOutcome box60x40x30()
{
    CalcRequest r;
    r.length = "60";
    r.width = "40";
    r.height = "30";
    r.ear = "4";
    r.edge = "0.4";
    r.spare = "0";
    r.quantity = "500";
    r.unitPrice = "1";
    return calculate(r);
}

TEST(FormulaGrade, StrengthTextsReadAsTyped)
{
    const auto all = readStrengthTexts({"１０", "2.5", "45", "", "5000", "4"});
    EXPECT_FALSE(all.message);
    EXPECT_EQ(all.stack, (StackInputs{10, 2.5, 45, std::nullopt}));
    EXPECT_EQ(all.ectNPerM, 5000);
    EXPECT_EQ(all.caliperMm, 4);
    EXPECT_EQ(stackK(all.stack), 1.65);
    EXPECT_EQ(stackK(readStrengthTexts({"10", "2.5", "45", "4", "", ""}).stack), 4); // K wins over the days

    const struct
    {
        StrengthTexts texts;
        std::string message;
    } bad[] = {
        {{"十", "2.5", "", "", "", ""}, "单箱毛重不是数字：十"},
        {{"0", "2.5", "", "", "", ""}, "单箱毛重应大于 0 kg"},
        {{"10", "-1", "", "", "", ""}, "堆码高度应大于 0 米"},
        {{"10", "2.5", "-3", "", "", ""}, "储存天数不能小于 0"},
        {{"10", "2.5", "", "0.5", "", ""}, "K应不小于 1"},
        {{"10", "2.5", "", "", "abc", "0"}, "实测边压不是数字：abc"},
        {{"", "", "", "", "", "0"}, "实测厚度应大于 0 mm"},
    };
    for (const auto& b : bad) {
        const auto reading = readStrengthTexts(b.texts);
        ASSERT_TRUE(reading.message) << b.message;
        EXPECT_EQ(*reading.message, b.message);
    }
    // A bad field is left out, the others still count.
    const auto partly = readStrengthTexts({"10", "abc", "", "", "", ""});
    EXPECT_EQ(partly.stack.grossKg, 10);
    EXPECT_FALSE(partly.stack.stackHeightM);
}

TEST(FormulaGrade, PickingFillsThePriceWithTheGradesBoardPrice)
{
    FluteTable flutes = FluteTable::defaults();
    flutes.set({"C", 1.50, 3.8});
    FormulaGrade state;
    state.setLibrary({grade("K=A 三层C", "170@5000/120C@3000/170@4000", flutes),
                      grade("五层AB", "300@5200/180A@2250/180@1700/180B@2250/280@2500", flutes)},
                     flutes);
    EXPECT_TRUE(state.pick(" K=A 三层C "));
    EXPECT_EQ(state.pickedPriceText(), "3.1846");
    EXPECT_EQ(state.picked()->name, "K=A 三层C");

    EXPECT_FALSE(state.pick("不存在"));
    EXPECT_FALSE(state.picked());
    EXPECT_FALSE(state.pickedPriceText());
    EXPECT_FALSE(state.pick(""));

    // The record takes the grade with the flutes it was computed with, and the box weight.
    ASSERT_TRUE(state.pick("K=A 三层C"));
    const CalcOutcome outcome = box60x40x30();
    const GradeQuote quote = state.quote(outcome);
    ASSERT_TRUE(quote.figures && quote.boxWeightKg && quote.orderWeightKg);
    EXPECT_EQ(quote.flutes, (std::vector<Flute>{{"C", 1.50, 3.8}}));
    EXPECT_EQ(formatFixed(quote.figures->grammage, 1), "520.0");
    EXPECT_EQ(formatFixed(*quote.orderWeightKg, 2), formatFixed(*quote.boxWeightKg * 500, 2));
    // No box while the calculation refuses its inputs: no weight, the grade stays.
    CalcOutcome refused = outcome;
    refused.message = "请输入长度";
    EXPECT_FALSE(state.quote(refused).boxWeightKg);
    EXPECT_TRUE(state.quote(refused).grade);
}

TEST(FormulaGrade, CheapestGradeThatCarriesTheStack)
{
    const FluteTable flutes = FluteTable::defaults();
    FormulaGrade state;
    state.setLibrary(
        {
            grade("贵而强", "300@8000:600/160C@5000:300/300@8000:600", flutes),
            grade("便宜但弱", "170@3000:200/120C@2000:150/170@3000:200", flutes),
            grade("无环压", "170@1000/120C@1000/170@1000", flutes),
            grade("中等", "250@5000:400/140C@3000:250/250@5000:400", flutes),
        },
        flutes);
    const CalcOutcome outcome = box60x40x30();
    const auto cheapestFor = [&](const StrengthTexts& texts) -> std::string {
        state.setStrengthTexts(texts);
        const GradeQuote quote = state.quote(outcome);
        const auto choice = state.cheapest(quote, outcome);
        return choice ? state.library()[choice->index].name : std::string("-");
    };
    // BCT of the 60 × 40 box: weak about 2079 N, middle 3914 N, strong 5505 N. A 2.5 m stack of 30 cm
    // boxes puts 7⅓ boxes on the bottom one: 71.87 N per kg of gross mass.
    // 10 kg, 45 days: load 718.7 N, K 1.65: the weak grade carries 2.89 times it.
    EXPECT_EQ(cheapestFor({"10", "2.5", "45", "", "", ""}), "便宜但弱");
    // 15 kg: load 1078 N, the weak grade still carries 1.93 times it, more than K (P 1778.7 N).
    EXPECT_EQ(cheapestFor({"15", "2.5", "45", "", "", ""}), "便宜但弱");
    // 20 kg: load 1437.3 N, the weak grade's 1.45 is short of K; the middle one's 2.72 reaches it.
    EXPECT_EQ(cheapestFor({"20", "2.5", "45", "", "", ""}), "中等");
    // K 3 for sea freight, 20 kg: the middle grade's 2.72 falls short: only the strongest (3.83).
    EXPECT_EQ(cheapestFor({"20", "2.5", "", "3", "", ""}), "贵而强");
    EXPECT_EQ(cheapestFor({"40", "2.5", "", "5", "", ""}), "-");
    // Without a stack there is nothing to judge.
    EXPECT_EQ(cheapestFor({"15", "", "45", "", "", ""}), "-");
    EXPECT_TRUE(state.libraryJudgeable());
    // A library without ring crush (the starter one) cannot be judged at all.
    state.setLibrary({grade("无环压", "170@1000/120C@1000/170@1000", flutes)}, flutes);
    EXPECT_FALSE(state.libraryJudgeable());
    EXPECT_EQ(cheapestFor({"10", "2.5", "45", "", "", ""}), "-");
}

} // namespace
} // namespace welmora
