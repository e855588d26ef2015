// The customer quotation: its rows from records, money exact to the fen, the tax line, negotiated
// prices, the validity date, the amount in capitals, the chat text and the stored form.
#include "core/records/saved_record.h"
#include "core/sales/quotation.h"
#include "core/units/decimal.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

// Sizes are in centimetres and total is the money for the whole order, from which the unit price
// is derived. The blank is fixed at 204 × 70.4, so a test that changes only boxType keeps this
// blank.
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

// A record keeps the unit it was typed in: a box typed as 17.75 × 11.25 × 9.5 inch is quoted in inch,
// though its stored centimetres (45.09, 28.58, 24.13) are no exact multiple of the typed lengths; so is one
// typed in mm. A record of an earlier version, without the member, is still read from its typed length.
TEST(Quotation, ARecordIsQuotedInTheUnitItWasTypedIn)
{
    const struct
    {
        LengthUnit unit;
        const char *length, *width, *height, *ear, *edge;
        const char* size;
    } cases[] = {
        {LengthUnit::inch, "17.75", "11.25", "9.5", "1.5", "0.25", "17.75×11.25×9.5 inch"},
        {LengthUnit::mm, "605", "400", "300", "40", "4", "605×400×300 mm"},
        {LengthUnit::m, "0.6", "0.4", "0.3", "0.04", "0.004", "0.6×0.4×0.3 m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        SavedRecordInputs in;
        in.request.unit = c.unit;
        in.request.length = c.length;
        in.request.width = c.width;
        in.request.height = c.height;
        in.request.ear = c.ear;
        in.request.edge = c.edge;
        in.request.spare = "0";
        in.request.quantity = "100";
        in.request.unitPrice = "2";
        in.request.lengthLimit = "";
        in.request.widthLimit = "";
        const CalcOutcome outcome = calculate(in.request);
        ASSERT_TRUE(outcome.accepted()) << outcome.message.value_or("");
        const RecordValues saved = buildSavedRecord(in, outcome, 1, 1);
        EXPECT_EQ(Json::parse(*saved.payloadJson).value("unit", ""), unitName(c.unit));
        const Expected<QuotationRow> row = quotationRow(saved, LengthUnit::cm);
        ASSERT_TRUE(row) << row.error();
        EXPECT_EQ(row->size, c.size);
    }
    EXPECT_EQ(recordInputUnit(record("old", 1, 1, R"({"length":"0.6"})"), LengthUnit::inch), LengthUnit::m);
    EXPECT_EQ(recordInputUnit(record("old", 1, 1, R"({"length":"60"})"), LengthUnit::inch), LengthUnit::cm);
    EXPECT_EQ(recordInputUnit(record("kept", 1, 1, R"({"length":"60","unit":"inch"})"), LengthUnit::cm),
              LengthUnit::inch);
    EXPECT_EQ(recordInputUnit(record("odd", 1, 1, R"({"unit":"furlong"})"), LengthUnit::m), LengthUnit::m);
    EXPECT_EQ(recordInputUnit(record("broken", 1, 1, "not json"), LengthUnit::m), LengthUnit::m);
}

// The customer carries spaces on both sides so that tests can see it trimmed. The default company
// includes tax in its prices at 13% and is valid for 7 days.
QuotationInputs inputs(CompanyProfile company = {})
{
    QuotationInputs in;
    in.number = "20261215-001";
    in.customer = "  华东包装  ";
    in.nowMillis = 1'797'292'800'000; // 2026-12-15 08:00 in UTC+8
    // The offset turns the instant into the quotation's calendar date, so the tests do not depend
    // on the time zone of the machine.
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
        EXPECT_EQ(row.unitPrice(), 3400);
        EXPECT_EQ(row.amountFen, 34);
    }
    EXPECT_EQ(q->totalFen, 102);
    EXPECT_EQ(formatFen(q->totalFen), "1.02");
    EXPECT_NE(formatFixed(0.335 + 0.335 + 0.335, 2), "1.02");
    EXPECT_EQ(quotationTotalLines(*q).front(), "合计（含税）：¥1.02");

    // The amount is the record's total; the price takes the decimal that multiplies out to it: 100 ÷ 3
    // boxes print 33.333 each (33.33 × 3 would be 99.99).
    const Expected<Quotation> thirds = buildQuotation({record("d", 100, 3)}, inputs());
    ASSERT_TRUE(thirds);
    EXPECT_EQ(quotationCells(*thirds, 0)[7], "33.333");
    EXPECT_EQ(quotationCells(*thirds, 0)[8], "100.00");
    EXPECT_EQ(thirds->totalFen, 10000);
}

