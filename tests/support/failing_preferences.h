#pragma once

#include "storage/memory_preferences_backend.h"
#include "storage/preferences_backend.h"
#include "storage/storage_error.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace welmora::support {

// Preferences in memory whose writes fail with `message` while `failWrites` is set, as a full, locked or
// read-only store would; reads and removals keep working.
class FailingPreferences final : public PreferencesBackend
{
public:
    explicit FailingPreferences(std::string message = "设置无法写入", bool failing = false)
        : failWrites(failing), m_message(std::move(message))
    {}

    std::optional<std::string> text(const std::string& key) const override { return m_inner.text(key); }
    void setText(const std::string& key, const std::string& value) override
    {
        check();
        m_inner.setText(key, value);
    }
    std::optional<bool> boolean(const std::string& key) const override { return m_inner.boolean(key); }
    void setBoolean(const std::string& key, bool value) override
    {
        check();
        m_inner.setBoolean(key, value);
    }
    std::optional<std::vector<std::string>> textList(const std::string& key) const override
    {
        return m_inner.textList(key);
    }
    void setTextList(const std::string& key, const std::vector<std::string>& value) override
    {
        check();
        m_inner.setTextList(key, value);
    }
    bool contains(const std::string& key) const override { return m_inner.contains(key); }
    void remove(const std::string& key) override { m_inner.remove(key); }
    void clear() { m_inner = MemoryPreferencesBackend(); }

    bool failWrites = false;

private:
    void check() const
    {
        if (failWrites)
            throw PreferencesError(m_message);
    }

    std::string m_message;
    MemoryPreferencesBackend m_inner;
};

} // namespace welmora::support
