#pragma once

#include "preferences_backend.h"

#include <map>
#include <variant>

namespace welmora {

// Preferences kept in memory only, with the same kind checks as the real store.
class MemoryPreferencesBackend final : public PreferencesBackend
{
public:
    std::optional<std::string> text(const std::string& key) const override;
    void setText(const std::string& key, const std::string& value) override;
    std::optional<bool> boolean(const std::string& key) const override;
    void setBoolean(const std::string& key, bool value) override;
    std::optional<std::vector<std::string>> textList(const std::string& key) const override;
    void setTextList(const std::string& key, const std::vector<std::string>& value) override;
    bool contains(const std::string& key) const override;
    void remove(const std::string& key) override;

private:
    using Value = std::variant<std::string, bool, std::vector<std::string>>;

    template <class T> std::optional<T> get(const std::string& key, const char* kind) const;

    std::map<std::string, Value> m_values;
};

} // namespace welmora
