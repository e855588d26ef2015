#pragma once

#include "storage/preferences_backend.h"

#include <QString>
#include <memory>

class QSettings;

namespace welmora {

// The preferences store of the program: the per-user native store of organisation and application
// "Welmora" (the registry on Windows, a .conf file elsewhere). When WELMORA_DATA_ROOT is set, an INI file
// in the application data folder below that root is used instead, so tests and demo runs never touch the
// real user's settings. Every set is written through to disk at once.
class QSettingsBackend final : public PreferencesBackend
{
public:
    static constexpr const char* kOrganization = "Welmora";
    static constexpr const char* kApplication = "Welmora";
    static constexpr const char* kIniFileName = "settings.ini";

    QSettingsBackend();
    // An INI file at the given path.
    explicit QSettingsBackend(const QString& iniFile);
    ~QSettingsBackend() override;

    std::optional<std::string> text(const std::string& key) const override;
    void setText(const std::string& key, const std::string& value) override;
    std::optional<bool> boolean(const std::string& key) const override;
    void setBoolean(const std::string& key, bool value) override;
    std::optional<std::vector<std::string>> textList(const std::string& key) const override;
    void setTextList(const std::string& key, const std::vector<std::string>& value) override;
    bool contains(const std::string& key) const override;
    void remove(const std::string& key) override;

    QString fileName() const;

private:
    void writeThrough(const std::string& key);

    std::unique_ptr<QSettings> m_settings;
};

} // namespace welmora
