// The login session's token and a secret store: kept there when the store takes it, in the settings
// otherwise, and the session always reads back whole.
#include "storage/memory_preferences_backend.h"
#include "storage/secret_store.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"

#include <gtest/gtest.h>
#include <map>

namespace welmora {
namespace {

// An in-memory store whose failure can be switched on. Its map is public so that a test can look
// at what was stored without going through read.
class MapSecretStore final : public SecretStore
{
public:
    // False makes write refuse and read find nothing; secrets already in the map stay there, and
    // remove still works.
    bool working = true;
    std::map<std::string, std::string> secrets;

    bool write(const std::string& name, const std::string& secret) override
    {
        if (working)
            secrets[name] = secret;
        return working;
    }
    std::optional<std::string> read(const std::string& name) override
    {
        const auto it = secrets.find(name);
        // A failing store and an unknown name look the same to the caller: no value.
        if (!working || it == secrets.end())
            return std::nullopt;
        return it->second;
    }
    void remove(const std::string& name) override { secrets.erase(name); }
};

// The token lies at loginResponse.data.token, next to a uid that must stay in place when the token
// is taken out.
const Json kSession{{"loggedIn", true},
                    {"phoneNumber", "13800138000"},
                    {"loginResponse", {{"code", 200}, {"data", {{"token", "tok-123456789"}, {"uid", 7}}}}}};

TEST(SessionSecretTest, TheTokenGoesToTheSecretStoreWhenItWorksAndStaysInTheFileWhenNot)
{
    for (const bool working : {true, false}) {
        SCOPED_TRACE(working ? "store works" : "store fails");
        MemoryPreferencesBackend backend;
        MapSecretStore secrets;
        secrets.working = working;
        SettingsStore settings(backend);
        settings.setSecretStore(&secrets);
        settings.setJson(settings_keys::kAuthSession, kSession);

        // Reads the raw text behind the settings, since getJson would put the token back and hide
        // where it is kept.
        const std::string file = backend.text(settings_keys::kAuthSession).value_or("");
        // Compares two booleans, so both directions are checked: the token must be absent when the
        // store works and present when it fails.
        EXPECT_EQ(file.find("tok-123456789") == std::string::npos, working) << file;
        EXPECT_EQ(secrets.secrets.count(SettingsStore::kSessionTokenSecret), working ? 1u : 0u);
        // The caller gets the same session either way, including the token rejoined from the
        // store.
        EXPECT_EQ(settings.getJson(settings_keys::kAuthSession), kSession);
    }
}

TEST(SessionSecretTest, ASessionWithoutTokenClearsTheStoreAndOtherKeysAreUntouched)
{
    MemoryPreferencesBackend backend;
    MapSecretStore secrets;
    SettingsStore settings(backend);
    settings.setSecretStore(&secrets);
    settings.setJson(settings_keys::kAuthSession, kSession);
    const Json loggedOut{{"loggedIn", false}};
    settings.setJson(settings_keys::kAuthSession, loggedOut);
    // Saving a session without a token has to delete the old secret, or it would outlive the
    // logout.
    EXPECT_TRUE(secrets.secrets.empty());
    EXPECT_EQ(settings.getJson(settings_keys::kAuthSession), loggedOut);

    // Any other key with a "token" is stored as it is.
    const Json other{{"loginResponse", {{"data", {{"token", "x"}}}}}};
    // The token sits at the same path as in a session, so the key alone decides whether it is
    // moved out.
    settings.setJson("test.other", other);
    EXPECT_EQ(Json::parse(backend.text("test.other").value()), other);
}

} // namespace
} // namespace welmora
