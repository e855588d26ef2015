#pragma once

#include <optional>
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

// formatLength, with more decimals where the unit's own would change the value (0.0125 m → "0.0125"):
// the text a length is handed on in to be edited and read back.
std::string formatLengthExact(std::string_view unit, double value);

// Only for a text with a point: removes trailing zeros, then a trailing point ("12.50" -> "12.5").
std::string trimTrailingZeros(std::string_view text);

// The unit a user or a script named ("cm", "m", "inch" and the words normalizeDisplayUnit knows), or
// none for anything else, the empty text included.
std::optional<std::string> parseDisplayUnit(std::string_view unit);
inline constexpr const char* kDisplayUnitList = "cm、m、inch";

// Re-expresses a typed length in another unit: the unit's decimals, or more where they are needed to
// bring the typed value back exactly, so that switching units back and forth never changes a length
// (8 cm → "0.080" m → "3.15" inch → "8.0" cm; 1.25 cm → "0.492" inch → "1.25" cm). A text that does
// not parse comes back unchanged.
std::string formatInputLength(std::string_view text, std::string_view fromUnit, std::string_view toUnit);
// The same for a length held as a number.
double convertLength(double value, std::string_view fromUnit, std::string_view toUnit);

// The value as the user sees it: formatLength, then parsed back.
double visibleLengthValue(std::string_view unit, double value);

// The trimmed text parsed as a decimal number; 0 when it does not parse.
double toNumber(std::string_view text);

} // namespace welmora
