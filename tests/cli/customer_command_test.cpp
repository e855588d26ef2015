// `welmora customer` and `welmora product` as real processes over a real database file: customers made
// from the history on the first start and not again on the second, the search, the customer's prices
// reaching `welmora calc --customer-id`, the CSV import and export, products quoted again after a paper
// price change, and the exit codes.
#include "cli/process_runner.h"
#include "core/base/json.h"
#include "storage/app_database.h"
#include "storage/calc_record_store.h"
#include "storage/grade_library_store.h"
#include "support/sample_record.h"
#include "support/temp_database.h"

#include <SQLiteCpp/Database.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace welmora {
namespace {

namespace fs = std::filesystem;

class CustomerCommandTest : public ::testing::Test
{
protected:
    CustomerCommandTest()
    {
        AppDatabase database(db);
        GradeLibraryStore(database).papers(); // the starter library: K=A 三层C at 4.0946 元/㎡
        const char* customers[] = {"华东电器", " 华东 电器", "长沙纸品"};
        for (int i = 0; i < 3; ++i) {
            CalcRecord r = support::sampleCalcRecord("r" + std::to_string(i + 1), 1000 + i);
            r.customer = customers[i];
            r.payloadJson = R"({"grade":{"name":"K=A 三层C","layers":[]}})";
            CalcRecordStore(database).insert(r);
        }
    }

    testing::ProcessResult run(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"TZ=UTC", WELMORA_CLI_PATH});
        return testing::runProcess("env", args);
    }
    Json json(const std::vector<std::string>& args) const
    {
        const auto result = run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return Json::parse(result.out, nullptr, false);
    }
    std::string idOf(const std::string& search) const
    {
        const Json list = json({"customer", "list", "--db", db.string(), "--search", search});
        EXPECT_EQ(list.size(), 1u) << search;
        return list.empty() ? "" : list[0]["id"].get<std::string>();
    }
    void setPaperPrice(const std::string& name, double pricePerTon) const
    {
        AppDatabase database(db);
        const GradeLibraryStore library(database);
        for (const LibraryPaper& p : library.papers()) {
            if (p.paper.name == name)
                library.updatePaper(p.id, {name, p.paper.grammage, pricePerTon, {}});
        }
    }

    support::TempDir temp;
    fs::path db = temp.file("quendra.db");
};

TEST_F(CustomerCommandTest, TheFirstStartMakesCustomersFromTheHistoryAndTheSecondNothingMore)
{
    for (int start = 0; start < 2; ++start) {
        const Json list = json({"customer", "list", "--db", db.string()});
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0]["name"], "华东电器");
        EXPECT_EQ(list[0]["records"], 2);
        EXPECT_EQ(list[1]["name"], "长沙纸品");
        EXPECT_EQ(list[1]["records"], 1);
    }
    SQLite::Database check(db, SQLite::OPEN_READONLY);
    EXPECT_EQ(check.execAndGet("SELECT COUNT(*) FROM customers").getInt(), 2);
    EXPECT_EQ(check.execAndGet("SELECT customer FROM calc_records WHERE id = 'r2'").getString(),
              " 华东 电器");
    EXPECT_EQ(check.execAndGet("PRAGMA user_version").getInt(), 6);
}

