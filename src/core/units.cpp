#include "units.h"

#include "decimal.h"
#include "text_utils.h"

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

std::string formatInputLength(std::string_view text, std::string_view fromUnit, std::string_view toUnit)
{
    const auto value = parseDecimal(text);
    if (!value)
        return std::string(text);
    return formatLength(toUnit, *value * cmPerUnit(fromUnit) / cmPerUnit(toUnit));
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
