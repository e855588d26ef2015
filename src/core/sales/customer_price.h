#pragma once

#include "core/base/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace welmora {

// A customer's own price for a board grade: a fixed price per m², or a markup over the grade's board
// price, by a percentage ("+10%") or by yuan per m² ("+0.3"). A markup may be negative (a discount).
struct PriceRule
{
    enum class Kind
    {
        fixed,         // value: 元/㎡
        markupPercent, // value: %
        markupPerM2,   // value: 元/㎡ added
    };
    Kind kind = Kind::fixed;
    double value = 0;

    bool operator==(const PriceRule&) const = default;
};

struct GradePriceLine
{
    std::string grade; // the grade's name, "K=A 三层C"
    PriceRule rule;

    bool operator==(const GradePriceLine&) const = default;
};

// What a customer pays: a line per grade, a default markup for grades without a line, and a minimum
// charge per order (元).
struct CustomerPricing
{
    std::vector<GradePriceLine> grades;
    std::optional<PriceRule> defaultMarkup; // a markup, never a fixed price
    std::optional<double> minimumCharge;

    bool operator==(const CustomerPricing&) const = default;
    const GradePriceLine* line(std::string_view grade) const;
    // Sets or replaces the grade's line.
    void setLine(const std::string& grade, const PriceRule& rule);
};

inline constexpr double kMaxPricePerM2 = 1e6;

// "4.50" → fixed 4.5; "+10%" / "-5%" → percent; "+0.3" / "-0.2" → yuan per m². A fixed price is 0 …
// kMaxPricePerM2; a percentage above -100. Full-width characters are read as their ASCII forms.
// The message says what is wrong.
std::optional<PriceRule> parsePriceRule(std::string_view text, std::string* message = nullptr);
// "4.50 元/㎡", "+10%", "+0.30 元/㎡", "-5%".
std::string priceRuleText(const PriceRule& rule);
// The texts the command line reads: "4.50", "+10%", "+0.3".
std::string priceRuleInput(const PriceRule& rule);

// Where a unit price came from.
enum class PriceSource
{
    typed,           // typed by the user (wins over the customer's price)
    customerGrade,   // the customer's line for the grade
    customerDefault, // the customer's default markup over the board price
    boardPrice,      // the grade's board price (no customer price applies)
    none,            // nothing to fill
};
std::string_view priceSourceKey(PriceSource source); // "typed", "customerGrade", …

struct UnitPriceQuery
{
    std::string customerName;                 // as printed
    const CustomerPricing* pricing = nullptr; // none without a customer
    std::string gradeName;                    // "" without a grade
    std::optional<double> boardPricePerM2;    // the grade's board price today
    std::optional<double> typedPrice;         // the price the user typed
};

struct UnitPrice
{
    std::optional<double> pricePerM2; // rounded to 0.01 元
    PriceSource source = PriceSource::none;
    // What the calculator shows under the price: "客户价：华东电器 · K=A 三层C · 4.50 元/㎡".
    std::string sourceText;
    // The customer's price when a typed price won over it.
    std::optional<double> customerPricePerM2;
};

// The customer's price for a grade, without the typed price: the grade's line, else the default markup;
// a markup needs the board price. None when nothing applies.
std::optional<UnitPrice> customerPrice(const UnitPriceQuery& query);
// The unit price the calculator uses: a typed price wins, else the customer's price, else the board price.
UnitPrice resolveUnitPrice(const UnitPriceQuery& query);

// An order's charge with the minimum applied: the larger of the total and the minimum charge.
struct OrderCharge
{
    double total = 0;
    bool minimumApplied = false;
};
OrderCharge applyMinimumCharge(double total, const CustomerPricing& pricing);

// A grade line whose fixed price is now below the grade's board price (after the papers went up).
struct PriceBelowBoard
{
    std::string grade;
    double fixedPrice = 0;
    double boardPrice = 0;
};
struct GradeBoardPrice
{
    std::string grade;
    std::optional<double> boardPricePerM2;
};
std::vector<PriceBelowBoard> pricesBelowBoard(const CustomerPricing& pricing,
                                              const std::vector<GradeBoardPrice>& boardPrices);

// The stored form: {"grades": [{"grade", "rule": "4.50"|"+10%"|"+0.3"}], "defaultMarkup": text|null,
// "minimumCharge": number|null}. Read loosely: a line that does not read is dropped.
Json customerPricingJson(const CustomerPricing& pricing);
CustomerPricing customerPricingFromJson(const Json& json);

} // namespace welmora
