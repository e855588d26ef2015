#pragma once

#include "core/base/json.h"
#include "core/base/user_message.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace welmora {

class BackendApiService;
class DeviceBridgeService;
class SettingsStore;

// What the login page holds and does, without widgets.
// The page feeds the phone text and the agreement box in; submit() checks them, asks for the device number,
// logs in at the backend and stores the session; the page shows status() and the toasts, and the entry gets
// the stored session through the logged-in callback.
class LoginModel : public QObject
{
    Q_OBJECT
public:
    struct Status
    {
        QString text;
        bool isError = false;
    };
    using LoggedIn = std::function<void(const Json& session)>;

    LoginModel(SettingsStore& settings, BackendApiService& backend, DeviceBridgeService& device,
               QObject* parent = nullptr);

    void setLoggedInHandler(LoggedIn handler) { m_loggedIn = std::move(handler); }

    const QString& phoneText() const { return m_phoneText; }
    bool isLoading() const { return m_loading; }
    const std::optional<Status>& status() const { return m_status; }
    bool isAgreementTicked() const { return m_agreementTicked; }

    // Every change clears the status line.
    void setPhoneText(const QString& text);
    // Ticking also records the privacy consent, as the consent dialog does; unticking records nothing.
    void setAgreementTicked(bool ticked);

    // One login at a time: a request while one runs is ignored.
    void submit();

signals:
    void changed();
    void toastRequested(const welmora::UserMessage& message);
    // The page should take the keyboard focus away (the login and the support buttons do).
    void focusReleaseRequested();

private:
    void setStatus(const QString& text, bool isError);
    void fail(const QString& text);
    void setLoading(bool loading);
    void loginWithDevice(const std::string& deviceNo, const std::string& phone);

    SettingsStore& m_settings;
    BackendApiService& m_backend;
    DeviceBridgeService& m_device;
    LoggedIn m_loggedIn;

    QString m_phoneText;
    bool m_loading = false;
    std::optional<Status> m_status;
    bool m_agreementTicked = false;
};

} // namespace welmora
