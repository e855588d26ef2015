#pragma once

#include <string>
#include <string_view>

namespace welmora {

// Display units for lengths: "cm", "m" and "inch". Every computation and every stored length is in
// centimetres; lengths are typed and shown in the display unit.

// "英寸"/"in"/"inches" -> "inch", "米"/"meter"/"meters" -> "m", "厘米"/"centimeter"/"centimeters" -> "cm";
// "inch", "m", "cm" stay; anything else, the empty text included, -> "cm". Case and blanks are ignored.
std::string normalizeDisplayUnit(std::string_view unit);

double cmPerUnit(std::string_view unit);
double toCm(double value, std::string_view unit);
double fromCm(double valueCm, std::string_view unit);
std::string unitLabel(std::string_view unit);
std::string unitLabelUpper(std::string_view unit);
int unitDecimals(std::string_view unit);

// Fixed-point text with the unit's decimals: 3 for "m", 2 for "inch", 1 for "cm".
std::string formatLength(std::string_view unit, double value);

// Only for a text with a point: removes trailing zeros, then a trailing point ("12.50" -> "12.5").
std::string trimTrailingZeros(std::string_view text);

// Re-expresses a typed length in another unit with that unit's decimals; a text that does not parse
// comes back unchanged.
std::string formatInputLength(std::string_view text, std::string_view fromUnit, std::string_view toUnit);

// The value as the user sees it: formatLength, then parsed back.
double visibleLengthValue(std::string_view unit, double value);

// The trimmed text parsed as a decimal number; 0 when it does not parse.
double toNumber(std::string_view text);

} // namespace welmora
