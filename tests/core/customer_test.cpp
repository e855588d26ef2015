// Customers: name keys for merging spelling variants, pinyin initials, the search, payment terms, the
// customer's price rules and a product quoted again after the papers changed.
#include "core/sales/customer.h"
#include "core/sales/customer_name.h"
#include "core/sales/customer_price.h"
#include "core/sales/customer_product.h"
#include "core/sales/customer_search.h"
#include "core/sales/pinyin_initials.h"

#include <gtest/gtest.h>

namespace welmora {
namespace {

TEST(CustomerName, VariantsShareOneKey)
{
    struct Case
    {
        const char* name;
        const char* clean;
        const char* key;
    };
    const Case cases[] = {
        {"华东电器", "华东电器", "华东电器"},
        {"  华东电器 ", "华东电器", "华东电器"},
        {"华东  电器", "华东 电器", "华东电器"},
        {"华东\u3000电器\t", "华东 电器", "华东电器"},
        {"华东电器（上海）", "华东电器(上海)", "华东电器(上海)"},
        {"ＡＢＣ纸业", "ABC纸业", "ABC纸业"},
        {"abc纸业", "abc纸业", "abc纸业"}, // letters keep their case
        {" \u00a0 ", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cleanCustomerName(c.name), c.clean) << c.name;
        EXPECT_EQ(customerNameKey(c.name), c.key) << c.name;
    }
}

TEST(PinyinInitials, NamesGiveTheirInitials)
{
    struct Case
    {
        const char* text;
        const char* initials;
    };
    const Case cases[] = {
        {"华东电器", "hddq"},  {"深圳市宏达包装有限公司", "szshdbzyxgs"},
        {"ABC 纸业", "abczy"}, {"一丁七万", "ydqw"},
        {"长沙纸品", "cszp"},  {"（上海）", "sh"},
        {"３Ｍ中国", "3mzg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pinyinInitialsText(c.text), c.initials) << c.text;
}

TEST(CustomerSearch, ByNameShortNamePhoneAndInitials)
{
    std::vector<Customer> customers(4);
    customers[0].name = "华东电器";
    customers[0].shortName = "华东";
    customers[0].contacts = {{"王经理", "021-5555 1234"}};
    customers[1].name = "长沙纸业";
    customers[1].contacts = {{"", "138 0013 8000"}, {"李", "0731-8888"}};
    customers[2].name = "重庆包装";
    customers[2].shortName = "渝包";
    customers[3].name = "ABC Trading";
    CustomerSearchIndex index;
    index.assign(customers);

    struct Case
    {
        const char* query;
        std::vector<std::size_t> found;
    };
    const Case cases[] = {
        {"", {0, 1, 2, 3}}, {"hddq", {0}},     {"HDDQ", {0}},      {"dq", {0}},       {"电器", {0}},
        {"华东 电", {0}},   {"55551234", {0}}, {"5555-1234", {0}}, {"13800138", {1}}, {"07318888", {1}},
        {"cszy", {1}},      {"zszy", {1}},     {"cqbz", {2}},      {"zqbz", {2}},     {"yb", {2}},
        {"渝", {2}},        {"abc", {3}},      {"ａｂｃ t", {3}},  {"xyz", {}},       {"hddqx", {}},
        {"12", {}}, // two digits are not a phone search
    };
    for (const auto& c : cases)
        EXPECT_EQ(index.search(c.query), c.found) << c.query;
    EXPECT_EQ(index.search("", 2), (std::vector<std::size_t>{0, 1}));
}

TEST(PaymentTerms, ReadAndWritten)
{
    struct Case
    {
        const char* text;
        std::optional<PaymentTerms> terms;
        const char* shown;
    };
    using K = PaymentTerms::Kind;
    const Case cases[] = {
        {"现结", PaymentTerms{K::cash, 0}, "现结"},
        {"月结30", PaymentTerms{K::monthly, 30}, "月结 30 天"},
        {" 月结 60 天", PaymentTerms{K::monthly, 60}, "月结 60 天"},
        {"月结９０天", PaymentTerms{K::monthly, 90}, "月结 90 天"},
        {"预付", PaymentTerms{K::prepaid, 0}, "预付"},
        {"月结0", std::nullopt, ""},
        {"月结400", std::nullopt, ""},
        {"月结", std::nullopt, ""},
        {"赊账", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parsePaymentTerms(c.text), c.terms) << c.text;
        if (c.terms) {
            EXPECT_EQ(paymentTermsText(*c.terms), c.shown);
        }
    }
}

TEST(PriceRule, TextsRead)
{
    using K = PriceRule::Kind;
    struct Case
    {
        const char* text;
        std::optional<PriceRule> rule;
        const char* shown;
    };
    const Case cases[] = {
        {"4.50", PriceRule{K::fixed, 4.5}, "4.50 元/㎡"},
        {"4.5元/㎡", PriceRule{K::fixed, 4.5}, "4.50 元/㎡"},
        {"+10%", PriceRule{K::markupPercent, 10}, "+10%"},
        {"-5%", PriceRule{K::markupPercent, -5}, "-5%"},
        {"＋１２.５％", PriceRule{K::markupPercent, 12.5}, "+12.5%"},
        {"+0.3", PriceRule{K::markupPerM2, 0.3}, "+0.30 元/㎡"},
        {"-0.2", PriceRule{K::markupPerM2, -0.2}, "-0.20 元/㎡"},
        {"10%", std::nullopt, ""},
        {"-100%", std::nullopt, ""},
        {"-1", PriceRule{K::markupPerM2, -1}, "-1.00 元/㎡"},
        {"abc", std::nullopt, ""},
        {"", std::nullopt, ""},
        {"2000000", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        std::string message;
        const auto rule = parsePriceRule(c.text, &message);
        EXPECT_EQ(rule, c.rule) << c.text;
        if (rule) {
            EXPECT_EQ(priceRuleText(*rule), c.shown) << c.text;
        } else {
            EXPECT_FALSE(message.empty()) << c.text;
        }
    }
}

TEST(CustomerPrice, RuleTable)
{
    CustomerPricing pricing;
    pricing.setLine("K=A 三层C", PriceRule{PriceRule::Kind::fixed, 4.5});
    pricing.setLine("B=B 三层B", PriceRule{PriceRule::Kind::markupPercent, 10});
    pricing.setLine("K=K 五层BC", PriceRule{PriceRule::Kind::markupPerM2, 0.3});
    pricing.defaultMarkup = PriceRule{PriceRule::Kind::markupPercent, 8};
    CustomerPricing noDefault = pricing;
    noDefault.defaultMarkup.reset();

    struct Case
    {
        const CustomerPricing* pricing;
        const char* grade;
        std::optional<double> board;
        std::optional<double> typed;
        std::optional<double> price;
        PriceSource source;
        const char* text;
    };
    const Case cases[] = {
        {&pricing, "K=A 三层C", 4.0, std::nullopt, 4.5, PriceSource::customerGrade,
         "客户价：华东电器 · K=A 三层C · 4.50 元/㎡"},
        {&pricing, "K=A 三层C", std::nullopt, std::nullopt, 4.5, PriceSource::customerGrade,
         "客户价：华东电器 · K=A 三层C · 4.50 元/㎡"},
        // 4.00 × 1.10 = 4.40
        {&pricing, "B=B 三层B", 4.0, std::nullopt, 4.4, PriceSource::customerGrade,
         "客户价：华东电器 · B=B 三层B · 板价 4.00 +10% · 4.40 元/㎡"},
        // 3.333 × 1.10 = 3.6663 → 3.67
        {&pricing, "B=B 三层B", 3.333, std::nullopt, 3.67, PriceSource::customerGrade,
         "客户价：华东电器 · B=B 三层B · 板价 3.33 +10% · 3.67 元/㎡"},
        // 5.20 + 0.30
        {&pricing, "K=K 五层BC", 5.2, std::nullopt, 5.5, PriceSource::customerGrade,
         "客户价：华东电器 · K=K 五层BC · 板价 5.20 +0.30 元/㎡ · 5.50 元/㎡"},
        // no line: 3.50 × 1.08 = 3.78
        {&pricing, "A=A 三层E", 3.5, std::nullopt, 3.78, PriceSource::customerDefault,
         "客户价：华东电器 · A=A 三层E · 板价 3.50 默认加价 +8% · 3.78 元/㎡"},
        // a markup without a board price gives nothing
        {&pricing, "B=B 三层B", std::nullopt, std::nullopt, std::nullopt, PriceSource::none, ""},
        {&noDefault, "A=A 三层E", 3.5, std::nullopt, 3.5, PriceSource::boardPrice,
         "板价：A=A 三层E · 3.50 元/㎡"},
        {nullptr, "K=A 三层C", 4.0, std::nullopt, 4.0, PriceSource::boardPrice,
         "板价：K=A 三层C · 4.00 元/㎡"},
        {&pricing, "K=A 三层C", 4.0, 4.8, 4.8, PriceSource::typed,
         "手动单价：4.80 元/㎡（客户价 4.50 元/㎡ 未使用）"},
        {nullptr, "K=A 三层C", 4.0, 4.8, 4.8, PriceSource::typed, "手动单价：4.80 元/㎡"},
        {&pricing, "", std::nullopt, std::nullopt, std::nullopt, PriceSource::none, ""},
    };
    for (const auto& c : cases) {
        const UnitPrice price = resolveUnitPrice({"华东电器", c.pricing, c.grade, c.board, c.typed});
        EXPECT_EQ(price.pricePerM2, c.price) << c.grade;
        EXPECT_EQ(price.source, c.source) << c.grade;
        EXPECT_EQ(price.sourceText, c.text) << c.grade;
    }
}

TEST(CustomerPrice, MinimumChargeAndPricesBelowBoard)
{
    CustomerPricing pricing;
    pricing.minimumCharge = 200;
    EXPECT_EQ(applyMinimumCharge(150, pricing).total, 200);
    EXPECT_TRUE(applyMinimumCharge(150, pricing).minimumApplied);
    EXPECT_EQ(applyMinimumCharge(250, pricing).total, 250);
    EXPECT_FALSE(applyMinimumCharge(250, pricing).minimumApplied);
    EXPECT_FALSE(applyMinimumCharge(150, CustomerPricing{}).minimumApplied);

    pricing.setLine("A", PriceRule{PriceRule::Kind::fixed, 4.5});
    pricing.setLine("B", PriceRule{PriceRule::Kind::markupPercent, 10});
    pricing.setLine("C", PriceRule{PriceRule::Kind::fixed, 4.5});
    pricing.setLine("D", PriceRule{PriceRule::Kind::fixed, 1});
    const auto below = pricesBelowBoard(pricing, {{"A", 4.62}, {"B", 9.0}, {"C", 4.5}, {"D", std::nullopt}});
    ASSERT_EQ(below.size(), 1u);
    EXPECT_EQ(below[0].grade, "A");
    EXPECT_EQ(below[0].boardPrice, 4.62);

    // The stored form reads back.
    pricing.defaultMarkup = PriceRule{PriceRule::Kind::markupPerM2, -0.2};
    EXPECT_EQ(customerPricingFromJson(customerPricingJson(pricing)), pricing);
}

// Flats 200 g at 5000 元/t, flute C 100 g at 4000 元/t with take-up 1.45, paper 60 % of the board:
// (1.00 + 0.58 + 1.00) ÷ 0.6 = 4.30 元/㎡. The flats at 6000 元/t: (1.20 + 0.58 + 1.20) ÷ 0.6 = 4.9667.
BoardGrade testGrade(double flatPricePerTon)
{
    const auto flat = [&](double g) {
        return GradeLayer{Paper{"K200", g, flatPricePerTon, std::nullopt}, ""};
    };
    return BoardGrade{
        "K=A 三层C", {flat(200), GradeLayer{Paper{"A100", 100, 4000.0, std::nullopt}, "C"}, flat(200)}, 0.6};
}

TEST(CustomerProduct, RequotedAfterThePapersWentUp)
{
    CustomerProduct product;
    product.name = "电饭煲外箱";
    product.code = "A-1023";
    product.boxType = "普通/平包箱型2";
    product.lengthCm = 40;
    product.widthCm = 30;
    product.heightCm = 20;
    product.earCm = 4;
    product.edgeCm = 0.4;
    product.quantity = 500;
    product.gradeName = "K=A 三层C";
    EXPECT_EQ(product.label(), "A-1023 电饭煲外箱");

    CustomerPricing markup;
    markup.setLine("K=A 三层C", PriceRule{PriceRule::Kind::markupPercent, 10});
    CustomerPricing fixed;
    fixed.setLine("K=A 三层C", PriceRule{PriceRule::Kind::fixed, 4.5});

    struct Case
    {
        const CustomerPricing* pricing;
        double flatPrice;
        double unitPrice;
    };
    const Case cases[] = {
        {&markup, 5000, 4.73},                      // 4.30 × 1.1
        {&markup, 6000, 5.46},                      // 4.9667 × 1.1 = 5.4633
        {&fixed, 5000, 4.5},   {&fixed, 6000, 4.5}, // a fixed price does not follow
        {nullptr, 6000, 4.97},                      // no customer: the board price
    };
    double firstTotal = 0;
    for (const auto& c : cases) {
        const Requote requote = requoteProduct(
            product, {"华东电器", c.pricing, testGrade(c.flatPrice), FluteTable::defaults(), 3.0});
        ASSERT_TRUE(requote.report.outcome.accepted()) << c.flatPrice;
        EXPECT_EQ(requote.price.pricePerM2, c.unitPrice) << c.flatPrice;
        EXPECT_EQ(requote.report.outcome.unitPrice, c.unitPrice);
        EXPECT_EQ(requote.inputs.note, "A-1023 电饭煲外箱");
        // The same box: the totals go as the prices.
        if (firstTotal == 0)
            firstTotal = requote.report.outcome.metrics.total;
        EXPECT_NEAR(requote.report.outcome.metrics.total, firstTotal * c.unitPrice / 4.73, 0.01);
    }
    // Without a grade the last unit price stands.
    product.gradeName.clear();
    const Requote kept =
        requoteProduct(product, {"华东电器", &markup, std::nullopt, FluteTable::defaults(), 3.2});
    EXPECT_EQ(kept.price.pricePerM2, 3.2);
    EXPECT_EQ(kept.price.sourceText, "沿用上次单价：3.20 元/㎡");
}

TEST(Customer, ValidatedAndStoredFormReadsBack)
{
    Customer c;
    EXPECT_EQ(validateCustomer(c), "客户名称不能为空");
    c.name = "华东电器";
    c.contacts = {{"王经理", "021-5555 1234"}, {"李", ""}};
    c.terms = {PaymentTerms::Kind::monthly, 30};
    c.taxRatePercent = 9;
    c.pricesIncludeTax = false;
    c.address = "上海市";
    EXPECT_EQ(validateCustomer(c), std::nullopt);
    EXPECT_EQ(c.phones(), "021-5555 1234");
    Customer back;
    back.name = c.name;
    readCustomerDetails(customerDetailsJson(c), back);
    EXPECT_EQ(back, c);
    c.taxRatePercent = 120;
    EXPECT_EQ(validateCustomer(c), "税率应在 0% 到 100% 之间");
    EXPECT_EQ(newCustomerId(0x18f, 0xabc), "cu-18f-0000000000000abc");
}

} // namespace
} // namespace welmora
