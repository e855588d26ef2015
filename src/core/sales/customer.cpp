#include "core/sales/customer.h"

#include "core/base/text_utils.h"
#include "core/sales/customer_name.h"
#include "core/units/decimal.h"

#include <cmath>
#include <cstdio>

namespace welmora {

std::optional<PaymentTerms> parsePaymentTerms(std::string_view text)
{
    const std::string key = customerNameKey(text);
    if (key == "现结" || key == "现金")
        return PaymentTerms{PaymentTerms::Kind::cash, 0};
    if (key == "预付" || key == "预付款")
        return PaymentTerms{PaymentTerms::Kind::prepaid, 0};
    const std::string monthly = "月结";
    if (!key.starts_with(monthly))
        return std::nullopt;
    std::string days = key.substr(monthly.size());
    const std::string unit = "天";
    if (days.ends_with(unit))
        days.resize(days.size() - unit.size());
    const auto n = parseInteger(days);
    if (!n || *n < 1 || *n > 365)
        return std::nullopt;
    return PaymentTerms{PaymentTerms::Kind::monthly, static_cast<int>(*n)};
}

std::string paymentTermsText(const PaymentTerms& terms)
{
    switch (terms.kind) {
    case PaymentTerms::Kind::cash:
        return "现结";
    case PaymentTerms::Kind::monthly:
        return "月结 " + std::to_string(terms.days) + " 天";
    case PaymentTerms::Kind::prepaid:
        return "预付";
    }
    return "现结";
}

std::string Customer::phones() const
{
    std::string out;
    for (const auto& c : contacts) {
        if (trimView(c.phone).empty())
            continue;
        out += (out.empty() ? "" : "、") + trim(c.phone);
    }
    return out;
}

Json customerDetailsJson(const Customer& customer)
{
    Json contacts = Json::array();
    for (const auto& c : customer.contacts)
        contacts.push_back(Json{{"name", c.name}, {"phone", c.phone}});
    Json json = Json::object();
    json["contacts"] = contacts;
    json["address"] = customer.address;
    json["taxNumber"] = customer.taxNumber;
    json["bankName"] = customer.bankName;
    json["bankAccount"] = customer.bankAccount;
    json["terms"] = paymentTermsText(customer.terms);
    json["pricesIncludeTax"] = customer.pricesIncludeTax;
    json["taxRatePercent"] = customer.taxRatePercent;
    json["deliveryAddress"] = customer.deliveryAddress;
    json["notes"] = customer.notes;
    return json;
}

void readCustomerDetails(const Json& json, Customer& customer)
{
    if (!json.is_object())
        return;
    const auto text = [&](const char* key, std::string& target) {
        if (const auto it = json.find(key); it != json.end() && it->is_string())
            target = it->get<std::string>();
    };
    if (const auto it = json.find("contacts"); it != json.end() && it->is_array()) {
        for (const Json& c : *it) {
            if (!c.is_object())
                continue;
            CustomerContact contact;
            if (c.contains("name") && c["name"].is_string())
                contact.name = c["name"].get<std::string>();
            if (c.contains("phone") && c["phone"].is_string())
                contact.phone = c["phone"].get<std::string>();
            customer.contacts.push_back(contact);
        }
    }
    text("address", customer.address);
    text("taxNumber", customer.taxNumber);
    text("bankName", customer.bankName);
    text("bankAccount", customer.bankAccount);
    std::string terms;
    text("terms", terms);
    if (const auto parsed = parsePaymentTerms(terms))
        customer.terms = *parsed;
    if (const auto it = json.find("pricesIncludeTax"); it != json.end() && it->is_boolean())
        customer.pricesIncludeTax = it->get<bool>();
    if (const auto it = json.find("taxRatePercent"); it != json.end() && it->is_number()) {
        const double rate = it->get<double>();
        if (std::isfinite(rate) && rate >= 0 && rate <= 100)
            customer.taxRatePercent = rate;
    }
    text("deliveryAddress", customer.deliveryAddress);
    text("notes", customer.notes);
}

Json customerJson(const Customer& customer)
{
    Json json = Json::object();
    json["id"] = customer.id;
    json["name"] = customer.name;
    json["shortName"] = customer.shortName;
    const Json details = customerDetailsJson(customer);
    for (const auto& [key, value] : details.items())
        json[key] = value;
    json["pricing"] = customerPricingJson(customer.pricing);
    json["createdAt"] = customer.createdAt;
    json["changedAt"] = customer.changedAt;
    json["archived"] = customer.archived;
    return json;
}

std::optional<std::string> validateCustomer(const Customer& customer)
{
    if (cleanCustomerName(customer.name).empty())
        return "客户名称不能为空";
    if (!std::isfinite(customer.taxRatePercent) || customer.taxRatePercent < 0 ||
        customer.taxRatePercent > 100)
        return "税率应在 0% 到 100% 之间";
    if (customer.terms.kind == PaymentTerms::Kind::monthly &&
        (customer.terms.days < 1 || customer.terms.days > 365))
        return "月结天数应在 1 到 365 天之间";
    if (customer.pricing.minimumCharge &&
        (*customer.pricing.minimumCharge < 0 || !std::isfinite(*customer.pricing.minimumCharge)))
        return "最低收费不能为负数";
    return std::nullopt;
}

std::string newCustomerId(std::int64_t createdAtMillis, std::uint64_t random)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "cu-%llx-%016llx", static_cast<unsigned long long>(createdAtMillis),
                  static_cast<unsigned long long>(random));
    return buffer;
}

} // namespace welmora
