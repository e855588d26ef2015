// What "计算" stores and says: every column of the saved row and its payload, for calculations in each
// unit, on both tabs, with the save switch on and off; the message of a refused calculation. The stored
// rows below were read from the program as it stored them before the record was built in core; the
// workspace must store exactly what core's calculate() and buildSavedRecord() give for the same inputs.
#include "core/box/calculation.h"
#include "core/records/saved_record.h"
#include "core/units/decimal.h"
#include "formula_test_support.h"
#include "storage/calc_record_store.h"
#include "storage/draft_record_store.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace welmora::test {
namespace {

using Input = FormulaInput;

struct SaveCase
{
    const char* name;
    int tab;
    LengthUnit unit;
    const char* boxType;
    bool crease;
    bool saveToRecord;
    const char* customer;
    const char* lengthLimit;
    const char* widthLimit;
    const char* spare;
    const char* ear;   // "" keeps the tab's own
    const char* waste; // "" keeps the tab's own
    const char* length;
    const char* width;
    const char* height;
    const char* quantity;
    const char* unitPrice;
    const char* material;
    const char* note;
    std::vector<UploadedFile> files;
};

// clang-format off
const SaveCase kSaveCases[] = {
    {"cm board, customer and attachments", 0, LengthUnit::cm, "普通", true, true, " 张三 ", "250", "250", "0", "", "",
     "60", "40", "30", "100", "1", " K=K ", "  ",
     {{"/tmp/a.png", "a.png", "image"}, {" ", "blank", "image"}, {"/tmp/b.pdf", "b.pdf", "file"}}},
    {"inch carton in halves, grouped quantity, no width limit", 1, LengthUnit::inch, "半包", false, true, "", "98.43", "",
     "0", "3.15", "1.57", "23.62", "15.75", "11.81", "1,500", "２.5", "", " 加急 ",
     {{"/tmp/c.pdf", "c.pdf", "file"}, {"/tmp/d.jpg", "d.jpg", "image"}}},
    {"metre board as a draft with spare and own allowances", 0, LengthUnit::m, "全包", true, false, "李四", "3", "2.2",
     "0.05", "0.035", "0.006", "0.452", "0.31", "0.205", "12", "3.75", "五层 BC", "", {}},
    {"cm carton lid and base", 1, LengthUnit::cm, "天地盖", true, true, "", "250", "250", "-1.5", "", "", "50.5", "30.25",
     "12", "7", "0", "单瓦", "底盖分开", {}},
    {"cm board without bottom, other spare", 0, LengthUnit::cm, "有底无盖", false, false, "王记", "", "0", "2", "5", "1",
     "33", "22", "11", "1", "8.8", "", "", {{"/tmp/e.png", "e.png", "image"}}},
};
// clang-format on

// What each case stored, as SQLite's quote() writes every column: the table, then the 26 columns.
const struct
{
    const char* table;
    const char* row;
} kStored[] = {
    {"calc_records",
     R"('1700000000000-4294967295'|1700000000000|'纸板公式'|'普通/平包箱型2'|60.0|40.0|30.0|100.0|1.0|'K=K'|4.)"
     R"(0|0.4|1.0|250.0|1|204.0|70.4|143.616|143.616|7.19999999999999928945e+00|'(( 0 + 长 + 宽 )*2+4))"
     R"( × (宽 + 高 + 0.4) / 10000 × 数量'|'204*70.4'|'张三'|NULL|'{"topTab":"纸板公式","boxType":"普通/平包箱型2",")"
     R"(length":"60","width":"40","height":"30","quantity":"100","unitPrice":"1","material":"K=K","c)"
     R"(ustomer":"张三","note":"","ear":4.0,"edge":0.4,"totalLengthLimit":"250","totalWidthLimit":"250)"
     R"(","continuousCrease":true,"saveToRecord":true,"orderSizeText":"204*70.4","uploadedFiles":[{")"
     R"(path":"/tmp/a.png","name":"a.png","type":"image"},{"path":"/tmp/b.pdf","name":"b.pdf","type")"
     R"(:"file"}])"
     R"(,"deckleFit":{"deckleMm":2200,"outs":3,"trimCm":8.8,"trimPercent":4.0,"chargedAreaM2":1.496)"
     R"(,"netAreaM2":1.43616,"runLengthM":69.36,"priceMode":"按净面积","quotedArea":143.616)"
     R"(,"quotedTotal":143.616})"
     R"(,"blanksPerBox":1,"unit":"cm"}'|'/tmp/a.png')"},
    {"calc_records",
     R"('1700000000000-4294967295'|1700000000000|'纸箱公式'|'半包箱型'|60.0|40.0|30.0|1500.0|2.5|''|8.0|4.0|)"
     R"(0.0|0.0|0|108.0|94.0|3.04560000000000036376e+03|7.61400000000000090963e+03|1.079999999999999)"
     R"(8579e+02|'[8 + 长 + 宽 + 0] × [4 + 宽 + 高 + 宽/2] ÷ 10000 × 数量 × 2'|'42.52*37.01'|NULL|'加急'|'{"topTa)"
     R"(b":"纸箱公式","boxType":"半包箱型","length":"23.62","width":"15.75","height":"11.81","quantity":"1,5)"
     R"(00","unitPrice":"２.5","material":"","customer":"","note":"加急","ear":3.15,"edge":1.57,"totalL)"
     R"(engthLimit":"98.43","totalWidthLimit":"","continuousCrease":false,"saveToRecord":true,"order)"
     R"(SizeText":"42.52*37.01","uploadedFiles":[{"path":"/tmp/c.pdf","name":"c.pdf","type":"file"},)"
     R"({"path":"/tmp/d.jpg","name":"d.jpg","type":"image"}])"
     R"(,"deckleFit":{"deckleMm":1900,"outs":2,"trimCm":2.0,"trimPercent":1.0526315789473684)"
     R"(,"chargedAreaM2":1.026,"netAreaM2":1.0152,"runLengthM":1620.0,"priceMode":"按净面积")"
     R"(,"quotedArea":3045.6000000000004,"quotedTotal":7614.000000000001})"
     R"(,"blanksPerBox":2,"unit":"inch"}'|'/tmp/d.jpg')"},
    {"draft_records",
     R"('1700000000000-4294967295'|1700000000000|'纸板公式'|'全包箱型'|45.2|31.0|20.5|12.0|3.75|'五层 BC'|3.5|)"
     R"(0.6|1.0|220.0|1|165.9|83.1|1.65435479999999976996e+01|6.203830499999999)"
     R"(40365e+01|3.44695200000000034901e-01|'[3.5 + (长 + 宽 + 5) × 2] × [0.6 + 宽 + 高 + 宽] ÷ 10000 × )"
     R"(数量'|'1.659*0.831'|'李四'|NULL|'{"topTab":"纸板公式","boxType":"全包箱型","length":"0.452","width":"0.3)"
     R"(1","height":"0.205","quantity":"12","unitPrice":"3.75","material":"五层 BC","customer":"李四","n)"
     R"(ote":"","ear":0.035,"edge":0.006,"totalLengthLimit":"3","totalWidthLimit":"2.2","continuousC)"
     R"(rease":true,"saveToRecord":false,"orderSizeText":"1.659*0.831","uploadedFiles":[])"
     R"(,"deckleFit":{"deckleMm":1700,"outs":2,"trimCm":3.8,"trimPercent":2.235294117647059)"
     R"(,"chargedAreaM2":1.41015,"netAreaM2":1.3786289999999999,"runLengthM":9.954,"priceMode":"按净面积")"
     R"(,"quotedArea":16.543547999999998,"quotedTotal":62.038304999999994})"
     R"(,"blanksPerBox":1,"unit":"m"}'|'')"},
    {"calc_records",
     R"('1700000000000-4294967295'|1700000000000|'纸箱公式'|'天地盖'|50.5|30.25|12.0|7.0|0.0|'单瓦'|8.0|4.0|1)"
     R"(.0|250.0|1|82.5|58.25|3.3639375|0.0|0.1283205|'[8 + 长 + (高 × 2)] × [4 + 宽 + (高 × 2)] ÷ 10000)"
     R"( × 数量'|'82.5*58.3'|NULL|'底盖分开'|'{"topTab":"纸箱公式","boxType":"天地盖","length":"50.5","width":"30)"
     R"(.25","height":"12","quantity":"7","unitPrice":"0","material":"单瓦","customer":"","note":"底盖分开)"
     R"(","ear":8.0,"edge":4.0,"totalLengthLimit":"250","totalWidthLimit":"250","continuousCrease":t)"
     R"(rue,"saveToRecord":true,"orderSizeText":"82.5*58.3","uploadedFiles":[])"
     R"(,"deckleFit":{"deckleMm":2400,"outs":4,"trimCm":7.0,"trimPercent":2.9166666666666665)"
     R"(,"chargedAreaM2":0.495,"netAreaM2":0.4805625,"runLengthM":1.65,"priceMode":"按净面积")"
     R"(,"quotedArea":3.3639375,"quotedTotal":0.0})"
     R"(,"blanksPerBox":1,"unit":"cm"}'|'')"},
    {"draft_records",
     R"('1700000000000-4294967295'|1700000000000|'纸板公式'|'有底无盖'|33.0|22.0|11.0|1.0|8.8|''|5.0|1.0|0.0)"
     R"(|0.0|0|62.0|23.0|0.2852|2.50976000000000043499e+00|0.007986|'[5 + 长 + 宽 + 2] × [1 + 高 + 宽/2])"
     R"( ÷ 10000 × 数量 × 2'|'62*23'|'王记'|NULL|'{"topTab":"纸板公式","boxType":"有底无盖","length":"33","width":"2)"
     R"(2","height":"11","quantity":"1","unitPrice":"8.8","material":"","customer":"王记","note":"","e)"
     R"(ar":5.0,"edge":1.0,"totalLengthLimit":"","totalWidthLimit":"0","continuousCrease":false,"sav)"
     R"(eToRecord":false,"orderSizeText":"62*23","uploadedFiles":[{"path":"/tmp/e.png","name":"e.png)"
     R"(","type":"image"}])"
     R"(,"deckleFit":{"deckleMm":1400,"outs":6,"trimCm":2.0,"trimPercent":1.4285714285714286)"
     R"(,"chargedAreaM2":0.14466666666666667,"netAreaM2":0.1426,"runLengthM":0.62,"priceMode":"按净面积")"
     R"(,"quotedArea":0.2852,"quotedTotal":2.5097600000000004})"
     R"(,"blanksPerBox":2,"unit":"cm"}'|'/tmp/e.png')"},
};

