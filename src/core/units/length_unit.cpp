#include "core/units/length_unit.h"

#include "core/base/text_utils.h"

namespace welmora {

std::optional<LengthUnit> parseLengthUnit(std::string_view text)
{
    const std::string u = toLowerAscii(trimView(text));
    if (u == "cm" || u == "厘米" || u == "centimeter" || u == "centimeters")
        return LengthUnit::cm;
    if (u == "m" || u == "米" || u == "meter" || u == "meters")
        return LengthUnit::m;
    if (u == "inch" || u == "in" || u == "inches" || u == "英寸")
        return LengthUnit::inch;
    if (u == "mm" || u == "毫米" || u == "millimeter" || u == "millimeters")
        return LengthUnit::mm;
    return std::nullopt;
}

LengthUnit lengthUnitOrCm(std::string_view text)
{
    return parseLengthUnit(text).value_or(LengthUnit::cm);
}

std::string_view unitName(LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::cm:
        return "cm";
    case LengthUnit::m:
        return "m";
    case LengthUnit::inch:
        return "inch";
    case LengthUnit::mm:
        return "mm";
    }
    return "cm";
}

} // namespace welmora
