// The batch quote: headers found by name, each row calculated by the calculation of `welmora calc` or
// given its message, defaults for missing cells, grades from a library, the saved records and the sheet.
#include "core/board/starter_grade_library.h"
#include "core/records/record_grade.h"
#include "core/sales/batch.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

BatchTable table(std::vector<std::string> header, std::vector<std::vector<std::string>> rows)
{
    return BatchTable{std::move(header), std::move(rows)};
}

BatchOptions withStarterLibrary()
{
    BatchOptions options;
    options.library = BatchGradeLibrary{starterGradeLibrary().grades, starterGradeLibrary().flutes};
    return options;
}

TEST(Batch, HeadersAreFoundByChineseOrEnglishNameInAnyOrderAndTheRestIsCarried)
{
    const BatchResult result = runBatch(table({" 备注", "HEIGHT", "宽 ", "Length", "客户", "", "Quantity"},
                                              {{"急单", "30", "40", "60", "甲公司", "x", "500"},
                                               {"", "", "", "", "", "", ""},
                                               {"b", "20", "30", "50"}}),
                                        {});
    ASSERT_FALSE(result.message);
    EXPECT_EQ(result.carriedHeader, (std::vector<std::string>{"备注", "第6列"}));
    // The blank row is skipped; the numbers are the spreadsheet's (header = row 1).
    ASSERT_EQ(result.rows.size(), 2u);
    const BatchRow& first = result.rows[0];
    EXPECT_EQ(first.row, 2u);
    EXPECT_EQ(first.customer, "甲公司");
    EXPECT_EQ(first.carried, (std::vector<std::string>{"急单", "x"}));
    ASSERT_TRUE(first.report);
    EXPECT_EQ(first.report->request.length, "60");
    EXPECT_EQ(first.report->request.height, "30");
    EXPECT_EQ(first.report->outcome.quantity, 500);
    EXPECT_TRUE(first.valid());
    // A short row reads its missing cells as blank: the quantity takes its default.
    EXPECT_EQ(result.rows[1].row, 4u);
    EXPECT_EQ(result.rows[1].carried, (std::vector<std::string>{"b", ""}));
    EXPECT_EQ(result.rows[1].report->outcome.quantity, 100);

    const struct
    {
        std::vector<std::string> header;
        std::string message;
    } faults[] = {
        {{"长", "宽"}, "缺少必需的列：高"},
        {{"客户", "备注"}, "缺少必需的列：长、宽、高"},
        {{"长", "宽", "高", "width"}, "列重复：宽"},
    };
    for (const auto& fault : faults) {
        const BatchResult refused = runBatch(table(fault.header, {{"1", "2", "3", "4"}}), {});
        EXPECT_EQ(refused.message, fault.message);
        EXPECT_TRUE(refused.rows.empty());
    }
}

TEST(Batch, ABadRowGetsItsMessageAndTheOthersTheirResults)
{
    const BatchResult result = runBatch(table({"长", "宽", "高", "单位", "箱型", "连做", "数量", "单价"},
                                              {
                                                  {"60", "40", "30"},
                                                  {"30", "40", "30"},
                                                  {"6O", "40", "30"},
                                                  {"60", "40", "30", "ft"},
                                                  {"60", "40", "30", "", "圆筒"},
                                                  {"60", "40", "30", "", "", "也许"},
                                                  {"60", "40", "30", "", "", "", "0"},
                                                  {"200", "150", "100"},
                                                  {"0.6", "0.4", "0.3", " M ", "全包", "否", "1,500", "2.5"},
                                              }),
                                        {});
    ASSERT_EQ(result.rows.size(), 9u);
    const std::optional<std::string> expected[] = {
        std::nullopt,
        "数据错误：长不能小于宽",
        "请输入数字：长",
        "单位只能是 cm、m、inch、mm：ft",
        "箱型只能是 普通、全包、半包、有地无盖、有盖无底、天地盖、其他：圆筒",
        "连做只能是 是 或 否：也许",
        result.rows[6].report ? result.rows[6].report->outcome.message : std::nullopt,
        result.rows[7].report ? result.rows[7].report->outcome.limitMessage : std::nullopt,
        std::nullopt,
    };
    for (std::size_t i = 0; i < result.rows.size(); ++i)
        EXPECT_EQ(result.rows[i].message(), expected[i]) << "row " << result.rows[i].row;
    // The quantity 0 and the blank beyond the machine limits have the calculation's own messages.
    EXPECT_TRUE(expected[6].has_value());
    EXPECT_TRUE(expected[7].has_value());
    EXPECT_EQ(result.validCount(), 2u);
    EXPECT_EQ(result.rows.back().report->outcome.quantity, 1500);
    EXPECT_EQ(unitName(result.rows.back().report->request.unit), "m");
    EXPECT_EQ(result.rows.back().report->request.style, typeFromBoxType("全包", false));
    // A row refused by the calculation still has its request; one refused before it has none.
    EXPECT_TRUE(result.rows[1].report);
    EXPECT_FALSE(result.rows[3].report);
}

