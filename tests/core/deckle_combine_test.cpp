// Two orders of one grade on one corrugator width: the plan that the plant charges least for, beside the
// two orders run alone, and the refusals.
#include "core/corrugator/deckle_combine.h"
#include "core/records/record_grade.h"
#include "core/units/decimal.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

RecordValues record(double cut, double expand, double quantity, const char* material = "K=A 三层C")
{
    RecordValues r;
    r.boxType = "普通/平包箱型2";
    r.continuousCrease = true;
    r.cutSize = cut;
    r.expandSize = expand;
    r.quantity = quantity;
    r.material = material;
    return r;
}

TEST(DeckleCombine, PlansAgainstSeparateFits)
{
    const DeckleSettings plant = defaultDeckleSettings();
    const struct
    {
        CombineBlank first, second;
        int deckleMm, outs1, outs2;
        const char* trimCm;
        const char* runLengthM;
        const char* chargedM2;
        const char* separate1;
        const char* separate2;
    } cases[] = {
        // 130.4 + 80.4 side by side on 220 cm, both 300 m long: 660 m² against 420 + 251.25 run alone.
        {{130.4, 150, 200}, {80.4, 150, 200}, 2200, 1, 1, "9.20", "300.00", "660.00", "420.00", "251.25"},
        // The two blanks: the longer lane (208 m) sets the run, and alone they are charged less.
        {{70.4, 204, 100}, {34, 104, 1000}, 2500, 1, 5, "9.60", "208.00", "520.00", "152.59", "356.93"},
        {{70.4, 204, 100}, {30.4, 104, 500}, 1700, 1, 3, "8.40", "204.00", "346.80", "152.59", "163.80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deckleMm);
        const auto plan = combineDeckles(c.first, c.second, plant);
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->deckleMm, c.deckleMm);
        EXPECT_EQ(plan->outs1, c.outs1);
        EXPECT_EQ(plan->outs2, c.outs2);
        EXPECT_EQ(formatFixed(plan->trimCm, 2), c.trimCm);
        EXPECT_EQ(formatFixed(plan->runLengthM, 2), c.runLengthM);
        EXPECT_EQ(formatFixed(plan->chargedAreaM2, 2), c.chargedM2);
        EXPECT_EQ(formatFixed(*separateChargedAreaM2(c.first, plant), 2), c.separate1);
        EXPECT_EQ(formatFixed(*separateChargedAreaM2(c.second, plant), 2), c.separate2);
    }
    // Never side by side: each fits alone, not both within 250 − 2 cm; the slitter's limit counts too.
    EXPECT_FALSE(combineDeckles({150, 100, 10}, {100, 100, 10}, plant));
    DeckleSettings one = plant;
    one.maxOuts = 1;
    EXPECT_FALSE(combineDeckles({30, 100, 10}, {30, 100, 10}, one));
}

TEST(DeckleCombine, TwoTickedRecordsOfOneGrade)
{
    const DeckleSettings plant = defaultDeckleSettings();
    const auto report = combineRecords({record(130.4, 150, 200), record(80.4, 150, 200, " K=A 三层C ")},
                                       plant, LengthUnit::cm);
    ASSERT_TRUE(report) << report.error();
    EXPECT_EQ(report->lines,
              (std::vector<std::string>{
                  "拼版：门幅 220cm，130.4cm × 200 片 1开 + 80.4cm × 200 片 1开，修边 9.2cm",
                  "拼版走纸 300.0 m，计价面积 660.00 ㎡",
                  "分开下单计价面积：420.00 ㎡ + 251.25 ㎡ = 671.25 ㎡", "拼版少计 11.25 ㎡"}));
    const auto worse = combineRecords({record(70.4, 204, 100), record(34, 104, 1000)}, plant, LengthUnit::m);
    ASSERT_TRUE(worse);
    EXPECT_EQ(worse->lines.front(),
              "拼版：门幅 2.5m，0.704m × 100 片 1开 + 0.340m × 1000 片 5开，修边 0.096m");
    EXPECT_EQ(worse->lines.back(), "拼版不比分开下单省料");

    const struct
    {
        std::vector<RecordValues> records;
        const char* message;
    } refused[] = {
        {{record(70.4, 204, 100)}, kCombineNeedsTwoMessage},
        {{record(70.4, 204, 100), record(34, 104, 1000), record(34, 104, 1000)}, kCombineNeedsTwoMessage},
        {{record(70.4, 204, 100), record(34, 104, 1000, "K=K 五层BC")}, kCombineGradeMessage},
        {{record(150, 100, 10), record(100, 100, 10)}, kCombineNoFitMessage},
    };
    for (const auto& r : refused) {
        const auto result = combineRecords(r.records, plant, LengthUnit::cm);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), r.message);
    }
}

// With a grade in both payloads the board is the grade's papers and flutes, not the 材质 text a user typed:
// two names of one board combine, one name over two boards does not.
TEST(DeckleCombine, SameBoardByTheSavedGrade)
{
    const auto withGrade = [](const char* material, const char* gradeName, double linerGrammage) {
        RecordValues r = record(70.4, 204, 100, material);
        GradeQuote quote;
        quote.grade = BoardGrade{gradeName,
                                 {{{"K250", 250, 4200, std::nullopt}, ""},
                                  {{"高强瓦楞120", 120, 3000, std::nullopt}, "C"},
                                  {{"K", linerGrammage, 4200, std::nullopt}, ""}},
                                 kDefaultMaterialShare};
        Json payload = Json::object();
        appendGradePayload(payload, quote);
        r.payloadJson = payload.dump();
        return r;
    };
    const struct
    {
        RecordValues first, second;
        bool same;
    } cases[] = {
        {withGrade("K=A 三层C", "K=A 三层C", 250), withGrade("客户A 纸板", "三层C 250", 250), true},
        {withGrade("K=A 三层C", "K=A 三层C", 250), withGrade("K=A 三层C", "K=A 三层C", 200), false},
        // Only one saved with a grade: the 材质 texts decide, as for records saved before grades.
        {withGrade("K=A 三层C", "K=A 三层C", 250), record(34, 104, 1000), true},
        {withGrade("K=A 三层C", "K=A 三层C", 250), record(34, 104, 1000, "K=K 五层BC"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sameBoard(c.first, c.second), c.same) << c.first.material << " / " << c.second.material;
        const auto report = combineRecords({c.first, c.second}, defaultDeckleSettings(), LengthUnit::cm);
        EXPECT_EQ(report.ok(), c.same);
    }
}

} // namespace
} // namespace welmora
