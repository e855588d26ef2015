#include "formula_test_support.h"
#include "storage/calc_record_store.h"
#include "storage/draft_record_store.h"
#include "storage/settings_keys.h"

#include <QTest>
#include <SQLiteCpp/Database.h>
#include <fstream>
#include <map>

namespace welmora::test {
namespace {

namespace keys = settings_keys;
using Input = FormulaInput;

class WorkspaceTest : public WorkspaceFixture
{
};

// ---- Restoring at start -------------------------------------------------------------------------

struct RestoreCase
{
    const char* name;
    const char* global;      // "settings.global", or nullptr
    const char* paperDraft;  // "draft.paper", or nullptr
    const char* cartonDraft; // "draft.carton", or nullptr
    const char* unit;        // expected display unit
    const char* length;      // expected length input (tab 0)
    double ear, edge;        // expected allowances of tab 0
    bool crease;             // expected crease of tab 0
    PaperBoxType paperStyle; // expected stylesByTab[0]
};

TEST_F(WorkspaceTest, RestoresDraftsWithUnitsAndLegacyDefaults)
{
    const RestoreCase cases[] = {
        {"nothing stored", nullptr, nullptr, nullptr, "cm", "60", 4.0, 0.4, true, PaperBoxType::type2},
        {"global m converts a cm draft", R"({"displayUnit":"m"})", R"({"displayUnit":"cm","length":"60"})",
         nullptr, "m", "0.600", 0.04, 0.004, true, PaperBoxType::type1},
        {"legacy 8/4 board allowances", nullptr,
         R"({"ear":8,"edge":4,"isContinuousCrease":false,"typeIndex":3})", nullptr, "cm", "60", 4.0, 0.4,
         true, PaperBoxType::type4},
        {"text FALSE", nullptr, R"({"isContinuousCrease":"FALSE","ear":"5"})", nullptr, "cm", "60", 5.0, 0.4,
         false, PaperBoxType::type1},
        {"maybe with legacy connection 1", nullptr, R"({"isContinuousCrease":"maybe","connection":1})",
         nullptr, "cm", "60", 4.0, 0.4, true, PaperBoxType::type1},
        {"legacy connection 0, no crease key", nullptr, R"({"connection":"0"})", nullptr, "cm", "60", 4.0,
         0.4, false, PaperBoxType::type1},
        {"typeIndex 9", nullptr, R"({"typeIndex":9,"length":null})", nullptr, "cm", "60", 4.0, 0.4, true,
         PaperBoxType::type1},
        {"inch global, inch draft", R"({"displayUnit":"英寸"})", R"({"displayUnit":"inch","length":"23.62"})",
         nullptr, "inch", "23.62", 4.0, 0.4, true, PaperBoxType::type1},
    };
    for (const RestoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        workspace.reset();
        preferences.clear();
        if (c.global)
            settings.setJson(keys::kGlobal, Json::parse(c.global));
        if (c.paperDraft)
            settings.setJson(keys::kDraftPaper, Json::parse(c.paperDraft));
        if (c.cartonDraft)
            settings.setJson(keys::kDraftCarton, Json::parse(c.cartonDraft));
        FormulaWorkspace& ws = loaded();
        EXPECT_EQ(unitName(ws.displayUnit()), c.unit);
        EXPECT_EQ(ws.input(Input::length), c.length);
        EXPECT_NEAR(ws.ear(), c.ear, 1e-12);
        EXPECT_NEAR(ws.edge(), c.edge, 1e-12);
        EXPECT_EQ(ws.continuousCrease(), c.crease);
        EXPECT_EQ(ws.stylesByTab().at(0), c.paperStyle);
        EXPECT_TRUE(toasts.empty());
    }
}

TEST_F(WorkspaceTest, LegacyAllowancesAreUpgradedOnTheBoardTabOnly)
{
    const Json legacy = Json::parse(R"({"ear":8,"edge":4,"isContinuousCrease":false,"totalLengthLimit":"150",
                                        "totalWidthLimit":"150","note":"留"})");
    settings.setJson(keys::kDraftPaper, legacy);
    settings.setJson(keys::kDraftCarton, legacy);
    FormulaWorkspace& ws = loaded();
    const FormulaDraft& carton = ws.drafts().at(1);
    EXPECT_EQ(carton.ear, 8.0);
    EXPECT_EQ(carton.edge, 4.0);
    EXPECT_FALSE(carton.isContinuousCrease);
    EXPECT_EQ(carton.totalLengthLimit, "250"); // the 150 × 150 limits are upgraded on both tabs
    EXPECT_EQ(carton.note, "留");
    EXPECT_EQ(ws.totalLengthLimit(), "250");
    EXPECT_TRUE(ws.continuousCrease());
}

TEST_F(WorkspaceTest, RememberedParametersWithoutDraftSetTheTab)
{
    settings.setBool(keys::kSaveToRecord, false);
    settings.setJson(keys::kPaperLast, Json::parse(R"({"displayUnit":"m","boxType":"全包","userName":"王",
        "ear":"0.05","waste":"0.01","length":"0.5","width":"0.4","height":"0.3","continuousCrease":true})"));
    FormulaWorkspace& ws = loaded();
    EXPECT_EQ(unitName(ws.displayUnit()), "m");
    EXPECT_EQ(ws.styleWord(), "全包");
    EXPECT_EQ(ws.style(), PaperBoxType::type3);
    EXPECT_EQ(ws.userName(), "王");
    EXPECT_EQ(ws.input(Input::length), "0.5");
    EXPECT_DOUBLE_EQ(ws.ear(), 0.05);
    EXPECT_FALSE(ws.saveToRecord()); // the stored switch is the default of values without their own
}

TEST_F(WorkspaceTest, DamagedSettingsEntryCountsAsAbsent)
{
    preferences.setText(keys::kDraftPaper, "{not json");
    FormulaWorkspace& ws = loaded();
    EXPECT_EQ(ws.input(Input::length), "60");
}

// ---- Draft persistence and tabs ----------------------------------------------------------------

TEST_F(WorkspaceTest, KeystrokesSaveOnceAfterTheDebounce)
{
    FormulaWorkspace& ws = loaded();
    const int readsBefore = clockReads;
    ws.setInput(Input::length, "5");
    ws.setInput(Input::length, "55");
    ws.setInput(Input::note, " 急 ");
    EXPECT_TRUE(ws.persistPending());
    EXPECT_FALSE(settings.getJson(keys::kDraftPaper).has_value());
    QTest::qWait(kDraftPersistDelayMs + 120);
    EXPECT_FALSE(ws.persistPending());
    EXPECT_EQ(clockReads - readsBefore, 1); // one save for three keystrokes
    const Json draft = stored(keys::kDraftPaper);
    EXPECT_EQ(draft.dump(),
              R"({"typeIndex":1,"displayUnit":"cm","length":"55","width":"40","height":"30",)"
              R"("quantity":"100","unitPrice":"1","material":"1","note":" 急 ","ear":4.0,)"
              R"("edge":0.4,"isContinuousCrease":true,"totalLengthLimit":"250",)"
              R"("totalWidthLimit":"250","doubleOneMainOneSideArea":"2","updatedAt":1700000000000})");
}

TEST_F(WorkspaceTest, SwitchingTabWithinTheDebounceSavesTheTabBeingLeft)
{
    FormulaWorkspace& ws = loaded();
    ws.setInput(Input::length, "77");
    ws.onTopTabChanged(1);
    EXPECT_EQ(stored(keys::kDraftPaper).value("length", ""), "77");
    EXPECT_EQ(ws.currentTab(), 1);
    EXPECT_EQ(ws.input(Input::length), "60");
    EXPECT_EQ(ws.ear(), 8.0); // the carton tab's own allowances
    EXPECT_EQ(ws.edge(), 4.0);
    ws.setInput(Input::width, "33");
    ws.onTopTabChanged(0);
    EXPECT_EQ(ws.input(Input::length), "77");
    EXPECT_EQ(ws.ear(), 4.0);
    EXPECT_EQ(stored(keys::kDraftCarton).value("width", ""), "33");
}

TEST_F(WorkspaceTest, MoreToolsTabKeepsDraftsAndRestoresOnReturn)
{
    FormulaWorkspace& ws = loaded();
    ws.setInput(Input::height, "25");
    ws.chooseMoreTool("尺寸换算");
    EXPECT_EQ(ws.currentTab(), kMoreTab);
    EXPECT_EQ(ws.moreTool(), "尺寸换算");
    EXPECT_EQ(stored(keys::kDraftPaper).value("height", ""), "25");
    ws.persistCurrentDraft(); // nothing while on the tools tab
    ws.onCalculatePressed();  // nothing either
    EXPECT_TRUE(toasts.empty());
    ws.onTopTabChanged(0);
    EXPECT_EQ(ws.input(Input::height), "25");
}

TEST_F(WorkspaceTest, SettingsWriteFailureEndsInAToast)
{
    FormulaWorkspace& ws = loaded();
    preferences.failWrites = true;
    ws.setInput(Input::length, "70");
    ws.onTopTabChanged(1);
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.front().text, QStringLiteral("保存失败：设置无法写入"));
    EXPECT_EQ(ws.currentTab(), 1);
}

