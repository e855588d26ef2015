#include "core/box/paper_box_type.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

TEST(PaperBoxType, TitlesAndPositions)
{
    const char* titles[] = {"普通/平包箱型1", "普通/平包箱型2", "全包箱型", "半包箱型",
                            "有底无盖",       "其他",           "天地盖"};
    for (int i = 0; i < kPaperBoxTypeCount; ++i) {
        EXPECT_EQ(position(paperBoxTypeAt(i)), i);
        EXPECT_EQ(title(paperBoxTypeAt(i)), titles[i]);
        EXPECT_EQ(typeByTitle(titles[i]), paperBoxTypeAt(i));
    }
    EXPECT_EQ(typeByTitle(""), PaperBoxType::type6);
    EXPECT_EQ(typeByTitle("不存在"), PaperBoxType::type6);
    EXPECT_EQ(typeByTitle("全包箱型"), PaperBoxType::type3);
}

TEST(PaperBoxType, FromStyleWord)
{
    const struct
    {
        const char* word;
        bool crease;
        PaperBoxType type;
    } cases[] = {
        {"普通", false, PaperBoxType::type1},    {"普通", true, PaperBoxType::type2},
        {"全包", false, PaperBoxType::type3},    {" 半包 ", true, PaperBoxType::type4},
        {"有地无盖", true, PaperBoxType::type5}, {"有底无盖", false, PaperBoxType::type5},
        {"有盖无底", true, PaperBoxType::type5}, {"天地盖", true, PaperBoxType::type7},
        {"其他", false, PaperBoxType::type6},    {"随便", true, PaperBoxType::type2},
        {"", false, PaperBoxType::type1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typeFromBoxType(c.word, c.crease), c.type) << c.word << c.crease;
}

TEST(PaperBoxType, FromDraftJson)
{
    const struct
    {
        const char* draft;
        PaperBoxType type;
    } cases[] = {
        {R"({"typeIndex": 3})", PaperBoxType::type4},
        {R"({"typeIndex": 3.9})", PaperBoxType::type4},
        {R"({"typeIndex": "3"})", PaperBoxType::type4},
        {R"({"typeIndex": " 6 "})", PaperBoxType::type7},
        {R"({"typeIndex": 7})", PaperBoxType::type1},
        {R"({"typeIndex": -1})", PaperBoxType::type1},
        {R"({"typeIndex": "x"})", PaperBoxType::type1},
        {R"({"typeIndex": true})", PaperBoxType::type1},
        {R"({"typeIndex": 1e300})", PaperBoxType::type1},
        {R"({})", PaperBoxType::type1},
        {R"([])", PaperBoxType::type1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typeFromDraftJson(Json::parse(c.draft)), c.type) << c.draft;
}

} // namespace
} // namespace welmora
