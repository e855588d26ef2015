#include "core/box/box_metrics.h"
#include "core/box/paper_box_type.h"
#include "core/documents/preview_detail_table.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

// The board defaults: 60 × 40 × 30 cm, ear 4 cm, edge 0.4 cm.
PreviewDetailInputs boardDefaults()
{
    PreviewDetailInputs in;
    in.unit = LengthUnit::cm;
    in.input = BoxLayoutInput{60, 40, 30, 4};
    in.metrics = calculateBoxMetrics(in.input, true, PaperBoxType::type1, 0.4, 1, 0, 0);
    in.userName = " 张三 ";
    in.quantity = "500";
    in.material = "K=K";
    in.note = "加急";
    in.today = LocalDateTime{2024, 3, 7};
    return in;
}

struct RowCase
{
    const char* name;
    void (*change)(PreviewDetailInputs&);
    const char* boxType;
    const char* boxSize;
    const char* boardSize;
    const char* horizontal;
    const char* vertical;
};

class PreviewDetailRows : public testing::TestWithParam<RowCase>
{
};

TEST_P(PreviewDetailRows, ReadAsTheOrderSheet)
{
    const RowCase& c = GetParam();
    PreviewDetailInputs in = boardDefaults();
    c.change(in);
    // The calculator's metrics always come from the style and crease it shows.
    in.metrics = calculateBoxMetrics(in.input, in.continuousCrease,
                                     typeFromBoxType(in.styleWord, in.continuousCrease), 0.4, 1, 0, 0);
    const PreviewDetailTable table = buildPreviewDetailTable(in);
    ASSERT_EQ(table.rows.size(), 7u);
    EXPECT_EQ(table.rows[1].value, c.boxType);
    EXPECT_EQ(table.rows[2].value, c.boxSize);
    EXPECT_EQ(table.rows[3].value, c.boardSize);
    EXPECT_EQ(table.rows[4].value, c.horizontal);
    EXPECT_EQ(table.rows[5].value, c.vertical);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewDetailRows,
    testing::Values(
        RowCase{"Defaults", [](PreviewDetailInputs&) {}, "普通箱型-平包-连做", "60*40*30cm", "204*70.4cm",
                "4-60-40-60-40", "20.2-30-20.2"},
        RowCase{"NotContinuous", [](PreviewDetailInputs& in) { in.continuousCrease = false; },
                "普通箱型-平包-不连做", "60*40*30cm", "104*70.4cm", "4-60-40", "20.2-30-20.2"},
        RowCase{"DoubleOneMainOneSide", [](PreviewDetailInputs& in) { in.doubleOneMainOneSideArea = " 1 "; },
                "普通箱型-平包-连做", "60*40*30cm", "204*70.4cm", "4-60-40-60-40", "20.2-30-20.2"},
        // Every crease list adds up to the cut width, the flaps carrying the edge allowance.
        RowCase{"LidAndBase", [](PreviewDetailInputs& in) { in.styleWord = "天地盖"; },
                "天地盖箱型-天地盖-连做", "60*40*30cm", "124*100.4cm", "32-60-32", "30.2-40-30.2"},
        RowCase{"LidAndBaseHalf",
                [](PreviewDetailInputs& in) {
                    in.styleWord = "天地盖";
                    in.continuousCrease = false;
                },
                "天地盖箱型-天地盖-不连做", "60*40*30cm", "124*100.4cm", "32-60-32", "30.2-40-30.2"},
        RowCase{"FullWrap", [](PreviewDetailInputs& in) { in.styleWord = "全包"; }, "全包箱型-全包-连做",
                "60*40*30cm", "204*110.4cm", "4-60-40-60-40", "40.2-30-40.2"},
        RowCase{"HalfWrap", [](PreviewDetailInputs& in) { in.styleWord = "半包"; }, "半包箱型-半包-连做",
                "60*40*30cm", "204*90.4cm", "4-60-40-60-40", "20.2-30-40.2"},
        RowCase{"BaseNoLid", [](PreviewDetailInputs& in) { in.styleWord = "有地无盖"; },
                "有底无盖箱型-有地无盖-连做", "60*40*30cm", "204*50.4cm", "4-60-40-60-40", "30-20.4"},
        RowCase{"PlainSheet", [](PreviewDetailInputs& in) { in.styleWord = "其他"; }, "其他箱型-其他-连做",
                "60*40*30cm", "60*40.4cm", "-", "-"},
        RowCase{"OtherWord", [](PreviewDetailInputs& in) { in.styleWord = "异形"; }, "异形箱型-异形-连做",
                "60*40*30cm", "204*70.4cm", "4-60-40-60-40", "20.2-30-20.2"},
        RowCase{"Metres", [](PreviewDetailInputs& in) { in.unit = LengthUnit::m; }, "普通箱型-平包-连做",
                "0.6*0.4*0.3m", "2.04*0.704m", "0.04-0.6-0.4-0.6-0.4", "0.202-0.3-0.202"}),
    [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

TEST(PreviewDetailTable, FillsKeysTrimsInputsAndPrintsTheDate)
{
    const PreviewDetailTable table = buildPreviewDetailTable(boardDefaults());
    const std::vector<PreviewDetailRow> expected = {
        {"客户名称", "张三", "数量", "500"},
        {"纸箱类型", "普通箱型-平包-连做", "材质", "K=K"},
        {"纸箱规格", "60*40*30cm", "日期", "2024年3月7号"},
        {"纸板规格", "204*70.4cm", "", ""},
        {"横向压线", "4-60-40-60-40", "", ""},
        {"纵向压线", "20.2-30-20.2", "", ""},
        {"备注", "加急", "", ""},
    };
    EXPECT_EQ(table.rows, expected);
}

TEST(PreviewDetailTable, EmptyInputsShowADash)
{
    PreviewDetailInputs in = boardDefaults();
    in.userName = "  ";
    in.quantity.clear();
    in.material = "\t";
    in.note.clear();
    const PreviewDetailTable table = buildPreviewDetailTable(in);
    EXPECT_EQ(table.rows[0].value, "-");
    EXPECT_EQ(table.rows[0].secondValue, "-");
    EXPECT_EQ(table.rows[1].secondValue, "-");
    EXPECT_EQ(table.rows[6].value, "-");
}

TEST(PreviewDetailTable, NumberListEdges)
{
    EXPECT_EQ(previewNumberList(LengthUnit::m, {}), "-");
    EXPECT_EQ(previewNumberList(LengthUnit::m, {0, 0.25}), "0-0.25");
    EXPECT_EQ(previewNumber(LengthUnit::inch, 0), "0");
    EXPECT_EQ(previewBoxTypeText("", false), "普通箱型-平包-不连做");
}

} // namespace
} // namespace welmora
