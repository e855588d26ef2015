#include "memory_preferences_backend.h"

#include "storage_error.h"

namespace welmora {

template <class T>
std::optional<T> MemoryPreferencesBackend::get(const std::string& key, const char* kind) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    if (const auto* value = std::get_if<T>(&it->second))
        return *value;
    throw PreferencesError("设置 " + key + " 不是" + kind);
}

std::optional<std::string> MemoryPreferencesBackend::text(const std::string& key) const
{
    return get<std::string>(key, "文本");
}

void MemoryPreferencesBackend::setText(const std::string& key, const std::string& value)
{
    m_values[key] = value;
}

std::optional<bool> MemoryPreferencesBackend::boolean(const std::string& key) const
{
    return get<bool>(key, "布尔值");
}

void MemoryPreferencesBackend::setBoolean(const std::string& key, bool value)
{
    m_values[key] = value;
}

std::optional<std::vector<std::string>> MemoryPreferencesBackend::textList(const std::string& key) const
{
    return get<std::vector<std::string>>(key, "文本列表");
}

void MemoryPreferencesBackend::setTextList(const std::string& key, const std::vector<std::string>& value)
{
    m_values[key] = value;
}

bool MemoryPreferencesBackend::contains(const std::string& key) const
{
    return m_values.contains(key);
}

void MemoryPreferencesBackend::remove(const std::string& key)
{
    m_values.erase(key);
}

} // namespace welmora
