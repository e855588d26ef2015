// The command-line program against hostile input, as real processes: cells with line breaks in them read
// back by Python's csv module and by openpyxl, and a damaged database file refused by every command that
// opens it for writing.
#include "cli/process_runner.h"
#include "core/base/json.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "support/sample_record.h"
#include "support/xlsx_readback.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdlib.h>

namespace welmora {
namespace {

namespace fs = std::filesystem;

class HostileInput : public ::testing::Test
{
protected:
    HostileInput()
    {
        std::string pattern = (fs::temp_directory_path() / "welmora-hostile-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        folder = pattern;
    }
    ~HostileInput() override
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    static testing::ProcessResult run(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"TZ=UTC", WELMORA_CLI_PATH});
        return testing::runProcess("env", args);
    }

    static std::string bytes(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    fs::path folder;
};

// Customers whose names hold a line break followed by what a spreadsheet evaluates.
const std::vector<std::string> kHostileNames = {"acme\r=1+1", "b\n-2+3", "c\r\n@SUM(A1)", "d\r\r+9"};
// The same as a reader of the CSV file shows them: each guarded by an apostrophe after its break.
const std::vector<std::string> kShownNames = {"acme\r'=1+1", "b\n'-2+3", "c\r\n'@SUM(A1)", "d\r'\r'+9"};

// Python's csv module reads the file as Excel does; a second, naive reader splits it at every CR and LF
// before it looks at quotes (as some importers do) and lists the pieces that would start a formula.
Json readCsvInPython(const fs::path& file)
{
    const char* script = R"(
import csv, json, re, sys
raw = open(sys.argv[1], encoding='utf-8-sig', newline='').read()
rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))
live = [p for line in re.split(r'[\r\n]', raw) for p in line.split(',')
        if p.lstrip('"')[:1] in ('=', '+', '-', '@')]
print(json.dumps({"rows": rows, "live": live}, ensure_ascii=False))
)";
    const auto read = testing::runProcess("/usr/bin/python3", {"-c", script, file.string()});
    if (read.exitCode != 0)
        throw std::runtime_error(read.err);
    return Json::parse(read.out);
}

std::size_t columnOf(const Json& header, const std::string& title)
{
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == title)
            return i;
    }
    ADD_FAILURE() << "no column " << title;
    return 0;
}

TEST_F(HostileInput, LineBreaksInCellsNeverStartARowOrAFormula)
{
    // The batch's list: the names quoted, as a spreadsheet saves them.
    std::string list = "客户,长,宽,高\r\n";
    for (const std::string& name : kHostileNames) {
        std::string quoted;
        for (const char c : name)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        list += "\"" + quoted + "\",60,40,30\r\n";
    }
    std::ofstream(folder / "in.csv", std::ios::binary) << list;
    // The saved records of the same names for `welmora export`.
    const fs::path db = folder / "quendra.db";
    std::string ids;
    {
        AppDatabase database(db);
        const CalcRecordStore store(database);
        for (std::size_t i = 0; i < kHostileNames.size(); ++i) {
            CalcRecord r = support::sampleCalcRecord("1765711800000-" + std::to_string(i + 1),
                                                     1765711800000 + static_cast<std::int64_t>(i));
            r.customer = kHostileNames[i];
            store.insert(r);
            ids += (ids.empty() ? "" : ",") + r.id;
        }
    }
    const auto batchCsv = run({"batch", (folder / "in.csv").string(), "--out", (folder / "b.csv").string()});
    ASSERT_EQ(batchCsv.exitCode, 0) << batchCsv.err;
    const auto batchXlsx =
        run({"batch", (folder / "in.csv").string(), "--out", (folder / "b.xlsx").string()});
    ASSERT_EQ(batchXlsx.exitCode, 0) << batchXlsx.err;
    const auto exported = run({"export", "--db", db.string(), "--ids", ids, "--csv",
                               (folder / "e.csv").string(), "--xlsx", (folder / "e.xlsx").string()});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;

    const struct
    {
        const char* csv;
        const char* xlsx;
        const char* column;
    } files[] = {{"b.csv", "b.xlsx", "客户"}, {"e.csv", "e.xlsx", "客户"}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.csv);
        const Json read = readCsvInPython(folder / f.csv);
        EXPECT_EQ(read["live"], Json::array()) << read["live"].dump();
        const Json& rows = read["rows"];
        ASSERT_EQ(rows.size(), kHostileNames.size() + 1); // the header and one row per name, nothing more
        const std::size_t column = columnOf(rows[0], f.column);
        for (std::size_t i = 0; i < kHostileNames.size(); ++i) {
            EXPECT_EQ(rows[i + 1].size(), rows[0].size()) << i;
            EXPECT_EQ(rows[i + 1][column], kShownNames[i]) << i;
        }
        // The workbook keeps the names as they are, as text cells: nothing there is evaluated. A CR is
        // stored as the workbook format's escape "_x000D_", which Excel turns back into a CR and openpyxl
        // leaves as it is.
        const Json cells = testing::readXlsxBack(folder / f.xlsx)["cells"];
        for (std::size_t i = 0; i < kHostileNames.size(); ++i) {
            EXPECT_EQ(cells[i + 1][column]["type"], "s") << i;
            std::string value = cells[i + 1][column]["value"].get<std::string>();
            for (std::size_t at; (at = value.find("_x000D_")) != std::string::npos;)
                value.replace(at, 7, "\r");
            EXPECT_EQ(value, kHostileNames[i]) << i;
        }
    }
}