TEST_F(WorkspaceTest, DisposingTheWorkspaceSavesAtOnce)
{
    FormulaWorkspace& ws = loaded();
    ws.setInput(Input::quantity, "12");
    workspace.reset();
    EXPECT_EQ(stored(keys::kDraftPaper).value("quantity", ""), "12");
}

// ---- Parameters and units -----------------------------------------------------------------------

TEST_F(WorkspaceTest, UnitChangeConvertsBothTabsAndBothParameterSets)
{
    settings.setJson(keys::kPaperLast, defaultParameterValue(0).valueToJson(1));
    settings.setJson(keys::kCartonLast, defaultParameterValue(1).valueToJson(1));
    settings.setJson(
        keys::kDraftCarton,
        Json::parse(R"({"length":"100","width":"80","height":"50","note":"箱","quantity":"7"})"));
    FormulaWorkspace& ws = loaded();
    ParameterFormValue value = ws.parameterDialogValue();
    value.displayUnit = LengthUnit::inch;
    value.length = "23.62";
    ws.applyParameterValue(value);

    EXPECT_EQ(unitName(ws.displayUnit()), "inch");
    EXPECT_EQ(stored(keys::kGlobal).value("displayUnit", ""), "inch");
    const FormulaDraft& carton = ws.drafts().at(1);
    EXPECT_EQ(carton.length, "39.37");
    EXPECT_EQ(carton.width, "31.50");
    EXPECT_EQ(carton.totalLengthLimit, "98.43");
    EXPECT_EQ(carton.note, "箱");
    EXPECT_EQ(carton.quantity, "7");
    EXPECT_DOUBLE_EQ(carton.ear, 3.15); // as the window shows it, and 8 cm again when switched back
    EXPECT_EQ(ws.drafts().at(0).length, "23.62");
    ASSERT_TRUE(ws.cartonParameters());
    EXPECT_EQ(ws.cartonParameters()->displayUnit, LengthUnit::inch);
    EXPECT_EQ(ws.cartonParameters()->totalWidthLimit, "98.43");
    EXPECT_EQ(stored(keys::kCartonLast).value("displayUnit", ""), "inch");
    EXPECT_EQ(stored(keys::kPaperLast).value("displayUnit", ""), "inch");
    EXPECT_EQ(stored(keys::kDraftPaper).value("displayUnit", ""), "inch");
}

