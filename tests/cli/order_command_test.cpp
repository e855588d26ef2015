// `welmora order` and `welmora export` as real processes over a real database file: the JSON payload,
// the order numbers, the exit codes, the PNG read back with libpng, the CSV against the history page's
// own CSV function and the workbook read back with openpyxl against that CSV.
#include "cli/process_runner.h"
#include "core/base/json.h"
#include "core/box/box_metrics.h"
#include "core/box/crease_rule.h"
#include "core/corrugator/deckle_combine.h"
#include "core/documents/csv_export.h"
#include "core/documents/order_sheet.h"
#include "core/units/decimal.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/order_number_store.h"
#include "support/xlsx_readback.h"

#include <SQLiteCpp/Database.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <png.h>
#include <regex>
#include <set>
#include <sstream>

namespace welmora {
namespace {

namespace fs = std::filesystem;

// Builds a stored record whose derived fields come from calculateBoxMetrics, so sizes, area and
// total agree with the inputs. The ear 4, edge 0.4 and price 2.5 stand both in the record and in
// the call; change them together, or the record contradicts its own figures.
CalcRecord calculated(const std::string& id, const char* boxType, bool continuous, double length,
                      double width, double height, double quantity)
{
    CalcRecord r;
    r.id = id;
    // Adding the id length keeps the creation times apart: the ids used below have 15, 16 and 17
    // characters, so the records lie one millisecond after another.
    r.createdAt = 1765711800000 + static_cast<std::int64_t>(id.size()); // 2025-12-14
    r.topTab = "纸板公式";
    r.boxType = boxType;
    r.length = length;
    r.width = width;
    r.height = height;
    r.quantity = quantity;
    r.unitPrice = 2.5;
    r.material = "K=K";
    r.ear = 4;
    r.edge = 0.4;
    r.connection = continuous ? 1 : 0;
    r.continuousCrease = continuous;
    const BoxMetrics m = calculateBoxMetrics({length, width, height, 4}, continuous,
                                             recordBoxStyle(boxType, continuous), 0.4, quantity, 0, 2.5);
    r.expandSize = m.expandSize;
    r.cutSize = m.cutSize;
    r.area = m.area;
    r.total = m.total;
    r.volume = m.volume;
    r.formulaText = m.formulaText;
    // A spreadsheet would take this text for a formula, so the export test carries such a cell
    // into the CSV.
    r.customer = "=1+2";
    r.note = "加急";
    return r;
}

// Gives each test its own folder and database, filled before the test body and removed after it.
// gtest builds a new fixture object per test, so order numbers start at 001 again and no test sees
// another's sheets.
class OrderCommandTest : public ::testing::Test
{
protected:
    OrderCommandTest()
    {
        // mkdtemp writes the unique suffix into the buffer it is given, so the pattern must be a
        // modifiable string; afterwards it holds the real path.
        std::string pattern = (fs::temp_directory_path() / "welmora-order-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        folder = pattern;
        db = folder / "quendra.db";
        // Local to the constructor, so this handle is gone before a test starts the program on the
        // same file.
        AppDatabase database(db);
        const CalcRecordStore store(database);
        for (const CalcRecord& r : records)
            store.insert(r);
    }
    ~OrderCommandTest() override
    {
        // With an error_code, remove_all reports a file error instead of throwing it out of the
        // destructor, which would end the test process.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // The program in UTC, so the test knows the times it prints.
    testing::ProcessResult run(std::vector<std::string> args) const
    {
        // env expects assignments before the program name, so these two entries go in front of the
        // arguments, in this order.
        args.insert(args.begin(), {"TZ=UTC", WELMORA_CLI_PATH});
        return testing::runProcess("env", args);
    }

    // The tests pick these by index: 0 is made in halves, 1 is continuous, and 2 comes out as a
    // flat sheet without creases.
    const std::vector<CalcRecord> records = {
        calculated("1765711800000-1", "普通/平包箱型1", false, 88, 64, 40, 300),
        calculated("1765711800000-22", "半包箱型", true, 30, 20, 10, 500),
        calculated("1765711800000-333", "其他", true, 40, 20, 10, 50),
    };
    fs::path folder;
    fs::path db;
};

TEST_F(OrderCommandTest, PrintsTheSheetPayloadWithAnOrderNumber)
{
    const auto r =
        run({"order", "--db", db.string(), "--ids", "1765711800000-22, 1765711800000-1,1765711800000-333",
             "--supplier", "宏达纸业", "--customer", "王记", "--unit", "m", "--delivery", "2026/12/20"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Json j = Json::parse(r.out);
    EXPECT_EQ(j["title"], "王记纸板订购单");
    EXPECT_EQ(j["supplier"], "宏达纸业");
    EXPECT_EQ(j["unitLabel"], "m");
    EXPECT_EQ(j["deliveryDate"], "2026-12-20");
    EXPECT_TRUE(std::regex_match(j["now"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d)")));
    const std::string day = orderDayFromTime(j["now"].get<std::string>()).value();
    EXPECT_EQ(j["orderNumber"], "DG-" + day + "-001");
    EXPECT_EQ(j["header"].get<std::vector<std::string>>(), orderSheetHeader());

    // Rows in the order of --ids, with the history page's cells, the pieces and the creases in metres.
    ASSERT_EQ(j["rows"].size(), 3u);
    const std::size_t order[] = {1, 0, 2};
    long long total = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const RecordValues record = RecordValues(records[order[i]]);
        const OrderRow expected = orderRow(record, LengthUnit::m);
        const Json& row = j["rows"][i];
        EXPECT_EQ(row["cells"].get<std::vector<std::string>>(), expected.cells);
        EXPECT_EQ(row["pieces"], expected.pieces);
        EXPECT_EQ(row["crease"].get<std::vector<double>>(), expected.crease);
        total += expected.pieces;
    }
    // 300 cartons made in halves: 600 pieces.
    EXPECT_EQ(j["rows"][1]["pieces"], 600);
    EXPECT_EQ(j["rows"][1]["cells"][5], "不连做");
    EXPECT_EQ(j["rows"][2]["crease"], Json::array()); // a flat sheet
    EXPECT_EQ(j["rows"][2]["cells"][2], "-");
    EXPECT_EQ(j["totalPieces"], total);

    // The next sheet gets the next number of the day; both stay in the database with their sheets.
    const auto again = run({"order", "--db", db.string(), "--ids", "1765711800000-1"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(Json::parse(again.out)["orderNumber"], "DG-" + day + "-002");
    // No supplier given: no placeholder, the plain title.
    EXPECT_EQ(Json::parse(again.out)["supplier"], "");
    EXPECT_EQ(Json::parse(again.out)["title"], "纸板订购单");
    EXPECT_EQ(again.out.find("XXX"), std::string::npos);
    AppDatabase database(db);
    const auto entry = OrderNumberStore(database).find("DG-" + day + "-001");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->orderId, "");
    EXPECT_EQ(Json::parse(entry->sheetJson)["deliveryDate"], "2026-12-20");
}

TEST_F(OrderCommandTest, ExitCodesAndMessages)
{
    const std::string path = db.string();
    const fs::path missing = folder / "没有.db";
    const struct
    {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"order", "--db", path, "--ids", "1765711800000-1,nope,也没有"}, 1, "nope, 也没有"},
        {{"export", "--db", path, "--ids", "nope", "--csv", (folder / "a.csv").string()}, 1, "nope"},
        {{"order", "--db", missing.string(), "--ids", "1"}, 1, "没有.db"},
        {{"order", "--db", path}, 2, "--ids"},
        {{"order", "--ids", "1765711800000-1"}, 2, "--db"},
        {{"order", "--db", path, "--ids", " , "}, 2, "--ids"},
        {{"order", "--db", path, "--ids", "1765711800000-1", "--unit", "ft"}, 2, "--unit"},
        {{"order", "--db", path, "--ids", "1765711800000-1", "--colour", "red"}, 2, "--colour"},
        {{"order", "--db", path, "--ids", "1765711800000-1", "--png"}, 2, "--png"},
        {{"order", "--db", path, "--ids", "1765711800000-1", "--delivery", "下周"}, 2, "下周"},
        {{"export", "--db", path, "--ids", "1765711800000-1"}, 2, "--csv"},
        {{"export", "--db", path, "--ids", "nope", "--xlsx", (folder / "a.xlsx").string()}, 1, "nope"},
        {{"export", "--db", path, "--ids", "1765711800000-1", "--xlsx",
          (folder / "没有" / "a.xlsx").string()},
         1,
         "无法写入文件"},
        {{"export", "--db", path, "--ids", "1765711800000-1", "--xlsx"}, 2, "--xlsx"},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        const auto r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // A wrong path is never turned into a new database, a refused export leaves no file behind, and a
    // refused order takes no number.
    EXPECT_FALSE(fs::exists(missing));
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<fs::path>{"quendra.db"});
    AppDatabase database(db);
    EXPECT_EQ(
        database.db().execAndGet("SELECT count(*) FROM sqlite_master WHERE name = 'order_numbers'").getInt(),
        0);
    const auto help = run({"order", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--png"), std::string::npos);
}

// "--combine": the two records on the combined plan's width, each with its outs, charged as the plan; the
// plan is the one the history page's 拼版 shows for the same records and plant.
TEST_F(OrderCommandTest, CombinedPlanPutsTwoRecordsOnOneWidth)
{
    const std::string ids = records[0].id + "," + records[1].id;
    const auto r =
        run({"order", "--db", db.string(), "--ids", ids, "--combine", "--deckles", "1600,1800,2000"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    DeckleSettings plant = defaultDeckleSettings();
    plant.decklesMm = {1600, 1800, 2000};
    const auto report = combineRecords({records[0], records[1]}, plant, LengthUnit::cm);
    ASSERT_TRUE(report) << report.error();
    const Json payload = Json::parse(r.out);
    EXPECT_EQ(payload["header"][2], "门幅×开数");
    // The width in millimetres, as plants name it.
    EXPECT_EQ(payload["rows"][0]["cells"][2], std::to_string(report->plan.deckleMm) + "mm×" +
                                                  std::to_string(report->plan.outs1) + "开（拼版）");
    EXPECT_EQ(payload["rows"][1]["cells"][2], std::to_string(report->plan.deckleMm) + "mm×" +
                                                  std::to_string(report->plan.outs2) + "开（拼版）");
    EXPECT_EQ(formatFixed(payload["totalChargedArea"].get<double>(), 2),
              formatFixed(report->plan.chargedAreaM2, 2));

    const struct
    {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } refused[] = {
        {{"order", "--db", db.string(), "--ids", ids + "," + records[2].id, "--combine"},
         1,
         kCombineNeedsTwoMessage},
        {{"order", "--db", db.string(), "--ids", ids, "--combine", "--deckles", "宽"}, 2, "门幅选项"},
        {{"order", "--db", db.string(), "--ids", ids, "--max-outs", "3"}, 2, "--combine"},
    };
    for (const auto& c : refused) {
        const auto result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args.back();
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

// The picture is a real PNG, read back by libpng: the sheet at the stored pixel ratio 2, 720 sheet
// pixels wide.
TEST_F(OrderCommandTest, WritesThePictureAsTheProgramStoresIt)
{
    const fs::path png = folder / "订购单.png";
    const auto r = run({"order", "--db", db.string(), "--ids", "1765711800000-1,1765711800000-22", "--unit",
                        "inch", "--png", png.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, png.c_str())) << image.message;
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << image.message;
    // 720 sheet pixels, or a little more where the inch sizes would otherwise break inside a value.
    EXPECT_GE(image.width, 1440u);
    EXPECT_LE(image.width, 1440u * 11 / 10);
    EXPECT_GE(image.height, 2000u);
    // The card is white inside its rounded corners and has dark text and lines on it.
    const auto pixel = [&](std::size_t x, std::size_t y) { return &pixels[(y * image.width + x) * 4]; };
    EXPECT_EQ(pixel(0, 0)[3], 0);
    EXPECT_EQ(pixel(40, image.height - 40)[0], 255);
    std::size_t dark = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        dark += pixels[i] < 80 && pixels[i + 3] == 255;
    EXPECT_GT(dark, 5000u);

    // A picture that cannot be written: exit code 1, with the reason.
    const auto failed = run({"order", "--db", db.string(), "--ids", "1765711800000-1", "--png",
                             (folder / "没有" / "a.png").string()});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("a.png"), std::string::npos) << failed.err;
}

TEST_F(OrderCommandTest, ExportWritesTheHistoryPagesCsv)
{
    const fs::path csv = folder / "表格.csv";
    const auto r = run({"export", "--db", db.string(), "--ids", "1765711800000-333,1765711800000-1", "--csv",
                        csv.string(), "--unit", "inch"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Json::parse(r.out)["rows"], 2);
    std::ifstream in(csv, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    const std::vector<RecordItem> rows = {RecordItem(RecordValues(records[2]), LengthUnit::inch, true),
                                          RecordItem(RecordValues(records[0]), LengthUnit::inch, true)};
    EXPECT_EQ(content.str(), recordsCsvFileContent(rows, fixedUtcOffset(0)));
    EXPECT_EQ(content.str().rfind("\xEF\xBB\xBF", 0), 0u);
}

// The workbook holds the CSV table's rows: texts as texts (a customer "=1+2" stays a text, without the
// CSV's guard), numbers as number cells with the CSV's digits, the units in the headers, the bold header
// frozen, and the totals of 数量 and 总价 as formulas with their values.
TEST_F(OrderCommandTest, ExportWritesTheCsvTableAsAWorkbook)
{
    const fs::path csv = folder / "表格.csv";
    const fs::path xlsx = folder / "表格.xlsx";
    const auto r = run({"export", "--db", db.string(), "--ids", "1765711800000-333,1765711800000-1", "--csv",
                        csv.string(), "--xlsx", xlsx.string(), "--unit", "inch"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Json printed = Json::parse(r.out);
    EXPECT_EQ(printed["xlsx"], xlsx.string());
    EXPECT_EQ(printed["rows"], 2);

    std::ifstream in(csv, std::ios::binary);
    in.ignore(3); // the byte-order mark
    std::vector<std::vector<std::string>> table;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string>& fields = table.emplace_back();
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, ',');)
            fields.push_back(field);
        if (line.back() == ',')
            fields.emplace_back();
    }
    ASSERT_EQ(table.size(), 3u);

    const Json back = testing::readXlsxBack(xlsx);
    EXPECT_EQ(back["freeze"], "A2");
    const Json& cells = back["cells"];
    ASSERT_EQ(cells.size(), 4u); // header, two records, totals
    const std::vector<std::string> header = {
        "日期",     "客户", "纸箱尺寸", "材质",     "数量", "纸板单价(元/㎡)", "纸箱单价(元/㎡)",
        "总价(元)", "箱型", "展开尺寸", "面积(㎡)", "备注"};
    const std::set<std::size_t> numberColumns = {4, 5, 6, 7, 10};
    ASSERT_EQ(cells[0].size(), header.size());
    for (std::size_t c = 0; c < header.size(); ++c) {
        EXPECT_EQ(cells[0][c]["value"], header[c]);
        EXPECT_TRUE(cells[0][c]["bold"].get<bool>());
        EXPECT_GT(back["widths"].value(std::string(1, static_cast<char>('A' + c)), 0.0), 4.0) << header[c];
    }
    for (std::size_t row = 1; row <= 2; ++row) {
        for (std::size_t c = 0; c < header.size(); ++c) {
            SCOPED_TRACE(std::to_string(row) + "," + header[c]);
            const std::string& field = table[row][c];
            const Json& cell = cells[row][c];
            if (numberColumns.count(c) && !field.empty()) {
                EXPECT_EQ(cell["type"], "n");
                EXPECT_EQ(cell["value"].get<double>(), std::stod(field));
                const std::size_t point = field.find('.');
                const std::size_t decimals = point == std::string::npos ? 0 : field.size() - point - 1;
                EXPECT_EQ(cell["format"], decimals ? "0." + std::string(decimals, '0') : "0");
            } else if (field.empty()) {
                EXPECT_EQ(cell["value"], nullptr);
            } else {
                EXPECT_EQ(cell["type"], "s");
                EXPECT_EQ(cell["value"], field.rfind("'=", 0) == 0 ? field.substr(1) : field);
            }
        }
    }
    EXPECT_EQ(cells[1][1]["value"], "=1+2");
    const Json& totals = cells[3];
    EXPECT_EQ(totals[0]["value"], "合计");
    EXPECT_EQ(totals[4]["value"], "=SUM(E2:E3)");
    EXPECT_EQ(totals[7]["value"], "=SUM(H2:H3)");
    EXPECT_EQ(totals[5]["value"], nullptr);
    EXPECT_EQ(back["cached"][3][4], 350);
    EXPECT_DOUBLE_EQ(back["cached"][3][7].get<double>(), std::stod(table[1][7]) + std::stod(table[2][7]));
}

} // namespace
} // namespace welmora