TEST(Batch, RowsAreTheCalculationOfTheCalculatorWithItsDefaults)
{
    const BatchResult result = runBatch(table({"长", "宽", "高"}, {{"60", "40", "30"}}), {});
    CalcRequest request;
    request.length = "60";
    request.width = "40";
    request.height = "30";
    request.ear = "4";
    request.edge = "0.4";
    request.spare = "0";
    request.quantity = "100";
    request.unitPrice = "1";
    const CalcReport expected = runCalcReport(request, {}, defaultDeckleSettings());
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(calcReportJson(*result.rows[0].report), calcReportJson(expected));
    EXPECT_TRUE(result.rows[0].report->fit && result.rows[0].report->fit->best());
}

TEST(Batch, GradesComeFromTheLibraryWhenOneIsGiven)
{
    const BatchTable rows = table({"长", "宽", "高", "材质", "单价"}, {{"60", "40", "30", "K=A 三层C"},
                                                                       {"60", "40", "30", "K=A 三层C", "3"},
                                                                       {"60", "40", "30", "没有的材质"},
                                                                       {"60", "40", "30", ""}});
    const BatchResult graded = runBatch(rows, withStarterLibrary());
    ASSERT_EQ(graded.rows.size(), 4u);
    const CalcReport& picked = *graded.rows[0].report;
    ASSERT_TRUE(picked.grade.figures && picked.grade.figures->boardPricePerM2);
    // The grade's board price is the price of a row without one, as `welmora calc --grade` takes it.
    EXPECT_DOUBLE_EQ(picked.outcome.unitPrice, *picked.grade.figures->boardPricePerM2);
    EXPECT_TRUE(picked.grade.boxWeightKg.has_value());
    EXPECT_EQ(graded.rows[1].report->outcome.unitPrice, 3);
    EXPECT_EQ(graded.rows[2].message(), "材质库中没有名为 没有的材质 的材质");
    EXPECT_TRUE(graded.rows[3].valid());
    BatchOptions lenient = withStarterLibrary();
    lenient.unknownGradeIsMaterial = true;
    const BatchResult kept = runBatch(rows, lenient);
    EXPECT_TRUE(kept.rows[2].valid());
    EXPECT_EQ(kept.rows[2].material, "没有的材质");
    EXPECT_EQ(kept.rows[0].report->grade.grade->name, "K=A 三层C");
    EXPECT_FALSE(graded.rows[3].report->grade.grade);

    // Without a library the 材质 is only the record's material text.
    const BatchResult plain = runBatch(rows, {});
    EXPECT_EQ(plain.validCount(), 4u);
    EXPECT_EQ(plain.rows[2].material, "没有的材质");
    EXPECT_FALSE(plain.rows[0].report->grade.grade);
    EXPECT_EQ(plain.rows[0].report->outcome.unitPrice, 1);
}