TEST_F(WorkspaceTest, ParameterAnswersOfTheWrongShapeChangeNothing)
{
    FormulaWorkspace& ws = loaded();
    const FormulaDraft before = ws.readCurrentDraft();
    const Json answers[] = {Json(),
                            Json("text"),
                            Json::array({1, 2}),
                            Json::parse(R"({"userName":5})"),
                            Json::parse(R"({"continuousCrease":"yes"})"),
                            Json::parse(R"({"saveToRecord":1})")};
    for (const Json& answer : answers) {
        SCOPED_TRACE(answer.dump());
        ws.applyParameterAnswer(answer);
        EXPECT_EQ(ws.readCurrentDraft(), before);
        EXPECT_EQ(ws.userName(), "");
        EXPECT_FALSE(settings.getJson(keys::kPaperLast).has_value());
    }
    ws.applyParameterAnswer(std::nullopt);
    EXPECT_FALSE(settings.getJson(keys::kGlobal).has_value());
}

TEST_F(WorkspaceTest, ConfirmingOnlyACustomerKeepsLengthsAndStoresUnderTheTab)
{
    FormulaWorkspace& ws = loaded();
    ws.onTopTabChanged(1);
    ws.setInput(Input::length, "90");
    Json answer = ws.parameterDialogValue().toJson();
    answer["userName"] = "李记";
    ws.applyParameterAnswer(answer);
    EXPECT_EQ(ws.userName(), "李记");
    EXPECT_EQ(ws.input(Input::length), "90");
    EXPECT_EQ(ws.ear(), 8.0);
    EXPECT_EQ(stored(keys::kCartonLast).value("userName", ""), "李记");
    EXPECT_EQ(stored(keys::kCartonLast).value("ear", ""), "8.0");
    EXPECT_FALSE(settings.getJson(keys::kPaperLast).has_value());
    EXPECT_EQ(stored(keys::kDraftCarton).value("length", ""), "90");
}

