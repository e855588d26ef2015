#pragma once

#include "core/base/json.h"
#include "core/sales/customer_price.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace welmora {

// How a customer pays: 现结, 月结 N 天 or 预付.
struct PaymentTerms
{
    enum class Kind
    {
        cash,
        monthly,
        prepaid,
    };
    Kind kind = Kind::cash;
    int days = 0; // 月结 only, 1 … 365

    bool operator==(const PaymentTerms&) const = default;
};

// "现结", "月结30", "月结 30 天", "月结30天", "预付"; none for anything else.
std::optional<PaymentTerms> parsePaymentTerms(std::string_view text);
// "现结", "月结 30 天", "预付".
std::string paymentTermsText(const PaymentTerms& terms);

struct CustomerContact
{
    std::string name;
    std::string phone;

    bool operator==(const CustomerContact&) const = default;
};

// A customer of the office: what documents print (the name), how to reach and bill them, and their own
// prices. `id` is stable for the life of the customer (also across PCs of one office); a customer merged
// into another keeps its row, marked deleted, with `mergedInto` naming the one it became.
struct Customer
{
    std::string id;
    std::string name;      // as printed on documents
    std::string shortName; // 简称
    std::vector<CustomerContact> contacts;
    std::string address;
    std::string taxNumber;
    std::string bankName;
    std::string bankAccount;
    PaymentTerms terms;
    bool pricesIncludeTax = true; // 含税
    double taxRatePercent = 13;
    std::string deliveryAddress;
    std::string notes;
    CustomerPricing pricing;
    std::int64_t createdAt = 0; // ms since the epoch
    std::int64_t changedAt = 0;
    bool archived = false;
    bool deleted = false;
    std::string mergedInto;

    bool operator==(const Customer&) const = default;
    // Every phone of the contacts, "、"-joined.
    std::string phones() const;
};

// The details stored beside the name columns: {"contacts": [{"name", "phone"}], "address", "taxNumber",
// "bankName", "bankAccount", "terms" ("月结 30 天"), "pricesIncludeTax", "taxRatePercent",
// "deliveryAddress", "notes"}. Read loosely: a member missing or of the wrong type keeps its default.
Json customerDetailsJson(const Customer& customer);
void readCustomerDetails(const Json& json, Customer& customer);

// The whole customer as the command line prints it: id, name, shortName, the details, "pricing"
// (customerPricingJson), createdAt, changedAt, archived.
Json customerJson(const Customer& customer);

// Why the customer cannot be saved, or nothing: a name (after cleaning), a tax rate 0 … 100 %, 月结
// days 1 … 365.
std::optional<std::string> validateCustomer(const Customer& customer);

// A new stable id: "cu-" and the creation time and a random number in hex, unique across PCs.
std::string newCustomerId(std::int64_t createdAtMillis, std::uint64_t random);

} // namespace welmora
