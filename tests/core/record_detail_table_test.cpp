#include "core/box/box_metrics.h"
#include "core/box/crease_rule.h"
#include "core/documents/record_detail_table.h"
#include "core/records/uploaded_file_ref.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

RecordValues record(std::string boxType, double length, double width, double height, double edge,
                    bool continuous)
{
    RecordValues r;
    r.id = "1-1";
    r.boxType = std::move(boxType);
    r.length = length;
    r.width = width;
    r.height = height;
    r.edge = edge;
    r.ear = 4;
    r.continuousCrease = continuous;
    // The blank as the calculator gave it for this style.
    const BoxMetrics metrics = calculateBoxMetrics({length, width, height, 4}, continuous,
                                                   recordBoxStyle(r.boxType, continuous), edge, 500, 0, 1);
    r.expandSize = metrics.expandSize;
    r.cutSize = metrics.cutSize;
    r.payloadJson = "{\"blanksPerBox\":" + std::to_string(metrics.blanksPerBox) + "}";
    r.quantity = 500;
    r.material = "K=K";
    r.customer = "张三";
    r.note = "加急";
    return r;
}

struct CreaseCase
{
    const char* name;
    RecordValues record;
    LengthUnit unit;
    const char* typeText;
    const char* boxSize;
    const char* horizontal;
    const char* vertical;
};

class RecordDetailCreases : public testing::TestWithParam<CreaseCase>
{
};

TEST_P(RecordDetailCreases, FollowTheStoredStyleAndCrease)
{
    const CreaseCase& c = GetParam();
    const PreviewDetailTable table = buildRecordDetailTable(c.record, c.unit, LocalDateTime{2024, 3, 7});
    ASSERT_EQ(table.rows.size(), 8u);
    EXPECT_EQ(table.rows[1].value, c.typeText);
    EXPECT_EQ(table.rows[2].value, c.boxSize);
    EXPECT_EQ(table.rows[4].value, c.horizontal);
    EXPECT_EQ(table.rows[5].value, c.vertical);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordDetailCreases,
    testing::Values(
        // The list along the blank starts at the 4 cm joint and adds up to the expanded length (the tray:
        // its end walls 5 + 2 each, 44 cm). Every crease list across adds up to the cut width, the flaps
        // carrying the edge allowance: 10.25 and 20.25 print one step long, and the last flap gives the step
        // back (cut width 40.5).
        CreaseCase{"HalfOverlapInHalves", record("半包箱型", 30, 20, 10, 0.5, false), LengthUnit::cm,
                   "平包箱型-半包-不连做", "30*20*10cm", "4-30-20", "10.3-10-20.2"},
        CreaseCase{"TrayWhole", record("天地盖", 30, 20, 5, 0.4, true), LengthUnit::cm,
                   "平包箱型-天地盖-连做", "30*20*5cm", "7-30-7", "5.2-20-5.2"},
        CreaseCase{"TrayInHalves", record("天地盖", 30, 20, 5, 0.4, false), LengthUnit::cm,
                   "平包箱型-天地盖-不连做", "30*20*5cm", "7-30-7", "5.2-20-5.2"},
        CreaseCase{"RegularSlotted", record("普通/平包箱型2", 60, 40, 30, 0.4, true), LengthUnit::cm,
                   "平包箱型-普通压线-连做", "60*40*30cm", "4-60-40-60-40", "20.2-30-20.2"},
        CreaseCase{"FullOverlap", record("全包箱型", 60, 40, 30, 0.4, false), LengthUnit::cm,
                   "平包箱型-全包-不连做", "60*40*30cm", "4-60-40", "40.2-30-40.2"},
        CreaseCase{"OneSideFlaps", record("有底无盖", 60, 40, 30, 0.4, true), LengthUnit::cm,
                   "平包箱型-有底无盖-连做", "60*40*30cm", "4-60-40-60-40", "30-20.4"},
        // A flat sheet has no crease.
        CreaseCase{"PlainSheet", record("其他", 60, 40, 30, 0.4, true), LengthUnit::cm,
                   "平包箱型-普通压线-连做", "60*40*30cm", "-", "-"},
        // Metres: three decimals trimmed, the unit text is normalised.
        CreaseCase{"Metres", record("半包箱型", 30, 20, 5, 0.4, false), LengthUnit::m, "平包箱型-半包-不连做",
                   "0.3*0.2*0.05m", "0.04-0.3-0.2", "0.102-0.05-0.202"},
        CreaseCase{"Inches", record("全包箱型", 25.4, 12.7, 2.54, 0, true), LengthUnit::inch,
                   "平包箱型-全包-连做", "10*5*1inch", "1.57-10-5-10-5", "5-1-5"}),
    [](const testing::TestParamInfo<CreaseCase>& info) { return std::string(info.param.name); });

