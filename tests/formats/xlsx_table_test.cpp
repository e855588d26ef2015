// The Excel writer: a table written through libxlsxwriter and read back by openpyxl, and the files it
// refuses to write, which it leaves as they were.
#include "formats/xlsx_table.h"
#include "support/xlsx_readback.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdlib.h>

namespace welmora {
namespace {

namespace fs = std::filesystem;

class XlsxTableTest : public ::testing::Test
{
protected:
    XlsxTableTest()
    {
        std::string pattern = (fs::temp_directory_path() / "welmora-xlsx-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        folder = pattern;
    }
    ~XlsxTableTest() override
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::vector<fs::path> entries() const
    {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename());
        return names;
    }

    fs::path folder;
};

SpreadsheetCell text(std::string value)
{
    return {std::move(value), std::nullopt};
}
SpreadsheetCell number(std::string shown, double value)
{
    return {std::move(shown), value};
}

TEST(XlsxTextWidth, CountsEastAsianWideCharactersTwice)
{
    const struct
    {
        const char* text;
        int width;
    } cases[] = {
        {"", 0},       {"abc 1.5", 7},  {"总价(元)", 8},         {"面积(㎡)", 8},
        {"ＡＢ１", 6}, {"한글", 4},     {"\xF0\xA0\x80\x80", 2}, // U+20000, a CJK extension B character
        {"é×", 2},     {"\xFF\xFE", 2},                          // bytes that are no UTF-8 count one each
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheetTextWidth(c.text), c.width) << c.text;
}

// Numbers are numbers with their shown decimals, texts stay texts (a formula-like one included), the bold
// header is frozen, the totals are SUM formulas with their values, and the widths follow the widest text.
TEST_F(XlsxTableTest, WritesTheTableAsASpreadsheetShowsIt)
{
    SpreadsheetTable table;
    table.header = {"客户", "长(cm)", "数量", "面积(㎡)", "提示"};
    table.rows = {
        {text("=1+2"), number("30.0", 30), number("100", 100), number("2.375", 2.375), text("")},
        {text("王记纸品有限公司华东分公司"),
         number("-4.5", -4.5),
         number("7", 7),
         {"", std::nullopt},
         text("数据错误：长不能小于宽")},
        {text("A"), number("12", 12.25), number("3", 3), number("0.500", 0.5)},
    };
    table.totalColumns = {2, 3};
    const fs::path file = folder / "报价 表.xlsx";
    ASSERT_EQ(writeXlsxTable(file, table, "批量报价"), std::nullopt);
    EXPECT_EQ(entries(), std::vector<fs::path>{"报价 表.xlsx"});

    const Json back = testing::readXlsxBack(file);
    EXPECT_EQ(back["sheet"], "批量报价");
    EXPECT_EQ(back["freeze"], "A2");
    const Json& cells = back["cells"];
    ASSERT_EQ(cells.size(), 5u);
    for (std::size_t c = 0; c < table.header.size(); ++c) {
        EXPECT_EQ(cells[0][c]["value"], table.header[c]);
        EXPECT_TRUE(cells[0][c]["bold"].get<bool>());
    }
    const struct
    {
        std::size_t row, column;
        Json value;
        const char* type;
        const char* format;
    } expected[] = {
        {1, 0, "=1+2", "s", "General"},
        {1, 1, 30, "n", "0.0"},
        {1, 2, 100, "n", "0"},
        {1, 3, 2.375, "n", "0.000"},
        {1, 4, nullptr, "n", "General"},
        {2, 0, "王记纸品有限公司华东分公司", "s", "General"},
        {2, 1, -4.5, "n", "0.0"},
        {2, 3, nullptr, "n", "General"},
        {2, 4, "数据错误：长不能小于宽", "s", "General"},
        {3, 1, 12.25, "n", "0"}, // the number stays whole; the format shows what the program showed
        {4, 0, "合计", "s", "General"},
        {4, 1, nullptr, "n", "General"},
        {4, 2, "=SUM(C2:C4)", "f", "0"},
        {4, 3, "=SUM(D2:D4)", "f", "0.000"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(std::to_string(e.row) + "," + std::to_string(e.column));
        const Json& cell = cells[e.row][e.column];
        EXPECT_EQ(cell["value"], e.value);
        EXPECT_EQ(cell["type"], e.type);
        EXPECT_EQ(cell["format"], e.format);
    }
    EXPECT_TRUE(cells[4][0]["bold"].get<bool>());
    EXPECT_TRUE(cells[4][2]["bold"].get<bool>());
    EXPECT_EQ(back["cached"][4][2], 110);
    EXPECT_EQ(back["cached"][4][3], 2.875);

    // Widths: the widest text of each column, wide characters counted twice, a little room beside it.
    const Json& widths = back["widths"];
    ASSERT_EQ(widths.size(), 5u);
    const auto width = [&](const char* column) { return widths[column].get<double>(); };
    EXPECT_GE(width("A"), 26); // 王记纸品有限公司华东分公司: 13 wide characters
    EXPECT_LT(width("A"), 30);
    EXPECT_GE(width("E"), 22);         // 数据错误：长不能小于宽
    EXPECT_GE(width("B"), 6);          // 长(cm) in bold
    EXPECT_LT(width("B"), width("D")); // 面积(㎡) is wider than 长(cm)
}

// A file that cannot be written gives the message with the file's name, and leaves the folder as it was:
// no half-written workbook, no temporary file, an existing file untouched.
TEST_F(XlsxTableTest, RefusesWithAMessageAndLeavesNothingBehind)
{
    const fs::path kept = folder / "已有.xlsx";
    std::ofstream(kept) << "earlier";
    fs::create_directory(folder / "子文件夹.xlsx");
    SpreadsheetTable table;
    table.header = {"客户"};
    table.rows = {{text("王记")}};
    const struct
    {
        fs::path file;
        const char* sheet;
        const char* reason;
    } cases[] = {
        {folder / "没有的文件夹" / "a.xlsx", "表", "文件夹不存在"},
        {folder / "子文件夹.xlsx", "表", "文件夹"},
        {kept, "名称[不行]", "工作表名称无效"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        const std::optional<std::string> error = writeXlsxTable(c.file, table, c.sheet);
        ASSERT_TRUE(error);
        EXPECT_NE(error->find("无法写入文件"), std::string::npos) << *error;
        EXPECT_NE(error->find(c.file.string()), std::string::npos) << *error;
        EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
    }
    std::vector<fs::path> left = entries();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<fs::path>{"子文件夹.xlsx", "已有.xlsx"}));
    std::stringstream content;
    content << std::ifstream(kept).rdbuf();
    EXPECT_EQ(content.str(), "earlier");

    // Writing over the existing file replaces it whole.
    ASSERT_EQ(writeXlsxTable(kept, table, "表"), std::nullopt);
    EXPECT_EQ(testing::readXlsxBack(kept)["cells"][1][0]["value"], "王记");
    EXPECT_EQ(entries().size(), 2u);
}

} // namespace
} // namespace welmora