// Every column of every row of `table` as SQLite's quote() writes it.
std::vector<std::string> quotedRows(AppDatabase& database, const char* table)
{
    static const char* const kColumns[] = {"id",
                                           "created_at",
                                           "top_tab",
                                           "box_type",
                                           "length",
                                           "width",
                                           "height",
                                           "quantity",
                                           "unit_price",
                                           "material",
                                           "ear",
                                           "edge",
                                           "connection",
                                           "total_width_limit",
                                           "continuous_crease",
                                           "expand_size",
                                           "cut_size",
                                           "area",
                                           "total",
                                           "volume",
                                           "formula_text",
                                           "order_size_text",
                                           "customer",
                                           "note",
                                           "payload_json",
                                           "uploaded_image_path"};
    std::string columns;
    for (const char* c : kColumns)
        columns += (columns.empty() ? "quote(" : " || '|' || quote(") + std::string(c) + ")";
    SQLite::Statement query(database.db(), "SELECT " + columns + " FROM " + table + " ORDER BY id");
    std::vector<std::string> rows;
    while (query.executeStep())
        rows.push_back(query.getColumn(0).getString());
    return rows;
}

// The case as core reads it, built from the table alone: the allowances a case leaves empty are the
// tab's defaults in cm.
SavedRecordInputs coreInputs(const SaveCase& c)
{
    SavedRecordInputs inputs;
    inputs.tab = c.tab;
    CalcRequest& r = inputs.request;
    r.unit = c.unit;
    r.length = c.length;
    r.width = c.width;
    r.height = c.height;
    inputs.ear = *c.ear ? *parseDecimal(c.ear) : defaultEarCm(c.tab);
    inputs.edge = *c.waste ? *parseDecimal(c.waste) : defaultEdgeCm(c.tab);
    r.ear = formatShortest(inputs.ear);
    r.edge = formatShortest(inputs.edge);
    r.spare = c.spare;
    r.quantity = c.quantity;
    r.unitPrice = c.unitPrice;
    r.continuousCrease = c.crease;
    r.style = typeFromBoxType(c.boxType, c.crease);
    r.lengthLimit = c.lengthLimit;
    r.widthLimit = c.widthLimit;
    inputs.material = c.material;
    inputs.note = c.note;
    inputs.customer = c.customer;
    inputs.saveToRecord = c.saveToRecord;
    inputs.uploadedFiles = c.files;
    inputs.deckle = defaultDeckleSettings(); // the calculator's own, as nothing set them
    return inputs;
}

