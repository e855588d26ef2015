// `welmora batch` as a real process: the same list in every encoding and separator Excel writes gives the
// same rows, every row equals `welmora calc` on its inputs, the CSV file read back by Python's csv module,
// the valid rows saved to a real database file, and the exit codes.
#include "cli/process_runner.h"
#include "core/base/json.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/grade_library_store.h"
#include "support/temp_database.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace welmora {
namespace {

namespace fs = std::filesystem;

struct Box
{
    std::vector<std::string> cells; // 客户, 长, 宽, 高, 单位, 箱型, 连做, 材质, 数量, 单价, 备注
    std::vector<std::string> calcArgs;
    int calcExit;
};

const std::vector<std::string> kHeader = {"客户", "长",   "宽",   "高",   "单位", "箱型",
                                          "连做", "材质", "数量", "单价", "备注"};

const std::vector<Box>& boxes()
{
    static const std::vector<Box> list = {
        {{"甲公司", "60", "40", "30", "", "", "", "", "", "", "急单"}, {}, 0},
        {{"乙", "30", "40", "30", "", "", "", "", "", "", ""}, {}, 1},
        {{"丙", "0.6", "0.4", "0.3", "m", "全包", "否", "K=A 三层C", "1,500", "", "含\"印刷\",两色"},
         {"--unit", "m", "--style", "全包", "--crease", "off", "--grade", "K=A 三层C", "--quantity", "1,500"},
         0},
        {{"丁", "23.62", "15.75", "11.81", "inch", "天地盖", "是", "", "250", "2.8", "第一行\n第二行"},
         {"--unit", "inch", "--style", "天地盖", "--quantity", "250", "--price", "2.8"},
         0},
        {{"戊", "200", "150", "100", "", "", "", "", "", "", ""}, {}, 1},
        {{"己", "50", "30", "25", "cm", "半包", "是", "A=B 三层B", "800", "3.5", ""},
         {"--unit", "cm", "--style", "半包", "--grade", "A=B 三层B", "--quantity", "800", "--price", "3.5"},
         0},
    };
    return list;
}

std::string field(const std::string& text, char separator)
{
    if (text.find_first_of(std::string("\"\r\n") + separator) == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string csvText(char separator)
{
    std::string text;
    const auto line = [&](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i)
            text += (i ? std::string(1, separator) : "") + field(cells[i], separator);
        text += "\r\n";
    };
    line(kHeader);
    for (const Box& box : boxes())
        line(box.cells);
    return text;
}

void writeFile(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

testing::ProcessResult batch(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {"batch"};
    all.insert(all.end(), args.begin(), args.end());
    return testing::runProcess(WELMORA_CLI_PATH, all);
}

class BatchCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppDatabase database(m_db);
        GradeLibraryStore(database).papers(); // a first start: the starter library
    }

    support::TempDir m_temp;
    fs::path m_db = m_temp.file("quendra.db");
};

TEST_F(BatchCommand, EveryEncodingAndSeparatorGivesTheSameRowsAndEachRowIsWelmoraCalc)
{
    const std::string utf8 = csvText(',');
    writeFile(m_temp.file("utf8.csv"), "\xEF\xBB\xBF" + utf8);
    writeFile(m_temp.file("plain.csv"), utf8);
    writeFile(m_temp.file("semicolon.csv"), csvText(';'));
    writeFile(m_temp.file("tab.txt"), csvText('\t'));
    // GB18030 as Excel writes it on a Chinese system, made by iconv.
    const auto gb =
        testing::runProcess("iconv", {"-f", "UTF-8", "-t", "GB18030", m_temp.file("plain.csv").string()});
    ASSERT_EQ(gb.exitCode, 0) << gb.err;
    ASSERT_NE(gb.out, utf8);
    writeFile(m_temp.file("gb18030.csv"), gb.out);

    const std::vector<std::string> library = {"--db", m_db.string(), "--grade-from-library"};
    std::vector<std::string> args = {m_temp.file("utf8.csv").string()};
    args.insert(args.end(), library.begin(), library.end());
    const auto reference = batch(args);
    EXPECT_EQ(reference.exitCode, 1) << reference.err;
    for (const char* name : {"plain.csv", "semicolon.csv", "tab.txt", "gb18030.csv"}) {
        args[0] = m_temp.file(name).string();
        const auto other = batch(args);
        EXPECT_EQ(other.exitCode, 1) << name;
        EXPECT_EQ(other.out, reference.out) << name;
    }

    std::vector<Json> rows;
    std::istringstream lines(reference.out);
    for (std::string line; std::getline(lines, line);)
        rows.push_back(Json::parse(line));
    ASSERT_EQ(rows.size(), boxes().size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Box& box = boxes()[i];
        std::vector<std::string> calcArgs = {"calc",       "--length", box.cells[1], "--width",
                                             box.cells[2], "--height", box.cells[3]};
        calcArgs.insert(calcArgs.end(), box.calcArgs.begin(), box.calcArgs.end());
        if (std::find(calcArgs.begin(), calcArgs.end(), "--grade") != calcArgs.end())
            calcArgs.insert(calcArgs.end(), {"--db", m_db.string()});
        const auto calc = testing::runProcess(WELMORA_CLI_PATH, calcArgs);
        ASSERT_EQ(calc.exitCode, box.calcExit) << calc.err;
        const Json expected = Json::parse(calc.out);
        const Json& row = rows[i];
        EXPECT_EQ(row["row"], i + 2);
        EXPECT_EQ(row["customer"], box.cells[0]);
        EXPECT_EQ(row["备注"], box.cells[10]);
        for (const auto& [key, value] : expected.items())
            EXPECT_EQ(row[key], value) << "row " << i + 2 << " member " << key;
    }
    EXPECT_EQ(rows[1]["message"], "数据错误：长不能小于宽");
    EXPECT_FALSE(rows[4]["limitMessage"].is_null());
    EXPECT_EQ(rows[2]["grade"], "K=A 三层C");
}

TEST_F(BatchCommand, TheCsvFileReadsBackInPythonAndSaveStoresTheValidRowsOnce)
{
    const fs::path in = m_temp.file("客户清单.csv");
    writeFile(in, "\xEF\xBB\xBF" + csvText(','));
    const fs::path out = m_temp.file("结果.csv");
    const auto written = batch({in.string(), "--out", out.string(), "--db", m_db.string(), "--save"});
    EXPECT_EQ(written.exitCode, 1) << written.err;
    EXPECT_NE(written.err.find("已保存 4 条记录"), std::string::npos) << written.err;

    const char* script = R"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    rows = list(csv.reader(f))
print(json.dumps(rows, ensure_ascii=False))
)";
    const auto read = testing::runProcess("/usr/bin/python3", {"-c", script, out.string()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const Json table = Json::parse(read.out);
    ASSERT_EQ(table.size(), boxes().size() + 1);
    const Json& header = table[0];
    const auto column = [&](const std::string& name) {
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (header[i] == name)
                return i;
        }
        ADD_FAILURE() << "no column " << name;
        return std::size_t{0};
    };
    EXPECT_EQ(header.back(), "备注");
    EXPECT_EQ(table[1][column("金额(元)")], "143.62");
    EXPECT_EQ(table[1][column("门幅(mm)")], "2200");
    EXPECT_EQ(table[2][column("提示")], "数据错误：长不能小于宽");
    EXPECT_EQ(table[2][column("金额(元)")], "");
    EXPECT_EQ(table[4][column("备注")], "第一行\n第二行");
    EXPECT_EQ(table[3][column("数量")], "1500");

    // The four valid rows, once each; the history lists the first on top. The note is the row's 备注,
    // where the record came from is its payload's "importedFrom".
    AppDatabase database(m_db);
    const auto records = CalcRecordStore(database).list(100);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].customer, "甲公司");
    EXPECT_EQ(records[3].customer, "己");
    const char* const notes[] = {"急单", "含\"印刷\",两色", "第一行\n第二行", ""};
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].note.value_or(""), notes[i]);
        EXPECT_EQ(Json::parse(*records[i].payloadJson)["importedFrom"], "客户清单.csv");
    }
    EXPECT_EQ(records[0].total, 143.616);
    EXPECT_EQ(records[1].material, "K=A 三层C");

    // With a table file written, the ids of the records made are printed, one a line, in row order.
    std::vector<std::string> printed;
    std::istringstream idLines(written.out);
    for (std::string line; std::getline(idLines, line);)
        printed.push_back(line);
    ASSERT_EQ(printed.size(), 4u);
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(printed[i], records[i].id);

    // The supplier's order sheet prints the user's notes only.
    const auto order =
        testing::runProcess(WELMORA_CLI_PATH, {"order", "--db", m_db.string(), "--ids",
                                               printed[0] + "," + printed[3], "--supplier", "宏达纸业"});
    ASSERT_EQ(order.exitCode, 0) << order.err;
    EXPECT_EQ(order.out.find("批量导入"), std::string::npos) << order.out;
    EXPECT_NE(order.out.find("急单"), std::string::npos);
}

