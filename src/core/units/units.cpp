#include "core/units/units.h"

#include "core/base/text_utils.h"
#include "core/units/decimal.h"

#include <algorithm>
#include <cmath>

namespace welmora {

std::string normalizeDisplayUnit(std::string_view unit)
{
    const std::string u = toLowerAscii(trimView(unit));
    if (u == "英寸" || u == "in" || u == "inches" || u == "inch")
        return "inch";
    if (u == "米" || u == "meter" || u == "meters" || u == "m")
        return "m";
    return "cm";
}

double cmPerUnit(std::string_view unit)
{
    const std::string u = normalizeDisplayUnit(unit);
    if (u == "m")
        return 100.0;
    if (u == "inch")
        return 2.54;
    return 1.0;
}

double toCm(double value, std::string_view unit)
{
    return value * cmPerUnit(unit);
}

double fromCm(double valueCm, std::string_view unit)
{
    return valueCm / cmPerUnit(unit);
}

std::string unitLabel(std::string_view unit)
{
    return normalizeDisplayUnit(unit);
}

std::string unitLabelUpper(std::string_view unit)
{
    std::string label = unitLabel(unit);
    for (char& c : label)
        c = static_cast<char>(c - 'a' + 'A');
    return label;
}

int unitDecimals(std::string_view unit)
{
    const std::string u = normalizeDisplayUnit(unit);
    if (u == "m")
        return 3;
    if (u == "inch")
        return 2;
    return 1;
}

std::string formatLength(std::string_view unit, double value)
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

std::optional<std::string> parseDisplayUnit(std::string_view unit)
{
    const std::string u = toLowerAscii(trimView(unit));
    if (u == "厘米" || u == "centimeter" || u == "centimeters")
        return "cm";
    const std::string normal = normalizeDisplayUnit(u);
    if (normal == "cm" && u != "cm")
        return std::nullopt;
    return normal;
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

std::string formatLengthExact(std::string_view unit, double value)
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

TypedValue typedValue(double value, std::string_view unit)
{
    return {value, std::max(unitDecimals(unit), decimalsNeeded(value))};
}

double convertValue(double value, std::string_view from, std::string_view to)
{
    return value * cmPerUnit(from) / cmPerUnit(to);
}

// The coarsest text in `to` that reads back as the typed value when rounded to its places.
std::optional<double> coarsestPartner(TypedValue typed, std::string_view from, std::string_view to)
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

std::string formatInputLength(std::string_view text, std::string_view fromUnit, std::string_view toUnit)
{
    const auto value = parseUserNumber(text);
    if (!value)
        return std::string(text);
    const double converted = convertValue(*value, fromUnit, toUnit);
    if (!std::isfinite(converted) || cmPerUnit(fromUnit) == cmPerUnit(toUnit))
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

double convertLength(double value, std::string_view fromUnit, std::string_view toUnit)
{
    if (!std::isfinite(value))
        return value * cmPerUnit(fromUnit) / cmPerUnit(toUnit);
    return parseDecimal(formatInputLength(formatShortest(value), fromUnit, toUnit)).value_or(value);
}

double visibleLengthValue(std::string_view unit, double value)
{
    const auto parsed = parseDecimal(formatLength(unit, value));
    return parsed ? *parsed : value;
}

double toNumber(std::string_view text)
{
    return parseDecimal(text).value_or(0.0);
}

} // namespace welmora
