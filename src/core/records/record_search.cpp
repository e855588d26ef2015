#include "core/records/record_search.h"

#include "core/base/text_utils.h"

#include <set>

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

std::vector<char32_t> codePoints(std::string_view text)
{
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        points.push_back(codePointAt(text, i, length));
        i += length;
    }
    return points;
}

void appendHex(std::string& out, char32_t cp)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string digits;
    do {
        digits.insert(digits.begin(), kDigits[cp & 0xF]);
        cp >>= 4;
    } while (cp != 0);
    out += digits;
}

// A pair's two code points stand apart by an "x", so that no pair reads as another pair or as one
// character.
std::string shortWord(char32_t first, const char32_t* second)
{
    std::string word;
    appendHex(word, first);
    if (second) {
        word += 'x';
        appendHex(word, *second);
    }
    return word;
}

} // namespace

std::size_t codePointCount(std::string_view text)
{
    return codePoints(text).size();
}

std::string searchShortWords(std::string_view searchText)
{
    const std::vector<char32_t> points = codePoints(searchText);
    std::set<std::string> seen;
    std::string words;
    const auto add = [&](std::string word) {
        if (!seen.insert(word).second)
            return;
        if (!words.empty())
            words += ' ';
        words += word;
    };
    // A search word never holds white space, so no word with a blank or a line break in it is kept.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const char32_t cp = points[i];
        if (isUnicodeSpace(cp))
            continue;
        if (cp >= 0x80)
            add(shortWord(cp, nullptr));
        if (i + 1 < points.size() && !isUnicodeSpace(points[i + 1]) && (cp >= 0x80 || points[i + 1] >= 0x80))
            add(shortWord(cp, &points[i + 1]));
    }
    return words;
}

std::string searchShortWord(std::string_view term)
{
    const std::vector<char32_t> points = codePoints(term);
    if (points.empty() || points.size() > 2)
        return {};
    if (points.size() == 1)
        return points[0] >= 0x80 ? shortWord(points[0], nullptr) : std::string();
    if (points[0] < 0x80 && points[1] < 0x80)
        return {};
    return shortWord(points[0], &points[1]);
}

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
