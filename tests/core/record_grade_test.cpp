#include "core/board/inline_grade.h"
#include "core/documents/csv_export.h"
#include "core/documents/order_sheet.h"
#include "core/documents/record_detail_table.h"
#include "core/records/record_grade.h"
#include "core/records/record_item.h"
#include "core/records/saved_record.h"
#include "core/units/decimal.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace welmora {
namespace {

// The 60 × 40 × 30 box of the board tab, one-piece blank 204 × 70.4 cm, 100 boxes.
CalcRequest boxRequest()
{
    CalcRequest r;
    r.length = "60";
    r.width = "40";
    r.height = "30";
    r.ear = "4";
    r.edge = "0.4";
    r.spare = "0";
    r.quantity = "100";
    r.unitPrice = "3.16";
    return r;
}

BoardGrade threeLayerC()
{
    auto grade = parseInlineGrade("170@5000/120C@3000/170@4000", FluteTable::defaults());
    EXPECT_TRUE(grade) << grade.error();
    grade.value().name = "K=A 三层C";
    return grade.value();
}

SavedRecordInputs inputsWithGrade()
{
    SavedRecordInputs inputs;
    inputs.request = boxRequest();
    inputs.material = "K=A 三层C";
    inputs.gradeQuote.grade = threeLayerC();
    // A measured board of ECT 5000 N/m and 4 mm, 10 kg boxes stacked 2.5 m for 45 days (K 1.65).
    inputs.gradeQuote.measuredEctNPerM = 5000;
    inputs.gradeQuote.measuredCaliperMm = 4;
    inputs.gradeQuote.stack = StackInputs{10, 2.5, 45, std::nullopt};
    return inputs;
}

std::string fixed(const Json& value, int decimals)
{
    return value.is_number() ? formatFixed(value.get<double>(), decimals) : value.dump();
}

TEST(RecordGrade, PayloadKeepsTheGradeWeightAndStrengthAfterTheOldMembers)
{
    const SavedRecordInputs inputs = inputsWithGrade();
    const CalcOutcome outcome = calculate(inputs.request);
    ASSERT_TRUE(outcome.accepted());
    ASSERT_EQ(formatFixed(outcome.metrics.expandSize, 1), "204.0");
    ASSERT_EQ(formatFixed(outcome.metrics.cutSize, 1), "70.4");

    const Json payload = savedRecordPayload(inputs, outcome);
    SavedRecordInputs plain = inputs;
    plain.gradeQuote = {};
    const Json old = savedRecordPayload(plain, outcome);
    // The members of a record without grade are unchanged and come first, in their order.
    std::vector<std::string> keys;
    for (const auto& [key, value] : payload.items())
        keys.push_back(key);
    std::vector<std::string> oldKeys;
    for (const auto& [key, value] : old.items())
        oldKeys.push_back(key);
    // Both end with the blanks per box and the unit typed in, the members added last.
    ASSERT_EQ(keys.size(), oldKeys.size() + 2);
    ASSERT_EQ(oldKeys[oldKeys.size() - 2], "blanksPerBox");
    ASSERT_EQ(oldKeys.back(), "unit");
    EXPECT_TRUE(std::equal(oldKeys.begin(), oldKeys.end() - 2, keys.begin()));
    EXPECT_EQ(keys[oldKeys.size() - 2], "grade");
    EXPECT_EQ(keys[oldKeys.size() - 1], "strength");
    EXPECT_EQ(keys.back(), "unit");
    EXPECT_FALSE(old.contains("grade"));
    EXPECT_FALSE(old.contains("strength"));

    const Json& grade = payload["grade"];
    EXPECT_EQ(grade["name"], "K=A 三层C");
    ASSERT_EQ(grade["layers"].size(), 3u);
    EXPECT_EQ(grade["layers"][1], (Json{{"paper", "120C@3000"},
                                        {"grammage", 120.0},
                                        {"pricePerTon", 3000.0},
                                        {"ringCrushN", nullptr},
                                        {"flute", "C"}}));
    EXPECT_EQ(grade["flutes"],
              (Json::array({{{"letter", "C"}, {"takeUpFactor", 1.45}, {"caliperMm", 3.8}}})));
    EXPECT_EQ(fixed(grade["boardGsm"], 1), "514.0");
    // M = 0.85 + 0.522 + 0.68 with the default C take-up of 1.45.
    EXPECT_EQ(fixed(grade["materialPerM2"], 4), "2.0520");
    EXPECT_EQ(fixed(grade["boardPricePerM2"], 4), "3.1569");
    EXPECT_EQ(fixed(grade["boxWeightKg"], 4), "0.7382");
    EXPECT_EQ(fixed(grade["orderWeightKg"], 2), "73.82");
    EXPECT_TRUE(grade["ect"].is_null()); // the papers have no ring crush

    const Json& strength = payload["strength"];
    EXPECT_EQ(fixed(strength["k"], 2), "1.65");
    EXPECT_EQ(strength["storageDays"], 45.0);
    EXPECT_EQ(strength["ectMeasured"], true);
    EXPECT_EQ(strength["caliperMeasured"], true);
    EXPECT_EQ(fixed(strength["bct"], 2), "2625.14");
    EXPECT_EQ(fixed(strength["requiredBct"], 1), "1185.8");
    EXPECT_EQ(fixed(strength["safetyFactor"], 2), "3.65");

    // What the record keeps reads back as what was computed.
    const GradeQuote computed = quoteGrade(inputs.gradeQuote, quotedBox(outcome));
    const GradeQuote read = gradeQuoteFromPayload(payload);
    EXPECT_EQ(read.grade, computed.grade);
    EXPECT_EQ(read.flutes, computed.flutes);
    ASSERT_TRUE(read.figures);
    EXPECT_EQ(read.figures->grammage, computed.figures->grammage);
    EXPECT_EQ(read.figures->boardPricePerM2, computed.figures->boardPricePerM2);
    EXPECT_EQ(read.boxWeightKg, computed.boxWeightKg);
    EXPECT_EQ(read.orderWeightKg, computed.orderWeightKg);
    EXPECT_EQ(read.bctN, computed.bctN);
    EXPECT_EQ(read.requiredN, computed.requiredN);
    EXPECT_EQ(read.safetyFactor, computed.safetyFactor);
    EXPECT_EQ(read.k, computed.k);
    EXPECT_EQ(read.stack, computed.stack);
    EXPECT_EQ(fixed(strength["loadN"], 2), "718.67");

    // Saved before the load was kept, the factor was BCT ÷ P: read back it is BCT ÷ (P ÷ K) again.
    const GradeQuote older = gradeQuoteFromPayload(
        Json::parse(R"({"strength":{"grossKg":10,"stackHeightM":2.5,"storageDays":45,"k":1.65,"bct":2625.14,)"
                    R"("requiredBct":1185.8,"safetyFactor":2.21}})"));
    ASSERT_TRUE(older.safetyFactor && older.loadN);
    EXPECT_EQ(formatFixed(*older.safetyFactor, 2), "3.65");
    EXPECT_EQ(formatFixed(*older.loadN, 2), "718.67");
}

TEST(RecordGrade, StrengthWithoutGradeAndGradeWithoutStack)
{
    const CalcOutcome outcome = calculate(boxRequest());
    SavedRecordInputs measuredOnly;
    measuredOnly.request = boxRequest();
    measuredOnly.gradeQuote.measuredEctNPerM = 5000;
    measuredOnly.gradeQuote.measuredCaliperMm = 4;
    const Json a = savedRecordPayload(measuredOnly, outcome);
    EXPECT_FALSE(a.contains("grade"));
    ASSERT_TRUE(a.contains("strength"));
    EXPECT_EQ(fixed(a["strength"]["bct"], 2), "2625.14");
    EXPECT_TRUE(a["strength"]["requiredBct"].is_null());
    EXPECT_TRUE(a["strength"]["safetyFactor"].is_null());

    SavedRecordInputs gradeOnly;
    gradeOnly.request = boxRequest();
    gradeOnly.gradeQuote.grade = threeLayerC();
    const Json b = savedRecordPayload(gradeOnly, outcome);
    EXPECT_TRUE(b.contains("grade"));
    EXPECT_FALSE(b.contains("strength"));
}

TEST(RecordGrade, OldAndDamagedPayloadsShowNoGrade)
{
    const char* payloads[] = {
        nullptr,
        "",
        "not json",
        "[1,2]",
        R"({"topTab":"纸板计算","material":"K=A"})",
        R"({"grade":"K=A","strength":7})",
        R"({"grade":{"name":"x","layers":"170/120C/170"}})",
    };
    for (const char* text : payloads) {
        SCOPED_TRACE(text ? text : "(none)");
        RecordValues record;
        record.material = "K=A";
        if (text)
            record.payloadJson = text;
        const GradeQuote quote = recordGradeQuote(record);
        EXPECT_FALSE(quote.hasGrade());
        EXPECT_FALSE(quote.hasStrength());
        EXPECT_TRUE(gradeDetailRows(quote).empty());
        EXPECT_EQ(orderMaterialText(record.material, quote), "K=A");
        for (const GradeCsvCell& cell : gradeCsvCells(quote))
            EXPECT_EQ(cell.text, "");
    }
    // Wrong types inside a kept grade count as missing, the rest still reads.
    RecordValues odd;
    odd.payloadJson =
        R"({"grade":{"name":"X","layers":[{"paper":"K250","grammage":"250"},{"paper":7,"grammage":120,"flute":"C"},
            {"paper":"K250","grammage":250}],"boardGsm":"514","boxWeightKg":1.5},"strength":{"bct":"9","k":2}})";
    const GradeQuote quote = recordGradeQuote(odd);
    ASSERT_TRUE(quote.grade);
    EXPECT_EQ(gradeLayersText(*quote.grade), "K250/(C)/K250");
    EXPECT_FALSE(quote.figures);
    EXPECT_EQ(quote.boxWeightKg, 1.5);
    EXPECT_FALSE(quote.bctN);
    EXPECT_EQ(quote.k, 2);
}