TEST_F(WorkspaceTest, DialogValueUpgradesLegacyLimits)
{
    settings.setJson(keys::kDraftPaper, Json::parse(R"({"totalLengthLimit":"150","totalWidthLimit":"151"})"));
    FormulaWorkspace& ws = loaded();
    EXPECT_EQ(ws.parameterDialogValue().totalLengthLimit, "150"); // only the pair 150 × 150 is legacy
    FormulaDraft draft = ws.readCurrentDraft();
    draft.totalWidthLimit = "150";
    ws.applyDraft(draft);
    const ParameterFormValue value = ws.parameterDialogValue();
    EXPECT_EQ(value.totalLengthLimit, "250");
    EXPECT_EQ(value.totalWidthLimit, "250");
    EXPECT_EQ(ws.totalWidthLimit(), "250");
    EXPECT_EQ(value.ear, "4.0");
    EXPECT_EQ(value.waste, "0.4");
}

TEST_F(WorkspaceTest, SaveSwitchIsStoredWithBothParameterSets)
{
    settings.setJson(keys::kPaperLast, defaultParameterValue(0).valueToJson(1));
    settings.setJson(keys::kCartonLast, defaultParameterValue(1).valueToJson(1));
    FormulaWorkspace& ws = loaded();
    ws.setSaveToRecord(false);
    EXPECT_FALSE(settings.getBool(keys::kSaveToRecord, true));
    EXPECT_EQ(stored(keys::kPaperLast).value("saveToRecord", true), false);
    EXPECT_EQ(stored(keys::kCartonLast).value("saveToRecord", true), false);
    EXPECT_FALSE(ws.cartonParameters()->saveToRecord);
}

// ---- Calculate -----------------------------------------------------------------------------------

struct RejectCase
{
    const char* name;
    const char* unit;
    const char* length;
    const char* width;
    const char* height;
    bool crease;
    const char* lengthLimit;
    const char* widthLimit;
    const char* toast; // nullptr: saved
    int seconds;
    bool red;
};

