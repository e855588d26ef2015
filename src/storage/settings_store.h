#pragma once

#include "core/base/json.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace welmora {

class PreferencesBackend;
class SecretStore;

// Typed access to the preferences store: JSON objects (stored as compact JSON text), booleans, one text
// key and one list-of-texts key. Settings reach the screens as values: every read returns a fresh copy.
// Errors of the store, and a stored text that is not JSON, reach the caller.
class SettingsStore
{
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit SettingsStore(PreferencesBackend& backend, Clock clock = systemClock());

    // The name of the login session's token in the secret store.
    static constexpr const char* kSessionTokenSecret = "session-token";

    // With a secret store, the login session's token ("loginResponse" → "data" → "token") is kept there
    // instead of in the settings file: setJson of "auth.session" stores the session without it (marked
    // "tokenInSecretStore": true) when the store takes it, and as it is (in the file that only the user
    // may read) when the store fails; getJson gives the session back whole.
    void setSecretStore(SecretStore* secrets) { m_secrets = secrets; }

    // The object under the key; nothing when the key is absent, empty or holds JSON that is not an
    // object. A text that is not JSON throws PreferencesError.
    std::optional<Json> getJson(const std::string& key) const;
    // Stores the object as compact JSON text. Only objects are stored (anything else would read back as
    // nothing): another value throws PreferencesError.
    void setJson(const std::string& key, const Json& object);
    // As setJson, with "updatedAt" set to the clock's time in milliseconds.
    void setJsonStamped(const std::string& key, Json object);

    bool getBool(const std::string& key, bool defaultValue) const;
    void setBool(const std::string& key, bool value);

    std::optional<std::string> getText(const std::string& key) const;
    void setText(const std::string& key, const std::string& value);

    std::optional<std::vector<std::string>> getTextList(const std::string& key) const;
    void setTextList(const std::string& key, const std::vector<std::string>& value);

    // Records the consent and the local date it was given on ("2024-03-07").
    void setPrivacyAgreed();
    bool isPrivacyAgreed() const;

    // The clock's time in milliseconds since the epoch, for "updatedAt" members.
    std::int64_t nowMillis() const;

    static Clock systemClock();
    // The local calendar date of a time point as "YYYY-MM-DD".
    static std::string localDateText(std::chrono::system_clock::time_point time);

private:
    Json sessionForFile(const Json& session);
    Json sessionFromFile(Json stored) const;

    PreferencesBackend& m_backend;
    Clock m_clock;
    SecretStore* m_secrets = nullptr;
};

} // namespace welmora
