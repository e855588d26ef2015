#include "core/account/api_response.h"

#include "core/base/json_text.h"
#include "core/base/text_utils.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace welmora {

bool jsonNestingWithin(std::string_view text, int limit)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

Expected<Json> decodeBody(std::string_view text, std::string* detail)
{
    if (text.size() > kMaxAnswerBytes)
        return Expected<Json>::failure("响应内容过大（" + std::to_string(text.size()) + " 字节）");
    const std::string_view trimmed = trimView(text);
    if (trimmed.empty())
        return Json::object();
    if (!jsonNestingWithin(trimmed, kMaxAnswerNesting))
        return Expected<Json>::failure("响应内容嵌套过深");
    Json value;
    try {
        value = Json::parse(trimmed);
    } catch (const Json::exception& e) {
        if (detail)
            *detail = e.what();
        return Expected<Json>::failure(kUnreadableAnswer);
    }
    if (!value.is_object())
        return Json::object();
    return value;
}

namespace {

// A decimal integer with an optional sign; blanks around it are allowed, nothing else is.
std::int64_t parseIntegerText(std::string_view text)
{
    text = trimView(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return -1;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return -1;
    return value;
}

} // namespace

std::int64_t parseCode(const Json& body)
{
    if (!body.is_object())
        return -1;
    const auto it = body.find("code");
    // A float is never a code, even 200.0: the service sends codes as integers or integer texts.
    if (it == body.end() || it->is_null() || it->is_number_float())
        return -1;
    if (it->is_number_integer() && !it->is_number_unsigned())
        return it->get<std::int64_t>();
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        return value > static_cast<std::uint64_t>(INT64_MAX) ? -1 : static_cast<std::int64_t>(value);
    }
    return parseIntegerText(jsonValueText(*it));
}

std::string parseMessage(const Json& body)
{
    static constexpr std::array<const char*, 4> kMessageKeys{"message", "msg", "error", "detail"};
    if (body.is_object()) {
        for (const char* key : kMessageKeys) {
            const auto it = body.find(key);
            if (it == body.end() || it->is_null())
                continue;
            std::string text = trim(jsonValueText(*it));
            if (!text.empty())
                return text;
            break;
        }
    }
    return parseCode(body) == 200 ? "操作成功" : "服务器返回异常";
}

namespace {

// Login tokens and phone numbers: a trace shows neither in full.
bool isTokenName(std::string_view name)
{
    const std::string lower = toLowerAscii(name);
    return lower.find("token") != std::string::npos || lower.find("phone") != std::string::npos ||
           lower.find("mobile") != std::string::npos;
}

// The length of the longest prefix of text, at most limit bytes, that ends at a UTF-8 character boundary.
std::size_t utf8PrefixLength(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

} // namespace

std::string maskTokens(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    std::size_t i = 0;
    // A member "…token…": "value" — the name is the string just before a colon; its string value is masked.
    while (i < text.size()) {
        const std::size_t open = text.find('"', i);
        if (open == std::string_view::npos)
            break;
        std::size_t close = open + 1;
        while (close < text.size() && text[close] != '"')
            close += text[close] == '\\' ? 2 : 1;
        if (close >= text.size())
            break;
        const std::string_view name = text.substr(open + 1, close - open - 1);
        std::size_t next = close + 1;
        while (next < text.size() &&
               (text[next] == ' ' || text[next] == '\n' || text[next] == '\t' || text[next] == '\r'))
            ++next;
        if (next < text.size() && text[next] == ':' && isTokenName(name)) {
            ++next;
            while (next < text.size() &&
                   (text[next] == ' ' || text[next] == '\n' || text[next] == '\t' || text[next] == '\r'))
                ++next;
            if (next < text.size() && text[next] == '"') {
                std::size_t valueEnd = next + 1;
                while (valueEnd < text.size() && text[valueEnd] != '"')
                    valueEnd += text[valueEnd] == '\\' ? 2 : 1;
                valueEnd = std::min(valueEnd, text.size());
                const std::string_view value = text.substr(next + 1, valueEnd - next - 1);
                result.append(text.substr(i, next + 1 - i));
                const std::size_t kept = value.size() > 8 ? 4 : 0;
                result.append("***");
                result.append(value.substr(value.size() - kept));
                if (valueEnd < text.size()) {
                    result.push_back('"');
                    ++valueEnd;
                }
                i = valueEnd;
                continue;
            }
        }
        result.append(text.substr(i, close + 1 - i));
        i = close + 1;
    }
    if (i < text.size())
        result.append(text.substr(i));
    return result;
}

std::string formatRawBody(std::string_view text)
{
    const std::string_view trimmed = trimView(text);
    if (trimmed.empty())
        return "<empty>";
    std::string shown;
    if (trimmed.size() <= kMaxTraceBytes && jsonNestingWithin(trimmed, kMaxAnswerNesting)) {
        try {
            shown = Json::parse(trimmed).dump(2);
        } catch (const Json::exception&) {
            shown = std::string(trimmed);
        }
    } else {
        // Only the part that is shown is copied: a body of many megabytes costs nothing more than 4 KB.
        shown = std::string(trimmed.substr(0, kMaxTraceBytes + 256));
    }
    shown = maskTokens(shown);
    if (shown.size() > kMaxTraceBytes || trimmed.size() > kMaxTraceBytes) {
        shown.resize(utf8PrefixLength(shown, kMaxTraceBytes));
        shown += "…（已截断，共 " + std::to_string(trimmed.size()) + " 字节）";
    }
    return shown;
}

} // namespace welmora