TEST_F(BatchCommand, SavePrintsTheRecordIdOnEachSavedRowsLine)
{
    const fs::path in = m_temp.file("list.csv");
    writeFile(in, "长,宽,高\n60,40,30\n30,40,30\n50,30,20\n");
    const auto saved = batch({in.string(), "--db", m_db.string(), "--save"});
    EXPECT_EQ(saved.exitCode, 1) << saved.err;
    std::vector<Json> rows;
    std::istringstream lines(saved.out);
    for (std::string line; std::getline(lines, line);)
        rows.push_back(Json::parse(line));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[1].contains("recordId")); // 长 below 宽: refused, not saved
    AppDatabase database(m_db);
    const CalcRecordStore store(database);
    const struct
    {
        std::size_t line;
        double length;
    } savedRows[] = {{0, 60}, {2, 50}};
    for (const auto& c : savedRows) {
        ASSERT_TRUE(rows[c.line]["recordId"].is_string()) << rows[c.line];
        const auto record = store.getById(rows[c.line]["recordId"].get<std::string>());
        ASSERT_TRUE(record);
        EXPECT_EQ(record->length, c.length);
    }
    EXPECT_EQ(store.list(100).size(), 2u);
}

TEST_F(BatchCommand, ExitCodesAndUsageErrors)
{
    const fs::path good = m_temp.file("good.csv");
    writeFile(good, "长,宽,高\n60,40,30\n50,30,20\n");
    const auto ok = batch({good.string()});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_EQ(std::count(ok.out.begin(), ok.out.end(), '\n'), 2);
    EXPECT_EQ(ok.err, "");

    const fs::path noHeight = m_temp.file("no-height.csv");
    writeFile(noHeight, "长,宽\n60,40\n");
    const fs::path binary = m_temp.file("binary.csv");
    writeFile(binary, std::string("\xFF\xFF\xFF\x80", 4));
    const struct
    {
        std::vector<std::string> args;
        const char* mentions;
    } usage[] = {
        {{}, "缺少输入文件"},
        {{m_temp.file("none.csv").string()}, "无法打开文件：none.csv"},
        {{noHeight.string()}, "缺少必需的列：高"},
        {{binary.string()}, "无法识别文件的编码"},
        {{good.string(), "--save"}, "--db"},
        {{good.string(), "--db", m_db.string()}, "--db"},
        {{good.string(), "--out", m_temp.file("x.txt").string()}, ".csv 或 .xlsx"},
        {{good.string(), "--deckles", "abc"}, "门幅"},
        {{good.string(), "--colour", "red"}, "--colour"},
    };
    for (const auto& c : usage) {
        const auto r = batch(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.mentions;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(m_temp.file("x.txt")));
    // A database that is not one: nothing is written, the rows' results are not printed half.
    const auto badDb = batch({good.string(), "--db", m_temp.file("none.db").string(), "--save"});
    EXPECT_EQ(badDb.exitCode, 1);
    EXPECT_EQ(badDb.out, "");
    EXPECT_FALSE(fs::exists(m_temp.file("none.db")));
}

} // namespace
} // namespace welmora
