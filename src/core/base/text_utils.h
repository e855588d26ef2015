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

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isWellFormedUtf8(std::string_view bytes);

// The text with every byte that does not begin a well-formed UTF-8 sequence replaced by U+FFFD "�" (one
// per byte, as a reader that resynchronises shows it); well-formed text comes back unchanged. For text
// the program reads back that someone else may have written (a database file, stored JSON), so that a
// damaged name shows as far as it reads instead of stopping the list or document it is in.
std::string replaceInvalidUtf8(std::string_view bytes);

} // namespace welmora
