// `welmora batch IN.csv --out OUT.xlsx` as a real process: the workbook read back by openpyxl holds the
// CSV result's cells, numbers as number cells, the row's message and the carried column as texts, and the
// totals of 面积, 金额 and 订单重量 as SUM formulas.
#include "cli/process_runner.h"
#include "core/units/decimal.h"
#include "support/xlsx_readback.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdlib.h>

namespace welmora {
namespace {

namespace fs = std::filesystem;

int shownDecimals(const std::string& text)
{
    const std::size_t point = text.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

TEST(BatchXlsx, TheWorkbookHoldsTheCsvResultWithTotals)
{
    std::string pattern = (fs::temp_directory_path() / "welmora-batch-xlsx-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    const fs::path folder = pattern;
    std::ofstream(folder / "箱子.csv", std::ios::binary) << "客户,长,宽,高,数量,备注\r\n"
                                                            "甲公司,60,40,30,100,急单\r\n"
                                                            "乙,30,40,30,100,=1+2\r\n"
                                                            "丙,50,30,25,800,\r\n";
    const auto run = [&](const char* out) {
        return testing::runProcess(
            WELMORA_CLI_PATH, {"batch", (folder / "箱子.csv").string(), "--out", (folder / out).string()});
    };
    const auto csv = run("结果.csv");
    const auto xlsx = run("结果.xlsx");
    EXPECT_EQ(csv.exitCode, 1) << csv.err; // one row has a message
    EXPECT_EQ(xlsx.exitCode, 1) << xlsx.err;

    std::vector<std::vector<std::string>> table; // the CSV file: BOM, quoted only where needed, CR LF
    std::ifstream in(folder / "结果.csv", std::ios::binary);
    in.ignore(3);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string>& fields = table.emplace_back();
        std::string field;
        bool quoted = false;
        for (const char c : line + ",") {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                fields.push_back(std::exchange(field, std::string()));
            else
                field += c;
        }
    }
    ASSERT_EQ(table.size(), 4u);

    const Json back = testing::readXlsxBack(folder / "结果.xlsx");
    EXPECT_EQ(back["sheet"], "批量报价");
    EXPECT_EQ(back["freeze"], "A2");
    const Json& cells = back["cells"];
    ASSERT_EQ(cells.size(), 5u); // header, three rows, totals
    ASSERT_EQ(cells[0].size(), table[0].size());
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t c = 0; c < table[0].size(); ++c) {
            SCOPED_TRACE(std::to_string(r) + " " + table[0][c]);
            const std::string& field = table[r][c];
            const Json& cell = cells[r][c];
            if (field.empty())
                EXPECT_EQ(cell["value"], nullptr);
            else if (r > 0 && cell["type"] == "n") // the whole number, shown with the CSV's decimals
                EXPECT_NEAR(cell["value"].get<double>(), parseDecimal(field).value(),
                            0.5 * std::pow(10.0, -shownDecimals(field)) + 1e-9);
            else
                EXPECT_EQ(cell["value"], field.rfind("'", 0) == 0 ? field.substr(1) : field);
        }
    }
    const auto column = [&](const char* title) {
        for (std::size_t c = 0; c < table[0].size(); ++c)
            if (table[0][c] == title)
                return c;
        ADD_FAILURE() << title;
        return std::size_t{0};
    };
    EXPECT_EQ(cells[0][0]["bold"], true);
    EXPECT_EQ(cells[1][column("面积(㎡)")]["type"], "n");
    EXPECT_EQ(cells[2][column("提示")]["value"], "数据错误：长不能小于宽");
    EXPECT_EQ(cells[2][column("备注")]["value"], "=1+2");
    EXPECT_EQ(cells[2][column("备注")]["type"], "s");
    EXPECT_EQ(cells[4][0]["value"], "合计");
    const std::size_t amount = column("金额(元)");
    const std::string letter(1, static_cast<char>('A' + amount));
    EXPECT_EQ(cells[4][amount]["value"], "=SUM(" + letter + "2:" + letter + "4)");
    EXPECT_NEAR(back["cached"][4][amount].get<double>(),
                parseDecimal(table[1][amount]).value() + parseDecimal(table[3][amount]).value(), 0.01);
    EXPECT_EQ(back["widths"].size(), table[0].size());

    // A folder that is not there: exit 1 with the reason, nothing written.
    const auto failed = run("没有/结果.xlsx");
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("无法写入文件"), std::string::npos) << failed.err;
    EXPECT_FALSE(fs::exists(folder / "没有"));
    fs::remove_all(folder);
}

} // namespace
} // namespace welmora
