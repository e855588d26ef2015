#include "core/sales/pinyin_initials.h"

#include "core/sales/customer_name.h"

#include <array>
#include <utility>

namespace welmora {

namespace {

// Characters whose second reading is common in company, place and family names; the table holds the
// first initial ICU gives.
constexpr std::array<std::pair<char32_t, const char*>, 21> kHeteronyms{{
    {U'长', "cz"}, {U'重', "cz"}, {U'行', "xh"}, {U'乐', "ly"}, {U'厦', "sx"}, {U'单', "dsc"}, {U'曾', "cz"},
    {U'会', "hk"}, {U'藏', "cz"}, {U'朝', "zc"}, {U'调', "td"}, {U'传', "cz"}, {U'省', "sx"},  {U'石', "sd"},
    {U'解', "jx"}, {U'查', "cz"}, {U'区', "qo"}, {U'仇', "cq"}, {U'尉', "wy"}, {U'翟', "zd"},  {U'盛', "sc"},
}};

} // namespace

std::string pinyinInitialsOf(char32_t cp)
{
    if (cp >= U'A' && cp <= U'Z')
        return std::string(1, static_cast<char>(cp - U'A' + U'a'));
    if ((cp >= U'a' && cp <= U'z') || (cp >= U'0' && cp <= U'9'))
        return std::string(1, static_cast<char>(cp));
    if (cp >= 0xFF10 && cp <= 0xFF5A)
        return pinyinInitialsOf(cp - 0xFEE0);
    if (cp < pinyin_table::kFirst || cp > pinyin_table::kLast)
        return {};
    for (const auto& [han, letters] : kHeteronyms) {
        if (han == cp)
            return letters;
    }
    const char letter = pinyin_table::kInitials[cp - pinyin_table::kFirst];
    return letter == '_' ? std::string() : std::string(1, letter);
}

std::vector<std::string> pinyinInitials(std::string_view text)
{
    std::vector<std::string> out;
    for (const char32_t cp : utf32FromUtf8(text)) {
        std::string letters = pinyinInitialsOf(cp);
        if (!letters.empty())
            out.push_back(std::move(letters));
    }
    return out;
}

std::string pinyinInitialsText(std::string_view text)
{
    std::string out;
    for (const std::string& letters : pinyinInitials(text))
        out.push_back(letters.front());
    return out;
}

bool pinyinInitialsContain(const std::vector<std::string>& initials, std::string_view query)
{
    if (query.empty())
        return true;
    if (query.size() > initials.size())
        return false;
    for (std::size_t start = 0; start + query.size() <= initials.size(); ++start) {
        std::size_t i = 0;
        while (i < query.size() && initials[start + i].find(query[i]) != std::string::npos)
            ++i;
        if (i == query.size())
            return true;
    }
    return false;
}

InitialMask initialMask(char letter)
{
    if (letter >= 'a' && letter <= 'z')
        return InitialMask{1} << (letter - 'a');
    if (letter >= '0' && letter <= '9')
        return InitialMask{1} << (26 + letter - '0');
    return 0;
}

std::vector<InitialMask> pinyinInitialMasks(std::string_view text)
{
    std::vector<InitialMask> out;
    for (const std::string& letters : pinyinInitials(text)) {
        InitialMask mask = 0;
        for (const char c : letters)
            mask |= initialMask(c);
        out.push_back(mask);
    }
    return out;
}

bool initialMasksContain(const std::vector<InitialMask>& initials, const std::vector<InitialMask>& query)
{
    if (query.empty())
        return true;
    if (query.size() > initials.size())
        return false;
    for (std::size_t start = 0; start + query.size() <= initials.size(); ++start) {
        std::size_t i = 0;
        while (i < query.size() && (initials[start + i] & query[i]) != 0)
            ++i;
        if (i == query.size())
            return true;
    }
    return false;
}

} // namespace welmora
