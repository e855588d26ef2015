#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace welmora {

// The units a length is typed and shown in. Every stored length is in centimetres; a length typed in
// another unit is converted once, from the decimal as typed (units.h: toCm).
enum class LengthUnit
{
    cm,
    m,
    inch,
    mm,
};

// In the order the unit pickers list them.
inline constexpr std::array<LengthUnit, 4> kLengthUnits{LengthUnit::cm, LengthUnit::m, LengthUnit::inch,
                                                        LengthUnit::mm};
inline constexpr const char* kLengthUnitList = "cm、m、inch、mm";

// The unit a user, a setting, a saved record or a script names: "cm", "厘米", "centimeter(s)"; "m", "米",
// "meter(s)"; "inch", "in", "inches", "英寸"; "mm", "毫米", "millimeter(s)". Case and Unicode blanks around
// it are ignored ("M " is m). None for anything else, the empty text included. Only the edges (the page,
// the settings, the command line, a CSV file, a stored payload) read a unit from text.
std::optional<LengthUnit> parseLengthUnit(std::string_view text);

// parseLengthUnit, cm for a text it does not know: how the settings and records written by earlier
// versions, which knew no other units, are read.
LengthUnit lengthUnitOrCm(std::string_view text);

// The unit's own name, as it is stored and printed: "cm", "m", "inch", "mm".
std::string_view unitName(LengthUnit unit);

} // namespace welmora
