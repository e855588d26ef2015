#pragma once

#include "core/units/length_unit.h"

#include <string>
#include <string_view>

namespace welmora {

// Lengths in their units. Every computation and every stored length is in centimetres; lengths are
// typed and shown in a LengthUnit.

// The exact number of centimetres in one unit: 1, 100, 2.54, 0.1.
double cmPerUnit(LengthUnit unit);

// The length in cm of a length typed in `unit`: the decimal the value reads as (its shortest text, so
// the decimal the user typed) times the unit's exact factor, rounded once to the nearest double. So
// 1.5 inch is the double nearest 3.81, 0.0145 m the one nearest 1.45: what a hand calculation gives,
// never the product of two rounded doubles (1.5 × 2.54 in doubles is not the double nearest 3.81).
double toCm(double value, LengthUnit unit);
// A length in cm shown in `unit` (the reverse: to be rounded for a display, not to compute with).
double fromCm(double valueCm, LengthUnit unit);

// The label a length's field shows: the unit's name ("cm", "m", "inch", "mm"); upper case "CM" ….
std::string unitLabel(LengthUnit unit);
std::string unitLabelUpper(LengthUnit unit);

// The decimals a length is shown with: 1 for cm, 3 for m, 2 for inch, 1 for mm (half millimetres are
// the trade's steps: flute allowances of 1.5 or 3.5 mm, a 12.5 mm glue tab typed as 1.25 cm).
int unitDecimals(LengthUnit unit);

// Fixed-point text with the unit's decimals.
std::string formatLength(LengthUnit unit, double value);

// formatLength, with more decimals where the unit's own would change the value (0.0125 m → "0.0125"):
// the text a length is handed on in to be edited and read back.
std::string formatLengthExact(LengthUnit unit, double value);

// Only for a text with a point: removes trailing zeros, then a trailing point ("12.50" -> "12.5").
std::string trimTrailingZeros(std::string_view text);

// Re-expresses a typed length in another unit for a display: the unit's decimals, or more where they
// are needed to bring the typed value back exactly (8 cm → "0.080" m → "3.15" inch; 1.25 cm → "0.492"
// inch). What is computed stays the length as typed, in the unit it was typed in; this is only the
// text another unit shows. A text that does not parse comes back unchanged.
std::string formatInputLength(std::string_view text, LengthUnit fromUnit, LengthUnit toUnit);
// The same for a length held as a number.
double convertLength(double value, LengthUnit fromUnit, LengthUnit toUnit);

// The value as the user sees it: formatLength, then parsed back.
double visibleLengthValue(LengthUnit unit, double value);

// The trimmed text parsed as a decimal number; 0 when it does not parse.
double toNumber(std::string_view text);

} // namespace welmora
