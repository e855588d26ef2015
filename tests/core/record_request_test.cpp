// A saved record gives back the calculation it was made with: the same blank, and the same dieline as
// the calculator drew, for every style, with and without a spare allowance and in every unit.
#include "core/box/dieline.h"
#include "core/records/record_request.h"
#include "core/records/saved_record.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

TEST(RecordRequest, SavedRecordDrawsTheSameDieline)
{
    const struct
    {
        PaperBoxType style;
        bool continuous;
        LengthUnit unit;
        const char* length;
        const char* width;
        const char* height;
        const char* spare;
        const char* ear;
        const char* edge;
    } cases[] = {
        {PaperBoxType::type2, true, LengthUnit::cm, "60", "40", "30", "0", "4", "0.4"},
        {PaperBoxType::type2, true, LengthUnit::cm, "60", "40", "30", "0.3", "4", "0.4"},
        {PaperBoxType::type1, false, LengthUnit::cm, "45.5", "32.2", "28", "0.5", "8", "4"},
        {PaperBoxType::type3, true, LengthUnit::m, "0.6", "0.4", "0.3", "0.002", "0.04", "0.004"},
        {PaperBoxType::type4, false, LengthUnit::inch, "12", "8.5", "6", "0.125", "1.5", "0.15"},
        {PaperBoxType::type5, true, LengthUnit::cm, "30", "20", "15", "-0.2", "3.5", "0"},
        {PaperBoxType::type6, true, LengthUnit::cm, "80", "60", "1", "0.4", "0",
         "0.4"}, // a plain sheet takes no spare
        {PaperBoxType::type7, true, LengthUnit::inch, "10", "7", "2.5", "0", "1", "0.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(unitName(c.unit)) + " " + c.length + " spare " + c.spare);
        SavedRecordInputs inputs;
        CalcRequest& request = inputs.request;
        request.unit = c.unit;
        request.style = c.style;
        request.continuousCrease = c.continuous;
        request.length = c.length;
        request.width = c.width;
        request.height = c.height;
        request.ear = c.ear;
        request.edge = c.edge;
        request.spare = c.spare;
        request.quantity = "500";
        request.unitPrice = "2.5";
        const CalcOutcome outcome = calculate(request);
        ASSERT_TRUE(outcome.accepted()) << outcome.message.value_or("");
        const RecordValues record = buildSavedRecord(inputs, outcome, 1765700000000, 7);

        // The history shows the record in another unit than it was typed in: the blank is the same.
        for (const LengthUnit shown : {LengthUnit::cm, LengthUnit::m, LengthUnit::inch}) {
            const CalcOutcome again = calculate(recordCalcRequest(record, shown));
            ASSERT_TRUE(again.accepted()) << again.message.value_or("");
            EXPECT_NEAR(again.metrics.expandSize, outcome.metrics.expandSize, 1e-9);
            EXPECT_NEAR(again.metrics.cutSize, outcome.metrics.cutSize, 1e-9);
            EXPECT_NEAR(again.metrics.total, outcome.metrics.total, 1e-6);
        }
        const auto drawn = buildDieline(request, DielineSettings{});
        const auto redrawn = buildDieline(recordCalcRequest(record, c.unit), DielineSettings{});
        ASSERT_TRUE(drawn && redrawn);
        EXPECT_EQ(redrawn->title, drawn->title);
        EXPECT_NEAR(redrawn->widthMm, drawn->widthMm, 1e-6);
        EXPECT_NEAR(redrawn->heightMm, drawn->heightMm, 1e-6);
        EXPECT_EQ(redrawn->cut.size(), drawn->cut.size());
        EXPECT_EQ(redrawn->creases.size(), drawn->creases.size());
        EXPECT_NEAR(redrawn->cutLengthM(), drawn->cutLengthM(), 1e-9);
        EXPECT_NEAR(redrawn->creaseLengthM(), drawn->creaseLengthM(), 1e-9);
    }
}

} // namespace
} // namespace welmora
