// The board grade model against the worked figures of the trade: price per m², grammage, weight, edge
// crush, McKee compression, the stacking requirement, and the inline grade text.
#include "core/base/text_utils.h"
#include "core/board/board_grade.h"
#include "core/board/box_strength.h"
#include "core/board/grade_quote.h"
#include "core/board/inline_grade.h"
#include "core/board/starter_grade_library.h"
#include "core/units/decimal.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace welmora {
namespace {

FluteTable withTakeUp(std::initializer_list<std::pair<const char*, double>> factors)
{
    FluteTable table = FluteTable::defaults();
    for (const auto& [letter, factor] : factors) {
        Flute flute = *table.find(letter);
        flute.takeUpFactor = factor;
        table.set(flute);
    }
    return table;
}

GradeLayer flat(double grammage, std::optional<double> price, std::optional<double> crush = std::nullopt)
{
    return {{std::to_string(static_cast<int>(grammage)), grammage, price, crush}, ""};
}

GradeLayer flute(double grammage, const char* letter, std::optional<double> price,
                 std::optional<double> crush = std::nullopt)
{
    return {{std::to_string(static_cast<int>(grammage)) + letter, grammage, price, crush}, letter};
}

TEST(FluteTable, DefaultsAreTheCommonFlutes)
{
    const struct
    {
        const char* letter;
        double takeUp;
        double caliperMm;
    } rows[] = {{"A", 1.55, 4.8}, {"C", 1.45, 3.8}, {"B", 1.35, 2.8}, {"E", 1.27, 1.5}, {"F", 1.22, 0.8}};
    const FluteTable table = FluteTable::defaults();
    ASSERT_EQ(table.flutes().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(table.flutes()[i], (Flute{rows[i].letter, rows[i].takeUp, rows[i].caliperMm}));
        EXPECT_EQ(table.find(toLowerAscii(rows[i].letter)), &table.flutes()[i]);
    }
    EXPECT_EQ(table.find("G"), nullptr);
    EXPECT_EQ(table.letterList(), "A、C、B、E、F");
}

// The figures a grade gives, each to the decimals the trade quotes it with.
TEST(BoardFigures, WorkedGrades)
{
    const struct
    {
        const char* what;
        BoardGrade grade;
        FluteTable flutes;
        const char* materialPerM2; // 5 decimals
        const char* boardPrice;    // 4 decimals
        const char* grammage;      // 2 decimals
        const char* caliperMm;     // 1 decimal
    } cases[] = {
        {"three layers, C at 1.50",
         {"三层C", {flat(170, 5000), flute(120, "C", 3000), flat(170, 4000)}},
         withTakeUp({{"C", 1.50}}),
         "2.07000",
         "3.1846",
         "520.00",
         "3.8"},
        {"five layers, A 1.59 and B 1.36",
         {"五层AB",
          {flat(300, 5200), flute(180, "A", 2250), flat(180, 1700), flute(180, "B", 2250), flat(280, 2500)}},
         withTakeUp({{"A", 1.59}, {"B", 1.36}}),
         "3.76075",
         "5.7858",
         "1291.00",
         "7.6"},
        {"default C",
         {"三层C", {flat(170, 5000), flute(120, "C", 3000), flat(170, 4000)}},
         FluteTable::defaults(),
         "2.05200",
         "3.1569",
         "514.00",
         "3.8"},
        {"seven layers, share 0.7",
         {"七层",
          {flat(250, 5000), flute(140, "A", 3000), flat(105, 2800), flute(140, "B", 3000), flat(105, 2800),
           flute(140, "E", 3000), flat(175, 4200)},
          0.7},
         FluteTable::defaults(),
         "4.32440",
         "6.1777",
         "1218.80",
         "9.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto figures = computeBoardFigures(c.grade, c.flutes);
        ASSERT_TRUE(figures.ok()) << figures.error();
        EXPECT_EQ(formatFixed(*figures->materialPerM2, 5), c.materialPerM2);
        EXPECT_EQ(formatFixed(*figures->boardPricePerM2, 4), c.boardPrice);
        EXPECT_EQ(formatFixed(figures->grammage, 2), c.grammage);
        EXPECT_EQ(formatFixed(figures->caliperMm, 1), c.caliperMm);
        EXPECT_FALSE(figures->ectNPerCm.has_value()); // no ring crush given
    }
}

TEST(BoardFigures, PriceAndEdgeCrushOnlyWhenEveryLayerHasThem)
{
    const FluteTable flutes = FluteTable::defaults();
    // (300 + 180 × 1.45 + 280) ÷ 15.2 = 55.33 N/cm.
    const BoardGrade full{"x", {flat(170, 5000, 300), flute(120, "C", 3000, 180), flat(170, 4000, 280)}};
    const auto figures = computeBoardFigures(full, flutes);
    ASSERT_TRUE(figures.ok());
    EXPECT_EQ(formatFixed(*figures->ectNPerCm, 2), "55.33");
    EXPECT_EQ(formatFixed(ectNPerM(*figures->ectNPerCm), 1), "5532.9");

    BoardGrade noCrush = full;
    noCrush.layers[1].paper.ringCrushN.reset();
    BoardGrade noPrice = full;
    noPrice.layers[2].paper.pricePerTon.reset();
    const auto withoutCrush = computeBoardFigures(noCrush, flutes);
    const auto withoutPrice = computeBoardFigures(noPrice, flutes);
    ASSERT_TRUE(withoutCrush.ok() && withoutPrice.ok());
    EXPECT_FALSE(withoutCrush->ectNPerCm.has_value());
    EXPECT_TRUE(withoutCrush->boardPricePerM2.has_value());
    EXPECT_FALSE(withoutPrice->materialPerM2.has_value());
    EXPECT_FALSE(withoutPrice->boardPricePerM2.has_value());
    EXPECT_TRUE(withoutPrice->ectNPerCm.has_value());
    EXPECT_EQ(withoutPrice->grammage, figures->grammage);
}

TEST(BoardFigures, BoxWeightOfTheWorkedBlank)
{
    // 170/120 C/170 with the default C: 514 g/m²; the one-piece 60 × 40 × 30 blank is 204 × 70.4 cm.
    EXPECT_EQ(formatFixed(blankAreaM2(204, 70.4), 5), "1.43616");
    EXPECT_EQ(formatFixed(boxWeightKg(204, 70.4, 514), 4), "0.7382");
    EXPECT_EQ(formatFixed(boxWeightKg(204, 70.4, 514) * 500, 2), "369.09");
}

TEST(StarterGradeLibrary, EveryGradeIsWholeAndPricedFromItsPapers)
{
    const StarterGradeLibrary& starter = starterGradeLibrary();
    EXPECT_EQ(starter.flutes, FluteTable::defaults());
    for (const Paper& paper : starter.papers) {
        EXPECT_FALSE(validatePaper(paper).has_value()) << paper.name;
        EXPECT_TRUE(paper.pricePerTon.has_value()) << paper.name;
    }
    for (const BoardGrade& grade : starter.grades) {
        const auto figures = computeBoardFigures(grade, starter.flutes);
        ASSERT_TRUE(figures.ok()) << grade.name << ": " << figures.error();
        EXPECT_TRUE(figures->boardPricePerM2.has_value()) << grade.name;
        for (const GradeLayer& layer : grade.layers) {
            EXPECT_TRUE(std::count(starter.papers.begin(), starter.papers.end(), layer.paper) == 1)
                << grade.name;
        }
    }
}

TEST(ValidateGrade, NamesTheLayerAtFault)
{
    const FluteTable flutes = FluteTable::defaults();
    const auto good = [] {
        return BoardGrade{"g", {flat(170, 5000), flute(120, "C", 3000), flat(170, 4000)}};
    };
    const struct
    {
        const char* what;
        BoardGrade grade;
        const char* message; // nullptr: valid
    } cases[] = {
        {"three layers", good(), nullptr},
        {"no name", {" ", good().layers}, "材质名称不能为空"},
        {"no layers", {"g", {}}, "材质至少要有面纸、一层瓦楞和里纸"},
        {"one layer", {"g", {flat(170, 5000)}}, "第1层之后缺少瓦楞层和里纸"},
        {"no flute",
         {"g", {flat(170, 5000), flat(120, 3000), flat(170, 4000)}},
         "第2层应为瓦楞层：在克重后写楞型字母，如 120C"},
        {"flute outside",
         {"g", {flute(170, "C", 5000), flat(120, 3000), flat(170, 4000)}},
         "第1层应为平面层（面纸、芯纸或里纸），不带楞型字母"},
        {"ends on a flute",
         {"g", {flat(170, 5000), flute(120, "C", 3000)}},
         "第2层是瓦楞层，其后缺少里纸（平面层）"},
        {"unknown flute",
         {"g", {flat(170, 5000), flute(120, "G", 3000), flat(170, 4000)}},
         "第2层：楞型 G 不在楞型表中（A、C、B、E、F）"},
        {"zero grammage",
         {"g", {flat(170, 5000), flute(120, "C", 3000), flat(0, 4000)}},
         "第3层：纸张 0 的克重应大于 0 且不超过 1000 g/m²"},
        {"negative price",
         {"g", {flat(170, -1), flute(120, "C", 3000), flat(170, 4000)}},
         "第1层：纸张 170 的吨价应在 0 到 1000000 元/吨之间"},
        {"zero ring crush",
         {"g", {flat(170, 5000), flute(120, "C", 3000, 0), flat(170, 4000)}},
         "第2层：纸张 120C 的环压强度应大于 0 且不超过 100000 N"},
        {"share above 1", {"g", good().layers, 1.2}, "材料占比应大于 0 且不超过 1"},
        {"nine layers",
         {"g",
          {flat(1, 1), flute(1, "C", 1), flat(1, 1), flute(1, "C", 1), flat(1, 1), flute(1, "C", 1),
           flat(1, 1), flute(1, "C", 1), flat(1, 1)}},
         "第8层：纸板最多 7 层（三层、五层或七层）"},
    };
    for (const auto& c : cases) {
        const auto message = validateGrade(c.grade, flutes);
        if (c.message)
            EXPECT_EQ(message.value_or("<valid>"), c.message) << c.what;
        else
            EXPECT_FALSE(message.has_value()) << c.what << ": " << *message;
        EXPECT_EQ(computeBoardFigures(c.grade, flutes).ok(), c.message == nullptr) << c.what;
    }
    EXPECT_EQ(validatePaper({"", 120, 3000, {}}).value_or(""), "纸张名称不能为空");
    EXPECT_EQ(validateFlute({"C", 0.9, 3.8}).value_or(""), "C 楞的楞率应在 1 到 3 之间");
    EXPECT_EQ(validateFlute({"CC", 1.4, 3.8}).value_or(""), "楞型应为一个大写字母（如 C），现为「CC」");
    EXPECT_EQ(validateFlute({"C", 1.4, 0}).value_or(""), "C 楞的楞高应大于 0 且不超过 15 mm");
}

TEST(BoxStrength, McKeeAndTheStackingRequirement)
{
    // ECT 5000 N/m, T 4 mm, a 60 × 40 box: Z = 2 m.
    const double bct = mcKeeBct(5000, 4, 60, 40);
    EXPECT_EQ(formatFixed(bct, 2), "2625.14");
    // 10 kg, a 2.5 m stack of 0.30 m boxes: 7⅓ boxes above, 10 × 7⅓ × 9.8 = 718.67 N on the bottom box;
    // with K 1.65 the box needs P = 1185.8 N. Its factor is BCT over the load, 3.65, well above K.
    const auto load = stackLoad({10, 2.5, 0.30, 1.65});
    ASSERT_TRUE(load.ok()) << load.error();
    EXPECT_EQ(formatFixed(*load, 2), "718.67");
    const auto requirement = stackingRequirement({10, 2.5, 0.30, 1.65});
    ASSERT_TRUE(requirement.ok()) << requirement.error();
    EXPECT_EQ(formatFixed(*requirement, 1), "1185.8");
    EXPECT_EQ(formatFixed(safetyFactor(bct, *load).value(), 2), "3.65");
    EXPECT_FALSE(safetyFactor(bct, 0).has_value());
    EXPECT_FALSE(safetyFactor(0, *load).has_value());
}

TEST(BoxStrength, SafetyFactorIsStrengthOverTheLoadJudgedAgainstK)
{
    const struct
    {
        const char* what;
        double bct;
        double load;
        double k;
        const char* factor;
        SafetyLevel level;
    } cases[] = {
        // packcalc.com, "Safety factors in corrugated design": a lab BCT of 900 lbf under a 300 lbf stack
        // load has SF 3.0 (the units cancel). Enough for K 3, short of K 4 (P = 1200 lbf).
        {"900 over 300, K 3", 900, 300, 3, "3.00", SafetyLevel::sufficient},
        {"900 over 300, K 4", 900, 300, 4, "3.00", SafetyLevel::marginal},
        // A box that carries 5.6 times its load is sufficient at K 4 (BCT 3841.6 N ≥ P 2744 N).
        {"5.6 × 686 N, K 4", 3841.6, 686, 4, "5.60", SafetyLevel::sufficient},
        {"below its load", 600, 686, 1.6, "0.87", SafetyLevel::insufficient},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto factor = safetyFactor(c.bct, c.load);
        ASSERT_TRUE(factor.has_value());
        EXPECT_EQ(formatFixed(*factor, 2), c.factor);
        EXPECT_EQ(safetyLevel(*factor, c.k), c.level);
    }
}

TEST(BoxStrength, StorageFactorByDays)
{
    const struct
    {
        double days;
        double k;
    } rows[] = {{0, 1.6}, {29.5, 1.6}, {30, 1.65}, {60, 1.65}, {100, 1.65}, {100.5, 2.0}, {365, 2.0}};
    for (const auto& row : rows)
        EXPECT_EQ(storageFactor(row.days), row.k) << row.days;
    // The bands are a setting: a plant that counts 60 days as long storage.
    const StorageFactors plant{1.6, 1.65, 2.2, 30, 60};
    EXPECT_EQ(storageFactor(60, plant), 1.65);
    EXPECT_EQ(storageFactor(61, plant), 2.2);
}

TEST(BoxStrength, LoadsThatCannotBeComputed)
{
    const struct
    {
        StackLoad load;
        const char* message;
    } cases[] = {
        {{0, 2.5, 0.3, 1.6}, "单箱毛重应大于 0 kg"},
        {{10, 2.5, 0, 1.6}, "箱高应大于 0"},
        {{10, 0.3, 0.3, 1.6}, "堆码高度应高于一个箱子的高度"},
        {{10, 0.2, 0.3, 1.6}, "堆码高度应高于一个箱子的高度"},
        {{10, 2.5, 0.3, 0.5}, "安全系数 K 应不小于 1"},
    };
    for (const auto& c : cases) {
        const auto requirement = stackingRequirement(c.load);
        ASSERT_FALSE(requirement.ok()) << c.message;
        EXPECT_EQ(requirement.error(), c.message);
    }
}

TEST(BoxStrength, CheapestGradeThatReachesK)
{
    const FluteTable flutes = FluteTable::defaults();
    const std::vector<BoardGrade> grades = {
        // Strong and dear: ECT (400 + 200 × 1.45 + 400) ÷ 15.2 → BCT ≈ 3670 N for a 60 × 40 box.
        {"dear", {flat(250, 6000, 400), flute(140, "C", 3200, 200), flat(250, 6000, 400)}},
        // Cheap but weak: BCT ≈ 1700 N.
        {"weak", {flat(125, 3000, 180), flute(105, "C", 2500, 100), flat(125, 3000, 180)}},
        // Cheaper than "dear" and strong enough: BCT ≈ 2887 N.
        {"enough", {flat(200, 4200, 320), flute(120, "C", 2800, 150), flat(200, 4200, 320)}},
        // Cheapest of all but without ring crush: cannot be judged.
        {"unknown", {flat(100, 1000), flute(100, "C", 1000), flat(100, 1000)}},
    };
    // 718.67 N on the bottom box, K 1.65: "weak" carries 2.37 times its load (BCT 1700 N ≥ P 1185.8 N)
    // and is the cheapest that can be judged.
    const double load = *stackLoad({10, 2.5, 0.30, 1.65});
    const auto choice = cheapestSufficientGrade(grades, flutes, 60, 40, load, 1.65);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->index, 1u);
    EXPECT_EQ(formatFixed(choice->safetyFactor, 2), "2.37");
    EXPECT_EQ(formatFixed(choice->boardPricePerM2, 4), "1.7394");
    // At K 3 "weak" falls short and "enough" (4.02) is the cheapest that carries it.
    const auto stricter = cheapestSufficientGrade(grades, flutes, 60, 40, load, 3);
    ASSERT_TRUE(stricter.has_value());
    EXPECT_EQ(stricter->index, 2u);
    EXPECT_EQ(formatFixed(stricter->safetyFactor, 2), "4.02");
    // A load no grade carries.
    EXPECT_FALSE(cheapestSufficientGrade(grades, flutes, 60, 40, load * 10, 1.65).has_value());
}

TEST(InlineGrade, ReadsInlineGrades)
{
    const FluteTable flutes = FluteTable::defaults();
    const auto grade = parseInlineGrade(" 170@5000/120C@3000/170@4000 ", flutes);
    ASSERT_TRUE(grade.ok()) << grade.error();
    EXPECT_EQ(grade->name, "170@5000/120C@3000/170@4000");
    const BoardGrade expected{"170@5000/120C@3000/170@4000",
                              {{{"170@5000", 170, 5000, {}}, ""},
                               {{"120C@3000", 120, 3000, {}}, "C"},
                               {{"170@4000", 170, 4000, {}}, ""}}};
    EXPECT_EQ(*grade, expected);

    const auto withCrush = parseInlineGrade("170@5000:300/120c@3000:180/170@4000:280", flutes);
    ASSERT_TRUE(withCrush.ok()) << withCrush.error();
    EXPECT_EQ(withCrush->layers[1].flute, "C");
    EXPECT_EQ(withCrush->layers[1].paper.ringCrushN, 180);
    EXPECT_EQ(formatFixed(*computeBoardFigures(*withCrush, flutes)->ectNPerCm, 2), "55.33");

    // A grade without prices still has its grammage; full-width input reads as typed in ASCII.
    const auto unpriced = parseInlineGrade("１７０／１２０Ｃ／１７０", flutes);
    ASSERT_TRUE(unpriced.ok()) << unpriced.error();
    const auto figures = computeBoardFigures(*unpriced, flutes);
    EXPECT_EQ(formatFixed(figures->grammage, 2), "514.00");
    EXPECT_FALSE(figures->boardPricePerM2.has_value());

    const auto fiveLayers = parseInlineGrade("300@5200/180A@2250/180@1700/180B@2250/280@2500",
                                             *applyTakeUpOverrides(flutes, "A=1.59,B=1.36"));
    ASSERT_TRUE(fiveLayers.ok()) << fiveLayers.error();
    EXPECT_EQ(fiveLayers->layers.size(), 5u);
}

TEST(InlineGrade, BadTextNamesTheLayer)
{
    const FluteTable flutes = FluteTable::defaults();
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "材质为空：按外到内写各层，如 170@5000/120C@3000/170@4000"},
        {"170@5000//170@4000", "第2层为空"},
        {"170@5000/abcC@3000/170", "第2层「abcC@3000」：克重「abcC」不是数字"},
        {"170@5000/120C@x/170", "第2层「120C@x」：吨价「x」不是数字"},
        {"170/120C/170:strong", "第3层「170:strong」：环压「strong」不是数字"},
        {"170/120BC/170",
         "第2层「120BC」：一层只能写一个楞型字母（双瓦楞写成五层，如 170/120B/120/120C/170）"},
        {"170/120G/170", "第2层：楞型 G 不在楞型表中（A、C、B、E、F）"},
        {"170@5000/120@3000/170@4000", "第2层应为瓦楞层：在克重后写楞型字母，如 120C"},
        {"170/120C", "第2层是瓦楞层，其后缺少里纸（平面层）"},
        {"170/0C/170", "第2层：纸张 0C 的克重应大于 0 且不超过 1000 g/m²"},
    };
    for (const auto& c : cases) {
        const auto grade = parseInlineGrade(c.text, flutes);
        ASSERT_FALSE(grade.ok()) << c.text;
        EXPECT_EQ(grade.error(), c.message) << c.text;
    }
}

