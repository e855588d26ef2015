#pragma once

#include <optional>
#include <string>
#include <vector>

namespace welmora {

// The per-user key/value store the settings live in. The program uses the QSettings backend of the
// platform layer; tests use MemoryPreferencesBackend. Getters give nothing for a key that was never
// written and throw PreferencesError when the key holds a value of another kind; setters replace any
// value and throw PreferencesError when the store cannot be written.
class PreferencesBackend
{
public:
    virtual ~PreferencesBackend() = default;

    virtual std::optional<std::string> text(const std::string& key) const = 0;
    virtual void setText(const std::string& key, const std::string& value) = 0;

    virtual std::optional<bool> boolean(const std::string& key) const = 0;
    virtual void setBoolean(const std::string& key, bool value) = 0;

    virtual std::optional<std::vector<std::string>> textList(const std::string& key) const = 0;
    virtual void setTextList(const std::string& key, const std::vector<std::string>& value) = 0;

    virtual bool contains(const std::string& key) const = 0;
    virtual void remove(const std::string& key) = 0;
};

} // namespace welmora
