#include "core/account/login_session.h"

#include "core/base/json_text.h"
#include "core/base/text_utils.h"

namespace welmora {

std::string normalizePhoneNumber(std::string_view text)
{
    const std::string trimmed = trim(text);
    std::string result;
    result.reserve(trimmed.size());
    std::size_t i = 0;
    while (i < trimmed.size()) {
        // Walk code point by code point so that wide spaces (U+3000 from a Chinese keyboard) go too.
        const auto lead = static_cast<unsigned char>(trimmed[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string_view unit = std::string_view(trimmed).substr(i, length);
        char32_t cp = lead;
        if (length > 1 && unit.size() == length) {
            cp = lead & (0xFF >> (length + 1));
            for (std::size_t k = 1; k < length; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(unit[k]) & 0x3F);
        }
        if (!isUnicodeSpace(cp))
            result.append(unit);
        i += length;
    }
    return result;
}

bool isValidPhoneNumber(std::string_view normalized)
{
    if (normalized.size() != 11 || normalized[0] != '1' || normalized[1] < '3' || normalized[1] > '9')
        return false;
    for (const char c : normalized)
        if (c < '0' || c > '9')
            return false;
    return true;
}

Json makeLoginSession(const std::string& phoneNumber, const std::string& deviceNo,
                      std::int64_t loggedInAtMillis, const Json& loginResponse)
{
    Json session = Json::object();
    session["loggedIn"] = true;
    session["phoneNumber"] = phoneNumber;
    session["deviceNo"] = deviceNo;
    session["loggedInAt"] = loggedInAtMillis;
    session["loginResponse"] = loginResponse.is_object() ? loginResponse : Json::object();
    return session;
}

bool isSessionLoggedIn(const std::optional<Json>& session)
{
    if (!session || !session->is_object())
        return false;
    const auto it = session->find("loggedIn");
    return it != session->end() && it->is_boolean() && it->get<bool>();
}

std::optional<std::string> sessionText(const std::optional<Json>& session, const char* member)
{
    if (!session || !session->is_object())
        return std::nullopt;
    const auto it = session->find(member);
    if (it == session->end() || it->is_null())
        return std::nullopt;
    return trim(jsonValueText(*it));
}

} // namespace welmora
