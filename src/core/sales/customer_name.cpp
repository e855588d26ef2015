#include "core/sales/customer_name.h"

#include "core/base/text_utils.h"

namespace welmora {

namespace {

char32_t halfWidth(char32_t cp)
{
    if (cp >= 0xFF01 && cp <= 0xFF5E)
        return cp - 0xFEE0;
    if (cp == 0x3000)
        return U' ';
    return cp;
}

} // namespace

std::u32string utf32FromUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[pos]);
        std::size_t len = b0 < 0x80             ? 1
                          : (b0 & 0xE0) == 0xC0 ? 2
                          : (b0 & 0xF0) == 0xE0 ? 3
                          : (b0 & 0xF8) == 0xF0 ? 4
                                                : 0;
        if (len == 0 || pos + len > text.size()) {
            out.push_back(0xFFFD);
            ++pos;
            continue;
        }
        char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
        bool ok = true;
        for (std::size_t i = 1; i < len; ++i) {
            const auto b = static_cast<unsigned char>(text[pos + i]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++pos;
            continue;
        }
        out.push_back(cp);
        pos += len;
    }
    return out;
}

std::string utf8FromUtf32(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size() * 3);
    for (const char32_t cp : text) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string cleanCustomerName(std::string_view name)
{
    std::u32string out;
    bool pendingSpace = false;
    for (const char32_t raw : utf32FromUtf8(name)) {
        const char32_t cp = halfWidth(raw);
        if (isUnicodeSpace(cp)) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace)
            out.push_back(U' ');
        pendingSpace = false;
        out.push_back(cp);
    }
    return utf8FromUtf32(out);
}

std::string customerNameKey(std::string_view name)
{
    std::string key;
    for (const char c : cleanCustomerName(name)) {
        if (c != ' ')
            key.push_back(c);
    }
    return key;
}

std::string customerSearchText(std::string_view text)
{
    return toLowerAscii(customerNameKey(text));
}

} // namespace welmora
