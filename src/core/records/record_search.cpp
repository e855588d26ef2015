#include "core/records/record_search.h"

#include "core/base/text_utils.h"

namespace welmora {

namespace {

// The code point at pos and its length in bytes; a malformed byte counts as one code point of its own.
char32_t codePointAt(std::string_view text, std::size_t pos, std::size_t& length)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    const std::size_t need = lead < 0x80           ? 0
                             : (lead >> 5) == 0x6  ? 1
                             : (lead >> 4) == 0xE  ? 2
                             : (lead >> 3) == 0x1E ? 3
                                                   : 0;
    if (lead >= 0x80 && need == 0) {
        length = 1;
        return 0xFFFD;
    }
    if (need > 0 && pos + need >= text.size()) {
        length = 1;
        return 0xFFFD;
    }
    char32_t cp = need == 0 ? lead : lead & (0x3F >> need);
    for (std::size_t i = 1; i <= need; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            length = 1;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    length = need + 1;
    return cp;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string normalizeTerm(const std::string& word)
{
    std::string out;
    for (std::size_t i = 0; i < word.size();) {
        std::size_t length = 1;
        const char32_t cp = codePointAt(word, i, length);
        if (cp == U'×' || cp == U'＊') {
            out += '*';
        } else if ((word[i] == 'x' || word[i] == 'X') && !out.empty() && isDigit(out.back()) &&
                   i + 1 < word.size() && isDigit(word[i + 1])) {
            out += '*';
        } else {
            out.append(word, i, length);
        }
        i += length;
    }
    return toLowerAscii(out);
}

} // namespace

std::vector<std::string> recordSearchTerms(std::string_view query)
{
    std::vector<std::string> terms;
    std::string word;
    const auto flush = [&] {
        if (!word.empty())
            terms.push_back(normalizeTerm(word));
        word.clear();
    };
    for (std::size_t i = 0; i < query.size();) {
        std::size_t length = 1;
        const char32_t cp = codePointAt(query, i, length);
        if (isUnicodeSpace(cp))
            flush();
        else
            word.append(query.substr(i, length));
        i += length;
    }
    flush();
    return terms;
}

} // namespace welmora
