#include "api_response.h"

#include "json_text.h"
#include "text_utils.h"

#include <array>
#include <charconv>

namespace welmora {

Expected<Json> decodeBody(std::string_view text)
{
    const std::string_view trimmed = trimView(text);
    if (trimmed.empty())
        return Json::object();
    Json value;
    try {
        value = Json::parse(trimmed);
    } catch (const Json::exception& e) {
        return Expected<Json>::failure(e.what());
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

std::string formatRawBody(std::string_view text)
{
    const std::string_view trimmed = trimView(text);
    if (trimmed.empty())
        return "<empty>";
    try {
        return Json::parse(trimmed).dump(2);
    } catch (const Json::exception&) {
        return std::string(trimmed);
    }
}

} // namespace welmora
