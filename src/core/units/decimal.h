#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace welmora {

// The one decimal parser of the program. Accepts, after Unicode white space is trimmed from both
// ends: an optional sign, digits with an optional decimal point (at least one digit in all), and an
// optional exponent (e or E, optional sign, digits). Anything else, "inf" and "nan" included, does not
// parse. Values beyond the double range become ±infinity, values below it ±0.
std::optional<double> parseDecimal(std::string_view text);

// A number as a user types it: the full-width digits, signs, point and exponent letter of a Chinese
// input method ("６０", "１２．５", "。" as the point) read as their ASCII forms, then parseDecimal. With
// `allowGrouping`, commas (either width) that group the integer digits in threes are accepted and
// dropped ("1,500", "12,345.5"); a comma anywhere else ("1,5") does not parse.
std::optional<double> parseUserNumber(std::string_view text, bool allowGrouping = false);

// Integer form of the same rules: optional sign and digits only. Out of range does not parse.
std::optional<long long> parseInteger(std::string_view text);

// Fixed-point text with exactly `decimals` digits after the point (none and no point for 0). Rounds
// the exact binary value of the double to the nearest such text; an exact tie goes away from zero
// (1.25 -> "1.3", -1.25 -> "-1.3", 2.675 -> "2.67" because its binary value lies below the tie).
// NaN prints as "NaN" and infinities as "Infinity" / "-Infinity".
std::string formatFixed(double value, int decimals);

// Money as the user sees it: the shortest decimal text of the value (what the value reads as, "1.005"),
// rounded half up (away from zero) to exactly `decimals` digits: 1.005 -> "1.01", 10.045 -> "10.05",
// 2.675 -> "2.68", -0.125 -> "-0.13". formatFixed rounds the binary value instead (1.00, 10.04, 2.67),
// which is right for lengths but not for a price the user checks by hand. A value rounding to zero prints
// "0.00", never "-0.00". NaN and the infinities print as formatFixed prints them.
std::string formatMoney(double value, int decimals = 2);

// The shortest text that reads back as the same double, in the form the stored JSON texts of the
// program use: "4.0", "0.4", "150.0", "1e+21", "1.5e-7", "NaN", "Infinity".
std::string formatShortest(double value);

} // namespace welmora
