#pragma once

#include "core/base/json.h"

#include <optional>
#include <string>
#include <vector>

namespace welmora {

// The seller's own details printed on every quotation: the company block, the logo, how long a price
// holds and how tax is shown. Empty texts are left off the sheet instead of printed blank.
struct CompanyProfile
{
    static constexpr int kDefaultValidityDays = 7;
    static constexpr double kDefaultTaxRatePercent = 13;
    static constexpr int kMaxValidityDays = 365;

    std::string name;
    std::string address;
    std::string contact;
    std::string phone;
    std::string taxNumber;
    std::string bankAccount;
    std::string logoPath; // the copy in the program's data folder; "" without a logo
    int validityDays = kDefaultValidityDays;
    double taxRatePercent = kDefaultTaxRatePercent;
    bool pricesIncludeTax = true; // 含税 (true) or 不含税
    std::string terms;

    bool operator==(const CompanyProfile&) const = default;
};

// The stored form: {"name", "address", "contact", "phone", "taxNumber", "bankAccount", "logoPath",
// "validityDays", "taxRatePercent", "pricesIncludeTax", "terms"}.
Json companyProfileJson(const CompanyProfile& profile);
// Reads the stored form loosely: a missing or wrongly typed member keeps its default, and numbers out of
// their range fall back to the default too, so a damaged profile still prints a sound sheet.
CompanyProfile companyProfileFromJson(const Json& json);

// Why the profile cannot be saved, or nothing: validity 1 … 365 days, tax rate 0 … 100 %.
std::optional<std::string> validateCompanyProfile(const CompanyProfile& profile);

// What the customer needs to know who sends the quotation and which the profile lacks: of 公司名称, 地址
// and 电话, those left blank.
std::vector<std::string> missingSellerDetails(const CompanyProfile& profile);
// The warning before a quotation goes out without them, or none: "报价单上没有卖方的公司名称、电话：请在
// “更多功能”›“公司信息”中填写".
std::optional<std::string> sellerWarning(const CompanyProfile& profile);

// "13%", "9%", "6.5%": the rate as the sheet prints it.
std::string taxRateText(double percent);

} // namespace welmora