RecordValues savedRecord(const SavedRecordInputs& inputs)
{
    return buildSavedRecord(inputs, calculate(inputs.request), 1765711800000, 7);
}

TEST(RecordGrade, PreviewCsvAndOrderSheetShowTheGrade)
{
    SavedRecordInputs inputs = inputsWithGrade();
    inputs.gradeQuote.grade->layers[0].paper.name = "K250";
    inputs.gradeQuote.grade->layers[1].paper.name = "高强瓦楞120";
    inputs.gradeQuote.grade->layers[2].paper.name = "K250";
    const RecordValues record = savedRecord(inputs);

    const PreviewDetailTable table =
        buildRecordDetailTable(record, LengthUnit::cm, LocalDateTime{2025, 12, 14, 19, 30, 0});
    ASSERT_EQ(table.rows.size(), 8u + 5u);
    const std::vector<PreviewDetailRow> added(table.rows.begin() + 8, table.rows.end());
    const std::vector<PreviewDetailRow> expected = {
        {"纸板材质", "K=A 三层C", "材质构成", "K250/高强瓦楞120(C)/K250"},
        {"纸板克重", "514 g/㎡", "纸板价", "3.16 元/㎡"},
        {"单箱重量", "0.738 kg", "订单重量", "73.82 kg"},
        {"抗压强度", "2625 N", "堆码要求", "1186 N"},
        {"安全系数", "3.65", "K", "1.65"},
    };
    EXPECT_EQ(added, expected);

    // A record without grade keeps its eight rows.
    SavedRecordInputs plain = inputs;
    plain.gradeQuote = {};
    EXPECT_EQ(
        buildRecordDetailTable(savedRecord(plain), LengthUnit::cm, LocalDateTime{2025, 12, 14, 19, 30, 0})
            .rows.size(),
        8u);

    const std::string csv =
        recordsCsvText({RecordItem(record, LengthUnit::cm), RecordItem(savedRecord(plain), LengthUnit::cm)},
                       fixedUtcOffset(8 * 3600));
    const auto lines = [&] {
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t end; (end = csv.find('\n', start)) != std::string::npos; start = end + 1)
            out.push_back(csv.substr(start, end - start));
        out.push_back(csv.substr(start));
        return out;
    }();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "日期,客户,纸箱尺寸,材质,数量,纸板单价,纸箱单价,总价,纸板材质,材质构成,纸板克重(g/㎡),"
              "纸板价(元/"
              "㎡),单箱重量(kg),订单重量(kg),抗压强度BCT(N),堆码要求(N),安全系数,箱型,展开尺寸,面积,备注");
    EXPECT_EQ(
        lines[1],
        "2025-12-14 19:30,,60.0*40.0*30.0cm,K=A 三层C,100,3.160,,453.83,K=A 三层C,"
        "K250/高强瓦楞120(C)/K250,514.0,3.1569,0.7382,73.82,2625,1186,3.65,普通 连做,204.0*70.4cm,143.6160,");
    EXPECT_EQ(
        lines[2],
        "2025-12-14 19:30,,60.0*40.0*30.0cm,K=A 三层C,100,3.160,,453.83,,,,,,,,,,普通 连做,204.0*70.4cm,"
        "143.6160,");

    const struct
    {
        std::string material;
        std::string cell;
    } cases[] = {
        {"K=A 三层C", "K=A 三层C K250/高强瓦楞120(C)/K250"},
        {"", "K=A 三层C K250/高强瓦楞120(C)/K250"},
        {" 牛卡 ", "牛卡 K=A 三层C K250/高强瓦楞120(C)/K250"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.material);
        SavedRecordInputs typed = inputs;
        typed.material = c.material;
        EXPECT_EQ(orderRowCells(savedRecord(typed), LengthUnit::cm)[4], c.cell);
    }
    EXPECT_EQ(orderRowCells(savedRecord(plain), LengthUnit::cm)[4], "K=A 三层C");
}

