#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace welmora {

// The three units of the size converter; centimetres are the pivot of every conversion.
enum class LenUnit
{
    M,
    Cm,
    Inch
};

// The texts of the converter's three fields.
struct SizeConvertTexts
{
    std::string m;
    std::string cm;
    std::string inch;

    std::string& operator[](LenUnit unit);
    const std::string& operator[](LenUnit unit) const;
    bool operator==(const SizeConvertTexts&) const = default;
};

// A converted length for a field: six decimals with trailing zeros and point removed; exactly 0 is
// "0" and a tiny negative value keeps its sign ("-0"), as the fixed-point text shows it.
std::string formatSizeValue(double value);

double centimetresFrom(double value, LenUnit unit);
double centimetresTo(double valueCm, LenUnit unit);

// What the three fields show after the user typed `typed` into the field of `edited`, given what they
// show now. The edited field keeps the text as typed. A blank text empties all three; a text that is
// not a number leaves everything as it was.
SizeConvertTexts convertSizeInput(const SizeConvertTexts& current, LenUnit edited, std::string_view typed);

} // namespace welmora
