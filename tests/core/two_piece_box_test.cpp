// A box made in two halves (不连做): every figure of the calculation, the saved record, the order sheet,
// the quotation and the batch counts both halves; records saved before that say they count one half.
#include "core/box/calculation.h"
#include "core/box/limit_check.h"
#include "core/documents/order_sheet.h"
#include "core/documents/record_detail_table.h"
#include "core/records/saved_record.h"
#include "core/sales/quotation.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace welmora {
namespace {

// 200 g/m² liners on a 100 g/m² B flute (take-up 1.35): 200 + 135 + 200 = 535 g/m².
BoardGrade grade()
{
    BoardGrade g;
    g.name = "K200 三层B";
    g.layers = {{{"K200", 200, 4000.0, std::nullopt}, ""},
                {{"瓦楞100", 100, 3000.0, std::nullopt}, "B"},
                {{"K200", 200, 4000.0, std::nullopt}, ""}};
    return g;
}

// 60 × 40 × 30, 100 boxes at 3.5 元/m², the board tab's allowances (ear 4, edge 0.4), in halves.
SavedRecordInputs twoPieceInputs()
{
    SavedRecordInputs in;
    in.request.length = "60";
    in.request.width = "40";
    in.request.height = "30";
    in.request.ear = "4";
    in.request.edge = "0.4";
    in.request.spare = "0";
    in.request.quantity = "100";
    in.request.unitPrice = "3.5";
    in.request.continuousCrease = false;
    in.request.style = PaperBoxType::type1;
    in.ear = 4;
    in.edge = 0.4;
    in.gradeQuote.grade = grade();
    return in;
}

QuotationInputs quotationInputs()
{
    QuotationInputs in;
    in.number = "20261215-001";
    in.nowMillis = 1'797'292'800'000;
    return in;
}

TEST(TwoPieceBox, EveryFigureCountsBothHalves)
{
    const SavedRecordInputs inputs = twoPieceInputs();
    const CalcOutcome outcome = calculate(inputs.request);
    ASSERT_TRUE(outcome.accepted());
    // Each half 104 × 70.4 cm = 0.73216 m²; 200 halves 146.432 m², 512.512 元.
    EXPECT_DOUBLE_EQ(outcome.metrics.area, 146.432);
    EXPECT_DOUBLE_EQ(outcome.metrics.total, 512.512);
    EXPECT_EQ(resultSizeText(LengthUnit::cm, outcome.metrics), "单片 104.0 cm × 70.4 cm，每箱 2 片");
    EXPECT_EQ(outcome.metrics.formulaText, "(0 + 长 + 宽 +4) × (宽 + 高 + 0.4) / 10000 × 数量 × 2");

    const RecordValues record = buildSavedRecord(inputs, outcome, 1765700000000, 7);
    EXPECT_DOUBLE_EQ(record.area, 146.432);
    EXPECT_DOUBLE_EQ(record.total, 512.512);
    EXPECT_FALSE(recordCountsOneHalf(record));

    // The order sheet buys 200 pieces: the same area as the record.
    const OrderRow row = orderRow(record, LengthUnit::cm);
    EXPECT_EQ(row.pieces, 200);
    EXPECT_DOUBLE_EQ(row.areaM2, 146.432);

    // The quotation: the record's 512.51 元, 5.1251 元 a box (5.13 × 100 would be 513.00); a box weighs
    // two halves of 0.73216 m² × 535 g/m² = 0.7834 kg.
    const Expected<Quotation> q = buildQuotation({record}, quotationInputs());
    ASSERT_TRUE(q) << q.error();
    EXPECT_EQ(q->rows[0].computedUnitPrice, 51251);
    EXPECT_EQ(q->rows[0].amountFen, 51251);
    EXPECT_EQ(q->rows[0].weightKg, "0.783");
    EXPECT_EQ(q->rows[0].style, "普通 0201 不连做");
}

TEST(TwoPieceBox, OlderRecordsKeepTheirFiguresAndSaySo)
{
    RecordValues old =
        buildSavedRecord(twoPieceInputs(), calculate(twoPieceInputs().request), 1765700000000, 7);
    // As it was saved before: one half per box in its figures, no blanksPerBox in its payload.
    old.area = 73.216;
    old.total = 256.256;
    Json payload = Json::parse(*old.payloadJson);
    payload.erase("blanksPerBox");
    old.payloadJson = payload.dump();

    const struct
    {
        const char* boxType;
        bool continuous;
        bool marked;
    } cases[] = {
        {"普通/平包箱型1", false, true}, {"全包箱型", false, true}, {"普通/平包箱型2", true, false},
        {"天地盖", false, false},        {"其他", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boxType);
        RecordValues r = old;
        r.boxType = c.boxType;
        r.continuousCrease = c.continuous;
        EXPECT_EQ(recordCountsOneHalf(r), c.marked);
        const PreviewDetailTable table =
            buildRecordDetailTable(r, LengthUnit::cm, LocalDateTime{2026, 12, 15, 8, 0, 0, 0});
        const bool noted = std::any_of(table.rows.begin(), table.rows.end(), [](const PreviewDetailRow& row) {
            return row.value == kOneHalfRecordNote;
        });
        EXPECT_EQ(noted, c.marked);
        const Expected<Quotation> q = buildQuotation({r}, quotationInputs());
        ASSERT_TRUE(q);
        EXPECT_EQ(q->rows[0].style.find("按单片计价") != std::string::npos, c.marked);
        // The stored figures are quoted as they are: 256.26 元, 2.5626 元 a box.
        EXPECT_EQ(q->rows[0].computedUnitPrice, 25626);
        EXPECT_EQ(q->rows[0].amountFen, 25626);
    }
}

} // namespace
} // namespace welmora