class SavedRecordTest : public WorkspaceFixture
{
protected:
    // The user's way: the parameter window confirmed with the case's settings, then the page's fields.
    void calculate(const SaveCase& c)
    {
        database.db().exec("DELETE FROM calc_records; DELETE FROM draft_records");
        preferences.clear();
        FormulaWorkspace& ws = loaded();
        ws.onTopTabChanged(c.tab);
        ParameterFormValue value = ws.parameterDialogValue();
        value.displayUnit = c.unit;
        value.boxType = c.boxType;
        value.continuousCrease = c.crease;
        value.saveToRecord = c.saveToRecord;
        value.userName = c.customer;
        value.totalLengthLimit = c.lengthLimit;
        value.totalWidthLimit = c.widthLimit;
        value.spareParam = c.spare;
        if (*c.ear)
            value.ear = c.ear;
        if (*c.waste)
            value.waste = c.waste;
        value.length = c.length;
        value.width = c.width;
        value.height = c.height;
        ws.applyParameterValue(value);
        ws.setInput(Input::quantity, c.quantity);
        ws.setInput(Input::unitPrice, c.unitPrice);
        ws.setInput(Input::material, c.material);
        ws.setInput(Input::note, c.note);
        ws.setUploadedFiles(c.files);
        toasts.clear();
        ws.onCalculatePressed();
    }