TEST(RecordDetailTable, RowsComeFromTheRecordAndMissingValuesShowADash)
{
    RecordValues r = record("半包箱型", 30, 20, 10, 0.5, false);
    r.expandSize = 102.5;
    r.cutSize = 40.5;
    // Stored figures are shown as stored: the area to two decimals, the price to three, the total to the fen.
    r.area = 2.07563;
    r.unitPrice = 3.16;
    r.total = 655.8912;
    const PreviewDetailTable full = buildRecordDetailTable(r, LengthUnit::cm, LocalDateTime{2024, 3, 7});
    const std::vector<PreviewDetailRow> expected = {
        {"客户名称", "张三", "数量", "500"},
        {"纸箱类型", "平包箱型-半包-不连做", "材质", "K=K"},
        {"纸箱规格", "30*20*10cm", "日期", "2024年3月7号"},
        {"纸板规格", "102.5*40.5cm", "面积", "2.08 ㎡"},
        // The stored expanded length wins: 102.5 − 4 − 50 leaves 24.25 to each panel.
        {"横向压线", "4-54.3-44.2", "", ""},
        {"纵向压线", "10.3-10-20.2", "", ""},
        {"备注", "加急", "", ""},
        {"单价", "3.160 元/㎡", "总价", "655.89 元"},
    };
    EXPECT_EQ(full.rows, expected);

    // Priced by the plant's width, the area is the charged one and says so; a net-area price keeps "面积".
    RecordValues charged = r;
    charged.payloadJson = R"({"deckleFit":{"deckleMm":2200,"outs":3,"priceMode":"按门幅计价"}})";
    EXPECT_EQ(buildRecordDetailTable(charged, LengthUnit::cm, {}).rows[3].secondKey, "计价面积");
    charged.payloadJson = R"({"deckleFit":{"deckleMm":2200,"outs":3,"priceMode":"按净面积"}})";
    EXPECT_EQ(buildRecordDetailTable(charged, LengthUnit::cm, {}).rows[3].secondKey, "面积");
    charged.payloadJson = "not json";
    EXPECT_EQ(buildRecordDetailTable(charged, LengthUnit::cm, {}).rows[3].secondKey, "面积");

    struct DashCase
    {
        const char* name;
        void (*change)(RecordValues&);
        std::size_t row;
        bool second;
    };
    const DashCase cases[] = {
        {"quantity 0", [](RecordValues& v) { v.quantity = 0; }, 0, true},
        {"negative quantity", [](RecordValues& v) { v.quantity = -3; }, 0, true},
        {"no customer", [](RecordValues& v) { v.customer.reset(); }, 0, false},
        {"blank customer", [](RecordValues& v) { v.customer = " \u3000"; }, 0, false},
        {"blank material", [](RecordValues& v) { v.material = "  "; }, 1, true},
        {"no note", [](RecordValues& v) { v.note.reset(); }, 6, false},
    };
    for (const DashCase& c : cases) {
        RecordValues changed = r;
        c.change(changed);
        const PreviewDetailRow row =
            buildRecordDetailTable(changed, LengthUnit::cm, LocalDateTime{2024, 11, 30}).rows.at(c.row);
        EXPECT_EQ(c.second ? row.secondValue : row.value, "-") << c.name;
    }
    RecordValues rounded = r;
    rounded.quantity = 12.5; // whole pieces, a tie away from zero
    EXPECT_EQ(buildRecordDetailTable(rounded, LengthUnit::cm, {}).rows[0].secondValue, "13");
}

TEST(RecordStyleWord, FirstContainedWordElseRegular)
{
    // The word only has to be contained in the title, so outer spaces and endings do not matter.
    // Titles with no known word, the empty one included, give 普通; 有盖无底 resembles a known word but
    // does not contain it.
    const std::pair<const char*, const char*> cases[] = {
        {"全包箱型", "全包"},       {"半包箱型", "半包"}, {" 天地盖 ", "天地盖"}, {"有底无盖", "有底无盖"},
        {"普通/平包箱型1", "普通"}, {"其他", "普通"},     {"", "普通"},           {"有盖无底", "普通"},
    };
    for (const auto& [title, word] : cases)
        EXPECT_EQ(recordStyleWord(title), word) << title;
}

TEST(UploadedFileRef, KeepsTheStoredTypeAndCountsImagesByTypeOrName)
{
    const Json items = Json::parse(R"([
        {"path": " /u/a.pdf ", "name": "", "type": "image"},
        {"path": "/u/b.PNG", "name": "photo.PNG"},
        {"path": "", "name": "empty"},
        "not an object",
        {"path": 7, "name": 8, "type": " file "},
        {"path": "/u/ c.jpg", "type": "image"}
    ])");
    const std::vector<UploadedFile> refs = uploadedFileRefsFromJson(items);
    // Four of the six items remain: the one with an empty path and the one that is not an object
    // are dropped.
    ASSERT_EQ(refs.size(), 4u);
    // An empty name is replaced by the last part of the path, and the stored type stays even
    // though the file ends in .pdf.
    EXPECT_EQ(refs[0], (UploadedFile{"/u/a.pdf", "a.pdf", "image"}));
    // A missing type becomes "file"; the extension is not used to change it.
    EXPECT_EQ(refs[1], (UploadedFile{"/u/b.PNG", "photo.PNG", "file"}));
    // Numbers are taken as their text, so path 7 and name 8 still make a usable reference.
    EXPECT_EQ(refs[2], (UploadedFile{"7", "8", "file"}));
    EXPECT_TRUE(isImageRef(refs[0]));
    // The type is "file", so it is the upper-case .PNG ending that makes this one an image.
    EXPECT_TRUE(isImageRef(refs[1]));
    EXPECT_FALSE(isImageRef(refs[2]));
    // A name taken from the path is trimmed as a stored one is, so it reads back the same once stored.
    EXPECT_EQ(refs[3], (UploadedFile{"/u/ c.jpg", "c.jpg", "image"}));
    // The first reference wins because of its stored type, although its path is a PDF.
    EXPECT_EQ(firstImageRefPath(refs), "/u/a.pdf");
    EXPECT_EQ(uploadedFileRefsToJson(refs)[1],
              Json::parse(R"({"path":"/u/b.PNG","name":"photo.PNG","type":"file"})"));
    // Anything other than an array gives an empty list.
    EXPECT_TRUE(uploadedFileRefsFromJson(Json::object()).empty());
    // The backslash counts as a separator too, so the name is x.jpg and not the whole path.
    EXPECT_EQ(imageRefFromPath(" C:\\docs\\x.jpg "), (UploadedFile{"C:\\docs\\x.jpg", "x.jpg", "image"}));
}

} // namespace
} // namespace welmora
