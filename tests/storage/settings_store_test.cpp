// The settings store over the in-memory preferences backend.
#include "storage/deckle_settings.h"
#include "storage/memory_preferences_backend.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"
#include "storage/storage_error.h"

#include <ctime>
#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace welmora {
namespace {

namespace keys = settings_keys;

std::chrono::system_clock::time_point localTime(int year, int month, int day, int hour, int minute,
                                                int second)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

class SettingsStoreTest : public ::testing::Test
{
protected:
    std::chrono::system_clock::time_point m_now = localTime(2024, 3, 7, 9, 30, 0);
    MemoryPreferencesBackend m_backend;
    SettingsStore m_store{m_backend, [this] { return m_now; }};
};

TEST_F(SettingsStoreTest, NeverWrittenKeysGiveNothingOrTheDefault)
{
    EXPECT_EQ(m_store.getJson(keys::kGlobal), std::nullopt);
    EXPECT_TRUE(m_store.getBool(keys::kSaveToRecord, true));
    EXPECT_FALSE(m_store.getBool(keys::kHomeShellShowHistory, false));
    EXPECT_FALSE(m_store.isPrivacyAgreed());
    EXPECT_EQ(m_store.getText(keys::kPrivacyAgreedVersion), std::nullopt);
    EXPECT_EQ(m_store.getTextList(keys::kDesktopWindowBounds), std::nullopt);
}

TEST_F(SettingsStoreTest, GetJsonReadsOnlyObjects)
{
    struct Case
    {
        const char* stored;
        std::optional<Json> expected;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"[1,2,3]", std::nullopt},
        {"42", std::nullopt},
        {"\"text\"", std::nullopt},
        {"null", std::nullopt},
        {"{}", Json::object()},
        {R"({"displayUnit":"inch","updatedAt":1709775000000})",
         Json{{"displayUnit", "inch"}, {"updatedAt", 1709775000000}}},
    };
    for (const Case& c : cases) {
        m_backend.setText(keys::kGlobal, c.stored);
        EXPECT_EQ(m_store.getJson(keys::kGlobal), c.expected) << c.stored;
    }
    m_backend.setText(keys::kGlobal, "{not json");
    EXPECT_THROW(m_store.getJson(keys::kGlobal), PreferencesError);
}

TEST_F(SettingsStoreTest, SetJsonStoresCompactTextThatKeepsOrderAndNumberKinds)
{
    Json object = Json::object();
    object["width"] = 200.0;
    object["count"] = 200;
    object["name"] = "纸板 \"A\"";
    object["items"] = Json::array({Json{{"type", "image"}}});
    m_store.setJson(keys::kUploadedFiles, object);
    EXPECT_EQ(m_backend.text(keys::kUploadedFiles),
              R"({"width":200.0,"count":200,"name":"纸板 \"A\"","items":[{"type":"image"}]})");
    const auto back = m_store.getJson(keys::kUploadedFiles);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->dump(), object.dump());
    EXPECT_TRUE((*back)["width"].is_number_float());
    EXPECT_TRUE((*back)["count"].is_number_integer());

    EXPECT_THROW(m_store.setJson(keys::kUploadedFiles, Json::array()), PreferencesError);
    EXPECT_EQ(m_store.getJson(keys::kUploadedFiles)->dump(), object.dump()); // the old value stays
}

TEST_F(SettingsStoreTest, ReturnedObjectsAreIndependentCopies)
{
    m_store.setJson(keys::kHistoryOrderNames, Json{{"displayName", "甲"}, {"supplierName", "乙"}});
    auto first = *m_store.getJson(keys::kHistoryOrderNames);
    first["displayName"] = "changed";
    first["extra"] = true;
    EXPECT_EQ(*m_store.getJson(keys::kHistoryOrderNames),
              (Json{{"displayName", "甲"}, {"supplierName", "乙"}}));
}

TEST_F(SettingsStoreTest, StampedObjectsCarryTheClockTime)
{
    m_store.setJsonStamped(keys::kAppMeta, Json{{"updatedAt", 1}, {"deviceNo", "D1"}});
    const auto meta = m_store.getJson(keys::kAppMeta);
    ASSERT_TRUE(meta);
    EXPECT_EQ((*meta)["updatedAt"], Json(m_store.nowMillis()));
    EXPECT_EQ(m_store.nowMillis(),
              std::chrono::duration_cast<std::chrono::milliseconds>(m_now.time_since_epoch()).count());
    EXPECT_EQ(meta->begin().key(), "updatedAt"); // replaced in place, not moved
}