    std::vector<RecordValues> storedRecords()
    {
        std::vector<RecordValues> records;
        for (const CalcRecord& r : CalcRecordStore(database).list(10))
            records.push_back(r);
        for (const DraftRecord& r : DraftRecordStore(database).list())
            records.push_back(r);
        return records;
    }
};

TEST_F(SavedRecordTest, TheStoredRowIsTheRecordCoreBuildsForTheSameInputs)
{
    static_assert(std::size(kSaveCases) == std::size(kStored));
    for (std::size_t i = 0; i < std::size(kSaveCases); ++i) {
        const SaveCase& c = kSaveCases[i];
        SCOPED_TRACE(c.name);
        calculate(c);
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0].text,
                  c.saveToRecord ? QStringLiteral("已保存到记录") : QStringLiteral("已保存到草稿箱"));
        const char* table = c.saveToRecord ? "calc_records" : "draft_records";
        EXPECT_EQ(table, std::string(kStored[i].table));
        EXPECT_EQ(quotedRows(database, table), std::vector<std::string>{kStored[i].row});
        EXPECT_TRUE(quotedRows(database, c.saveToRecord ? "draft_records" : "calc_records").empty());

        const SavedRecordInputs inputs = coreInputs(c);
        const CalcOutcome outcome = welmora::calculate(inputs.request);
        ASSERT_TRUE(outcome.accepted());
        const RecordValues built = buildSavedRecord(inputs, outcome, kFixedNow, kFixedRandom);
        EXPECT_EQ(storedRecords(), std::vector<RecordValues>{built});
        EXPECT_EQ(Json::parse(*built.payloadJson), savedRecordPayload(inputs, outcome));
    }
}