TEST(Batch, ValidRowsBecomeRecordsWithDistinctIdsAndTheFileInTheNote)
{
    const BatchOptions options = withStarterLibrary();
    const BatchResult result =
        runBatch(table({"客户", "长", "宽", "高", "材质"}, {{"甲", "60", "40", "30", "K=A 三层C"},
                                                            {"乙", "30", "40", "30", ""},
                                                            {"丙", "50", "30", "20", ""}}),
                 options);
    // A random source that repeats itself still gives every record its own id.
    std::uint32_t next = 7;
    int calls = 0;
    const auto records = batchRecords(result, options, "清单.csv", 1700000000000, [&] {
        ++calls;
        return calls <= 2 ? next : ++next;
    });
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0].id, records[1].id);
    EXPECT_EQ(records[0].customer, "甲");
    EXPECT_EQ(records[1].customer, "丙");
    // Where a record came from is its payload's, not its note (a 备注 column would be the note).
    EXPECT_EQ(records[0].note.value_or(""), "");
    EXPECT_EQ(Json::parse(*records[0].payloadJson)["importedFrom"], "清单.csv");
    EXPECT_EQ(records[0].material, "K=A 三层C");
    EXPECT_EQ(records[0].createdAt, 1700000000000);
    EXPECT_EQ(recordGradeQuote(records[0]).grade->name, "K=A 三层C");
    EXPECT_FALSE(recordGradeQuote(records[1]).hasGrade());
    // The same record the calculator would store for these inputs.
    const RecordValues direct = buildSavedRecord(batchSavedRecordInputs(result.rows[0], options, "清单.csv"),
                                                 result.rows[0].report->outcome, 1700000000000, 7);
    EXPECT_EQ(records[0].payloadJson, direct.payloadJson);
    EXPECT_EQ(records[0].total, direct.total);
}

TEST(Batch, TheNoteColumnIsTheRecordsNote)
{
    const BatchResult result =
        runBatch(table({"长", "宽", "高", " Note "}, {{"60", "40", "30", " 急单 "}, {"50", "30", "20"}}), {});
    ASSERT_EQ(batchNoteColumn(result), 0u);
    const auto records = batchRecords(result, {}, "b.xlsx", 1, [n = 0U]() mutable { return ++n; });
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].note, "急单");
    EXPECT_EQ(records[1].note.value_or(""), "");
    EXPECT_EQ(batchNoteColumn(runBatch(table({"长", "宽", "高", "备 注"}, {{"60", "40", "30", "x"}}), {})),
              std::nullopt);

    // What the import wrote into the note before is no user's note; the user's own text stays.
    const struct
    {
        std::optional<std::string> note;
        const char* shown;
    } notes[] = {{"批量导入：清单.csv", ""},
                 {" 批量导入：batch20-utf8.csv ", ""},
                 {"批量导入：清单.csv\n加急", "批量导入：清单.csv\n加急"},
                 {"批量导入：", "批量导入："},
                 {" 急单 ", "急单"},
                 {std::nullopt, ""}};
    for (const auto& n : notes)
        EXPECT_EQ(recordUserNote(n.note), n.shown);
}