TEST_F(SettingsStoreTest, PrivacyConsentStoresTheLocalDate)
{
    struct Case
    {
        std::chrono::system_clock::time_point at;
        const char* expected;
    };
    const Case cases[] = {
        {localTime(2024, 3, 7, 9, 30, 0), "2024-03-07"},
        {localTime(2024, 3, 7, 23, 59, 59), "2024-03-07"},
        {localTime(2025, 1, 1, 0, 0, 1), "2025-01-01"},
        {localTime(2024, 12, 31, 12, 0, 0), "2024-12-31"},
    };
    for (const Case& c : cases) {
        m_now = c.at;
        m_store.setPrivacyAgreed();
        EXPECT_EQ(m_store.getText(keys::kPrivacyAgreedVersion), c.expected);
    }
    EXPECT_TRUE(m_store.isPrivacyAgreed());
    EXPECT_TRUE(m_backend.boolean(keys::kPrivacyAgreed).value_or(false));
}

TEST_F(SettingsStoreTest, ValuesOfAnotherKindAreErrorsNotDefaults)
{
    m_store.setText(keys::kSaveToRecord, "yes");
    EXPECT_THROW(m_store.getBool(keys::kSaveToRecord, true), PreferencesError);
    m_store.setBool(keys::kGlobal, true);
    EXPECT_THROW(m_store.getJson(keys::kGlobal), PreferencesError);

    const std::vector<std::string> bounds{"120.0", "80.5", "1280.0", "800.0"};
    m_store.setTextList(keys::kDesktopWindowBounds, bounds);
    EXPECT_EQ(m_store.getTextList(keys::kDesktopWindowBounds), bounds);
    m_store.setBool(keys::kSaveToRecord, false);
    EXPECT_FALSE(m_store.getBool(keys::kSaveToRecord, true));
}

// The plant's widths: a good form is stored and read back, a bad one stores nothing and says why.
TEST_F(SettingsStoreTest, DeckleSettingsSaveOnlyFromAGoodForm)
{
    EXPECT_EQ(loadDeckleSettings(m_store), defaultDeckleSettings());
    EXPECT_EQ(saveDeckleSettingsForm(m_store, "1800，1600、2000", "25", "6", DeckleChargeMode::deckle),
              std::nullopt);
    const DeckleSettings saved = loadDeckleSettings(m_store);
    EXPECT_EQ(saved.decklesMm, (std::vector<int>{1600, 1800, 2000}));
    EXPECT_EQ(saved.minTrimMm, 25);
    EXPECT_EQ(saved.maxOuts, 6);
    EXPECT_EQ(saved.chargeMode, DeckleChargeMode::deckle);
    const std::string storedText = *m_backend.text(keys::kDeckleFit);
    EXPECT_NE(storedText.find(R"("priceMode":"按门幅计价")"), std::string::npos) << storedText;
    EXPECT_NE(storedText.find(R"("updatedAt")"), std::string::npos) << storedText;

    const struct
    {
        const char* deckles;
        const char* minTrim;
        const char* maxOuts;
        const char* message;
    } bad[] = {
        {"", "20", "8", "请填写门幅（毫米），多个门幅用逗号分隔"},
        {"1400,一千六", "20", "8", "门幅不是数字：一千六"},
        {"0", "20", "8", "门幅必须大于 0：0"},
        {"1400", "20", "0", "最多开数必须是 1 到 50 的整数"},
    };
    for (const auto& row : bad) {
        EXPECT_EQ(
            saveDeckleSettingsForm(m_store, row.deckles, row.minTrim, row.maxOuts, DeckleChargeMode::netArea),
            row.message);
        EXPECT_EQ(*m_backend.text(keys::kDeckleFit), storedText);
    }
}

TEST(SettingsKeysTest, EveryKeyIsUniqueAndFollowsTheNamingRule)
{
    const std::regex rule(R"((settings|draft|history|ui|auth|app|desktop)(\.[a-z][A-Za-z0-9]*)+)");
    std::set<std::string_view> seen;
    for (const std::string_view key : keys::kAll) {
        EXPECT_TRUE(std::regex_match(key.begin(), key.end(), rule)) << key;
        EXPECT_TRUE(seen.insert(key).second) << "twice: " << key;
    }
}

} // namespace
} // namespace welmora
