// A saved record back as the calculator's inputs ("再次计算"): every input as it was typed, in the display
// unit, and the record made again from them the same record.
#include "core/board/board_grade.h"
#include "core/box/calculation.h"
#include "core/box/parameter_form_value.h"
#include "core/records/record_recall.h"
#include "core/records/saved_record.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

struct Typed
{
    const char* unit;
    int tab;
    PaperBoxType style;
    bool crease;
    const char *length, *width, *height, *ear, *edge, *spare, *quantity, *price;
    const char* customer;
};

RecordValues saved(const Typed& t)
{
    SavedRecordInputs inputs;
    inputs.tab = t.tab;
    CalcRequest& r = inputs.request;
    r.unit = *parseLengthUnit(t.unit);
    r.length = t.length;
    r.width = t.width;
    r.height = t.height;
    r.ear = t.ear;
    r.edge = t.edge;
    r.spare = t.spare;
    r.quantity = t.quantity;
    r.unitPrice = t.price;
    r.style = t.style;
    r.continuousCrease = t.crease;
    r.lengthLimit = "240";
    r.widthLimit = "200";
    inputs.ear = std::stod(t.ear);
    inputs.edge = std::stod(t.edge);
    inputs.material = " K=A ";
    inputs.note = "加急";
    inputs.customer = t.customer;
    const CalcOutcome outcome = calculate(r);
    EXPECT_TRUE(outcome.accepted()) << t.length;
    return buildSavedRecord(inputs, outcome, 1765711800000, 9);
}