TEST_F(CustomerCommandTest, AddSearchSetAndShow)
{
    const Json added =
        json({"customer", "add", "--db", db.string(), "深圳宏达包装", "--short", "宏达", "--contact",
              "陈经理", "--phone", "0755-2666 8888", "--terms", "月结30", "--tax-mode", "不含税"});
    EXPECT_EQ(added["name"], "深圳宏达包装");
    EXPECT_EQ(added["terms"], "月结 30 天");
    EXPECT_EQ(added["pricesIncludeTax"], false);
    EXPECT_EQ(added["contacts"], Json::parse(R"([{"name":"陈经理","phone":"0755-2666 8888"}])"));
    const std::string id = added["id"];

    struct Search
    {
        const char* text;
        const char* name;
    };
    for (const Search& s :
         {Search{"szhd", "深圳宏达包装"}, Search{"宏达", "深圳宏达包装"}, Search{"26668888", "深圳宏达包装"},
          Search{"HDDQ", "华东电器"}, Search{"纸品", "长沙纸品"}, Search{"cszp", "长沙纸品"}}) {
        const Json found = json({"customer", "list", "--db", db.string(), "--search", s.text});
        ASSERT_EQ(found.size(), 1u) << s.text;
        EXPECT_EQ(found[0]["name"], s.name) << s.text;
    }

    const Json set =
        json({"customer", "set", "--db", db.string(), id, "--grade-price", "K=A 三层C=4.50", "--grade-markup",
              "A=B 三层B=+10%", "--default-markup", "+8%", "--min-charge", "200"});
    EXPECT_EQ(set["pricing"], Json::parse(R"({"grades":[{"grade":"K=A 三层C","rule":"4.50"},
        {"grade":"A=B 三层B","rule":"+10%"}],"defaultMarkup":"+8%","minimumCharge":200.0})"));
    EXPECT_EQ(json({"customer", "show", "--db", db.string(), id})["belowBoardPrice"], Json::array());
    // K250 at 6500 元/t: (250 × 6500 + 140 × 3000 × 1.45 + 175 × 4300) / 10⁶ ÷ 0.65 = 4.5946 > 4.50.
    setPaperPrice("K250", 6500);
    const Json shown = json({"customer", "show", "--db", db.string(), id});
    EXPECT_EQ(shown["belowBoardPrice"],
              Json::parse(R"([{"grade":"K=A 三层C","fixedPrice":4.5,"boardPrice":4.59}])"));
    EXPECT_EQ(shown["records"], 0);
}

