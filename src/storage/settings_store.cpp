#include "settings_store.h"

#include "preferences_backend.h"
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
    return value;
}

void SettingsStore::setJson(const std::string& key, const Json& object)
{
    if (!object.is_object())
        throw PreferencesError("设置 " + key + " 只能保存 JSON 对象");
    std::string text;
    try {
        text = object.dump();
    } catch (const Json::type_error& e) {
        throw PreferencesError("设置 " + key + " 无法编码：" + e.what());
    }
    m_backend.setText(key, text);
}

void SettingsStore::setJsonStamped(const std::string& key, Json object)
{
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
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

} // namespace welmora
