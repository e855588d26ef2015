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

} // namespace welmora