// The spreadsheet's table is the CSV table: the same cells, number cells holding the numbers their texts
// show, the prices and the total with their units, and 数量, 总价 and 订单重量 summed.
TEST(RecordGrade, SpreadsheetTableIsTheCsvTable)
{
    SavedRecordInputs plain = inputsWithGrade();
    plain.gradeQuote = {};
    const std::vector<RecordItem> rows = {RecordItem(savedRecord(inputsWithGrade()), LengthUnit::cm),
                                          RecordItem(savedRecord(plain), LengthUnit::m)};
    const SpreadsheetTable sheet = recordsSpreadsheet(rows, fixedUtcOffset(8 * 3600));
    std::vector<std::vector<std::string>> csv;
    std::stringstream lines(recordsCsvText(rows, fixedUtcOffset(8 * 3600)));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string>& fields = csv.emplace_back();
        std::stringstream row(line + ",");
        for (std::string field; std::getline(row, field, ',');)
            fields.push_back(field);
    }
    ASSERT_EQ(csv.size(), 3u);
    ASSERT_EQ(csv[0].size(), 21u);

    std::vector<std::string> header = csv[0];
    header[5] = "纸板单价(元/㎡)";
    header[6] = "纸箱单价(元/㎡)";
    header[7] = "总价(元)";
    header[19] = "面积(㎡)";
    EXPECT_EQ(sheet.header, header);
    EXPECT_EQ(sheet.totalColumns, (std::vector<std::size_t>{4, 7, 13, 19}));
    const std::set<std::size_t> numberColumns = {4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 19};
    ASSERT_EQ(sheet.rows.size(), 2u);
    for (std::size_t r = 0; r < 2; ++r) {
        ASSERT_EQ(sheet.rows[r].size(), 21u);
        for (std::size_t c = 0; c < 21; ++c) {
            SCOPED_TRACE(std::to_string(r) + " " + header[c]);
            const SpreadsheetCell& cell = sheet.rows[r][c];
            const std::string& field = csv[r + 1][c];
            EXPECT_EQ(cell.text, field);
            if (numberColumns.count(c) && !field.empty())
                EXPECT_EQ(cell.number, parseDecimal(field));
            else
                EXPECT_EQ(cell.number, std::nullopt);
        }
    }
    EXPECT_EQ(sheet.rows[0][13].text, "73.82");
    EXPECT_EQ(sheet.rows[1][2].text, "0.600*0.400*0.300m");
    EXPECT_EQ(sheet.rows[1][18].text, "2.040*0.704m");
}

TEST(RecordGrade, SafetyLevelAgainstK)
{
    const struct
    {
        double safety;
        double k;
        SafetyLevel level;
    } cases[] = {
        {2.21, 1.65, SafetyLevel::sufficient},   {1.65, 1.65, SafetyLevel::sufficient},
        {1.64, 1.65, SafetyLevel::marginal},     {1.0, 1.65, SafetyLevel::marginal},
        {0.99, 1.65, SafetyLevel::insufficient},
    };
    for (const auto& c : cases)
        EXPECT_EQ(safetyLevel(c.safety, c.k), c.level) << c.safety;
}

} // namespace
} // namespace welmora