TEST(Batch, RowObjectsAndTheSheetKeepEveryColumn)
{
    const BatchResult result =
        runBatch(table({"长", "宽", "高", "area", "备注", "单位"},
                       {{"60", "40", "30", "a1", "=1+2"}, {"60", "40", "30", "", "", "ft"}}),
                 {});
    const Json ok = batchRowJson(result, result.rows[0]);
    EXPECT_EQ(ok["row"], 2);
    EXPECT_TRUE(ok["area"].is_number());
    EXPECT_EQ(ok["列:area"], "a1");
    EXPECT_EQ(ok["备注"], "=1+2");
    const Json refused = batchRowJson(result, result.rows[1]);
    EXPECT_EQ(refused["message"], "单位只能是 cm、m、inch、mm：ft");
    EXPECT_TRUE(refused["total"].is_null());
    EXPECT_TRUE(refused["deckleFit"].is_null());
    // Both objects have the same members in the same order.
    std::vector<std::string> okKeys, refusedKeys;
    for (const auto& item : ok.items())
        okKeys.push_back(item.key());
    for (const auto& item : refused.items())
        refusedKeys.push_back(item.key());
    EXPECT_EQ(okKeys, refusedKeys);

    const BatchSheet sheet = batchSheet(result);
    ASSERT_EQ(sheet.rows.size(), 2u);
    const auto column = [&](const std::string& name) {
        return static_cast<std::size_t>(std::find(sheet.header.begin(), sheet.header.end(), name) -
                                        sheet.header.begin());
    };
    const auto& cells = sheet.rows[0];
    EXPECT_EQ(cells[column("金额(元)")].number, result.rows[0].report->outcome.metrics.total);
    EXPECT_EQ(cells[column("门幅(mm)")].number, result.rows[0].report->fit->best()->deckleMm);
    EXPECT_EQ(cells[column("备注")].text, "=1+2");
    EXPECT_EQ(sheet.rows[1][column("提示")].text, "单位只能是 cm、m、inch、mm：ft");
    EXPECT_FALSE(sheet.rows[1][column("金额(元)")].number);
    EXPECT_EQ(sheet.header[sheet.totalColumns[1]], "金额(元)");
    // Text that a spreadsheet would evaluate stays text in the CSV file.
    EXPECT_NE(batchCsvContent(sheet).find(",'=1+2\r\n"), std::string::npos);
}

TEST(Batch, ProgressIsToldAndCanStopTheRun)
{
    std::vector<std::vector<std::string>> rows(1000, {"60", "40", "30"});
    std::size_t lastDone = 0;
    const BatchResult stopped =
        runBatch(table({"长", "宽", "高"}, rows), {}, [&](std::size_t done, std::size_t total) {
            EXPECT_EQ(total, 1000u);
            lastDone = done;
            return done < 400;
        });
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(lastDone, 400u);
    EXPECT_EQ(stopped.rows.size(), 400u);
    const BatchResult whole =
        runBatch(table({"长", "宽", "高"}, rows), {}, [&](std::size_t done, std::size_t) {
            lastDone = done;
            return true;
        });
    EXPECT_FALSE(whole.cancelled);
    EXPECT_EQ(lastDone, 1000u);
    EXPECT_EQ(whole.validCount(), 1000u);
}

// A semicolon file from a system where the comma is the decimal sign: the number columns' "1,5" is 1.5,
// "1,500" stays 1500, and the text columns keep their commas.
TEST(Batch, DecimalCommasOfASemicolonFileAreReadInTheNumberColumns)
{
    const struct
    {
        const char* in;
        const char* out;
    } cells[] = {
        {"60,5", "60.5"},   {" 12,75 ", "12.75"}, {"1,2345", "1.2345"}, {"1,500", "1,500"},
        {"1,5,0", "1,5,0"}, {",5", ",5"},         {"a,5", "a,5"},       {"60", "60"},
    };
    for (const auto& c : cells) {
        BatchTable t = table({"长", "备注"}, {{c.in, c.in}});
        const std::size_t changed = readDecimalCommas(t);
        EXPECT_EQ(t.rows[0][0], c.out) << c.in;
        EXPECT_EQ(t.rows[0][1], c.in) << c.in; // 备注 is carried as it is
        EXPECT_EQ(changed, std::string(c.in) == c.out ? 0u : 1u) << c.in;
    }
    BatchTable t =
        table({"长", "宽", "高", "数量", "单价", "客户"}, {{"60,5", "40,25", "30", "2,5", "3,75", "1,5"}});
    EXPECT_EQ(readDecimalCommas(t), 4u);
    EXPECT_EQ(t.rows[0], (std::vector<std::string>{"60.5", "40.25", "30", "2.5", "3.75", "1,5"}));
}

} // namespace
} // namespace welmora
