#pragma once

#include "core/base/json.h"
#include "services/device_bridge_service.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QStackedLayout;
class QTimer;

namespace welmora {

class BackendApiService;
class LoginPage;
class PrivacyConsentDialog;
class SettingsStore;

// The main window's page. It shows a loading indicator while it reads the consent and the stored session,
// then the login page or the home page (made by the factory it is given). On the first start it asks for
// privacy consent half a second after it appears; a refusal quits the program. A stored session starts the
// once-per-process launch report after the first frame of the page shown; start-up analytics run then too.
class AppEntryPage : public QWidget
{
    Q_OBJECT
public:
    enum class View
    {
        Loading,
        Login,
        Home
    };

    static constexpr int kConsentDelayMillis = 500;

    AppEntryPage(SettingsStore& settings, BackendApiService& backend, DeviceBridgeService& device,
                 std::function<QWidget*()> homeFactory, QWidget* parent = nullptr);

    // Called by the login page with the session it has just stored.
    void handleLoggedIn(const Json& session);

    // What a refusal of the consent does; quits the application unless replaced.
    void setQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }

    View view() const { return m_view; }
    bool isReady() const { return m_ready; }
    bool isLoggedIn() const { return m_loggedIn; }
    const std::optional<DeviceLaunchInfo>& launchInfo() const { return m_launchInfo; }
    LoginPage* loginPage() const { return m_login; }
    QWidget* homePage() const { return m_home; }
    PrivacyConsentDialog* consentDialog() const { return m_consent; }

signals:
    void viewChanged(AppEntryPage::View view);
    void consentDialogShown();

private:
    void bootstrap();
    void finishBootstrap(bool agreed, bool loggedIn, std::optional<Json> session,
                         std::optional<DeviceLaunchInfo> launchInfo);
    void startConsentCheck();
    void showConsentDialog();
    void onConsentFinished(int result);
    void rebuild();

    SettingsStore& m_settings;
    BackendApiService& m_backend;
    DeviceBridgeService& m_device;
    std::function<QWidget*()> m_homeFactory;
    std::function<void()> m_quit;

    bool m_ready = false;
    bool m_loggedIn = false;
    std::optional<Json> m_session;
    std::optional<DeviceLaunchInfo> m_launchInfo;

    View m_view = View::Loading;
    QStackedLayout* m_stack;
    QWidget* m_loading;
    QPointer<LoginPage> m_login;
    QPointer<QWidget> m_home;
    QPointer<PrivacyConsentDialog> m_consent;
    QTimer* m_consentTimer;
};

} // namespace welmora
