// `welmora quote` and `welmora order --pdf` as real processes over a real database file: the quotation's
// JSON, its numbers and history, the exit codes, and the A4 PDFs read back with poppler (pdftotext,
// pdffonts, pdfinfo) as a customer's PDF reader would.
#include "cli/process_runner.h"
#include "core/base/json.h"
#include "core/box/box_metrics.h"
#include "core/box/crease_rule.h"
#include "core/documents/order_sheet.h"
#include "core/sales/quotation.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/quotation_store.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <png.h>
#include <regex>
#include <sstream>

namespace welmora {
namespace {

namespace fs = std::filesystem;

CalcRecord calculated(const std::string& id, const char* boxType, bool continuous, double length,
                      double width, double height, double quantity, double unitPrice)
{
    CalcRecord r;
    r.id = id;
    r.createdAt = 1765711800000;
    r.topTab = "纸板公式";
    r.boxType = boxType;
    r.length = length;
    r.width = width;
    r.height = height;
    r.quantity = quantity;
    r.unitPrice = unitPrice;
    r.material = "K=A";
    r.ear = 4;
    r.edge = 0.4;
    r.connection = continuous ? 1 : 0;
    r.continuousCrease = continuous;
    const BoxMetrics m =
        calculateBoxMetrics({length, width, height, 4}, continuous, recordBoxStyle(boxType, continuous), 0.4,
                            quantity, 0, unitPrice);
    r.expandSize = m.expandSize;
    r.cutSize = m.cutSize;
    r.area = m.area;
    r.total = m.total;
    r.volume = m.volume;
    r.formulaText = m.formulaText;
    r.customer = "华东电器";
    r.payloadJson = R"({"length":")" + std::to_string(static_cast<int>(length)) + "\"}";
    return r;
}

// Text without any white space (the ideographic space included): PDF readers put their own spaces and
// line breaks between the runs.
std::string squeezed(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (text.compare(i, 3, "\u3000") == 0)
            i += 2;
        else if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f')
            out += c;
    }
    return out;
}

// What a document's picture shows, read back with libpng: its size, whether its corners are white, how
// many of its pixels are dark (text and rules) and how wide the dark part runs.
struct PictureInk
{
    unsigned width = 0;
    unsigned height = 0;
    bool whiteCorners = false;
    std::size_t darkPixels = 0;
    unsigned inkLeft = 0;
    unsigned inkRight = 0;
};

PictureInk readPictureInk(const fs::path& file)
{
    PictureInk ink;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return ink;
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return ink;
    ink.width = image.width;
    ink.height = image.height;
    const auto at = [&](unsigned x, unsigned y) { return pixels[std::size_t(y) * image.width + x]; };
    ink.whiteCorners = at(0, 0) == 255 && at(image.width - 1, 0) == 255 && at(0, image.height - 1) == 255 &&
                       at(image.width - 1, image.height - 1) == 255;
    ink.inkLeft = image.width;
    for (unsigned y = 0; y < image.height; ++y) {
        for (unsigned x = 0; x < image.width; ++x) {
            if (at(x, y) < 100) {
                ++ink.darkPixels;
                ink.inkLeft = std::min(ink.inkLeft, x);
                ink.inkRight = std::max(ink.inkRight, x);
            }
        }
    }
    return ink;
}

// A document's picture is the document drawn, not merely a file: a PNG with the table's text and rules
// across nearly its whole width (a blank, cut or undecodable picture fails here). The quotation's is on
// white to its corners; the order sheet's card has rounded, see-through corners.
void expectDocumentPicture(const fs::path& png, bool whiteCorners = true)
{
    const PictureInk ink = readPictureInk(png);
    ASSERT_GT(ink.width, 600u) << png;
    EXPECT_GT(ink.height, 300u);
    EXPECT_EQ(ink.whiteCorners, whiteCorners);
    EXPECT_GT(ink.darkPixels, std::size_t(ink.width) * 10);
    EXPECT_LT(ink.darkPixels, std::size_t(ink.width) * ink.height / 4);
    EXPECT_GT(ink.inkRight - ink.inkLeft, ink.width * 8 / 10);
}

