// The customer quotation: its rows from records, money exact to the fen, the tax line, negotiated
// prices, the validity date, the amount in capitals, the chat text and the stored form.
#include "core/sales/quotation.h"
#include "core/units/decimal.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

RecordValues record(std::string id, double total, double quantity, std::string payload = "{}")
{
    RecordValues r;
    r.id = std::move(id);
    r.boxType = "普通/平包箱型2";
    r.continuousCrease = true;
    r.length = 60;
    r.width = 40;
    r.height = 30;
    r.expandSize = 204;
    r.cutSize = 70.4;
    r.quantity = quantity;
    r.total = total;
    r.payloadJson = std::move(payload);
    return r;
}

QuotationInputs inputs(CompanyProfile company = {})
{
    QuotationInputs in;
    in.number = "20261215-001";
    in.customer = "  华东包装  ";
    in.nowMillis = 1'797'292'800'000; // 2026-12-15 08:00 in UTC+8
    in.utcOffset = fixedUtcOffset(8 * 3600);
    in.company = std::move(company);
    return in;
}

TEST(Quotation, TotalIsTheSumOfTheRoundedAmounts)
{
    // Three amounts of 0.335 each: every row rounds to 0.34, so the total is 1.02; rounding the sum of the
    // unrounded amounts once (1.005, just below the tie in binary) would give 1.00.
    const std::vector<RecordValues> records = {record("a", 0.335, 1), record("b", 0.335, 1),
                                               record("c", 0.335, 1)};
    const Expected<Quotation> q = buildQuotation(records, inputs());
    ASSERT_TRUE(q) << q.error();
    for (const QuotationRow& row : q->rows) {
        EXPECT_EQ(row.unitFen(), 34);
        EXPECT_EQ(row.amountFen, 34);
    }
    EXPECT_EQ(q->totalFen, 102);
    EXPECT_EQ(formatFen(q->totalFen), "1.02");
    EXPECT_NE(formatFixed(0.335 + 0.335 + 0.335, 2), "1.02");
    EXPECT_EQ(quotationTotalLines(*q).front(), "合计（含税）：¥1.02");

    // The amount is the printed unit price times the quantity: 100 ÷ 3 boxes print 33.33 each, 99.99.
    const Expected<Quotation> thirds = buildQuotation({record("d", 100, 3)}, inputs());
    ASSERT_TRUE(thirds);
    EXPECT_EQ(quotationCells(*thirds, 0)[7], "33.33");
    EXPECT_EQ(quotationCells(*thirds, 0)[8], "99.99");
    EXPECT_EQ(thirds->totalFen, 9999);
}

