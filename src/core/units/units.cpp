#include "core/units/units.h"

#include "core/units/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace welmora {

namespace {

// A unit's factor to cm as an exact decimal: multiplier × 10^exponent.
struct ExactFactor
{
    int multiplier;
    int exponent;
};

ExactFactor exactFactor(LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::cm:
        return {1, 0};
    case LengthUnit::m:
        return {1, 2};
    case LengthUnit::inch:
        return {254, -2};
    case LengthUnit::mm:
        return {1, -1};
    }
    return {1, 0};
}

// The decimal digits of `digits` (most significant first) times a small multiplier.
std::string multiplyDigits(const std::string& digits, int multiplier)
{
    std::string out(digits.size(), '0');
    long carry = 0;
    for (std::size_t i = digits.size(); i-- > 0;) {
        const long v = (digits[i] - '0') * static_cast<long>(multiplier) + carry;
        out[i] = static_cast<char>('0' + v % 10);
        carry = v / 10;
    }
    while (carry > 0) {
        out.insert(out.begin(), static_cast<char>('0' + carry % 10));
        carry /= 10;
    }
    return out;
}

// The nearest double to (the shortest decimal of value) × factor.
double scaleExactly(double value, ExactFactor factor)
{
    if (!std::isfinite(value) || value == 0)
        return value * factor.multiplier * std::pow(10.0, factor.exponent);
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    (void)ec;
    const std::string_view sci(buf, static_cast<std::size_t>(end - buf));
    const bool negative = sci.front() == '-';
    const std::size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0))) {
        if (c != '.')
            digits += c;
    }
    // The value is digits × 10^(exponent − (digits − 1)).
    const int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
    const int scale = exponent - static_cast<int>(digits.size() - 1) + factor.exponent;
    const std::string text =
        (negative ? "-" : "") + multiplyDigits(digits, factor.multiplier) + "e" + std::to_string(scale);
    double out = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), out);
    if (parsed.ec == std::errc::result_out_of_range)
        return value * factor.multiplier * std::pow(10.0, factor.exponent);
    return out;
}

} // namespace

double cmPerUnit(LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::cm:
        return 1.0;
    case LengthUnit::m:
        return 100.0;
    case LengthUnit::inch:
        return 2.54;
    case LengthUnit::mm:
        return 0.1;
    }
    return 1.0;
}

double toCm(double value, LengthUnit unit)
{
    if (unit == LengthUnit::cm)
        return value;
    return scaleExactly(value, exactFactor(unit));
}

double fromCm(double valueCm, LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::cm:
        return valueCm;
    case LengthUnit::m:
        return valueCm / 100.0;
    case LengthUnit::inch:
        return valueCm / 2.54;
    case LengthUnit::mm:
        return scaleExactly(valueCm, {1, 1});
    }
    return valueCm;
}

std::string unitLabel(LengthUnit unit)
{
    return std::string(unitName(unit));
}

std::string unitLabelUpper(LengthUnit unit)
{
    std::string label = unitLabel(unit);
    for (char& c : label)
        c = static_cast<char>(c - 'a' + 'A');
    return label;
}

int unitDecimals(LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::cm:
        return 1;
    case LengthUnit::m:
        return 3;
    case LengthUnit::inch:
        return 2;
    case LengthUnit::mm:
        return 1;
    }
    return 1;
}

std::string formatLength(LengthUnit unit, double value)
{
    return formatFixed(value, unitDecimals(unit));
}

std::string trimTrailingZeros(std::string_view text)
{
    std::string out(text);
    if (out.find('.') == std::string::npos)
        return out;
    while (!out.empty() && out.back() == '0')
        out.pop_back();
    if (!out.empty() && out.back() == '.')
        out.pop_back();
    return out;
}

namespace {

constexpr int kMaxConversionDecimals = 12;

// The fewest decimals that print the value exactly as it reads back.
int decimalsNeeded(double value)
{
    for (int d = 0; d < kMaxConversionDecimals; ++d) {
        if (parseDecimal(formatFixed(value, d)) == value)
            return d;
    }
    return kMaxConversionDecimals;
}

} // namespace

std::string formatLengthExact(LengthUnit unit, double value)
{
    if (!std::isfinite(value))
        return formatLength(unit, value);
    return formatFixed(value, std::max(unitDecimals(unit), decimalsNeeded(value)));
}

namespace {

// A length typed with `decimals` places: the value and the places it is read back at.
struct TypedValue
{
    double value;
    int decimals;
};

TypedValue typedValue(double value, LengthUnit unit)
{
    return {value, std::max(unitDecimals(unit), decimalsNeeded(value))};
}

double convertValue(double value, LengthUnit from, LengthUnit to)
{
    return fromCm(toCm(value, from), to);
}

// The coarsest text in `to` that reads back as the typed value when rounded to its places.
std::optional<double> coarsestPartner(TypedValue typed, LengthUnit from, LengthUnit to)
{
    const double converted = convertValue(typed.value, from, to);
    for (int d = unitDecimals(to); d <= kMaxConversionDecimals; ++d) {
        const double candidate = parseDecimal(formatFixed(converted, d)).value_or(0.0);
        if (parseDecimal(formatFixed(convertValue(candidate, to, from), typed.decimals)) == typed.value)
            return candidate;
    }
    return std::nullopt;
}

} // namespace

std::string formatInputLength(std::string_view text, LengthUnit fromUnit, LengthUnit toUnit)
{
    const auto value = parseUserNumber(text);
    if (!value)
        return std::string(text);
    const double converted = convertValue(*value, fromUnit, toUnit);
    if (!std::isfinite(converted) || fromUnit == toUnit)
        return formatLength(toUnit, converted);
    // The shortest text, from the unit's own decimals on, that reads back as the typed value and
    // whose own coarsest partner in the typed unit is the typed value again: converting the result
    // back then gives the typed length, not a coarser neighbour that rounds to the same text.
    for (int d = unitDecimals(toUnit); d <= kMaxConversionDecimals; ++d) {
        const std::string candidate = formatFixed(converted, d);
        const double candidateValue = parseDecimal(candidate).value_or(0.0);
        const auto back = coarsestPartner(typedValue(candidateValue, toUnit), toUnit, fromUnit);
        if (back && *back == *value)
            return candidate;
    }
    return formatShortest(converted);
}

double convertLength(double value, LengthUnit fromUnit, LengthUnit toUnit)
{
    if (!std::isfinite(value))
        return fromCm(toCm(value, fromUnit), toUnit);
    return parseDecimal(formatInputLength(formatShortest(value), fromUnit, toUnit)).value_or(value);
}

double visibleLengthValue(LengthUnit unit, double value)
{
    const auto parsed = parseDecimal(formatLength(unit, value));
    return parsed ? *parsed : value;
}

double toNumber(std::string_view text)
{
    return parseDecimal(text).value_or(0.0);
}

} // namespace welmora
