// Reading CSV as spreadsheets write it: the encodings (UTF-8 with or without a byte-order mark, GB18030),
// the separators, quoted fields with doubled quotes and line breaks, CR LF; and the batch's own CSV file
// read back.
#include "core/sales/batch.h"
#include "formats/csv_table.h"
#include "support/temp_database.h"

#include <fstream>
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

namespace welmora {
namespace {

// Windows converts GB18030 through its code page 54936; Wine 8, which runs the Windows tests here, has
// none, so there the GB18030 cases are left to the check on a Windows machine.
bool systemReadsGb18030()
{
#ifdef _WIN32
    return IsValidCodePage(54936) != 0;
#else
    return true;
#endif
}

using Records = std::vector<std::vector<std::string>>;

TEST(CsvTable, TheEncodingIsFoundFromTheBytes)
{
    if (!systemReadsGb18030())
        GTEST_SKIP() << "no GB18030 code page on this system";
    // "长,宽,𠀀" in GB18030 as iconv writes it: two-byte characters and a four-byte one beyond GBK.
    const std::string gb18030 = "\xB3\xA4,\xBF\xED,\x95\x32\x82\x36";
    const std::string utf8 = "长,宽,\xF0\xA0\x80\x80";
    const struct
    {
        std::string bytes;
        TextEncoding encoding;
    } cases[] = {
        {utf8, TextEncoding::utf8},
        {"\xEF\xBB\xBF" + utf8, TextEncoding::utf8WithBom},
        {gb18030, TextEncoding::gb18030},
    };
    for (const auto& c : cases) {
        const auto decoded = decodeSpreadsheetText(c.bytes);
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ(decoded->utf8, utf8);
        EXPECT_EQ(decoded->encoding, c.encoding);
    }
    EXPECT_EQ(gb18030ToUtf8("\xBF\xCD\xBB\xA7"), "客户");
    // Neither UTF-8 nor GB18030 (0xFF is no lead byte of either); a BOM before bytes that are not UTF-8.
    EXPECT_EQ(decodeSpreadsheetText("\xFF\xFE\x41").error(), "无法识别文件的编码（应为 UTF-8 或 GB18030）");
    EXPECT_FALSE(decodeSpreadsheetText("\xEF\xBB\xBF\xB3\xA4"));
    EXPECT_FALSE(gb18030ToUtf8("\xB3")); // cut off inside a character
}

TEST(CsvTable, Utf8IsCheckedStrictly)
{
    const struct
    {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"abc 长 \xF0\x9F\x93\xA6", true},
        {"\xC0\x80", false},         // overlong NUL
        {"\xE0\x80\xAF", false},     // overlong slash
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xE9\x95", false},         // cut off
        {"\xB3\xA4", false},         // GB18030's 长
        {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(CsvTable, SeparatorsAreDetectedFromTheHeader)
{
    const struct
    {
        const char* text;
        char separator;
    } cases[] = {
        {"长,宽,高\n1;2;3;4\n", ','},
        {"长;宽;高\r\n60,5;40;30\r\n", ';'},
        {"长\t宽\t高\n", '\t'},
        {"\"a;b;c\",宽\n", ','}, // separators inside quotes do not count
        {"长\n", ','},
        {"", ','},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detectCsvSeparator(c.text), c.separator) << c.text;
}

TEST(CsvTable, RecordsFollowTheQuotingRules)
{
    const struct
    {
        std::string text;
        char separator;
        Records records;
    } cases[] = {
        {"a,b\r\n1,2\r\n", ',', {{"a", "b"}, {"1", "2"}}},
        {"a,b\n1,2", ',', {{"a", "b"}, {"1", "2"}}},
        {"a,,\n,x,\n", ',', {{"a", "", ""}, {"", "x", ""}}},
        {"\"含\"\"引号\"\",逗号\",2\r\n", ',', {{"含\"引号\",逗号", "2"}}},
        {"\"第一行\r\n第二行\",x\r\ny,z\r\n", ',', {{"第一行\r\n第二行", "x"}, {"y", "z"}}},
        {"a\rb\r", ',', {{"a"}, {"b"}}},
        {"a;\"1,5\";c\n", ';', {{"a", "1,5", "c"}}},
        {"a\t\"b\tc\"\n", '\t', {{"a", "b\tc"}}},
        {"x\n\n", ',', {{"x"}, {""}}},
        {"", ',', {}},
        {"\"未闭合,a\nb", ',', {{"未闭合,a\nb"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseCsvRecords(c.text, c.separator), c.records) << c.text;
}

// A quote that never closes: the line it opened on is named and no row of the file is taken, however
// long the rest is (it would otherwise be one cell).
TEST(CsvTable, AnUnclosedQuoteNamesItsLineAndRefusesTheFile)
{
    std::string tail;
    for (int i = 0; i < 100000; ++i)
        tail += "客户" + std::to_string(i) + ",60,40,30\r\n";
    const struct
    {
        std::string text;
        std::size_t line;
    } cases[] = {
        {"客户,长,宽,高\r\n甲,60,40,30\r\n\"乙,50,40,30\r\n" + tail, 3},
        {"a,b\n\"x\ny\",2\n\"open", 4}, // a closed quote over two lines counts both
        {"a,b\r\r\"open,1", 3},         // lone CRs end lines too
        {"\"未闭合,长\n60", 1},
    };
    for (const auto& c : cases) {
        std::size_t line = 99;
        parseCsvRecords(c.text, ',', &line);
        EXPECT_EQ(line, c.line) << c.text.substr(0, 40);
        const auto table = readCsvTable(c.text);
        ASSERT_FALSE(table.ok());
        EXPECT_EQ(table.error(), "第 " + std::to_string(c.line) +
                                     " 行的引号没有结束：从这里到文件末尾的内容未读取，未处理任何行");
    }
    std::size_t line = 99;
    parseCsvRecords("a,\"b\"\n\"c\"\"\"", ',', &line);
    EXPECT_EQ(line, 0u);
}

TEST(CsvTable, FilesBecomeTablesAndTheBatchFileReadsBack)
{
    const support::TempDir temp;
    const auto file = temp.file("清单.csv");
    std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF长;宽;高;备注\r\n60;40;30;\"a;b\"\r\n30;40;30\r\n";
    const auto table = readCsvTableFile(file);
    ASSERT_TRUE(table) << table.error();
    EXPECT_EQ(table->header, (std::vector<std::string>{"长", "宽", "高", "备注"}));
    EXPECT_EQ(table->rows, (Records{{"60", "40", "30", "a;b"}, {"30", "40", "30"}}));
    EXPECT_EQ(readCsvTableFile(temp.file("没有.csv")).error(), "无法打开文件：没有.csv");
    EXPECT_EQ(readCsvTable("\xEF\xBB\xBF").error(), "文件中没有表格内容");

    // The result file of a batch read back as a table: every text cell as written.
    const BatchResult result = runBatch(*table, {});
    const BatchSheet sheet = batchSheet(result);
    const auto back = readCsvTable(batchCsvContent(sheet));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->header, sheet.header);
    ASSERT_EQ(back->rows.size(), sheet.rows.size());
    for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
        for (std::size_t c = 0; c < sheet.rows[r].size(); ++c)
            EXPECT_EQ(back->rows[r][c], sheet.rows[r][c].text) << r << "," << c;
    }
}

} // namespace
} // namespace welmora