TEST(Quotation, RowCellsFromTheRecord)
{
    const struct
    {
        const char* boxType;
        bool continuous;
        const char* payload;
        const char* material;
        std::vector<std::string> cells;
    } cases[] = {
        // The board defaults typed in cm, no grade: the material typed with the record, no weight.
        {"普通/平包箱型2",
         true,
         R"({"length":"60"})",
         "K=K",
         {"1", "普通 0201 连做", "60×40×30 cm", "K=K", "204×70.4 cm", "-", "100", "1.44", "144.00"}},
        // Typed in metres, made in two halves, with a grade in the payload and its box weight.
        {"普通/平包箱型1",
         false,
         R"({"length":"0.6","grade":{"name":"K=A 三层C"},"boxWeightKg":0.73823,"blanksPerBox":2})",
         "",
         {"1", "普通 0201 不连做", "0.6×0.4×0.3 m", "K=A 三层C", "2.04×0.704 m", "0.738", "100", "1.44",
          "144.00"}},
        // Typed in inches; the grade as a plain name; the weight from the board's grammage (one blank).
        {"全包箱型",
         true,
         R"({"length":"23.622047244094489","grade":"C=C","boardGsm":514})",
         "",
         {"1", "全包 0203 连做", "23.62×15.75×11.81 inch", "C=C", "80.31×27.72 inch", "0.738", "100", "1.44",
          "144.00"}},
        {"半包箱型",
         false,
         R"({"blanksPerBox":2})",
         "",
         {"1", "半包 0202 不连做", "60×40×30 cm", "-", "204×70.4 cm", "-", "100", "1.44", "144.00"}},
        {"有底无盖",
         true,
         "{}",
         "",
         {"1", "有底无盖 0200 连做", "60×40×30 cm", "-", "204×70.4 cm", "-", "100", "1.44", "144.00"}},
        {"其他",
         false,
         "{}",
         "",
         {"1", "其他 0110", "60×40×30 cm", "-", "204×70.4 cm", "-", "100", "1.44", "144.00"}},
        {"天地盖",
         true,
         "not json",
         "",
         {"1", "天地盖 0301", "60×40×30 cm", "-", "204×70.4 cm", "-", "100", "1.44", "144.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boxType);
        RecordValues r = record("x", 143.616, 100, c.payload);
        r.boxType = c.boxType;
        r.continuousCrease = c.continuous;
        r.material = c.material;
        const Expected<Quotation> q = buildQuotation({r}, inputs());
        ASSERT_TRUE(q) << q.error();
        EXPECT_EQ(quotationCells(*q, 0), c.cells);
    }
}

TEST(Quotation, TaxIncludedOrOnTop)
{
    CompanyProfile included;
    CompanyProfile excluded;
    excluded.pricesIncludeTax = false;
    CompanyProfile sixAndHalf;
    sixAndHalf.pricesIncludeTax = false;
    sixAndHalf.taxRatePercent = 6.5;
    const struct
    {
        CompanyProfile company;
        double total;
        Fen tax, payable;
        std::vector<std::string> lines;
    } cases[] = {
        {included,
         1130,
         13000,
         113000,
         {"合计（含税）：¥1130.00", "其中税额（13%）：¥130.00", "金额大写：壹仟壹佰叁拾元整"}},
        {excluded,
         1000,
         13000,
         113000,
         {"合计（不含税）：¥1000.00", "税额（13%）：¥130.00", "价税合计：¥1130.00",
          "金额大写：壹仟壹佰叁拾元整"}},
        // 0.07 × 6.5 % = 0.00455: rounded once, to the fen.
        {sixAndHalf,
         0.07,
         0,
         7,
         {"合计（不含税）：¥0.07", "税额（6.5%）：¥0.00", "价税合计：¥0.07", "金额大写：柒分"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        const Expected<Quotation> q = buildQuotation({record("a", c.total, 1)}, inputs(c.company));
        ASSERT_TRUE(q);
        EXPECT_EQ(q->taxFen, c.tax);
        EXPECT_EQ(q->payableFen, c.payable);
        EXPECT_EQ(quotationTotalLines(*q), c.lines);
    }
}

TEST(Quotation, NegotiatedPriceChangesOnlyThisQuotation)
{
    Expected<Quotation> built = buildQuotation({record("a", 143.616, 100), record("b", 10, 4)}, inputs());
    ASSERT_TRUE(built);
    Quotation* q = &built.value();
    EXPECT_EQ(q->totalFen, 14400 + 1000);
    EXPECT_FALSE(setUnitPriceOverride(*q, 0, parsePriceText("1.20")));
    EXPECT_EQ(quotationCells(*q, 0)[7], "1.20");
    EXPECT_EQ(quotationCells(*q, 0)[8], "120.00");
    EXPECT_EQ(q->totalFen, 12000 + 1000);
    EXPECT_EQ(q->rows[0].computedUnitFen, 144);

    // A price that would overflow is refused and the quotation stays as it was.
    const Quotation before = *q;
    EXPECT_TRUE(setUnitPriceOverride(*q, 1, kMaxFen));
    EXPECT_EQ(*q, before);
    EXPECT_TRUE(setUnitPriceOverride(*q, 5, 100));

    EXPECT_FALSE(setUnitPriceOverride(*q, 0, std::nullopt));
    EXPECT_EQ(q->totalFen, 14400 + 1000);
}

TEST(Quotation, NumberDatesCustomerAndErrors)
{
    CompanyProfile company;
    company.validityDays = 30;
    const Expected<Quotation> q = buildQuotation({record("a", 1, 1)}, inputs(company));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->number, "20261215-001");
    EXPECT_EQ(q->customer, "华东包装");
    EXPECT_EQ(q->date, "2026-12-15");
    EXPECT_EQ(q->validUntil, "2027-01-14");

    EXPECT_EQ(addDaysToDate("2028-02-25", 7), "2028-03-03"); // across a leap day
    EXPECT_EQ(addDaysToDate("2026-12-28", 7), "2027-01-04");
    EXPECT_EQ(addDaysToDate("2026-13-01", 7), std::nullopt);
    EXPECT_EQ(quotationDay("2026-12-15"), "20261215");
    EXPECT_EQ(quotationDay("2026/12/15"), std::nullopt);

    RecordValues named = record("b", 1, 1);
    named.customer = " 华东包装 ";
    EXPECT_EQ(commonCustomer({record("a", 1, 1), named}), "华东包装");
    EXPECT_EQ(commonCustomer({record("a", 1, 1)}), "");

    EXPECT_EQ(buildQuotation({}, inputs()).error(), "请先勾选要报价的记录");
    EXPECT_EQ(buildQuotation({record("z", 1, 0)}, inputs()).error(), "记录 z 的数量不大于 0，无法计算单价");
    EXPECT_FALSE(buildQuotation({record("z", std::numeric_limits<double>::infinity(), 1)}, inputs()));
    EXPECT_FALSE(buildQuotation({record("z", -1, 1)}, inputs()));
}

TEST(Quotation, MoneyTexts)
{
    const struct
    {
        Fen fen;
        const char* capitals;
    } amounts[] = {
        {0, "零元整"},
        {5, "伍分"},
        {102, "壹元零贰分"},
        {150, "壹元伍角整"},
        {1010, "壹拾元壹角整"},
        {100001, "壹仟元零壹分"},
        {10000500, "壹拾万零伍元整"},
        {12345678, "壹拾贰万叁仟肆佰伍拾陆元柒角捌分"},
        {100000000500, "壹拾亿零伍元整"},
        {100100000000, "壹拾亿零壹佰万元整"},
    };
    for (const auto& a : amounts)
        EXPECT_EQ(chineseMoneyText(a.fen), a.capitals) << a.fen;

    const struct
    {
        const char* text;
        std::optional<Fen> fen;
    } prices[] = {
        {"12.5", 1250}, {"１２．５", 1250}, {"¥3", 300}, {"3元", 300}, {"1,250.00", 125000},
        {" 0 ", 0},     {"1.234", {}},      {"-1", {}},  {"abc", {}},  {"", {}},
    };
    for (const auto& p : prices)
        EXPECT_EQ(parsePriceText(p.text), p.fen) << p.text;
    EXPECT_EQ(formatFen(0), "0.00");
    EXPECT_EQ(formatFen(123456), "1234.56");
    EXPECT_EQ(formatFen(-5), "-0.05");
    EXPECT_EQ(fenFromYuan(2.675), 267); // the binary value lies below the tie
    EXPECT_EQ(fenFromYuan(-0.01), std::nullopt);
}

TEST(Quotation, ChatTextAndStoredForm)
{
    CompanyProfile company;
    company.name = "明达纸品";
    Expected<Quotation> built =
        buildQuotation({record("a", 143.616, 100), record("b", 10, 4)}, inputs(company));
    ASSERT_TRUE(built);
    Quotation* q = &built.value();
    ASSERT_FALSE(setUnitPriceOverride(*q, 1, 200));
    const std::string text = quotationPlainText(*q);
    EXPECT_EQ(text,
              "明达纸品 报价单\n"
              "报价单号：20261215-001，客户：华东包装，报价日期：2026-12-15，有效期至：2026-12-22\n"
              "1. 箱型：普通 0201 连做，内径尺寸：60×40×30 cm，材质：-，展开尺寸：204×70.4 cm，单重(kg)：-，"
              "数量：100，单价(元)：1.44，金额(元)：144.00\n"
              "2. 箱型：普通 0201 连做，内径尺寸：60×40×30 cm，材质：-，展开尺寸：204×70.4 cm，单重(kg)：-，"
              "数量：4，单价(元)：2.00，金额(元)：8.00\n"
              "合计（含税 13%）：¥152.00");

    // The stored form gives back the quotation as it was, negotiated price included.
    const Json json = quotationJson(*q);
    EXPECT_EQ(json["total"], "152.00");
    EXPECT_EQ(json["rows"][1]["cells"][7], "2.00");
    EXPECT_EQ(quotationFromJson(json), *q);
    EXPECT_EQ(quotationFromJson(Json::parse(json.dump())), *q);
    EXPECT_EQ(quotationFromJson(Json("text")), Quotation{});
}

TEST(CompanyProfile, StoredFormAndLimits)
{
    CompanyProfile profile;
    profile.name = "明达纸品";
    profile.phone = "0571-1234567";
    profile.validityDays = 15;
    profile.taxRatePercent = 9;
    profile.pricesIncludeTax = false;
    profile.terms = "1. 付款方式：月结30天\n2. 含运费";
    EXPECT_EQ(companyProfileFromJson(companyProfileJson(profile)), profile);

    // A damaged profile keeps the defaults where its values make no sense.
    const CompanyProfile loose = companyProfileFromJson(
        Json::parse(R"({"name": 5, "validityDays": 0, "taxRatePercent": 250, "pricesIncludeTax": "no"})"));
    EXPECT_EQ(loose, CompanyProfile{});
    EXPECT_EQ(companyLines(profile), std::vector<std::string>{"电话：0571-1234567"});

    CompanyProfile bad;
    bad.validityDays = 0;
    EXPECT_EQ(validateCompanyProfile(bad), "报价有效期应为 1 至 365 天");
    bad = {};
    bad.taxRatePercent = -1;
    EXPECT_EQ(validateCompanyProfile(bad), "税率应在 0% 至 100% 之间");
    EXPECT_EQ(validateCompanyProfile(profile), std::nullopt);
    EXPECT_EQ(taxRateText(13), "13%");
    EXPECT_EQ(taxRateText(6.5), "6.5%");
}

} // namespace
} // namespace welmora