TEST(RecordRecall, InputsComeBackAsTyped)
{
    const struct
    {
        Typed typed;
        const char* shownIn;
        // What the calculator shows again.
        const char *styleWord, *length, *width, *height, *quantity, *price, *spare;
        double ear, edge;
        const char *lengthLimit, *widthLimit;
    } cases[] = {
        // Typed in the unit shown: the very texts, trailing zeros and all, and the limits as typed.
        {{"cm", kBoardTab, PaperBoxType::type3, false, "60.0", "40", "30", "4", "0.4", "0.5", "1200", "3.16",
          "王记"},
         "cm",
         "全包",
         "60.0",
         "40",
         "30",
         "1200",
         "3.16",
         "0.5",
         4,
         0.4,
         "240",
         "200"},
        // Typed in cm, shown in inches: the stored values in inches, the limits the tab's defaults.
        {{"cm", kCartonTab, PaperBoxType::type1, false, "25.4", "12.7", "5.08", "2.54", "0.254", "0", "500",
          "2", ""},
         "inch",
         "普通",
         "10",
         "5",
         "2",
         "500",
         "2",
         "0",
         1,
         0.1,
         kDefaultMachineLimit,
         kDefaultMachineLimit},
        // Typed in inches, shown in inches.
        {{"inch", kBoardTab, PaperBoxType::type5, true, "10.00", "5", "2", "1.5", "0.2", "0", "80", "1",
          "李"},
         "inch",
         "有地无盖",
         "10.00",
         "5",
         "2",
         "80",
         "1",
         "0",
         1.5,
         0.2,
         "240",
         "200"},
        {{"cm", kBoardTab, PaperBoxType::type7, true, "30", "20", "5", "4", "0.4", "0", "100", "1", ""},
         "cm",
         "天地盖",
         "30",
         "20",
         "5",
         "100",
         "1",
         "0",
         4,
         0.4,
         "240",
         "200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed.length) + " " + c.shownIn);
        const RecordValues record = saved(c.typed);
        const RecalledCalculation back = recallRecord(record, *parseLengthUnit(c.shownIn));
        EXPECT_EQ(back.tab, c.typed.tab);
        EXPECT_EQ(back.styleWord, c.styleWord);
        EXPECT_EQ(back.style, c.typed.style);
        EXPECT_EQ(typeFromBoxType(back.styleWord, back.draft.isContinuousCrease), c.typed.style);
        EXPECT_EQ(back.draft.isContinuousCrease, c.typed.crease);
        EXPECT_EQ(back.draft.length, c.length);
        EXPECT_EQ(back.draft.width, c.width);
        EXPECT_EQ(back.draft.height, c.height);
        EXPECT_EQ(back.draft.quantity, c.quantity);
        EXPECT_EQ(back.draft.unitPrice, c.price);
        EXPECT_EQ(back.spare, c.spare);
        EXPECT_DOUBLE_EQ(back.draft.ear, c.ear);
        EXPECT_DOUBLE_EQ(back.draft.edge, c.edge);
        EXPECT_EQ(back.draft.totalLengthLimit, c.lengthLimit);
        EXPECT_EQ(back.draft.totalWidthLimit, c.widthLimit);
        EXPECT_EQ(back.draft.material, "K=A");
        EXPECT_EQ(back.draft.note, "加急");
        EXPECT_EQ(back.customer, c.typed.customer);
        EXPECT_EQ(back.gradeName, std::nullopt);
    }
}

// Calculated again in the unit it was typed in, a recalled record gives the same blank, area and total.
TEST(RecordRecall, CalculatedAgainItIsTheSameRecord)
{
    const Typed typed{"cm",  kBoardTab, PaperBoxType::type4, false, "52.5", "31", "28", "3.5", "0.3", "0.5",
                      "750", "2.85",    "华东电器"};
    const RecordValues record = saved(typed);
    const RecalledCalculation back = recallRecord(record, LengthUnit::cm);
    CalcRequest again;
    again.unit = LengthUnit::cm;
    again.length = back.draft.length;
    again.width = back.draft.width;
    again.height = back.draft.height;
    again.ear = "3.5";
    again.edge = "0.3";
    again.spare = back.spare;
    again.quantity = back.draft.quantity;
    again.unitPrice = back.draft.unitPrice;
    again.style = typeFromBoxType(back.styleWord, back.draft.isContinuousCrease);
    again.continuousCrease = back.draft.isContinuousCrease;
    const CalcOutcome outcome = calculate(again);
    ASSERT_TRUE(outcome.accepted());
    EXPECT_DOUBLE_EQ(outcome.metrics.expandSize, record.expandSize);
    EXPECT_DOUBLE_EQ(outcome.metrics.cutSize, record.cutSize);
    EXPECT_DOUBLE_EQ(outcome.metrics.area, record.area);
    EXPECT_DOUBLE_EQ(outcome.metrics.total, record.total);
}

TEST(RecordRecall, TheGradeOfThePayloadAndAPayloadThatIsNotThere)
{
    RecordValues record = saved({"cm", kBoardTab, PaperBoxType::type2, true, "60", "40", "30", "4", "0.4",
                                 "0", "100", "3.16", "王记"});
    record.payloadJson = R"({"length":"60","grade":{"name":" K=A 三层C ","layers":[]}})";
    EXPECT_EQ(recallRecord(record, LengthUnit::cm).gradeName, "K=A 三层C");

    // Without a payload the stored columns alone give the inputs.
    record.payloadJson.reset();
    const RecalledCalculation bare = recallRecord(record, LengthUnit::cm);
    EXPECT_EQ(bare.draft.length, "60");
    EXPECT_EQ(bare.draft.quantity, "100");
    EXPECT_EQ(bare.draft.unitPrice, "3.16");
    EXPECT_EQ(bare.draft.totalLengthLimit, kDefaultMachineLimit);
    EXPECT_EQ(bare.gradeName, std::nullopt);
    record.payloadJson = "{broken";
    EXPECT_EQ(recallRecord(record, LengthUnit::cm).draft.width, "40");
}

// "计算" twice on the same inputs in the same minute saves the same record twice: the program asks first.
TEST(SavedRecord, ARepeatIsTheSameInputsInTheSameMinute)
{
    const Typed typed{"cm", kBoardTab, PaperBoxType::type2, true, "60", "40", "30", "4", "0.4", "0", "100",
                      "1",  ""};
    const RecordValues last = saved(typed); // 2025-12-14 11:30:00.000 UTC
    const auto at = [&](std::int64_t createdAt, void (*change)(RecordValues&)) {
        RecordValues next = last;
        next.id = "other";
        next.createdAt = createdAt;
        if (change)
            change(next);
        return next;
    };
    const struct
    {
        const char* name;
        RecordValues next;
        bool repeat;
    } cases[] = {
        {"same inputs 59 s later", at(last.createdAt + 59999, nullptr), true},
        {"the next minute", at(last.createdAt + 60000, nullptr), false},
        {"a minute before", at(last.createdAt - 1, nullptr), false},
        {"another quantity",
         saved(
             {"cm", kBoardTab, PaperBoxType::type2, true, "60", "40", "30", "4", "0.4", "0", "200", "1", ""}),
         false},
        {"another customer",
         saved({"cm", kBoardTab, PaperBoxType::type2, true, "60", "40", "30", "4", "0.4", "0", "100", "1",
                "王记"}),
         false},
        {"another spare (same payload, other blank)",
         at(last.createdAt, [](RecordValues& r) { r.expandSize += 1; }), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(repeatsSavedRecord(last, c.next), c.repeat) << c.name;
}

} // namespace
} // namespace welmora
