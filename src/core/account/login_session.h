#pragma once

#include "core/base/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace welmora {

// The phone field's text without any white space anywhere (blanks between digit groups are common).
std::string normalizePhoneNumber(std::string_view text);

// A mainland-China mobile number: 11 digits, "1" then 3…9.
bool isValidPhoneNumber(std::string_view normalized);

// The stored login ("auth.session"): {"loggedIn": true, "phoneNumber", "deviceNo", "loggedInAt",
// "loginResponse"}.
Json makeLoginSession(const std::string& phoneNumber, const std::string& deviceNo,
                      std::int64_t loggedInAtMillis, const Json& loginResponse);

// Only the boolean true counts: a session written by hand with the text "true" is not logged in.
bool isSessionLoggedIn(const std::optional<Json>& session);

// A member of the session as trimmed text; nothing when the session or the member is missing or null.
std::optional<std::string> sessionText(const std::optional<Json>& session, const char* member);

} // namespace welmora
