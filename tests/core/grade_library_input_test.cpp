#include "core/board/grade_library_input.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

TEST(GradeLibraryInput, PaperTexts)
{
    const struct
    {
        PaperTexts texts;
        std::optional<Paper> paper;
        std::string message;
    } cases[] = {
        {{" K250 ", "250", "5,200", ""}, Paper{"K250", 250, 5200, std::nullopt}, ""},
        {{"高强瓦楞120", "１２０", "3000", "180"}, Paper{"高强瓦楞120", 120, 3000, 180}, ""},
        {{"  ", "250", "5200", ""}, std::nullopt, "纸张名称不能为空"},
        {{"K250", "", "5200", ""}, std::nullopt, "请填写纸张 K250 的克重"},
        {{"K250", "0", "5200", ""}, std::nullopt, "纸张 K250 的克重应大于 0 且不超过 1000 g/m²"},
        {{"K250", "-5", "5200", ""}, std::nullopt, "纸张 K250 的克重应大于 0 且不超过 1000 g/m²"},
        {{"K250", "250克", "5200", ""}, std::nullopt, "纸张 K250 的克重不是数字：250克"},
        {{"K250", "250", "", ""}, std::nullopt, "请填写纸张 K250 的吨价"},
        {{"K250", "250", "-1", ""}, std::nullopt, "纸张 K250 的吨价应在 0 到 1000000 元/吨之间"},
        {{"K250", "250", "5200", "0"}, std::nullopt, "纸张 K250 的环压强度应大于 0 且不超过 100000 N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts.name + "|" + c.texts.grammage + "|" + c.texts.pricePerTon);
        const auto paper = readPaperTexts(c.texts);
        if (c.paper) {
            ASSERT_TRUE(paper) << paper.error();
            EXPECT_EQ(*paper, *c.paper);
        } else {
            ASSERT_FALSE(paper);
            EXPECT_EQ(paper.error(), c.message);
        }
    }
}

TEST(GradeLibraryInput, FluteTexts)
{
    const auto c = readFluteTexts({" c ", "1.50", "3.8"});
    ASSERT_TRUE(c) << c.error();
    EXPECT_EQ(*c, (Flute{"C", 1.5, 3.8}));
    const struct
    {
        FluteTexts texts;
        std::string message;
    } bad[] = {
        {{"", "1.5", "3.8"}, "楞型应为一个英文字母，如 C"},
        {{"CC", "1.5", "3.8"}, "楞型应为一个英文字母，如 C"},
        {{"C", "", "3.8"}, "请填写楞型 C 的楞率"},
        {{"C", "x", "3.8"}, "楞型 C 的楞率不是数字：x"},
        {{"C", "1.5", ""}, "请填写楞型 C 的楞高"},
    };
    for (const auto& b : bad) {
        const auto flute = readFluteTexts(b.texts);
        ASSERT_FALSE(flute) << b.texts.letter;
        EXPECT_EQ(flute.error(), b.message);
    }
    // The ranges are the flute model's.
    EXPECT_FALSE(readFluteTexts({"C", "0.9", "3.8"}));
    EXPECT_FALSE(readFluteTexts({"C", "1.5", "0"}));
}

TEST(GradeLibraryInput, LayerTextNamesLibraryPapers)
{
    const std::vector<NamedPaper> papers = {{1, "K250"}, {2, "瓦楞140"}, {3, "C127"}, {4, "A175"}};
    const struct
    {
        const char* text;
        std::vector<LayerChoice> layers;
        std::string message;
    } cases[] = {
        {"K250/瓦楞140(C)/K250", {{1, ""}, {2, "C"}, {1, ""}}, ""},
        {" K250 ／ 瓦楞140（c） ／ A175 ", {{1, ""}, {2, "C"}, {4, ""}}, ""},
        // A paper whose name starts with a flute letter stays a flat layer without brackets.
        {"C127/C127(B)/C127", {{3, ""}, {3, "B"}, {3, ""}}, ""},
        {"", {}, "请按由外到内写出各层纸张，用 / 分开，如 K250/瓦楞140(C)/K250"},
        {"K250/瓦楞150(C)/K250", {}, "第2层：材质库中没有纸张 瓦楞150"},
        {"K250//K250", {}, "第2层：缺少纸张名称"},
        {"K250/瓦楞140(CC)/K250", {}, "第2层：括号里应为楞型字母，如 (C)"},
        {"K250/瓦楞140C)/K250", {}, "第2层：括号不成对：瓦楞140C)"},
        {"K250/A175/K250", {}, "材质中没有瓦楞层：在瓦楞纸的名称后写楞型，如 瓦楞140(C)"},
        {"K250/瓦楞140(C)/A175/K250/K250", {}, "第4层应为瓦楞层：在纸名后写楞型，如 瓦楞140(C)"},
        {"K250(B)/瓦楞140(C)/K250", {}, "第1层应为平面层（面纸、芯纸或里纸），不带楞型"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto layers = readLayerText(c.text, papers);
        if (c.message.empty()) {
            ASSERT_TRUE(layers) << layers.error();
            ASSERT_EQ(layers->size(), c.layers.size());
            for (std::size_t i = 0; i < c.layers.size(); ++i) {
                EXPECT_EQ((*layers)[i].paperId, c.layers[i].paperId);
                EXPECT_EQ((*layers)[i].flute, c.layers[i].flute);
            }
            // Written back, the text reads as the same layers.
            const auto again = readLayerText(layerText(*layers, papers), papers);
            ASSERT_TRUE(again);
            EXPECT_EQ(layerText(*again, papers), layerText(*layers, papers));
        } else {
            ASSERT_FALSE(layers);
            EXPECT_EQ(layers.error(), c.message);
        }
    }
    EXPECT_EQ(layerText({{1, ""}, {2, "C"}, {1, ""}}, papers), "K250/瓦楞140(C)/K250");
}

TEST(GradeLibraryInput, MaterialShareAndCopyNames)
{
    EXPECT_EQ(*readMaterialShare("0.65"), 0.65);
    EXPECT_EQ(*readMaterialShare(" 65% "), 0.65);
    EXPECT_EQ(*readMaterialShare("70％"), 0.7);
    EXPECT_EQ(*readMaterialShare("1"), 1.0);
    EXPECT_EQ(readMaterialShare("").error(), "请填写材料占比");
    EXPECT_EQ(readMaterialShare("0").error(), "材料占比应大于 0 且不超过 1（或 100%）");
    EXPECT_EQ(readMaterialShare("120%").error(), "材料占比应大于 0 且不超过 1（或 100%）");

    EXPECT_EQ(copyName("K=A 三层C", {"K=A 三层C"}), "K=A 三层C 副本");
    EXPECT_EQ(copyName("K=A 三层C", {"K=A 三层C", "K=A 三层C 副本", "K=A 三层C 副本2"}), "K=A 三层C 副本3");
}

} // namespace
} // namespace welmora
