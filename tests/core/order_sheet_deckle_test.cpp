// The corrugator width on the order sheet: a record saved with the plant's settings keeps the width it
// was quoted with, the sheet shows each row's width and outs beside the board size and sums the area the
// plant charges; a record saved without one keeps the sheet as it was.
#include "core/corrugator/deckle_quote.h"
#include "core/documents/order_sheet.h"
#include "core/records/saved_record.h"
#include "core/units/decimal.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

RecordValues saved(const char* length, const char* width, const char* height, const char* quantity,
                   bool continuous, std::optional<DeckleSettings> deckle)
{
    SavedRecordInputs inputs;
    inputs.request.length = length;
    inputs.request.width = width;
    inputs.request.height = height;
    inputs.request.ear = "4";
    inputs.request.edge = "0.4";
    inputs.request.spare = "0";
    inputs.request.quantity = quantity;
    inputs.request.unitPrice = "2";
    inputs.request.continuousCrease = continuous;
    inputs.request.style = continuous ? PaperBoxType::type2 : PaperBoxType::type1;
    inputs.deckle = std::move(deckle);
    const CalcOutcome outcome = calculate(inputs.request);
    EXPECT_TRUE(outcome.accepted());
    return buildSavedRecord(inputs, outcome, 1765700000000, 7);
}

TEST(OrderSheetDeckle, RecordKeepsItsFitAndPriceMode)
{
    DeckleSettings charged = defaultDeckleSettings();
    charged.chargeMode = DeckleChargeMode::deckle;
    const RecordValues byWidth = saved("60", "40", "30", "100", true, charged);
    const Json payload = Json::parse(*byWidth.payloadJson);
    ASSERT_TRUE(payload.contains("deckleFit"));
    EXPECT_EQ(payload["deckleFit"]["deckleMm"], 2200);
    EXPECT_EQ(payload["deckleFit"]["outs"], 3);
    EXPECT_EQ(payload["deckleFit"]["priceMode"], "按门幅计价");
    // The record's area, total and formula are the ones the calculator showed: by the charged width.
    EXPECT_EQ(formatFixed(byWidth.area, 2), "149.60");
    EXPECT_EQ(formatFixed(byWidth.total, 2), "299.20");
    EXPECT_EQ(byWidth.formulaText, "门幅 220 ÷ 3开 × 展开 204 ÷ 10000 × 数量（按门幅计价）");
    EXPECT_EQ(recordDeckleFit(byWidth)->deckleMm, 2200);

    const RecordValues byNet = saved("60", "40", "30", "100", true, defaultDeckleSettings());
    EXPECT_EQ(Json::parse(*byNet.payloadJson)["deckleFit"]["priceMode"], "按净面积");
    EXPECT_EQ(formatFixed(byNet.area, 3), "143.616");
    EXPECT_NE(byNet.formulaText.find("× 数量"), std::string::npos);

    // No width fits: the payload says so with null, the figures stay net.
    DeckleSettings narrow = charged;
    narrow.decklesMm = {700};
    const RecordValues none = saved("60", "40", "30", "100", true, narrow);
    EXPECT_TRUE(Json::parse(*none.payloadJson)["deckleFit"].is_null());
    EXPECT_EQ(none.area, byNet.area);
    EXPECT_FALSE(recordDeckleFit(none));

    // Saved without settings (as before the fit existed): no member at all, and a text that is not JSON
    // reads as no fit.
    const RecordValues old = saved("60", "40", "30", "100", true, std::nullopt);
    EXPECT_FALSE(Json::parse(*old.payloadJson).contains("deckleFit"));
    RecordValues broken = old;
    broken.payloadJson = "{not json";
    EXPECT_FALSE(recordDeckleFit(broken));
}