TEST_F(WorkspaceTest, CalculateRejectsBadInputAndMachineLimits)
{
    const RejectCase cases[] = {
        {"board defaults", "cm", "60", "40", "30", true, "250", "250", nullptr, 2, false},
        {"length over", "cm", "100", "80", "30", true, "250", "250",
         "长度超限：当前展开长度 364.0 cm，限制 250.0 cm，请查看纸箱尺寸。", 3, true},
        {"two halves are not length-checked", "cm", "100", "80", "30", false, "250", "250", nullptr, 2,
         false},
        {"width over", "cm", "60", "40", "120", true, "250", "100",
         "宽度超限：当前裁切宽度 160.4 cm，限制 100.0 cm，请查看纸箱尺寸。", 3, true},
        {"both over", "cm", "100", "80", "130", true, "250", "100",
         "尺寸超限：当前 364.0 × 210.4 cm，限制 250.0 × 100.0 cm，请查看纸箱尺寸。", 3, true},
        {"empty width limit", "cm", "60", "40", "120", true, "250", "", nullptr, 2, false},
        {"zero width limit", "cm", "60", "40", "120", true, "250", "0", nullptr, 2, false},
        {"length below width", "cm", "40", "60", "30", true, "250", "250", "数据错误：长不能小于宽", 3, true},
        {"zero length", "cm", "0", "40", "30", true, "250", "250", "长、宽、高必须为正数", 2, false},
        {"text that is not a number is named", "cm", "abc", "40", "30", true, "250", "250", "请输入数字：长",
         2, false},
    };
    std::uint32_t nextId = 0;
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        FormulaWorkspace& ws = makeWorkspace();
        ws.setRandomSource([&nextId] { return ++nextId; }); // every saved row gets its own id
        FormulaDraft draft = ws.readCurrentDraft();
        draft.length = c.length;
        draft.width = c.width;
        draft.height = c.height;
        draft.isContinuousCrease = c.crease;
        draft.totalLengthLimit = c.lengthLimit;
        draft.totalWidthLimit = c.widthLimit;
        ws.applyDraft(draft);
        const std::size_t before = CalcRecordStore(database).list(1000).size();
        ws.onCalculatePressed();
        ASSERT_EQ(toasts.size(), 1u);
        const std::size_t after = CalcRecordStore(database).list(1000).size();
        if (!c.toast) {
            EXPECT_EQ(toasts[0].text, QStringLiteral("已保存到记录"));
            EXPECT_EQ(after, before + 1);
            continue;
        }
        EXPECT_EQ(toasts[0].text, QString::fromUtf8(c.toast));
        EXPECT_EQ(toasts[0].seconds, c.seconds);
        EXPECT_EQ(toasts[0].background, c.red ? kToastAlertRed : kToastDark);
        EXPECT_EQ(after, before);
    }
}

TEST_F(WorkspaceTest, MetreLimitsCompareTheShownValues)
{
    // Expanded (L + W) × 2 + ear 0.04 m: L + W = 1.2302 m gives 2.5004 m, shown 2.500 and within the
    // limit; 1.2303 m gives 2.5006 m, shown 2.501 and over it.
    const struct
    {
        const char* length;
        bool over;
    } cases[] = {{"0.7062", false}, {"0.7063", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        toasts.clear();
        workspace.reset();
        settings.setJson(keys::kGlobal, Json::parse(R"({"displayUnit":"m"})"));
        FormulaWorkspace& ws = loaded();
        FormulaDraft draft = ws.readCurrentDraft();
        draft.length = c.length;
        draft.width = "0.524";
        draft.totalLengthLimit = "2.5";
        ws.applyDraft(draft);
        ws.onCalculatePressed();
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0].text.startsWith(QStringLiteral("长度超限")), c.over)
            << toasts[0].text.toStdString();
    }
}

