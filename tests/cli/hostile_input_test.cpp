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
#include <unistd.h>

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

// Every text of the command line is read as UTF-8 once, before any command runs: invalid bytes in any
// option of any subcommand, in a file name or in the command itself are a usage error (exit 2) that
// names the argument, never an abort.
TEST_F(HostileInput, InvalidBytesInAnyArgumentAreAUsageError)
{
    const std::string bad = "\xff\xfe";
    const std::string db = (folder / "quendra.db").string();
    const std::string in = (folder / "in.csv").string();
    const std::string out = (folder / "out.pdf").string();
    const struct
    {
        std::vector<std::string> base;
        std::vector<std::string> options; // each given `bad` in turn
    } commands[] = {
        {{"calc", "--length", "60", "--width", "40", "--height", "30"},
         {"--length",   "--width",    "--height",       "--unit",         "--tab",
          "--style",    "--crease",   "--ear",          "--edge",         "--spare",
          "--quantity", "--price",    "--length-limit", "--width-limit",  "--customer",
          "--grade",    "--db",       "--layers",       "--tuf",          "--ect",
          "--caliper",  "--gross-kg", "--stack-height", "--storage-days", "--k",
          "--deckles",  "--min-trim", "--max-outs"}},
        {{"fit", "--width", "30", "--length", "100", "--quantity", "10"},
         {"--width", "--length", "--quantity", "--unit", "--deckles", "--min-trim", "--max-outs"}},
        {{"dieline", "--length", "60", "--width", "40", "--height", "30", "--out", out},
         {"--out", "--format", "--slot-mm", "--taper-deg", "--round-slots", "--tray-ears", "--cut-layer",
          "--crease-layer", "--unit", "--style"}},
        {{"batch", in}, {"--out", "--db", "--deckles", "--min-trim", "--max-outs"}},
        {{"order", "--db", db, "--ids", "1"},
         {"--db", "--ids", "--supplier", "--customer", "--unit", "--delivery", "--png", "--pdf"}},
        {{"export", "--db", db, "--ids", "1", "--csv", out}, {"--db", "--ids", "--csv", "--xlsx", "--unit"}},
        {{"quote", "--db", db, "--ids", "1", "--pdf", out},
         {"--db", "--ids", "--customer", "--pdf", "--png"}},
    };
    std::vector<std::vector<std::string>> cases = {{bad},           {"calc", bad},
                                                   {"batch", bad},  {"db", "inspect", bad},
                                                   {"db", bad, db}, {"quote", "--text", bad}};
    for (const auto& command : commands) {
        for (const std::string& option : command.options) {
            std::vector<std::string> args = command.base;
            args.insert(args.end(), {option, "K" + bad});
            cases.push_back(args);
        }
    }
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const auto result = run(args);
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_NE(result.err.find("不是有效的 UTF-8"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("\\xFF\\xFE"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_FALSE(fs::exists(folder / "out.pdf"));
    EXPECT_FALSE(fs::exists(folder / "quendra.db"));
}

// Text stored by someone else that is not UTF-8 (a damaged or foreign write into the file) is read with
// each invalid byte shown as U+FFFD: the order sheet, the quotation and the CSV table are made, and none
// of them carries the raw bytes.
TEST_F(HostileInput, StoredTextThatIsNotUtf8IsShownReplaced)
{
    const fs::path db = folder / "quendra.db";
    {
        AppDatabase database(db);
        CalcRecord r = support::sampleCalcRecord("1765711800000-1", 1765711800000);
        r.customer = "\xff\xfe客户";
        r.material = "K\xc3";
        r.note = "\xed\xa0\x80"; // a surrogate
        CalcRecordStore(database).insert(r);
    }
    const std::string replaced = "\xEF\xBF\xBD\xEF\xBF\xBD客户";
    const auto order =
        run({"order", "--db", db.string(), "--ids", "1765711800000-1", "--png", (folder / "o.png").string()});
    ASSERT_EQ(order.exitCode, 0) << order.err;
    EXPECT_NE(Json::parse(order.out)["rows"].dump().find("K\xEF\xBF\xBD"), std::string::npos) << order.out;
    const auto quote = run({"quote", "--db", db.string(), "--ids", "1765711800000-1", "--pdf",
                            (folder / "q.pdf").string(), "--text"});
    ASSERT_EQ(quote.exitCode, 0) << quote.err;
    EXPECT_EQ(Json::parse(quote.out)["customer"], replaced);
    const auto exported = run(
        {"export", "--db", db.string(), "--ids", "1765711800000-1", "--csv", (folder / "e.csv").string()});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    // Python reads the file as strict UTF-8: a raw byte would fail the read.
    const Json rows = readCsvInPython(folder / "e.csv")["rows"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][columnOf(rows[0], "客户")], replaced);
    EXPECT_EQ(rows[1][columnOf(rows[0], "材质")], "K\xEF\xBF\xBD");
}

// A document that cannot be written gives its number back: the next one that is written gets it.
TEST_F(HostileInput, ANumberIsTakenOnlyWhenItsDocumentIsWritten)
{
    const fs::path db = folder / "quendra.db";
    {
        AppDatabase database(db);
        CalcRecordStore(database).insert(support::sampleCalcRecord("1765711800000-1", 1765711800000));
    }
    const std::string missing = (folder / "没有" / "x").string();
    const struct
    {
        std::vector<std::string> failing;
        std::vector<std::string> writing;
        const char* member;
    } cases[] = {
        {{"quote", "--db", db.string(), "--ids", "1765711800000-1", "--pdf", missing + ".pdf"},
         {"quote", "--db", db.string(), "--ids", "1765711800000-1", "--pdf", (folder / "q.pdf").string()},
         "number"},
        {{"order", "--db", db.string(), "--ids", "1765711800000-1", "--png", missing + ".png"},
         {"order", "--db", db.string(), "--ids", "1765711800000-1", "--png", (folder / "o.png").string()},
         "orderNumber"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto failed = run(c.failing);
            EXPECT_EQ(failed.exitCode, 1) << failed.err;
        }
        const auto written = run(c.writing);
        ASSERT_EQ(written.exitCode, 0) << written.err;
        const std::string number = Json::parse(written.out)[c.member].get<std::string>();
        EXPECT_EQ(number.substr(number.size() - 4), "-001") << number;
    }
}

// A list longer than the part the batch reads at a time keeps its row numbers and every row across the
// parts; a file larger than the program reads is refused at once with the limit, never read.
TEST_F(HostileInput, LongListsAreReadInPartsAndHugeFilesAreRefused)
{
    const int boxes = 9000; // more than two parts of 4096 rows
    std::string list = "客户,长,宽,高\r\n";
    for (int i = 0; i < boxes; ++i)
        list += "客户" + std::to_string(i) + "," + std::to_string(30 + i % 40) + ",20,10\r\n";
    std::ofstream(folder / "long.csv", std::ios::binary) << list;
    const auto lines = run({"batch", (folder / "long.csv").string()});
    ASSERT_EQ(lines.exitCode, 0) << lines.err;
    std::istringstream in(lines.out);
    std::vector<Json> rows;
    for (std::string line; std::getline(in, line);)
        rows.push_back(Json::parse(line));
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(boxes));
    for (const int i : {0, 4095, 4096, 8191, 8192, boxes - 1}) {
        EXPECT_EQ(rows[i]["row"], i + 2);
        EXPECT_EQ(rows[i]["customer"], "客户" + std::to_string(i));
    }
    const auto csv =
        run({"batch", (folder / "long.csv").string(), "--out", (folder / "long-out.csv").string()});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    const Json table = readCsvInPython(folder / "long-out.csv")["rows"];
    ASSERT_EQ(table.size(), static_cast<std::size_t>(boxes + 1));
    EXPECT_EQ(table[boxes][columnOf(table[0], "行号")], std::to_string(boxes + 1));
    EXPECT_EQ(table[4097][columnOf(table[0], "客户")], "客户4096");

    // A sparse file of 2.5 GB: refused by its size with the limit, at once.
    {
        std::ofstream(folder / "huge.csv", std::ios::binary) << "客户,长,宽,高\r\n";
    }
    fs::resize_file(folder / "huge.csv", (std::uintmax_t{5} << 29));
    const auto huge = run({"batch", (folder / "huge.csv").string()});
    EXPECT_EQ(huge.exitCode, 2) << huge.err;
    EXPECT_NE(huge.err.find("文件太大：huge.csv（2560 MB），最多可读取 2048 MB"), std::string::npos)
        << huge.err;
    EXPECT_EQ(huge.out, "");
}

// A semicolon file with decimal commas is calculated with decimal points, and the output says so.
TEST_F(HostileInput, ASemicolonFileWithDecimalCommasIsReadAsDecimals)
{
    std::ofstream(folder / "eu.csv", std::ios::binary) << "客户;长;宽;高;数量\r\n甲;60,5;40;30;1,500\r\n";
    const auto result = run({"batch", (folder / "eu.csv").string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Json row = Json::parse(result.out);
    EXPECT_EQ(row["message"], nullptr);
    // (60.5 + 40) × 2 + 4 = 205 cm: the length was read as 60.5; 1,500 stays fifteen hundred.
    EXPECT_EQ(row["expandSize"], 205.0);
    EXPECT_NE(result.err.find("1 个数字的逗号按小数点读取"), std::string::npos) << result.err;
}

// A read-only folder and a read-only file are told apart, for the database and for a document: the
// program run as another user (nobody) against a folder it may not write and a file it may not write.
TEST_F(HostileInput, AReadOnlyFolderIsNotReportedAsAReadOnlyFile)
{
    ASSERT_EQ(::geteuid(), 0u) << "the suite runs as root, which may run the program as nobody";
    const fs::path locked = folder / "locked";
    fs::create_directories(locked);
    {
        AppDatabase database(locked / "quendra.db");
        CalcRecordStore(database).insert(support::sampleCalcRecord("1765711800000-1", 1765711800000));
    }
    std::ofstream(folder / "in.csv", std::ios::binary) << "客户,长,宽,高\r\n甲,60,40,30\r\n";
    std::ofstream(locked / "old.csv", std::ios::binary) << "old";
    fs::permissions(locked / "quendra.db", fs::perms::all, fs::perm_options::replace);
    fs::permissions(locked / "old.csv", fs::perms::all, fs::perm_options::replace);
    ASSERT_EQ(::chown(locked.c_str(), 65534, 65534), 0);
    fs::permissions(locked,
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
    fs::permissions(folder, fs::perms::all, fs::perm_options::replace);
    const auto asNobody = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", WELMORA_CLI_PATH});
        return testing::runProcess("setpriv", args);
    };
    const std::string in = (folder / "in.csv").string();
    const auto save = asNobody({"batch", in, "--db", (locked / "quendra.db").string(), "--save"});
    EXPECT_EQ(save.exitCode, 1);
    EXPECT_NE(save.err.find("数据库所在的文件夹是只读的"), std::string::npos) << save.err;
    const auto document = asNobody({"batch", in, "--out", (locked / "old.csv").string()});
    EXPECT_EQ(document.exitCode, 1);
    EXPECT_NE(document.err.find("文件夹不可写入"), std::string::npos) << document.err;
    EXPECT_EQ(bytes(locked / "old.csv"), "old");

    // The file itself read-only, in a folder that may be written.
    fs::permissions(locked, fs::perms::all, fs::perm_options::replace);
    fs::permissions(locked / "quendra.db",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    fs::permissions(locked / "old.csv",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    const auto fileSave = run({"batch", in, "--db", (locked / "quendra.db").string(), "--save"});
    EXPECT_EQ(fileSave.exitCode, 1);
    EXPECT_NE(fileSave.err.find("数据库文件是只读的"), std::string::npos) << fileSave.err;
    const auto fileDocument = run({"batch", in, "--out", (locked / "old.csv").string()});
    EXPECT_EQ(fileDocument.exitCode, 1);
    EXPECT_NE(fileDocument.err.find("文件是只读的"), std::string::npos) << fileDocument.err;
    EXPECT_EQ(bytes(locked / "old.csv"), "old");
}

} // namespace
} // namespace welmora