TEST(OrderSheetDeckle, ColumnAndChargedAreaTotal)
{
    const DeckleSettings plant = defaultDeckleSettings();
    // 70.4 × 204 cm: 220 × 3; 30.4 × 104 cm: 250 × 8; in halves without a fit (saved before the fit).
    const std::vector<RecordItem> rows = {
        RecordItem(saved("60", "40", "30", "100", true, plant), LengthUnit::cm, true),
        RecordItem(saved("30", "20", "10", "500", true, plant), LengthUnit::cm, true),
        RecordItem(saved("50", "30", "20", "200", false, std::nullopt), LengthUnit::cm, true),
    };
    const Json payload = buildOrderPreviewPayload(rows, LengthUnit::cm, {}, "2026-12-15 09:00");
    std::vector<std::string> header = orderSheetHeader();
    header.insert(header.begin() + 2, "门幅×开数");
    EXPECT_EQ(payload["header"].get<std::vector<std::string>>(), header);
    const char* const cells[] = {"2200mm×3开", "2500mm×8开", "—"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(payload["rows"][i]["cells"].size(), header.size());
        EXPECT_EQ(payload["rows"][i]["cells"][2], cells[i]);
    }
    EXPECT_EQ(payload["rows"][0]["cells"][1], "204cm*70.4cm");
    EXPECT_EQ(payload["rows"][2]["cells"][7], "400"); // two halves for each of 200 boxes
    // Net: 100 × 1.43616 + 500 × 0.31616 + 400 × 0.42336 = 471.04 m². Charged: 100 × 1.496 + 500 × 0.325
    // + the net area of the row without a fit = 481.44 m².
    EXPECT_EQ(payload["totalPieces"], 1000);
    EXPECT_EQ(payload["totalArea"].dump(), "471.04");
    EXPECT_EQ(payload["totalChargedArea"].dump(), "481.44");

    const OrderSheet sheet = orderSheetFromPayload(payload);
    EXPECT_EQ(sheet.totalChargedArea, 481.44);
    EXPECT_EQ(orderTotalsText(sheet), "合计：1000 片\u3000总面积：471.04 ㎡\u3000计价面积：481.44 ㎡");
    EXPECT_EQ(orderSheetFromPayload(orderSheetJson(sheet)), sheet);
    EXPECT_NE(orderSheetPlainText(sheet).find("门幅×开数：2200mm×3开"), std::string::npos);

    // Plants think in millimetres: the width prints in mm whatever the sheet's unit (was 86.61inch).
    for (const LengthUnit unit : {LengthUnit::m, LengthUnit::inch}) {
        const Json other = buildOrderPreviewPayload({rows[0]}, unit, {}, "");
        EXPECT_EQ(other["rows"][0]["cells"][2], "2200mm×3开") << static_cast<int>(unit);
    }

    // No record with a fit: the sheet is as it always was.
    const Json plain = buildOrderPreviewPayload({rows[2]}, LengthUnit::cm, {}, "");
    EXPECT_EQ(plain["header"].get<std::vector<std::string>>(), orderSheetHeader());
    EXPECT_FALSE(plain.contains("totalChargedArea"));
}

// The sheet made from a combined plan: both rows on the plan's width with their own outs, marked 拼版,
// and the charged area is the plan's, the width over the longer lane, not the rows' own fits added up.
TEST(OrderSheetDeckle, CombinedPlanPutsBothRowsOnOneWidth)
{
    const DeckleSettings plant = defaultDeckleSettings();
    const RecordValues first = saved("60", "40", "30", "100", true, plant);  // 70.4 × 204 cm
    const RecordValues second = saved("30", "20", "10", "500", true, plant); // 30.4 × 104 cm
    const auto report = combineRecords({first, second}, plant, LengthUnit::cm);
    ASSERT_TRUE(report) << report.error();
    ASSERT_EQ(report->plan.deckleMm, 1700);
    const std::vector<RecordItem> rows = {RecordItem(first, LengthUnit::cm, true),
                                          RecordItem(second, LengthUnit::cm, true)};

    const Json payload = buildOrderPreviewPayload(rows, LengthUnit::cm, {}, "2026-12-15 09:00", report->plan);
    EXPECT_EQ(payload["rows"][0]["cells"][2], "1700mm×1开（拼版）");
    EXPECT_EQ(payload["rows"][1]["cells"][2], "1700mm×3开（拼版）");
    EXPECT_EQ(payload["totalChargedArea"].dump(), "346.8"); // 1.7 m × 204 m
    // The same rows without the plan keep their own widths and charges.
    const Json own = buildOrderPreviewPayload(rows, LengthUnit::cm, {}, "2026-12-15 09:00");
    EXPECT_EQ(own["rows"][0]["cells"][2], "2200mm×3开");
    EXPECT_EQ(own["totalChargedArea"].dump(), "312.1"); // 100 × 1.496 + 500 × 0.325
    EXPECT_EQ(payload["totalArea"], own["totalArea"]);

    // A plan is for two rows: with any other count the sheet ignores it.
    const Json single = buildOrderPreviewPayload({rows[0]}, LengthUnit::cm, {}, "", report->plan);
    EXPECT_EQ(single["rows"][0]["cells"][2], "2200mm×3开");
}

} // namespace
} // namespace welmora
