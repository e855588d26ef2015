// The calculator's number rules on the workspace: what is read, what is refused and never saved, the
// spare allowance and the other lengths through unit changes, and the style the header names.
#include "core/box/calculation.h"
#include "core/units/decimal.h"
#include "features/formula/parameter_form_content.h"
#include "formula_test_support.h"
#include "storage/calc_record_store.h"
#include "storage/draft_record_store.h"
#include "storage/settings_keys.h"

#include <cmath>

namespace welmora::test {
namespace {

namespace keys = settings_keys;
using Input = FormulaInput;

class FormulaNumbersTest : public WorkspaceFixture
{
protected:
    std::size_t savedRows()
    {
        return CalcRecordStore(database).list(1000).size() + DraftRecordStore(database).list().size();
    }
    // The parameter window as the user works it: opened on the tab's value, unit switched, confirmed.
    void switchUnit(FormulaWorkspace& ws, const char* unit)
    {
        ParameterFormContent form(ws.parameterDialogValue(), {}, {});
        form.onDisplayUnitChanged(QString::fromUtf8(unit));
        ws.applyParameterValue(form.currentValue());
    }
    void setSpare(FormulaWorkspace& ws, const char* spare)
    {
        ParameterFormValue value = ws.parameterDialogValue();
        value.spareParam = spare;
        ws.applyParameterValue(value);
    }
};

TEST_F(FormulaNumbersTest, RefusedNumbersSaveNothingAndSayWhy)
{
    const struct
    {
        Input input; // the spare allowance when quantity is not meant: see `spare`
        const char* text;
        const char* spare;
        const char* message;
    } cases[] = {
        {Input::quantity, "1e400", "0", "数值过大：数量不能超过 1000000000"},
        {Input::quantity, "1e308", "0", "数值过大：数量不能超过 1000000000"},
        {Input::unitPrice, "1e308", "0", "数值过大：单价不能超过 1000000000"},
        {Input::unitPrice, "-2", "0", "单价不能为负数"},
        {Input::quantity, "0", "0", "数量必须大于 0"},
        {Input::length, "72.5 cm", "0", "请输入数字：长"},
        {Input::quantity, "1,5", "0", "请输入数字：数量"},
        {Input::height, "三十", "0", "请输入数字：高"},
        {Input::quantity, "100", "-300", "备用参数超出常规范围"},
        {Input::quantity, "100", "-1e308", "备用参数超出常规范围"},
        {Input::quantity, "100", "abc", "请输入数字：备用参数"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + std::string(" / ") + c.spare);
        workspace.reset();
        preferences.clear();
        FormulaWorkspace& ws = loaded();
        setSpare(ws, c.spare);
        ws.setInput(c.input, c.text);
        const CalcOutcome live = ws.liveResult();
        EXPECT_EQ(live.message.value_or(""), c.message);
        const std::size_t before = savedRows();
        toasts.clear();
        ws.onCalculatePressed();
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(savedRows(), before);
        ws.setSaveToRecord(false); // nor as a draft row
        ws.onCalculatePressed();
        EXPECT_EQ(savedRows(), before);
    }
    EXPECT_EQ(savedRows(), 0u);
}

TEST_F(FormulaNumbersTest, FullWidthDigitsAndGroupedQuantityAreRead)
{
    FormulaWorkspace& ws = loaded();
    ws.setInput(Input::length, "６０");
    ws.setInput(Input::width, "４０．０");
    ws.setInput(Input::quantity, "1,500");
    const CalcOutcome live = ws.liveResult();
    ASSERT_FALSE(live.message) << *live.message;
    EXPECT_NEAR(live.metrics.area, 143.616 * 15, 1e-9);
    ws.onCalculatePressed();
    const auto records = CalcRecordStore(database).list(10);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].length, 60);
    EXPECT_EQ(records[0].width, 40);
    EXPECT_EQ(records[0].quantity, 1500);
    EXPECT_TRUE(std::isfinite(records[0].total));
}

// 备用参数 is a length: 1.25 cm stays 1.25 cm whichever unit shows it, on both tabs.
TEST_F(FormulaNumbersTest, SpareAllowanceConvertsWithTheUnitOnBothTabs)
{
    FormulaWorkspace& ws = loaded();
    setSpare(ws, "1.25");
    ws.onTopTabChanged(kCartonTab);
    setSpare(ws, "2");
    ws.onTopTabChanged(kBoardTab);
    const struct
    {
        const char* unit;
        const char* boardSpare; // as the page holds it in that unit
        const char* cartonSpare;
    } steps[] = {{"inch", "0.492", "0.79"}, {"m", "0.0125", "0.020"},  {"cm", "1.25", "2.0"},
                 {"m", "0.0125", "0.020"},  {"inch", "0.492", "0.79"}, {"cm", "1.25", "2.0"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.unit);
        switchUnit(ws, step.unit);
        EXPECT_EQ(unitName(ws.displayUnit()), step.unit);
        EXPECT_EQ(ws.spareParam(), step.boardSpare);
        EXPECT_NEAR(ws.liveResult().spareCm, 1.25, 0.001);
        ASSERT_TRUE(ws.cartonParameters());
        EXPECT_EQ(ws.cartonParameters()->spareParam, step.cartonSpare);
        ws.onTopTabChanged(kCartonTab);
        EXPECT_EQ(ws.spareParam(), step.cartonSpare);
        EXPECT_NEAR(ws.liveResult().spareCm, 2, 0.01);
        ws.onTopTabChanged(kBoardTab);
    }
    EXPECT_EQ(ws.liveResult().spareCm, 1.25);
}