// A current file whose free-page count in the header is wrong: SQLite reads and writes it without a
// complaint, only its quick check finds the damage.
void damageFreelistCount(const fs::path& file)
{
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(36); // the header's total number of freelist pages, a 4-byte big-endian number
    f.write("\0\0\0\5", 4);
}

TEST_F(HostileInput, ADamagedDatabaseIsRefusedByEveryCommandThatOpensIt)
{
    const fs::path db = folder / "quendra.db";
    {
        AppDatabase database(db);
        CalcRecordStore(database).insert(support::sampleCalcRecord("1765711800000-1", 1765711800000));
    }
    damageFreelistCount(db);
    const std::string before = bytes(db);
    std::ofstream(folder / "in.csv", std::ios::binary) << "客户,长,宽,高\r\n甲,60,40,30\r\n";
    const std::string in = (folder / "in.csv").string();
    const std::string path = db.string();
    const std::vector<std::vector<std::string>> commands = {
        {"db", "upgrade", path},
        {"batch", in, "--db", path, "--save"},
        {"batch", in, "--db", path, "--grade-from-library"},
        {"order", "--db", path, "--ids", "1765711800000-1"},
        {"quote", "--db", path, "--ids", "1765711800000-1", "--pdf", (folder / "q.pdf").string()},
        {"export", "--db", path, "--ids", "1765711800000-1", "--csv", (folder / "e.csv").string()},
        {"calc", "--length", "60", "--width", "40", "--height", "30", "--grade", "K=A 三层C", "--db", path},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(::testing::PrintToString(command));
        const auto result = run(command);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find("数据库文件已损坏（完整性检查未通过）"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(bytes(db) == before);
    }
    EXPECT_FALSE(fs::exists(folder / "q.pdf"));
    EXPECT_FALSE(fs::exists(folder / "e.csv"));

    // inspect describes what it can read and says that the file is damaged.
    const auto inspected = run({"db", "inspect", path});
    EXPECT_EQ(inspected.exitCode, 1);
    EXPECT_NE(
        inspected.err.find("数据库文件已损坏（完整性检查未通过）：*** in database main *** Main freelist"),
        std::string::npos)
        << inspected.err;
    EXPECT_EQ(Json::parse(inspected.out)["tables"][0]["rowCount"], 1);
    EXPECT_TRUE(bytes(db) == before);
}

} // namespace
} // namespace welmora