TEST_F(CustomerCommandTest, CalcTakesTheCustomersPriceAndSaysWhereItCameFrom)
{
    const std::string fixed = json({"customer", "add", "--db", db.string(), "固定价客户", "--grade-price",
                                    "K=A 三层C=4.50", "--min-charge", "500"})["id"];
    const std::string plus =
        json({"customer", "add", "--db", db.string(), "加价客户", "--grade-markup", "K=A 三层C=+0.3"})["id"];
    const std::string byDefault =
        json({"customer", "add", "--db", db.string(), "默认客户", "--default-markup", "+8%"})["id"];

    struct Case
    {
        std::string id;
        std::vector<std::string> extra;
        double unitPrice;
        const char* source;
        const char* text;
    };
    const std::vector<Case> cases = {
        {fixed, {}, 4.5, "customerGrade", "客户价：固定价客户 · K=A 三层C · 4.50 元/㎡"},
        // 4.0946 + 0.30
        {plus,
         {},
         4.39,
         "customerGrade",
         "客户价：加价客户 · K=A 三层C · 板价 4.09 +0.30 元/㎡ · 4.39 元/㎡"},
        // 4.0946 × 1.08 = 4.4222
        {byDefault,
         {},
         4.42,
         "customerDefault",
         "客户价：默认客户 · K=A 三层C · 板价 4.09 默认加价 +8% · 4.42 元/㎡"},
        {fixed, {"--price", "4.8"}, 4.8, "typed", "手动单价：4.80 元/㎡（客户价 4.50 元/㎡ 未使用）"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {
            "calc",      "--length", "40",        "--width",       "30", "--height", "20", "--db",
            db.string(), "--grade",  "K=A 三层C", "--customer-id", c.id};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Json out = json(args);
        EXPECT_EQ(out.begin().key(), "customer");
        EXPECT_EQ(out["customerId"], c.id);
        EXPECT_EQ(out["priceSource"]["unitPrice"], c.unitPrice) << c.text;
        EXPECT_EQ(out["priceSource"]["source"], c.source) << c.text;
        EXPECT_EQ(out["priceSource"]["text"], c.text);
    }
    // The minimum charge of 500 元 over 100 boxes of about 0.3 ㎡ at 4.50 元/㎡.
    const Json small = json({"calc", "--length", "40", "--width", "30", "--height", "20", "--db", db.string(),
                             "--grade", "K=A 三层C", "--customer-id", fixed});
    EXPECT_LT(small["total"].get<double>(), 500);
    EXPECT_EQ(small["priceSource"]["charged"], 500.0);

    // Without a grade the customer is named and the price is as typed.
    const Json plain = json({"calc", "--length", "40", "--width", "30", "--height", "20", "--db", db.string(),
                             "--customer-id", plus, "--price", "3"});
    EXPECT_EQ(plain["customer"], "加价客户");
    EXPECT_EQ(plain["priceSource"]["source"], "typed");
}

TEST_F(CustomerCommandTest, ImportAndExportCsv)
{
    const fs::path in = temp.file("in.csv");
    std::ofstream(in, std::ios::binary) << "\xEF\xBB\xBF名称,电话,付款方式,税率\r\n"
                                           "华东电器,021-5555,月结60,9\r\n"
                                           "宁波东方,0574-1234、139 0000 1111,预付,\r\n"
                                           ",123,,\r\n"
                                           "坏账客户,,赊账,\r\n";
    const Json imported = json({"customer", "import", "--db", db.string(), in.string()});
    EXPECT_EQ(imported["added"], 1);
    EXPECT_EQ(imported["updated"], 1);
    ASSERT_EQ(imported["skipped"].size(), 2u);
    EXPECT_EQ(imported["skipped"][0]["row"], 4);
    EXPECT_EQ(imported["skipped"][0]["message"], "客户名称不能为空");
    EXPECT_EQ(imported["skipped"][1]["row"], 5);

    const Json hd = json({"customer", "list", "--db", db.string(), "--search", "021"});
    ASSERT_EQ(hd.size(), 1u);
    EXPECT_EQ(hd[0]["terms"], "月结 60 天");
    EXPECT_EQ(hd[0]["taxRatePercent"], 9.0);
    EXPECT_EQ(hd[0]["records"], 2);

    const fs::path out = temp.file("out.csv");
    EXPECT_EQ(json({"customer", "export", "--db", db.string(), out.string()})["customers"], 3);
    std::ifstream back(out, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF名称,简称,联系人,电话,地址,税号,开户行,账号,付款方式,含税/"
                         "不含税,税率,送货地址,备注\r\n",
                         0),
              0u);
    EXPECT_NE(text.find("\r\n宁波东方,,,0574-1234、139 0000 1111,,,,,预付,含税,13,,\r\n"), std::string::npos)
        << text;

    // What export wrote reads back unchanged.
    const Json again = json({"customer", "import", "--db", db.string(), out.string()});
    EXPECT_EQ(again["added"], 0);
    EXPECT_EQ(again["updated"], 3);
}

TEST_F(CustomerCommandTest, AProductIsQuotedAgainAfterThePaperPriceChanged)
{
    const std::string id = idOf("hddq");
    json({"customer", "set", "--db", db.string(), id, "--grade-markup", "K=A 三层C=+0.3"});
    const Json product = json({"product", "add", "--db", db.string(), "--customer-id", id, "--record", "r1",
                               "--name", "电饭煲外箱", "--code", "A-1023", "--notes", "印两色"});
    EXPECT_EQ(product["grade"], "K=A 三层C");
    EXPECT_EQ(product["lengthCm"], 30.0);
    const Json listed = json({"product", "list", "--db", db.string(), "--customer-id", id});
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["lastUnitPrice"], 2.5);
    EXPECT_EQ(listed[0]["lastRecordId"], "r1");

    const Json first = json({"product", "requote", "--db", db.string(), product["id"]});
    EXPECT_EQ(first["product"], "A-1023 电饭煲外箱");
    EXPECT_EQ(first["old"]["unitPrice"], 2.5);
    EXPECT_EQ(first["new"]["unitPrice"], 4.39); // 4.0946 + 0.3
    setPaperPrice("K250", 6500);
    const Json second = json({"product", "requote", "--db", db.string(), product["id"]});
    EXPECT_EQ(second["old"]["unitPrice"], 4.39);
    EXPECT_EQ(second["old"]["recordId"], first["recordId"]);
    EXPECT_EQ(second["new"]["unitPrice"], 4.89); // 4.5946 + 0.3
    EXPECT_EQ(json({"product", "list", "--db", db.string(), "--customer-id", id})[0]["lastUnitPrice"], 4.89);
    // The new record is in the history, under the customer, naming it in its payload.
    {
        SQLite::Database check(db, SQLite::OPEN_READONLY);
        SQLite::Statement q(check, "SELECT customer, payload_json FROM calc_records WHERE id = ?");
        q.bind(1, second["recordId"].get<std::string>());
        ASSERT_TRUE(q.executeStep());
        EXPECT_EQ(q.getColumn(0).getString(), "华东电器");
        EXPECT_EQ(Json::parse(q.getColumn(1).getString())["customerId"], id);
    }
    EXPECT_EQ(json({"customer", "show", "--db", db.string(), id})["records"], 4);
}