// cm → m → inch → cm, each switch a separate visit to the parameter window: the allowances come back
// as they were, the formula with them, and the joint type is copied unchanged.
TEST_F(FormulaNumbersTest, UnitRoundTripsKeepEveryLength)
{
    FormulaWorkspace& ws = loaded();
    ws.onTopTabChanged(kCartonTab);
    setSpare(ws, "1.5");
    ws.setInput(Input::length, "61.3");
    const std::string formula = ws.liveResult().metrics.formulaText;
    const FormulaDraft boardDraft = ws.drafts().at(kBoardTab);
    EXPECT_EQ(formula, "(( 1.5 + 长 + 宽 )*2+8) × (宽 + 高 + 4) / 10000 × 数量");
    for (const char* unit : {"m", "inch"}) {
        SCOPED_TRACE(unit);
        switchUnit(ws, unit);
        // Shown rounded in m or inch, computed as the cm lengths they came from.
        const CalcOutcome live = ws.liveResult();
        EXPECT_EQ(live.input.ear, 8.0);
        EXPECT_EQ(live.edgeCm, 4.0);
        EXPECT_EQ(live.spareCm, 1.5);
        EXPECT_EQ(live.input.length, 61.3);
        EXPECT_EQ(live.metrics.formulaText, formula);
    }
    EXPECT_EQ(ws.ear(), 3.15);
    switchUnit(ws, "cm");
    EXPECT_EQ(ws.ear(), 8.0);
    EXPECT_EQ(ws.edge(), 4.0);
    EXPECT_EQ(ws.spareParam(), "1.5");
    EXPECT_EQ(ws.jointType(), "0");
    EXPECT_EQ(ws.input(Input::length), "61.3");
    EXPECT_EQ(ws.liveResult().metrics.formulaText, formula);
    EXPECT_EQ(stored(keys::kCartonLast).value("jointType", ""), "0");
    EXPECT_EQ(stored(keys::kCartonLast).value("ear", ""), "8.0");
    const FormulaDraft boardBack = ws.drafts().at(kBoardTab);
    EXPECT_EQ(boardBack.ear, boardDraft.ear);
    EXPECT_EQ(boardBack.edge, boardDraft.edge);
    EXPECT_EQ(parseDecimal(boardBack.length), parseDecimal(boardDraft.length));
}

// The header names the style word; the calculation must use the style of that word from the first
// frame of a tab, also when the other tab was given another style.
TEST_F(FormulaNumbersTest, HeaderStyleAndCalculationAgreeOnEveryTab)
{
    const auto agree = [](const FormulaWorkspace& ws) {
        return typeFromBoxType(ws.styleWord(), ws.continuousCrease()) == ws.style();
    };
    FormulaWorkspace& ws = loaded();
    EXPECT_TRUE(agree(ws));
    ParameterFormValue value = ws.parameterDialogValue();
    value.boxType = "有地无盖";
    ws.applyParameterValue(value);
    EXPECT_EQ(ws.style(), PaperBoxType::type5);

    ws.onTopTabChanged(kCartonTab); // first visit: no parameters of its own yet
    EXPECT_EQ(ws.styleWord(), "普通");
    EXPECT_TRUE(agree(ws));
    EXPECT_EQ(ws.liveResult().metrics.formulaText, "(( 0 + 长 + 宽 )*2+8) × (宽 + 高 + 4) / 10000 × 数量");
    ws.onTopTabChanged(kBoardTab);
    EXPECT_EQ(ws.styleWord(), "有地无盖");
    EXPECT_TRUE(agree(ws));

    // The same after a restart, with the board's parameters remembered and the carton tab opened first.
    workspace.reset();
    FormulaWorkspace& again = loaded();
    EXPECT_EQ(again.styleWord(), "有地无盖");
    EXPECT_TRUE(agree(again));
    again.onTopTabChanged(kCartonTab);
    EXPECT_EQ(again.styleWord(), "普通");
    EXPECT_TRUE(agree(again));
}

} // namespace
} // namespace welmora::test