TEST_F(WorkspaceTest, SavedRecordHoldsTheExactColumnsAndPayload)
{
    FormulaWorkspace& ws = loaded();
    ws.setInput(Input::material, " K=K ");
    ws.setInput(Input::note, "  ");
    Json answer = ws.parameterDialogValue().toJson();
    answer["userName"] = " 张三 ";
    ws.applyParameterAnswer(answer);
    ws.setUploadedFiles(
        {{"/tmp/a.png", "a.png", "image"}, {" ", "blank", "image"}, {"/tmp/b.pdf", "b.pdf", "file"}});
    ws.onCalculatePressed();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QStringLiteral("已保存到记录"));

    const auto records = CalcRecordStore(database).list(10);
    ASSERT_EQ(records.size(), 1u);
    const CalcRecord& r = records[0];
    EXPECT_EQ(r.id, "1700000000000-4294967295");
    EXPECT_EQ(r.createdAt, kFixedNow);
    EXPECT_EQ(r.topTab, "纸板公式");
    EXPECT_EQ(r.boxType, title(PaperBoxType::type2));
    EXPECT_EQ(r.length, 60);
    EXPECT_EQ(r.width, 40);
    EXPECT_EQ(r.height, 30);
    EXPECT_EQ(r.quantity, 100);
    EXPECT_EQ(r.unitPrice, 1);
    EXPECT_EQ(r.material, "K=K");
    EXPECT_EQ(r.ear, 4);
    EXPECT_DOUBLE_EQ(r.edge, 0.4);
    EXPECT_EQ(r.connection, 1.0);
    EXPECT_EQ(r.totalWidthLimit, 250);
    EXPECT_TRUE(r.continuousCrease);
    EXPECT_DOUBLE_EQ(r.expandSize, 204);
    EXPECT_DOUBLE_EQ(r.cutSize, 70.4);
    EXPECT_EQ(r.orderSizeText, "204*70.4");
    EXPECT_EQ(r.customer, "张三");
    EXPECT_EQ(r.note, std::nullopt);
    EXPECT_EQ(r.uploadedImagePath, "/tmp/a.png");
    EXPECT_EQ(
        r.payloadJson,
        R"({"topTab":"纸板公式","boxType":")" + title(PaperBoxType::type2) +
            R"(","length":"60","width":"40","height":"30","quantity":"100","unitPrice":"1","material":"K=K",)"
            R"("customer":"张三","note":"","ear":4.0,"edge":0.4,"totalLengthLimit":"250","totalWidthLimit":"250",)"
            R"("continuousCrease":true,"saveToRecord":true,"orderSizeText":"204*70.4","uploadedFiles":[)"
            R"({"path":"/tmp/a.png","name":"a.png","type":"image"},{"path":"/tmp/b.pdf","name":"b.pdf","type":"file"}],)"
            R"("deckleFit":{"deckleMm":2200,"outs":3,"trimCm":8.8,"trimPercent":4.0,"chargedAreaM2":1.496,)"
            R"("netAreaM2":1.43616,"runLengthM":69.36,"priceMode":"按净面积","quotedArea":143.616,"quotedTotal":143.616},)"
            R"("blanksPerBox":1,"unit":"cm"})");
    EXPECT_TRUE(DraftRecordStore(database).list().empty());
}

// "客户" on the form: what the record is filed under, kept with the tab's parameters; a record saved
// before any customer was typed has none.
TEST_F(WorkspaceTest, TheCustomerOfTheFormIsTheRecordsAndStaysWithTheTab)
{
    FormulaWorkspace& ws = loaded();
    std::uint32_t random = 0;
    ws.setRandomSource([&random] { return ++random; });
    ws.onCalculatePressed();
    ws.setCustomer(" 华东电器 ");
    EXPECT_EQ(stored(keys::kPaperLast).value("userName", ""), " 华东电器 ");
    ws.setInput(Input::quantity, "200");
    ws.onCalculatePressed();
    const auto records = CalcRecordStore(database).list(10);
    ASSERT_EQ(records.size(), 2u);
    std::map<std::string, std::optional<std::string>> customers;
    for (const CalcRecord& r : records)
        customers[r.id] = r.customer;
    EXPECT_EQ(customers["1700000000000-1"], std::nullopt);
    EXPECT_EQ(customers["1700000000000-2"], "华东电器");

    // The next page starts with it.
    FormulaWorkspace& again = makeWorkspace();
    again.loadInitialSettings();
    EXPECT_EQ(again.userName(), " 华东电器 ");
}