class QuoteCommandTest : public ::testing::Test
{
protected:
    QuoteCommandTest()
    {
        std::string pattern = (fs::temp_directory_path() / "welmora-quote-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        folder = pattern;
        db = folder / "quendra.db";
        AppDatabase database(db);
        const CalcRecordStore store(database);
        for (int i = 0; i < 40; ++i)
            store.insert(calculated("r" + std::to_string(i), i % 2 ? "全包箱型" : "普通/平包箱型1",
                                    i % 3 == 0, 30 + i, 20 + i % 7, 15 + i % 5, 100 + 50 * i, 2.5));
        CompanyProfile profile;
        profile.name = "杭州明达纸品有限公司";
        profile.address = "杭州市余杭区良渚街道 88 号";
        profile.phone = "0571-88886666";
        profile.terms = "付款方式：月结 30 天";
        QuotationStore(database).saveCompanyProfile(profile);
    }
    ~QuoteCommandTest() override
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    testing::ProcessResult run(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"TZ=UTC", WELMORA_CLI_PATH});
        return testing::runProcess("env", args);
    }

    static std::string pdfText(const fs::path& pdf, int page = 0)
    {
        std::vector<std::string> args = {"-raw"};
        if (page > 0)
            args.insert(args.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
        args.insert(args.end(), {pdf.string(), "-"});
        const auto r = testing::runProcess("pdftotext", args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }

    static int pdfPages(const fs::path& pdf)
    {
        const auto r = testing::runProcess("pdfinfo", {pdf.string()});
        std::smatch m;
        EXPECT_TRUE(std::regex_search(r.out, m, std::regex(R"(Pages:\s+(\d+))"))) << r.out << r.err;
        return m.empty() ? 0 : std::stoi(m[1]);
    }

    // Every font of the file embedded (pdffonts' "emb" column) and mapped to Unicode ("uni"), a CJK one
    // among them.
    static void expectFontsEmbedded(const fs::path& pdf)
    {
        const auto fonts = testing::runProcess("pdffonts", {pdf.string()});
        ASSERT_EQ(fonts.exitCode, 0) << fonts.err;
        std::istringstream lines(fonts.out);
        std::string line;
        int count = 0;
        const std::regex columns(R"((yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)");
        while (std::getline(lines, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, columns))
                continue;
            ++count;
            EXPECT_EQ(m[1], "yes") << line;
            EXPECT_EQ(m[3], "yes") << line;
        }
        EXPECT_GE(count, 1) << fonts.out;
        EXPECT_TRUE(std::regex_search(fonts.out, std::regex("(WenQuanYi|Noto|YaHei)"))) << fonts.out;
    }

    fs::path folder;
    fs::path db;
};

