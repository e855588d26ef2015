#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace welmora {

// The words of a history search, as the search index compares them: the query split at white space,
// ASCII letters lower-cased, and the size separators a user types ("×", "＊", an "x" between two
// digits) written as the list writes them ("*"), so that "30x20" finds "30*20*10". A record matches
// when its search text holds every word.
std::vector<std::string> recordSearchTerms(std::string_view query);

// The number of code points of a UTF-8 text; a malformed byte counts as one of its own.
std::size_t codePointCount(std::string_view text);

// The short-word index of a search text: one word a search of one or two characters looks up, for
// each character that is not ASCII and each pair of neighbouring characters of which one is not ASCII,
// within one word of the text (never across white space or a line break). A word is the hexadecimal code
// points of its characters, a pair's two apart by an "x" ("华" is "534e", "华东" is "534ex4e1c"), so that the
// index's plain ASCII tokenizer reads every word whole whatever the characters are. Words are separated by
// one blank; each occurs once.
std::string searchShortWords(std::string_view searchText);

// The word searchShortWords gives for a search word of one or two characters of which one is not
// ASCII; empty for any other word (which the short-word index does not hold).
std::string searchShortWord(std::string_view term);

} // namespace welmora
