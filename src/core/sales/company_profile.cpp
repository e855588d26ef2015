#include "core/sales/company_profile.h"

#include "core/base/text_utils.h"
#include "core/units/decimal.h"
#include "core/units/units.h"

#include <cmath>
#include <utility>

namespace welmora {

namespace {

std::string textMember(const Json& json, const char* key)
{
    const auto it = json.find(key);
    return it != json.end() && it->is_string() ? trim(it->get<std::string>()) : std::string();
}

} // namespace

Json companyProfileJson(const CompanyProfile& profile)
{
    Json json = Json::object();
    json["name"] = profile.name;
    json["address"] = profile.address;
    json["contact"] = profile.contact;
    json["phone"] = profile.phone;
    json["taxNumber"] = profile.taxNumber;
    json["bankAccount"] = profile.bankAccount;
    json["logoPath"] = profile.logoPath;
    json["validityDays"] = profile.validityDays;
    json["taxRatePercent"] = profile.taxRatePercent;
    json["pricesIncludeTax"] = profile.pricesIncludeTax;
    json["terms"] = profile.terms;
    return json;
}

CompanyProfile companyProfileFromJson(const Json& json)
{
    CompanyProfile profile;
    if (!json.is_object())
        return profile;
    profile.name = textMember(json, "name");
    profile.address = textMember(json, "address");
    profile.contact = textMember(json, "contact");
    profile.phone = textMember(json, "phone");
    profile.taxNumber = textMember(json, "taxNumber");
    profile.bankAccount = textMember(json, "bankAccount");
    profile.logoPath = textMember(json, "logoPath");
    // The terms keep their line breaks; only the ends are trimmed.
    profile.terms = textMember(json, "terms");
    if (const auto it = json.find("validityDays"); it != json.end() && it->is_number()) {
        const double days = it->get<double>();
        if (std::isfinite(days) && days >= 1 && days <= CompanyProfile::kMaxValidityDays &&
            days == std::floor(days))
            profile.validityDays = static_cast<int>(days);
    }
    if (const auto it = json.find("taxRatePercent"); it != json.end() && it->is_number()) {
        const double rate = it->get<double>();
        if (std::isfinite(rate) && rate >= 0 && rate <= 100)
            profile.taxRatePercent = rate;
    }
    if (const auto it = json.find("pricesIncludeTax"); it != json.end() && it->is_boolean())
        profile.pricesIncludeTax = it->get<bool>();
    return profile;
}

std::optional<std::string> validateCompanyProfile(const CompanyProfile& profile)
{
    if (profile.validityDays < 1 || profile.validityDays > CompanyProfile::kMaxValidityDays)
        return "报价有效期应为 1 至 " + std::to_string(CompanyProfile::kMaxValidityDays) + " 天";
    if (!std::isfinite(profile.taxRatePercent) || profile.taxRatePercent < 0 || profile.taxRatePercent > 100)
        return std::string("税率应在 0% 至 100% 之间");
    return std::nullopt;
}

std::string taxRateText(double percent)
{
    return trimTrailingZeros(formatFixed(percent, 2)) + "%";
}

std::vector<std::string> missingSellerDetails(const CompanyProfile& profile)
{
    std::vector<std::string> missing;
    const std::pair<const char*, const std::string*> details[] = {
        {"公司名称", &profile.name}, {"地址", &profile.address}, {"电话", &profile.phone}};
    for (const auto& [label, value] : details) {
        if (trim(*value).empty())
            missing.push_back(label);
    }
    return missing;
}

std::optional<std::string> sellerWarning(const CompanyProfile& profile)
{
    const std::vector<std::string> missing = missingSellerDetails(profile);
    if (missing.empty())
        return std::nullopt;
    std::string list;
    for (const std::string& item : missing)
        list += (list.empty() ? "" : "、") + item;
    return "报价单上没有卖方的" + list + "：请在“更多功能”›“公司信息”中填写";
}

} // namespace welmora