TEST_F(QuoteCommandTest, WritesThePdfWithEveryCellAndKeepsTheQuotation)
{
    const fs::path pdf = folder / "报价单.pdf";
    const fs::path png = folder / "quote.png";
    const auto r = run({"quote", "--db", db.string(), "--ids", "r3,r0, r1", "--pdf", pdf.string(), "--png",
                        png.string(), "--text"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Json j = Json::parse(r.out);
    const std::string number = j["number"];
    EXPECT_TRUE(std::regex_match(number, std::regex(R"(BJ-\d{8}-001)"))) << number;
    EXPECT_EQ(j["customer"], "华东电器"); // taken from the records
    EXPECT_EQ(j["company"]["name"], "杭州明达纸品有限公司");
    ASSERT_EQ(j["rows"].size(), 3u);
    EXPECT_EQ(j["rows"][0]["recordId"], "r3");
    EXPECT_EQ(j["rows"][0]["cells"][1], "全包 0203 连做");
    EXPECT_EQ(j["rows"][1]["cells"][1], "普通 0201 连做");
    EXPECT_EQ(j["rows"][2]["cells"][2], "31×21×16 cm");
    long long sum = 0;
    for (const Json& row : j["rows"])
        sum += row["amountFen"].get<long long>();
    EXPECT_EQ(j["totalFen"], sum);
    EXPECT_EQ(j["total"], formatFen(sum));
    const std::string text = j["text"];
    EXPECT_NE(text.find("\n合计（含税）：¥" + formatFenGrouped(sum) + "\n其中税额（13%）：¥"),
              std::string::npos);
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "金额大写：人民币" + chineseMoneyText(sum));

    // The PDF as a reader gets it back: every cell, the total and the company, in Chinese.
    const std::string got = squeezed(pdfText(pdf));
    // The records have no grade: the weight column is left off the printed table, the others are there.
    for (const std::string& title : quotationHeader())
        EXPECT_EQ(got.find(squeezed(title)) != std::string::npos, title != "单重(kg)") << title;
    for (const Json& row : j["rows"]) {
        for (const Json& cell : row["cells"])
            EXPECT_NE(got.find(squeezed(cell.get<std::string>())), std::string::npos) << cell;
        EXPECT_EQ(row["cells"][5], "-");
    }
    for (const char* expected : {"杭州明达纸品有限公司", "报价单", "华东电器", "付款方式：月结30天",
                                 "电话：0571-88886666", "第1页/共1页"})
        EXPECT_NE(got.find(expected), std::string::npos) << expected;
    EXPECT_NE(got.find("合计（含税）：¥" + formatFenGrouped(sum)), std::string::npos);
    EXPECT_NE(got.find(number), std::string::npos);

    // The font is in the file, with its Unicode map (text that can be searched and copied).
    expectFontsEmbedded(pdf);
    EXPECT_EQ(pdfPages(pdf), 1);
    expectDocumentPicture(png);

    // The quotation is kept with its PDF; the next one gets the next number of the day.
    const auto again = run({"quote", "--db", db.string(), "--ids", "r5", "--customer", " 王记 ", "--pdf",
                            (folder / "b.pdf").string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(Json::parse(again.out)["number"], number.substr(0, 12) + "002");
    EXPECT_EQ(Json::parse(again.out)["customer"], "王记");
    AppDatabase database(db);
    const std::vector<QuotationRecord> kept = QuotationStore(database).list();
    ASSERT_EQ(kept.size(), 2u);
    const auto first =
        std::find_if(kept.begin(), kept.end(), [&](const auto& q) { return q.number == number; });
    ASSERT_NE(first, kept.end());
    EXPECT_EQ(fs::path(first->pdfPath), fs::absolute(pdf));
    EXPECT_EQ(first->totalFen, sum);
    EXPECT_EQ(quotationFromJson(Json::parse(first->sheetJson)).rows.size(), 3u);
}

TEST_F(QuoteCommandTest, OneCustomerPerQuotation)
{
    {
        AppDatabase database(db);
        const CalcRecordStore store(database);
        CalcRecord other = calculated("w1", "普通/平包箱型2", true, 40, 30, 20, 300, 2.5);
        other.customer = " 王记食品 ";
        store.insert(other);
        CalcRecord nobody = calculated("n1", "普通/平包箱型2", true, 40, 30, 20, 300, 2.5);
        nobody.customer = std::nullopt;
        store.insert(nobody);
    }
    const std::string pdf = (folder / "c.pdf").string();
    // Records of two customers: refused, the customers named, nothing kept.
    const auto refused = run({"quote", "--db", db.string(), "--ids", "r1,w1,r2,n1", "--pdf", pdf});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("所选记录属于多个客户：华东电器、王记食品、（未填客户）"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("--customer"), std::string::npos);
    EXPECT_EQ(refused.out, "");
    EXPECT_FALSE(fs::exists(pdf));

    // --customer picks that customer's records; the others are named as left out.
    const auto picked =
        run({"quote", "--db", db.string(), "--ids", "r1,w1,r2,n1", "--customer", "王记食品", "--pdf", pdf});
    ASSERT_EQ(picked.exitCode, 0) << picked.err;
    const Json j = Json::parse(picked.out);
    EXPECT_EQ(j["customer"], "王记食品");
    ASSERT_EQ(j["rows"].size(), 1u);
    EXPECT_EQ(j["rows"][0]["recordId"], "w1");
    EXPECT_EQ(j["leftOut"], (Json{"r1", "r2", "n1"}));
    const std::string got = squeezed(pdfText(pdf));
    EXPECT_NE(got.find("王记食品"), std::string::npos);
    EXPECT_EQ(got.find("华东电器"), std::string::npos);

    const auto unknown =
        run({"quote", "--db", db.string(), "--ids", "r1,w1", "--customer", "李四", "--pdf", pdf});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("没有客户“李四”的记录"), std::string::npos) << unknown.err;
    AppDatabase database(db);
    EXPECT_EQ(QuotationStore(database).list().size(), 1u);
}

TEST_F(QuoteCommandTest, CompanyShowAndSetEditTheProfileTheQuotationPrints)
{
    const auto shown = run({"company", "show", "--db", db.string()});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(Json::parse(shown.out)["name"], "杭州明达纸品有限公司");
    EXPECT_EQ(shown.err, "");

    const auto set = run({"company", "set", "--db", db.string(), "--phone", "", "--bank-account",
                          "中国银行杭州分行 6217 0000 1234", "--tax", "不含税", "--tax-rate", "9%",
                          "--validity-days", "15"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    const Json profile = Json::parse(set.out);
    EXPECT_EQ(profile["name"], "杭州明达纸品有限公司"); // kept
    EXPECT_EQ(profile["phone"], "");
    EXPECT_EQ(profile["pricesIncludeTax"], false);
    EXPECT_EQ(profile["taxRatePercent"], 9);
    EXPECT_EQ(profile["validityDays"], 15);
    // The profile now lacks the phone: both commands say so, the quotation is still made.
    EXPECT_NE(set.err.find("报价单上没有卖方的电话"), std::string::npos) << set.err;
    const auto quoted =
        run({"quote", "--db", db.string(), "--ids", "r1", "--pdf", (folder / "p.pdf").string()});
    ASSERT_EQ(quoted.exitCode, 0) << quoted.err;
    EXPECT_NE(quoted.err.find("报价单上没有卖方的电话"), std::string::npos) << quoted.err;
    const std::string got = squeezed(pdfText(folder / "p.pdf"));
    EXPECT_NE(got.find("开户行及账号：中国银行杭州分行62170000"), std::string::npos) << got;
    EXPECT_NE(got.find("税额（9%）"), std::string::npos);
    EXPECT_EQ(run({"company", "show", "--db", db.string()}).out, set.out);

    // A wrong value changes nothing.
    const struct
    {
        std::vector<std::string> args;
        int exitCode;
    } bad[] = {{{"set", "--db", db.string(), "--tax-rate", "150"}, 2},
               {{"set", "--db", db.string(), "--validity-days", "0"}, 2},
               {{"set", "--db", db.string(), "--tax", "maybe"}, 2},
               {{"set", "--db", db.string(), "--logo", "x.png"}, 2},
               {{"show"}, 2},
               {{"drop", "--db", db.string()}, 2},
               {{"show", "--db", (folder / "none.db").string()}, 1}};
    for (const auto& c : bad) {
        std::vector<std::string> args = {"company"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = run(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(run({"company", "show", "--db", db.string()}).out, set.out);
    EXPECT_FALSE(fs::exists(folder / "none.db"));
}

TEST_F(QuoteCommandTest, SmallPartsAreQuotedAtTheirRecordsTotals)
{
    // 5×5×1 cm and 10×6×1 cm in one piece, ear 4, edge 0.4: blanks 24 × 6.4 and 36 × 7.4 cm, that is
    // 0.01536 and 0.02664 m² a piece; 100,000 and 200,000 pieces at 1 元/m² cost 1,536.00 and 5,328.00.
    {
        AppDatabase database(db);
        const CalcRecordStore store(database);
        store.insert(calculated("s1", "普通/平包箱型2", true, 5, 5, 1, 100000, 1));
        store.insert(calculated("s2", "普通/平包箱型2", true, 10, 6, 1, 200000, 1));
    }
    const fs::path pdf = folder / "small.pdf";
    const auto r = run({"quote", "--db", db.string(), "--ids", "s1,s2", "--pdf", pdf.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Json j = Json::parse(r.out);
    ASSERT_EQ(j["rows"].size(), 2u);
    // Four decimals where two would read 0.00 and 0.03 (0.01536 and 0.02664 to four); the amounts are the
    // records' totals, not the rounded price × quantity (1,540.00 and 5,320.00).
    EXPECT_EQ(j["rows"][0]["cells"][7], "0.0154");
    EXPECT_EQ(j["rows"][0]["cells"][8], "1,536.00");
    EXPECT_EQ(j["rows"][1]["cells"][7], "0.0266");
    EXPECT_EQ(j["rows"][1]["cells"][8], "5,328.00");
    EXPECT_EQ(j["total"], "6864.00");
    const std::string got = squeezed(pdfText(pdf));
    for (const char* expected : {"0.0154", "1,536.00", "0.0266", "5,328.00", "合计（含税）：¥6,864.00",
                                 "金额大写：人民币陆仟捌佰陆拾肆元整"})
        EXPECT_NE(got.find(expected), std::string::npos) << expected;
}

TEST_F(QuoteCommandTest, FortyRowsBreakIntoPagesWithTheHeaderRepeated)
{
    std::string ids;
    for (int i = 0; i < 40; ++i)
        ids += (i ? "," : "") + std::string("r") + std::to_string(i);
    const fs::path pdf = folder / "long.pdf";
    const auto r = run({"quote", "--db", db.string(), "--ids", ids, "--pdf", pdf.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Json j = Json::parse(r.out);
    const int pages = pdfPages(pdf);
    ASSERT_GE(pages, 2);
    std::string all;
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE(p);
        const std::string page = squeezed(pdfText(pdf, p));
        EXPECT_NE(page.find("序号箱型内径尺寸材质展开尺寸数量单价(元)金额(元)"), std::string::npos);
        EXPECT_NE(page.find("第" + std::to_string(p) + "页/共" + std::to_string(pages) + "页"),
                  std::string::npos);
        // The letterhead on the first page only, the totals on the last only.
        EXPECT_EQ(page.find("报价单号") != std::string::npos, p == 1);
        EXPECT_EQ(page.find("合计（含税）") != std::string::npos, p == pages);
        all += page;
    }
    // Every row once, whole: its cells one after another on one page (the weight column left off).
    for (const Json& row : j["rows"]) {
        std::string cells;
        for (std::size_t c = 0; c < row["cells"].size(); ++c) {
            if (c != 5)
                cells += squeezed(row["cells"][c].get<std::string>());
        }
        const std::size_t at = all.find(cells);
        EXPECT_NE(at, std::string::npos) << cells;
        EXPECT_EQ(all.find(cells, at + 1), std::string::npos) << cells;
    }
}

TEST_F(QuoteCommandTest, ExitCodes)
{
    const std::string pdf = (folder / "x.pdf").string();
    const struct
    {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"--ids", "r1,nope,gone", "--pdf", pdf}, 1, "找不到这些记录 / no record with these ids: nope, gone"},
        {{"--ids", "", "--pdf", pdf}, 1, "没有要报价的记录"},
        {{"--ids", " , ", "--pdf", pdf}, 1, "没有要报价的记录"},
        {{"--ids", "r1"}, 2, "缺少必需选项 / missing required option --pdf"},
        {{"--pdf", pdf}, 2, "缺少必需选项 / missing required option --ids"},
        {{"--ids", "r1", "--pdf", pdf, "--unit", "m"}, 2, "未知选项 / unknown option: --unit"},
        {{"--ids", "r1", "--pdf", pdf, "--text", "--text"}, 2, "选项重复"},
        {{"--ids", "r1", "--pdf", (folder / "no-such-folder" / "x.pdf").string()}, 1, "无法写入文件"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"quote", "--db", db.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args[4]);
        const auto r = run(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    const auto missing = run({"quote", "--db", (folder / "none.db").string(), "--ids", "r1", "--pdf", pdf});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(fs::exists(folder / "none.db"));
    // No quotation was kept for any of them.
    AppDatabase database(db);
    EXPECT_TRUE(QuotationStore(database).list().empty());
}

TEST_F(QuoteCommandTest, OrderSheetPdfRepeatsItsHeaderOnEveryPage)
{
    std::string ids;
    for (int i = 0; i < 40; ++i)
        ids += (i ? "," : "") + std::string("r") + std::to_string(i);
    const fs::path pdf = folder / "order.pdf";
    const fs::path png = folder / "order.png";
    const auto r = run({"order", "--db", db.string(), "--ids", ids, "--supplier", "宏达纸业", "--pdf",
                        pdf.string(), "--png", png.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Json j = Json::parse(r.out);
    expectDocumentPicture(png, false);
    const int pages = pdfPages(pdf);
    ASSERT_GE(pages, 2);
    std::string all;
    for (int p = 1; p <= pages; ++p) {
        SCOPED_TRACE(p);
        const std::string page = squeezed(pdfText(pdf, p));
        EXPECT_NE(page.find("纸箱尺寸纸板尺寸压线中高材质做法数量（片）备注"), std::string::npos);
        EXPECT_NE(page.find("第" + std::to_string(p) + "页/共" + std::to_string(pages) + "页"),
                  std::string::npos);
        EXPECT_EQ(page.find("供应商：宏达纸业") != std::string::npos, p == 1);
        all += page;
    }
    for (const Json& row : j["rows"]) {
        for (const Json& cell : row["cells"])
            EXPECT_NE(all.find(squeezed(cell.get<std::string>())), std::string::npos) << cell;
    }
    EXPECT_NE(all.find(squeezed(orderTotalsText(orderSheetFromPayload(j)))), std::string::npos);
    expectFontsEmbedded(pdf);
}

} // namespace
} // namespace welmora