TEST(Quotation, SmallPartsKeepFourDecimalsAndTheRecordsTotal)
{
    // Prices and amounts worked out by hand: the amount is the record's total to the fen; the price the
    // fewest of two to four decimals whose product with the quantity is that amount, else four.
    const struct
    {
        double total;
        double quantity;
        const char* price;
        const char* amount;
    } cases[] = {
        {486.00, 100000, "0.0049", "486.00"},    // 0.00486: no decimal up to four multiplies out
        {5913.60, 200000, "0.0296", "5,913.60"}, // 0.029568
        {4860.00, 100000, "0.0486", "4,860.00"},
        {143.616, 100, "1.4362", "143.62"}, // 1.44 × 100 would be 144.00
        {1.005, 1, "1.01", "1.01"},         // the shown decimal rounds half up
        {10.045, 1, "10.05", "10.05"},
        {1234567.5, 1000, "1,234.5675", "1,234,567.50"},
        {144, 100, "1.44", "144.00"},
    };
    Fen sum = 0;
    std::vector<RecordValues> records;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        const Expected<Quotation> q = buildQuotation({record("x", c.total, c.quantity)}, inputs());
        ASSERT_TRUE(q) << q.error();
        EXPECT_EQ(quotationCells(*q, 0)[7], c.price);
        EXPECT_EQ(quotationCells(*q, 0)[8], c.amount);
        sum += q->totalFen;
        records.push_back(record("x", c.total, c.quantity));
    }
    // The quotation of all of them totals the records: 486.00 + 5,913.60 + 4,860.00 + 143.62 + 1.01 +
    // 10.05 + 1,234,567.50 + 144.00.
    const Expected<Quotation> all = buildQuotation(records, inputs());
    ASSERT_TRUE(all);
    EXPECT_EQ(all->totalFen, 124612578);
    EXPECT_EQ(sum, 124612578);

    // A negotiated price keeps four decimals; its amount is price × quantity rounded once.
    Expected<Quotation> small = buildQuotation({record("s", 486, 100000)}, inputs());
    ASSERT_TRUE(small);
    EXPECT_FALSE(setUnitPriceOverride(small.value(), 0, parseUnitPriceText("0.0047")));
    EXPECT_EQ(quotationCells(*small, 0)[8], "470.00");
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
         {"1", "普通 0201 连做", "60×40×30 cm", "K=K", "204×70.4 cm", "-", "100", "1.4362", "143.62"}},
        // Typed in metres, made in two halves, with a grade in the payload and its box weight.
        {"普通/平包箱型1",
         false,
         R"({"length":"0.6","grade":{"name":"K=A 三层C"},"boxWeightKg":0.73823,"blanksPerBox":2})",
         "",
         {"1", "普通 0201 不连做", "0.6×0.4×0.3 m", "K=A 三层C", "2.04×0.704 m", "0.738", "100", "1.4362",
          "143.62"}},
        // Typed in inches; the grade as a plain name; the weight from the board's grammage (one blank).
        {"全包箱型",
         true,
         R"({"length":"23.622047244094489","grade":"C=C","boardGsm":514})",
         "",
         {"1", "全包 0203 连做", "23.62×15.75×11.81 inch", "C=C", "80.31×27.72 inch", "0.738", "100",
          "1.4362", "143.62"}},
        {"半包箱型",
         false,
         R"({"blanksPerBox":2})",
         "",
         // 半包: one end's flaps meet, the other's overlap fully, which is no FEFCO design.
         {"1", "半包 不连做", "60×40×30 cm", "-", "204×70.4 cm", "-", "100", "1.4362", "143.62"}},
        {"有底无盖",
         true,
         "{}",
         "",
         {"1", "有底无盖 0200 连做", "60×40×30 cm", "-", "204×70.4 cm", "-", "100", "1.4362", "143.62"}},
        {"其他",
         false,
         "{}",
         "",
         {"1", "其他", "60×40×30 cm", "-", "204×70.4 cm", "-", "100", "1.4362", "143.62"}},
        {"天地盖",
         true,
         "not json",
         "",
         {"1", "天地盖 0301", "60×40×30 cm", "-", "204×70.4 cm", "-", "100", "1.4362", "143.62"}},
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
         {"合计（含税）：¥1,130.00", "其中税额（13%）：¥130.00", "金额大写：人民币壹仟壹佰叁拾元整"}},
        {excluded,
         1000,
         13000,
         113000,
         {"合计（不含税）：¥1,000.00", "税额（13%）：¥130.00", "价税合计：¥1,130.00",
          "金额大写：人民币壹仟壹佰叁拾元整"}},
        // 0.07 × 6.5 % = 0.00455: rounded once, to the fen.
        {sixAndHalf,
         0.07,
         0,
         7,
         {"合计（不含税）：¥0.07", "税额（6.5%）：¥0.00", "价税合计：¥0.07", "金额大写：人民币柒分"}},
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
    EXPECT_EQ(q->totalFen, 14362 + 1000);
    EXPECT_FALSE(setUnitPriceOverride(*q, 0, parseUnitPriceText("1.20")));
    EXPECT_EQ(quotationCells(*q, 0)[7], "1.20");
    EXPECT_EQ(quotationCells(*q, 0)[8], "120.00");
    EXPECT_EQ(q->totalFen, 12000 + 1000);
    EXPECT_EQ(q->rows[0].computedUnitPrice, 14362);

    // A price that would overflow is refused and the quotation stays as it was.
    const Quotation before = *q;
    EXPECT_TRUE(setUnitPriceOverride(*q, 1, kMaxFen * kPriceUnitsPerFen));
    EXPECT_EQ(*q, before);
    EXPECT_TRUE(setUnitPriceOverride(*q, 5, 100));

    EXPECT_FALSE(setUnitPriceOverride(*q, 0, std::nullopt));
    EXPECT_EQ(q->totalFen, 14362 + 1000);
}