// "计算" pressed twice on the same inputs within a minute: asked first; "取消" saves nothing.
TEST_F(WorkspaceTest, SavingTheSameCalculationTwiceAsksFirst)
{
    FormulaWorkspace& ws = loaded();
    std::uint32_t random = 0;
    ws.setRandomSource([&random] { return ++random; });
    std::int64_t now = kFixedNow;
    ws.setClock([&now] { return now; });
    int asked = 0;
    bool answer = false;
    ws.setRepeatConfirmation([&] {
        ++asked;
        return answer;
    });
    const auto count = [this] { return CalcRecordStore(database).list(10).size(); };
    ws.onCalculatePressed();
    EXPECT_EQ(asked, 0);
    now += 30000;
    ws.onCalculatePressed();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(count(), 1u);
    EXPECT_EQ(toasts.back().text, QStringLiteral("未保存：与上一条记录相同"));
    answer = true;
    ws.onCalculatePressed();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(count(), 2u);
    // Another quantity, or the same a minute later, is saved without a question.
    ws.setInput(Input::quantity, "300");
    ws.onCalculatePressed();
    now += 60000;
    ws.onCalculatePressed();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(count(), 4u);
    // Drafts are compared with the newest draft.
    ws.setSaveToRecord(false);
    ws.onCalculatePressed();
    ws.onCalculatePressed();
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(DraftRecordStore(database).list().size(), 2u);
}

// "再次计算": a record opened back into the calculator has every input as saved; with a new quantity it
// saves the same box at the new quantity.
TEST_F(WorkspaceTest, ARecalledRecordIsTheSameCalculationReadyForANewQuantity)
{
    FormulaWorkspace& ws = loaded();
    ws.onTopTabChanged(kCartonTab);
    Json answer = ws.parameterDialogValue().toJson();
    answer["boxType"] = "半包";
    answer["continuousCrease"] = false;
    answer["spareParam"] = "0.5";
    answer["ear"] = "3.5";
    answer["waste"] = "0.3";
    ws.applyParameterAnswer(answer);
    for (auto [which, text] :
         {std::pair{Input::length, "52.5"}, std::pair{Input::width, "31"}, std::pair{Input::height, "28"},
          std::pair{Input::quantity, "750"}, std::pair{Input::unitPrice, "2.85"},
          std::pair{Input::material, "K=A"}, std::pair{Input::note, "加急"}})
        ws.setInput(which, text);
    ws.setCustomer("华东电器");
    ws.onCalculatePressed();
    const auto first = CalcRecordStore(database).list(10);
    ASSERT_EQ(first.size(), 1u);
    const CalcRecord& original = first[0];

    // Another day on the board tab with other inputs, then the record again.
    FormulaWorkspace& later = makeWorkspace();
    later.loadInitialSettings();
    later.onTopTabChanged(kBoardTab);
    later.setInput(Input::length, "10");
    later.setRandomSource([] { return 7u; });
    later.recallRecord(original);
    EXPECT_EQ(later.currentTab(), kCartonTab);
    EXPECT_EQ(later.styleWord(), "半包");
    EXPECT_FALSE(later.continuousCrease());
    EXPECT_EQ(later.style(), PaperBoxType::type4);
    EXPECT_EQ(later.spareParam(), "0.5");
    EXPECT_EQ(later.ear(), 3.5);
    EXPECT_EQ(later.edge(), 0.3);
    EXPECT_EQ(later.userName(), "华东电器");
    const std::pair<Input, const char*> inputs[] = {
        {Input::length, "52.5"},    {Input::width, "31"},     {Input::height, "28"}, {Input::quantity, "750"},
        {Input::unitPrice, "2.85"}, {Input::material, "K=A"}, {Input::note, "加急"}};
    for (const auto& [which, text] : inputs)
        EXPECT_EQ(later.input(which), text);
    EXPECT_EQ(toasts.back().text, QStringLiteral("已载入记录，可修改数量后再次计算"));
    // Kept as the tab's draft and parameters, so the next page shows them too.
    EXPECT_EQ(stored(keys::kDraftCarton).value("length", ""), "52.5");
    EXPECT_EQ(stored(keys::kCartonLast).value("boxType", ""), "半包");

    later.setInput(Input::quantity, "1500");
    later.onCalculatePressed();
    const std::optional<CalcRecord> again = CalcRecordStore(database).getById("1700000000000-7");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->quantity, 1500);
    EXPECT_DOUBLE_EQ(again->area, original.area * 2);
    EXPECT_DOUBLE_EQ(again->total, original.total * 2);
    CalcRecord same = *again;
    same.id = original.id;
    same.quantity = original.quantity;
    same.area = original.area;
    same.total = original.total;
    same.volume = original.volume;
    same.formulaText = original.formulaText;
    same.payloadJson = original.payloadJson;
    EXPECT_EQ(static_cast<const RecordValues&>(same), static_cast<const RecordValues&>(original));
}