TEST(InlineGrade, TakeUpOverrides)
{
    const FluteTable flutes = FluteTable::defaults();
    const auto changed = applyTakeUpOverrides(flutes, "a=1.59， B = 1.36");
    ASSERT_TRUE(changed.ok()) << changed.error();
    EXPECT_EQ(changed->find("A")->takeUpFactor, 1.59);
    EXPECT_EQ(changed->find("B")->takeUpFactor, 1.36);
    EXPECT_EQ(changed->find("A")->caliperMm, 4.8);
    EXPECT_EQ(*changed->find("C"), *flutes.find("C"));

    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"C1.5", "楞率「C1.5」应写成 楞型=楞率，如 C=1.50"},
        {"G=1.5", "楞率「G=1.5」：楞型 G 不在楞型表中（A、C、B、E、F）"},
        {"C=abc", "楞率「C=abc」：「abc」不是数字"},
        {"C=0.8", "楞率「C=0.8」：C 楞的楞率应在 1 到 3 之间"},
        {"C=1.5,", "楞率「」应写成 楞型=楞率，如 C=1.50"},
    };
    for (const auto& c : cases) {
        const auto table = applyTakeUpOverrides(flutes, c.text);
        ASSERT_FALSE(table.ok()) << c.text;
        EXPECT_EQ(table.error(), c.message) << c.text;
    }
}

} // namespace
} // namespace welmora
