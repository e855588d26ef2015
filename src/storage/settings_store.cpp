/*
 * Stores settings as JSON objects, booleans, texts and text lists in a preferences backend. JSON
 * is encoded and checked here, while the other kinds pass straight through. The login session
 * takes a detour: on writing, its token moves to the credential store if one is set and accepts
 * it, and a marker in the saved JSON records the move. Reading undoes this, so callers get a
 * session without the marker. Timestamps and the consent date come from the clock given at
 * construction.
 */
#include "settings_store.h"

#include "preferences_backend.h"
#include "secret_store.h"
#include "settings_keys.h"
#include "storage_error.h"

#include <cstdio>
#include <ctime>

namespace welmora {

SettingsStore::SettingsStore(PreferencesBackend& backend, Clock clock)
    : m_backend(backend), m_clock(std::move(clock))
{}

SettingsStore::Clock SettingsStore::systemClock()
{
    return [] { return std::chrono::system_clock::now(); };
}

// A missing key and text that parses to something other than an object, such as [1], both give
// nothing; text that does not parse throws PreferencesError.
std::optional<Json> SettingsStore::getJson(const std::string& key) const
{
    const auto text = m_backend.text(key);
    if (!text || text->empty())
        return std::nullopt;
    Json value;
    try {
        value = Json::parse(*text);
    } catch (const Json::parse_error& e) {
        throw PreferencesError("设置 " + key + " 不是有效的 JSON：" + e.what());
    }
    if (!value.is_object())
        return std::nullopt;
    if (key == settings_keys::kAuthSession)
        return sessionFromFile(std::move(value));
    return value;
}

namespace {

constexpr char kTokenMarker[] = "tokenInSecretStore";

// The session's token member, or null when the session has none.
Json* sessionToken(Json& session)
{
    const auto response = session.find("loginResponse");
    if (response == session.end() || !response->is_object())
        return nullptr;
    const auto data = response->find("data");
    if (data == response->end() || !data->is_object())
        return nullptr;
    const auto token = data->find("token");
    return token != data->end() && token->is_string() ? &*token : nullptr;
}

} // namespace

Json SettingsStore::sessionForFile(const Json& session)
{
    Json stored = session;
    // A marker that came in with the caller's object must not survive, or a later read would look
    // for a token that this call never moved.
    stored.erase(kTokenMarker);
    if (!m_secrets)
        return stored;
    Json* token = sessionToken(stored);
    if (!token) {
        // A session without a token must not leave the previous one behind in the credential
        // store.
        m_secrets->remove(kSessionTokenSecret);
        return stored;
    }
    // The credential store failing is no error: the token then stays in the file only the user can read.
    if (!m_secrets->write(kSessionTokenSecret, token->get<std::string>()))
        return stored;
    // Emptied in place, so the session reads back with its members in their order.
    *token = "";
    // Set only after the store took the token, so a session without the marker always carries its
    // token in the file.
    stored[kTokenMarker] = true;
    return stored;
}

Json SettingsStore::sessionFromFile(Json stored) const
{
    const auto marker = stored.find(kTokenMarker);
    if (marker == stored.end())
        return stored;
    // A marker that is not a boolean counts as false.
    const bool inStore = marker->is_boolean() && marker->get<bool>();
    stored.erase(kTokenMarker);
    if (!inStore || !m_secrets)
        return stored;
    // When the store yields nothing, the session is still returned, with its token as the file
    // holds it.
    if (const std::optional<std::string> token = m_secrets->read(kSessionTokenSecret)) {
        if (Json* slot = sessionToken(stored))
            *slot = *token;
    }
    return stored;
}

void SettingsStore::setJson(const std::string& key, const Json& object)
{
    if (!object.is_object())
        throw PreferencesError("设置 " + key + " 只能保存 JSON 对象");
    std::string text;
    try {
        // dump() throws type_error when a string is not valid UTF-8.
        text = key == settings_keys::kAuthSession ? sessionForFile(object).dump() : object.dump();
    } catch (const Json::type_error& e) {
        throw PreferencesError("设置 " + key + " 无法编码：" + e.what());
    }
    m_backend.setText(key, text);
}

void SettingsStore::setJsonStamped(const std::string& key, Json object)
{
    // Indexing a null value by name would silently turn it into an object, so anything but an
    // object goes on unstamped and setJson rejects it.
    if (object.is_object())
        object["updatedAt"] = nowMillis();
    setJson(key, object);
}

bool SettingsStore::getBool(const std::string& key, bool defaultValue) const
{
    return m_backend.boolean(key).value_or(defaultValue);
}

void SettingsStore::setBool(const std::string& key, bool value)
{
    m_backend.setBoolean(key, value);
}

std::optional<std::string> SettingsStore::getText(const std::string& key) const
{
    return m_backend.text(key);
}

void SettingsStore::setText(const std::string& key, const std::string& value)
{
    m_backend.setText(key, value);
}

std::optional<std::vector<std::string>> SettingsStore::getTextList(const std::string& key) const
{
    return m_backend.textList(key);
}

void SettingsStore::setTextList(const std::string& key, const std::vector<std::string>& value)
{
    m_backend.setTextList(key, value);
}

void SettingsStore::setPrivacyAgreed()
{
    setBool(settings_keys::kPrivacyAgreed, true);
    setText(settings_keys::kPrivacyAgreedVersion, localDateText(m_clock()));
}

bool SettingsStore::isPrivacyAgreed() const
{
    return getBool(settings_keys::kPrivacyAgreed, false);
}

std::int64_t SettingsStore::nowMillis() const
{
    // The cast drops fractions of a millisecond: 1.2345 s after the epoch gives 1234.
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_clock().time_since_epoch()).count();
}

std::string SettingsStore::localDateText(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char text[32];
    // tm_year counts from 1900 and tm_mon from 0, so 124, 2, 7 becomes "2024-03-07".
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

} // namespace welmora