TEST_F(WorkspaceTest, SaveSwitchOffWritesADraftRow)
{
    FormulaWorkspace& ws = loaded();
    ws.setSaveToRecord(false);
    ws.onTopTabChanged(1);
    ws.onCalculatePressed();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QStringLiteral("已保存到草稿箱"));
    const auto drafts = DraftRecordStore(database).list();
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(drafts[0].topTab, "纸箱公式");
    EXPECT_EQ(drafts[0].ear, 8);
    EXPECT_EQ(drafts[0].uploadedImagePath, "");
    EXPECT_EQ(drafts[0].customer, std::nullopt);
    EXPECT_TRUE(CalcRecordStore(database).list(10).empty());
}

TEST_F(WorkspaceTest, FailingUpdateKeepsTheInsertedRowAndToasts)
{
    FormulaWorkspace& ws = loaded();
    database.db().exec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON calc_records BEGIN SELECT RAISE(ABORT, '磁盘已满'); END");
    ws.onCalculatePressed();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_TRUE(toasts[0].text.startsWith(QStringLiteral("保存失败："))) << toasts[0].text.toStdString();
    EXPECT_TRUE(toasts[0].text.contains(QStringLiteral("磁盘已满")));
    EXPECT_EQ(CalcRecordStore(database).list(10).size(), 1u);
}

TEST_F(WorkspaceTest, UnopenableDatabaseEndsInAToast)
{
    // A plain file stands where the database folder should be.
    QTemporaryDir other;
    const std::filesystem::path blocker = std::filesystem::path(other.path().toStdString()) / "blocker";
    {
        std::ofstream(blocker) << "x";
    }
    AppDatabase broken(blocker / "quendra.db");
    FormulaWorkspace ws(settings, broken);
    std::vector<QString> seen;
    QObject::connect(&ws, &FormulaWorkspace::toastRequested, &ws, [&seen](const UserMessage& message) {
        seen.push_back(QString::fromStdString(message.text));
    });
    ws.onCalculatePressed();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].startsWith(QStringLiteral("保存失败："))) << seen[0].toStdString();
}

TEST_F(WorkspaceTest, LiveResultsFollowTheUnit)
{
    settings.setJson(keys::kGlobal, Json::parse(R"({"displayUnit":"inch"})"));
    FormulaWorkspace& ws = loaded();
    const CalcOutcome live = ws.liveResult();
    EXPECT_FALSE(live.message);
    EXPECT_NEAR(live.metrics.expandSize, 204, 0.05);
    EXPECT_EQ(ws.input(Input::length), "23.62");
}

} // namespace
} // namespace welmora::test
