// The login token and the operating system's credential store. This machine has no secret service, so
// the store is tried and fails, and the token stays in the settings file that only the user can read.
#include "platform/keychain_secret_store.h"
#include "platform/qsettings_backend.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace welmora {
namespace {

TEST(KeychainSecretStoreTest, WithoutACredentialStoreTheTokenStaysInTheRestrictedFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows always has a credential store (Wine's too): the fallback file is for Linux "
                    "desktops without a secret service";
#endif
    int argc = 1;
    char name[] = "platform_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // No session bus: the credential store is certainly not there.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/welmora-test-bus");

    QTemporaryDir dir;
    const QString file = dir.filePath("settings.ini");
    const Json session{{"loggedIn", true},
                       {"phoneNumber", "13800138000"},
                       {"loginResponse", {{"code", 200}, {"data", {{"token", "dev-secret-token-42"}}}}}};
    KeychainSecretStore secrets(std::chrono::seconds(3));
    {
        QSettingsBackend backend(file);
        SettingsStore settings(backend);
        settings.setSecretStore(&secrets);
        QElapsedTimer clock;
        clock.start();
        settings.setJson(settings_keys::kAuthSession, session);
        std::cout << "[measured] credential store attempt took " << clock.elapsed()
                  << " ms: " << secrets.lastError().toStdString() << "\n";
        EXPECT_GE(secrets.attempts(), 1);
        EXPECT_FALSE(secrets.lastError().isEmpty());
        EXPECT_EQ(settings.getJson(settings_keys::kAuthSession), session);
    }
    QFile stored(file);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_TRUE(stored.readAll().contains("dev-secret-token-42"));
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
}

} // namespace
} // namespace welmora
