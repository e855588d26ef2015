#include "core/sales/customer_price.h"

#include "core/sales/customer_name.h"
#include "core/units/decimal.h"

#include <algorithm>
#include <cmath>

namespace welmora {

namespace {

double roundCents(double value)
{
    return parseDecimal(formatFixed(value, 2)).value_or(value);
}

std::string signedText(double value, int decimals)
{
    return (value < 0 ? "" : "+") + formatFixed(value, decimals);
}

std::string shortNumber(double value)
{
    // "10", "12.5": a percentage as typed, without trailing zeros.
    std::string text = formatFixed(value, 4);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

std::string yuan(double value)
{
    return formatFixed(value, 2) + " 元/㎡";
}

std::string markupText(const PriceRule& rule)
{
    return rule.kind == PriceRule::Kind::markupPercent
               ? (rule.value < 0 ? "" : "+") + shortNumber(rule.value) + "%"
               : signedText(rule.value, 2) + " 元/㎡";
}

double applyRule(const PriceRule& rule, double board)
{
    switch (rule.kind) {
    case PriceRule::Kind::fixed:
        return rule.value;
    case PriceRule::Kind::markupPercent:
        return board * (1 + rule.value / 100);
    case PriceRule::Kind::markupPerM2:
        return board + rule.value;
    }
    return rule.value;
}

} // namespace

const GradePriceLine* CustomerPricing::line(std::string_view grade) const
{
    for (const auto& l : grades) {
        if (l.grade == grade)
            return &l;
    }
    return nullptr;
}

void CustomerPricing::setLine(const std::string& grade, const PriceRule& rule)
{
    for (auto& l : grades) {
        if (l.grade == grade) {
            l.rule = rule;
            return;
        }
    }
    grades.push_back({grade, rule});
}

std::optional<PriceRule> parsePriceRule(std::string_view text, std::string* message)
{
    const auto fail = [&](const std::string& why) -> std::optional<PriceRule> {
        if (message)
            *message = why;
        return std::nullopt;
    };
    const std::string clean = customerNameKey(text);
    if (clean.empty())
        return fail("价格不能为空");
    PriceRule rule;
    std::string number = clean;
    const bool signedText = clean.front() == '+' || clean.front() == '-';
    if (clean.back() == '%') {
        if (!signedText)
            return fail("加价百分比要带正负号，如 +10%：" + std::string(text));
        rule.kind = PriceRule::Kind::markupPercent;
        number = clean.substr(0, clean.size() - 1);
    } else {
        std::string unit = "元/㎡";
        if (number.size() > unit.size() && number.ends_with(unit))
            number.resize(number.size() - unit.size());
        rule.kind = signedText ? PriceRule::Kind::markupPerM2 : PriceRule::Kind::fixed;
    }
    const auto value = parseDecimal(number);
    if (!value || !std::isfinite(*value))
        return fail("价格不是数字：" + std::string(text));
    rule.value = *value;
    if (rule.kind == PriceRule::Kind::fixed && (rule.value < 0 || rule.value > kMaxPricePerM2))
        return fail("每平方米价格应在 0 到 1000000 元之间：" + std::string(text));
    if (rule.kind == PriceRule::Kind::markupPercent && (rule.value <= -100 || rule.value > 1000))
        return fail("加价百分比应在 -100% 到 +1000% 之间：" + std::string(text));
    if (rule.kind == PriceRule::Kind::markupPerM2 && std::abs(rule.value) > kMaxPricePerM2)
        return fail("每平方米加价过大：" + std::string(text));
    return rule;
}

std::string priceRuleText(const PriceRule& rule)
{
    return rule.kind == PriceRule::Kind::fixed ? yuan(rule.value) : markupText(rule);
}

std::string priceRuleInput(const PriceRule& rule)
{
    switch (rule.kind) {
    case PriceRule::Kind::fixed:
        return formatFixed(rule.value, 2);
    case PriceRule::Kind::markupPercent:
        return (rule.value < 0 ? "" : "+") + shortNumber(rule.value) + "%";
    case PriceRule::Kind::markupPerM2:
        return signedText(rule.value, 2);
    }
    return {};
}

std::string_view priceSourceKey(PriceSource source)
{
    switch (source) {
    case PriceSource::typed:
        return "typed";
    case PriceSource::customerGrade:
        return "customerGrade";
    case PriceSource::customerDefault:
        return "customerDefault";
    case PriceSource::boardPrice:
        return "boardPrice";
    case PriceSource::none:
        return "none";
    }
    return "none";
}

std::optional<UnitPrice> customerPrice(const UnitPriceQuery& query)
{
    if (!query.pricing)
        return std::nullopt;
    const GradePriceLine* line = query.gradeName.empty() ? nullptr : query.pricing->line(query.gradeName);
    const std::string head = "客户价：" + query.customerName + " · ";
    if (line) {
        if (line->rule.kind == PriceRule::Kind::fixed) {
            const double price = roundCents(line->rule.value);
            return UnitPrice{
                price, PriceSource::customerGrade, head + query.gradeName + " · " + yuan(price), {}};
        }
        if (!query.boardPricePerM2)
            return std::nullopt;
        const double price = roundCents(applyRule(line->rule, *query.boardPricePerM2));
        return UnitPrice{price,
                         PriceSource::customerGrade,
                         head + query.gradeName + " · 板价 " + formatFixed(*query.boardPricePerM2, 2) + " " +
                             markupText(line->rule) + " · " + yuan(price),
                         {}};
    }
    if (!query.pricing->defaultMarkup || !query.boardPricePerM2 || query.gradeName.empty())
        return std::nullopt;
    const double price = roundCents(applyRule(*query.pricing->defaultMarkup, *query.boardPricePerM2));
    return UnitPrice{price,
                     PriceSource::customerDefault,
                     head + query.gradeName + " · 板价 " + formatFixed(*query.boardPricePerM2, 2) +
                         " 默认加价 " + markupText(*query.pricing->defaultMarkup) + " · " + yuan(price),
                     {}};
}

UnitPrice resolveUnitPrice(const UnitPriceQuery& query)
{
    const std::optional<UnitPrice> customer = customerPrice(query);
    if (query.typedPrice) {
        UnitPrice typed{*query.typedPrice, PriceSource::typed, "手动单价：" + yuan(*query.typedPrice), {}};
        if (customer) {
            typed.customerPricePerM2 = customer->pricePerM2;
            typed.sourceText += "（客户价 " + yuan(*customer->pricePerM2) + " 未使用）";
        }
        return typed;
    }
    if (customer)
        return *customer;
    if (query.boardPricePerM2 && !query.gradeName.empty()) {
        const double price = roundCents(*query.boardPricePerM2);
        return UnitPrice{
            price, PriceSource::boardPrice, "板价：" + query.gradeName + " · " + yuan(price), {}};
    }
    return {};
}

OrderCharge applyMinimumCharge(double total, const CustomerPricing& pricing)
{
    if (pricing.minimumCharge && total < *pricing.minimumCharge)
        return {*pricing.minimumCharge, true};
    return {total, false};
}

std::vector<PriceBelowBoard> pricesBelowBoard(const CustomerPricing& pricing,
                                              const std::vector<GradeBoardPrice>& boardPrices)
{
    std::vector<PriceBelowBoard> out;
    for (const GradePriceLine& line : pricing.grades) {
        if (line.rule.kind != PriceRule::Kind::fixed)
            continue;
        const auto board = std::find_if(boardPrices.begin(), boardPrices.end(),
                                        [&](const GradeBoardPrice& b) { return b.grade == line.grade; });
        if (board == boardPrices.end() || !board->boardPricePerM2)
            continue;
        const double boardPrice = roundCents(*board->boardPricePerM2);
        if (roundCents(line.rule.value) < boardPrice)
            out.push_back({line.grade, line.rule.value, boardPrice});
    }
    return out;
}

Json customerPricingJson(const CustomerPricing& pricing)
{
    Json lines = Json::array();
    for (const auto& line : pricing.grades)
        lines.push_back(Json{{"grade", line.grade}, {"rule", priceRuleInput(line.rule)}});
    Json json = Json::object();
    json["grades"] = lines;
    json["defaultMarkup"] =
        pricing.defaultMarkup ? Json(priceRuleInput(*pricing.defaultMarkup)) : Json(nullptr);
    json["minimumCharge"] = pricing.minimumCharge ? Json(*pricing.minimumCharge) : Json(nullptr);
    return json;
}

CustomerPricing customerPricingFromJson(const Json& json)
{
    CustomerPricing pricing;
    if (!json.is_object())
        return pricing;
    if (const auto it = json.find("grades"); it != json.end() && it->is_array()) {
        for (const Json& line : *it) {
            if (!line.is_object() || !line.contains("grade") || !line["grade"].is_string() ||
                !line.contains("rule") || !line["rule"].is_string())
                continue;
            if (const auto rule = parsePriceRule(line["rule"].get<std::string>()))
                pricing.setLine(line["grade"].get<std::string>(), *rule);
        }
    }
    if (const auto it = json.find("defaultMarkup"); it != json.end() && it->is_string()) {
        const auto rule = parsePriceRule(it->get<std::string>());
        if (rule && rule->kind != PriceRule::Kind::fixed)
            pricing.defaultMarkup = rule;
    }
    if (const auto it = json.find("minimumCharge"); it != json.end() && it->is_number()) {
        const double value = it->get<double>();
        if (std::isfinite(value) && value >= 0)
            pricing.minimumCharge = value;
    }
    return pricing;
}

} // namespace welmora
