#pragma once

#include "core/base/user_message.h"
#include "core/box/box_metrics.h"
#include "core/box/paper_box_type.h"
#include "core/box/parameter_form_value.h"
#include "core/units/length_unit.h"

#include <optional>
#include <string>
#include <string_view>

namespace welmora {

// One calculation as the calculator page and `welmora calc` both run it: the texts as typed, in the
// display unit, read with the same number rules, checked against the same ranges, and the results
// checked too, so that no front end shows, prints or stores a value that is not a finite, sane number.

// The numbers of a calculation, in the order their messages are given.
enum class CalcField
{
    length,
    width,
    height,
    ear,
    edge,
    spare,
    quantity,
    unitPrice,
};

// The field's name as the page and the parameter window show it: "长", "数量", "备用参数" …
std::string calcFieldLabel(CalcField field);
// "请输入数字：数量".
std::string notANumberMessage(CalcField field);

// A field's text read as the user typed it: full-width digits and signs; thousands separators in the
// quantity ("1,500"). An empty text reads as 0. None for a text that is not a number.
std::optional<double> readCalcNumber(CalcField field, std::string_view text);

// The ranges beyond the size checks of validateBoxMetricInput; lengths in cm.
inline constexpr double kMaxEdgeCm = 60;
inline constexpr double kMaxSpareCm = 60;
inline constexpr double kMaxQuantity = 1e9;
inline constexpr double kMaxUnitPrice = 1e9;
inline constexpr const char* kTooLargeMessage = "数值过大";

struct CalcRequest
{
    LengthUnit unit = LengthUnit::cm;
    std::string length;
    std::string width;
    std::string height;
    std::string ear;
    std::string edge;
    std::string spare;
    std::string quantity;
    std::string unitPrice;
    bool continuousCrease = true;
    PaperBoxType style = PaperBoxType::type2;
    // The machine limits as typed, in the display unit; a text that is not a number above 0 means none.
    std::string lengthLimit = kDefaultMachineLimit;
    std::string widthLimit = kDefaultMachineLimit;
};

struct CalcOutcome
{
    BoxLayoutInput input; // cm
    double edgeCm = 0;
    double spareCm = 0;
    double quantity = 0;
    double unitPrice = 0;
    // The first rule the request breaks, or none when the results may be shown and stored.
    std::optional<std::string> message;
    // Set when the message is that a text is not a number.
    std::optional<CalcField> notANumber;
    // Computed for a rejected request too, from what could be read, since the page shows live values.
    BoxMetrics metrics;
    // Set when the request is accepted but the blank is beyond the machine limits; it is then not stored.
    std::optional<std::string> limitMessage;
    // How much the message that applies matters (the validation message, else the limit message):
    // data that contradicts itself ("数据错误…") and a machine limit passed are errors, any other
    // validation message is a note on what to type; Success when the results may be stored.
    Severity severity = Severity::Success;

    // The results may be shown and stored: no validation message and within the machine limits.
    bool accepted() const { return !message && !limitMessage; }
    // The message for the user, or none for an accepted calculation.
    std::optional<UserMessage> notice() const;
};

// Reads, checks and computes; the one calculation behind the calculator page and `welmora calc`. A length
// typed in m or inch counts as the cm length it converts back to (3.15 inch as 8.0 cm), so that switching
// units never changes what is computed and stored. The checks, in order: every text is a number; the size
// checks of validateBoxMetricInput; every input finite and in its range (edge up to 60 cm, spare ±60 cm,
// quantity above 0 and up to 10⁹, unit price 0 … 10⁹); then the results: sizes, area and volume
// finite and above 0, the total finite and not negative. An accepted request is then checked against
// the machine limits (checkMachineLimits).
CalcOutcome calculate(const CalcRequest& request);

// A result number for the screen: fixed decimals, or "—" for a value that is not finite or too large
// to be a result of accepted inputs.
std::string formatResultNumber(double value, int decimals);
// The same for an amount of money, rounded as formatMoney rounds (the shown decimal, half up).
std::string formatResultMoney(double value);

} // namespace welmora
