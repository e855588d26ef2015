#pragma once

#include <string>
#include <string_view>

namespace welmora {

// Removes Unicode white space (ASCII blanks and controls, U+0085, U+00A0, U+1680, U+2000…U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000 and U+FEFF) from both ends of a UTF-8 text.
std::string_view trimView(std::string_view text);
std::string trim(std::string_view text);

// True when the code point counts as white space for trim().
bool isUnicodeSpace(char32_t cp);

// Lower-cases ASCII letters only; other characters are kept byte for byte.
std::string toLowerAscii(std::string_view text);

bool startsWith(std::string_view text, std::string_view prefix);

} // namespace welmora