TEST_F(CustomerCommandTest, ExitCodes)
{
    const std::string id = idOf("hddq");
    const std::string missing = (temp.path() / "none.db").string();
    struct Case
    {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"customer", "show", "--db", db.string(), "cu-nope"}, 1, "没有编号为 cu-nope 的客户"},
        {{"customer", "add", "--db", db.string(), "华东 电器"}, 1, "已有客户「华东电器」"},
        {{"customer", "list", "--db", missing}, 1, "数据库文件不存在"},
        {{"customer", "add", "--db", db.string()}, 2, "需要一个客户名称"},
        {{"customer", "set", "--db", db.string(), id, "--grade-price", "K=A 三层C=abc"}, 2, "价格不是数字"},
        {{"customer", "set", "--db", db.string(), id, "--grade-price", "4.5"}, 2, "材质=价格"},
        {{"customer", "set", "--db", db.string(), id, "--default-markup", "4.5"}, 2, "应为加价"},
        {{"customer", "set", "--db", db.string(), id, "--terms", "赊账"}, 2, "付款方式"},
        {{"customer", "frobnicate", "--db", db.string()}, 2, "未知的客户命令"},
        {{"customer", "list", "--db", db.string(), "--colour", "x"}, 2, "未知选项"},
        {{"customer", "merge", "--db", db.string(), id, id}, 1, "不能把客户合并到它自己"},
        {{"product", "list", "--db", db.string()}, 2, "--customer-id"},
        {{"product", "add", "--db", db.string(), "--customer-id", id, "--record", "r9"},
         1,
         "没有编号为 r9 的记录"},
        {{"product", "requote", "--db", db.string(), "pr-nope"}, 1, "没有编号为 pr-nope 的常用箱"},
        {{"calc", "--length", "40", "--width", "30", "--height", "20", "--customer-id", id},
         2,
         "--customer-id 需要用 --db"},
        {{"calc", "--length", "40", "--width", "30", "--height", "20", "--db", db.string(), "--customer-id",
          id, "--customer", "x"},
         2,
         "只能用一个"},
        {{"calc", "--length", "40", "--width", "30", "--height", "20", "--db", db.string(), "--customer-id",
          "cu-x"},
         1,
         "没有编号为 cu-x 的客户"},
        {{"quote", "--db", db.string(), "--ids", "r1", "--customer-id", "cu-x", "--pdf",
          temp.file("q.pdf").string()},
         1,
         "没有编号为 cu-x 的客户"},
    };
    for (const Case& c : cases) {
        const auto result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.message << "\n" << result.err;
        EXPECT_EQ(result.out, "") << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // Merging moves the records: 长沙纸品's one record joins 华东电器's two.
    const std::string other = idOf("cszp");
    EXPECT_EQ(json({"customer", "merge", "--db", db.string(), id, other})["recordsMoved"], 1);
    EXPECT_EQ(json({"customer", "show", "--db", db.string(), id})["records"], 3);
    EXPECT_EQ(run({"customer", "show", "--db", db.string(), other}).exitCode, 1);
}

} // namespace
} // namespace welmora
