#pragma once

#include "storage/preferences_backend.h"

#include <QString>
#include <memory>

class QSettings;

namespace welmora {

// The preferences store of the program: the per-user native store of organisation and application
// "Welmora" (the registry on Windows, a .conf file elsewhere). When WELMORA_DATA_ROOT is set, an INI file
// in the application data folder below that root is used instead, so tests and demo runs never touch the
// real user's settings. Every set is written through to disk at once, and a write is judged by its own
// result only. On POSIX the file is readable by the user only (0600, its folder 0700).
//
// A settings file that cannot be read whole (a damaged line) is noticed once, when the backend is made:
// the file is kept aside as "<name>.damaged-<yyyyMMdd-HHmmss>", the program's own keys that could be read
// (settings_keys.h) are carried into a clean file, any other key of the damaged file is left behind, and
// damageNotice() has the text to tell the user, once. A value longer than kMaxValueBytes is never kept:
// such a file is treated as damaged, such a value reads as absent and writing one fails, so a runaway
// value cannot make every start read megabytes before the first frame.
class QSettingsBackend final : public PreferencesBackend
{
public:
    static constexpr const char* kOrganization = "Welmora";
    static constexpr const char* kApplication = "Welmora";
    static constexpr const char* kIniFileName = "settings.ini";
    static constexpr const char* kDamagedNotice = "设置文件已损坏，已恢复默认设置";
    // The longest value kept, in UTF-16 units (4 Mi: the biggest of the program's own, the history's
    // counts of 100,000 records, stays below 1 Mi).
    static constexpr qsizetype kMaxValueLength = qsizetype{4} << 20;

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
    // Where the damaged file was kept aside; empty when the file was sound.
    QString damagedCopy() const { return m_damagedCopy; }
    // The notice for the user when the file was damaged; given out once.
    std::optional<QString> takeDamageNotice();

private:
    void recoverIfDamaged();
    void restrictAccess() const;
    void writeThrough(const std::string& key);

    std::unique_ptr<QSettings> m_settings;
    QString m_damagedCopy;
    bool m_noticePending = false;
};

} // namespace welmora
