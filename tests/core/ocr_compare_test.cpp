#include "core/desktop/ocr_compare.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

TEST(OcrCompare, ExtractsLinesAndCountsCharacters)
{
    const struct
    {
        const char* text;
        std::vector<std::string> lines;
        std::int64_t nonBlank;
    } cases[] = {
        {"", {}, 0},
        {"A 1\n", {"A 1"}, 2},
        {"  纸箱 尺寸 \r\n\r\n\n第二行\r\n   \n", {"纸箱 尺寸", "第二行"}, 7},
        {"a\tb\u3000c\n\u00a0x", {"a\tb\u3000c", "x"}, 4},
        {"no newline at end", {"no newline at end"}, 14},
    };
    for (const auto& c : cases) {
        const OcrExtract e = makeOcrExtract(c.text);
        EXPECT_EQ(e.text, c.text);
        EXPECT_EQ(e.lines, c.lines) << c.text;
        EXPECT_EQ(e.nonBlankChars, c.nonBlank) << c.text;
    }
}

TEST(OcrCompare, NormalisesRunsOfWhiteSpace)
{
    EXPECT_EQ(normalizeOcrLine("A  1"), "A 1");
    EXPECT_EQ(normalizeOcrLine(" \tA \u3000 B\t"), "A B");
    EXPECT_EQ(normalizeOcrLine("AB"), "AB");
    EXPECT_EQ(normalizeOcrLine("   "), "");
}

struct CompareCase
{
    const char* name;
    const char* a;
    const char* b;
    std::vector<LineDiff> rows;
    bool identical;
};

TEST(OcrCompare, ComparesLineByLine)
{
    const CompareCase cases[] = {
        {"runs of spaces compare equal", "A 1\n", "A  1\n", {{1, "A 1", "A  1", true}}, true},
        {"A has more lines",
         "一\n二\n三\n",
         "一\n二\n",
         {{1, "一", "一", true}, {2, "二", "二", true}, {3, "三", "", false}},
         false},
        {"B has more lines", "x\n", "x\ny\n", {{1, "x", "x", true}, {2, "", "y", false}}, false},
        {"a space inside a line matters", "AB\n", "A B\n", {{1, "AB", "A B", false}}, false},
        {"blank lines are not lines",
         "\n\nA\n\n  \nB\n",
         "A\r\nB",
         {{1, "A", "A", true}, {2, "B", "B", true}},
         true},
        {"a changed line",
         "纸箱 40x30\n印刷\n",
         "纸箱 40x31\n印刷\n",
         {{1, "纸箱 40x30", "纸箱 40x31", false}, {2, "印刷", "印刷", true}},
         false},
        {"nothing read on either side does not agree", "", " \n", {}, false},
        {"nothing read from B", "A\n", "", {{1, "A", "", false}}, false},
    };
    for (const auto& c : cases) {
        const CompareResult r = compareOcrExtracts(makeOcrExtract(c.a), makeOcrExtract(c.b));
        EXPECT_EQ(r.lines, c.rows) << c.name;
        EXPECT_EQ(r.identical, c.identical) << c.name;
        EXPECT_EQ(r.extractA.text, c.a) << c.name;
        EXPECT_EQ(r.extractB.text, c.b) << c.name;
    }
}

} // namespace
} // namespace welmora
