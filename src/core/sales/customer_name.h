#pragma once

#include <string>
#include <string_view>

namespace welmora {

// The code points of a UTF-8 text (a stray byte reads as U+FFFD) and back.
std::u32string utf32FromUtf8(std::string_view text);
std::string utf8FromUtf32(std::u32string_view text);

// A customer name as it is kept: trimmed (Unicode white space), runs of inner white space as one ASCII
// space, full-width ASCII forms (Ａ, １, （) and the ideographic space as their ASCII forms.
std::string cleanCustomerName(std::string_view name);

// The key under which names count as one customer: the cleaned name without any white space. So
// "华东电器", " 华东 电器 " and "华东电器（上海）" / "华东电器(上海)" give one key; letters keep their case.
std::string customerNameKey(std::string_view name);

// The text searches compare: the name key with ASCII letters in lower case.
std::string customerSearchText(std::string_view text);

} // namespace welmora