TEST(Quotation, NumberDatesCustomerAndErrors)
{
    CompanyProfile company;
    // 30 days after 15 December is 14 January, so the validity date also has to cross the year
    // end.
    company.validityDays = 30;
    const Expected<Quotation> q = buildQuotation({record("a", 1, 1)}, inputs(company));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->number, "20261215-001");
    EXPECT_EQ(q->customer, "华东包装");
    EXPECT_EQ(q->date, "2026-12-15");
    EXPECT_EQ(q->validUntil, "2027-01-14");

    EXPECT_EQ(addDaysToDate("2028-02-25", 7), "2028-03-03"); // across a leap day
    EXPECT_EQ(addDaysToDate("2026-12-28", 7), "2027-01-04");
    // A date that does not exist gives no result; month 13 is not carried into the next year.
    EXPECT_EQ(addDaysToDate("2026-13-01", 7), std::nullopt);
    EXPECT_EQ(quotationDay("2026-12-15"), "20261215");
    EXPECT_EQ(quotationDay("2026/12/15"), std::nullopt);

    RecordValues named = record("b", 1, 1);
    named.customer = " 华东包装 ";
    // A record without a customer does not prevent a common name, and the name is trimmed. If no
    // record has one, the result is empty.
    EXPECT_EQ(commonCustomer({record("a", 1, 1), named}), "华东包装");
    EXPECT_EQ(commonCustomer({record("a", 1, 1)}), "");

    EXPECT_EQ(buildQuotation({}, inputs()).error(), "请先勾选要报价的记录");
    EXPECT_EQ(buildQuotation({record("z", 1, 0)}, inputs()).error(), "记录 z 的数量不大于 0，无法计算单价");
    // An infinite or negative total must be refused before it is turned into fen.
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

    // Unit prices in ten-thousandths of a yuan.
    const struct
    {
        const char* text;
        std::optional<PriceUnits> price;
    } prices[] = {
        {"12.5", 125000},       {"１２．５", 125000}, {"¥3", 30000},   {"3元", 30000},
        {"1,250.00", 12500000}, {" 0 ", 0},           {"0.0486", 486}, {"1.234", 12340},
        {"1.23456", {}},        {"-1", {}},           {"abc", {}},     {"", {}},
    };
    for (const auto& p : prices)
        EXPECT_EQ(parseUnitPriceText(p.text), p.price) << p.text;
    const struct
    {
        PriceUnits price;
        const char* text;
    } shownPrices[] = {{486, "0.0486"},        {14400, "1.44"}, {333330, "33.333"},
                       {12500000, "1,250.00"}, {0, "0.00"},     {10, "0.001"}};
    for (const auto& p : shownPrices)
        EXPECT_EQ(formatUnitPrice(p.price), p.text) << p.price;
    EXPECT_EQ(formatFen(0), "0.00");
    EXPECT_EQ(formatFen(123456), "1234.56");
    EXPECT_EQ(formatFen(-5), "-0.05");
    const struct
    {
        Fen fen;
        const char* text;
    } grouped[] = {{0, "0.00"},
                   {99999, "999.99"},
                   {100000, "1,000.00"},
                   {123456789, "1,234,567.89"},
                   {-123456789, "-1,234,567.89"}};
    for (const auto& g : grouped)
        EXPECT_EQ(formatFenGrouped(g.fen), g.text) << g.fen;
    // The decimal the user sees rounds half up (2.675 reads 2.675, though its binary value lies below).
    EXPECT_EQ(fenFromYuan(2.675), 268);
    EXPECT_EQ(fenFromYuan(1.005), 101);
    EXPECT_EQ(fenFromYuan(10.045), 1005);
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
    ASSERT_FALSE(setUnitPriceOverride(*q, 1, 20000));
    const std::string text = quotationPlainText(*q);
    EXPECT_EQ(text,
              "明达纸品 报价单\n"
              "报价单号：20261215-001，客户：华东包装，报价日期：2026-12-15，有效期至：2026-12-22\n"
              "1. 箱型：普通 0201 连做，内径尺寸：60×40×30 cm，材质：-，展开尺寸：204×70.4 cm，单重(kg)：-，"
              "数量：100，单价(元)：1.4362，金额(元)：143.62\n"
              "2. 箱型：普通 0201 连做，内径尺寸：60×40×30 cm，材质：-，展开尺寸：204×70.4 cm，单重(kg)：-，"
              "数量：4，单价(元)：2.00，金额(元)：8.00\n"
              "合计（含税）：¥151.62\n"
              "其中税额（13%）：¥17.44\n"
              "金额大写：人民币壹佰伍拾壹元陆角贰分");
    // Prices on top of the tax: the tax line and the payable amount in capitals too.
    q->company.pricesIncludeTax = false;
    ASSERT_FALSE(recomputeQuotation(*q));
    const std::string excluded = quotationPlainText(*q);
    EXPECT_EQ(excluded.substr(excluded.find("\n合计")),
              "\n合计（不含税）：¥151.62\n税额（13%）：¥19.71\n价税合计：¥171.33\n"
              "金额大写：人民币壹佰柒拾壹元叁角叁分");
    q->company.pricesIncludeTax = true;
    ASSERT_FALSE(recomputeQuotation(*q));

    // The stored form gives back the quotation as it was, negotiated price included.
    const Json json = quotationJson(*q);
    EXPECT_EQ(json["total"], "151.62");
    EXPECT_EQ(json["rows"][1]["cells"][7], "2.00");
    EXPECT_EQ(quotationFromJson(json), *q);
    EXPECT_EQ(quotationFromJson(Json::parse(json.dump())), *q);
    EXPECT_EQ(quotationFromJson(Json("text")), Quotation{});
    // A row stored when prices were kept to the fen reads its price in ten-thousandths.
    const Quotation old = quotationFromJson(
        Json::parse(R"({"rows": [{"computedUnitFen": 144, "overrideUnitFen": 120, "amountFen": 12000}]})"));
    ASSERT_EQ(old.rows.size(), 1U);
    EXPECT_EQ(old.rows[0].computedUnitPrice, 14400);
    EXPECT_EQ(old.rows[0].overrideUnitPrice, 12000);
    EXPECT_EQ(old.rows[0].recordAmountFen, 12000);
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
    // The bank and the account typed on two lines print on one.
    profile.bankAccount = " 中国银行杭州分行 \r\n 6217 0000 1234\n";
    EXPECT_EQ(companyLines(profile).back(), "开户行及账号：中国银行杭州分行 6217 0000 1234");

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