// clang-format off
const SaveCase kRejectedCases[] = {
    {"length below width", 0, LengthUnit::cm, "普通", true, true, "", "250", "250", "0", "", "", "40", "60", "30", "100",
     "1", "", "", {}},
    {"zero height", 1, LengthUnit::cm, "全包", true, true, "", "250", "250", "0", "", "", "40", "30", "0", "100", "1", "",
     "", {}},
    {"height not a number", 0, LengthUnit::m, "普通", true, true, "", "2.5", "2.5", "0", "0.04", "0.004", "0.6", "0.4", "三十",
     "100", "1", "", "", {}},
    {"quantity zero", 0, LengthUnit::inch, "普通", true, true, "", "98.43", "98.43", "0", "1.57", "0.16", "23.62", "15.75", "11.81",
     "0", "1", "", "", {}},
    {"spare beyond its range", 1, LengthUnit::cm, "半包", true, true, "", "250", "250", "-61", "", "", "60", "40", "30",
     "100", "1", "", "", {}},
    {"length limit in metres", 0, LengthUnit::m, "普通", true, false, "", "2", "2.5", "0", "0.04", "0.004", "0.6", "0.4", "0.3",
     "100", "1", "", "", {}},
    {"both limits in inch", 1, LengthUnit::inch, "全包", true, true, "", "50", "20", "0", "3.15", "1.57", "23.62", "15.75",
     "11.81", "100", "1", "", "", {}},
    {"width limit in halves", 0, LengthUnit::cm, "普通", false, true, "", "100", "60", "0", "", "", "100", "80", "30",
     "100", "1", "", "", {}},
};
// clang-format on

// The message each case shows: its text, seconds and colour, as the page showed them before the
// severity came from core.
const char* const kRejectedToasts[] = {
    "数据错误：长不能小于宽|3|#b54646",
    "长、宽、高必须为正数|2|none",
    "请输入数字：高|2|none",
    "数量必须大于 0|2|none",
    "备用参数超出常规范围|2|none",
    "长度超限：当前展开长度 2.040 m，限制 2.000 m，请查看纸箱尺寸。|3|#b54646",
    "尺寸超限：当前 81.89 × 44.88 inch，限制 50.00 × 20.00 inch，请查看纸箱尺寸。|3|#b54646",
    "宽度超限：当前裁切宽度 110.4 cm，限制 60.0 cm，请查看纸箱尺寸。|3|#b54646",
};

TEST_F(SavedRecordTest, ARefusedCalculationSavesNothingAndShowsCoresMessage)
{
    static_assert(std::size(kRejectedCases) == std::size(kRejectedToasts));
    for (std::size_t i = 0; i < std::size(kRejectedCases); ++i) {
        const SaveCase& c = kRejectedCases[i];
        SCOPED_TRACE(c.name);
        calculate(c);
        ASSERT_EQ(toasts.size(), 1u);
        const ToastSeen& t = toasts[0];
        const std::string seen =
            t.text.toStdString() + "|" + std::to_string(t.seconds) + "|" +
            (t.background == kToastDark ? std::string("none") : t.background.name().toStdString());
        EXPECT_EQ(seen, kRejectedToasts[i]);
        EXPECT_TRUE(storedRecords().empty());

        const CalcOutcome outcome = welmora::calculate(coreInputs(c).request);
        const std::optional<UserMessage> notice = outcome.notice();
        ASSERT_TRUE(notice.has_value());
        EXPECT_EQ(notice->text, t.text.toStdString());
        EXPECT_EQ(notice->severity, t.background == kToastAlertRed ? Severity::Error : Severity::Info);
    }
}

} // namespace
} // namespace welmora::test
