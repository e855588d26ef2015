// The QSettings preferences backend on a real INI file: what is written reads back the same after the
// store is opened again.
#include "platform/qsettings_backend.h"
#include "platform/standard_folders.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"
#include "storage/storage_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace welmora {
namespace {

namespace keys = settings_keys;

class QSettingsBackendTest : public ::testing::Test
{
protected:
    QString iniFile() const { return m_dir.filePath("settings.ini"); }

    QTemporaryDir m_dir;
};

TEST_F(QSettingsBackendTest, TextsThatLookLikeListsOrVariantsReadBackUnchanged)
{
    const std::vector<std::string> texts{
        R"({"displayUnit":"cm","items":[1,2,3],"updatedAt":1709775000000})",
        "a, b, c",
        "@Variant(abc)",
        "\"quoted\" ; semicolon = equals",
        "纸板公式\n第二行",
        "",
    };
    {
        QSettingsBackend backend(iniFile());
        for (std::size_t i = 0; i < texts.size(); ++i)
            backend.setText("test.text" + std::to_string(i), texts[i]);
    }
    const QSettingsBackend reopened(iniFile());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(reopened.text("test.text" + std::to_string(i)), texts[i]) << i;
    EXPECT_EQ(reopened.text("test.never"), std::nullopt);
}

TEST_F(QSettingsBackendTest, BooleansAndListsOfTextsReadBackWithTheirKind)
{
    const std::vector<std::vector<std::string>> lists{
        {"120.0", "-80.5", "1280.0", "800.0"},
        {"only one"},
        {},
        {"a,b", "c"},
    };
    {
        QSettingsBackend backend(iniFile());
        backend.setBoolean(keys::kSaveToRecord, false);
        backend.setBoolean(keys::kHomeShellShowHistory, true);
        for (std::size_t i = 0; i < lists.size(); ++i)
            backend.setTextList("test.list" + std::to_string(i), lists[i]);
    }
    const QSettingsBackend reopened(iniFile());
    EXPECT_EQ(reopened.boolean(keys::kSaveToRecord), false);
    EXPECT_EQ(reopened.boolean(keys::kHomeShellShowHistory), true);
    EXPECT_EQ(reopened.boolean(keys::kPrivacyAgreed), std::nullopt);
    for (std::size_t i = 0; i < lists.size(); ++i)
        EXPECT_EQ(reopened.textList("test.list" + std::to_string(i)), lists[i]) << i;
    EXPECT_THROW(reopened.boolean("test.list0"), PreferencesError);
}

TEST_F(QSettingsBackendTest, SettingsStoreRoundTripsThroughTheFile)
{
    const auto now = std::chrono::system_clock::now();
    {
        QSettingsBackend backend(iniFile());
        SettingsStore store(backend, [now] { return now; });
        store.setJson(keys::kHistoryCustomerCounts, Json{{"张三", 3}, {"Li, Si", 1}});
        store.setPrivacyAgreed();
    }
    QSettingsBackend backend(iniFile());
    const SettingsStore store(backend);
    EXPECT_EQ(store.getJson(keys::kHistoryCustomerCounts), (Json{{"张三", 3}, {"Li, Si", 1}}));
    EXPECT_TRUE(store.isPrivacyAgreed());
    EXPECT_EQ(store.getText(keys::kPrivacyAgreedVersion), SettingsStore::localDateText(now));
}

TEST_F(QSettingsBackendTest, TheDataRootMovesTheStoreIntoAnIniFileBelowIt)
{
    const QByteArray previous = qgetenv(StandardFolders::kRootVariable);
    qputenv(StandardFolders::kRootVariable, m_dir.path().toUtf8());
    {
        QSettingsBackend backend;
        backend.setText("test.key", "value");
        EXPECT_EQ(QFileInfo(backend.fileName()).canonicalFilePath(),
                  QFileInfo(QDir(m_dir.path()).filePath("appdata/settings.ini")).canonicalFilePath());
    }
    EXPECT_TRUE(QFileInfo::exists(QDir(m_dir.path()).filePath("appdata/settings.ini")));
    qputenv(StandardFolders::kRootVariable, previous);
}

TEST_F(QSettingsBackendTest, AStoreThatCannotBeWrittenReportsTheFailure)
{
    // The INI file's place is taken by a folder, so nothing can be written there.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("settings.ini"));
    QSettingsBackend backend(iniFile());
    EXPECT_THROW(backend.setText("test.key", "value"), PreferencesError);
}

// One unreadable line used to fail every later write ("保存失败" on each keystroke). Now the file is put
// aside once, the keys that could be read stay, and writes succeed.
TEST_F(QSettingsBackendTest, ADamagedFileIsKeptAsideOnceAndTheSoundKeysCarriedOver)
{
    const QByteArray damaged = "[General]\n"
                               "settings.saveToRecord=false\n"
                               "this line was cut off by a crash\n"
                               "settings.privacy.agreed.version=2024-03-07\n"
                               "\xff\xfe=junk the damage made\n"
                               "junk.key=also\n";
    {
        QFile file(iniFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    std::optional<QString> notice;
    {
        QSettingsBackend backend(iniFile());
        ASSERT_FALSE(backend.damagedCopy().isEmpty());
        EXPECT_TRUE(QFileInfo(backend.damagedCopy()).fileName().startsWith("settings.ini.damaged-"));
        QFile copy(backend.damagedCopy());
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), damaged);

        EXPECT_EQ(backend.boolean("settings.saveToRecord"), false);
        EXPECT_EQ(backend.text("settings.privacy.agreed.version"), "2024-03-07");
        // Keys that are not the program's are what the damage made: they are not carried over.
        EXPECT_FALSE(backend.contains("junk.key"));
        notice = backend.takeDamageNotice();
        EXPECT_EQ(backend.takeDamageNotice(), std::nullopt);
        // Every write succeeds again.
        for (const char* value : {"1", "12", "123"})
            EXPECT_NO_THROW(backend.setText("login.phoneDraft", value));
    }
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(*notice, "设置文件已损坏，已恢复默认设置");

    QSettingsBackend reopened(iniFile());
    EXPECT_TRUE(reopened.damagedCopy().isEmpty());
    EXPECT_EQ(reopened.takeDamageNotice(), std::nullopt);
    EXPECT_EQ(reopened.text("login.phoneDraft"), "123");
    EXPECT_EQ(reopened.text("settings.privacy.agreed.version"), "2024-03-07");
    QFile clean(iniFile());
    ASSERT_TRUE(clean.open(QIODevice::ReadOnly));
    const QByteArray cleaned = clean.readAll();
    EXPECT_FALSE(cleaned.contains("cut off"));
    EXPECT_FALSE(cleaned.contains("junk"));
}

// A value of megabytes (a runaway write, a hand edit) made every start read it before the first frame:
// the file is treated as damaged once, the value dropped, the other keys kept; such a value is never
// written.
TEST_F(QSettingsBackendTest, ValuesOverTheCapAreDroppedAndRefused)
{
    {
        QFile file(iniFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nsettings.saveToRecord=false\nsettings.global=");
        file.write(QByteArray(5 << 20, 'x'));
        file.write("\n");
    }
    {
        QSettingsBackend backend(iniFile());
        EXPECT_FALSE(backend.damagedCopy().isEmpty());
        EXPECT_FALSE(backend.contains("settings.global"));
        EXPECT_EQ(backend.boolean("settings.saveToRecord"), false);
        EXPECT_THROW(backend.setText("settings.global", std::string(5 << 20, 'y')), PreferencesError);
        EXPECT_NO_THROW(backend.setText("settings.global", std::string(1 << 20, 'y')));
    }
    EXPECT_LT(QFileInfo(iniFile()).size(), 2 << 20);
    QSettingsBackend reopened(iniFile());
    EXPECT_TRUE(reopened.damagedCopy().isEmpty());
    EXPECT_EQ(reopened.text("settings.global")->size(), std::size_t{1} << 20);
}

#ifndef Q_OS_WIN
// The settings (with the login session) and the data folder are the user's alone.
TEST_F(QSettingsBackendTest, TheDataFolderAndTheSettingsFileAreReadableByTheUserOnly)
{
    const QByteArray previous = qgetenv(StandardFolders::kRootVariable);
    qputenv(StandardFolders::kRootVariable, m_dir.path().toUtf8());
    const QString folder = StandardFolders::appDataDir();
    QSettingsBackend backend;
    backend.setText("auth.session", "{}");
    const auto mode = [](const QString& path) {
        return QFileInfo(path).permissions() &
               (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                QFile::WriteOther | QFile::ExeOther | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    EXPECT_EQ(mode(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(mode(backend.fileName()), QFile::ReadOwner | QFile::WriteOwner);
    qputenv(StandardFolders::kRootVariable, previous);
}
#endif

} // namespace
} // namespace welmora
